#include "Decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qm {

namespace {

using int128 = __int128;
using uint128 = unsigned __int128;

constexpr int64_t kPow10[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
};

[[noreturn]] void throwOverflow()
{
    throw std::overflow_error("Valor fora do limite");
}

void checkPlaces(int places, int max)
{
    if (places < 0 || places > max)
        throw std::invalid_argument("Número de casas decimais inválido");
}

int64_t toInt64Checked(int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throwOverflow();
    return int64_t(v);
}

// n / d rounded half-to-even. C++ division truncates toward zero, so the remainder carries
// the sign of n; the correction goes away from zero, in the direction of the true quotient.
int128 divRoundHalfEven(int128 n, int128 d)
{
    int128 q = n / d;
    int128 r = n % d;
    if (r == 0)
        return q;
    const uint128 twiceRem = uint128(r < 0 ? -r : r) * 2;
    const uint128 absDiv = uint128(d < 0 ? -d : d);
    if (twiceRem > absDiv || (twiceRem == absDiv && (q & 1) != 0))
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// The unsigned magnitude of a raw value; INT64_MIN has no positive int64_t counterpart.
uint64_t magnitude(int64_t v)
{
    return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

Decimal Decimal::fromScaled(int64_t value, int scale)
{
    checkPlaces(scale, 8);
    if (scale <= kScale)
        return fromRaw(toInt64Checked(int128(value) * kPow10[kScale - scale]));
    return fromRaw(int64_t(divRoundHalfEven(value, kPow10[scale - kScale])));
}

Decimal Decimal::fromDouble(double value)
{
    if (std::isnan(value))
        throw std::domain_error("Valor não numérico");
    if (std::isinf(value))
        throwOverflow();
    if (value == 0.0)
        return {};

    // A finite double is exactly mantissa * 2^exp with a 53-bit integer mantissa, so
    // value * 10^4 can be rounded from its exact binary value instead of from a product that
    // has itself been rounded.
    int exp = 0;
    const double frac = std::frexp(std::fabs(value), &exp); // |value| = frac * 2^exp, frac in [0.5, 1)
    const int64_t mantissa = int64_t(std::ldexp(frac, 53));
    exp -= 53;
    const bool negative = value < 0;

    int128 scaled = int128(mantissa) * kFactor; // < 2^67
    if (exp >= 0) {
        // Any shift that keeps a nonzero mantissa below 2^127 is checked below; a larger one
        // is already far beyond the range.
        if (exp > 60)
            throwOverflow();
        scaled <<= exp;
    } else {
        const int shift = -exp;
        if (shift > 100)
            return {}; // below 2^-33 * 10^4, far under half of the last place
        const int128 q = scaled >> shift;
        const int128 rem = scaled - (q << shift);
        const int128 half = int128(1) << (shift - 1);
        scaled = q;
        if (rem > half || (rem == half && (q & 1) != 0))
            ++scaled;
    }
    return fromRaw(toInt64Checked(negative ? -scaled : scaled));
}

int64_t Decimal::scaledTo(int scale) const
{
    checkPlaces(scale, kScale);
    return int64_t(divRoundHalfEven(raw_, kPow10[kScale - scale]));
}

Decimal Decimal::rounded(int places) const
{
    checkPlaces(places, kScale);
    const int64_t step = kPow10[kScale - places];
    // Rounding up the largest values can leave the range (the maximum rounds to a multiple of
    // 10^4 above it), hence the checked product.
    return fromRaw(toInt64Checked(divRoundHalfEven(raw_, step) * step));
}

Decimal Decimal::times(Decimal o, int places) const
{
    checkPlaces(places, kScale);
    // The exact product carries 10^8; one division brings it to `places`, then back to 10^4.
    const int64_t step = kPow10[kScale - places];
    return fromRaw(toInt64Checked(divRoundHalfEven(int128(raw_) * o.raw_, int128(kFactor) * step) * step));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    const QStringView s = text.trimmed();
    const qsizetype n = s.size();
    qsizetype i = 0;

    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }

    // Integer digits, thousands dots removed. Digits are gathered first and checked for range
    // afterwards, so any number of leading zeros is fine.
    QString integerDigits;
    const qsizetype firstGroupStart = i;
    while (i < n && isAsciiDigit(s[i]))
        ++i;
    const qsizetype firstGroupLength = i - firstGroupStart;
    integerDigits.append(s.mid(firstGroupStart, firstGroupLength));

    if (i < n && s[i] == u'.') {
        // Thousands groups: a first group of 1 to 3 digits not starting with 0, then groups of
        // exactly three after each dot. "1.5" or "1234.567" are not pt-BR numbers.
        if (firstGroupLength < 1 || firstGroupLength > 3 || s[firstGroupStart] == u'0')
            return std::nullopt;
        while (i < n && s[i] == u'.') {
            ++i;
            const qsizetype groupStart = i;
            while (i < n && isAsciiDigit(s[i]))
                ++i;
            if (i - groupStart != 3)
                return std::nullopt;
            integerDigits.append(s.mid(groupStart, 3));
        }
    }

    QStringView fractionDigits;
    if (i < n && s[i] == u',') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < n && isAsciiDigit(s[i]))
            ++i;
        fractionDigits = s.mid(fractionStart, i - fractionStart);
    }

