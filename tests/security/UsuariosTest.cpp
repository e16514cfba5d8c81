// The users' register: the list and edit screens driven as a user would, what they write, what
// they refuse, and the switch-off of login when no active administrator is left. Also the schema
// step that widens the password column of an older database.

#include "UsuariosSuporte.h"

#include "BitBtnQ.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModulePermissoes.h"
#include "DataModuleRequisitantes.h"
#include "DataModuleUsuarios.h"
#include "LabelQ.h"
#include "TelaModal.h"
#include "uAtualizacoesDB.h"
#include "uDadosPerfis.h"
#include "uDadosRequisitantes.h"
#include "uDadosUsuarios.h"
#include "uLogin.h"
#include "uManutRequisitantes.h"
#include "uManutUsuarios.h"

#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

#include <functional>
#include <ostream>

// Lets gtest print a QString in failure output as quoted text instead of raw bytes.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::AoAbrir;

// The tests compare these texts verbatim against what the screens show, so they must match
// character for character.
const QString kDesabilitado = QStringLiteral(
    "O login/senha de usuários foi desabilitado, pois é necessário ter pelo menos um usuário ativo com o perfil de "
    "administrador cadastrado no sistema.");
const QString kConfirma = QStringLiteral(
    "Excluindo esse usuário você também vai excluir todos os logs desse usuário. Confirma a exclusão deste usuário ?");
const QString kExcluido = QStringLiteral("Usuário excluído com sucesso.");
const QString kCadastrado = QStringLiteral("Usuário cadastrado com sucesso.");
const QString kAlterado = QStringLiteral("Usuário alterado com sucesso.");

// Enters the field, types and leaves it by Tab, as far as the field can tell: the events are
// sent to it, so no window has to be the active one.
void digitaESai(TEditQ* campo, const QString& texto)
{
    // The field is cleared between entering and leaving without any key, and keyClicks then types
    // the text. The FocusOut at the end is what runs the field's check on leaving.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(campo, &entra);
    campo->clear();
    QTest::keyClicks(campo, texto);
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(campo, &sai);
}

class UsuariosTest : public qm::test::UsuariosFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so login is already on when the administrator is written.
        UsuariosFixture::SetUp();
        // Profile 1, which the list shows as ADMINISTRADORES. This active administrator also
        // becomes the logged-in user, so a single user is both the last administrator and the
        // current login.
        admin = insereUsuario(QStringLiteral("ADMIN"), QStringLiteral("SENHA1"), 1, QStringLiteral("A"), QStringLiteral("A"),
                              0, Forma::Segura, QStringLiteral("ADMINISTRADOR GERAL"));
        ambiente().AMB_IdUsuario = admin;
        ambiente().AMB_IdPerfilUsuario = 1;
    }

    void TearDown() override
    {
        // Both screens are hidden before the base TearDown resets the environment, so the next
        // test opens them from a closed state.
        fDadosUsuarios()->hide();
        fManutUsuarios()->hide();
        UsuariosFixture::TearDown();
    }

    static TfManutUsuarios* abreLista()
    {
        TfManutUsuarios* f = fManutUsuarios();
        // "Manutencao" is the same mode the menu passes when it opens this screen through
        // registroTelas().
        f->Operacao = QStringLiteral("Manutencao");
        f->show();
        return f;
    }

    // The dataset behind the grid. Tests locate a row in it to pick the row that "Alterar" and
    // "Excluir" act on.
    static qm::ClientDataSet& lista() { return dmUsuarios()->cdsUsuarios; }

    static QStringList grade(int coluna = 0)
    {
        // Reads the grid's model, so the result is exactly what is shown after any filter.
        const DBGrid* g = fManutUsuarios()->dbgUsuarios;
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, coluna).data().toString();
        return r;
    }

    // The edit screen over the list, in `modo`, for the user with `login` in "Alterar".
    TfDadosUsuarios* abreEdicao(const QString& modo, const QString& login = {})
    {
        // The list is opened first because "Alterar" edits the list's current row, and locate
        // moves that row to the wanted login.
        abreLista();
        if (!login.isEmpty())
            EXPECT_TRUE(lista().locate(QStringLiteral("LOGIN"), login));
        TfDadosUsuarios* d = fDadosUsuarios();
        // The mode is set before show(), since the screen's title and which fields are visible
        // depend on it after opening.
        d->Operacao = modo;
        d->show();
        return d;
    }

    void preenche(TfDadosUsuarios* d, const QString& nome, const QString& login, const QString& senha,
                  const QString& repete)
    {
        // Each field goes through digita, so the name and login are upper-cased as on the
        // keyboard, and the two passwords are too.
        digita(d->edNome, nome);
        digita(d->edLogin, login);
        digita(d->edSenha, senha);
        digita(d->edRSenha, repete);
    }

    int admin = 0;
};

// ---- the list ------------------------------------------------------------------------------

