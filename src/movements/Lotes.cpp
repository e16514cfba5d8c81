/*
 * Reads a product's lots from the lots table on the shared connection. It can fetch one lot by its
 * description, or all of a product's lots in one stock ordered by validity (undated lots last) and
 * then by description, optionally keeping only those with quantity above zero. Every row passes
 * through loteDa, so each caller gets the same four fields. LoteProposto then picks from a list
 * kept in that order.
 */
#include "Lotes.h"

#include "DataModuleConexao.h"

namespace {

// Copies only the four columns a TLote holds from the row the query stands on; the other columns
// of SELECT * are ignored.
TLote loteDa(const qm::Query& q)
{
    TLote lote;
    lote.IdLote = q.value(QStringLiteral("ID_LOTE")).toInt();
    lote.Descricao = q.value(QStringLiteral("DESCRICAO")).toString();
    lote.Validade = q.value(QStringLiteral("VALIDADE")).toDate();
    lote.Quantidade = q.value(QStringLiteral("QUANTIDADE")).value<qm::Decimal>();
    return lote;
}

} // namespace

std::optional<TLote> RetornaLote(const QString& descricao, int idEstoque, int idProduto)
{
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT * FROM lotes WHERE descricao = :descricao AND id_estoque = :id_estoque "
                               "AND id_produto = :id_produto"));
    q.bind(QStringLiteral("descricao"), descricao);
    q.bind(QStringLiteral("id_estoque"), idEstoque);
    q.bind(QStringLiteral("id_produto"), idProduto);
    // No row matched description, stock and product together.
    if (!q.first())
        return std::nullopt;
    return loteDa(q);
}

namespace {

std::vector<TLote> lotes(int idProduto, int idEstoque, bool comSaldo)
{
    // The quantity filter is added to the text only for comSaldo; NULLS LAST puts lots without
    // validity after every dated one.
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("SELECT * FROM lotes WHERE id_produto = :id_produto AND id_estoque = :id_estoque ")
                    + (comSaldo ? QStringLiteral("AND quantidade > 0 ") : QString())
                    + QStringLiteral("ORDER BY validade NULLS LAST, descricao"));
    q.bind(QStringLiteral("id_produto"), idProduto);
    q.bind(QStringLiteral("id_estoque"), idEstoque);
    std::vector<TLote> r;
    q.open();
    while (q.next())
        r.push_back(loteDa(q));
    return r;
}

} // namespace

std::vector<TLote> LotesComSaldo(int idProduto, int idEstoque) { return lotes(idProduto, idEstoque, true); }

std::vector<TLote> LotesDoProduto(int idProduto, int idEstoque) { return lotes(idProduto, idEstoque, false); }

// Example with hoje on the 10th: validities 9th, 10th, none give index 1, since a lot dated the
// 10th is still valid that day; validities 8th and 9th only give -1.
int LoteProposto(const std::vector<TLote>& lotes, const QDate& hoje)
{
    for (size_t i = 0; i < lotes.size(); ++i)
        if (!lotes[i].Vencido(hoje))
            return int(i);
    return -1;
}
