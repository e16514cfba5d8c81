#pragma once

// Product groups: the list of their register screens, the lookup list of the group combos of
// other screens, and the register's statements. Writes with its own statements; the calling
// screen owns the transaction.

#include "DataModuleCadastroDescricao.h"

class TdmGruposProdutos : public TdmCadastroDescricao {
public:
    TdmGruposProdutos();

    // The list screen's list: ID_GRUPO_PRODUTOS (hidden key), DESCRICAO "Descrição". Empty
    // and closed until Filtrar runs.
    qm::ClientDataSet& cdsGruposProdutos = cdsLista;
    // The groups by description, for lookup combos; see AbreCdsComboGruposProdutos.
    qm::ClientDataSet& cdsComboGruposProdutos = cdsCombo;

    // Gravar inserts ("Novo", "Novo_Fora") or updates ("Alterar") one group; PreExclusao gives
    // the products and subgroups of the group.

    // Re-opens the lookup list, with a row of key -1 and empty description at the top when
    // `RegistroEmBranco` (never written to the database).
    void AbreCdsComboGruposProdutos(bool RegistroEmBranco) { AbreComboDescricao(RegistroEmBranco); }
};

// The program's single TdmGruposProdutos.
TdmGruposProdutos* dmGruposProdutos();
