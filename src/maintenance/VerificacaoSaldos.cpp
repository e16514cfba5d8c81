/*
 * Runs the ledger check as a table of rules, each one SQL statement whose result rows are
 * disagreements. Shared fragments are written as $NAME in the rule text and put in by expande.
 * comNomes wraps a rule so the product, stock and lot names are joined onto its few rows.
 * VerificaSaldos runs the rules in one transaction and turns each row into a TDivergencia, then
 * adds the repeated-code findings after that transaction has ended.
 */
#include "VerificacaoSaldos.h"

#include "CodigosUnicos.h"

#include "Decimal.h"
#include "LeituraInstantanea.h"

#include <utility>

namespace qm::manutencao {

namespace {

// What a rule's expected value says: the value the sums give, that the value may not be below
// zero, or the most a loan may have had back.
enum class Esperado { Valor, ZeroOuMais, NoMaximo };

struct Regra {
    // The rule's name as shown in TDivergencia::Verificacao.
    const char* verificacao;
    // Rows of ID_PRODUTO, ID_ESTOQUE, ID_LOTE (null when not about one), ESPERADO, ENCONTRADO.
    const char* sql;
    // Chooses how the ESPERADO column is shown: the number itself, "0 ou mais", or "no máximo"
    // followed by the number.
    Esperado esperado = Esperado::Valor;
    // Only while the settings forbid a product to go below zero.
    bool soSemSaldoNegativo = false;
};

// The statements below name these pieces by "$NAME"; expande puts them in.
// $MOVIMENTO: a journal row's effect on its stock row and lot, entries add, exits take away.
// $RESERVAS: the items whose quantities were deducted when they were added and are neither
// delivered (the journal then holds them) nor given back.
// $ZERO, $SEM: a zero quantity, a missing key.
const std::pair<const char*, const char*> kPecas[] = {
    {"$MOVIMENTO", "IIF(operacao = 'EE', quantidade, -quantidade)"},
    {"$RESERVAS", "FROM produtos_requisicoes pr JOIN requisicoes r ON r.id_requisicao = pr.id_requisicao "
                  "WHERE r.situacao IN ('A', 'P') AND pr.baixado = 'S'"},
    {"$ZERO", "CAST(0 AS NUMERIC(18,3))"},
    {"$SEM", "CAST(NULL AS INTEGER)"},
};

// Each sum rule puts one side in "encontrado" and the other in "esperado" through UNION ALL, with
// zero in the other column, then keeps the groups whose sums differ. A key present on one side
// only still shows up, with zero on the other side. Example: a product with quantidade 10 and
// stock rows 4 and 5 gives esperado 9 and encontrado 10. In the journal rules, EE 10 with 3
// reserved gives esperado 7.
const Regra kRegras[] = {
    {"Quantidade do produto diferente da soma dos estoques",
     "SELECT id_produto, $SEM AS id_estoque, $SEM AS id_lote, SUM(esperado) AS esperado, "
     "SUM(encontrado) AS encontrado FROM ("
     "SELECT id_produto, $ZERO AS esperado, COALESCE(quantidade, 0) AS encontrado FROM produtos "
     "UNION ALL SELECT id_produto, COALESCE(quantidade, 0), $ZERO FROM estoques_produtos"
     ") s GROUP BY id_produto HAVING SUM(esperado) <> SUM(encontrado)"},
    {"Saldo do estoque diferente da soma dos lotes",
     "SELECT id_produto, id_estoque, $SEM AS id_lote, SUM(esperado) AS esperado, SUM(encontrado) AS encontrado "
     "FROM ("
     "SELECT ep.id_produto, ep.id_estoque, $ZERO AS esperado, COALESCE(ep.quantidade, 0) AS encontrado "
     "FROM estoques_produtos ep JOIN produtos p ON p.id_produto = ep.id_produto WHERE p.validade = 'S' "
     "UNION ALL SELECT l.id_produto, l.id_estoque, COALESCE(l.quantidade, 0), $ZERO "
     "FROM lotes l JOIN produtos p ON p.id_produto = l.id_produto WHERE p.validade = 'S'"
     ") s GROUP BY id_produto, id_estoque HAVING SUM(esperado) <> SUM(encontrado)"},
    {"Saldo do estoque diferente das movimentações e reservas",
     "SELECT id_produto, id_estoque, $SEM AS id_lote, SUM(esperado) AS esperado, SUM(encontrado) AS encontrado "
     "FROM ("
     "SELECT id_produto, id_estoque, $ZERO AS esperado, COALESCE(quantidade, 0) AS encontrado "
     "FROM estoques_produtos "
     "UNION ALL SELECT id_produto, id_estoque, $MOVIMENTO, $ZERO FROM movimentacoes_estoques "
     "UNION ALL SELECT pr.id_produto, r.id_estoque, -pr.quantidade, $ZERO $RESERVAS"
     ") s GROUP BY id_produto, id_estoque HAVING SUM(esperado) <> SUM(encontrado)"},
    // "id_lote > 0" (keys are positive) reads the journal rows of lots through their index
    // instead of the whole journal again.
    {"Saldo do lote diferente das movimentações e reservas",
     "SELECT MAX(id_produto) AS id_produto, MAX(id_estoque) AS id_estoque, id_lote, SUM(esperado) AS esperado, "
     "SUM(encontrado) AS encontrado FROM ("
     "SELECT id_lote, id_produto, id_estoque, $ZERO AS esperado, COALESCE(quantidade, 0) AS encontrado "
     "FROM lotes "
     "UNION ALL SELECT id_lote, id_produto, id_estoque, $MOVIMENTO, $ZERO "
     "FROM movimentacoes_estoques WHERE id_lote > 0 "
     "UNION ALL SELECT pr.id_lote, pr.id_produto, r.id_estoque, -pr.quantidade, $ZERO $RESERVAS"
     " AND pr.id_lote > 0"
     ") s GROUP BY id_lote HAVING SUM(esperado) <> SUM(encontrado)"},
    {"Quantidade do produto negativa",
     "SELECT id_produto, $SEM AS id_estoque, $SEM AS id_lote, $ZERO AS esperado, "
     "quantidade AS encontrado FROM produtos WHERE quantidade < 0",
     Esperado::ZeroOuMais, true},
    {"Saldo do estoque negativo",
     "SELECT id_produto, id_estoque, $SEM AS id_lote, $ZERO AS esperado, quantidade AS encontrado "
     "FROM estoques_produtos WHERE quantidade < 0",
     Esperado::ZeroOuMais, true},
    {"Saldo do lote negativo",
     "SELECT id_produto, id_estoque, id_lote, $ZERO AS esperado, quantidade AS encontrado FROM lotes "
     "WHERE quantidade < 0",
     Esperado::ZeroOuMais},
    {"Devoluções maiores que o empréstimo",
     "SELECT m.id_produto, mov.id_estoque, mov.id_lote, m.quantidade AS esperado, "
     "m.quantidade_devolvida AS encontrado FROM movimentacoes_nao_consumiveis m "
     "LEFT OUTER JOIN movimentacoes_estoques mov ON mov.id_movimentacao_estoque = m.id_movimentacao_estoque "
     "WHERE m.quantidade_devolvida > m.quantidade",
     Esperado::NoMaximo},
    {"Custo médio do produto negativo",
     "SELECT id_produto, $SEM AS id_estoque, $SEM AS id_lote, $ZERO AS esperado, "
     "custo_medio AS encontrado FROM produtos WHERE custo_medio < 0",
     Esperado::ZeroOuMais},
    {"Custo médio do estoque negativo",
     "SELECT id_produto, id_estoque, $SEM AS id_lote, $ZERO AS esperado, custo_medio AS encontrado "
     "FROM estoques_produtos WHERE custo_medio < 0",
     Esperado::ZeroOuMais},
};

// Each $NAME is replaced by plain text everywhere it appears; the result is the rule's complete
// SQL.
QString expande(const char* regra)
{
    QString sql = QString::fromUtf8(regra);
    for (const auto& [nome, peca] : kPecas)
        sql.replace(QLatin1String(nome), QLatin1String(peca));
    return sql;
}

// A rule's rows with the names of what they are about; only these few rows are joined.
QString comNomes(const char* regra)
{
    // The rule runs as a derived table. The LEFT joins keep rows whose key has no product, stock
    // or lot row, and those names come back empty. Ordering ends on id_produto, so rows with equal
    // or null names still come out in a fixed order.
    return QStringLiteral("SELECT x.id_produto, p.codigo, p.descricao, e.nome AS estoque, l.descricao AS lote, "
                          "x.esperado, x.encontrado FROM (%1) x "
                          "LEFT OUTER JOIN produtos p ON p.id_produto = x.id_produto "
                          "LEFT OUTER JOIN estoques e ON e.id_estoque = x.id_estoque "
                          "LEFT OUTER JOIN lotes l ON l.id_lote = x.id_lote "
                          "ORDER BY p.codigo, e.nome, l.descricao, x.id_produto")
        .arg(expande(regra));
}

// Reads the numeric column as a Decimal and shows Decimal's own text for it, rather than
// QVariant's string conversion.
QString texto(const QVariant& valor) { return valor.value<Decimal>().toString(); }

} // namespace

// A row with Registro set is about a register, not a product, and uses Registro as the place.
// Otherwise the place is built from the product, then the stock and lot when present. Example:
// "produto A1 - Parafuso, estoque Central".
QString TDivergencia::Texto() const
{
    if (!Registro.isEmpty())
        return QStringLiteral("%1: %2. Esperado: %3, encontrado: %4.").arg(Verificacao, Registro, Esperado, Encontrado);
    // An empty code means the LEFT join found no product row, so the bare key is shown instead.
    QString onde = CodigoProduto.isEmpty()
                       ? QStringLiteral("produto de chave %1, sem cadastro").arg(IdProduto)
                       : QStringLiteral("produto %1 - %2").arg(CodigoProduto, DescricaoProduto);
    if (!Estoque.isEmpty())
        onde += QStringLiteral(", estoque ") + Estoque;
    if (!Lote.isEmpty())
        onde += QStringLiteral(", lote ") + Lote;
    return QStringLiteral("%1: %2. Esperado: %3, encontrado: %4.").arg(Verificacao, onde, Esperado, Encontrado);
}

std::vector<TDivergencia> VerificaSaldos(qm::Connection& conexao)
{
    // Constructed before the transaction and kept until the function returns. The transaction foto
    // is the one reading that every rule below shares.
    const LeituraInstantanea instantanea;
    Transaction foto(conexao);
    bool saldoNegativoPermitido = false;
    {
        // Read inside the same transaction, so the setting and the balances are of the same
        // moment. A missing row, or any value other than 'S' after trimming, keeps the
        // soSemSaldoNegativo rules on.
        Query q(foto, QStringLiteral("SELECT FIRST 1 requisitar_produto_zerado FROM configuracoes_requisicoes"));
        saldoNegativoPermitido = q.first() && q.value(0).toString().trimmed() == QLatin1String("S");
    }

    std::vector<TDivergencia> divergencias;
    for (const Regra& regra : kRegras) {
        // With negative balances allowed, the product-total and stock-row negativity rules are
        // skipped; the lot rule still runs.
        if (regra.soSemSaldoNegativo && saldoNegativoPermitido)
            continue;
        // One statement per rule. A database error throws out of this loop before the commit, so
        // no partial list is returned.
        Query q(foto, comNomes(regra.sql));
        q.open();
        while (q.next()) {
            TDivergencia d;
            d.Verificacao = QString::fromUtf8(regra.verificacao);
            d.IdProduto = q.value(0).toInt();
            d.CodigoProduto = q.value(1).toString().trimmed();
            d.DescricaoProduto = q.value(2).toString();
            d.Estoque = q.value(3).toString();
            d.Lote = q.value(4).toString();
            switch (regra.esperado) {
            case Esperado::Valor: d.Esperado = texto(q.value(5)); break;
            case Esperado::ZeroOuMais: d.Esperado = QStringLiteral("0 ou mais"); break;
            case Esperado::NoMaximo: d.Esperado = QStringLiteral("no máximo ") + texto(q.value(5)); break;
            }
            d.Encontrado = texto(q.value(6));
            divergencias.push_back(d);
        }
    }
    // Committed only after every rule has been read. Nothing was written, so the commit just ends
    // the reading.
    foto.commit();
    // Repeated codes are checked after that transaction, on the connection itself, so these rows
    // may be of a later moment than the balances. Each repeated value becomes one row with
    // Registro set, which Texto shows as table and value.
    for (const CodigoUnico& codigo : CodigosUnicos()) {
        for (const CodigoRepetido& r : CodigosRepetidos(conexao, codigo)) {
            TDivergencia d;
            d.Verificacao = QStringLiteral("Código repetido");
            d.Registro = r.tabela + QStringLiteral(", ") + r.valor;
            d.Esperado = QStringLiteral("1 linha");
            d.Encontrado = QStringLiteral("%1 linhas").arg(r.linhas);
            divergencias.push_back(d);
        }
    }
    return divergencias;
}

} // namespace qm::manutencao
