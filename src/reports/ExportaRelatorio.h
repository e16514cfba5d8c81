#pragma once

// What the preview does with a report besides showing it: a PDF file of every page, a CSV file
// of the rows for a spreadsheet, and the printer.

#include "DocumentoRelatorio.h"

#include <QString>

class QWidget;

namespace qm::relatorios {

class ProgressoRelatorio;

// Every page as a PDF file; false when the file cannot be written. A long report is painted by
// every processor at once (see DocumentoRelatorio::pinturaSimultanea). `progresso` may stop it
// (false is returned; what the file then holds is not the report).
bool ExportaPdf(const DocumentoRelatorio& documento, const QString& arquivo, ProgressoRelatorio* progresso = nullptr);

// The rows as CSV for a spreadsheet (UTF-8 with a byte-order mark, ";" between fields, as a
// Brazilian spreadsheet opens it): one line of captions, then one line per row with the group
// texts first (a column per group level) and the column values; numbers without currency sign
// or thousands separators ("1234,5") so the spreadsheet reads them as numbers. False when the
// file cannot be written.
bool ExportaCsv(const DocumentoRelatorio& documento, const QString& arquivo);

// The program's printing: the print dialog (printer, page range, copies), then the pages.
// False when the user gave up or printing could not start.
bool ImprimeComDialogo(QWidget* pai, const DocumentoRelatorio& documento, ProgressoRelatorio* progresso = nullptr);

} // namespace qm::relatorios
