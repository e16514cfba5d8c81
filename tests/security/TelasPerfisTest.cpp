// The profile screens driven as a user would, against a real database: the list, the edit
// screen, the deletion, the administrators' profile that neither changes nor goes, and the
// permission each button asks; and the menu's registration of the security screens.

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CatalogoPermissoes.h"
#include "DBGrid.h"
#include "DataModulePerfis.h"
#include "DataModulePermissoes.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "RecordingPresenter.h"
#include "Seguranca.h"
#include "TelaModal.h"
#include "TelaTeste.h"
#include "Telas.h"
#include "TelasSeguranca.h"
#include "TestDatabase.h"
#include "uDadosPerfis.h"
#include "uManutPerfis.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <ostream>

namespace {

using qm::test::AoAbrir;
using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

// Shown when the description is empty or only spaces.
const QString kVazia = QStringLiteral("A descrição não foi preenchida. Preencha a descrição do perfil e tente novamente.");
const QString kDuplicada = QStringLiteral("Já existe outro perfil com a mesma descrição, não é possível ter dois ou mais "
                                          "perfis de usuários com a mesma descrição.");
// The success of a new profile appears in the edit screen's status label, not as a message.
const QString kCadastrado = QStringLiteral("Perfil de usuários cadastrado com sucesso.");
// Unlike kCadastrado, this one is shown through the presenter after the edit screen closes.
const QString kAlterado = QStringLiteral("Perfil de usuários alterado com sucesso.");
// Asked as a Confirmacao; the answer the presenter gives decides whether the deletion goes on.
const QString kConfirma = QStringLiteral("Confirma a exclusão desse perfil ?");
const QString kExcluido = QStringLiteral("Perfil excluído com sucesso.");
const QString kSemPermissao = QStringLiteral("Sem permissão para entrar nesse módulo.");

// mensagens, logs(), digita, clica, coluna and grade come from TelaTeste.
class TelasPerfisTest : public qm::test::TelaTeste {
protected:
    void TearDown() override
    {
        // The list is hidden before the base class's teardown.
        fManutPerfis()->hide();
        TelaTeste::TearDown();
    }

    // A profile made as the program makes it, with its whole catalogue granted.
    int criaPerfil(const QString& descricao) { return dmPerfis()->Gravar(0, descricao, QStringLiteral("Novo")); }

    // Ordered by id, so profiles read in the order they were made, unlike the grid, which sorts by
    // description.
    QStringList perfisNoBanco() { return coluna(QStringLiteral("SELECT descricao FROM perfis ORDER BY id_perfil")); }

    // Counts the profile's rows whatever their mark.
    int contaPermissoes(int idPerfil)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM permissoes_perfis WHERE id_perfil = :p"), {{"p", idPerfil}})
            .toInt();
    }

    // How many rows of the profile grant, by their mark.
    int contaConcessoes(int idPerfil)
    {
        // Each row's id and raw mark go to RetornaPermissao, and only rows it answers "S" for are
        // counted, so grants are counted as the program reads them rather than by the stored
        // value.
        qm::Query q(db.connection(), QStringLiteral("SELECT id_permissao_perfil, permissao FROM permissoes_perfis "
                                                    "WHERE id_perfil = :p"));
        q.bind(QStringLiteral("p"), idPerfil);
        q.open();
        int n = 0;
        while (q.next())
            n += dmPermissoes()->RetornaPermissao(q.value(0).toInt(), idPerfil, q.value(1).toString()) == QLatin1String("S");
        return n;
    }

    static QStringList grade() { return TelaTeste::grade(fManutPerfis()->dbgPerfis); }

    // The dataset behind the list grid; its current record is the profile that Alterar and Excluir
    // act on.
    static qm::ClientDataSet& lista() { return dmPerfis()->CdsPerfis; }

    static TfManutPerfis* abreLista()
    {
        TfManutPerfis* f = fManutPerfis();
        f->show();
        return f;
    }

