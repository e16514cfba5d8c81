/*
 * Specializes the shared list screen for users through dmUsuarios, adding a Login/Nome choice to
 * the filter and its own deletion. Deletion refuses the logged-in user while login is on, asks for
 * confirmation showing login and name, then in one transaction deletes, switches login off when no
 * active administrator is left, and writes the log line. VerificaAdministradoresAtivos makes the
 * same administrator check on its own and switches login off when none is left.
 */
#include "uManutUsuarios.h"

#include "Ambiente.h"
#include "ConfirmaExclusao.h"
#include "DataModuleConexao.h"
#include "DataModuleConfiguracoes.h"
#include "DataModuleUsuarios.h"
#include "EditQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosUsuarios.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

// Shown by both VerificaAdministradoresAtivos and btnExcluirClick once login has been switched
// off.
const QString kLoginDesabilitado = QStringLiteral(
    "O login/senha de usuários foi desabilitado, pois é necessário ter pelo menos um usuário ativo com o perfil de "
    "administrador cadastrado no sistema.");

TfManutCadastro::Configuracao configuracaoTela()
{
    TfManutCadastro::Configuracao c;
    c.nome = QStringLiteral("fManutUsuarios");
    c.caption = QStringLiteral("Usuários");
    c.nomeGrade = QStringLiteral("dbgUsuarios");
    c.lista = &dmUsuarios()->cdsUsuarios;
    c.campoChave = QStringLiteral("ID_USUARIO");
    c.colunaInicial = 0;  // the name
    c.permissaoNovo = QStringLiteral("06.04.02.01");
    c.permissaoAlterar = QStringLiteral("06.04.02.02");
    c.permissaoExcluir = QStringLiteral("06.04.02.03");
    c.nadaEscolhidoAlterar = QStringLiteral("É necessário selecionar o usuário que deseja alterar.");
    c.nadaEscolhidoExcluir = QStringLiteral("Nenhum usuário foi selecionado. Selecione o usuário que deseja excluir e "
                                            "clique no botão \"Excluir\".");
    c.confirmaExclusao = QStringLiteral("Excluindo esse usuário você também vai excluir todos os logs desse usuário. "
                                        "Confirma a exclusão deste usuário ?");
    c.excluidoComSucesso = QStringLiteral("Usuário excluído com sucesso.");
    c.prefixoErroExclusao = QStringLiteral("Não foi possível excluir o usuário, tente novamente caso o problema persista "
                                           "entre em contato com o suporte técnico. Mensagem:");
    return c;
}

// Login counts as on only when AMB_Login is exactly "S".
bool loginLigado() { return ambiente().AMB_Login == QLatin1String("S"); }

} // namespace

// True only when this call switched login off; with login off, with at least one active
// administrator, or when counting or switching off throws (the error is shown), the result is
// false.
bool VerificaAdministradoresAtivos()
{
    if (!loginLigado())
        return false;
    try {
        if (dmUsuarios()->NroUsuariosAdministradoresAtivos() > 0)
            return false;
        dmConfiguracoes()->DesabilitaLogin();
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return false;
    }
    MensagemInformacao(kLoginDesabilitado);
    return true;
}

TfManutUsuarios::TfManutUsuarios(QWidget* parent) : TfManutCadastro(configuracaoTela(), parent)
{
    dbgUsuarios = dbg;
    // The group is placed in front of the base class's filter controls, at position 0 of
    // LayoutFiltro.
    gbFiltrarPor = new QGroupBox(QStringLiteral("Filtrar por"), gbFiltro);
    gbFiltrarPor->setObjectName(QStringLiteral("gbFiltrarPor"));
    auto* opcoes = new QHBoxLayout(gbFiltrarPor);
    rbLogin = new QRadioButton(QStringLiteral("Login"), gbFiltrarPor);
    rbLogin->setObjectName(QStringLiteral("rbLogin"));
    rbNome = new QRadioButton(QStringLiteral("Nome"), gbFiltrarPor);
    rbNome->setObjectName(QStringLiteral("rbNome"));
    opcoes->addWidget(rbLogin);
    opcoes->addWidget(rbNome);
    LayoutFiltro()->insertWidget(0, gbFiltrarPor);
    // Nome is the default choice, and FormShow restores it on every showing.
    rbNome->setChecked(true);
}