TEST_F(UsuariosTest, ListShowsUsersByNameAndFiltersByTheChosenColumn)
{
    // Beyond the administrator, there is BETO, inactive but still listed, under a new profile.
    // There is also CAL, of requester type with no profile, whose Perfil cell comes out empty.
    const int perfil = criaPerfil(QStringLiteral("ALMOXARIFES"));
    insereUsuario(QStringLiteral("BETO"), QStringLiteral("X"), perfil, QStringLiteral("I"), QStringLiteral("A"), 0,
                  Forma::Segura, QStringLiteral("ALBERTO SOUZA"));
    const int req = insereRequisitante(5, QStringLiteral("CARLA"));
    insereUsuario(QStringLiteral("CAL"), QStringLiteral("X"), 0, QStringLiteral("A"), QStringLiteral("R"), req,
                  Forma::Segura, QStringLiteral("CARLA LIMA"));

    // The checks in this function run while the list is open, and abriu() and ficouAberta() report
    // on it afterwards.
    AoAbrir<TfManutUsuarios> tela([&](TfManutUsuarios* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Usuários"));
        EXPECT_TRUE(f->btnNovo->isVisible());
        EXPECT_FALSE(f->btnSelecionar->isVisible());
        EXPECT_TRUE(f->rbNome->isChecked());
        EXPECT_EQ(f->gbFiltrarPor->title(), QStringLiteral("Filtrar por"));
        const QAbstractItemModel* m = f->dbgUsuarios->model();
        ASSERT_EQ(m->columnCount(), 3);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome Completo do Usuário"));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Login"));
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Perfil"));
        // The rows come ordered by full name, whatever order the logins were inserted in.
        EXPECT_EQ(grade(0), (QStringList{"ADMINISTRADOR GERAL", "ALBERTO SOUZA", "CARLA LIMA"}));
        EXPECT_EQ(grade(2), (QStringList{"ADMINISTRADORES", "ALMOXARIFES", ""}));

        struct Caso {
            bool porLogin;
            const char* texto;
            QStringList nomes;
        };
        // Typed text is upper-cased, so "a" filters logins by "A" and matches ADMIN and CAL but
        // not BETO. "lima" matches a name but no login. "%" brings back all three rows.
        const Caso casos[] = {
            {false, "lima", {"CARLA LIMA"}},
            {true, "a", {"ADMINISTRADOR GERAL", "CARLA LIMA"}},  // ADMIN, CAL
            {true, "lima", {}},                                  // a name, not a login
            {false, "%", {"ADMINISTRADOR GERAL", "ALBERTO SOUZA", "CARLA LIMA"}},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto);
            (c.porLogin ? f->rbLogin : f->rbNome)->setChecked(true);
            digita(f->edFiltro, QString::fromUtf8(c.texto));
            // Return in the filter field applies the filter, with no click on the filter button.
            QTest::keyClick(f->edFiltro, Qt::Key_Return);
            EXPECT_EQ(grade(0), c.nomes);
        }
        f->btnMostrarTodos->click();
        EXPECT_EQ(grade(0).size(), 3);
        f->btnFechar->click();
    });
    // Opened through the registry by name, as the menu does. ficouAberta() is false because the
    // function above clicked Fechar.
    ASSERT_TRUE(registroTelas().abre(QStringLiteral("TfManutUsuarios"), QStringLiteral("Manutencao")));
    EXPECT_TRUE(tela.abriu());
    EXPECT_FALSE(tela.ficouAberta());
}

// ---- new users and changes -------------------------------------------------------------------

TEST_F(UsuariosTest, NewUserIsStoredWithTheSafePasswordAndLogged)
{
    // In "Novo" with the default type, the profile choice is shown and the requester code is
    // hidden.
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Novo"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Inclusão de Novos Usuários"));
    EXPECT_FALSE(d->edCodigoRequisitante->isVisible());
    EXPECT_TRUE(d->cbPerfis->isVisible());
    EXPECT_FALSE(d->edMotivoInatividade->isVisible());
    EXPECT_TRUE(d->btnBRequisitante->isEnabled());
    EXPECT_TRUE(d->btnNRequisitante->isEnabled());
    // Everything is typed in lower case, to show that the stored name, login and password come out
    // upper-cased.
    preenche(d, QStringLiteral("maria silva"), QStringLiteral("maria"), QStringLiteral("abc123"), QStringLiteral("abc123"));
    d->btnGravar->click();

    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(d->lbStatus->text(), kCadastrado);
    // After saving a new user, the screen stays open and clears itself for the next entry, unlike
    // "Alterar", which closes.
    EXPECT_TRUE(d->isVisible());  // ready for the next user
    EXPECT_EQ(d->edNome->text(), QString());

    qm::Query q(db.connection(), QStringLiteral("SELECT id_usuario, nome, senha, id_perfil, tipo, ativo_inativo, "
                                                "id_requisitante FROM usuarios WHERE login = 'MARIA'"));
    ASSERT_TRUE(q.first());
    const int id = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("MARIA SILVA"));
    const QString senha = q.value(2).toString();
    // The safe form begins with the argon2id marker. The next check rules out the old MD5 of login
    // plus password.
    EXPECT_TRUE(senha.startsWith(QStringLiteral("$argon2id$"))) << senha.toStdString();
    EXPECT_NE(senha, GeraMD5(QStringLiteral("MARIAABC123")));
    EXPECT_EQ(q.value(3).toInt(), 1);  // the first profile by description
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("A"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("A"));
    // A user who is not a requester has NULL in id_requisitante.
    EXPECT_FALSE(q.value(6).isValid());
    q.close();
    // One log line, naming both the login and the name.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("NOVO USUÁRIO CADASTRADO, LOGIN:MARIA, NOME:MARIA SILVA.")});
    EXPECT_TRUE(lista().locate(QStringLiteral("ID_USUARIO"), id));
    // The list is reread after the save, so the new row is there with its profile description.
    EXPECT_EQ(lista().asString(QStringLiteral("DESCRICAO")), QStringLiteral("ADMINISTRADORES"));

    // The password typed in lower case is the one that logs in.
    EXPECT_TRUE(dmUsuarios()->Autentica(QStringLiteral("MARIA"), QStringLiteral("ABC123")).encontrado);
}

