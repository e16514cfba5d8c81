/*
 * Tests a fixed-point decimal that stores a signed 64-bit raw count of ten-thousandths, so the raw
 * range is exactly the range of int64_t. Each test drives one area through tables of raw integers:
 * the four operators, overflow and division by zero, integer and double construction, rounding to
 * fewer places, parsing and formatting pt-BR text, and carrying values inside QVariant. Rounding
 * is checked to go half to even everywhere, and every result beyond the raw ends must throw
 * instead of wrapping. The PrintTo overload lets GoogleTest show a Decimal as its text and raw
 * integer in failure messages.
 */
#include "Decimal.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace qm {

// Failure messages show the value and its raw integer instead of eight opaque bytes.
void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toString().toStdString() << " (raw " << d.raw() << ")";
}

} // namespace qm

namespace {

using qm::Decimal;

constexpr int64_t kMaxRaw = std::numeric_limits<int64_t>::max(); //  922337203685477,5807
constexpr int64_t kMinRaw = std::numeric_limits<int64_t>::min(); // -922337203685477,5808

// Builds a Decimal straight from raw units, so 12345 means 1,2345.
Decimal raw(int64_t r)
{
    return Decimal::fromRaw(r);
}

// Lets one table cover all four operators. Any other character throws logic_error, which
// GoogleTest reports as an unexpected exception.
Decimal apply(Decimal a, char op, Decimal b)
{
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a / b;
    }
    throw std::logic_error("unknown operator");
}

// Operands and results are raw values (units of 0,0001) so that every case states exactly the
// last place it expects.
struct ArithmeticCase {
    int64_t a;
    char op;
    int64_t b;
    int64_t expected;
};

// kMaxRaw times 10000 is a multiplication by 1 and must not overflow in the intermediate step.
// 100'000'000'000 raw is 10^7, so its square is 10^14, which is 10^18 raw and still fits. kMaxRaw
// times 0,5 is ...903,5 raw, a tie that goes to the even ...904.
TEST(DecimalArithmetic, ExactResultsAndHalfToEvenRounding)
{
    const ArithmeticCase cases[] = {
        // sums and differences reaching the ends of the range
        {kMaxRaw, '+', kMinRaw, -1},
        {kMaxRaw - 1, '+', 1, kMaxRaw},
        {kMinRaw + 1, '-', 1, kMinRaw},
        {kMinRaw, '-', kMinRaw, 0},
        {-1, '-', kMaxRaw, kMinRaw},
        // products: 0,5 * 0,5; ties at the 5th decimal go to the even 4th
        {5000, '*', 5000, 2500},
        {1, '*', 5000, 0},     // 0,00005 -> 0
        {3, '*', 5000, 2},     // 0,00015 -> 0,0002
        {5, '*', 5000, 2},     // 0,00025 -> 0,0002
        {-3, '*', 5000, -2},   // -0,00015 -> -0,0002
        {-1, '*', 5000, 0},    // -0,00005 -> 0
        {12345, '*', 12345, 15240},  // 1,52399025
        {-12345, '*', 12345, -15240},
        {100'000'000'000, '*', 100'000'000'000, 1'000'000'000'000'000'000}, // 10^7 * 10^7
        {kMaxRaw, '*', 10000, kMaxRaw},
        {kMinRaw, '*', 10000, kMinRaw},
        {kMaxRaw, '*', -10000, -kMaxRaw},
        {kMaxRaw, '*', 5000, 4611686018427387904}, // ...903,5 is a tie, 3 is odd; needs 128 bits
        // quotients
        {10000, '/', 30000, 3333},
        {20000, '/', 30000, 6667},
        {-20000, '/', 30000, -6667},
        {10000, '/', 80000, 1250},
        {100000, '/', 40000, 25000},
        {1, '/', 20000, 0},    // 0,00005 -> 0
        {3, '/', 20000, 2},    // 0,00015 -> 0,0002
        {5, '/', 20000, 2},    // 0,00025 -> 0,0002
        {-3, '/', 20000, -2},
        {3, '/', -20000, -2},
        {-3, '/', -20000, 2},
        {-1, '/', 30000, 0},
        {2, '/', 30000, 1},    // 0,0000667
        {1, '/', kMaxRaw, 0},
        {kMaxRaw, '/', 10000, kMaxRaw},
        {kMinRaw, '/', 10000, kMinRaw},
        {kMaxRaw, '/', -10000, -kMaxRaw},
        {kMaxRaw, '/', 20000, 4611686018427387904},
    };
    // The trace adds the operands and operator to any failure in this case.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ' ' << c.op << ' ' << c.b);
        EXPECT_EQ(apply(raw(c.a), c.op, raw(c.b)), raw(c.expected));
    }
}

