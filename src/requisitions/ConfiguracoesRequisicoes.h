#pragma once

// The two requisition settings every workstation shares: the single row of
// configuracoes_requisicoes, "S" or "N" each. Run on the shared connection; database errors reach
// the caller as qm::DbError.

#include <QString>

struct ConfiguracoesRequisicoesGlobais {
    QString entregarSoAprovadas;
    QString requisitarProdutoZerado;
};

// Empty texts when the table has no row.
ConfiguracoesRequisicoesGlobais LeConfiguracoesRequisicoes();
// Inside the caller's transaction.
void GravaConfiguracoesRequisicoes(const ConfiguracoesRequisicoesGlobais& valores);