    if (i != n || (integerDigits.isEmpty() && fractionDigits.isEmpty()))
        return std::nullopt;

    // Magnitude of the raw value; the limit is 2^63 for a negative number, 2^63 - 1 otherwise.
    const uint128 limit = uint128(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    uint128 units = 0;
    for (QChar c : integerDigits) {
        units = units * 10 + (c.unicode() - u'0');
        if (units > limit)
            return std::nullopt;
    }

    uint128 raw = units;
    for (int place = 0; place < kScale; ++place) {
        raw *= 10;
        if (place < fractionDigits.size())
            raw += fractionDigits[place].unicode() - u'0';
    }

    // Beyond the fourth decimal: half-to-even on the fifth digit, any later nonzero digit
    // meaning "above the half".
    if (fractionDigits.size() > kScale) {
        const int fifth = fractionDigits[kScale].unicode() - u'0';
        bool restNonZero = false;
        for (qsizetype k = kScale + 1; k < fractionDigits.size(); ++k) {
            if (fractionDigits[k] != u'0') {
                restNonZero = true;
                break;
            }
        }
        if (fifth > 5 || (fifth == 5 && (restNonZero || (raw & 1) != 0)))
            ++raw;
    }

    if (raw > limit)
        return std::nullopt;
    const int64_t value = negative ? int64_t(uint64_t(0) - uint64_t(raw)) : int64_t(raw);
    return fromRaw(value);
}

QString Decimal::format(int places, bool thousands) const
{
    checkPlaces(places, kScale);
    const int64_t scaled = scaledTo(places);
    const uint64_t mag = magnitude(scaled);
    const uint64_t divisor = uint64_t(kPow10[places]);
    const QString integerPart = QString::number(mag / divisor);

    QString out;
    out.reserve(integerPart.size() * 4 / 3 + places + 3);
    if (scaled < 0)
        out += u'-';
    if (thousands) {
        const qsizetype len = integerPart.size();
        for (qsizetype k = 0; k < len; ++k) {
            if (k > 0 && (len - k) % 3 == 0)
                out += u'.';
            out += integerPart[k];
        }
    } else {
        out += integerPart;
    }
    if (places > 0) {
        out += u',';
        out += QString::number(mag % divisor).rightJustified(places, u'0');
    }
    return out;
}

QString Decimal::toString() const
{
    int places = kScale;
    int64_t r = raw_;
    while (places > 0 && r % 10 == 0) {
        r /= 10;
        --places;
    }
    return format(places, false);
}

Decimal Decimal::operator-() const
{
    if (raw_ == std::numeric_limits<int64_t>::min())
        throwOverflow();
    return fromRaw(-raw_);
}

Decimal Decimal::operator+(Decimal o) const
{
    int64_t result = 0;
    if (__builtin_add_overflow(raw_, o.raw_, &result))
        throwOverflow();
    return fromRaw(result);
}

Decimal Decimal::operator-(Decimal o) const
{
    int64_t result = 0;
    if (__builtin_sub_overflow(raw_, o.raw_, &result))
        throwOverflow();
    return fromRaw(result);
}

Decimal Decimal::operator*(Decimal o) const
{
    // Two raw values each carry 10^4; the product carries 10^8 and is brought back to 10^4.
    return fromRaw(toInt64Checked(divRoundHalfEven(int128(raw_) * o.raw_, kFactor)));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.raw_ == 0)
        throw std::domain_error("Divisão por zero");
    return fromRaw(toInt64Checked(divRoundHalfEven(int128(raw_) * kFactor, o.raw_)));
}

} // namespace qm
