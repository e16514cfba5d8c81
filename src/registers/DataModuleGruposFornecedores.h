#pragma once

// Supplier groups: the list of their register screens, the lookup list of the supplier screen's
// group combo, and the register's statements. Writes with its own statements; the calling
// screen owns the transaction.

#include "DataModuleCadastroDescricao.h"

class TdmGruposFornecedores : public TdmCadastroDescricao {
public:
    TdmGruposFornecedores();

    // The list screen's list: ID_GRUPO_FORNECEDORES (hidden key), DESCRICAO "Descrição". Empty
    // and closed until Filtrar runs.
    qm::ClientDataSet& cdsGruposFornecedores = cdsLista;
    // The groups by description, for lookup combos; see AbreCdsComboGruposFornecedores.
    qm::ClientDataSet& cdsComboGruposFornecedores = cdsCombo;

    // Gravar inserts ("Novo", "Novo_Fora") or updates ("Alterar") one group; PreExclusao gives
    // "1 fornecedor", "3 fornecedores": the suppliers of the group.

    // Re-opens the lookup list, with a row of key -1 and empty description at the top when
    // `RegistroEmBranco` (never written to the database).
    void AbreCdsComboGruposFornecedores(bool RegistroEmBranco) { AbreComboDescricao(RegistroEmBranco); }
};

// The program's single TdmGruposFornecedores.
TdmGruposFornecedores* dmGruposFornecedores();
