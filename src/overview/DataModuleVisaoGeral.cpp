/*
 * Runs the overview's SQL statements on the connection the caller passes and turns the rows into
 * the plain structs of the header. InicioPeriodo and FimPeriodo fix a twelve-month window. periodo
 * turns that window into the :inicio and :fim parameters that kPeriodo expects, and every journal
 * query appends kPeriodo to its WHERE clause. rotulados reads any two-column label/value result,
 * and the specific readers build their own structs column by column.
 */
#include "DataModuleVisaoGeral.h"

#include "ValoresColuna.h"

#include <map>

using qm::Decimal;

namespace visao_geral {

namespace {

// The journal rows of the period that are not half of a transfer between stocks.
const QString kPeriodo = QStringLiteral(
    "m.data BETWEEN :inicio AND :fim AND COALESCE(m.transferencia, 'N') <> 'S' ");

// The keys must match the :inicio and :fim names in kPeriodo. The dates come from the same
// functions callers use to label the chart, so the query and the chart cover the same months.
QVariantHash periodo(const QDate& hoje)
{
    return {{QStringLiteral("inicio"), InicioPeriodo(hoje)}, {QStringLiteral("fim"), FimPeriodo(hoje)}};
}

// Binds every parameter by name, then reads column 0 as the label and column 1 as the value. Rows
// keep the SQL's ORDER BY, and an empty result gives an empty vector.
std::vector<TValorRotulado> rotulados(qm::Connection& c, const QString& sql, const QVariantHash& parametros = {})
{
    qm::Query q(c, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<TValorRotulado> r;
    while (q.next())
        r.push_back({textoDe(q.value(0)), decimalDe(q.value(1))});
    return r;
}

} // namespace

// Going back eleven months from the first of the current month gives twelve months that include
// the current one. For a day in March, the window starts on 1 April of the year before.
QDate InicioPeriodo(const QDate& hoje)
{
    const QDate mes(hoje.year(), hoje.month(), 1);
    return mes.addMonths(-11);
}

QDate FimPeriodo(const QDate& hoje)
{
    // The first day of the next month minus one day gives the last day of any month, so February
    // ends on the 28th or 29th as the calendar has it.
    return QDate(hoje.year(), hoje.month(), 1).addMonths(1).addDays(-1);
}

std::vector<TValorRotulado> ValorPorGrupo(qm::Connection& c)
{
    // Summed by group key first: the group register is read for the few groups only.
    return rotulados(c, QStringLiteral(
        "SELECT COALESCE(g.descricao, '(SEM GRUPO)') AS grupo, x.valor FROM (SELECT p.id_grupo_produtos, "
        "SUM(p.quantidade * p.custo_medio) AS valor FROM produtos p WHERE p.quantidade > 0 GROUP BY "
        "p.id_grupo_produtos) x LEFT OUTER JOIN grupos_produtos g ON (g.id_grupo_produtos = x.id_grupo_produtos) "
        "ORDER BY 2 DESC, 1"));
}

// Every month of the window is filled in first, with zero values, so months with no movement still
// appear, oldest first. indice maps each month's first day to its position in r.
std::vector<TMovimentoMes> MovimentoPorMes(qm::Connection& c, const QDate& hoje)
{
    std::vector<TMovimentoMes> r;
    std::map<QDate, std::size_t> indice;
    // mes always stays on day 1. The loop stops when the month after FimPeriodo's month passes
    // fim, so it runs exactly twelve times.
    for (QDate mes = InicioPeriodo(hoje); mes <= FimPeriodo(hoje); mes = mes.addMonths(1)) {
        indice.emplace(mes, r.size());
        r.push_back({mes, {}, {}});
    }
    qm::Query q(c, QStringLiteral("SELECT EXTRACT(YEAR FROM m.data) AS ano, EXTRACT(MONTH FROM m.data) AS mes, "
                                  "m.operacao, SUM(m.valor) AS valor FROM movimentacoes_estoques m WHERE ")
                       + kPeriodo + QStringLiteral("GROUP BY 1, 2, 3"));
    const QVariantHash parametros = periodo(hoje);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    while (q.next()) {
        // A row is matched by building the first day of its year and month. A month outside the
        // window is skipped, and an operation other than EE or SS adds to neither total.
        const auto achado = indice.find(QDate(q.value(0).toInt(), q.value(1).toInt(), 1));
        if (achado == indice.end())
            continue;
        TMovimentoMes& m = r[achado->second];
        const QString operacao = textoDe(q.value(2));
        if (operacao == QLatin1String("EE"))
            m.Entradas += decimalDe(q.value(3));
        else if (operacao == QLatin1String("SS"))
            m.Saidas += decimalDe(q.value(3));
    }
    return r;
}

// The inner join drops exits that have no department. Exits flagged as loan returns are also left
// out. kPeriodo follows the trailing "AND " of the first part.
std::vector<TValorRotulado> ConsumoPorDepartamento(qm::Connection& c, const QDate& hoje)
{
    return rotulados(c,
                     QStringLiteral("SELECT d.nome, SUM(m.valor) AS valor FROM movimentacoes_estoques m INNER JOIN "
                                    "departamentos d ON (d.id_departamento = m.id_departamento) WHERE m.operacao = 'SS' "
                                    "AND COALESCE(m.devolucao_emprestimo, 'N') <> 'S' AND ")
                         + kPeriodo + QStringLiteral("GROUP BY d.id_departamento, d.nome ORDER BY 2 DESC, 1"),
                     periodo(hoje));
}

std::vector<TValorRotulado> MaisEntregues(qm::Connection& c, const QDate& hoje)
{
    // The ten are chosen among the sums by product (ties by product key), and only they are
    // joined to the product register; among them ties show by code. A stock-take's shortage
    // ("INV") is an exit delivered to nobody.
    return rotulados(
        c,
        QStringLiteral("SELECT TRIM(p.codigo) || ' - ' || p.descricao, x.quantidade FROM (SELECT FIRST %1 "
                       "m.id_produto, SUM(m.quantidade) AS quantidade FROM movimentacoes_estoques m WHERE m.operacao = "
                       "'SS' AND COALESCE(m.modulo, '') <> 'INV' AND ")
                .arg(kMaisEntregues)
            + kPeriodo
            + QStringLiteral("GROUP BY m.id_produto ORDER BY 2 DESC, m.id_produto) x INNER JOIN produtos p ON "
                             "(p.id_produto = x.id_produto) ORDER BY x.quantidade DESC, p.codigo"),
        periodo(hoje));
}

// Using "<" means a loan due today is not yet late. The quantity still out is computed in SQL,
// with a null returned quantity counted as 0. The outer joins keep a loan even when its product or
// requester row is missing. Ties on the date are ordered by key, which keeps the row order stable.
std::vector<TEmprestimoAtrasado> EmprestimosAtrasados(qm::Connection& c, const QDate& hoje)
{
    qm::Query q(c, QStringLiteral(
        "SELECT n.id_mov_nao_consumivel, p.codigo, p.descricao, r.nome, n.data_devolucao, (n.quantidade - "
        "COALESCE(n.quantidade_devolvida, 0)) AS quantidade FROM movimentacoes_nao_consumiveis n LEFT OUTER JOIN "
        "produtos p ON (p.id_produto = n.id_produto) LEFT OUTER JOIN requisitantes r ON (r.id_requisitante = "
        "n.id_requisitante) WHERE n.data_devolucao < :hoje AND (n.quantidade - COALESCE(n.quantidade_devolvida, 0)) "
        "> 0 ORDER BY n.data_devolucao, n.id_mov_nao_consumivel"));
    q.bind(QStringLiteral("hoje"), hoje);
    q.open();
    std::vector<TEmprestimoAtrasado> r;
    while (q.next()) {
        TEmprestimoAtrasado e;
        e.IdMovNaoConsumivel = inteiroDe(q.value(0));
        e.CodigoProduto = textoDe(q.value(1));
        e.DescricaoProduto = textoDe(q.value(2));
        e.Requisitante = textoDe(q.value(3));
        e.DataDevolucao = q.value(4).toDate();
        e.Quantidade = decimalDe(q.value(5));
        r.push_back(e);
    }
    return r;
}

std::vector<TLoteAVencer> LotesAVencer(qm::Connection& c, const QDate& hoje)
{
    qm::Query q(c, QStringLiteral(
        "SELECT l.id_lote, l.id_produto, p.codigo, p.descricao, l.descricao, e.nome, l.validade, l.quantidade FROM "
        "lotes l LEFT OUTER JOIN produtos p ON (p.id_produto = l.id_produto) LEFT OUTER JOIN estoques e ON "
        "(e.id_estoque = l.id_estoque) WHERE l.validade <= :validade AND l.quantidade > 0 ORDER BY l.validade, "
        "l.id_lote"));
    // Using "<=" against today plus kDiasVencimento counts lots that expire on the thirtieth day,
    // and lots already past their date, as expiring.
    q.bind(QStringLiteral("validade"), hoje.addDays(kDiasVencimento));
    q.open();
    std::vector<TLoteAVencer> r;
    while (q.next()) {
        TLoteAVencer l;
        l.IdLote = inteiroDe(q.value(0));
        l.IdProduto = inteiroDe(q.value(1));
        l.CodigoProduto = textoDe(q.value(2));
        l.DescricaoProduto = textoDe(q.value(3));
        l.Lote = textoDe(q.value(4));
        l.Estoque = textoDe(q.value(5));
        l.Validade = q.value(6).toDate();
        l.Quantidade = decimalDe(q.value(7));
        r.push_back(l);
    }
    return r;
}

} // namespace visao_geral
