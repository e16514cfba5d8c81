// The connection step of the start-up and the database configuration screen, in a temporary
// program folder, against real embedded databases.
#include "ConfigIni.h"
#include "DataModuleConexao.h"
#include "ProgramFolder.h"
#include "RecordingPresenter.h"
#include "TestDatabase.h"
#include "uAbertura.h"
#include "uConfigBancoDados.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <queue>

using qm::test::TestDatabase;

namespace {

// Runs the queued actions, one per showing of the configuration screen, while it is modal.
class ConfigScreenScript {
public:
    // Actions run in the order they were added, one per showing of the modal configuration screen;
    // an action that leaves the screen open gets the next action on that same showing.
    void add(std::function<void(TfConfigBancoDados*)> action) { actions_.push(std::move(action)); }
    // Counts the showings an action or the final "Sair" acted on; a showing an action left open is
    // counted once.
    int showings() const { return showings_; }

    // Must be called before the blocking start-up call, since the modal screen runs its own event
    // loop; the zero-delay single shot makes the first poll fire from inside that loop.
    void arm()
    {
        QTimer::singleShot(0, [this] { poll(); });
    }

private:
    // Each tick looks at the active modal widget; anything other than a visible configuration
    // screen is ignored and polling continues every 10 ms.
    void poll()
    {
        auto* f = qobject_cast<TfConfigBancoDados*>(QApplication::activeModalWidget());
        if (f && f->isVisible()) {
            ++showings_;
            // With the queue empty the script clicks "Sair", so a test never hangs on a screen it
            // did not plan for; a script with no actions therefore answers the first showing with
            // "Sair".
            if (actions_.empty()) {
                f->btnSair->click();
                return;
            }
            auto action = std::move(actions_.front());
            actions_.pop();
            // Example: a failed "Gravar" raises the count to 1, the screen stays visible and it
            // drops back to 0; the next tick raises it to 1 again and "Sair" closes the screen, so
            // one showing is reported.
            action(f);
            if (f->isVisible()) {
                // Still open (a failed "Gravar"): the next action acts on the same showing.
                --showings_;
            }
        }
        // The chain of single shots only ends once conecta sets finished_ after the start-up step
        // returns.
        if (!finished_)
            QTimer::singleShot(10, [this] { poll(); });
    }

public:
    // Public so the fixture's conecta can end the polling from outside.
    bool finished_ = false;

private:
    std::queue<std::function<void(TfConfigBancoDados*)>> actions_;
    int showings_ = 0;
};

// Each test gets a fresh temporary program folder and its own database, and messages are recorded
// by the presenter instead of being shown.
class AberturaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programa.isValid());
        setProgramFolder(programa.path());
        setMessagePresenter(&mensagens);
        conexao().close();  // the fixture's own connection: the step must make its own
    }

    void TearDown() override
    {
        // Restores the presenter and the program folder, so later tests never write into this
        // test's temporary folder once it is removed.
        setMessagePresenter(nullptr);
        setProgramFolder({});
    }

    // The connection the start-up step opens, kept in the shared data module and therefore shared
    // across tests.
    static qm::Connection& conexao() { return dmConexao()->SQLCHA; }

    void escreveArquivo(const QString& nome, const QByteArray& conteudo)
    {
        QFile f(programa.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    // Arming comes first because ConectaBancoDados does not return while the configuration screen
    // is modal.
    bool conecta(ConfigScreenScript& script)
    {
        script.arm();
        const bool r = ConectaBancoDados();
        script.finished_ = true;
        return r;
    }

    TestDatabase banco;       // a real database in a folder of its own
    QTemporaryDir programa;   // the program folder
    qm::test::RecordingPresenter mensagens;
};

// With no config file the screen is shown, proposing the program folder with a trailing separator;
// saving a good folder connects and records it under PASTA/PATH.
TEST_F(AberturaTest, FirstStartAsksForTheFolderAndSavesIt)
{
    ConfigScreenScript script;
    QString proposta;
    script.add([&](TfConfigBancoDados* f) {
        proposta = f->edPathDados->text();
        f->edPathDados->setText(banco.folder());
        f->btnSalvar_Dados->click();
    });
    EXPECT_TRUE(conecta(script));
    EXPECT_EQ(proposta, programa.path() + "/");
    EXPECT_EQ(script.showings(), 1);
    EXPECT_TRUE(conexao().isOpen());
    EXPECT_EQ(QSettings(programa.filePath("Config.INI"), QSettings::IniFormat).value("PASTA/PATH").toString(),
              banco.folder());
    EXPECT_TRUE(mensagens.messages().isEmpty());
}

// A failed "Gravar" reports the error, empties the field and deletes the config file while the
// screen stays open; the second action then leaves the program, so the step returns false.
TEST_F(AberturaTest, WrongFolderOnTheScreenIsReportedAndForgotten)
{
    ConfigScreenScript script;
    QString campoDepois;
    bool arquivoDepois = true;
    script.add([&](TfConfigBancoDados* f) {
        f->edPathDados->setText("/pasta/que/nao/existe");
        f->btnSalvar_Dados->click();
        campoDepois = f->edPathDados->text();
        arquivoDepois = existeConfigIni();
    });
    script.add([&](TfConfigBancoDados* f) { f->btnSair->click(); });
    EXPECT_FALSE(conecta(script));
    ASSERT_EQ(mensagens.messages().size(), 1);
    EXPECT_EQ(mensagens.messages()[0].kind, MessageKind::Erro);
    EXPECT_TRUE(mensagens.messages()[0].text.startsWith(
        "Não consegui encontrar o banco de dados, as possíveis causas podem ser:\r 1 - verifique se o FireBird está Ativo"));
    EXPECT_TRUE(mensagens.messages()[0].text.contains("\r E diga a mensagem de erro:"));
    EXPECT_TRUE(campoDepois.isEmpty());
    EXPECT_FALSE(arquivoDepois);
    EXPECT_FALSE(conexao().isOpen());
}

// A lower-case "config.ini" is still found; a failed "Testar" reports, deletes the file and
// empties the field, while a successful one only reports that the database was found.
TEST_F(AberturaTest, TestarReportsAndDeletesAnExistingConfigIniOnFailure)
{
    escreveArquivo("config.ini", "[PASTA]\nPATH=/outra/pasta\n");
    TfConfigBancoDados* f = fConfigBancoDados();
    f->show();
    EXPECT_EQ(f->edPathDados->text(), "/outra/pasta");
    f->edPathDados->setText("/nao/existe");
    f->btnTestar->click();
    ASSERT_EQ(mensagens.messages().size(), 1);
    EXPECT_TRUE(mensagens.messages()[0].text.contains("verifique se o FireBird está ativo"));
    EXPECT_FALSE(existeConfigIni());
    EXPECT_TRUE(f->edPathDados->text().isEmpty());

    mensagens.clear();
    f->edPathDados->setText(banco.folder() + "/");  // a trailing separator still opens
    f->btnTestar->click();
    ASSERT_EQ(mensagens.messages().size(), 1);
    EXPECT_EQ(mensagens.messages()[0].text, "Banco de dados encontrado.");
    f->hide();
    // Releases the single screen instance so the next test builds a fresh one that reads the
    // config file again.
    liberaConfigBancoDados();
}

// A wrong folder forgets only PASTA/PATH: the database login and the support pages kept in the
// same file survive, whichever button found the folder wrong.
TEST_F(AberturaTest, FailedConnectionKeepsTheOtherSectionsOfConfigIni)
{
    // Pointers to member run the same steps once with "Testar" and once with "Gravar"; each pass
    // rewrites the file and gets a new screen instance.
    for (QPushButton* TfConfigBancoDados::*botao : {&TfConfigBancoDados::btnTestar, &TfConfigBancoDados::btnSalvar_Dados}) {
        escreveArquivo("Config.INI", "[PASTA]\nPATH=/outra/pasta\n[BANCO]\nUSUARIO=SYSDBA\nSENHA=segredo\n"
                                     "[SUPORTE]\nPAGINA_SUPORTE=https://suporte.example\n");
        mensagens.clear();
        TfConfigBancoDados* f = fConfigBancoDados();
        f->show();
        f->edPathDados->setFocus();
        // Ctrl+A then typing replaces the field's text through real key events, as a user would.
        QTest::keyClick(f->edPathDados, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->edPathDados, "/nao/existe");
        QTest::mouseClick(f->*botao, Qt::LeftButton);
        ASSERT_EQ(mensagens.messages().size(), 1);
        EXPECT_EQ(mensagens.messages()[0].kind, MessageKind::Erro);
        ASSERT_TRUE(existeConfigIni());
        const QSettings ini(arquivoConfigIni(), QSettings::IniFormat);
        EXPECT_FALSE(ini.contains("PASTA/PATH"));
        EXPECT_EQ(ini.value("BANCO/SENHA").toString(), "segredo");
        EXPECT_EQ(ini.value("SUPORTE/PAGINA_SUPORTE").toString(), "https://suporte.example");
        EXPECT_FALSE(existePathDados());
        f->hide();
        liberaConfigBancoDados();
    }

    // With no folder named, the next start asks for it on the screen, proposing the program's own.
    ConfigScreenScript script;
    QString proposta;
    script.add([&](TfConfigBancoDados* f) {
        proposta = f->edPathDados->text();
        f->btnSair->click();
    });
    // With PASTA/PATH removed, the start shows the screen once and "Sair" makes the step fail,
    // while the BANCO section written earlier is still there.
    EXPECT_FALSE(conecta(script));
    EXPECT_EQ(script.showings(), 1);
    EXPECT_EQ(proposta, programa.path() + "/");
    EXPECT_EQ(QSettings(arquivoConfigIni(), QSettings::IniFormat).value("BANCO/SENHA").toString(), "segredo");
}

// A file named "single" in the program folder makes the step open qm.fdb from that folder,
// ignoring the path in Config.INI and never showing the screen.
TEST_F(AberturaTest, SingleModeIgnoresConfigIni)
{
    ASSERT_TRUE(QFile::copy(banco.path(), programa.filePath("qm.fdb")));
    escreveArquivo("single", "");
    escreveArquivo("Config.INI", "[PASTA]\nPATH=/lixo\n");
    ConfigScreenScript script;
    EXPECT_TRUE(conecta(script));
    EXPECT_EQ(script.showings(), 0);
    EXPECT_TRUE(conexao().isOpen());
    EXPECT_EQ(conexao().params().database, programa.filePath("qm.fdb"));
    EXPECT_TRUE(mensagens.messages().isEmpty());
}

// In single mode a missing database is reported, the connection stays closed, and the step still
// returns true so the start goes on.
TEST_F(AberturaTest, SingleModeWithoutDatabaseReportsAndGoesOnWithoutConnection)
{
    escreveArquivo("single", "");
    ConfigScreenScript script;
    EXPECT_TRUE(conecta(script));
    EXPECT_EQ(script.showings(), 0);
    EXPECT_FALSE(conexao().isOpen());
    ASSERT_EQ(mensagens.messages().size(), 1);
    EXPECT_TRUE(mensagens.messages()[0].text.startsWith("Não consegui encontrar o banco de dados, as possíveis causas podem ser:\r 1 - Verifique se o arquivo FBCLIENT.DLL"));
    EXPECT_TRUE(mensagens.messages()[0].text.contains("\r E informe a mensagem de erro:"));
}

// A path written in Config.INI (file name in yet another case) that does not open is reported
// once, then the screen asks; the folder saved there is what lerPathDados reads back.
TEST_F(AberturaTest, ConfiguredModeWithWrongPathReportsThenAsks)
{
    escreveArquivo("CONFIG.ini", "[PASTA]\nPATH=/caminho/errado\n");
    ConfigScreenScript script;
    script.add([&](TfConfigBancoDados* f) {
        f->edPathDados->setText(banco.folder());
        f->btnSalvar_Dados->click();
    });
    EXPECT_TRUE(conecta(script));
    EXPECT_EQ(script.showings(), 1);
    ASSERT_EQ(mensagens.messages().size(), 1);
    EXPECT_TRUE(mensagens.messages()[0].text.startsWith("Não consegui encontrar o Bbnco de dados"));
    EXPECT_TRUE(conexao().isOpen());
    EXPECT_EQ(lerPathDados(), banco.folder());
}

// Unreadable content reads as an empty path, so the screen is shown and the script's lone "Sair"
// ends the step with false.
TEST_F(AberturaTest, GarbageConfigIniReadsAsEmptyAndNeverCrashes)
{
    escreveArquivo("Config.INI", QByteArray("\x01\x02[[[=\n\xff\xfe garbage\n", 20));
    EXPECT_TRUE(lerPathDados().isEmpty());
    ConfigScreenScript script;  // no action: "Sair do Sistema"
    EXPECT_FALSE(conecta(script));
    EXPECT_EQ(script.showings(), 1);
}

// The file name is appended to the folder text with no trimming: "/dados/" gives "/dados//qm.fdb",
// and a folder written with backslashes gets a backslash before the file name.
TEST(ConfigIni, DatabasePathKeepsTheFolderTextAsTyped)
{
    struct Case {
        QString pasta;
        QString caminho;
    } cases[] = {
        {"/dados", "/dados/qm.fdb"},
        {"/dados/", "/dados//qm.fdb"},
        {"servidor:/dados", "servidor:/dados/qm.fdb"},
        {"127.0.0.1/3051:/dados", "127.0.0.1/3051:/dados/qm.fdb"},
        {"servidor:C:\\dados\\", "servidor:C:\\dados\\\\qm.fdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(caminhoBancoDados(c.pasta), c.caminho) << c.pasta.toStdString();
}

// Without a BANCO section the built-in login is used; a BANCO/SENHA value in Config.INI replaces
// only the password.
TEST(ConfigIni, DatabaseLoginComesFromItsOwnSectionWhenPresent)
{
    QTemporaryDir programa;
    setProgramFolder(programa.path());
    EXPECT_EQ(credenciaisBanco().user, "SYSDBA");
    EXPECT_EQ(credenciaisBanco().password, "brovintal");
    {
        QSettings ini(programa.filePath("Config.INI"), QSettings::IniFormat);
        ini.setValue("BANCO/SENHA", "outra");
    }
    EXPECT_EQ(credenciaisBanco().password, "outra");
    setProgramFolder({});
}

} // namespace