// Each case overflows the range. 10^8 squared is 10^16 against a maximum near 9,2×10^14. Dividing
// by raw 1 means dividing by 0,0001, so it multiplies by 10000. Negating kMinRaw, in 0 - kMinRaw
// or kMinRaw / -1, has no positive counterpart.
TEST(DecimalArithmetic, ResultsOutsideTheRangeThrowOverflow)
{
    const struct {
        int64_t a;
        char op;
        int64_t b;
    } cases[] = {
        {kMaxRaw, '+', 1},
        {kMinRaw, '+', -1},
        {kMaxRaw, '+', kMaxRaw},
        {kMinRaw, '-', 1},
        {kMaxRaw, '-', -1},
        {0, '-', kMinRaw},
        {1'000'000'000'000, '*', 1'000'000'000'000}, // 10^8 * 10^8
        {kMaxRaw, '*', 20000},
        {kMinRaw, '*', -10000},
        {kMinRaw, '*', kMinRaw},
        {kMaxRaw, '/', 1},      // / 0,0001
        {kMaxRaw, '/', 5000},   // / 0,5
        {kMinRaw, '/', -10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ' ' << c.op << ' ' << c.b);
        EXPECT_THROW(apply(raw(c.a), c.op, raw(c.b)), std::overflow_error);
    }
}

TEST(DecimalArithmetic, OverflowMessageIsPortugueseAndLeavesTheTargetUnchanged)
{
    // 10 raw more than kMaxRaw - 5 exceeds the maximum by 5, so += must throw before it changes
    // total.
    Decimal total = raw(kMaxRaw - 5);
    try {
        total += raw(10);
        FAIL() << "no exception";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "Valor fora do limite");
    }
    EXPECT_EQ(total, raw(kMaxRaw - 5));
}

// The raw range is asymmetric, so -kMaxRaw is valid, but neither negation nor abs can represent
// the opposite of kMinRaw.
TEST(DecimalArithmetic, NegationOfTheMinimumOverflows)
{
    EXPECT_EQ(-raw(kMaxRaw), raw(-kMaxRaw));
    EXPECT_EQ(raw(-kMaxRaw).abs(), raw(kMaxRaw));
    EXPECT_THROW(-raw(kMinRaw), std::overflow_error);
    EXPECT_THROW(raw(kMinRaw).abs(), std::overflow_error);
}

TEST(DecimalArithmetic, DivisionByZeroThrowsDomainError)
{
    // Any dividend, including kMinRaw, must give domain_error rather than overflow_error when
    // dividing by the zero Decimal().
    for (int64_t a : {int64_t(10000), int64_t(0), kMinRaw}) {
        SCOPED_TRACE(a);
        EXPECT_THROW(raw(a) / Decimal(), std::domain_error);
    }
    // An int constructs whole units, so d is raw 50000. The compound division must leave it
    // unchanged when it throws.
    Decimal d = 5;
    try {
        d /= Decimal();
        FAIL() << "no exception";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Divisão por zero");
    }
    EXPECT_EQ(d, Decimal(5));
}

// The integer constructor multiplies whole units by 10000. 922337203685477 gives ...4770000, which
// fits, while ...478 would be ...4780000, beyond kMaxRaw.
TEST(DecimalConstruction, IntegerUnitsAreCheckedForRange)
{
    EXPECT_EQ(Decimal(int64_t(922337203685477)).raw(), 9223372036854770000);
    EXPECT_EQ(Decimal(int64_t(-922337203685477)).raw(), -9223372036854770000);
    EXPECT_THROW(Decimal(int64_t(922337203685478)), std::overflow_error);
    EXPECT_THROW(Decimal(int64_t(-922337203685478)), std::overflow_error);
    // Qt's own 64-bit type (long long) and unsigned types are not ambiguous and are checked too.
    EXPECT_EQ(Decimal(qint64(-7)).raw(), -70000);
    EXPECT_EQ(Decimal(qsizetype(12)).raw(), 120000);
    EXPECT_EQ(Decimal(uint64_t(3)).raw(), 30000);
    // uint64_t max is far beyond the range. INT_MIN times 10000 fits in 64 bits, so it must not be
    // refused.
    EXPECT_THROW(Decimal(std::numeric_limits<uint64_t>::max()), std::overflow_error);
    EXPECT_EQ(Decimal(std::numeric_limits<int>::min()).raw(), int64_t(std::numeric_limits<int>::min()) * 10000);
}