TEST_F(UsuariosTest, NewProfileFromTheUserScreenIsOfferedAtOnce)
{
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Novo"));
    // Only the administrators' profile exists before the new one.
    EXPECT_EQ(d->cbPerfis->count(), 1);
    AoAbrir<TfDadosPerfis> tela([&](TfDadosPerfis* p) {
        // "Novo_Fora" is the mode the profile screen gets when it is opened from the user screen.
        EXPECT_EQ(p->Operacao, QStringLiteral("Novo_Fora"));
        digita(p->findChild<TEditQ*>(QStringLiteral("edDescricao")), QStringLiteral("conferentes"));
        p->btnGravar->click();
        p->btnFechar->click();
    });
    d->btnNPerfil->click();
    EXPECT_TRUE(tela.abriu());
    // The combo is refilled once the profile screen closes, so the new profile can be chosen
    // straight away.
    EXPECT_EQ(d->cbPerfis->count(), 2);
    EXPECT_GE(d->cbPerfis->findText(QStringLiteral("CONFERENTES")), 0);
}

TEST_F(UsuariosTest, SaveRefusesEachMissingOrWrongFieldAndWritesNothing)
{
    // Requester 10 is free, 11 is inactive, and 12 is already tied to DONO. The cases refer to
    // them only by code, so the first two keys go unused.
    const int reqLivre = insereRequisitante(10, QStringLiteral("LIVRE"));
    const int reqInativo = insereRequisitante(11, QStringLiteral("PARADO"), QStringLiteral("I"));
    const int reqOcupado = insereRequisitante(12, QStringLiteral("OCUPADO"));
    insereUsuario(QStringLiteral("DONO"), QStringLiteral("X"), 0, QStringLiteral("A"), QStringLiteral("R"), reqOcupado,
                  Forma::Segura, QStringLiteral("DONO DO REQUISITANTE"));
    (void)reqLivre;
    (void)reqInativo;

    struct Caso {
        const char* nome;
        const char* usuario;
        const char* login;
        const char* senha;
        const char* repete;
        bool requisitante;
        const char* codigo;
        QString mensagem;
    };
    // In each case exactly one thing is wrong, and only the last message shown is compared.
    const Caso casos[] = {
        {"name with a character the database cannot store", "ANA 中", "NOVO", "A", "A", false, "",
         "O campo \"Nome Completo do Usuário\" contém o caractere \"中\", que o sistema não consegue gravar."},
        {"name blank", " ", "NOVO", "A", "A", false, "",
         "O campo do nome do usuário precisa ser preenchido, preencha o campo do nome do usuário e tente novamente."},
        {"password blank", "NOVO", "NOVO", "", "", false, "",
         "O campo da senha precisa ser preenchido, preencha o campo da senha e tente novamente."},
        {"passwords differ", "NOVO", "NOVO", "A", "B", false, "",
         "As senhas não estão iguais, digite novamente a senha e repita a senha."},
        {"login blank", "NOVO", "", "A", "A", false, "",
         "O campo do login precisa ser preenchido, preencha o campo do login e tente novamente."},
        {"login taken", "NOVO", "admin", "A", "A", false, "",
         "Esse login já está sendo usuado por outro usuário, tente outro login."},
        {"requester without code", "NOVO", "NOVO", "A", "A", true, "",
         "Usuários do tipo requisitante devem estar vinculados a um requisitante, preencha o campo do código do "
         "requisitante e tente novamente."},
        {"requester unknown", "NOVO", "NOVO", "A", "A", true, "99",
         "Requisitante não encontrado, verifique se digitou o campo do código do requisitante corretamente e tente "
         "novamente."},
        {"requester inactive", "NOVO", "NOVO", "A", "A", true, "11", "O requisitante está inativo."},
        {"requester already linked", "NOVO", "NOVO", "A", "A", true, "12",
         "O requisitante selecionado já está vinculado a outro usuário, o usuário: DONO DO REQUISITANTE. Escolha outro "
         "requisitante e tente novamente."},
    };
    const int usuariosAntes = contaUsuarios();
    const QVariant contadorAntes = db.scalar(QStringLiteral("SELECT valor FROM controle WHERE campo = 'ID_USUARIO'"));
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Novo"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case reopens the screen before its fields are typed over.
        d->hide();
        d->show();
        mensagens.clear();
        preenche(d, QString::fromUtf8(c.usuario), QString::fromUtf8(c.login), QString::fromUtf8(c.senha),
                 QString::fromUtf8(c.repete));
        if (c.requisitante) {
            // Index 1 of the type combo is the requester type. It swaps the profile choice for the
            // requester code.
            d->cbTipo->setCurrentIndex(1);
            EXPECT_TRUE(d->edCodigoRequisitante->isVisible());
            EXPECT_FALSE(d->cbPerfis->isVisible());
            digita(d->edCodigoRequisitante, QString::fromUtf8(c.codigo));
        }
        mensagens.clear();  // leaving a field may have spoken already
        d->btnGravar->click();
        ASSERT_FALSE(mensagens.isEmpty());
        EXPECT_EQ(mensagens.last().text, c.mensagem);
        EXPECT_EQ(contaUsuarios(), usuariosAntes);
    }
    // Refused saves use no key, since the ID_USUARIO counter is unchanged, and they write no log.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT valor FROM controle WHERE campo = 'ID_USUARIO'")), contadorAntes);
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(UsuariosTest, LeavingTheLoginFieldChecksItAtOnce)
{
    const QString emUso = QStringLiteral("Esse login já está sendo usuado por outro usuário, tente outro login.");
    struct Caso {
        const char* nome;
        const char* modo;
        const char* linha;  // the list row edited in "Alterar"
        const char* digitado;
        QStringList mensagens;
        const char* fica;
    };
    // BIA gives a second existing login to clash with in "Alterar".
    insereUsuario(QStringLiteral("BIA"), QStringLiteral("X"));
    const Caso casos[] = {
        {"another user's login", "Novo", "", "admin", {emUso}, ""},
        {"free login", "Novo", "", "novo", {}, "NOVO"},
        {"its own login", "Alterar", "ADMIN", "admin", {}, "ADMIN"},
        {"another's login in a change", "Alterar", "ADMIN", "bia", {emUso}, ""},
    };
    // Expected results: a clash shows the message and empties the field, a free login stays
    // upper-cased, and the login of the row being changed does not count as a clash.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fDadosUsuarios()->hide();
        TfDadosUsuarios* d = abreEdicao(QString::fromUtf8(c.modo), QString::fromUtf8(c.linha));
        mensagens.clear();
        digitaESai(d->edLogin, QString::fromUtf8(c.digitado));
        EXPECT_EQ(mensagens.firstLines(), c.mensagens);
        EXPECT_EQ(d->edLogin->text(), QString::fromUtf8(c.fica));
    }
}

