/*
 * Builds the stock-on-hand reports (every product, by stock, one stock, by product group, one
 * group, one group by subgroup) plus the lots near or past expiry, and registers each under
 * catalog keys. The variants share base for columns and total field and differ in their SQL
 * source. Per-stock rows of estoques_produtos carry each stock's own cost and quantity, while
 * produtos rows carry the product's overall figures. Layout chooses landscape with average cost or
 * portrait without it; the sort comes from EscolhasRelatorio::ordem or from the key.
 */
#include "RelatoriosItensEstoque.h"
#include "TextoSemAcento.h"

#include "MotorRelatorio.h"
#include "Relatorios.h"

namespace qm::relatorios {

namespace {

// Labels shared across variants. In some variants the layout decides which total label is used.
const QString kTituloEstoques = QStringLiteral("Relatório de Itens nos Estoques");
const QString kVazioEstoque = QStringLiteral("Nenhum produto com quantidade em estoque maior que 0 em estoque.");
const QString kVazioGrupo = QStringLiteral("Nenhum produto nesse grupo de produtos com quantidade em estoque maior que 0.");
const QString kTotalEstoque = QStringLiteral("Valor Total do Estoque: ");
const QString kTotalEstoques = QStringLiteral("Valor Total dos Estoques: ");
const QString kTotalGrupo = QStringLiteral("Valor Total do Estoque desse Grupo de Produtos: ");

// Layout I: landscape with the average cost; II: portrait without it.
DefinicaoRelatorio base(Layout layout)
{
    DefinicaoRelatorio d;
    d.paisagem = layout == Layout::I;
    if (layout == Layout::I) {
        d.colunas = {colunas::Codigo(), colunas::Descricao(126), colunas::Unidade(),
                     colunas::Valor(QStringLiteral("CUSTO_MEDIO"), QStringLiteral("Custo Médio")),
                     colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 32),
                     colunas::Valor(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 40)};
    } else {
        d.colunas = {colunas::Codigo(QStringLiteral("CODIGO"), 28), colunas::Descricao(86), colunas::Unidade(),
                     colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 28),
                     colunas::Valor(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 34)};
    }
    // Every variant built on base totals VALOR_TOTAL; each variant sets its own label in
    // textoTotal.
    d.campoTotal = QStringLiteral("VALOR_TOTAL");
    return d;
}

// The prefix chooses the table alias: ordem(true) gives "p.codigo" and ordem(true, {}) gives
// "codigo" for a query with no alias. The description form is wrapped in qm::SemAcento.
QString ordem(bool porCodigo, const QString& prefixo = QStringLiteral("p."))
{
    return porCodigo ? prefixo + QStringLiteral("codigo") : qm::SemAcento(prefixo + QStringLiteral("descricao"));
}

// Per-stock values: valor_total is that stock's average cost × the quantity held there, so 2.50 ×
// 4 gives 10.00. A product held in two stocks gives two rows.
const QString kProdutosEstoque = QStringLiteral(
    "SELECT p.codigo, p.descricao, p.unidade, ep.custo_medio, ep.quantidade, "
    "(ep.custo_medio * ep.quantidade) AS valor_total, ep.id_estoque, e.nome AS nome_estoque "
    "FROM estoques_produtos ep "
    "INNER JOIN produtos p ON (p.id_produto = ep.id_produto) "
    "INNER JOIN estoques e ON (e.id_estoque = ep.id_estoque) ");

// Product-wide values from produtos, aliased p. Callers append any grouping columns, the FROM
// clause and the filter.
const QString kProdutos = QStringLiteral(
    "SELECT p.codigo, p.descricao, p.unidade, p.custo_medio, p.quantidade, "
    "(p.custo_medio * p.quantidade) AS valor_total ");

} // namespace

