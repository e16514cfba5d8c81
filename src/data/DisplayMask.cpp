/*
 * Formats a QVariant as display text, following a mask. For numbers, splitSections cuts the mask
 * into positive, negative and zero sections, and parsePattern reduces each one to a NumberPattern.
 * numberDigits then rounds the value into a Digits record at that section's decimal count, and
 * applyPattern pads, strips, groups and joins the digits with pt-BR separators. For dates and
 * times, qtDateFormat translates the mask into a Qt format string. formatWithMask picks the path
 * by the value's type and uses plain text when the mask is empty.
 */
#include "DisplayMask.h"

#include "Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdint>

namespace qm {

namespace {

using uint128 = unsigned __int128;

// One ";"-separated section of a numeric mask, reduced to what the formatter needs.
struct NumberPattern {
    QString prefix;        // literal text before the first digit placeholder
    QString suffix;        // literal text after the last one
    int intMin = 0;        // mandatory integer digits
    int fracMin = 0;       // mandatory decimals
    int fracMax = 0;       // decimals shown at most
    bool thousands = false;
    bool hasDigits = false;
};

// Splits only on ";" outside quotes, and keeps the quote characters so parsePattern still sees
// them. The result always has at least one entry, even for an empty mask, which is what lets
// formatNumber read sections.at(0). Example: "0;(0)" gives "0" and "(0)".
QStringList splitSections(const QString& mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// Works in two passes. The first finds the first and last placeholder outside quotes. The second
// sends text before the first placeholder to the prefix and text after the last to the suffix, and
// counts placeholders in between. Example: ",##0.00" gives intMin 1, fracMin 2, fracMax 2 and
// thousands.
NumberPattern parsePattern(const QString& section)
{
    NumberPattern p;
    // Where the digit placeholders begin and end, quotes skipped.
    int first = -1, last = -1;
    {
        QChar quote;
        for (int i = 0; i < section.size(); ++i) {
            const QChar c = section.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'0' || c == u'#') {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
    }
    p.hasDigits = first >= 0;

    bool decimalPoint = false;
    bool seenZero = false;
    int fracPos = 0;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (p.hasDigits && i > last ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u',') {
            p.thousands = true;
            continue;
        }
        // A "." after the last placeholder is not a decimal point, so in "0." it lands in the
        // suffix.
        if (c == u'.' && p.hasDigits && !decimalPoint && i < last) {
            decimalPoint = true;
            continue;
        }
        // In the integer part a "#" counts only once a "0" came before it: "##0" gives intMin 1,
        // "0#" gives 2. In the decimals, fracMin is the position of the last "0": ".0#" gives
        // fracMin 1 and fracMax 2.
        if (p.hasDigits && i >= first && i <= last) {
            if (c == u'0' || c == u'#') {
                if (decimalPoint) {
                    ++fracPos;
                    p.fracMax = fracPos;
                    if (c == u'0')
                        p.fracMin = fracPos;
                } else if (c == u'0' || seenZero) {
                    seenZero = true;
                    ++p.intMin;
                }
            }
            // Other characters between placeholders are not interleaved with the digits.
            continue;
        }
        (p.hasDigits && i > last ? p.suffix : p.prefix) += c;
    }
    return p;
}

// The decimal digits of `magnitude` (at least one).
QString digitsOf(uint128 magnitude)
{
    // The largest 128-bit value has 39 decimal digits, so 48 chars are enough.
    char buffer[48];
    int n = 0;
    do {
        buffer[n++] = char('0' + int(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    QString s(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        s[i] = QLatin1Char(buffer[n - 1 - i]);
    return s;
}

uint128 pow10(int n)
{
    uint128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// A number as sign and digit text with a known number of decimals, before the mask is applied.
struct Digits {
    bool negative = false;
    QString text;  // all digits; the last `places` are decimals
    int places = 0;

    bool isZero() const
    {
        for (QChar c : text)
            if (c != u'0')
                return false;
        return true;
    }
};

// magnitude * 10^-scale rounded half away from zero to `places` decimals.
Digits fixedDigits(bool negative, uint128 magnitude, int scale, int places)
{
    Digits d;
    d.negative = negative;
    d.places = places;
    // Scaling up just appends zeros: 5 at scale 0 with places 2 becomes 500.
    if (places >= scale) {
        magnitude *= pow10(places - scale);
    } else {
        const uint128 divisor = pow10(scale - places);
        const uint128 remainder = magnitude % divisor;
        magnitude /= divisor;
        if (remainder * 2 >= divisor)
            ++magnitude;
    }
    d.text = digitsOf(magnitude);
    return d;
}

bool isDecimal(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Decimal>();
}

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

Digits numberDigits(const QVariant& value, int places)
{
    if (isDecimal(value)) {
        const int64_t raw = value.value<Decimal>().raw();
        // Negates through __int128 so that the magnitude of the most negative int64 still fits.
        const uint128 magnitude = raw < 0 ? uint128(-(__int128(raw))) : uint128(raw);
        return fixedDigits(raw < 0, magnitude, Decimal::kScale, places);
    }
    if (isInteger(value)) {
        // Unsigned 64-bit kinds are read as unsigned so values above the qint64 range keep their
        // magnitude.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return fixedDigits(false, value.toULongLong(), 0, places);
        const qint64 v = value.toLongLong();
        const uint128 magnitude = v < 0 ? uint128(-(__int128(v))) : uint128(v);
        return fixedDigits(v < 0, magnitude, 0, places);
    }
    // For doubles, QString::number does the rounding, not fixedDigits. signbit marks -0.0 as
    // negative; formatNumber clears the sign for any zero.
    const double v = value.toDouble();
    Digits d;
    d.negative = std::signbit(v);
    d.places = places;
    // With places 2, 1234.5 gives "1234.50", and removing the point leaves "123450".
    d.text = QString::number(std::fabs(v), 'f', places);
    d.text.remove(u'.');
    return d;
}

// Inserts a "." wherever the number of digits left is a multiple of three: "1234567" becomes
// "1.234.567".
QString groupThousands(const QString& integerDigits)
{
    QString out;
    const qsizetype n = integerDigits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += integerDigits.at(i);
    }
    return out;
}

QString applyPattern(Digits d, const NumberPattern& p)
{
    // Pads so at least one integer digit exists: text "5" with places 2 becomes "005", giving
    // integer part "0" and decimals "05".
    while (d.text.size() <= d.places)
        d.text.prepend(u'0');
    QString intPart = d.text.left(d.text.size() - d.places);
    QString fracPart = d.text.mid(d.text.size() - d.places);

    // Leading zeros beyond the mandatory ones go away ("#.##" shows 0.5 as ",5").
    int strip = 0;
    // Removes leading zeros only down to intMin. With intMin 0, "0" becomes empty, so 0.5 shows as
    // ",5".
    while (strip < intPart.size() && intPart.at(strip) == u'0' && intPart.size() - strip > p.intMin)
        ++strip;
    intPart.remove(0, strip);
    while (intPart.size() < p.intMin)
        intPart.prepend(u'0');
    if (p.thousands)
        intPart = groupThousands(intPart);

    // Drops trailing zeros of the decimals down to fracMin: with "0.0#", 1.50 shows as "1,5".
    qsizetype keep = fracPart.size();
    while (keep > p.fracMin && fracPart.at(keep - 1) == u'0')
        --keep;
    fracPart.truncate(keep);

    QString number = intPart;
    // The decimal comma appears only when some decimals are left.
    if (!fracPart.isEmpty())
        number += u',' + fracPart;
    return p.prefix + number + p.suffix;
}

QString plainNumber(const QVariant& value)
{
    if (isDecimal(value))
        return value.value<Decimal>().toString();
    if (isInteger(value))
        return value.toString();
    // Uses 15 significant digits, which may give exponent form, and puts "," in place of the
    // decimal point.
    QString s = QString::number(value.toDouble(), 'g', 15);
    s.replace(u'.', u',');
    return s;
}

QString formatNumber(const QVariant& value, const QString& mask)
{
    const QStringList sections = splitSections(mask);
    const NumberPattern positive = parsePattern(sections.at(0));

    // The zero test uses the positive section's rounding, so 0.004 with "0.00" rounds to all
    // zeros, counts as zero and loses its sign.
    Digits d = numberDigits(value, positive.hasDigits ? positive.fracMax : 0);
    if (d.isZero())
        d.negative = false;

    if (d.isZero() && sections.size() > 2 && !sections.at(2).isEmpty()) {
        const NumberPattern zero = parsePattern(sections.at(2));
        // A zero section without placeholders returns its literal text alone, since all of it sits
        // in the prefix.
        return zero.hasDigits ? applyPattern(numberDigits(value, zero.fracMax), zero) : zero.prefix;
    }
    if (d.negative && sections.size() > 1 && !sections.at(1).isEmpty()) {
        const NumberPattern negative = parsePattern(sections.at(1));
        if (!negative.hasDigits)
            return negative.prefix;
        // The negative section is rounded again to its own decimals and gets no minus sign, so the
        // section itself must show the sign, for example with parentheses.
        Digits n = numberDigits(value, negative.fracMax);
        n.negative = false;
        return applyPattern(n, negative);
    }
    // A positive section without placeholders yields only its literal text, after a minus when the
    // value is negative.
    if (!positive.hasDigits)
        return (d.negative ? QStringLiteral("-") : QString()) + positive.prefix;
    return (d.negative ? QStringLiteral("-") : QString()) + applyPattern(d, positive);
}

// Turns a date mask of the "dd/mm/yyyy hh:nn:ss" style into a QDateTime format string.
QString qtDateFormat(const QString& mask)
{
    QString out;
    bool afterHour = false;
    int i = 0;
    // Counts how many characters from position i match c, ignoring case.
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < mask.size() && mask.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    // Letters are read in runs of the same letter, ignoring case. afterHour records that an "m"
    // run follows an hour, so it means minutes ("mm") instead of month ("MM"). Any d, m or y run
    // clears it; n and s runs leave it set. Example: "dd/mm/yyyy hh:mm" becomes "dd/MM/yyyy
    // hh:mm".
    while (i < mask.size()) {
        const QChar c = mask.at(i);
        const QChar lc = c.toLower();
        // Quoted text is re-quoted in Qt's style with inner apostrophes doubled. A quote that is
        // never closed takes the rest of the mask.
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < mask.size() && mask.at(j) != c)
                ++j;
            const QString literal = mask.mid(i + 1, j - i - 1);
            if (!literal.isEmpty())
                out += u'\'' + QString(literal).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = j + 1;
            continue;
        }
        // Checked before the runs, so the "m" of "am/pm" is never read as a month.
        if (mask.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AP");
            i += 5;
            continue;
        }
        const int n = run(lc);
        if (lc == u'd') {
            // Five or more "d" stand for the whole date.
            out += n >= 5 ? QStringLiteral("dd/MM/yyyy") : QString(qMin(n, 4), u'd');
            afterHour = false;
        } else if (lc == u'm') {
            out += afterHour ? QString(qMin(n, 2), u'm') : QString(qMin(n, 4), u'M');
            afterHour = false;
        } else if (lc == u'n') {
            out += QString(qMin(n, 2), u'm');
        } else if (lc == u'y') {
            // Runs of one or two "y" give "yy"; longer runs give "yyyy".
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            afterHour = false;
        } else if (lc == u'h') {
            out += QString(qMin(n, 2), u'h');
            afterHour = true;
        } else if (lc == u's') {
            out += QString(qMin(n, 2), u's');
        } else if (lc == u'z') {
            out += QStringLiteral("zzz");
        } else if (c.isLetter()) {
            // Other letters are quoted so Qt does not read them as fields.
            out += u'\'' + QString(n, c) + u'\'';
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out;
}

} // namespace

QString formatWithMask(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull())
        return {};

    // Numbers are checked before the type switch; all three number kinds share one path.
    const bool numeric = isDecimal(value) || isInteger(value) || isFloating(value);
    if (numeric)
        return mask.isEmpty() ? plainNumber(value) : formatNumber(value, mask);

    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(mask.isEmpty() ? QStringLiteral("dd/MM/yyyy") : qtDateFormat(mask));
    case QMetaType::QTime:
        return value.toTime().toString(mask.isEmpty() ? QStringLiteral("hh:mm:ss") : qtDateFormat(mask));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!mask.isEmpty())
            return dt.toString(qtDateFormat(mask));
        // A timestamp at exactly midnight shows only its date.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

} // namespace qm
