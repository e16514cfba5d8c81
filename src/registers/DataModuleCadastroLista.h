#pragma once

// The registers that write through the list their screens show (places, departments, stocks,
// product subgroups): the row is inserted, changed or removed in the list and the change is
// applied to the table at once. Rows are updated and deleted only while they still hold the
// values they had when the list was loaded, so a row another workstation changed in between is
// left alone and the write fails with the register's own message.

#include "DataModuleCadastro.h"

class TdmCadastroLista : public TdmCadastro {
public:
    using TdmCadastro::TdmCadastro;

protected:
    // Applies the pending change of `lista` to `tabela` (in the transaction open on the
    // connection, when there is one). On failure the change is undone in memory as well and
    // DbError(`mensagem`) is raised.
    void AplicaLista(qm::ClientDataSet& lista, const QString& tabela, const QString& mensagem);
    // Opens `lista` on `sqlVazio` (a statement that returns nothing) when it is closed: an edit
    // screen opened from another screen writes through a list its list screen never loaded.
    void GaranteLista(qm::ClientDataSet& lista, const QString& sqlVazio);
    // Puts the cursor of `lista` on the row whose key `campoChave` is `id`; raises
    // DbError(`mensagem`) when the list does not hold it.
    void PosicionaLista(qm::ClientDataSet& lista, const QString& campoChave, int id, const QString& mensagem);
};
