/*
 * List screen of the supplier groups. A Configuracao of texts, key field and permissions goes with
 * dmGruposFornecedores to TfManutCadastroDescricao, which does the listing, editing and deletion.
 */
#include "uManutGruposFornecedores.h"

#include "DataModuleGruposFornecedores.h"
#include "uDadosGruposFornecedores.h"

namespace {

// The names, key field, permission codes and messages the base screen shows for this register. No
// modoNovo or consult permission is set here.
TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutGruposFornecedores");
    c.caption = QStringLiteral("Grupos de Fornecedores");
    c.nomeGrade = QStringLiteral("dbgGruposFornecedores");
    c.lista = &dmGruposFornecedores()->cdsGruposFornecedores;
    c.campoChave = QStringLiteral("ID_GRUPO_FORNECEDORES");
    c.permissaoNovo = QStringLiteral("01.01.01");
    c.permissaoAlterar = QStringLiteral("01.01.02");
    c.permissaoExcluir = QStringLiteral("01.01.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher o grupo de fornecedores que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher o grupo de fornecedores que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão desse grupo de fornecedores ?");
    c.vinculadoAntes = QStringLiteral("O grupo de fornecedores não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ") + QStringLiteral("vínculo(s) o grupo de fornecedores poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Grupo de fornecedores excluído com sucesso.");
    return c;
}

} // namespace

TfManutGruposFornecedores::TfManutGruposFornecedores(QWidget* parent)
    : TfManutCadastroDescricao(configuracaoTela(), dmGruposFornecedores(), [] { return fDadosGruposFornecedores(); },
                               QStringLiteral("Excluiu grupo de fornecedores:"), parent)
{
    // The base grid, kept under this screen's own name.
    dbgGruposFornecedores = dbg;
}

TfManutGruposFornecedores* fManutGruposFornecedores()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutGruposFornecedores;
    return instancia;
}
