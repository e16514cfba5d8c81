#pragma once

// The reorder suggestion: what to buy for one stock, and the open orders ("A") that buy it.
//
// A product of the stock is suggested by the rule of the items-below-minimum reports (its row of
// estoques_produtos has quantidade <= estoque_minimo); inactive products are left out, since an
// order cannot name them. The quantity proposed brings the stock up to its maximum
// (estoque_maximo), or up to its minimum when the row has no maximum (null, 0, or below the
// minimum); never below 0. What the stock's open or approved orders still have to deliver of the
// product (items not received) counts as already bought, so a suggestion turned into orders is
// not proposed again before they arrive. The unit value proposed is the stock's average cost, as the order
// screen proposes it.
//
// The supplier of a product is the one of its last entry with a supplier (the journal's rows
// with operacao 'EE' and id_fornecedor, in any stock; latest date, then latest row), among the
// active suppliers: an order cannot be made to an inactive one. A product without such an entry
// is suggested with supplier 0 and never ordered.
//
// GeraPedidos writes, in the caller's transaction, one order per supplier through TDmPedidos
// (Gravar "Novo" with the next free number, then IncluirItem per product): the items with a
// quantity above 0 and a supplier; the rest is left out. GeraPedidosReposicao is the whole write
// frame of the screen: transaction, the orders, one user-log line per order as the order screen
// writes it ("Novo pedido gerado, código:" + number), commit or rollback.

#include "DataModuleCadastro.h"
#include "DataModuleConexao.h"
#include "Decimal.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct TItemReposicao {
    int IdProduto = 0;
    QString CodigoProduto;  // trimmed
    QString DescricaoProduto;
    QString UnidadeProduto;
    qm::Decimal Quantidade;     // in the stock now
    qm::Decimal EstoqueMinimo;
    qm::Decimal EstoqueMaximo;  // 0 when the row has none
    qm::Decimal Pendente;       // still to arrive on the stock's open or approved orders
    qm::Decimal Sugerida;       // what the suggestion proposes
    qm::Decimal Pedir;          // what will be ordered: Sugerida until the user changes it; 0 leaves it out
    qm::Decimal ValorUnitario;  // the stock's average cost
    int IdFornecedor = 0;       // the last supplier; 0: none known
    int CodigoFornecedor = 0;
    QString RazaoFornecedor;
};

// One order written.
struct TPedidoReposicao {
    int IdPedido = 0;
    int Codigo = 0;
    int IdFornecedor = 0;
    int Itens = 0;
    qm::Decimal Total;
};

class TdmSugestaoReposicao : public TdmCadastro {
public:
    explicit TdmSugestaoReposicao(qm::Connection& conexao = dmConexao()->SQLCHA);

    // The suggestion for the stock: by supplier name (products without a supplier last), then by
    // product code.
    std::vector<TItemReposicao> Sugestao(int IdEstoque);

    // The open orders of `itens` (see above), dated `Data`, in the order of the suppliers'
    // first items; inside the caller's transaction (refused without one). Refuses "Nenhum produto
    // a pedir: informe a quantidade de pelo menos um produto com fornecedor." when nothing is left
    // to order, and whatever TDmPedidos refuses.
    std::vector<TPedidoReposicao> GeraPedidos(int IdEstoque, const std::vector<TItemReposicao>& itens, const QDate& Data);
};

// The program's single module.
TdmSugestaoReposicao* dmSugestaoReposicao();

// The whole write of the screen (see above). On a failure everything is rolled back and the text
// to show comes back: "Não foi possível gerar os pedidos de compra. Mensagem:" + the reason.
std::optional<QString> GeraPedidosReposicao(int IdEstoque, const std::vector<TItemReposicao>& itens, const QDate& Data,
                                            std::vector<TPedidoReposicao>& gerados);

// The products `itens` would order (quantity above 0 and a supplier), and the suppliers they
// make orders for.
int ItensAPedir(const std::vector<TItemReposicao>& itens);
int FornecedoresAPedir(const std::vector<TItemReposicao>& itens);
