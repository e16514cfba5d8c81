#pragma once

// The codes and names that two records of a register may not share, kept so by the database
// itself (a unique constraint each), whatever writes them: a screen, an import, a command, two
// workstations at the same moment. The program's own checks before a save stay, for their
// messages; the constraint catches what slips between a check and the commit, and its refusal
// reaches the user as the register's own message.
//
// A database made before the constraints gets them at start; one that already holds repeated
// codes keeps working, those tables unguarded, until the repetitions are resolved.

#include "Database.h"

#include <QString>

#include <vector>

namespace qm {

struct CodigoUnico {
    const char* restricao;  // the constraint's name, as the database keeps it
    const char* tabela;
    const char* colunas;    // "codigo", or "id_local, nome" for a name unique within its place
    const char* mensagem;   // the register's message for a code another record has
};

// Every one, in a fixed order.
const std::vector<CodigoUnico>& CodigosUnicos();

// One value that several rows of a table share.
struct CodigoRepetido {
    QString tabela;
    QString colunas;
    QString valor;   // the shared values, as "codigo = 12" or "id_local = 1, nome = COMPRAS"
    int linhas = 0;

    // "Código repetido em <tabela>: <valor> (<n> linhas)."
    QString Texto() const;
};

// The repeated values of `codigo` in the database of `conexao`, in value order.
std::vector<CodigoRepetido> CodigosRepetidos(Connection& conexao, const CodigoUnico& codigo);

// Whether the database has the constraint of `codigo`.
bool TemRestricaoUnica(Connection& conexao, const CodigoUnico& codigo);

// Creates the constraints the database lacks, each in a transaction of its own, over the tables
// whose rows repeat no code; returns the repetitions that keep the others out (empty when every
// constraint is in place). A constraint the database cannot make now (a table another
// workstation is using) is left for the next start.
std::vector<CodigoRepetido> CriaRestricoesUnicas(Connection& conexao);

// The register's message for the constraint named `restricao`; empty for any other name.
QString MensagemCodigoUnico(const QString& restricao);

} // namespace qm
