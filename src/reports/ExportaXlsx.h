#pragma once

// A report as an Excel workbook (.xlsx) through libxlsxwriter: unlike the CSV file, each cell
// keeps its type, so the spreadsheet sums and sorts without converting anything.
//
// One sheet: the title, the period and the subtitle lines, the header block of a document, one
// line of captions (a column per group level, with the group's text on each row, then the
// report's columns), one line per row, and every group footer and summary line where the report
// prints it, with its caption in the first column and its amount as a number under the column of
// the total field (the last column when none shows it). Quantities and values are numbers with
// the report's decimal places ("R$" before values), dates are dates shown "dd/mm/yyyy", texts are
// texts.

#include "DocumentoRelatorio.h"

#include <QString>

namespace qm::relatorios {

// False when the file cannot be written.
bool ExportaXlsx(const DocumentoRelatorio& documento, const QString& arquivo);

} // namespace qm::relatorios