TEST_F(UsuariosTest, RequesterUserIsLinkedToItsRequester)
{
    const int req = insereRequisitante(7, QStringLiteral("PEDRO ALVES"));
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Novo"));
    preenche(d, QStringLiteral("PEDRO"), QStringLiteral("PEDRO"), QStringLiteral("P"), QStringLiteral("P"));
    // From here on the user is of requester type, so the requester code field is in use.
    d->cbTipo->setCurrentIndex(1);
    // Leaving the code shows the requester's name, inactive ones too; an unknown code says so.
    struct Caso {
        const char* codigo;
        const char* nome;
        QStringList mensagens;
    };
    insereRequisitante(8, QStringLiteral("PARADO"), QStringLiteral("I"));
    const Caso casos[] = {
        {"99", "", {"Requisitante não encontrado."}},
        {"8", "PARADO", {}},
        {"7", "PEDRO ALVES", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        mensagens.clear();
        // Leaving the code field looks up the requester. An inactive one still shows its name, and
        // an unknown code leaves the name empty and shows a message.
        digitaESai(d->edCodigoRequisitante, QString::fromUtf8(c.codigo));
        EXPECT_EQ(d->edNomeRequisitante->text(), QString::fromUtf8(c.nome));
        EXPECT_EQ(mensagens.firstLines(), c.mensagens);
        // Emptied between cases, so the next lookup starts from a blank field.
        d->edCodigoRequisitante->clear();
    }
    digita(d->edCodigoRequisitante, QStringLiteral("7"));
    d->btnGravar->click();
    EXPECT_EQ(d->lbStatus->text(), kCadastrado);
    qm::Query q(db.connection(), QStringLiteral("SELECT tipo, id_requisitante, id_perfil FROM usuarios WHERE login = 'PEDRO'"));
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("R"));
    EXPECT_EQ(q.value(1).toInt(), req);
    // A requester user is saved with type R, the chosen requester's key, and no profile.
    EXPECT_FALSE(q.value(2).isValid());
    q.close();

    // Opened again for a change: the requester fields, not the profile.
    d->hide();
    d = abreEdicao(QStringLiteral("Alterar"), QStringLiteral("PEDRO"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de Usuário"));
    EXPECT_EQ(d->cbTipo->currentText(), QStringLiteral("REQUISITANTE"));
    EXPECT_EQ(d->edCodigoRequisitante->text(), QStringLiteral("7"));
    EXPECT_EQ(d->edNomeRequisitante->text(), QStringLiteral("PEDRO ALVES"));
    // On opening for a change, the password field is empty and has to be typed again.
    EXPECT_EQ(d->edSenha->text(), QString());
}

TEST_F(UsuariosTest, RequesterSearchFromTheUserScreenFillsTheCodeAndName)
{
    insereRequisitante(3, QStringLiteral("ANA"));
    insereRequisitante(1234, QStringLiteral("BRUNO COSTA"));
    // The menu's registration of the requesters list, as the program makes it at start.
    registroTelas().registra(QStringLiteral("TfManutRequisitantes"),
                             [](const QString& operacao) { AbreTelaCadastro(fManutRequisitantes(), operacao); });
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Novo"));
    d->cbTipo->setCurrentIndex(1);

    struct Caso {
        const char* gesto;
        std::function<void()> abre;
    };
    // The F5 key in the code field and the search button both open the same search.
    const Caso casos[] = {
        {"F5 in the code", [d] { QTest::keyClick(d->edCodigoRequisitante, Qt::Key_F5); }},
        {"search button", [d] { d->btnBRequisitante->click(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gesto);
        d->edCodigoRequisitante->clear();
        d->edNomeRequisitante->clear();
        mensagens.clear();
        // The search opens in "Busca" mode for "DadosUsuarios". Selecting the row with code 1234
        // hands its code and name back.
        AoAbrir<TfManutRequisitantes> busca([](TfManutRequisitantes* f) {
            EXPECT_EQ(f->Operacao, QStringLiteral("Busca"));
            EXPECT_EQ(f->Modulo, QStringLiteral("DadosUsuarios"));
            EXPECT_TRUE(f->btnSelecionar->isVisible());
            ASSERT_TRUE(dmRequisitantes()->CdsRequisitantes.locate(QStringLiteral("CODIGO"), 1234));
            f->btnSelecionar->click();
        });
        c.abre();
        ASSERT_TRUE(busca.abriu());
        EXPECT_FALSE(busca.ficouAberta());
        // Both fields were emptied before the search, so these values can only have come from the
        // pick.
        EXPECT_EQ(d->edCodigoRequisitante->valor().toInt64(), 1234);
        EXPECT_EQ(d->edNomeRequisitante->text(), QStringLiteral("BRUNO COSTA"));
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    }

    // Closed without a pick, the field keeps what it had.
    AoAbrir<TfManutRequisitantes> fechada([](TfManutRequisitantes* f) { f->btnFechar->click(); });
    d->btnBRequisitante->click();
    ASSERT_TRUE(fechada.abriu());
    EXPECT_EQ(d->edNomeRequisitante->text(), QStringLiteral("BRUNO COSTA"));

    // The picked requester is the one the user is tied to.
    preenche(d, QStringLiteral("BRUNO"), QStringLiteral("BRUNO"), QStringLiteral("B"), QStringLiteral("B"));
    d->btnGravar->click();
    EXPECT_EQ(d->lbStatus->text(), kCadastrado);
    // The join checks that the saved link points to the requester with code 1234, not just to some
    // key.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT r.codigo FROM usuarios u JOIN requisitantes r ON r.id_requisitante = "
                                       "u.id_requisitante WHERE u.login = 'BRUNO'"))
                  .toInt(),
              1234);
    // Removes the registration made above, so later tests do not see it.
    registroTelas().remove(QStringLiteral("TfManutRequisitantes"));
}

TEST_F(UsuariosTest, NewRequesterFromTheUserScreenCanBeTiedAtOnce)
{
    // A place, a department in that place and a stock are seeded before the new requester screen
    // is opened.
    db.connection().execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (1, 'SEDE')"));
    db.connection().execute(
        QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (1, 'COMPRAS', 1)"));
    db.connection().execute(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'GERAL')"));
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Novo"));
    d->cbTipo->setCurrentIndex(1);
    AoAbrir<TfDadosRequisitantes> tela([](TfDadosRequisitantes* r) {
        EXPECT_EQ(r->Operacao, QStringLiteral("Novo_Fora"));
        // No requester exists yet, so the new one is offered code 1.
        EXPECT_EQ(r->edCodigo->text(), QStringLiteral("1"));
        r->edNome->setText(QStringLiteral("CARLA"));
        r->btnGravar->click();
        r->btnFechar->click();
    });
    // F7 in the requester code field opens a new requester in "Novo_Fora" mode.
    QTest::keyClick(d->edCodigoRequisitante, Qt::Key_F7);
    ASSERT_TRUE(tela.abriu());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nome FROM requisitantes WHERE codigo = 1")).toString(),
              QStringLiteral("CARLA"));
    // Leaving the code field with 1 finds the requester just saved from the other screen.
    digitaESai(d->edCodigoRequisitante, QStringLiteral("1"));
    EXPECT_EQ(d->edNomeRequisitante->text(), QStringLiteral("CARLA"));
}

TEST_F(UsuariosTest, ChangeAsksForThePasswordAgainAndLogsTheLogins)
{
    // Stored in the old MD5 form, so the change below writes the password anew.
    const int id = insereUsuario(QStringLiteral("JOSE"), QStringLiteral("VELHA"), 1, QStringLiteral("A"),
                                 QStringLiteral("A"), 0, Forma::Md5, QStringLiteral("JOSE"));
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Alterar"), QStringLiteral("JOSE"));
    EXPECT_EQ(d->edLogin->text(), QStringLiteral("JOSE"));
    // In "Alterar" the password is required again, and saving with it empty is refused.
    d->btnGravar->click();  // the password is asked anew
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral(
                                     "O campo da senha precisa ser preenchido, preencha o campo da senha e tente novamente.")});
    mensagens.clear();
    preenche(d, QStringLiteral("JOSE SANTOS"), QStringLiteral("ZE"), QStringLiteral("NOVA"), QStringLiteral("NOVA"));
    d->btnGravar->click();
    // A change shows a message box and closes the screen, where a new user only sets the status
    // label.
    EXPECT_EQ(mensagens.texts(), QStringList{kAlterado});
    EXPECT_FALSE(d->isVisible());
    // The log line holds both the old and the new login.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("USUÁRIO ALTERADO, LOGIN ANTIGO:JOSE, NOVO LOGIN:ZE.")});
    // The new password is checked against the new login, ZE, because the stored form is computed
    // from the login together with the password.
    EXPECT_TRUE(ConfereSenha(QStringLiteral("ZE"), QStringLiteral("NOVA"), senhaGuardada(id)).confere);
    EXPECT_EQ(lista().asString(QStringLiteral("NOME")), QStringLiteral("JOSE SANTOS"));
}

