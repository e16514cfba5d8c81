/*
 * Builds the product listing reports and registers their catalogue keys. All four report functions
 * start from base(), which sets the portrait columns, and share the ordering and active-only
 * filter helpers. They differ in the FROM/WHERE clause, in any group band, and in the title and
 * empty message. Registration crosses those four reports with four variants of layout and inactive
 * flag, giving sixteen keys. Each key builds its definition from the dialog's order and group
 * choices.
 */
#include "RelatoriosProdutos.h"
#include "TextoSemAcento.h"

#include "MotorRelatorio.h"
#include "Relatorios.h"

namespace qm::relatorios {

namespace {

const QString kVazioTodos = QStringLiteral("Nenhum produto cadastrado no sistema.");
const QString kVazioAtivos = QStringLiteral("Nenhum produto ativo cadastrado no sistema.");
const QString kVazioGrupoTodos = QStringLiteral("Nenhum produto cadastrado com esse grupo de produtos.");
const QString kVazioGrupoAtivos = QStringLiteral("Nenhum produto ativo cadastrado com esse grupo de produtos.");

const QString kSelect = QStringLiteral("select p.codigo, p.descricao, p.unidade, p.ativo_inativo, p.quantidade ");

// A code order sorts on p.codigo. A description order passes the column through SemAcento instead
// of sorting on it bare.
QString ordem(bool porCodigo) { return porCodigo ? QStringLiteral("p.codigo") : qm::SemAcento(QStringLiteral("p.descricao")); }

// Portrait: code, description, unit; the situation when inactive products come too; layout II
// the quantity over all stocks.
DefinicaoRelatorio base(Layout layout, bool inativos)
{
    DefinicaoRelatorio d;
    d.paisagem = false;
    // The description absorbs the room of the optional columns. For example, layout II with
    // inactives gives 146 - 22 - 30 = 94, so the variable part of the line always spans 146.
    const double descricao = 146 - (inativos ? 22 : 0) - (layout == Layout::II ? 30 : 0);
    d.colunas = {colunas::Codigo(), colunas::Descricao(descricao), colunas::Unidade()};
    if (inativos)
        d.colunas.push_back({QStringLiteral("ATIVO_INATIVO"), QStringLiteral("Ativo/Inativo"), 22, Qt::AlignHCenter,
                             FormatoColuna::Texto});
    if (layout == Layout::II)
        d.colunas.push_back(colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 30));
    return d;
}

// Returns an empty string when inactives are wanted. Otherwise the caller passes "WHERE " or "AND
// ", depending on whether the query already has a condition. The trailing space keeps the next
// clause apart.
QString filtroAtivos(bool inativos, const QString& juncao)
{
    return inativos ? QString() : juncao + QStringLiteral("p.ativo_inativo = 'A' ");
}

} // namespace

DefinicaoRelatorio Produtos(Layout layout, bool porCodigo, bool inativos)
{
    DefinicaoRelatorio d = base(layout, inativos);
    d.sql = kSelect + QStringLiteral("FROM produtos p ") + filtroAtivos(inativos, QStringLiteral("WHERE "))
            + QStringLiteral("ORDER BY ") + ordem(porCodigo);
    d.titulo = QStringLiteral("Produtos") + SufixoOrdem(porCodigo);
    // Listing inactives as well uses the "any product" empty message; otherwise the message says
    // no active product exists.
    d.mensagemVazio = inativos ? kVazioTodos : kVazioAtivos;
    return d;
}

DefinicaoRelatorio ProdutosGrupos(Layout layout, bool porCodigo, bool inativos)
{
    DefinicaoRelatorio d = base(layout, inativos);
    const AgrupamentoProdutos grupo = PorGrupoProdutos();
    // The group's order comes before the product order, so each group's rows are contiguous for
    // its band.
    d.sql = kSelect + grupo.colunas + QStringLiteral("FROM produtos p ") + grupo.juncao
            + filtroAtivos(inativos, QStringLiteral("WHERE ")) + QStringLiteral("ORDER BY ") + grupo.ordem
            + ordem(porCodigo);
    d.grupos = {grupo.grupo(QStringLiteral("Grupo de Produtos: "))};
    d.titulo = QStringLiteral("Produtos") + SufixoOrdem(porCodigo);
    d.mensagemVazio = inativos ? kVazioTodos : kVazioAtivos;
    return d;
}

