/*
 * Describes the application register's table, key, counter, empty-description message and links,
 * and hands that description to TdmCadastroDescricao, which does the register's work. The accessor
 * keeps one instance for the whole program.
 */
#include "DataModuleAplicacoes.h"

namespace {

TTabelaDescricao tabela()
{
    TTabelaDescricao t;
    t.tabela = QStringLiteral("aplicacoes");
    t.chave = QStringLiteral("id_aplicacao");
    t.campoChave = QStringLiteral("ID_APLICACAO");
    t.contador = QStringLiteral("ID_APLICACAO");
    t.descricaoVazia = QStringLiteral("O campo da descrição da aplicação precisa ser preenchido.");
    // Each entry names a table that refers to an application, with the singular and plural labels
    // used when counting its rows before a deletion.
    t.vinculos = {{QStringLiteral("movimentacoes_estoques"), QStringLiteral(" movimentação de estoque"),
                   QStringLiteral(" movimentações de estoque")},
                  {QStringLiteral("produtos_requisicoes"), QStringLiteral(" item de requisição"),
                   QStringLiteral(" itens de requisições")}};
    return t;
}

} // namespace

TdmAplicacoes::TdmAplicacoes() : TdmCadastroDescricao(tabela()) {}

TdmAplicacoes* dmAplicacoes()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmAplicacoes;
    return instancia;
}
