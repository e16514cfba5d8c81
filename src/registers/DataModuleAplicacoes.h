#pragma once

// Applications (what a product taken out of stock is used for): the list of their register
// screens, the lookup list of the combos of the exit and requisition screens, and the register's
// statements. Writes with its own statements; the calling screen owns the transaction.

#include "DataModuleCadastroDescricao.h"

class TdmAplicacoes : public TdmCadastroDescricao {
public:
    TdmAplicacoes();

    // The list screen's list: ID_APLICACAO (hidden key), DESCRICAO "Descrição". Empty
    // and closed until Filtrar runs.
    qm::ClientDataSet& cdsAplicacoes = cdsLista;
    // The applications by description, for lookup combos; see AbreCdsComboAplicacoes.
    qm::ClientDataSet& cdsComboAplicacoes = cdsCombo;

    // Gravar inserts ("Nova", "Nova_Fora") or updates ("Alterar") one application; PreExclusao
    // gives the stock movements and requisition items that name it.

    // Re-opens the lookup list, with a row of key -1 and empty description at the top when
    // `RegistroEmBranco` (never written to the database).
    void AbreCdsComboAplicacoes(bool RegistroEmBranco) { AbreComboDescricao(RegistroEmBranco); }
};

// The program's single TdmAplicacoes.
TdmAplicacoes* dmAplicacoes();
