#pragma once

// List screen of the product subgroups ("Cadastros" > "Subgrupos de Produtos"): the subgroups of
// the product group chosen in the filter box.

#include "uManutCadastro.h"

class TComboBoxQ;

class TfManutSubgruposProdutos : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutSubgruposProdutos(QWidget* parent = nullptr);

    TComboBoxQ* cbGrupoProdutos;
    DBGrid* dbgSubgruposProdutos;  // the grid (dbg)

    void FormShow() override;
    // The group combo read again (the same group kept when it is still there) and the list
    // loaded again with the last "all" flag: after a group was created elsewhere.
    void RecarregaGrupos();

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
    // The deletion already took the row out of the list.
    void RemoveDaLista() override {}

private:
    void PreencheGrupos();
};

TfManutSubgruposProdutos* fManutSubgruposProdutos();
