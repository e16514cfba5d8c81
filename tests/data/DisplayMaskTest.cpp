/*
 * Checks formatWithMask against a table of value, mask and expected-text cases, each run as its
 * own parameterized gtest case through DisplayMaskTest. Numbers come in as Decimal, int, qint64 or
 * double. They are expected with a dot for thousands and a comma for decimals. A second suite
 * covers dates, times and date-times, where an empty mask picks a default layout.
 */
#include "DisplayMask.h"

#include "Decimal.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

using qm::Decimal;
using qm::formatWithMask;

namespace {

// Builds a Decimal QVariant from text that uses a comma as the decimal separator. The parse result
// is dereferenced at once, so every literal passed here must parse.
QVariant dec(const char* text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromUtf8(text)));
}

struct MaskCase {
    QVariant value;
    QString mask;
    QString expected;
};

// Lets gtest name a failing case by its value and mask rather than printing the struct's raw
// bytes.
void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.value.toString().toStdString() << " with \"" << c.mask.toStdString() << '"';
}

class DisplayMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(DisplayMaskTest, FormatsWithPtBrSeparators)
{
    const MaskCase& c = GetParam();
    // The mask is streamed after the failure so the message shows which case broke.
    EXPECT_EQ(formatWithMask(c.value, c.mask).toStdString(), c.expected.toStdString()) << c.mask.toStdString();
}

// A leading comma turns on thousands grouping, 0 forces a digit, and # shows a digit only when one
// is needed, as the "000" and "#.##" cases below show.
const QString kQtd2 = QStringLiteral(",###,###,##0.00");

// The masks round to their decimal places: 1234567,891 with ",###,###,##0" has no places and
// becomes 1.234.568. With a currency prefix the minus sign goes before the prefix. A value that
// rounds to zero, such as -0,001 at two places, shows no sign.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DisplayMaskTest,
    ::testing::Values(
        // the quantity and money masks the data modules use
        MaskCase{dec("1234,5"), kQtd2, "1.234,50"},
        MaskCase{dec("1234,5"), "R$ ,###,###,##0.00", "R$ 1.234,50"},
        MaskCase{dec("1234567,891"), ",###,###,##0", "1.234.568"},
        MaskCase{dec("0"), ",###,###,##0.000", "0,000"},
        MaskCase{dec("999,9999"), "R$ ,###,###,##0.0000", "R$ 999,9999"},
        MaskCase{dec("-1234,5"), kQtd2, "-1.234,50"},
        MaskCase{dec("-1234,5"), "R$ ,###,###,##0.00", "-R$ 1.234,50"},
        // rounding is half away from zero, and a value rounded to zero loses its sign
        MaskCase{dec("0,125"), kQtd2, "0,13"},
        MaskCase{dec("-0,125"), kQtd2, "-0,13"},
        MaskCase{dec("-0,001"), kQtd2, "0,00"},
        // optional digits
        MaskCase{dec("0,5"), "#.##", ",5"},
        MaskCase{dec("12,3"), "0.####", "12,3"},
        MaskCase{dec("12,3456"), "0.####", "12,3456"},
        MaskCase{dec("7"), "000", "007"},
        // other numeric types
        MaskCase{QVariant(1234567), ",###,###,##0.0", "1.234.567,0"},
        MaskCase{QVariant(qint64(9000000000000LL)), ",0", "9.000.000.000.000"},
        MaskCase{QVariant(2.5), "0.00", "2,50"},
        // sections for negative and zero values
        MaskCase{dec("-5"), "0.00;(0.00)", "(5,00)"},
        MaskCase{dec("0"), "0.00;-0.00;'Zero'", "Zero"},
        // no mask: plain text, no thousands separators
        MaskCase{dec("1234,5"), "", "1234,5"},
        MaskCase{QVariant(-42), "", "-42"},
        MaskCase{QVariant(), kQtd2, ""},
        MaskCase{QVariant(QStringLiteral("ABC")), kQtd2, "ABC"}));

// Without a mask a date shows as day/month/year, and a date-time adds its time only when that time
// is not midnight. Inside a mask "nn" is minutes, and "mm" is the month except right after an
// hour.
INSTANTIATE_TEST_SUITE_P(
    Dates, DisplayMaskTest,
    ::testing::Values(MaskCase{QDate(2024, 3, 5), "", "05/03/2024"},
                      MaskCase{QDate(2024, 3, 5), "dd/mm/yyyy", "05/03/2024"},
                      MaskCase{QDate(2024, 3, 5), "mm/yyyy", "03/2024"},
                      MaskCase{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "", "05/03/2024 14:07:09"},
                      MaskCase{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "", "05/03/2024"},
                      MaskCase{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
                      // "mm" right after an hour is minutes
                      MaskCase{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "hh:mm", "14:07"},
                      MaskCase{QTime(8, 30, 0), "", "08:30:00"}));

} // namespace
