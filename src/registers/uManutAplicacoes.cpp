/*
 * List screen of the applications, built entirely from a Configuracao. TfManutCadastroDescricao
 * does the listing, editing and deletion around dmAplicacoes.
 */
#include "uManutAplicacoes.h"

#include "DataModuleAplicacoes.h"
#include "uDadosAplicacoes.h"

namespace {

// Grid name, key field, permission codes and messages the base list screen uses. modoNovo "Nova"
// is the feminine form that fits "aplicação".
TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutAplicacoes");
    c.caption = QStringLiteral("Aplicações");
    c.modoNovo = QStringLiteral("Nova");
    c.nomeGrade = QStringLiteral("dbgAplicacoes");
    c.lista = &dmAplicacoes()->cdsAplicacoes;
    c.campoChave = QStringLiteral("ID_APLICACAO");
    c.permissaoNovo = QStringLiteral("01.10.01");
    c.permissaoAlterar = QStringLiteral("01.10.02");
    c.permissaoExcluir = QStringLiteral("01.10.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher a aplicação que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher a aplicação que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão dessa aplicação ?");
    c.vinculadoAntes = QStringLiteral("A aplicação não pode ser excluída pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ") + QStringLiteral("vínculo(s) a aplicação poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Aplicação excluída com sucesso.");
    return c;
}

} // namespace

TfManutAplicacoes::TfManutAplicacoes(QWidget* parent)
    : TfManutCadastroDescricao(configuracaoTela(), dmAplicacoes(), [] { return fDadosAplicacoes(); },
                               QStringLiteral("Excluiu aplicação:"), parent)
{
    // The base grid, kept under this screen's own name.
    dbgAplicacoes = dbg;
}

TfManutAplicacoes* fManutAplicacoes()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutAplicacoes;
    return instancia;
}
