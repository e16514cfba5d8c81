#pragma once

// The NF-e import screen: the user picks the stock, clicks the large button and chooses the XML
// file of a supplier's electronic invoice; the screen shows what the import would do before
// anything is written (the supplier found or to be created, and each line with the product it
// will name, how that product was found, the quantity and the unit value the order gets), lets the
// user point a line to another active product of the stock through the product search ("Escolher
// Produto") or to a new product ("Produto Novo"), and "Confirmar" writes the open order
// (ImportacaoNFe.h); a line whose product is inactive ("A escolher") must be pointed first.
// "Fechar" writes nothing.
//
// The orders list opens it modally; afterwards `Importou` says whether an order was created, so
// the list is refreshed (nfeImportada is emitted at once as well).

#include "ClientDataSet.h"
#include "DialogoQ.h"
#include "ImportacaoNFe.h"

#include <optional>

class DBGrid;
class QLabel;
class QPlainTextEdit;
class TBitBtnQ;
class TComboBoxQ;

class TfImportarNFE : public DialogoQ {
    Q_OBJECT

public:
    explicit TfImportarNFE(QWidget* parent = nullptr);
    ~TfImportarNFE() override;

    TComboBoxQ* cbEstoque;
    TBitBtnQ* BitBtnQ4;
    QLabel* lbFornecedor;
    QLabel* lbNota;
    DBGrid* dbgItens;
    QPlainTextEdit* mmObservacoes;
    TBitBtnQ* btnEscolherProduto;
    TBitBtnQ* btnProdutoNovo;
    TBitBtnQ* btnConfirmar;
    TBitBtnQ* btnFechar;

    // The lines of the preview. Shown: ITEM "Item", CPROD "Cód.Fornecedor", CODIGO_BARRAS
    // "Cód.Barras", XPROD "Descrição na NF-e", UNIDADE "Unid.", QUANTIDADE "Quantidade",
    // VALOR_UNITARIO "Valor Unitário", ORIGEM "Produto por" (TextoOrigemProduto), CODIGO_PRODUTO
    // "Cód.Produto", DESCRICAO_PRODUTO "Produto"; hidden: LINHA (index into the plan).
    qm::ClientDataSet CdsItens;

    // Whether an order was imported since the screen was last shown.
    bool Importou = false;

    void FormShow() override;

signals:
    void nfeImportada(int IdPedido);

private:
    void BitBtnQ4Click();
    void cbEstoqueChange();
    void btnEscolherProdutoClick();
    void btnProdutoNovoClick();
    void btnConfirmarClick();
    void btnFecharClick();
    void ProdutoEscolhido(int linha, const QString& codigo);
    // Points the line `linha` of the plan to `IdProduto` (kProdutoNovoNFe: a new product).
    void EscolheProduto(int linha, int IdProduto);
    // The plan's line of the selected row; false (and the user told) when there is no plan.
    bool LinhaAtual(int* linha);

    int IdEstoque() const;
    void MostraPlano(int linhaAtual = 0);
    // The plan made again from the database as it is now, with the user's choices, on the stock
    // chosen; the selected line stays selected. False (the plan cleared, the user told) when it
    // cannot be made.
    bool RefazPlano();
    void LimpaPlano();

    std::optional<TPlanoImportacao> plano_;
};

TfImportarNFE* fImportarNFE();
