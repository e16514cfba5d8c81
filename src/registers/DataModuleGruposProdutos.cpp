/*
 * Describes the grupos_produtos table, its key and counter, its empty-description message and the
 * tables that link to a group, and passes that description to TdmCadastroDescricao;
 * dmGruposProdutos hands out the one shared instance.
 */
#include "DataModuleGruposProdutos.h"

namespace {

TTabelaDescricao tabela()
{
    TTabelaDescricao t;
    t.tabela = QStringLiteral("grupos_produtos");
    t.chave = QStringLiteral("id_grupo_produtos");
    t.campoChave = QStringLiteral("ID_GRUPO_PRODUTOS");
    t.contador = QStringLiteral("ID_GRUPO_PRODUTOS");
    t.descricaoVazia = QStringLiteral("O campo da descrição do grupo de produtos precisa ser preenchido.");
    // Two linked tables, each with a singular and a plural label; the leading space in each label
    // separates it from the count before it, and PreExclusao reports the products and the
    // subgroups of the group.
    t.vinculos = {{QStringLiteral("produtos"), QStringLiteral(" produto"), QStringLiteral(" produtos")},
                  {QStringLiteral("subgrupos_produtos"), QStringLiteral(" subgrupo de produtos"),
                   QStringLiteral(" subgrupos de produtos")}};
    return t;
}

} // namespace

TdmGruposProdutos::TdmGruposProdutos() : TdmCadastroDescricao(tabela()) {}

TdmGruposProdutos* dmGruposProdutos()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmGruposProdutos;
    return instancia;
}
