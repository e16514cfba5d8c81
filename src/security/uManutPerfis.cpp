/*
 * Specializes the shared list screen for user profiles. configuracaoTela fills the base class's
 * Configuracao with the list, key field, permission codes and messages. The overrides supply the
 * filter, the edit screen, the pre-deletion check, the log text and the deletion, each through
 * dmPerfis. Change and delete are intercepted for the administrators' profile before the base
 * class runs; any other id goes straight to the base handlers.
 */
#include "uManutPerfis.h"

#include "DataModulePerfis.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosPerfis.h"

namespace {

// ID_PERFIL of the profile that btnAlterarClick and btnExcluirClick refuse, compared against
// IdAtual.
constexpr int kIdAdministradores = 1;

// Shared with the configuration, so the refusal for profile 1 checks the same permission the base
// class checks for any other profile.
const QString kPermissaoAlterar = QStringLiteral("06.04.01.02");
const QString kPermissaoExcluir = QStringLiteral("06.04.01.03");

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutPerfis");
    c.caption = QStringLiteral("Perfis de Usuários");
    c.nomeGrade = QStringLiteral("dbgPerfis");
    c.lista = &dmPerfis()->CdsPerfis;
    c.campoChave = QStringLiteral("ID_PERFIL");
    c.permissaoNovo = QStringLiteral("06.04.01.01");
    c.permissaoAlterar = kPermissaoAlterar;
    c.permissaoExcluir = kPermissaoExcluir;
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário escolher o perfil de usuário que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("É necessário escolher o perfil de usuário que deseja excluir.");
    c.confirmaExclusao = QStringLiteral("Confirma a exclusão desse perfil ?");
    c.vinculadoAntes = QStringLiteral("O perfil de usuário não pode ser excluído pois está vinculado a ");
    c.vinculadoDepois = QStringLiteral(". Excluindo ou alterando o(s) ") + QStringLiteral("vínculo(s) o perfil de usuário poderá ser excluído.");
    c.excluidoComSucesso = QStringLiteral("Perfil excluído com sucesso.");
    // A failed deletion shows the failure's own text, with no prefix.
    return c;
}

} // namespace

TfManutPerfis::TfManutPerfis(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgPerfis = dbg;
}

void TfManutPerfis::btnAlterarClick()
{
    if (IdAtual() != kIdAdministradores) {
        TfManutCadastro::btnAlterarClick();
        return;
    }
    // The permission is checked first, so a user without it never sees the refusal message.
    if (!qm::cadastros::TemPermissao(kPermissaoAlterar))
        return;
    MensagemInformacao(QStringLiteral("O perfil de ADMINISTRADORES não pode ser alterado."));
}

void TfManutPerfis::btnExcluirClick()
{
    if (IdAtual() != kIdAdministradores) {
        TfManutCadastro::btnExcluirClick();
        return;
    }
    if (!qm::cadastros::TemPermissao(kPermissaoExcluir))
        return;
    MensagemInformacao(QStringLiteral("O perfil de ADMINISTRADORES não pode ser excluído."));
}

void TfManutPerfis::Filtrar(bool Todos)
{
    dmPerfis()->Filtrar(Todos, edFiltro->text());
}

TfDadosCadastro* TfManutPerfis::TelaDados() { return fDadosPerfis(); }

QString TfManutPerfis::PreExclusao(int id) { return dmPerfis()->PreExclusao(id); }

QString TfManutPerfis::TextoLogExclusao() const
{
    // Reads DESCRICAO from the list's current row, so it describes the profile only while that row
    // is still current.
    return QStringLiteral("Perfil excluído, descrição:") + Lista().asString(QStringLiteral("DESCRICAO"));
}

void TfManutPerfis::Exclui(int id) { dmPerfis()->Delete(id); }

TfManutPerfis* fManutPerfis()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutPerfis;
    return instancia;
}
