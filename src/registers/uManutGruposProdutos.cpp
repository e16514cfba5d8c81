/*
 * List screen of the product groups. A Configuracao goes with dmGruposProdutos to
 * TfManutCadastroDescricao, which lists, edits and deletes through them.
 */
#include "uManutGruposProdutos.h"

#include "DataModuleGruposProdutos.h"
#include "uDadosGruposProdutos.h"

namespace {

// The names, key field, permission codes and messages the base screen shows for this register.
TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutGruposProdutos");
    c.caption = QStringLiteral("Grupos de Produtos");
    c.nomeGrade = QStringLiteral("dbgGruposProdutos");
    c.lista = &dmGruposProdutos()->cdsGruposProdutos;
    c.campoChave = QStringLiteral("ID_GRUPO_PRODUTOS");
    c.permissaoNovo = QStringLiteral("01.07.01");
    c.permissaoAlterar = QStringLiteral("01.07.02");
    c.permissaoExcluir = QStringLiteral("01.07.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher o grupo de produtos que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher o grupo de produtos que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão desse grupo de produtos ?");
    c.vinculadoAntes = QStringLiteral("O grupo de produtos não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ") + QStringLiteral("vínculo(s) o grupo de produtos poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Grupo de produtos excluído com sucesso.");
    return c;
}

} // namespace

TfManutGruposProdutos::TfManutGruposProdutos(QWidget* parent)
    : TfManutCadastroDescricao(configuracaoTela(), dmGruposProdutos(), [] { return fDadosGruposProdutos(); },
                               QStringLiteral("Grupo de produtos excluído, descrição:"), parent)
{
    // The base grid, kept under this screen's own name.
    dbgGruposProdutos = dbg;
}

TfManutGruposProdutos* fManutGruposProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutGruposProdutos;
    return instancia;
}
