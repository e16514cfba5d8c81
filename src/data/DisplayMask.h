#pragma once

// Display masks of numeric and date fields, as the data modules and reports set them:
// ",###,###,##0.00", "R$ ,###,###,##0.00", "dd/mm/yyyy".

#include <QString>
#include <QVariant>

namespace qm {

// Formats a value with a display mask.
//
// Numbers (int, qint64, qm::Decimal, double): "0" is a mandatory digit, "#" an optional one, the
// first "." marks the decimal point and a "," anywhere groups thousands; other characters are
// copied as they stand, text in quotes ('…' or "…") literally. Up to three sections separated
// by ";" serve positive, negative and zero values; the negative section, when present, gets the
// absolute value and no minus sign. Rounding is half away from zero. The text uses the pt-BR
// separators: 1234.5 with ",###,###,##0.00" is "1.234,50".
//
// Dates and times take a date mask ("dd/mm/yyyy", "hh:nn:ss"; "m" after an hour means minutes,
// "n" always does).
//
// An empty mask gives the plain text: numbers without thousands separators and with "," before
// the decimals, dates "dd/MM/yyyy", times "hh:mm:ss", timestamps "dd/MM/yyyy hh:mm:ss" (the date
// alone at midnight). A null value gives an empty text; any other value its text as is.
QString formatWithMask(const QVariant& value, const QString& mask);

} // namespace qm
