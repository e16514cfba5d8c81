#pragma once

// The two requisition settings every workstation shares: the single row of
// configuracoes_requisicoes, "S" or "N" each. Run on the shared connection; database errors reach
// the caller as qm::DbError.

#include "Database.h"

#include <QString>

struct ConfiguracoesRequisicoesGlobais {
    QString entregarSoAprovadas;
    QString requisitarProdutoZerado;
};

// Empty texts when the table has no row.
ConfiguracoesRequisicoesGlobais LeConfiguracoesRequisicoes();
// The same on a connection of the caller's choice, inside its open transaction when it has one:
// the requisition operations read the settings as they stand when they run, not as this
// workstation loaded them at start.
ConfiguracoesRequisicoesGlobais LeConfiguracoesRequisicoes(qm::Connection& conexao);
// Inside the caller's transaction.
void GravaConfiguracoesRequisicoes(const ConfiguracoesRequisicoesGlobais& valores);