// ---------------------------------------------------------------------------------------------
// Rounding to fewer places

struct PlacesCase {
    int64_t rawIn;
    int places;
    int64_t expected;
};

// rounded keeps the result as a Decimal in raw units. 99995 to three places is 9999,5 thousandths,
// a tie with an odd 9999, so it becomes 10000 thousandths, which is 100000 raw.
TEST(DecimalRounding, RoundedGoesHalfToEven)
{
    const PlacesCase cases[] = {
        {25000, 0, 20000},   // 2,5 -> 2
        {35000, 0, 40000},   // 3,5 -> 4
        {-25000, 0, -20000}, // -2,5 -> -2
        {-35000, 0, -40000},
        {5000, 0, 0},
        {-5000, 0, 0},
        {15000, 0, 20000},
        {25001, 0, 30000},
        {24999, 0, 20000},
        {1250, 2, 1200},     // 0,125 -> 0,12
        {1350, 2, 1400},     // 0,135 -> 0,14
        {1251, 2, 1300},
        {-1250, 2, -1200},
        {12345, 3, 12340},
        {12355, 3, 12360},
        {99995, 3, 100000},  // 9,9995 carries into the units
        {12345, 4, 12345},
        {kMaxRaw, 4, kMaxRaw},
        {kMaxRaw - 5807, 0, kMaxRaw - 5807},
        {kMinRaw + 5808, 0, kMinRaw + 5808},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rawIn << " to " << c.places);
        EXPECT_EQ(raw(c.rawIn).rounded(c.places), raw(c.expected));
    }
}

// The exact product rounded once: 1,3 × 0,0115 = 0,01495 goes to 0,01 at two places, where the
// product rounded to four places first (0,0150) would go to 0,02.
TEST(DecimalRounding, TimesRoundsTheExactProductOnce)
{
    // Each row is a × b, with both factors in raw units, rounded directly to places.
    const struct {
        int64_t a, b;
        int places;
        int64_t expected;
    } cases[] = {
        {13000, 115, 2, 100},     // 1,3 × 0,0115 = 0,01495 -> 0,01
        {13000, 115, 3, 150},     // -> 0,015
        {13000, 115, 4, 150},     // -> 0,0150, as the plain product
        {10000, 3330, 2, 3300},   // 0,333 -> 0,33
        {5000, 250, 3, 120},      // 0,5 × 0,025 = 0,0125 -> 0,012 (half to even)
        {5000, 350, 3, 180},      // 0,0175 -> 0,018
        {-13000, 115, 2, -100},
        {25000, 10000, 0, 20000}, // 2,5 -> 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " x " << c.b << " to " << c.places);
        EXPECT_EQ(raw(c.a).times(raw(c.b), c.places), raw(c.expected));
    }
    // This is the worked example above, 0,01 against 0,02. Rounding twice gives a different answer
    // from times.
    EXPECT_NE(raw(13000).times(raw(115), 2), (raw(13000) * raw(115)).rounded(2));
    // kMaxRaw times 2 overflows before any rounding can help.
    EXPECT_THROW(raw(kMaxRaw).times(raw(20000), 2), std::overflow_error);
    // times takes places from 0 to 4, like rounded.
    EXPECT_THROW(raw(1).times(raw(1), 5), std::invalid_argument);
}

TEST(DecimalRounding, RoundingPastTheEndsOfTheRangeOverflows)
{
    // 922337203685477,5807 rounds to ...478, which is beyond the largest raw value.
    EXPECT_THROW(raw(kMaxRaw).rounded(0), std::overflow_error);
    // kMinRaw to zero places rounds to -922337203685478, below the minimum.
    EXPECT_THROW(raw(kMinRaw).rounded(0), std::overflow_error);
    // ...477,5807 to three places is ...477,581, which is ...5810 raw, above the maximum.
    EXPECT_THROW(raw(kMaxRaw).rounded(3), std::overflow_error);
}