DefinicaoRelatorio ProdutosUmGrupo(Layout layout, bool porCodigo, bool inativos, int idGrupo)
{
    DefinicaoRelatorio d = base(layout, inativos);
    // Restricts to one group through the bound :id_grupo_produtos, so the active filter is joined
    // with AND.
    d.sql = kSelect + QStringLiteral("FROM produtos p WHERE p.id_grupo_produtos = :id_grupo_produtos ")
            + filtroAtivos(inativos, QStringLiteral("AND ")) + QStringLiteral("ORDER BY ") + ordem(porCodigo);
    d.parametros = {{QStringLiteral("id_grupo_produtos"), idGrupo}};
    d.titulo = QStringLiteral("Produtos de um Grupo de Produtos") + SufixoOrdem(porCodigo);
    d.mensagemVazio = inativos ? kVazioGrupoTodos : kVazioGrupoAtivos;
    return d;
}

DefinicaoRelatorio ProdutosUmGrupoSubgrupos(Layout layout, bool porCodigo, bool inativos, int idGrupo)
{
    DefinicaoRelatorio d = base(layout, inativos);
    const AgrupamentoProdutos subgrupo = PorSubgrupoProdutos();
    // The subgroup join and the subgroup ordering bracket the one-group condition, so the bands
    // are subgroups within the chosen group.
    d.sql = kSelect + subgrupo.colunas + QStringLiteral("FROM produtos p ") + subgrupo.juncao
            + QStringLiteral("WHERE p.id_grupo_produtos = :id_grupo_produtos ")
            + filtroAtivos(inativos, QStringLiteral("AND ")) + QStringLiteral("ORDER BY ") + subgrupo.ordem
            + ordem(porCodigo);
    d.parametros = {{QStringLiteral("id_grupo_produtos"), idGrupo}};
    d.grupos = {subgrupo.grupo(QStringLiteral("Subgrupo de Produtos: "))};
    d.titulo = QStringLiteral("Produtos de um Grupo de Produtos") + SufixoOrdem(porCodigo);
    d.mensagemVazio = inativos ? kVazioGrupoTodos : kVazioGrupoAtivos;
    return d;
}

void RegistraRelatoriosProdutos(CatalogoRelatorios& catalogo)
{
    // Routine names: "A" + layout I "I" = "AI"; "AI" + "I" = "AII"; "A_II"; "AI_II".
    struct Variante {
        QString sufixo;
        Layout layout;
        bool inativos;
    };
    const Variante variantes[] = {{QStringLiteral("AI"), Layout::I, false},
                                  {QStringLiteral("AII"), Layout::I, true},
                                  {QStringLiteral("A_II"), Layout::II, false},
                                  {QStringLiteral("AI_II"), Layout::II, true}};
    for (const Variante& v : variantes) {
        // The layout and flag are copied into the lambdas by value, so each closure keeps its own
        // variant after the loop ends.
        const Layout l = v.layout;
        const bool i = v.inativos;
        catalogo.registra(QStringLiteral("Produtos") + v.sufixo,
                          [l, i](const EscolhasRelatorio& e) { ProduzRelatorio(Produtos(l, PorCodigo(e.ordem), i)); });
        catalogo.registra(QStringLiteral("ProdutosGrupos") + v.sufixo,
                          [l, i](const EscolhasRelatorio& e) { ProduzRelatorio(ProdutosGrupos(l, PorCodigo(e.ordem), i)); });
        // The grouped-by-one keys read e.idGrupo; the other two ignore it.
        catalogo.registra(QStringLiteral("ProdutosUmGrupo") + v.sufixo, [l, i](const EscolhasRelatorio& e) {
            ProduzRelatorio(ProdutosUmGrupo(l, PorCodigo(e.ordem), i, e.idGrupo));
        });
        catalogo.registra(QStringLiteral("ProdutosUmGrupoSubgrupos") + v.sufixo, [l, i](const EscolhasRelatorio& e) {
            ProduzRelatorio(ProdutosUmGrupoSubgrupos(l, PorCodigo(e.ordem), i, e.idGrupo));
        });
    }
}

} // namespace qm::relatorios
