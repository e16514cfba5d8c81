/*
 * Builds a reorder suggestion for one stock and turns the quantities the user keeps into purchase
 * orders. Sugestao reads the rows of kSQLSugestao, computes each product's quantity with sugerida,
 * copies it into Pedir as the starting value, and sorts the rows by supplier and then by product
 * code. GeraPedidos runs inside the caller's transaction and walks the items that aPedir accepts.
 * It opens one order per supplier through the TDmPedidos module, adds each product as an item of
 * that order, and then reads each order's total. GeraPedidosReposicao runs GeraPedidos and one log
 * line per order within a single GravaNaTransacao call. ItensAPedir and FornecedoresAPedir count
 * items and suppliers by the same aPedir rule, so they match what GeraPedidos would write.
 */
#include "DataModuleSugestaoReposicao.h"

#include "DataModulePedidos.h"
#include "RotinasCadastro.h"
#include "ValoresColuna.h"

#include <algorithm>
#include <map>

using qm::DbError;
using qm::Decimal;

namespace {

// The rows of the items-below-minimum reports for one stock, active products only, each with the
// supplier of its last entry from an active supplier and what its open or approved orders of the
// stock still have to deliver.
const QString kSQLSugestao = QStringLiteral(
    "SELECT x.id_produto, x.codigo, x.descricao, x.unidade, x.quantidade, x.estoque_minimo, x.estoque_maximo, "
    "x.custo_medio, x.id_fornecedor, f.codigo AS codigo_fornecedor, f.razao AS razao_fornecedor, x.pendente FROM "
    "(SELECT ep.id_produto, p.codigo, p.descricao, p.unidade, ep.quantidade, ep.estoque_minimo, ep.estoque_maximo, "
    "ep.custo_medio, "
    "(SELECT SUM(pp.quantidade) FROM produtos_pedidos pp INNER JOIN pedidos pe ON (pe.id_pedido = pp.id_pedido) "
    "WHERE pp.id_produto = ep.id_produto AND pe.id_estoque = ep.id_estoque AND pe.situacao IN ('A', 'P') AND "
    "COALESCE(pp.recebido, 'N') <> 'S') AS pendente, "
    "(SELECT FIRST 1 m.id_fornecedor FROM movimentacoes_estoques m INNER JOIN fornecedores fm ON (fm.id_fornecedor = "
    "m.id_fornecedor) WHERE m.id_produto = ep.id_produto AND m.operacao = 'EE' AND COALESCE(fm.ativo_inativo, 'A') "
    "<> 'I' ORDER BY m.data DESC, m.id_movimentacao_estoque DESC) AS id_fornecedor "
    "FROM estoques_produtos ep INNER JOIN produtos p ON (p.id_produto = ep.id_produto) WHERE ep.id_estoque = "
    ":id_estoque AND ep.quantidade <= ep.estoque_minimo AND COALESCE(p.ativo_inativo, 'A') <> 'I') x "
    "LEFT OUTER JOIN fornecedores f ON (f.id_fornecedor = x.id_fornecedor)");

// The places of produtos_pedidos.quantidade: a suggestion is never finer than what an order keeps.
constexpr int kCasasQuantidade = 3;

// Prefix of the failure text that GeraPedidosReposicao returns; the reason from GravaNaTransacao
// is appended right after the colon.
const QString kFalha = QStringLiteral("Não foi possível gerar os pedidos de compra. Mensagem:");

// An item is ordered only when it has a known supplier and a Pedir that is still above 0 once
// rounded to the order's three places. For example, a Pedir of 0.0004 rounds to 0.000 and the item
// is left out.
bool aPedir(const TItemReposicao& i) { return i.IdFornecedor > 0 && i.Pedir.rounded(kCasasQuantidade) > Decimal(0); }

// The target is the maximum when it is above the minimum, otherwise the minimum, which also covers
// a maximum of 0. Example: quantidade 2, pendente 3, min 5, max 10 gives alvo 10 and falta 5. With
// max 0 the same row gives alvo 5 and falta 0. A negative shortfall is clipped to 0.
Decimal sugerida(const Decimal& quantidade, const Decimal& pendente, const Decimal& minimo, const Decimal& maximo)
{
    const Decimal alvo = maximo > minimo ? maximo : minimo;
    const Decimal falta = (alvo - quantidade - pendente).rounded(kCasasQuantidade);
    return falta > Decimal(0) ? falta : Decimal(0);
}

} // namespace