// scaledTo returns a plain integer in units of 10^-places rather than a Decimal. That is why
// kMaxRaw to zero places gives 922337203685478 without the overflow that rounded(0) throws.
TEST(DecimalRounding, ScaledToGoesHalfToEven)
{
    const PlacesCase cases[] = {
        {12345, 3, 1234},  // 1,2345 -> 1,234
        {12355, 3, 1236},
        {25000, 0, 2},
        {35000, 0, 4},
        {-25000, 0, -2},
        {-12345, 2, -123},
        {12345, 0, 1},
        {12345, 4, 12345},
        {1250, 2, 12},
        {kMaxRaw, 4, kMaxRaw},
        {kMaxRaw, 0, 922337203685478},
        {kMinRaw, 0, -922337203685478},
        {kMinRaw, 4, kMinRaw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rawIn << " to " << c.places);
        EXPECT_EQ(raw(c.rawIn).scaledTo(c.places), c.expected);
    }
}

// fromScaled reads value × 10^-scale. Below scale 4 it multiplies up to raw; above it, it rounds
// half to even. For example, 123456789 at scale 8 is 1,23456789, which becomes 1,2346, and 15 at
// scale 5 is the tie 0,00015, which becomes raw 2.
TEST(DecimalRounding, FromScaledReadsAnyScaleUpToEight)
{
    const PlacesCase cases[] = { // {value, scale, expected raw}
        {12345, 3, 123450},  // 12,345
        {12345, 4, 12345},
        {25, 1, 25000},
        {5, 0, 50000},
        {0, 6, 0},
        {12345, 5, 1234},    // 0,12345 -> 0,1234
        {12355, 5, 1236},    // 0,12355 -> 0,1236
        {-12345, 5, -1234},
        {-12355, 5, -1236},
        {15, 5, 2},
        {123456789, 8, 12346},
        {-5, 8, 0},
        {kMaxRaw, 4, kMaxRaw},
        {kMaxRaw, 8, 922337203685478},
        {kMinRaw, 8, -922337203685478},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rawIn << " at scale " << c.places);
        EXPECT_EQ(Decimal::fromScaled(c.rawIn, c.places), raw(c.expected));
    }
    // At scale 3 the value is multiplied by 10, so anything above kMaxRaw / 10 overflows.
    EXPECT_THROW(Decimal::fromScaled(kMaxRaw / 10 + 1, 3), std::overflow_error);
    EXPECT_THROW(Decimal::fromScaled(922337203685478, 0), std::overflow_error);
    // kMinRaw at scale 0 would need kMinRaw × 10000 raw.
    EXPECT_THROW(Decimal::fromScaled(kMinRaw, 0), std::overflow_error);
}

// places must be 0 to 4 for rounded, scaledTo and format, and fromScaled accepts scales 0 to 8.
// Anything outside throws invalid_argument.
TEST(DecimalRounding, PlacesOutsideTheirRangeAreRefused)
{
    const Decimal d = raw(12345);
    for (int places : {-1, 5}) {
        SCOPED_TRACE(places);
        EXPECT_THROW(d.rounded(places), std::invalid_argument);
        EXPECT_THROW(d.scaledTo(places), std::invalid_argument);
        EXPECT_THROW(d.format(places), std::invalid_argument);
    }
    EXPECT_THROW(Decimal::fromScaled(1, -1), std::invalid_argument);
    EXPECT_THROW(Decimal::fromScaled(1, 9), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Doubles

TEST(DecimalFromDouble, RoundsTheExactBinaryValue)
{
    const struct {
        double in;
        int64_t expected;
    } cases[] = {
        {0.1, 1000},
        {2.5, 25000},
        {-2.5, -25000},
        {123456.78, 1234567800},
        // Exact ties exist only for binary fractions: 1/32 and 3/32 end in 5 at the 5th place.
        {0.03125, 312},
        {0.09375, 938},
        {-0.03125, -312},
        // 0.00015 and 0.12355 are stored just below the tie, 0.12345 and 0.00025 just above;
        // multiplying by 10^4 in floating point would see exact ties there.
        {0.00015, 1},
        {0.12355, 1235},
        {0.12345, 1235},
        {0.00025, 3},
        {-0.0, 0},
        {1e-300, 0},
        {922337203685477.0, 9223372036854770000},
        {-922337203685477.0, -9223372036854770000},
    };
    // Each case compares the raw value built from the double with the expected raw units.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        EXPECT_EQ(Decimal::fromDouble(c.in), raw(c.expected));
    }
}

// A finite double beyond the range, including one just past an end, throws overflow_error. NaN is
// not a number at all and throws domain_error instead.
TEST(DecimalFromDouble, RefusesWhatHasNoDecimal)
{
    for (double d : {922337203685477.6, -922337203685477.75, 1e300, -1e300,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(Decimal::fromDouble(d), std::overflow_error);
    }
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), std::domain_error);
}

