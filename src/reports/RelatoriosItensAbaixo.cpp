/*
 * Builds the below-minimum report in four variants (all stocks by stock, one stock, all stocks by
 * product group, one product group) and registers them for both layouts and both sorts. Each
 * variant starts from base, which lays out the columns. It then adds its SQL from the shared
 * select and joins, plus its own filter, grouping, title and empty message. Some registered
 * routines take the sort from EscolhasRelatorio::ordem through PorCodigo; others have the sort
 * fixed in their key.
 */
#include "RelatoriosItensAbaixo.h"
#include "TextoSemAcento.h"

#include "MotorRelatorio.h"
#include "Relatorios.h"

namespace qm::relatorios {

namespace {

const QString kTitulo = QStringLiteral("Relatório de Itens Abaixo do Estoque Mínimo");
const QString kVazio = QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo.");

// QUANTIDADE_A_COMPRAR is maximum minus quantity: a maximum of 50 with a quantity of 8 gives 42.
const QString kSelect = QStringLiteral(
    "SELECT p.codigo, p.descricao, p.unidade, ep.estoque_minimo, ep.estoque_maximo, ep.quantidade, "
    "(ep.estoque_maximo - ep.quantidade) AS quantidade_a_comprar, ep.id_estoque, e.nome AS nome_estoque ");
const QString kFrom = QStringLiteral(
    "FROM estoques_produtos ep "
    "INNER JOIN produtos p ON (p.id_produto = ep.id_produto) "
    "INNER JOIN estoques e ON (e.id_estoque = ep.id_estoque) ");

// Chooses the sort column: the code is used as it is, and the description is wrapped in
// qm::SemAcento.
QString ordem(bool porCodigo) { return porCodigo ? QStringLiteral("p.codigo") : qm::SemAcento(QStringLiteral("p.descricao")); }

// Both layouts are landscape: I code, description, unit, minimum, quantity; II adds the maximum
// and the quantity to buy. The variants by product group show the stock as a column.
DefinicaoRelatorio base(Layout layout, bool comEstoque)
{
    DefinicaoRelatorio d;
    d.paisagem = true;
    const double descricao = (layout == Layout::I ? 168.0 : 112.0) - (comEstoque ? 50 : 0);
    d.colunas = {colunas::Codigo(), colunas::Descricao(descricao), colunas::Unidade()};
    if (comEstoque)
        d.colunas.push_back(colunas::Texto(QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque"), 50));
    d.colunas.push_back(colunas::Quantidade(QStringLiteral("ESTOQUE_MINIMO"), QStringLiteral("Estoque Mínimo"), 32));
    // The column order is minimum, maximum (II only), quantity, then quantity to buy (II only).
    if (layout == Layout::II)
        d.colunas.push_back(colunas::Quantidade(QStringLiteral("ESTOQUE_MAXIMO"), QStringLiteral("Estoque Máximo"), 32));
    d.colunas.push_back(colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 32));
    if (layout == Layout::II)
        d.colunas.push_back(colunas::Quantidade(QStringLiteral("QUANTIDADE_A_COMPRAR"), QStringLiteral("Qtde. a Comprar"), 24));
    return d;
}

} // namespace

DefinicaoRelatorio ItensAbaixoEstoques(Layout layout, bool porCodigo)
{
    DefinicaoRelatorio d = base(layout, false);
    // quantidade <= estoque_minimo includes items exactly at the minimum. Sorting by stock name
    // and then id keeps each stock's rows together for the ID_ESTOQUE grouping, even when two
    // stocks share a name. The chosen sort applies within each stock.
    d.sql = kSelect + kFrom + QStringLiteral("WHERE ep.quantidade <= ep.estoque_minimo ORDER BY nome_estoque, ep.id_estoque, ")
            + ordem(porCodigo);
    d.grupos = {{QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque: "), {}}};
    d.titulo = kTitulo + SufixoOrdem(porCodigo);
    d.mensagemVazio = kVazio;
    return d;
}

DefinicaoRelatorio ItensAbaixoUmEstoque(Layout layout, bool porCodigo, int idEstoque)
{
    DefinicaoRelatorio d = base(layout, false);
    // There is no grouping here: the stock is fixed by :id_estoque, which is bound from idEstoque.
    d.sql = kSelect + kFrom + QStringLiteral("WHERE ep.id_estoque = :id_estoque AND ep.quantidade <= ep.estoque_minimo ORDER BY ")
            + ordem(porCodigo);
    d.parametros = {{QStringLiteral("id_estoque"), idEstoque}};
    d.titulo = QStringLiteral("Relatório de Itens Abaixo do Estoque Mínimo de um Estoque") + SufixoOrdem(porCodigo);
    d.mensagemVazio = QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo nesse estoque.");
    return d;
}

DefinicaoRelatorio ItensAbaixoGruposProdutos(Layout layout, bool porCodigo)
{
    // Shows the stock column, since one product group spans every stock.
    DefinicaoRelatorio d = base(layout, true);
    const AgrupamentoProdutos grupo = PorGrupoProdutos();
    // The grouping's columns go after the select list and its join after the other joins.
    // grupo.ordem leads the ORDER BY so rows arrive in group order for the group header, with the
    // chosen sort applied inside each group.
    d.sql = kSelect + grupo.colunas + kFrom + grupo.juncao
            + QStringLiteral("WHERE ep.quantidade <= ep.estoque_minimo ORDER BY ") + grupo.ordem + ordem(porCodigo);
    d.grupos = {grupo.grupo(QStringLiteral("Grupo de Produtos: "))};
    d.titulo = kTitulo + SufixoOrdem(porCodigo);
    d.mensagemVazio = kVazio;
    return d;
}

DefinicaoRelatorio ItensAbaixoUmGrupoProdutos(Layout layout, bool porCodigo, int idGrupo)
{
    DefinicaoRelatorio d = base(layout, true);
    // No grouping join is used here; the group is filtered on p.id_grupo_produtos directly. base
    // still adds the stock column because the group's rows come from every stock.
    d.sql = kSelect + kFrom
            + QStringLiteral("WHERE p.id_grupo_produtos = :id_grupo_produtos AND ep.quantidade <= ep.estoque_minimo ORDER BY ")
            + ordem(porCodigo);
    d.parametros = {{QStringLiteral("id_grupo_produtos"), idGrupo}};
    d.titulo = QStringLiteral("Relatório de Itens Abaixo do Estoque Mínimo de um Grupo de Produtos") + SufixoOrdem(porCodigo);
    d.mensagemVazio = QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo nesse grupo de produtos.");
    return d;
}

void RegistraRelatoriosItensAbaixo(CatalogoRelatorios& catalogo)
{
    // Each layout registers four keys sorted by the choices and four with the sort in the key, 16
    // in all. For example, sufixo "II" with nomeOrdem "Codigo" gives
    // "ItensAbaixoUmEstoqueCodigoII".
    const std::pair<QString, Layout> layouts[] = {{QStringLiteral("I"), Layout::I}, {QStringLiteral("II"), Layout::II}};
    const std::pair<QString, bool> ordens[] = {{QStringLiteral("Descricao"), false}, {QStringLiteral("Codigo"), true}};
    for (const auto& [sufixo, layout] : layouts) {
        // Copied into a plain variable because structured bindings cannot be captured by lambdas
        // before C++20. Captured by value, the copy stays valid after the loop ends.
        const Layout l = layout;
        catalogo.registra(QStringLiteral("ItensAbaixoEstoques") + sufixo, [l](const EscolhasRelatorio& e) {
            // PorCodigo turns EscolhasRelatorio::ordem into the sort flag.
            ProduzRelatorio(ItensAbaixoEstoques(l, PorCodigo(e.ordem)));
        });
        catalogo.registra(QStringLiteral("ItensAbaixoGruposProdutos") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensAbaixoGruposProdutos(l, PorCodigo(e.ordem)));
        });
        catalogo.registra(QStringLiteral("ItensAbaixoUmEstoque") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensAbaixoUmEstoque(l, PorCodigo(e.ordem), e.idEstoque));
        });
        catalogo.registra(QStringLiteral("ItensAbaixoUmGrupoProdutos") + sufixo, [l](const EscolhasRelatorio& e) {
            ProduzRelatorio(ItensAbaixoUmGrupoProdutos(l, PorCodigo(e.ordem), e.idGrupo));
        });
        for (const auto& [nomeOrdem, porCodigo] : ordens) {
            // Copied for capture, for the same reason as l.
            const bool c = porCodigo;
            catalogo.registra(QStringLiteral("ItensAbaixoUmEstoque") + nomeOrdem + sufixo, [l, c](const EscolhasRelatorio& e) {
                ProduzRelatorio(ItensAbaixoUmEstoque(l, c, e.idEstoque));
            });
            catalogo.registra(QStringLiteral("ItensAbaixoUmGrupoProdutos") + nomeOrdem + sufixo,
                              [l, c](const EscolhasRelatorio& e) { ProduzRelatorio(ItensAbaixoUmGrupoProdutos(l, c, e.idGrupo)); });
        }
    }
}

} // namespace qm::relatorios
