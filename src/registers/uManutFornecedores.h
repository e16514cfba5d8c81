#pragma once

// List screen of the suppliers ("Cadastros" > "Fornecedores", and the supplier search buttons of
// other screens in "Busca"): the filter by code, legal name, trade name or tax number, inactive
// suppliers in red; "&Selecionar" hands the supplier's code to the asking screen.

#include "uManutCadastro.h"

#include "DataModuleFornecedores.h"

class QGroupBox;
class QRadioButton;

class TfManutFornecedores : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutFornecedores(QWidget* parent = nullptr);

    DBGrid* dbgFornecedores;  // the grid (dbg)
    QGroupBox* gbFiltraPor;   // "Filtra por"
    QRadioButton* rbCodigo;
    QRadioButton* rbRazao;
    QRadioButton* rbFantasia;
    QRadioButton* rbCNPJ;

    void FormShow() override;
    // The kind of filter chosen.
    TFiltroFornecedores TipoFiltro() const;

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
    // The deletion already took the row out of the list.
    void RemoveDaLista() override {}
};

// The program's single TfManutFornecedores, created on first use.
TfManutFornecedores* fManutFornecedores();
