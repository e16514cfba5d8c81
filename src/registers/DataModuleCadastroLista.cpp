/*
 * Helpers shared by the registers that write through their lists: open an empty list, put the
 * cursor on a row, and apply one pending change.
 */
#include "DataModuleCadastroLista.h"

void TdmCadastroLista::AplicaLista(qm::ClientDataSet& lista, const QString& tabela, const QString& mensagem)
{
    int falhas = 0;
    try {
        falhas = lista.applyUpdates(Conexao(), tabela, qm::UpdateMode::AllOldValues);
    } catch (const std::exception&) {
        // Any exception from the apply counts as one failure, so both paths end in the same cancel
        // and DbError.
        falhas = 1;
    }
    if (falhas > 0) {
        // Drops the pending change, so a later apply does not send it again.
        lista.cancelUpdates();
        throw qm::DbError(mensagem);
    }
}

void TdmCadastroLista::GaranteLista(qm::ClientDataSet& lista, const QString& sqlVazio)
{
    if (!lista.isActive())
        lista.open(Conexao(), sqlVazio);
}

void TdmCadastroLista::PosicionaLista(qm::ClientDataSet& lista, const QString& campoChave, int id,
                                      const QString& mensagem)
{
    if (!lista.isActive() || !lista.locate(campoChave, id))
        throw qm::DbError(mensagem);
}