// ---------------------------------------------------------------------------------------------
// Text

TEST(DecimalParse, AcceptsPtBrNumbers)
{
    // In the pt-BR form, the comma separates decimals and dots group thousands. Leading zeros, a
    // lone sign, a missing integer or fraction part, and surrounding whitespace are all accepted.
    // A dot with exactly three digits after it is a thousands separator, so 1.234 is one thousand
    // two hundred thirty-four.
    const struct {
        const char16_t* text;
        int64_t expected;
    } cases[] = {
        {u"0", 0},
        {u"3", 30000},
        {u"-3", -30000},
        {u"+3", 30000},
        {u"-0", 0},
        {u"1234,56", 12345600},
        {u"1.234,56", 12345600},
        {u"-1.234,56", -12345600},
        {u"1.234", 12340000},
        {u"123.456", 1234560000},
        {u"1.234.567,8912", 12345678912},
        {u"0,5", 5000},
        {u",5", 5000},
        {u"-,5", -5000},
        {u"5,", 50000},
        {u"007", 70000},
        {u"0000000000000000000000000001", 10000},
        {u"  12,5\t", 125000},
        {u"\n-3 ", -30000},
        // more than four decimals: half-to-even on the fifth, later digits break the tie
        {u"0,12345", 1234},
        {u"0,12355", 1236},
        {u"-0,12345", -1234},
        {u"0,123450001", 1235},
        {u"0,12344999", 1234},
        {u"0,1234500000000000000000", 1234},
        {u"0,00015", 2},
        {u"-0,00005", 0},
        {u"2,00005", 20000},
        {u"9,99995", 100000},
        // the ends of the range
        {u"922337203685477,5807", kMaxRaw},
        {u"922.337.203.685.477,5807", kMaxRaw},
        {u"922337203685477,58074", kMaxRaw},
        {u"-922337203685477,5808", kMinRaw},
        {u"-922.337.203.685.477,58075", kMinRaw},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // parse returns an optional, and a value must be present before it is compared.
        const auto d = Decimal::parse(text);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, raw(c.expected));
    }
}

TEST(DecimalParse, RefusesAnythingElse)
{
    // Every text here must yield an empty optional rather than a partial value. That includes
    // digits outside ASCII, a fifth decimal that rounds past the end of the range, and integer
    // parts of any length beyond it.
    const char16_t* cases[] = {
        u"", u"   ", u"-", u"+", u",", u"-,", u"- 1", u"--1", u"+-1", u"1-", u"1-2",
        u"1,2,3", u"1,,2", u"1 234", u"1,234.5", u"1.234,5.6",
        // thousands dots only between correct groups of three
        u"1.5", u"1.23", u"1.2345", u"1234.567", u"0.123", u"1..234", u"1.234.", u".5", u"1.", u".",
        u"R$ 5", u"5%", u"1e3", u"abc", u"0x10",
        u"\u0661\u0662",  // Arabic-Indic digits
        u"\uFF11\uFF12",  // full-width digits
        u"\u22125",       // minus sign that is not the ASCII hyphen
        // out of range, including by rounding of the fifth decimal
        u"922337203685477,5808", u"-922337203685477,5809", u"922337203685477,58075",
        u"922337203685478", u"99999999999999999999999999999999999999999",
    };
    for (const char16_t* c : cases) {
        const QString text = QString::fromUtf16(c);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(Decimal::parse(text).has_value());
    }
}

TEST(DecimalParse, ReadsOnlyTheGivenView)
{
    const QString text = QStringLiteral("x12,5,9");
    // mid(1, 4) is 12,5. The trailing ,9 would make the text invalid, so success shows parse stops
    // at the end of the view.
    const auto d = Decimal::parse(QStringView(text).mid(1, 4));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, raw(125000));
}