DefinicaoRelatorio ItensEstoqueGeral(Layout layout, bool porCodigo)
{
    DefinicaoRelatorio d = base(layout);
    // One row per product, read from produtos without an alias; hence the empty prefix passed to
    // ordem.
    d.sql = QStringLiteral("SELECT codigo, descricao, unidade, custo_medio, quantidade, "
                           "(custo_medio * quantidade) AS valor_total FROM produtos WHERE quantidade > 0 ORDER BY ")
            + ordem(porCodigo, {});
    d.titulo = kTituloEstoques + SufixoOrdem(porCodigo);
    d.textoTotal = layout == Layout::I ? kTotalEstoques : kTotalEstoque;
    d.mensagemVazio = QStringLiteral("Nenhum produto com quantidade em estoque maior que 0 em estoque");
    return d;
}

DefinicaoRelatorio ItensEstoquesEstoques(Layout layout, bool porCodigo)
{
    DefinicaoRelatorio d = base(layout);
    // Sorting by stock name and then id keeps each stock's rows contiguous for the ID_ESTOQUE
    // grouping, whose per-stock total uses kTotalEstoque. Only rows with quantity above 0 appear.
    d.sql = kProdutosEstoque + QStringLiteral("WHERE ep.quantidade > 0 ORDER BY nome_estoque, ep.id_estoque, ")
            + ordem(porCodigo);
    d.grupos = {{QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque: "), kTotalEstoque}};
    d.titulo = kTituloEstoques + SufixoOrdem(porCodigo);
    d.textoTotal = layout == Layout::I ? kTotalEstoques : kTotalEstoque;
    d.mensagemVazio = kVazioEstoque;
    return d;
}

DefinicaoRelatorio ItensEstoquesUmEstoque(Layout layout, bool porCodigo, int idEstoque)
{
    DefinicaoRelatorio d = base(layout);
    // One stock with no grouping; :id_estoque is bound from idEstoque.
    d.sql = kProdutosEstoque + QStringLiteral("WHERE ep.id_estoque = :id_estoque AND ep.quantidade > 0 ORDER BY ")
            + ordem(porCodigo);
    d.parametros = {{QStringLiteral("id_estoque"), idEstoque}};
    d.titulo = QStringLiteral("Relatório de Itens no Estoque") + SufixoOrdem(porCodigo);
    d.textoTotal = kTotalEstoque;
    d.mensagemVazio = QStringLiteral("Nenhum produto com quantidade em estoque maior que 0 nesse estoque.");
    return d;
}

DefinicaoRelatorio ItensEstoquesGrupos(Layout layout, bool porCodigo)
{
    DefinicaoRelatorio d = base(layout);
    const AgrupamentoProdutos grupo = PorGrupoProdutos();
    // Grouping columns go after the select list and the grouping's join after FROM produtos p.
    // grupo.ordem leads the sort so each group's rows are together, with the chosen sort applied
    // within each group.
    d.sql = kProdutos + grupo.colunas + QStringLiteral("FROM produtos p ") + grupo.juncao
            + QStringLiteral("WHERE p.quantidade > 0 ORDER BY ") + grupo.ordem + ordem(porCodigo);
    // The group total label differs between the layouts only in capitalisation.
    d.grupos = {grupo.grupo(QStringLiteral("Grupo de Produtos: "),
                            layout == Layout::I ? QStringLiteral("Valor Total do Estoque Desse Grupo de Produtos: ")
                                                : kTotalGrupo)};
    d.titulo = kTituloEstoques + SufixoOrdem(porCodigo);
    d.textoTotal = kTotalEstoque;
    d.mensagemVazio = kVazioEstoque;
    return d;
}

DefinicaoRelatorio ItensEstoquesUmGrupo(Layout layout, bool porCodigo, int idGrupo)
{
    DefinicaoRelatorio d = base(layout);
    // One group, filtered on the product's group id without the grouping join, so there are no
    // group headers.
    d.sql = kProdutos
            + QStringLiteral("FROM produtos p WHERE p.id_grupo_produtos = :id_grupo_produtos AND p.quantidade > 0 ORDER BY ")
            + ordem(porCodigo);
    d.parametros = {{QStringLiteral("id_grupo_produtos"), idGrupo}};
    d.titulo = QStringLiteral("Relatório de Itens nos Estoques de um Grupo de Produtos") + SufixoOrdem(porCodigo);
    d.textoTotal = kTotalGrupo;
    d.mensagemVazio = kVazioGrupo;
    return d;
}

DefinicaoRelatorio ItensEstoquesUmGrupoSubgrupos(Layout layout, bool porCodigo, int idGrupo)
{
    DefinicaoRelatorio d = base(layout);
    const AgrupamentoProdutos subgrupo = PorSubgrupoProdutos();
    // Same shape as the all-groups variant, but limited to one group and split by subgroup through
    // PorSubgrupoProdutos.
    d.sql = kProdutos + subgrupo.colunas + QStringLiteral("FROM produtos p ") + subgrupo.juncao
            + QStringLiteral("WHERE p.id_grupo_produtos = :id_grupo_produtos AND p.quantidade > 0 ORDER BY ")
            + subgrupo.ordem + ordem(porCodigo);
    d.parametros = {{QStringLiteral("id_grupo_produtos"), idGrupo}};
    // The header label's spelling depends on the layout; the subgroup total label is the same for
    // both.
    d.grupos = {subgrupo.grupo(
        layout == Layout::I ? QStringLiteral("Subgrupo de Produtos: ") : QStringLiteral("SubGrupo de Produtos: "),
        QStringLiteral("Valor Total do Estoque desse Subgrupo de Produtos: "))};
    d.titulo = QStringLiteral("Relatório de Itens nos Estoques de um Grupo de Produtos") + SufixoOrdem(porCodigo);
    d.textoTotal = kTotalGrupo;
    d.mensagemVazio = kVazioGrupo;
    return d;
}

DefinicaoRelatorio VencidosAVencer(int dias, const QDate& hoje)
{
    DefinicaoRelatorio d;
    // Lots with positive quantity and a validity on or before the cut-off, earliest first. There
    // is no lower bound, so expired lots stay in. The outer join on estoques_produtos keeps lots
    // whose product has no row in that stock; their cost and value are null.
    d.sql = QStringLiteral(
        "SELECT l.id_lote, l.descricao, l.id_produto, l.quantidade, l.validade, p.codigo as codigo_produto, "
        "p.descricao as descricao_produto, p.unidade as unidade_produto, e.nome as nome_estoque, epro.custo_medio, "
        "(l.quantidade * epro.custo_medio) AS valor_total FROM lotes l "
        "INNER JOIN produtos p ON (p.id_produto = l.id_produto) "
        "INNER JOIN estoques e ON (e.id_estoque = l.id_estoque) "
        "LEFT OUTER JOIN estoques_produtos epro ON (epro.id_produto = l.id_produto AND epro.id_estoque = l.id_estoque) "
        "WHERE l.validade <= :validade AND l.quantidade > 0 order by l.validade");
    // The cut-off is hoje + dias. With dias 30, a lot expiring in 29 days and one that expired
    // last week both qualify, but one expiring in 31 days does not. dias 0 keeps only today and
    // earlier.
    d.parametros = {{QStringLiteral("validade"), hoje.addDays(dias)}};
    d.titulo = QStringLiteral("Relatório de Itens no Estoque  com Vencimento Próximo/Vencido(%1 dias ou menos)").arg(dias);
    d.paisagem = true;
    d.colunas = {colunas::Codigo(QStringLiteral("CODIGO_PRODUTO"), 28),
                 colunas::Descricao(90, QStringLiteral("DESCRICAO_PRODUTO")),
                 colunas::Unidade(QStringLiteral("UNIDADE_PRODUTO")),
                 colunas::Texto(QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque"), 45),
                 colunas::Texto(QStringLiteral("DESCRICAO"), QStringLiteral("Lote"), 26),
                 {QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 20, Qt::AlignHCenter, FormatoColuna::Data},
                 colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 24),
                 colunas::Valor(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 30)};
    d.campoTotal = QStringLiteral("VALOR_TOTAL");
    d.textoTotal = QStringLiteral("Valor Total: ");
    d.mensagemVazio = QStringLiteral("Nenhum produto a vencer/vencido nesse período.");
    return d;
}

// Each layout registers six keys sorted by the choices and six with the sort in the key, 24 in
// all, and then VencidosAVencer once.
void RegistraRelatoriosItensEstoque(CatalogoRelatorios& catalogo)
{
    const std::pair<QString, Layout> layouts[] = {{QStringLiteral("I"), Layout::I}, {QStringLiteral("II"), Layout::II}};
    const std::pair<QString, bool> ordens[] = {{QStringLiteral("Descricao"), false}, {QStringLiteral("Codigo"), true}};
    for (const auto& [sufixo, layout] : layouts) {
        const Layout l = layout;
        // Direct entries: the sort comes with the choices.
        catalogo.registra(QStringLiteral("ItensEstoqueGeral") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensEstoqueGeral(l, PorCodigo(e.ordem)));
        });
        catalogo.registra(QStringLiteral("ItensEstoquesEstoques") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensEstoquesEstoques(l, PorCodigo(e.ordem)));
        });
        catalogo.registra(QStringLiteral("ItensEstoquesGrupos") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensEstoquesGrupos(l, PorCodigo(e.ordem)));
        });
        // The routines of the dialog entries, by their own names, sorted by the choices.
        catalogo.registra(QStringLiteral("ItensEstoquesUmEstoque") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensEstoquesUmEstoque(l, PorCodigo(e.ordem), e.idEstoque));
        });
        catalogo.registra(QStringLiteral("ItensEstoquesUmGrupo") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensEstoquesUmGrupo(l, PorCodigo(e.ordem), e.idGrupo));
        });
        catalogo.registra(l == Layout::I ? QStringLiteral("ItensEstoquesUmGrupoSubgruposI")
                                         : QStringLiteral("ItensEstoquesUmGrupoSubGruposII"),
                          [l](const EscolhasRelatorio& e) {
                              ProduzRelatorio(ItensEstoquesUmGrupoSubgrupos(l, PorCodigo(e.ordem), e.idGrupo));
                          });
        // Dialog keys: the sort is in the key.
        for (const auto& [nomeOrdem, porCodigo] : ordens) {
            const bool c = porCodigo;
            // These keys begin "ItensEstoque" where the keys above begin "ItensEstoques". For
            // example, "ItensEstoqueUmEstoqueDescricaoI" runs the same builder as
            // "ItensEstoquesUmEstoqueI", with the sort fixed to description.
            catalogo.registra(QStringLiteral("ItensEstoqueUmEstoque") + nomeOrdem + sufixo, [l, c](const EscolhasRelatorio& e) {
                ProduzRelatorio(ItensEstoquesUmEstoque(l, c, e.idEstoque));
            });
            catalogo.registra(QStringLiteral("ItensEstoqueUmGrupo") + nomeOrdem + sufixo, [l, c](const EscolhasRelatorio& e) {
                ProduzRelatorio(ItensEstoquesUmGrupo(l, c, e.idGrupo));
            });
            catalogo.registra(QStringLiteral("ItensEstoqueUmGrupoSubgrupos") + nomeOrdem + sufixo,
                              [l, c](const EscolhasRelatorio& e) {
                                  ProduzRelatorio(ItensEstoquesUmGrupoSubgrupos(l, c, e.idGrupo));
                              });
        }
    }
    // Reads only dias. hoje is the client's current date at the moment the report runs, not the
    // server's.
    catalogo.registra(QStringLiteral("VencidosAVencer"), [](const EscolhasRelatorio& e) {
        ProduzRelatorio(VencidosAVencer(e.dias, QDate::currentDate()));
    });
}

} // namespace qm::relatorios