TEST_F(UsuariosTest, RefusedWriteLeavesNothingAndRereadsTheList)
{
    // The database refuses one name; the screens know nothing of it, as of any database refusal.
    qm::Connection& con = db.connection();
    // The connection is reopened before the table is altered, as the last test does before
    // dropping it.
    const qm::ConnectionParams parametros = con.params();
    con.close();
    con.open(parametros);
    // The constraint refuses only the name RECUSADO, so the screens' own checks all pass and the
    // refusal comes from the database.
    con.execute(QStringLiteral("ALTER TABLE usuarios ADD CONSTRAINT ck_teste_nome CHECK (nome <> 'RECUSADO')"));
    insereUsuario(QStringLiteral("JOSE"), QStringLiteral("X"), 1, QStringLiteral("A"), QStringLiteral("A"), 0,
                  Forma::Segura, QStringLiteral("JOSE"));

    struct Caso {
        const char* modo;
        const char* linha;
        QString mensagem;
        bool fica;
    };
    // In both modes the refusal gives a warning and leaves the screen open with what was typed.
    const Caso casos[] = {
        {"Novo", "", "Não foi possível cadastrar o usuário. Tente novamente, caso o problema persista entre em contato "
                     "com o suporte técnico.", true},
        {"Alterar", "JOSE", "Não foi possível alterar o usuário. Tente novamente, caso o problema persista entre em "
                            "contato com o suporte técnico.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        fDadosUsuarios()->hide();
        TfDadosUsuarios* d = abreEdicao(QString::fromUtf8(c.modo), QString::fromUtf8(c.linha));
        mensagens.clear();
        preenche(d, QStringLiteral("RECUSADO"), QStringLiteral("OUTRO"), QStringLiteral("S"), QStringLiteral("S"));
        d->btnGravar->click();
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
        EXPECT_EQ(mensagens.last().text, c.mensagem);
        EXPECT_EQ(d->isVisible(), c.fica);
        // Two users remain, ADMIN and JOSE, and no OUTRO row or log line was written.
        EXPECT_EQ(contaUsuarios(), 2);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM usuarios WHERE login = 'OUTRO'")).toInt(), 0);
        EXPECT_TRUE(logs().isEmpty());
        // The list shows what the database holds, with nothing pending.
        EXPECT_EQ(lista().recordCount(), 2);
        EXPECT_EQ(lista().changeCount(), 0);
        EXPECT_FALSE(lista().locate(QStringLiteral("NOME"), QStringLiteral("RECUSADO")));
    }
    // A failed write does not touch the login setting.
    EXPECT_EQ(loginConfigurado(), QStringLiteral("S"));
}

// ---- the last administrator --------------------------------------------------------------------

TEST_F(UsuariosTest, DeactivatingTheLastAdministratorSwitchesLoginOff)
{
    TfDadosUsuarios* d = abreEdicao(QStringLiteral("Alterar"), QStringLiteral("ADMIN"));
    // Editing a user requires the password to be typed again, even when it stays the same.
    digita(d->edSenha, QStringLiteral("SENHA1"));
    digita(d->edRSenha, QStringLiteral("SENHA1"));
    // Index 1 of the active combo makes the user inactive, and that shows the reason field.
    d->cbAtivo->setCurrentIndex(1);
    EXPECT_TRUE(d->edMotivoInatividade->isVisible());
    digita(d->edMotivoInatividade, QStringLiteral("ferias"));
    d->btnGravar->click();
    // The change is reported first. The check that finds no active administrator left then
    // switches login off in the database and in ambiente().
    EXPECT_EQ(mensagens.texts(), (QStringList{kAlterado, kDesabilitado}));
    EXPECT_EQ(loginConfigurado(), QStringLiteral("N"));
    EXPECT_EQ(ambiente().AMB_Login, QStringLiteral("N"));
    // The reason was typed in lower case and is stored upper-cased.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT motivo_inatividade FROM usuarios WHERE id_usuario = :id"),
                        {{QStringLiteral("id"), admin}})
                  .toString(),
              QStringLiteral("FERIAS"));
}