TdmSugestaoReposicao::TdmSugestaoReposicao(qm::Connection& conexao) : TdmCadastro(conexao) {}

// Reads the columns by their position in the SELECT list of kSQLSugestao, so the query's column
// order and these indices must change together. The query is closed before sorting, so the rows
// are already in memory.
std::vector<TItemReposicao> TdmSugestaoReposicao::Sugestao(int IdEstoque)
{
    std::vector<TItemReposicao> r;
    qm::Query& q = Comando(kSQLSugestao, {{QStringLiteral("id_estoque"), IdEstoque}});
    q.open();
    while (q.next()) {
        TItemReposicao i;
        i.IdProduto = inteiroDe(q.value(0));
        i.CodigoProduto = textoDe(q.value(1));
        i.DescricaoProduto = textoDe(q.value(2));
        i.UnidadeProduto = textoDe(q.value(3));
        i.Quantidade = decimalDe(q.value(4));
        i.EstoqueMinimo = decimalDe(q.value(5));
        i.EstoqueMaximo = decimalDe(q.value(6));
        i.ValorUnitario = decimalDe(q.value(7));
        // When the subquery finds no entry from an active supplier, columns 8 to 10 come back null
        // through the LEFT JOIN. An IdFornecedor of 0 is what the sort and aPedir treat as "no
        // supplier".
        i.IdFornecedor = inteiroDe(q.value(8));
        i.CodigoFornecedor = inteiroDe(q.value(9));
        i.RazaoFornecedor = textoDe(q.value(10));
        i.Pendente = decimalDe(q.value(11));
        // Pedir starts equal to Sugerida, so an untouched row orders exactly what was suggested.
        i.Sugerida = sugerida(i.Quantidade, i.Pendente, i.EstoqueMinimo, i.EstoqueMaximo);
        i.Pedir = i.Sugerida;
        r.push_back(i);
    }
    q.close();
    // Codes are stored right-aligned, so their text order is the register's order.
    std::sort(r.begin(), r.end(), [](const TItemReposicao& a, const TItemReposicao& b) {
        // When exactly one of the two items lacks a supplier, a goes first only if b is the one
        // without, which puts all supplierless rows last. Ties on RazaoFornecedor fall to
        // IdFornecedor, so two suppliers with the same name still keep their products in separate
        // runs.
        const bool semA = a.IdFornecedor == 0;
        const bool semB = b.IdFornecedor == 0;
        if (semA != semB)
            return semB;
        if (a.RazaoFornecedor != b.RazaoFornecedor)
            return a.RazaoFornecedor < b.RazaoFornecedor;
        if (a.IdFornecedor != b.IdFornecedor)
            return a.IdFornecedor < b.IdFornecedor;
        // Padding the trimmed codes back to width 15 restores numeric-looking order: "9" sorts
        // before "10" once both are right-justified.
        return a.CodigoProduto.rightJustified(15) < b.CodigoProduto.rightJustified(15);
    });
    return r;
}

