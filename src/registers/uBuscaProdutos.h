#pragma once

// Search dialog "Busca de Produtos": the active products that have a row in one stock, with the
// quantity in that stock, filtered by the kind chosen in "Filtra por". "&Selecionar" (or a double
// click, or Enter in the grid) hands the chosen code, padded, to the asking screen and closes.
//
// The asking screen either calls BuscaProduto, which shows the dialog and answers the code, or
// joins DestinosBusca once with the list name "fBuscaProdutos" and its own `Modulo` (the
// requester module: "DadosReqRequisitantes"), sets IdEstoque and Modulo and shows the dialog.

#include "uManutProdutos.h"

class TfBuscaProdutos : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfBuscaProdutos(QWidget* parent = nullptr);

    // The stock whose products are offered; set before the dialog is shown.
    int IdEstoque = 0;

    DBGrid* dbgProdutos;  // the grid (dbg)
    TgbFiltraPorProdutos* gbFiltraPor;

    void FormShow() override;

    // Nothing of a register's list here: no records are created, changed or deleted.
    void btnNovoClick() override {}
    void btnAlterarClick() override {}
    void btnConsultarClick() override {}
    void btnExcluirClick() override {}

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override { return nullptr; }
    QString PreExclusao(int) override { return {}; }
    QString TextoLogExclusao() const override { return {}; }
    void Exclui(int) override {}

private:
    // While the screen opens, the first load keeps the statement's order: the opening sorts it
    // once, by its own column, right after.
    bool abrindo_ = false;
};

TfBuscaProdutos* fBuscaProdutos();

// Shows the search dialog on the products of `IdEstoque` for the screen `Modulo` and answers the
// code chosen (as stored, right-aligned in 15 characters); empty when the user closed it without
// choosing. A screen joined to DestinosBusca for (`"fBuscaProdutos"`, `Modulo`) receives it too.
QString BuscaProduto(int IdEstoque, const QString& Modulo = {});
