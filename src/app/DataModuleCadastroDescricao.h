#pragma once

// The data module of a register that is only a description under a numeric key (supplier
// groups, product groups, applications): the list of its screens, the lookup list of the combos
// of other screens and the statements, all built from the names in a TTabelaDescricao. A register
// derives from TdmCadastroDescricao, gives its names and messages and names the two lists as its
// screens know them.

#include "DataModuleCadastro.h"

#include <vector>

struct TTabelaDescricao {
    QString tabela;          // "grupos_fornecedores"
    QString chave;           // the key column: "id_grupo_fornecedores"
    QString campoChave;      // the key field of the lists: "ID_GRUPO_FORNECEDORES"
    QString contador;        // the counter of new keys: "ID_GRUPO_FORNECEDORES"
    QString descricaoVazia;  // raised by Gravar for an empty description
    std::vector<TVinculo> vinculos;  // what keeps a record from being deleted, in the order shown
};

class TdmCadastroDescricao : public TdmCadastro {
public:
    explicit TdmCadastroDescricao(TTabelaDescricao tabela);

    // The list screen's list: the key (hidden) and DESCRICAO "Descrição". Empty and closed until
    // Filtrar runs.
    qm::ClientDataSet cdsLista;
    // The records by description, for lookup combos; see AbreComboDescricao.
    qm::ClientDataSet cdsCombo;

    // Inserts (the inclusion modes; a new identifier from the counter) or updates ("Alterar")
    // one record and returns its identifier. The description is stored as typed; one that is
    // empty after trimming raises the register's message.
    int Gravar(int Id, const QString& Descricao, const QString& Operacao);
    // The links that keep the record from being deleted; empty when none.
    QString PreExclusao(int Id);
    bool Delete(int Id);
    // The record's description; empty when there is no such record.
    QString RetornaDescricao(int Id);
    // Whether a record other than `Id` has exactly this description.
    bool DescricaoExiste(int Id, const QString& Descricao);
    // Re-opens the list: every record, or those whose description contains `Filtro` (a "%" or
    // "_" in it acts as a pattern), keeping the sort of `grid`.
    void Filtrar(bool Todos, const QString& Filtro = {}, DBGrid* grid = nullptr);

protected:
    // Re-opens the lookup list, with a row of key -1 and empty description at the top when
    // `RegistroEmBranco` (never written to the database).
    void AbreComboDescricao(bool RegistroEmBranco);

private:
    // The key and description as statement parameters.
    QVariantHash Parametros(int Id, const QString& Descricao) const;

    TTabelaDescricao tabela_;
};
