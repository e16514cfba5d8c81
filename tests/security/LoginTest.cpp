// The login: the screen driven as a user would, the start sequence of the main window around it,
// the stored password's safe form and the old MD5 one, and the login setting screen.

#include "UsuariosSuporte.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleUsuarios.h"
#include "TelaModal.h"
#include "uConfiguracoesLogin.h"
#include "uLogin.h"
#include "uPrincipal.h"

#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <ostream>

// googletest uses this overload to print a QString that fails a comparison, so failure messages
// show the text in quotes rather than raw bytes.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::AoAbrir;

// These are the exact texts the screens are expected to show; mensagens is compared against them
// whole, so any change in a screen's wording must be copied here.
const QString kNaoCadastrado = QStringLiteral("Login e/ou senha não cadastrados.");
const QString kInativo = QStringLiteral("Usuário está inativo, entre em contato com o administrador do sistema para "
                                        "maiores informações.");
const QString kSemAdministrador = QStringLiteral(
    "Para habilitar o login e senha é necessário ter pelo menos um usuário cadastrado e ativo no sistema com o perfil "
    "de administrador. O cadastro dos usuários pode ser feito em Utilitários->Usuários->Cadastro de Usuários.");
const QString kGravadas = QStringLiteral("Configurações gravadas com sucesso.");
const QString kEncerra = QStringLiteral("O sistema será encerrado para as configurações de login/senha possam surtir efeito.");

// Tests drive the real screens through the fixture's helpers: users and profiles written to the
// test database, the shared ambiente(), the messages it captures in mensagens, and the log lines
// returned by logs().
class LoginTest : public qm::test::UsuariosFixture {
protected:
    // The login screen is hidden before the base teardown runs, so a screen left visible by a
    // failed attempt is closed when the fixture's state is released.
    void TearDown() override
    {
        fLogin()->hide();
        UsuariosFixture::TearDown();
    }

    // The login screen, shown and typed into; true when it closed with a user logged in.
    bool entra(const QString& login, const QString& senha)
    {
        // Shows the screen, types both fields the way a user would and clicks the button, so the
        // screen's own checks and messages run exactly as in use.
        TfLogin* f = fLogin();
        f->show();
        digita(f->edLogin, login);
        digita(f->edSenha, senha);
        f->btnLogin->click();
        // Both conditions are needed: a failed attempt leaves the screen visible, and a screen
        // that is merely hidden has not accepted anyone.
        return !f->isVisible() && f->result() == QDialog::Accepted;
    }
};

// One table covers the kinds of attempt: case folding, wrong, unknown, swapped or empty
// credentials, an inactive user, and a user of a second profile.
TEST_F(LoginTest, ScreenAnswersEachKindOfAttempt)
{
    // With the default profile argument the user gets profile 1, which is why the table expects
    // perfil 1 for admin.
    const int admin = insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"));
    const int inativo = insereUsuario(QStringLiteral("VELHO"), QStringLiteral("SENHA2"), 1, QStringLiteral("I"));
    const int perfil2 = criaPerfil();
    // This user's own profile lets the table check that AMB_IdPerfilUsuario follows the user who
    // logged in rather than staying 1.
    const int operador = insereUsuario(QStringLiteral("OPER"), QStringLiteral("X9"), perfil2);

    struct Caso {
        const char* nome;
        const char* login;
        const char* senha;
        int usuario;  // 0: nobody gets in
        int perfil;
        QString mensagem;
    };
    // "run together" matters because the old digest is taken over login and password joined:
    // "ADMINSENHA" plus "1" gives the same joined text "ADMINSENHA1", and it must still be
    // refused.
    const Caso casos[] = {
        {"valid", "ADMIN", "SENHA1", admin, 1, {}},
        {"typed in lower case", "admin", "senha1", admin, 1, {}},
        {"other profile", "oper", "x9", operador, perfil2, {}},
        {"wrong password", "ADMIN", "SENHA2", 0, 0, kNaoCadastrado},
        {"unknown login", "NINGUEM", "SENHA1", 0, 0, kNaoCadastrado},
        {"password of another user", "ADMIN", "X9", 0, 0, kNaoCadastrado},
        {"login and password run together", "ADMINSENHA", "1", 0, 0, kNaoCadastrado},
        {"empty", "", "", 0, 0, kNaoCadastrado},
        {"inactive", "VELHO", "SENHA2", 0, 0, kInativo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The environment and the messages are reset each time, so a login from an earlier case
        // cannot satisfy the next case's checks.
        ambiente().AMB_IdUsuario = 0;
        ambiente().AMB_IdPerfilUsuario = 0;
        mensagens.clear();
        // Only the log lines added after this count belong to the attempt; earlier cases may
        // already have written some.
        const int linhasAntes = logs().size();
        const bool entrou = entra(QString::fromUtf8(c.login), QString::fromUtf8(c.senha));
        EXPECT_EQ(entrou, c.usuario != 0);
        EXPECT_EQ(ambiente().AMB_IdUsuario, c.usuario);
        EXPECT_EQ(ambiente().AMB_IdPerfilUsuario, c.perfil);
        // None of these users is a requester, so TipoUsuario stays empty; the requester test at
        // the end checks the opposite.
        EXPECT_TRUE(ambiente().TipoUsuario.isEmpty());
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
            EXPECT_EQ(logs().mid(linhasAntes), QStringList{QStringLiteral("LOGOU NO SISTEMA.")});
        } else {
            EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
            EXPECT_TRUE(fLogin()->isVisible());  // the screen stays for another try
            EXPECT_EQ(logs().size(), linhasAntes);
            // Hidden here so the next case's entra shows the screen afresh.
            fLogin()->hide();
        }
    }
    (void)inativo;
    // No attempt, failed or successful, may end the program.
    EXPECT_EQ(encerramentos, 0);
}

