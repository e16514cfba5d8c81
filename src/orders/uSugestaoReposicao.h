#pragma once

// The reorder suggestion screen ("Sugestão de Reposição"): the user picks a stock and sees its
// products at or below the minimum with the quantity proposed (DataModuleSugestaoReposicao.h),
// grouped by each product's last supplier; the products without a known supplier are listed
// apart and are not ordered. The quantity of the current product is changed in edQuantidade
// (Enter or "Alterar Quantidade"); "Retirar do Pedido" (or a quantity 0) leaves it out. "Gerar
// Pedidos" asks, then writes one open order per supplier in one transaction. "Fechar" writes
// nothing.

#include "ClientDataSet.h"
#include "DataModuleSugestaoReposicao.h"
#include "DialogoQ.h"

#include <vector>

class DBGrid;
class QLabel;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;

class TfSugestaoReposicao : public DialogoQ {
    Q_OBJECT

public:
    explicit TfSugestaoReposicao(QWidget* parent = nullptr);

    TComboBoxQ* cbEstoque;
    DBGrid* dbgSugestao;
    TEditQ* edQuantidade;
    TBitBtnQ* btnAlterarQuantidade;
    TBitBtnQ* btnRetirar;
    DBGrid* dbgSemFornecedor;
    QLabel* lbResumo;
    TBitBtnQ* btnGerarPedidos;
    TBitBtnQ* btnFechar;

    // The products to order, by supplier. Shown: RAZAO_FORNECEDOR "Fornecedor", CODIGO_PRODUTO
    // "Cód.Produto", DESCRICAO_PRODUTO "Descrição do Produto", UNIDADE_PRODUTO "Unid.",
    // QUANTIDADE "Quantidade", ESTOQUE_MINIMO "Estoque Mínimo", ESTOQUE_MAXIMO "Estoque Máximo",
    // PENDENTE "Qtde. em Pedidos", SUGERIDA "Qtde. Sugerida", PEDIR "Qtde. a Pedir", VALOR_UNITARIO "Valor Unitário"; hidden:
    // LINHA (index into the suggestion).
    qm::ClientDataSet CdsSugestao;
    // The products without a known supplier: the same columns but the supplier and what to order.
    qm::ClientDataSet CdsSemFornecedor;

    void FormShow() override;

signals:
    // The orders written (their keys), so an open orders list can refresh.
    void pedidosGerados(const std::vector<int>& IdsPedidos);

private:
    void cbEstoqueChange();
    void btnAlterarQuantidadeClick();
    void btnRetirarClick();
    void btnGerarPedidosClick();
    void btnFecharClick();

    int IdEstoque() const;
    void Carrega();
    void MostraLinhaAtual();
    void MostraResumo();
    // Sets what the current product will order, in the suggestion and in its row.
    void AlteraPedir(const qm::Decimal& quantidade);

    std::vector<TItemReposicao> itens_;
};

TfSugestaoReposicao* fSugestaoReposicao();
