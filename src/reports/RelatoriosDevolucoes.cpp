/*
 * Builds the late-returns report in three cuts and registers one catalog routine per cut. Every
 * cut shares the same select and filter and differs only in its ORDER BY tail, its stock grouping
 * or its stock parameter. Each registered routine hands the finished definition to
 * ProduzRelatorio.
 */
#include "RelatoriosDevolucoes.h"

#include "ColunasRelatorios.h"
#include "DataModuleConexao.h"
#include "FormularioDocumento.h"
#include "MotorRelatorio.h"
#include "Relatorios.h"

namespace qm::relatorios {

namespace {

// The quantity still out is quantity minus quantity returned: a loan of 5 with 2 returned shows 3,
// and a loan fully returned (5 − 5 = 0) is left out. CURRENT_DATE is the database server's date.
// The joins are outer, so a loan with no product, requester or stock movement still appears, with
// those fields null. The text ends with a space so the cuts can append AND or ORDER BY directly.
const QString kSql = QStringLiteral(
    "SELECT (m.quantidade - m.quantidade_devolvida) AS quantidade, m.data_devolucao, p.codigo AS codigo_produto, "
    "p.descricao AS descricao_produto, p.unidade AS unidade_produto, req.codigo AS codigo_requisitante, "
    "req.nome AS nome_requisitante, me.id_estoque, e.nome AS nome_estoque "
    "FROM movimentacoes_nao_consumiveis m "
    "LEFT OUTER JOIN produtos p ON (m.id_produto = p.id_produto) "
    "LEFT OUTER JOIN requisitantes req ON (m.id_requisitante = req.id_requisitante) "
    "LEFT OUTER JOIN movimentacoes_estoques me ON (m.id_movimentacao_estoque = me.id_movimentacao_estoque) "
    "LEFT OUTER JOIN estoques e ON (me.id_estoque = e.id_estoque) "
    "WHERE m.data_devolucao < CURRENT_DATE AND (m.quantidade - m.quantidade_devolvida) > 0 ");

// Reads the stock's name for the subtitle. An unknown id gives an empty string, so the subtitle
// then holds only its label.
QString nomeEstoque(int idEstoque)
{
    Query q(dmConexao()->SQLCHA, QStringLiteral("SELECT nome FROM estoques WHERE id_estoque = :id_estoque"));
    q.bind(QStringLiteral("id_estoque"), idEstoque);
    return q.first() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

DefinicaoRelatorio DevolucoesAtrasadas(RecorteDevolucoes recorte, int idEstoque)
{
    DefinicaoRelatorio d;
    d.paisagem = true;
    d.colunas = {colunas::Codigo(QStringLiteral("CODIGO_PRODUTO"), 30),
                 colunas::Descricao(95, QStringLiteral("DESCRICAO_PRODUTO")),
                 colunas::Unidade(QStringLiteral("UNIDADE_PRODUTO")),
                 colunas::Texto(QStringLiteral("REQUISITANTE"), QStringLiteral("Requisitante"), 70),
                 {QStringLiteral("DATA_DEVOLUCAO"), QStringLiteral("D.Prevista p/Devolução"), 34, Qt::AlignHCenter,
                  FormatoColuna::Data},
                 colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quant.a Devolver"), 34)};
    // REQUISITANTE is not a column of the query: it is a calculated field built from
    // CODIGO_REQUISITANTE and NOME_REQUISITANTE, and the Requisitante column above shows it.
    d.calculados = {CampoCodigoENome(QStringLiteral("REQUISITANTE"), QStringLiteral("CODIGO_REQUISITANTE"),
                                     QStringLiteral("NOME_REQUISITANTE"), QStringLiteral(" /"))};
    d.titulo = QStringLiteral("Devoluções em Atraso");
    d.mensagemVazio = QStringLiteral("Nenhuma devolução em atraso.");
    switch (recorte) {
    case RecorteDevolucoes::Geral:
        // id_mov_nao_consumivel breaks ties between loans due on the same day, so rows come out in
        // the same order on every run.
        d.sql = kSql + QStringLiteral("ORDER BY m.data_devolucao, m.id_mov_nao_consumivel");
        break;
    case RecorteDevolucoes::Estoques:
        // id_estoque follows the name so that two stocks with the same name still form separate
        // runs of rows for the ID_ESTOQUE grouping. Loans with no stock movement have a null
        // ID_ESTOQUE.
        d.sql = kSql + QStringLiteral("ORDER BY e.nome, me.id_estoque, m.data_devolucao, m.id_mov_nao_consumivel");
        d.grupos = {{QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque: "), {}, {}}};
        break;
    case RecorteDevolucoes::UmEstoque:
        // Filtering on me.id_estoque also drops loans whose stock join found nothing, because
        // their id is null.
        d.sql = kSql + QStringLiteral("AND me.id_estoque = :id_estoque ORDER BY m.data_devolucao, m.id_mov_nao_consumivel");
        d.parametros = {{QStringLiteral("id_estoque"), idEstoque}};
        d.titulo = QStringLiteral("Devoluções em Atraso de um Estoque");
        d.subtitulo = QStringLiteral("Estoque: ") + nomeEstoque(idEstoque);
        d.mensagemVazio = QStringLiteral("Nenhuma devolução em atraso nesse estoque.");
        break;
    }
    return d;
}

// Registers three keys. Only the one-stock routine reads the choices, and it takes only idEstoque
// from the stock dialog.
void RegistraRelatoriosDevolucoes(CatalogoRelatorios& catalogo)
{
    catalogo.registra(QStringLiteral("DevolucoesAtrasadasI"), [](const EscolhasRelatorio&) {
        ProduzRelatorio(DevolucoesAtrasadas(RecorteDevolucoes::Geral));
    });
    catalogo.registra(QStringLiteral("DevolucoesAtrasadasEstoquesI"), [](const EscolhasRelatorio&) {
        ProduzRelatorio(DevolucoesAtrasadas(RecorteDevolucoes::Estoques));
    });
    catalogo.registra(QStringLiteral("DevolucoesAtrasadasUmEstoqueI"), [](const EscolhasRelatorio& e) {
        ProduzRelatorio(DevolucoesAtrasadas(RecorteDevolucoes::UmEstoque, e.idEstoque));
    });
}

} // namespace qm::relatorios