void TfManutUsuarios::FormShow()
{
    rbNome->setChecked(true);
    TfManutCadastro::FormShow();
}

void TfManutUsuarios::Filtrar(bool Todos)
{
    // The field name passed is "login" or "nome" according to the radio buttons, with the filter
    // text and the grid.
    dmUsuarios()->Filtrar(Todos, rbLogin->isChecked() ? QStringLiteral("login") : QStringLiteral("nome"),
                          edFiltro->text(), dbgUsuarios);
}

TfDadosCadastro* TfManutUsuarios::TelaDados() { return fDadosUsuarios(); }

QString TfManutUsuarios::PreExclusao(int /*id*/)
{
    // Nothing keeps a user: its log lines go with it.
    return {};
}

QString TfManutUsuarios::TextoLogExclusao() const
{
    return QStringLiteral("Usuário excluído, login:") + Lista().asString(QStringLiteral("LOGIN"))
        + QStringLiteral(", nome:") + Lista().asString(QStringLiteral("NOME")) + QStringLiteral(".");
}

void TfManutUsuarios::Exclui(int /*id*/) { dmUsuarios()->Exclui(); }

void TfManutUsuarios::btnExcluirClick()
{
    // The base deletion is replaced entirely, so its checks are made here: permission, a chosen
    // row (id 0 means none), and the logged-in user.
    if (!qm::cadastros::TemPermissao(Cfg().permissaoExcluir))
        return;
    const int id = IdAtual();
    if (id == 0) {
        MensagemInformacao(Cfg().nadaEscolhidoExcluir);
        return;
    }
    // With login off this check is skipped and any chosen user may be deleted.
    if (loginLigado() && id == ambiente().AMB_IdUsuario) {
        MensagemInformacao(QStringLiteral("Você não pode excluir o usuário estando logado com ele, para excluir esse "
                                          "usuário saia do sistema e entre no sistema com outro login e senha."));
        return;
    }
    if (!ConfirmaExclusao(Cfg().confirmaExclusao,
                          DescreveLinhaAtual(Lista(), {{QStringLiteral("Login"), QStringLiteral("LOGIN")},
                                                       {QStringLiteral("Nome"), QStringLiteral("NOME")}})))
        return;

    // Built before Exclui, while the current row still holds the user being deleted.
    const QString log = TextoLogExclusao();
    // Kept so a failed transaction can restore AMB_Login in case DesabilitaLogin changed it before
    // the failure.
    const QString loginAntes = ambiente().AMB_Login;
    bool desabilitou = false;
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        Exclui(id);
        // Switched off in the same transaction as the deletion, so both stand or fall together.
        // The log line comes after it, as the deletion's last word; with login now off it is not
        // written.
        if (loginLigado() && dmUsuarios()->NroUsuariosAdministradoresAtivos() == 0) {
            dmConfiguracoes()->DesabilitaLogin();
            desabilitou = true;
        }
        qm::cadastros::GeraLog(log);
    });
    if (erro) {
        // On failure the in-memory state is put back: AMB_Login, the list's pending changes
        // discarded, and the list reloaded as it was last loaded, before the error text is shown
        // after the configured prefix.
        ambiente().AMB_Login = loginAntes;
        dmUsuarios()->DescartaAlteracoes();
        Carrega(UltimaCargaTodos);
        MensagemAviso(Cfg().prefixoErroExclusao + *erro);
        return;
    }
    // Told only once the switch-off is committed, not while the transaction holds the rows.
    if (desabilitou)
        MensagemInformacao(kLoginDesabilitado);
    // When login was switched off, this comes after that notice.
    MensagemInformacao(Cfg().excluidoComSucesso);
}

TfManutUsuarios* fManutUsuarios()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfManutUsuarios;
    return instancia;
}
