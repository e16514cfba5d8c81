#pragma once

// Product groups: the list of their register screens, the lookup list of the group combos of
// other screens, and the register's statements. Writes with its own statements; the calling
// screen owns the transaction.

#include "DataModuleCadastro.h"

class TdmGruposProdutos : public TdmCadastro {
public:
    TdmGruposProdutos();

    // The list screen's list: ID_GRUPO_PRODUTOS (hidden key), DESCRICAO "Descrição". Empty
    // and closed until Filtrar runs.
    qm::ClientDataSet cdsGruposProdutos;
    // The groups by description, for lookup combos; see AbreCdsComboGruposProdutos.
    qm::ClientDataSet cdsComboGruposProdutos;

    // Inserts ("Novo", "Novo_Fora"; a new identifier from "ID_GRUPO_PRODUTOS") or updates
    // ("Alterar") one group and returns its identifier. The description is stored as typed;
    // one that is empty after trimming raises "O campo da descrição do grupo de produtos precisa
    // ser preenchido.".
    int Gravar(int Id, const QString& Descricao, const QString& Operacao);
    // The products and subgroups of the group; empty when none.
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
    void AbreCdsComboGruposProdutos(bool RegistroEmBranco);
};

// The program's single TdmGruposProdutos.
TdmGruposProdutos* dmGruposProdutos();