// After a failed attempt, hiding and showing the screen again must clear both fields, keep the
// password masked and put the focus back on the login.
TEST_F(LoginTest, EachShowingStartsEmptyOnTheLogin)
{
    insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"));
    TfLogin* f = fLogin();
    f->show();
    digita(f->edLogin, QStringLiteral("ADMIN"));
    digita(f->edSenha, QStringLiteral("ERRADA"));
    f->btnLogin->click();
    // The reset is checked after hide and show, so the clearing is expected when the screen is
    // shown, not at the failed click.
    f->hide();
    f->show();
    EXPECT_EQ(f->edLogin->text(), QString());
    EXPECT_EQ(f->edSenha->text(), QString());
    EXPECT_EQ(f->edSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Identifique-se"));
    EXPECT_EQ(f->focusWidget(), f->edLogin);
}

// The stored form is argon2id with a salt, it must fit within kTamanhoHashSenha, and the check
// accepts the old MD5 form but flags it for replacement.
TEST_F(LoginTest, PasswordIsStoredSaltedAndBoundToTheLogin)
{
    const QString a = GeraHashSenha(QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
    const QString b = GeraHashSenha(QStringLiteral("ANA"), QStringLiteral("SEGREDO"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$"))) << a.toStdString();
    EXPECT_NE(a, b);  // salted: the same password never gives the same text
    EXPECT_LE(a.size(), kTamanhoHashSenha);
    EXPECT_FALSE(a.contains(QStringLiteral("SEGREDO")));
    // b is checked although a came from the same input: verification must work with whichever salt
    // the stored text carries.
    EXPECT_TRUE(ConfereSenha(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), b).confere);
    EXPECT_FALSE(ConfereSenha(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), b).precisaAtualizar);

    struct Caso {
        const char* nome;
        QString login, senha, guardada;
        bool confere, atualiza;
    };
    // The old form is the MD5 digest of login and password joined, here "ANA" + "SEGREDO".
    const QString md5 = GeraMD5(QStringLiteral("ANASEGREDO"));
    // Only a matching MD5 digest sets atualiza; a hash copied to another login fails because the
    // login is bound into it, and plain text, empty or truncated values never match.
    const Caso casos[] = {
        {"other password", "ANA", "SEGREDO2", a, false, false},
        {"hash copied to another login", "BIA", "SEGREDO", a, false, false},
        {"old MD5 digest", "ANA", "SEGREDO", md5, true, true},
        {"old MD5 digest in lower case", "ANA", "SEGREDO", md5.toLower(), true, true},
        {"old MD5 digest, wrong password", "ANA", "SEGREDO1", md5, false, false},
        {"password kept in plain text", "ANA", "SEGREDO", "SEGREDO", false, false},
        {"empty column", "ANA", "", "", false, false},
        {"hash cut short", "ANA", "SEGREDO", a.left(40), false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ConferenciaSenha r = ConfereSenha(c.login, c.senha, c.guardada);
        EXPECT_EQ(r.confere, c.confere);
        EXPECT_EQ(r.precisaAtualizar, c.atualiza);
    }
}

// The time of an attempt must not tell which logins exist: every attempt runs exactly one hash
// verification, whether the login is unknown, its password wrong or right, or kept in the old form.
TEST_F(LoginTest, EveryAttemptDoesTheWorkOfOneHashVerification)
{
    // ANTIGO is stored in the old MD5 form, so the slower and the faster kind of verification are
    // both measured.
    insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"));
    insereUsuario(QStringLiteral("ANTIGO"), QStringLiteral("SENHA2"), 1, QStringLiteral("A"), QStringLiteral("A"), 0,
                  Forma::Md5);
    const struct {
        const char* nome;
        const char* login;
        const char* senha;
        bool encontrado;
    } casos[] = {
        {"unknown login", "NINGUEM", "SENHA1", false},
        {"empty login", "", "", false},
        {"wrong password", "ADMIN", "ERRADA", false},
        {"right password", "ADMIN", "SENHA1", true},
        {"old MD5 form, wrong password", "ANTIGO", "ERRADA", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The counter is read before and after each call, so only the verifications of that one
        // Autentica call are counted.
        const quint64 antes = VerificacoesHashSenha();
        const auto usuario = dmUsuarios()->Autentica(QString::fromUtf8(c.login), QString::fromUtf8(c.senha));
        EXPECT_EQ(usuario.encontrado, c.encontrado);
        EXPECT_EQ(VerificacoesHashSenha() - antes, 1u);
    }
}

TEST_F(LoginTest, OldMd5PasswordLogsInAndIsReplacedByTheSafeForm)
{
    const int id = insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"), 1, QStringLiteral("A"),
                                 QStringLiteral("A"), 0, Forma::Md5);
    const QString md5 = senhaGuardada(id);
    // ASSERT stops the test if the fixture did not store the MD5 form, since the upgrade checks
    // below would then prove nothing.
    ASSERT_EQ(md5, GeraMD5(QStringLiteral("ADMINSENHA1")));

    // A wrong password leaves the old digest alone.
    EXPECT_FALSE(entra(QStringLiteral("admin"), QStringLiteral("senha2")));
    EXPECT_EQ(senhaGuardada(id), md5);
    // Hidden after the failed attempt so the next entra starts from a closed screen.
    fLogin()->hide();

    // Typed in lower case, the credentials still match the upper-case digest; the successful login
    // rewrites the column in the current form.
    EXPECT_TRUE(entra(QStringLiteral("admin"), QStringLiteral("senha1")));
    const QString nova = senhaGuardada(id);
    EXPECT_TRUE(nova.startsWith(QStringLiteral("$argon2id$"))) << nova.toStdString();
    EXPECT_TRUE(ConfereSenha(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"), nova).confere);

    // The next login reads the new form and leaves it as it is.
    ambiente().AMB_IdUsuario = 0;
    EXPECT_TRUE(entra(QStringLiteral("ADMIN"), QStringLiteral("SENHA1")));
    // The current form is not rewritten on a later login, so the stored text stays exactly the
    // same.
    EXPECT_EQ(senhaGuardada(id), nova);
}

TEST_F(LoginTest, StartSequenceAsksForTheLoginAndEndsWithoutOne)
{
    insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"));
    TfPrincipal* principal = fPrincipal();

    {
        // The callback acts on the login screen once FormShow opens it; here it closes the screen
        // without logging in.
        AoAbrir<TfLogin> tela([&](TfLogin* f) { f->btnFechar->click(); });
        principal->FormShow();
        EXPECT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
        // Closing the login at start ends the program, and the connection timer is never started.
        EXPECT_GE(encerramentos, 1);
        EXPECT_FALSE(principal->TimerConexao->isActive());
        EXPECT_EQ(ambiente().AMB_IdUsuario, 0);
    }

    // The counter and the ending requested by the first block are cleared, so the second start is
    // judged on its own.
    encerramentos = 0;
    CancelaEncerramento();
    {
        AoAbrir<TfLogin> tela([&](TfLogin* f) {
            digita(f->edLogin, QStringLiteral("admin"));
            digita(f->edSenha, QStringLiteral("senha1"));
            // Return is sent to the password field, so the screen must log in on Enter without a
            // click on the button.
            QTest::keyClick(f->edSenha, Qt::Key_Return);  // Enter in the password logs in
        });
        principal->FormShow();
        EXPECT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
        EXPECT_EQ(encerramentos, 0);
        // The connection timer runs only after a successful login.
        EXPECT_TRUE(principal->TimerConexao->isActive());
        EXPECT_NE(ambiente().AMB_IdUsuario, 0);
    }
    // Stopped so the timer cannot fire after this test.
    principal->TimerConexao->stop();
}

TEST_F(LoginTest, ProfileWithoutAMenuCodeHidesThatItemAtLogin)
{
    const int perfil = criaPerfil();
    // Only this one module code is denied for the new profile; the test expects mCadastroUsuarios
    // hidden while mConfigLogin, not denied, stays visible.
    db.connection().execute(QStringLiteral("UPDATE permissoes_perfis SET permissao = 'NEGADO' WHERE id_perfil = :p AND "
                                           "codigo_modulo = '06.04.02'"),
                            {{QStringLiteral("p"), perfil}});
    insereUsuario(QStringLiteral("OPER"), QStringLiteral("X"), perfil);
    TfPrincipal* principal = fPrincipal();  // the login comes from the main window's start
    ASSERT_TRUE(entra(QStringLiteral("OPER"), QStringLiteral("X")));
    EXPECT_FALSE(principal->findChild<QAction*>(QStringLiteral("mCadastroUsuarios"))->isVisible());
    EXPECT_TRUE(principal->findChild<QAction*>(QStringLiteral("mConfigLogin"))->isVisible());
}

// ---- the login setting --------------------------------------------------------------------

TEST_F(LoginTest, SettingIsRefusedWithoutAnActiveAdministrator)
{
    // An inactive administrator and an active user of another profile do not count.
    insereUsuario(QStringLiteral("VELHO"), QStringLiteral("A"), 1, QStringLiteral("I"));
    // An inactive user of profile 1 and an active user of another profile are the only users, so
    // no active administrator exists.
    insereUsuario(QStringLiteral("OPER"), QStringLiteral("B"), criaPerfil());
    // All four pairs of stored state and chosen value are tried, including choosing the value
    // already stored; every one must be refused.
    for (const QString& estado : {QStringLiteral("S"), QStringLiteral("N")}) {
        for (const QString& escolha : {QStringLiteral("SIM"), QStringLiteral("NÃO")}) {
            SCOPED_TRACE((estado + "/" + escolha).toStdString());
            // The state is written straight into the table; showing the screen must load it into
            // AMB_Login and the combo box.
            db.connection().execute(QStringLiteral("UPDATE configuracoes SET login = :l"), {{QStringLiteral("l"), estado}});
            mensagens.clear();
            TfConfiguracoesLogin* f = fConfiguracoesLogin();
            f->show();
            EXPECT_EQ(ambiente().AMB_Login, estado);
            EXPECT_EQ(f->cbLogin->currentText(), estado == QLatin1String("S") ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
            f->cbLogin->setCurrentText(escolha);
            f->btnGravar->click();
            EXPECT_EQ(mensagens.texts(), QStringList{kSemAdministrador});
            // A refusal writes nothing: neither the table nor the environment changes.
            EXPECT_EQ(loginConfigurado(), estado);
            EXPECT_EQ(ambiente().AMB_Login, estado);
            f->btnFechar->click();
        }
    }
    EXPECT_EQ(encerramentos, 0);
}

// A database that lost its single settings row gets it back: "gravadas" is never said of a
// setting that was not kept.
TEST_F(LoginTest, SettingPutsBackAMissingSettingsRow)
{
    const int admin = insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"));
    // An active profile-1 user logged in meets the rule that an active administrator must exist.
    ambiente().AMB_IdUsuario = admin;
    ambiente().AMB_IdPerfilUsuario = 1;
    db.connection().execute(QStringLiteral("UPDATE configuracoes SET login = 'S'"));
    TfConfiguracoesLogin* f = fConfiguracoesLogin();
    f->show();
    // The row is deleted after the screen has loaded it, so saving has to insert a row instead of
    // updating one.
    db.connection().execute(QStringLiteral("DELETE FROM configuracoes"));
    f->cbLogin->setCurrentText(QStringLiteral("NÃO"));
    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{kGravadas});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM configuracoes")).toInt(), 1);
    EXPECT_EQ(loginConfigurado(), QStringLiteral("N"));
    // The row put back is expected to carry "S" in mostrarnovasversoes.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT mostrarnovasversoes FROM configuracoes")).toString(), QStringLiteral("S"));
    f->btnFechar->click();
}

TEST_F(LoginTest, SwitchingLoginOnEndsTheProgramAndOffIsLogged)
{
    const int admin = insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"));
    ambiente().AMB_IdUsuario = admin;
    ambiente().AMB_IdPerfilUsuario = 1;

    // Off, while login is on: the line is written before the switch takes effect.
    TfConfiguracoesLogin* f = fConfiguracoesLogin();
    f->show();
    f->cbLogin->setCurrentText(QStringLiteral("NÃO"));
    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{kGravadas});
    EXPECT_EQ(loginConfigurado(), QStringLiteral("N"));
    EXPECT_EQ(ambiente().AMB_Login, QStringLiteral("N"));
    // One line is written because login was still on when the change was made.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("CONFIGURAÇÕES DE LOGIN ALTERADAS.")});
    EXPECT_EQ(encerramentos, 0);
    f->btnFechar->click();

    // On: the program ends so the next start asks for a login.
    mensagens.clear();
    // The second round opens the screen by name through registroTelas, and the callback switches
    // login on from the "NÃO" that was just saved.
    AoAbrir<TfConfiguracoesLogin> tela([&](TfConfiguracoesLogin* t) {
        EXPECT_EQ(t->cbLogin->currentText(), QStringLiteral("NÃO"));
        t->cbLogin->setCurrentText(QStringLiteral("SIM"));
        t->btnGravar->click();
    });
    ASSERT_TRUE(registroTelas().abre(QStringLiteral("TfConfiguracoesLogin")));
    EXPECT_TRUE(tela.abriu());
    // Both messages are expected, in this order: saved, then the notice that the program will end.
    EXPECT_EQ(mensagens.texts(), (QStringList{kGravadas, kEncerra}));
    EXPECT_EQ(loginConfigurado(), QStringLiteral("S"));
    EXPECT_EQ(ambiente().AMB_Login, QStringLiteral("S"));
    // Switching on ends the program exactly once.
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(logs().size(), 1);  // nothing is logged while login was off
}

// Last: a requester's login takes the menu and the toolbar from the one main window.
TEST_F(LoginTest, RequesterUserLosesMenuAndToolbar)
{
    const int req = insereRequisitante(12, QStringLiteral("JOAO"));
    // A requester user: profile 0, type "R" and linked to requester req, which the environment
    // must report after login.
    const int id = insereUsuario(QStringLiteral("JOAO"), QStringLiteral("PW"), 0, QStringLiteral("A"),
                                 QStringLiteral("R"), req);
    TfPrincipal* principal = fPrincipal();
    ASSERT_TRUE(entra(QStringLiteral("joao"), QStringLiteral("pw")));
    EXPECT_EQ(ambiente().AMB_IdUsuario, id);
    EXPECT_EQ(ambiente().AMB_IdPerfilUsuario, 0);
    EXPECT_EQ(ambiente().TipoUsuario, QStringLiteral("R"));
    EXPECT_EQ(ambiente().IdRequisitante, req);
    // The menu bar loses all its actions and is hidden, and the toolbar is hidden too.
    EXPECT_TRUE(principal->menuBar()->actions().isEmpty());
    EXPECT_TRUE(principal->menuBar()->isHidden());
    EXPECT_TRUE(principal->ToolBarPrincipal->isHidden());
    EXPECT_EQ(logs(), QStringList{QStringLiteral("LOGOU NO SISTEMA.")});
}

} // namespace
