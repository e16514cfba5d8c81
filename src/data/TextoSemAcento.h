#pragma once

// The one rule for texts people search and sort by (descriptions, names): case and accents do
// not count, so "alc" finds "ÁLCOOL GEL" and ÁLCOOL sorts before FURADEIRA. The database (WIN1252)
// does it with its Portuguese collation, which is case- and accent-insensitive; the in-memory
// lists fold their sort keys the same way (ClientDataSet). Equality checks that must stay exact
// (uniqueness of a description) do not use it.
//
//   "WHERE " + qm::SemAcento("p.descricao") + " LIKE :descricao ORDER BY " + qm::SemAcento("p.descricao")

#include <QString>

namespace qm {

inline const QString kColacaoSemAcento = QStringLiteral("WIN_PTBR");

// The SQL expression that compares and sorts a text column ignoring case and accents. The
// indexes that serve the lists' sorts are built on exactly this expression.
inline QString SemAcento(const QString& coluna)
{
    return coluna + QStringLiteral(" COLLATE ") + kColacaoSemAcento;
}

} // namespace qm
