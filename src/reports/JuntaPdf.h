#pragma once

// One PDF file out of several written apart: a long report is painted in pieces at the same time
// (one QPdfWriter per piece) and the pieces joined here into the file the user asked for.

#include <QByteArray>

#include <vector>

class QIODevice;

namespace qm::relatorios {

// Joins PDF documents written by QPdfWriter into one: the pages of every part in order, the
// first part's document information (title, creator). False (and nothing written) when a part
// is not in the form QPdfWriter writes (classic cross-reference table, no object streams,
// no incremental updates), so that the caller can fall back to writing the document whole.
// A single part is written as it is (after the same check); no parts give false. False also
// when `saida` refuses the bytes (what was written by then stays there).
bool JuntaPdfs(const std::vector<QByteArray>& partes, QIODevice& saida);

} // namespace qm::relatorios
