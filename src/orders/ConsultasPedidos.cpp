/*
 * Reads one order item together with its product and lot, and lists the codes of lot-controlled
 * products that the order's unreceived items still leave without a lot. Both read on the shared
 * connection dmConexao()->SQLCHA, and each query is built, bound and read within its own function.
 */
#include "ConsultasPedidos.h"

#include "DataModuleConexao.h"

std::optional<TItemLido> LeItemPedido(int IdProdutoPedido)
{
    // The outer joins keep an item whose product or lot row is gone; its code, description, unit,
    // lot and validity then come back empty or null.
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT pp.id_produto_pedido, pp.id_pedido, pp.id_produto, pp.quantidade, pp.valor, "
                               "pp.recebido, pro.codigo, pro.descricao, pro.unidade, pro.validade AS controla_lote, "
                               "l.descricao AS lote, l.validade FROM produtos_pedidos pp LEFT OUTER JOIN produtos pro "
                               "ON (pp.id_produto = pro.id_produto) LEFT OUTER JOIN lotes l ON (pp.id_lote = l.id_lote) "
                               "WHERE pp.id_produto_pedido = :id_produto_pedido"));
    q.bind(QStringLiteral("id_produto_pedido"), IdProdutoPedido);
    // No row with that id gives nothing rather than an empty item.
    if (!q.first())
        return std::nullopt;
    TItemLido item;
    item.IdProdutoPedido = q.value(QStringLiteral("ID_PRODUTO_PEDIDO")).toInt();
    item.IdPedido = q.value(QStringLiteral("ID_PEDIDO")).toInt();
    item.IdProduto = q.value(QStringLiteral("ID_PRODUTO")).toInt();
    item.CodigoProduto = q.value(QStringLiteral("CODIGO")).toString();
    item.DescricaoProduto = q.value(QStringLiteral("DESCRICAO")).toString();
    item.UnidadeProduto = q.value(QStringLiteral("UNIDADE")).toString();
    item.Quantidade = q.value(QStringLiteral("QUANTIDADE")).value<qm::Decimal>();
    item.ValorUnitario = q.value(QStringLiteral("VALOR")).value<qm::Decimal>();
    item.Lote = q.value(QStringLiteral("LOTE")).toString().trimmed();
    item.Validade = q.value(QStringLiteral("VALIDADE")).toDate();
    // Only "S" counts as received; "N", null or any other text gives false, and trimming lets a
    // padded value still compare.
    item.Recebido = q.value(QStringLiteral("RECEBIDO")).toString().trimmed() == QLatin1String("S");
    item.ProdutoComLote = q.value(QStringLiteral("CONTROLA_LOTE")).toString().trimmed() == QLatin1String("S");
    return item;
}

QStringList ProdutosSemLote(int IdPedido)
{
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT pp.id_produto_pedido, pro.codigo FROM produtos_pedidos pp LEFT OUTER JOIN "
                               "produtos pro ON (pp.id_produto = pro.id_produto) WHERE pp.id_pedido = :id_pedido AND "
                               "pro.validade = 'S' AND pp.id_lote IS NULL AND (pp.recebido = 'N' OR pp.recebido IS "
                               "NULL) "));
    q.bind(QStringLiteral("id_pedido"), IdPedido);
    q.open();
    QStringList codigos;
    // With no ORDER BY the codes come in no fixed order; an order with no such item gives an empty
    // list.
    while (q.next())
        codigos << q.value(QStringLiteral("CODIGO")).toString().trimmed();
    return codigos;
}
