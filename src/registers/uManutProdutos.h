#pragma once

// List screen of the products ("Cadastros" > "Produtos", and the toolbar): every product, or
// those matching the filter by the kind chosen in the box "Filtra por"; inactive products in red.
// Opened in "Busca" by the screens that ask for a product code ("&Selecionar" hands over the
// code, padded, through DestinosBusca).

#include "DataModuleProdutos.h"
#include "uManutCadastro.h"

#include <QGroupBox>

class QRadioButton;

// The box "Filtra por" of the product lists: the kinds of filter, one chosen at a time.
class TgbFiltraPorProdutos : public QGroupBox {
public:
    explicit TgbFiltraPorProdutos(QWidget* parent);

    QRadioButton* rbCodigo;
    QRadioButton* rbDescricao;
    QRadioButton* rbReferencia;
    QRadioButton* rbCodigoBarras;

    TFiltroProdutos Tipo() const;
};

class TfManutProdutos : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutProdutos(QWidget* parent = nullptr);

    DBGrid* dbgProdutos;  // the grid (dbg)
    TgbFiltraPorProdutos* gbFiltraPor;

    void FormShow() override;

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
    // The deletion already took the row out of the list.
    void RemoveDaLista() override {}

private:
    // While the screen opens, the first load keeps the statement's order: the opening sorts it
    // once, by its own column, right after.
    bool abrindo_ = false;
};

TfManutProdutos* fManutProdutos();
