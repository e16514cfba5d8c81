/*
 * Reads program versions written as major.minor.patch-ddmmyyyy and orders them field by field, the
 * three numbers before the build date.
 */
#include "VersaoSistema.h"

#include <QRegularExpression>

std::strong_ordering VersaoSistema::operator<=>(const VersaoSistema& outra) const
{
    if (const auto c = maior <=> outra.maior; c != 0)
        return c;
    if (const auto c = menor <=> outra.menor; c != 0)
        return c;
    if (const auto c = correcao <=> outra.correcao; c != 0)
        return c;
    // The Julian day turns each date into one integer, so the dates order as days on the calendar.
    return data.toJulianDay() <=> outra.data.toJulianDay();
}

std::optional<VersaoSistema> LeVersao(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,4})\\.(\\d{1,4})\\.(\\d{1,4})-(\\d{2})(\\d{2})(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    VersaoSistema v;
    v.maior = m.captured(1).toInt();
    v.menor = m.captured(2).toInt();
    v.correcao = m.captured(3).toInt();
    // Captures 4, 5 and 6 are day, month and year: "26102016" gives 26 October 2016. An impossible
    // day such as "31022016" gives an invalid date, which is refused below.
    v.data = QDate(m.captured(6).toInt(), m.captured(5).toInt(), m.captured(4).toInt());
    if (!v.data.isValid())
        return std::nullopt;
    return v;
}
