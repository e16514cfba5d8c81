#pragma once

// Applications (what a product taken out of stock is used for): the list of their register
// screens, the lookup list of the combos of the exit and requisition screens, and the register's
// statements. Writes with its own statements; the calling screen owns the transaction.

#include "DataModuleCadastro.h"

class TdmAplicacoes : public TdmCadastro {
public:
    TdmAplicacoes();

    // The list screen's list: ID_APLICACAO (hidden key), DESCRICAO "Descrição". Empty
    // and closed until Filtrar runs.
    qm::ClientDataSet cdsAplicacoes;
    // The applications by description, for lookup combos; see AbreCdsComboAplicacoes.
    qm::ClientDataSet cdsComboAplicacoes;

    // Inserts ("Nova", "Nova_Fora"; a new identifier from "ID_APLICACAO") or updates
    // ("Alterar") one application and returns its identifier. The description is stored as
    // typed; one that is empty after trimming raises "O campo da descrição da aplicação precisa
    // ser preenchido.".
    int Gravar(int Id, const QString& Descricao, const QString& Operacao);
    // The stock movements and requisition items that name the application; empty when none.
    QString PreExclusao(int Id);
    bool Delete(int Id);
    // The group's description; empty when there is no such group.
    QString RetornaDescricao(int Id);
    // Whether a group other than `Id` has exactly this description.
    bool DescricaoExiste(int Id, const QString& Descricao);
    // Re-opens the list: every group, or those whose description contains `Filtro` (a "%" or
    // "_" in it acts as a pattern), keeping the sort of `grid`.
    void Filtrar(bool Todos, const QString& Filtro = {}, DBGrid* grid = nullptr);
    // Re-opens the lookup list, with a row of key -1 and empty description at the top when
    // `RegistroEmBranco` (never written to the database).
    void AbreCdsComboAplicacoes(bool RegistroEmBranco);
};

// The program's single TdmAplicacoes.
TdmAplicacoes* dmAplicacoes();
