#pragma once

// The two dialogs that change one item of an order before it is received, opened by the order
// screen ("Continuar", "Receber", "ReceberParcial") for its current item:
// - TfAlterarItemPedido "Alteração de um Item do Pedido de Compra": quantity, unit value, lot;
// - TfDividirItemPedido "Divide em Dois um Item do Pedido de Compra": part of the quantity goes
//   to a new item at the same unit value, with a lot of its own (goods arriving in two lots).
// The order screen says which item of which order in which stock, and gives its total label,
// which the dialog rewrites after a change. Each change runs in one transaction through the
// orders data module (which checks again, under the order's lock, that the item is not
// received); the dialog closes with Accepted once it is committed, and the order screen then
// reloads its items.

#include "DataModulePedidos.h"
#include "DialogoQ.h"
#include "Decimal.h"

#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class TBitBtnQ;
class TEditQ;
class TLabelQ;
class TPecaLoteDigitado;

// The total label of the order screen: `inicio` ("Valor Total: ") and the total as money with
// `casas` decimals.
QString TextoTotalPedido(const QString& inicio, qm::Decimal total, int casas);

// A unit value below zero is refused ("O valor unitário não pode ser negativo.", the cursor in
// the field): false then. Asked before an item is written, on the order screen and here.
bool ValorUnitarioAceito(TEditQ* campo);

class TfItemPedido : public DialogoQ {
    Q_OBJECT

public:
    // Set by the order screen before showing.
    int IdPedido = 0;
    int IdEstoque = 0;
    int IdProdutoPedido = 0;
    TLabelQ* lbTotalPedido = nullptr;

    TEditQ* edCodigoProduto;
    TEditQ* edDescricaoProduto;
    TEditQ* edUnidadeProduto;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnGravarClick();
    void btnFecharClick();

protected:
    TfItemPedido(const QString& nome, const QString& caption, QWidget* parent);

    // A new row of fields, in tab order, above the buttons.
    QHBoxLayout* NovaLinha();
    // Ends the construction: the buttons, then the tab order of the layout.
    void FinalizaTela();

    // Shows the item read (the product's fields are already shown); `item_` holds it.
    virtual void Preenche() = 0;
    // The dialog's checks, before the transaction: false (message shown, cursor placed) refuses.
    virtual bool Valida() = 0;
    // The change, inside the transaction.
    virtual void Grava() = 0;
    virtual QString PrefixoErro() const = 0;

    TDadosItemPedido item_;

private:
    QVBoxLayout* campos_;
};

class TfAlterarItemPedido : public TfItemPedido {
    Q_OBJECT

public:
    explicit TfAlterarItemPedido(QWidget* parent = nullptr);

    TEditQ* edQuantidade;
    TEditQ* edValorUnitario;
    TEditQ* edValorTotal;
    TPecaLoteDigitado* Lote;
    TEditQ* edLote;
    TEditQ* edValidade;

protected:
    void Preenche() override;
    bool Valida() override;
    void Grava() override;
    QString PrefixoErro() const override;

private:
    bool calculaTotal();
};

class TfDividirItemPedido : public TfItemPedido {
    Q_OBJECT

public:
    explicit TfDividirItemPedido(QWidget* parent = nullptr);

    // The item as it is (read-only).
    TEditQ* edQuantidade;
    TEditQ* edLote;
    TEditQ* edValidade;
    // The part that becomes a new item.
    TEditQ* edNovaQuantidade;
    TPecaLoteDigitado* NovoLote;
    TEditQ* edNovoLote;
    TEditQ* edNovaValidade;

    void edNovaQuantidadeExit();

protected:
    void Preenche() override;
    bool Valida() override;
    void Grava() override;
    QString PrefixoErro() const override;

private:
    // The new quantity leaves something on the item: false (message shown) when it does not.
    bool novaQuantidadeMenor();

    TLabelQ* lbLote_;
    TLabelQ* lbValidade_;
};

TfAlterarItemPedido* fAlterarItemPedido();
TfDividirItemPedido* fDividirItemPedido();