TEST_F(UsuariosTest, AnotherActiveAdministratorKeepsLoginOn)
{
    // ADMIN2 gets the defaults: profile 1, active, type A. OPER is under a profile of its own.
    insereUsuario(QStringLiteral("ADMIN2"), QStringLiteral("X"));
    const int outro = insereUsuario(QStringLiteral("OPER"), QStringLiteral("X"), criaPerfil());
    (void)outro;
    TfManutUsuarios* f = abreLista();
    ASSERT_TRUE(lista().locate(QStringLiteral("LOGIN"), QStringLiteral("ADMIN2")));
    // A "Yes" answer is queued for the confirmation question.
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // ADMIN is still an active administrator after ADMIN2 is deleted, so no switch-off message
    // appears and login stays on.
    EXPECT_EQ(mensagens.firstLines(), (QStringList{kConfirma, kExcluido}));
    EXPECT_EQ(loginConfigurado(), QStringLiteral("S"));
}

TEST_F(UsuariosTest, DeletingTheLastAdministratorSwitchesLoginOffAndTakesItsLogs)
{
    // Logged in as an operator whose profile may delete users.
    const int oper = insereUsuario(QStringLiteral("OPER"), QStringLiteral("X"), criaPerfil());
    ambiente().AMB_IdUsuario = oper;
    ambiente().AMB_IdPerfilUsuario = db.scalar(QStringLiteral("SELECT id_perfil FROM usuarios WHERE id_usuario = :id"),
                                               {{QStringLiteral("id"), oper}})
                                         .toInt();
    // A log line is written for ADMIN to show that its logs are deleted along with it.
    db.connection().execute(QStringLiteral("INSERT INTO log_usuarios (id_log, id_usuario, descricao, data, hora) VALUES "
                                           "(900, :id, 'LOGOU NO SISTEMA.', CURRENT_DATE, CURRENT_TIMESTAMP)"),
                            {{QStringLiteral("id"), admin}});

    TfManutUsuarios* f = abreLista();
    ASSERT_TRUE(lista().locate(QStringLiteral("LOGIN"), QStringLiteral("ADMIN")));
    mensagens.answer(QMessageBox::Yes);  // "Sim" to the question, whose default is "Não"
    f->btnExcluir->click();
    // The switch-off message comes before the success message, so login is already off when the
    // deletion finishes.
    EXPECT_EQ(mensagens.firstLines(), (QStringList{kConfirma, kDesabilitado, kExcluido}));
    EXPECT_EQ(loginConfigurado(), QStringLiteral("N"));
    EXPECT_EQ(ambiente().AMB_Login, QStringLiteral("N"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM usuarios WHERE id_usuario = :id"), {{QStringLiteral("id"), admin}})
                  .toInt(),
              0);
    // Its log lines went with it; with login now off the deletion itself is not logged.
    EXPECT_TRUE(logs().isEmpty()) << logs().join('|').toStdString();
    // The list is reread, so the deleted row is gone from it too.
    EXPECT_FALSE(lista().locate(QStringLiteral("LOGIN"), QStringLiteral("ADMIN")));
}

TEST_F(UsuariosTest, DeletionRefusalsChangeNothing)
{
    const int oper = insereUsuario(QStringLiteral("OPER"), QStringLiteral("X"), criaPerfil());
    struct Caso {
        const char* nome;
        const char* login;  // the chosen row; nullptr: an empty list
        QMessageBox::StandardButton resposta;
        QStringList mensagens;
    };
    // The logged-in user is refused before any question is asked. Answering No stops after the
    // question. An empty list is refused with its own message.
    const Caso casos[] = {
        {"logged-in user", "ADMIN", QMessageBox::Yes,
         {"Você não pode excluir o usuário estando logado com ele, para excluir esse usuário saia do sistema e entre no "
          "sistema com outro login e senha."}},
        {"answered no", "OPER", QMessageBox::No, {kConfirma}},
        {"nothing chosen", nullptr, QMessageBox::Yes,
         {"Nenhum usuário foi selecionado. Selecione o usuário que deseja excluir e clique no botão \"Excluir\"."}},
    };
    TfManutUsuarios* f = abreLista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        mensagens.answer(c.resposta);
        // For a case with a row, all rows are shown again before the row is located. For the empty
        // case, the filter NINGUEM matches no user.
        if (c.login) {
            f->btnMostrarTodos->click();
            ASSERT_TRUE(lista().locate(QStringLiteral("LOGIN"), QString::fromUtf8(c.login)));
        } else {
            digita(f->edFiltro, QStringLiteral("NINGUEM"));
            f->btnFiltrar->click();
        }
        f->btnExcluir->click();
        EXPECT_EQ(mensagens.firstLines(), c.mensagens);
        EXPECT_EQ(contaUsuarios(), 2);
        // Answers queued but not used by a case are used up here, so the next case starts with
        // none waiting.
        while (mensagens.pendingAnswers() > 0)
            mensagens.confirm({});
    }
    (void)oper;
    EXPECT_EQ(loginConfigurado(), QStringLiteral("S"));
}