    // A failed ASSERT here ends only this helper, and the calling test carries on.
    static void posiciona(const QString& descricao)
    {
        ASSERT_TRUE(lista().locate(QStringLiteral("DESCRICAO"), descricao)) << descricao.toStdString();
    }
};

// ---- the menu --------------------------------------------------------------------------------

TEST_F(TelasPerfisTest, MenuOpensEachSecurityScreen)
{
    // ALMOXARIFES is made first because, as TelaPermissoesTest shows, the permissions screen
    // closes at once when only the administrators' profile exists.
    criaPerfil(QStringLiteral("ALMOXARIFES"));
    RegistraTelasSeguranca();

    struct Caso {
        QString nome;
        QString objeto;  // the screen's objectName
        QString caption;
    };
    const Caso casos[] = {
        {QStringLiteral("TfManutPerfis"), QStringLiteral("fManutPerfis"), QStringLiteral("Perfis de Usuários")},
        {QStringLiteral("TfManutPermissoes"), QStringLiteral("fManutPermissoes"),
         QStringLiteral("Define as Permissões de Acesso dos Perfis de Usuários")},
        {QStringLiteral("TfConsultaLogsUsuarios"), QStringLiteral("fConsultaLogsUsuarios"),
         QStringLiteral("Consulta de Logs de Usuários")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        ASSERT_TRUE(registroTelas().existe(c.nome));
        QString aberta;
        QString titulo;
        // Records the opened dialog's objectName and title, then closes it. abriu() and not
        // ficouAberta() together show it opened and then closed.
        AoAbrir<QDialog> tela([&](QDialog* d) {
            aberta = d->objectName();
            titulo = d->windowTitle();
            d->findChild<TBitBtnQ*>(QStringLiteral("btnFechar"))->click();
        });
        EXPECT_TRUE(registroTelas().abre(c.nome, QStringLiteral("Manutencao")));
        EXPECT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
        EXPECT_EQ(aberta, c.objeto);
        EXPECT_EQ(titulo, c.caption);
        // Removing each name after its case keeps the registrations from carrying into later
        // tests.
        registroTelas().remove(c.nome);
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

// ---- the list --------------------------------------------------------------------------------

TEST_F(TelasPerfisTest, ListShowsEveryProfileByDescriptionAndFilters)
{
    for (const char* d : {"COMPRADORES", "ALMOXARIFES", "ALMOXARIFES DE OBRA"})
        criaPerfil(QString::fromLatin1(d));
    TfManutPerfis* f = abreLista();

    EXPECT_EQ(f->windowTitle(), QStringLiteral("Perfis de Usuários"));
    EXPECT_EQ(f->gbFiltro->title(), QStringLiteral("Filtro"));
    EXPECT_FALSE(f->btnConsultar->isVisible());
    ASSERT_EQ(f->dbgPerfis->model()->columnCount(), 1);
    EXPECT_EQ(f->dbgPerfis->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    // Sorted by description, with the administrators' profile included. recNo 1 below means the
    // first record is current.
    EXPECT_EQ(grade(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES", "ALMOXARIFES DE OBRA", "COMPRADORES"}));
    EXPECT_EQ(lista().recNo(), 1);

    struct Caso {
        const char* digitado;
        QStringList esperado;
    };
    // Matching ignores case ("almox") and finds text in the middle ("DE OBRA"). No match leaves an
    // empty grid.
    const Caso casos[] = {
        {"almox", {"ALMOXARIFES", "ALMOXARIFES DE OBRA"}},
        {"DE OBRA", {"ALMOXARIFES DE OBRA"}},
        {"ZZZ", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        digita(f->edFiltro, QString::fromLatin1(c.digitado));
        QTest::keyClick(f->edFiltro, Qt::Key_Return);
        EXPECT_EQ(grade(), c.esperado);
        f->btnMostrarTodos->click();
        EXPECT_EQ(grade().size(), 4);
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

// ---- the edit screen -------------------------------------------------------------------------

TEST_F(TelasPerfisTest, NewProfileGetsTheWholeCatalogueGrantedAndTheScreenStaysOpen)
{
    TfManutPerfis* f = abreLista();
    AoAbrir<TfDadosPerfis> dados([&](TfDadosPerfis* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Cadastramento de Novos Perfis de Usuários"));
        EXPECT_EQ(d->lbDescricao->text(), QStringLiteral("Descriçao do Perfil de Usuários"));
        EXPECT_EQ(d->edDescricao->maxLength(), 30);
        EXPECT_EQ(d->focusWidget(), d->edDescricao);
        // The edit screen stays open across saves: after each one the field is cleared and focused
        // again, and the status label shows kCadastrado on a 2500 ms timer.
        for (const char* texto : {"almoxarifes", "compradores"}) {
            SCOPED_TRACE(texto);
            digita(d->edDescricao, QString::fromLatin1(texto));
            d->btnGravar->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->lbStatus->text(), kCadastrado);
            EXPECT_TRUE(d->Timer1->isActive());
            EXPECT_EQ(d->Timer1->interval(), 2500);
            EXPECT_TRUE(d->edDescricao->text().isEmpty());
            EXPECT_EQ(d->focusWidget(), d->edDescricao);
        }
        d->btnFechar->click();
    });
    f->btnNovo->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_FALSE(dados.ficouAberta());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();

    // The lower-case text typed is stored upper-cased.
    EXPECT_EQ(perfisNoBanco(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES", "COMPRADORES"}));
    for (const char* descricao : {"ALMOXARIFES", "COMPRADORES"}) {
        SCOPED_TRACE(descricao);
        const int id = db.scalar(QStringLiteral("SELECT id_perfil FROM perfis WHERE descricao = :d"),
                                 {{"d", QString::fromLatin1(descricao)}})
                           .toInt();
        // A new profile gets 107 rows and every one of them grants.
        EXPECT_EQ(contaPermissoes(id), 107);
        EXPECT_EQ(contaConcessoes(id), 107);
        ASSERT_TRUE(lista().locate(QStringLiteral("ID_PERFIL"), id));
        EXPECT_EQ(lista().asString(QStringLiteral("DESCRICAO")), QString::fromLatin1(descricao));
    }
    // No pending changes in the list's dataset: the new rows arrived without being left as unsaved
    // edits.
    EXPECT_EQ(lista().changeCount(), 0);
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("NOVO PERFIL CADASTRADO, DESCRIÇÃO:ALMOXARIFES"),
                                   QStringLiteral("NOVO PERFIL CADASTRADO, DESCRIÇÃO:COMPRADORES")}));
}

TEST_F(TelasPerfisTest, ProfileMadeFromAnotherScreenIsLoggedAndLeavesTheListAlone)
{
    // With Operacao "Novo_Fora" the edit screen is opened by itself through exec, not from the
    // list. It still grants, logs and stays open after a save.
    TfDadosPerfis* d = fDadosPerfis();
    d->Operacao = QStringLiteral("Novo_Fora");
    AoAbrir<TfDadosPerfis> dados([&](TfDadosPerfis* t) {
        EXPECT_EQ(t->windowTitle(), QStringLiteral("Cadastramento de Novos Perfis de Usuários"));
        digita(t->edDescricao, QStringLiteral("VIGIAS"));
        t->btnGravar->click();
        EXPECT_EQ(t->lbStatus->text(), kCadastrado);
        EXPECT_TRUE(t->isVisible());
        t->btnFechar->click();
    });
    d->exec();
    ASSERT_TRUE(dados.abriu());
    const int id = db.scalar(QStringLiteral("SELECT id_perfil FROM perfis WHERE descricao = 'VIGIAS'")).toInt();
    EXPECT_EQ(contaConcessoes(id), 107);
    EXPECT_EQ(logs(), QStringList{QStringLiteral("NOVO PERFIL CADASTRADO, DESCRIÇÃO:VIGIAS")});
}

TEST_F(TelasPerfisTest, ChangeRenamesOnlyAndCloses)
{
    // The withdrawn row must survive the rename. 107 rows, of which 106 grant, shows only the
    // description changed.
    const int id = criaPerfil(QStringLiteral("ALMOXARIFES"));
    // One right withdrawn beforehand: a change of the description must leave it withdrawn.
    db.connection().execute(QStringLiteral("UPDATE permissoes_perfis SET permissao = 'X' WHERE id_perfil = :p AND "
                                           "codigo_modulo = '01'"),
                            {{"p", id}});
    TfManutPerfis* f = abreLista();
    posiciona(QStringLiteral("ALMOXARIFES"));

    // The field opens with the current description, and typing replaces it. This screen, unlike a
    // new profile, closes itself after a good save.
    AoAbrir<TfDadosPerfis> dados([&](TfDadosPerfis* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de um Perfil de Usuários"));
        EXPECT_EQ(d->Id, id);
        EXPECT_EQ(d->edDescricao->text(), QStringLiteral("ALMOXARIFES"));
        digita(d->edDescricao, QStringLiteral("Almoxarifes gerais"));
        d->btnGravar->click();
        EXPECT_FALSE(d->isVisible());
    });
    f->btnAlterar->click();
    ASSERT_TRUE(dados.abriu());
    EXPECT_FALSE(dados.ficouAberta());

    EXPECT_EQ(mensagens.texts(), QStringList{kAlterado});
    EXPECT_EQ(perfisNoBanco(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES GERAIS"}));
    // The line holds the old and the new description.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("ALTEROU PERFIL CADASTRADO, DESCRIÇÃO ANTIGA:ALMOXARIFES, NOVA "
                                                 "DESCRICAO:ALMOXARIFES GERAIS")});
    EXPECT_EQ(lista().asString(QStringLiteral("DESCRICAO")), QStringLiteral("ALMOXARIFES GERAIS"));
    EXPECT_EQ(contaPermissoes(id), 107);
    EXPECT_EQ(contaConcessoes(id), 106);
}

TEST_F(TelasPerfisTest, BlankOrRepeatedDescriptionIsRefusedAndNothingIsWritten)
{
    criaPerfil(QStringLiteral("ALMOXARIFES"));
    criaPerfil(QStringLiteral("COMPRADORES"));
    TfManutPerfis* f = abreLista();
    const int permissoesAntes = db.scalar(QStringLiteral("SELECT COUNT(*) FROM permissoes_perfis")).toInt();

    struct Caso {
        const char* nome;
        bool alterar;  // on COMPRADORES; otherwise "Novo"
        QString digitado;
        QString mensagem;  // empty: accepted
    };
    // The duplicate check covers the administrators' profile too. A profile keeping its own name
    // is not a duplicate of itself, so that case is accepted and closes.
    const Caso casos[] = {
        {"novo vazio", false, QString(), kVazia},
        {"novo só de espaços", false, QStringLiteral("   "), kVazia},
        {"novo repetido", false, QStringLiteral("ALMOXARIFES"), kDuplicada},
        {"novo como o dos administradores", false, QStringLiteral("ADMINISTRADORES"), kDuplicada},
        {"alterar vazio", true, QString(), kVazia},
        {"alterar para o nome de outro", true, QStringLiteral("ALMOXARIFES"), kDuplicada},
        {"alterar mantendo o próprio nome", true, QStringLiteral("COMPRADORES"), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        // The log is emptied in every case, so a refused case can prove it wrote nothing.
        db.connection().execute(QStringLiteral("DELETE FROM log_usuarios"));
        if (c.alterar)
            posiciona(QStringLiteral("COMPRADORES"));
        AoAbrir<TfDadosPerfis> dados([&](TfDadosPerfis* d) {
            digita(d->edDescricao, c.digitado);
            d->btnGravar->click();
            if (c.mensagem.isEmpty()) {
                EXPECT_FALSE(d->isVisible());
                return;
            }
            // On refusal the screen stays open, keeps exactly what was typed (blanks included) and
            // returns focus to the field.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->edDescricao->text(), c.digitado);
            EXPECT_EQ(d->focusWidget(), d->edDescricao);
            d->btnFechar->click();
        });
        (c.alterar ? f->btnAlterar : f->btnNovo)->click();
        ASSERT_TRUE(dados.abriu());
        EXPECT_FALSE(dados.ficouAberta());
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(mensagens.texts(), QStringList{kAlterado});
        } else {
            // The refusal comes as an Informacao message.
            EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{c.mensagem});
            EXPECT_TRUE(logs().isEmpty());
        }
        EXPECT_EQ(perfisNoBanco(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES", "COMPRADORES"}));
        // The permission rows keep their starting count in every case, so a refusal also writes no
        // rows.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM permissoes_perfis")).toInt(), permissoesAntes);
    }
}

TEST_F(TelasPerfisTest, FailedSaveRollsBackAndShowsItsPrefix)
{
    const int id = criaPerfil(QStringLiteral("ALMOXARIFES"));
    // The constraint makes the database refuse any description holding "RECUSADO", which forces a
    // failure on insert.
    db.connection().execute(QStringLiteral("ALTER TABLE perfis ADD CONSTRAINT ck_perfil_teste CHECK "
                                           "(descricao NOT CONTAINING 'RECUSADO')"));
    TfManutPerfis* f = abreLista();
    const int permissoesAntes = db.scalar(QStringLiteral("SELECT COUNT(*) FROM permissoes_perfis")).toInt();

    // A new profile whose description the database refuses, and a change of a profile another
    // workstation deleted meanwhile.
    struct Caso {
        const char* nome;
        bool alterar;
        QString prefixo;
    };
    const Caso casos[] = {
        {"novo", false, QStringLiteral("Não foi possível cadastrar o novo perfil de usuários, mensagem:")},
        {"alterar", true, QStringLiteral("Não foi possível alterar o perfil de usuários, mensagem:")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        if (c.alterar) {
            posiciona(QStringLiteral("ALMOXARIFES"));
            // A second connection deletes ALMOXARIFES and its rows while the list still shows it,
            // so the change hits a row that is gone.
            auto outra = db.openAnother();
            outra->execute(QStringLiteral("DELETE FROM permissoes_perfis WHERE id_perfil = :p"), {{"p", id}});
            outra->execute(QStringLiteral("DELETE FROM perfis WHERE id_perfil = :p"), {{"p", id}});
            outra->close();
        }
        AoAbrir<TfDadosPerfis> dados([&](TfDadosPerfis* d) {
            digita(d->edDescricao, c.alterar ? QStringLiteral("ALMOXARIFES GERAIS") : QStringLiteral("PERFIL RECUSADO"));
            clica(d->btnGravar);
            // After a failure the screen stays open with an empty status label.
            EXPECT_TRUE(d->isVisible());  // what was typed stays, to be corrected
            EXPECT_TRUE(d->lbStatus->text().isEmpty());
            d->btnFechar->click();
        });
        (c.alterar ? f->btnAlterar : f->btnNovo)->click();
        ASSERT_TRUE(dados.abriu());
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_TRUE(mensagens.last().text.startsWith(c.prefixo)) << mensagens.last().text.toStdString();
        // The prefix is followed by the failure's own text.
        EXPECT_GT(mensagens.last().text.size(), c.prefixo.size());  // followed by the failure's own text
        EXPECT_TRUE(logs().isEmpty());
        // No profile besides the two originals exists: neither "PERFIL RECUSADO" nor "ALMOXARIFES
        // GERAIS" was kept.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM perfis WHERE descricao <> 'ADMINISTRADORES' AND "
                                           "descricao <> 'ALMOXARIFES'"))
                      .toInt(),
                  0);
    }
    // The drop equals the rows the second connection deleted for ALMOXARIFES. The refused new
    // profile left none.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM permissoes_perfis")).toInt(), permissoesAntes - 107);
}

// ---- the administrators' profile and deletion ------------------------------------------------

TEST_F(TelasPerfisTest, AdministratorsProfileIsNeitherChangedNorDeleted)
{
    criaPerfil(QStringLiteral("ALMOXARIFES"));
    TfManutPerfis* f = abreLista();
    struct Caso {
        TBitBtnQ* botao;
        QString mensagem;
    };
    const Caso casos[] = {
        {f->btnAlterar, QStringLiteral("O perfil de ADMINISTRADORES não pode ser alterado.")},
        {f->btnExcluir, QStringLiteral("O perfil de ADMINISTRADORES não pode ser excluído.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao->objectName().toStdString());
        mensagens.clear();
        // With the administrators' profile current, neither button opens the edit screen or asks a
        // question, and each shows its own refusal.
        posiciona(QStringLiteral("ADMINISTRADORES"));
        AoAbrir<TfDadosPerfis> dados([](TfDadosPerfis* d) { d->btnFechar->click(); });
        c.botao->click();
        EXPECT_FALSE(dados.abriu());
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});  // no question asked
    }
    EXPECT_EQ(perfisNoBanco(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES"}));
    // The administrators' rows still match the catalogue's size after both attempts.
    EXPECT_EQ(contaPermissoes(1), int(CatalogoPermissoes().size()));
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(TelasPerfisTest, DeletionTakesTheProfileAndItsRowsEvenWhileUsersHoldIt)
{
    struct Caso {
        const char* nome;
        QMessageBox::StandardButton resposta;
        bool comUsuario;
    };
    const Caso casos[] = {
        {"sim", QMessageBox::Yes, false},
        {"não", QMessageBox::No, false},
        {"sim, com um usuário no perfil", QMessageBox::Yes, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case starts from the administrators' profile alone, with no users and no log.
        db.connection().execute(QStringLiteral("DELETE FROM permissoes_perfis WHERE id_perfil <> 1"));
        db.connection().execute(QStringLiteral("DELETE FROM perfis WHERE id_perfil <> 1"));
        db.connection().execute(QStringLiteral("DELETE FROM usuarios"));
        db.connection().execute(QStringLiteral("DELETE FROM log_usuarios"));
        criaPerfil(QStringLiteral("ALMOXARIFES"));
        const int id = criaPerfil(QStringLiteral("COMPRADORES"));
        if (c.comUsuario)
            db.connection().execute(QStringLiteral("INSERT INTO usuarios (id_usuario, nome, login, id_perfil, tipo, "
                                                   "ativo_inativo) VALUES (5, 'JOSE', 'JOSE', :p, 'A', 'A')"),
                                    {{"p", id}});
        TfManutPerfis* f = abreLista();
        posiciona(QStringLiteral("COMPRADORES"));
        mensagens.clear();
        // The reply the presenter will give to the confirmation.
        mensagens.answer(c.resposta);

        f->btnExcluir->click();

        // Yes removes the profile, all its rows and its grid line and writes one log line. No
        // leaves its 107 rows and writes nothing. A user holding the profile does not stop the
        // deletion.
        const bool excluiu = c.resposta == QMessageBox::Yes;
        QStringList esperadas{kConfirma};
        if (excluiu)
            esperadas << kExcluido;
        EXPECT_EQ(mensagens.texts(), esperadas);
        EXPECT_EQ(mensagens.messages()[0].kind, MessageKind::Confirmacao);
        if (excluiu) {
            EXPECT_EQ(perfisNoBanco(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES"}));
            EXPECT_EQ(contaPermissoes(id), 0);
            EXPECT_EQ(logs(), QStringList{QStringLiteral("PERFIL EXCLUÍDO, DESCRIÇÃO:COMPRADORES")});
            EXPECT_EQ(grade(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES"}));
            EXPECT_EQ(lista().changeCount(), 0);
        } else {
            EXPECT_EQ(perfisNoBanco(), (QStringList{"ADMINISTRADORES", "ALMOXARIFES", "COMPRADORES"}));
            EXPECT_EQ(contaPermissoes(id), 107);
            EXPECT_TRUE(logs().isEmpty());
        }
        f->hide();
    }
}

TEST_F(TelasPerfisTest, EmptyListSaysNothingWasChosen)
{
    TfManutPerfis* f = abreLista();
    digita(f->edFiltro, QStringLiteral("ZZZ"));
    // A filter nothing matches leaves the list empty.
    f->btnFiltrar->click();
    ASSERT_TRUE(grade().isEmpty());
    struct Caso {
        TBitBtnQ* botao;
        QString mensagem;
    };
    const Caso casos[] = {
        {f->btnAlterar, QStringLiteral("É necessário escolher o perfil de usuário que deseja alterar.")},
        {f->btnExcluir, QStringLiteral("É necessário escolher o perfil de usuário que deseja excluir.")},
    };
    // Neither button opens the edit screen on an empty list; each says what must be chosen.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao->objectName().toStdString());
        mensagens.clear();
        AoAbrir<TfDadosPerfis> dados([](TfDadosPerfis* d) { d->btnFechar->click(); });
        c.botao->click();
        EXPECT_FALSE(dados.abriu());
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
    }
}

// ---- permissions -----------------------------------------------------------------------------

TEST_F(TelasPerfisTest, EachButtonAsksItsOwnPermission)
{
    // The logged-in user's profile holds only the row each case gives it.
    db.connection().execute(QStringLiteral("INSERT INTO perfis (id_perfil, descricao) VALUES (50, 'TESTE')"));
    // Profile 50 holds just the row each case inserts, so only that one code is granted.
    ambiente().AMB_IdPerfilUsuario = 50;
    criaPerfil(QStringLiteral("COMPRADORES"));

    struct Caso {
        const char* concedida;
        const char* botao;
        const char* linha;  // the list row the button acts on
        bool permitido;
    };
    const Caso casos[] = {
        {"06.04.01.01", "btnNovo", "COMPRADORES", true},
        {"06.04.01.02", "btnNovo", "COMPRADORES", false},
        {"06.04.01.02", "btnAlterar", "COMPRADORES", true},
        {"06.04.01.01", "btnAlterar", "COMPRADORES", false},
        {"06.04.01.01", "btnAlterar", "ADMINISTRADORES", false},  // denied before the profile is looked at
        {"06.04.01.03", "btnExcluir", "COMPRADORES", true},
        {"06.04.01.02", "btnExcluir", "COMPRADORES", false},
        {"06.04.01.02", "btnExcluir", "ADMINISTRADORES", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " em " + c.linha + " com " + c.concedida);
        db.connection().execute(QStringLiteral("DELETE FROM permissoes_perfis WHERE id_perfil = 50"));
        dmPerfis()->InsertPermissaoPerfil(50, QString::fromLatin1(c.concedida), DescricaoPermissao(QString::fromLatin1(c.concedida)));
        TfManutPerfis* f = abreLista();
        posiciona(QString::fromLatin1(c.linha));
        mensagens.clear();
        // An allowed deletion stops at its question, so nothing is deleted.
        mensagens.answer(QMessageBox::No);  // a deletion that is allowed stops at its question

        AoAbrir<TfDadosPerfis> dados([](TfDadosPerfis* d) { d->btnFechar->click(); });
        f->findChild<TBitBtnQ*>(QString::fromLatin1(c.botao))->click();

        // Allowed means the edit screen opened or the deletion was asked about.
        const bool abriuOuPerguntou = dados.abriu() || mensagens.texts(MessageKind::Confirmacao) == QStringList{kConfirma};
        EXPECT_EQ(abriuOuPerguntou, c.permitido);
        if (!c.permitido)
            EXPECT_EQ(mensagens.texts(), QStringList{kSemPermissao});
        f->hide();
    }
    // No case changed any profile; TESTE comes last because it has the highest id.
    EXPECT_EQ(perfisNoBanco(), (QStringList{"ADMINISTRADORES", "COMPRADORES", "TESTE"}));
}

} // namespace
