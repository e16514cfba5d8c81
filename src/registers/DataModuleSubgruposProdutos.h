#pragma once

// Product subgroups, each in one product group: the list of their register screens (one group
// at a time), the groups of the screens' group combos, and the register's operations. Keys come
// from the places' counter "ID_LOCAL", which the subgroups have always shared. Writes through
// the list (see TdmCadastroLista); the calling screen owns the transaction.

#include "DataModuleCadastroLista.h"

class TdmSubgruposProdutos : public TdmCadastroLista {
public:
    TdmSubgruposProdutos();

    // ID_SUBGRUPO_PRODUTOS (hidden key), ID_GRUPO_PRODUTOS (hidden), DESCRICAO "Descrição".
    // Empty and closed until Filtrar runs.
    qm::ClientDataSet cdsSubgruposProdutos;
    // The product groups by description (ID_GRUPO_PRODUTOS, DESCRICAO), for the group combos;
    // see AbreCdsGruposProdutos.
    qm::ClientDataSet cdsGruposProdutos;

    // Inserts ("Novo", "Novo_Fora"; a new identifier from "ID_LOCAL") or changes ("Alterar":
    // description and group) the subgroup in the list and applies it; returns its identifier.
    // A change of group takes the subgroup's products to the new group first. A description
    // empty after trimming raises "O campo da descrição do subgrupo de produtos precisa ser
    // preenchido.".
    int Gravar(int Id, const QString& Descricao, int IdGrupo, const QString& Operacao);
    // "1 produto", "2 produtos": the products of the subgroup; empty when none.
    QString PreExclusao(int Id);
    bool Delete(int Id);
    QString RetornaDescricao(int Id);
    // The subgroup's group; -1 when there is no such subgroup.
    int RetornaGrupo(int Id);
    // Whether another subgroup of the group `IdGrupo` has exactly this description.
    bool DescricaoExiste(int Id, const QString& Descricao, int IdGrupo);
    // Re-opens the list with the subgroups of `IdGrupo`: all, or those whose description
    // contains `Filtro`, keeping the sort of `grid`.
    void Filtrar(bool Todos, int IdGrupo, const QString& Filtro = {}, DBGrid* grid = nullptr);
    // Re-opens the group list, first group current.
    void AbreCdsGruposProdutos();
};

TdmSubgruposProdutos* dmSubgruposProdutos();