TEST_F(UsuariosTest, DeniedPermissionStopsTheButtons)
{
    const int perfil = criaPerfil();
    // Only these three codes of the new profile are set to 'X'. The test then expects the new,
    // change and delete buttons to be refused.
    db.connection().execute(QStringLiteral("UPDATE permissoes_perfis SET permissao = 'X' WHERE id_perfil = :p AND "
                                           "codigo_modulo IN ('06.04.02.01', '06.04.02.02', '06.04.02.03')"),
                            {{QStringLiteral("p"), perfil}});
    ambiente().AMB_IdPerfilUsuario = perfil;
    TfManutUsuarios* f = abreLista();
    ASSERT_TRUE(lista().locate(QStringLiteral("LOGIN"), QStringLiteral("ADMIN")));
    // Each button shows the same refusal, and the edit screen never opens.
    for (TBitBtnQ* b : {f->btnNovo, f->btnAlterar, f->btnExcluir}) {
        mensagens.clear();
        b->click();
        EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Sem permissão para entrar nesse módulo.")});
        EXPECT_FALSE(fDadosUsuarios()->isVisible());
    }
    // No user was added or deleted: only ADMIN exists, and criaPerfil adds no user.
    EXPECT_EQ(contaUsuarios(), 1);
}

// ---- an older database -------------------------------------------------------------------------