std::vector<TPedidoReposicao> TdmSugestaoReposicao::GeraPedidos(int IdEstoque, const std::vector<TItemReposicao>& itens,
                                                                const QDate& Data)
{
    // Refuses to run outside a transaction, because orders written one by one could otherwise be
    // left half-made by a failing item.
    if (!Conexao().inTransaction())
        throw DbError(QStringLiteral("Não há transação ativa."));
    if (ItensAPedir(itens) == 0)
        throw DbError(QStringLiteral("Nenhum produto a pedir: informe a quantidade de pelo menos um produto com "
                                     "fornecedor."));

    // Orders appear in `pedidos` in the order of each supplier's first accepted item in `itens`,
    // not by supplier key.
    std::vector<TPedidoReposicao> pedidos;
    // Holds an index rather than a reference, because push_back may reallocate `pedidos` and
    // invalidate references to its elements.
    std::map<int, std::size_t> porFornecedor;  // supplier -> its order in `pedidos`
    TDmPedidos* dm = DmPedidos();
    for (const TItemReposicao& i : itens) {
        if (!aPedir(i))
            continue;
        auto achado = porFornecedor.find(i.IdFornecedor);
        if (achado == porFornecedor.end()) {
            TCabecalhoPedido cabecalho;
            cabecalho.IdEstoque = IdEstoque;
            cabecalho.Codigo = 0;  // the next free number
            cabecalho.Data = Data;
            cabecalho.IdFornecedor = i.IdFornecedor;
            // Creates the order header with the next free number; g returns the new key and the
            // number assigned.
            const TGravacaoPedido g = dm->Gravar(QStringLiteral("Novo"), 0, cabecalho);
            TPedidoReposicao p;
            p.IdPedido = g.IdPedido;
            p.Codigo = g.Codigo;
            p.IdFornecedor = i.IdFornecedor;
            pedidos.push_back(p);
            achado = porFornecedor.emplace(i.IdFornecedor, pedidos.size() - 1).first;
        }
        // The reference is taken after any push_back in this pass, so it is valid for the rest of
        // the iteration.
        TPedidoReposicao& p = pedidos[achado->second];
        TItemPedido item;
        item.IdPedido = p.IdPedido;
        item.IdProduto = i.IdProduto;
        item.Quantidade = i.Pedir;
        item.ValorUnitario = i.ValorUnitario;
        try {
            dm->IncluirItem(item);
        } catch (const DbError& e) {
            // Re-raises the failure with the product's code and description, so the message names
            // the item that was refused.
            throw DbError(QStringLiteral("Produto %1 (%2): %3").arg(i.CodigoProduto, i.DescricaoProduto, e.message()));
        }
        ++p.Itens;
    }
    // Totals are read only after every item has been added, since each order's total depends on
    // all of its items.
    for (TPedidoReposicao& p : pedidos)
        p.Total = dm->RetornaValorTotal(p.IdPedido);
    return pedidos;
}

TdmSugestaoReposicao* dmSugestaoReposicao()
{
    // Built on the first call with the default connection and never deleted; every caller shares
    // this one instance.
    static auto* dm = new TdmSugestaoReposicao;
    return dm;
}

// The orders are kept in a local variable and moved into `gerados` only on success, so a failure
// leaves `gerados` untouched. The log lines are written inside the same GravaNaTransacao call as
// the orders.
std::optional<QString> GeraPedidosReposicao(int IdEstoque, const std::vector<TItemReposicao>& itens, const QDate& Data,
                                            std::vector<TPedidoReposicao>& gerados)
{
    std::vector<TPedidoReposicao> pedidos;
    const auto falha = qm::cadastros::GravaNaTransacao([&] {
        pedidos = dmSugestaoReposicao()->GeraPedidos(IdEstoque, itens, Data);
        for (const TPedidoReposicao& p : pedidos)
            qm::cadastros::GeraLog(QStringLiteral("Novo pedido gerado, código:") + QString::number(p.Codigo));
    });
    if (falha)
        return kFalha + *falha;
    gerados = std::move(pedidos);
    return std::nullopt;
}

int ItensAPedir(const std::vector<TItemReposicao>& itens)
{
    return int(std::count_if(itens.begin(), itens.end(), aPedir));
}

// Collects distinct supplier keys by linear search. The count equals the number of orders
// GeraPedidos would create for the same `itens`.
int FornecedoresAPedir(const std::vector<TItemReposicao>& itens)
{
    std::vector<int> fornecedores;
    for (const TItemReposicao& i : itens) {
        if (aPedir(i) && std::find(fornecedores.begin(), fornecedores.end(), i.IdFornecedor) == fornecedores.end())
            fornecedores.push_back(i.IdFornecedor);
    }
    return int(fornecedores.size());
}
