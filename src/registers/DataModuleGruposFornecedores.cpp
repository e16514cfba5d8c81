#include "DataModuleGruposFornecedores.h"

namespace {

TTabelaDescricao tabela()
{
    TTabelaDescricao t;
    t.tabela = QStringLiteral("grupos_fornecedores");
    t.chave = QStringLiteral("id_grupo_fornecedores");
    t.campoChave = QStringLiteral("ID_GRUPO_FORNECEDORES");
    t.contador = QStringLiteral("ID_GRUPO_FORNECEDORES");
    t.descricaoVazia = QStringLiteral("O campo da descrição do grupo de fornecedores precisa ser preenchido.");
    t.vinculos = {{QStringLiteral("fornecedores"), QStringLiteral(" fornecedor"), QStringLiteral(" fornecedores")}};
    return t;
}

} // namespace

TdmGruposFornecedores::TdmGruposFornecedores() : TdmCadastroDescricao(tabela()) {}

TdmGruposFornecedores* dmGruposFornecedores()
{
    // Lives for the whole run; never destroyed, so no grid outlives its list at exit.
    static auto* instancia = new TdmGruposFornecedores;
    return instancia;
}