TEST_F(UsuariosTest, NarrowPasswordColumnIsWidenedAndItsMd5UserStillLogsIn)
{
    qm::Connection& con = db.connection();
    // A fresh attachment: statements prepared on the table would keep it from being dropped.
    const qm::ConnectionParams parametros = con.params();
    con.close();
    con.open(parametros);
    con.execute(QStringLiteral("DROP TABLE usuarios"));
    // The table is recreated as an older database had it, with senha only 32 characters wide.
    con.execute(QStringLiteral("CREATE TABLE usuarios (id_usuario INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(50), "
                               "login VARCHAR(20), senha VARCHAR(32), id_perfil INTEGER, tipo CHAR(1), id_requisitante "
                               "INTEGER, ativo_inativo CHAR(1), motivo_inatividade VARCHAR(50))"));
    // Reads the declared width of usuarios.senha from the Firebird system tables.
    const QString largura = QStringLiteral(
        "SELECT f.rdb$character_length FROM rdb$relation_fields rf JOIN rdb$fields f ON f.rdb$field_name = "
        "rf.rdb$field_source WHERE rf.rdb$relation_name = 'USUARIOS' AND rf.rdb$field_name = 'SENHA'");
    ASSERT_EQ(db.scalar(largura).toInt(), 32);
    // A user stored in MD5 form, which fits the narrow column.
    const int id = insereUsuario(QStringLiteral("ANTIGO"), QStringLiteral("123"), 1, QStringLiteral("A"),
                                 QStringLiteral("A"), 0, Forma::Md5);

    // The version is the program's own: the step runs for the column, not for a version.
    EXPECT_TRUE(ChecaVersaoSistema());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    // The column is widened to kTamanhoHashSenha, and the MD5 value already there is kept as it
    // was.
    EXPECT_EQ(db.scalar(largura).toInt(), kTamanhoHashSenha);
    EXPECT_EQ(senhaGuardada(id), GeraMD5(QStringLiteral("ANTIGO123")));

    // No user is set as logged in, so an id set after the click can only come from this login.
    ambiente().AMB_IdUsuario = 0;
    TfLogin* l = fLogin();
    l->show();
    // Typed in lower case, the login is upper-cased to ANTIGO, and it matches the MD5 of
    // "ANTIGO123".
    digita(l->edLogin, QStringLiteral("antigo"));
    digita(l->edSenha, QStringLiteral("123"));
    l->btnLogin->click();
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(ambiente().AMB_IdUsuario, id);
    // A successful login with an MD5 password rewrites it in the safe form.
    EXPECT_TRUE(senhaGuardada(id).startsWith(QStringLiteral("$argon2id$")));

    // Run again, the check finds nothing to do.
    mensagens.clear();
    // The column is already wide, so the second run shows no message.
    EXPECT_TRUE(ChecaVersaoSistema());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(UsuariosTest, CodesAddedByANewerProgramAreGrantedToTheAdministratorsOnly)
{
    // A database made before the codes 06.08 and 06.09: its administrators lack them, and a
    // profile of the users' own has only what was given to it.
    db.connection().execute(QStringLiteral("DELETE FROM permissoes_perfis WHERE id_perfil = 1 AND codigo_modulo IN "
                                           "('06.08', '06.09')"));
    db.connection().execute(QStringLiteral("INSERT INTO perfis (id_perfil, descricao) VALUES (77, 'CONSULTA')"));
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM permissoes_perfis WHERE id_perfil = %1");
    const int antes = db.scalar(conta.arg(1)).toInt();

    EXPECT_TRUE(ChecaVersaoSistema());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    // Exactly the two missing codes are added to profile 1, and profile 77 gets none.
    EXPECT_EQ(db.scalar(conta.arg(1)).toInt(), antes + 2);
    EXPECT_EQ(db.scalar(conta.arg(77)).toInt(), 0);
    // The current profile is still 1 from SetUp, so the permission granted to it is now in effect.
    EXPECT_TRUE(dmPermissoes()->TemPermissao(QStringLiteral("06.09"), false));

    // Nothing left to grant: a second start adds nothing.
    EXPECT_TRUE(ChecaVersaoSistema());
    // The codes are granted only where they are missing, so the count does not grow on the second
    // run.
    EXPECT_EQ(db.scalar(conta.arg(1)).toInt(), antes + 2);
}

} // namespace