// format always writes exactly places decimals, rounding half to even, with dots every three
// integer digits when thousands is true. A value that rounds to zero is shown without a minus
// sign: -0,005 at two places is a tie that goes to the even 0.
TEST(DecimalFormat, FixedPlacesWithOptionalThousands)
{
    const struct {
        int64_t rawIn;
        int places;
        bool thousands;
        const char* expected;
    } cases[] = {
        {12345000, 2, true, "1.234,50"},
        {-12345000, 2, true, "-1.234,50"},
        {12345000, 2, false, "1234,50"},
        {0, 2, true, "0,00"},
        {0, 0, true, "0"},
        {-50, 2, true, "0,00"},     // -0,005 rounds to zero and shows no sign
        {-51, 2, true, "-0,01"},
        {1250, 2, true, "0,12"},
        {1350, 2, true, "0,14"},
        {5, 3, true, "0,000"},
        {15, 3, true, "0,002"},
        {9999950, 2, true, "1.000,00"},
        {1000000, 0, true, "100"},
        {10000000, 0, true, "1.000"},
        {1234560000, 0, true, "123.456"},
        {12345670000, 0, true, "1.234.567"},
        {-12345670000, 0, true, "-1.234.567"},
        {-1234560000, 1, true, "-123.456,0"},
        {25000, 0, true, "2"},
        {35000, 0, true, "4"},
        {-25000, 0, true, "-2"},
        {12345, 4, true, "1,2345"},
        {12345, 3, true, "1,234"},
        {12355, 3, true, "1,236"},
        {kMaxRaw, 4, true, "922.337.203.685.477,5807"},
        {kMinRaw, 4, true, "-922.337.203.685.477,5808"},
        {kMaxRaw, 0, true, "922.337.203.685.478"},
        {kMinRaw, 2, false, "-922337203685477,58"},
    };
    // Each case compares the formatted text with the expected digits and separators.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rawIn << " places " << c.places);
        EXPECT_EQ(raw(c.rawIn).format(c.places, c.thousands).toStdString(), c.expected);
    }
}

// toString writes all significant decimals, dropping trailing zeros, and drops the comma too for
// whole numbers. It never groups thousands.
TEST(DecimalFormat, ToStringIsShortestWithoutThousands)
{
    const struct {
        int64_t rawIn;
        const char* expected;
    } cases[] = {
        {12345000, "1234,5"},
        {-12345000, "-1234,5"},
        {30000, "3"},
        {100000, "10"},
        {0, "0"},
        {1000, "0,1"},
        {-1, "-0,0001"},
        {12345670000, "1234567"},
        {kMaxRaw, "922337203685477,5807"},
        {kMinRaw, "-922337203685477,5808"},
    };
    // The raw value in the trace identifies the failing case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawIn);
        EXPECT_EQ(raw(c.rawIn).toString().toStdString(), c.expected);
    }
}

TEST(DecimalFormat, ParseReadsBackWhatFormatWrites)
{
    // The chosen values cover zero, the smallest step either way, trailing zeros in the fraction
    // and both range ends. parse must rebuild each one from toString and from four-place format
    // output, with and without thousands dots.
    for (int64_t r : {int64_t(0), int64_t(1), int64_t(-1), int64_t(12345000), int64_t(-9999950),
                      int64_t(12345678912), kMaxRaw, kMinRaw}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Decimal::parse(raw(r).toString()), raw(r));
        EXPECT_EQ(Decimal::parse(raw(r).format(4, true)), raw(r));
        EXPECT_EQ(Decimal::parse(raw(r).format(4, false)), raw(r));
    }
}

// ---------------------------------------------------------------------------------------------
// QVariant

TEST(DecimalMetaType, TravelsInQVariantAndComparesByValue)
{
    // 1,5 as a raw value, wrapped in a QVariant that must keep the Decimal meta type and give the
    // same value back.
    const Decimal d = raw(15000);
    const QVariant v = QVariant::fromValue(d);
    EXPECT_EQ(v.metaType(), QMetaType::fromType<Decimal>());
    ASSERT_TRUE(v.canConvert<Decimal>());
    EXPECT_EQ(v.value<Decimal>(), d);

    // Two variants made separately are equal when their values are, whatever built them.
    EXPECT_TRUE(v == QVariant::fromValue(Decimal::fromScaled(15, 1)));
    // Equality inside QVariant looks at the value, so a one-unit difference or a sign change must
    // make the variants differ.
    EXPECT_FALSE(v == QVariant::fromValue(raw(15001)));
    EXPECT_TRUE(v != QVariant::fromValue(raw(-15000)));

    // QVariant::compare must order Decimals by value, including at the raw range ends.
    EXPECT_EQ(QVariant::compare(QVariant::fromValue(raw(-1)), QVariant::fromValue(raw(1))),
              QPartialOrdering::Less);
    EXPECT_EQ(QVariant::compare(QVariant::fromValue(raw(kMaxRaw)), QVariant::fromValue(raw(kMinRaw))),
              QPartialOrdering::Greater);
}

} // namespace
