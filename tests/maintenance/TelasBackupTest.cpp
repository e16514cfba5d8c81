// The backup and restore screens as the user drives them: the file dialogs answered, the buttons
// clicked, the boxes read; the database and the files checked afterwards.

#include "Backup.h"
#include "BitBtnQ.h"
#include "DataModuleConexao.h"
#include "DialogosArquivo.h"
#include "TelaTeste.h"
#include "ProgramFolder.h"
#include "TelasManutencao.h"
#include "uBackup.h"
#include "uPrincipal.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qm;
using namespace qm::test;

namespace {

// The file dialogs and the end-of-program hook are replaced by lambdas that record each request
// and return the answers a test sets beforehand; message boxes are answered through mensagens, in
// the order the answers are queued.
class TelasBackupTest : public TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        RegistraTelasManutencao();
        // Counts requests to end the program instead of ending it, so a test can check that a
        // restore ends the program exactly once.
        setEncerramento([this](int) { ++encerramentos; });
        // Records "title | filter | suggestion" and returns respostaSalvar; left empty, the answer
        // acts as a cancelled dialog.
        dialogosArquivo().salvar = [this](QWidget*, const QString& titulo, const QString& filtro, const QString& sugestao) {
            pedidos << titulo + QStringLiteral(" | ") + filtro + QStringLiteral(" | ") + sugestao;
            return respostaSalvar;
        };
        // aoAbrir runs while the dialog is "open", which lets a test schedule work that fires once
        // the restore has started.
        dialogosArquivo().abrir = [this](QWidget*, const QString& titulo, const QString& filtro) {
            pedidos << titulo + QStringLiteral(" | ") + filtro;
            if (aoAbrir)
                aoAbrir();
            return respostaAbrir;
        };
    }

    // The hooks are reset before the base TearDown because these lambdas capture this, and no
    // later test may call them.
    void TearDown() override
    {
        dialogosArquivo() = DialogosArquivo{};
        setEncerramento({});
        CancelaEncerramento();
        TelaTeste::TearDown();
    }

    // Names ordered by id, e.g. {"LOCAL 1", "LOCAL 2"} after two inserts.
    QStringList locais()
    {
        return coluna(QStringLiteral("SELECT nome FROM locais ORDER BY id_local"));
    }

    void insereLocal(int id)
    {
        db.connection().execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (:id, :nome)"),
                                {{QStringLiteral("id"), id}, {QStringLiteral("nome"), QStringLiteral("LOCAL %1").arg(id)}});
    }

    // A backup of the database as it is now, made as the backup screen makes it.
    QString backupAgora()
    {
        const QString arquivo = pasta.filePath(QStringLiteral("agora.gbk"));
        manutencao::FazBackup(db.connection().params(), arquivo);
        return arquivo;
    }

    QTemporaryDir pasta;
    QStringList pedidos;
    QString respostaSalvar;
    QString respostaAbrir;
    std::function<void()> aoAbrir;
    int encerramentos = 0;
};

TEST_F(TelasBackupTest, TheScreensAreRegisteredUnderTheirMenuNames)
{
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfBackup")));
    EXPECT_TRUE(registroTelas().existe(QStringLiteral("TfRestauraBackup")));
    EXPECT_EQ(fBackup()->windowTitle(), QStringLiteral("Cópia de Segurança dos Dados - Backup"));
    EXPECT_EQ(fRestauraBackup()->windowTitle(), QStringLiteral("Restauração de Backup"));
    EXPECT_EQ(fBackup()->btnBackup->text(), QStringLiteral("Fazer Backup"));
    EXPECT_EQ(fRestauraBackup()->btnRestaura->text(), QStringLiteral("Restaura Backup"));
}

TEST_F(TelasBackupTest, ABackupLandsWhereTheUserChoseAndIsLogged)
{
    insereLocal(1);
    insereLocal(2);
    TfBackup* tela = abre(fBackup());
    // Answered without ".gbk": the screen is expected to add it, so the file checked below is
    // copia.gbk.
    respostaSalvar = pasta.filePath(QStringLiteral("copia"));  // the dialog adds the extension
    clica(tela->btnBackup);

    ASSERT_EQ(pedidos.size(), 1);
    // The suggested name is the default dated backup name, with the .gbk extension checked
    // separately below.
    EXPECT_TRUE(pedidos[0].startsWith(
        QStringLiteral("Escolha um local para salvar o backup | *.gbk | backup_quelmar_almoxarifado_")))
        << pedidos[0].toStdString();
    EXPECT_TRUE(pedidos[0].endsWith(QStringLiteral(".gbk")));
    const QString arquivo = pasta.filePath(QStringLiteral("copia.gbk"));
    // The message text is joined to the path with no space between them.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Backup feito com sucesso, o backup foi salvo em:") + arquivo});
    EXPECT_EQ(logs(), QStringList{QStringLiteral("EFETUOU BACKUP.")});
    // When the backup is done the button is usable again and the progress bar is hidden.
    EXPECT_TRUE(tela->btnBackup->isEnabled());
    EXPECT_FALSE(tela->pbProgresso->isVisible());

    // The file is a whole backup: it restores the two places.
    db.connection().execute(QStringLiteral("DELETE FROM locais"));
    // Restoring the file on the fixture's connection proves it holds both places, not just that a
    // file was written.
    manutencao::RestauraBackup(db.connection(), arquivo);
    EXPECT_EQ(locais(), (QStringList{QStringLiteral("LOCAL 1"), QStringLiteral("LOCAL 2")}));
    tela->hide();
}

// A name typed without the extension names the file with it: one already there is replaced only
// when the user says so.
TEST_F(TelasBackupTest, ANameTypedWithoutTheExtensionAsksBeforeReplacingTheFile)
{
    // A file that is already there, with known content, so a replacement shows as a change of
    // bytes.
    const QString arquivo = pasta.filePath(QStringLiteral("copia.gbk"));
    const auto antigo = [&] {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("copia antiga");
    }
    TfBackup* tela = abre(fBackup());
    respostaSalvar = pasta.filePath(QStringLiteral("copia"));
    const QString pergunta =
        QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(arquivo));

    // "No" to the replace question: no backup is made, the old content stays, and nothing is
    // logged.
    mensagens.answer(QMessageBox::No);
    clica(tela->btnBackup);
    EXPECT_EQ(mensagens.texts(), QStringList{pergunta});
    EXPECT_EQ(antigo(), QByteArray("copia antiga"));
    EXPECT_TRUE(logs().isEmpty());

    // Recorded messages are cleared so the next check sees only this second click.
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);
    clica(tela->btnBackup);
    tela->hide();
    EXPECT_EQ(mensagens.texts(),
              (QStringList{pergunta, QStringLiteral("Backup feito com sucesso, o backup foi salvo em:") + arquivo}));
    EXPECT_NE(antigo(), QByteArray("copia antiga"));
}

TEST_F(TelasBackupTest, ACancelledDialogDoesNothing)
{
    // Both canned answers are empty, so both dialogs act as cancelled; the single "Yes" answers
    // the restore screen's server question.
    TfBackup* backup = abre(fBackup());
    clica(backup->btnBackup);
    backup->hide();
    TfRestauraBackup* restaura = abre(fRestauraBackup());
    mensagens.answer(QMessageBox::Yes);
    clica(restaura->btnRestaura);
    restaura->hide();

    // One request per screen: the save dialog and the open dialog were each shown once.
    EXPECT_EQ(pedidos.size(), 2);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Está máquina é o servidor ?")});
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_EQ(encerramentos, 0);
}

// A backup the server could not finish is told as a failure, with no log line and no file.
TEST_F(TelasBackupTest, AFailedBackupIsNotReportedDone)
{
    TfBackup* tela = abre(fBackup());
    // A subfolder that does not exist, so the backup itself fails after the dialog.
    respostaSalvar = pasta.filePath(QStringLiteral("nao_existe/backup.gbk"));
    clica(tela->btnBackup);
    tela->hide();

    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().text.startsWith(
        QStringLiteral("Não foi possível fazer o backup, tente novamente, caso o problema persista, entre em contato com "
                       "o suporte técnico. Mensagem de erro:")))
        << mensagens.last().text.toStdString();
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

TEST_F(TelasBackupTest, RestoreOnAWorkstationIsRefusedBeforeAnything)
{
    TfRestauraBackup* tela = abre(fRestauraBackup());
    // "No" to the server question stops the restore before any file dialog is shown.
    mensagens.answer(QMessageBox::No);
    clica(tela->btnRestaura);
    tela->hide();
    EXPECT_EQ(mensagens.texts(), (QStringList{QStringLiteral("Está máquina é o servidor ?"),
                                              QStringLiteral("O backup deve ser restaurado na máquina servidora.")}));
    EXPECT_TRUE(pedidos.isEmpty());
}

// The confirmation names the file and its date and defaults to "Não": Enter keeps the data.
TEST_F(TelasBackupTest, TheRestoreConfirmationDefaultsToNo)
{
    // The backup holds only LOCAL 1; LOCAL 2 is added after it, so two rows afterwards prove
    // nothing was restored.
    insereLocal(1);
    respostaAbrir = backupAgora();
    insereLocal(2);
    TfRestauraBackup* tela = abre(fRestauraBackup());
    // Only one answer is queued: it goes to the server question, and the confirmation is left to
    // its default button.
    mensagens.answer(QMessageBox::Yes);
    clica(tela->btnRestaura);
    tela->hide();

    ASSERT_EQ(mensagens.count(), 2);
    EXPECT_EQ(mensagens.messages()[1].kind, MessageKind::Confirmacao);
    EXPECT_TRUE(mensagens.messages()[1].text.contains(respostaAbrir));
    // The confirmation shows the backup file's modification date as dd/MM/yyyy.
    EXPECT_TRUE(mensagens.messages()[1].text.contains(QFileInfo(respostaAbrir).lastModified().toString("dd/MM/yyyy")));
    EXPECT_EQ(locais().size(), 2);
    // No file of a restore is left beside the database.
    EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), QStringList{QStringLiteral("qm.fdb")});
    EXPECT_EQ(encerramentos, 0);
}

TEST_F(TelasBackupTest, ARestoreReplacesTheDataLogsAndEndsTheProgram)
{
    insereLocal(1);
    respostaAbrir = backupAgora();
    insereLocal(2);
    // While the restore runs the window's events go on; the watchdog must stay away then.
    bool suspensaDurante = false;
    // A zero-delay timer fires only when the event loop runs, which here happens while the restore
    // is running, so it reads the flag mid-restore.
    aoAbrir = [&] { QTimer::singleShot(0, [&] { suspensaDurante = dmConexao()->ReconexaoSuspensa; }); };
    TfRestauraBackup* tela = abre(fRestauraBackup());
    mensagens.answer(QMessageBox::Yes);
    // Two answers: "Yes" to the server question, then "Yes" to the confirmation.
    mensagens.answer(QMessageBox::Yes);
    clica(tela->btnRestaura);

    // The reconnection flag is set during the restore and cleared once it is over.
    EXPECT_TRUE(suspensaDurante);
    EXPECT_FALSE(dmConexao()->ReconexaoSuspensa);
    EXPECT_EQ(mensagens.last().text,
              QStringLiteral("Restauração efetuada com sucesso, para concluir o processo de restauração do backup o "
                             "sistema precisa vai ser fechado."));
    // Only LOCAL 1 is left, the state the backup was made in.
    EXPECT_EQ(locais(), QStringList{QStringLiteral("LOCAL 1")});
    EXPECT_EQ(logs(), QStringList{QStringLiteral("RESTAUROU BACKUP")});
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(tela->isVisible());
}

TEST_F(TelasBackupTest, ARestoreWithAnotherWorkstationConnectedIsRefusedAndTheProgramGoesOn)
{
    insereLocal(1);
    respostaAbrir = backupAgora();
    insereLocal(2);
    // A second attachment from outside the program; the refusal message counts it as "(1
    // conexão)".
    auto outra = db.openAnother();
    TfRestauraBackup* tela = abre(fRestauraBackup());
    mensagens.answer(QMessageBox::Yes);
    mensagens.answer(QMessageBox::Yes);
    clica(tela->btnRestaura);
    tela->hide();

    EXPECT_TRUE(mensagens.last().text.startsWith(
        QStringLiteral("Não foi possível fazer o restauração do backup, tente novamente, caso o problema persista, "
                       "entre em contato com o suporte técnico. Mensagem de erro:")));
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("(1 conexão)"))) << mensagens.last().text.toStdString();
    EXPECT_EQ(locais().size(), 2);
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_EQ(encerramentos, 0);
    // After the refusal the button is enabled, so the user can try again once the other
    // workstation leaves.
    EXPECT_TRUE(tela->btnRestaura->isEnabled());
}

// The program as it runs: the main window started, its watchdog's first tick (five seconds
// after the start) has attached the probe. That attachment is the program's own: the restore
// closes it, keeps it closed, and goes through.
TEST_F(TelasBackupTest, TheProgramsOwnAttachmentsDoNotStopARestore)
{
    // The program folder points at the test database, so the main window connects to it.
    setProgramFolder(db.folder());
    insereLocal(1);
    respostaAbrir = backupAgora();
    insereLocal(2);
    TfPrincipal principal;
    principal.show();
    // Waits up to 15 seconds for the watchdog's first tick, about 5 seconds after the start, to
    // attach the probe that OutrasConexoes counts as 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manutencao::OutrasConexoes(db.connection()) == 1; }, 15000));

    TfRestauraBackup* tela = abre(fRestauraBackup());
    mensagens.answer(QMessageBox::Yes);
    mensagens.answer(QMessageBox::Yes);
    clica(tela->btnRestaura);
    // The main window is hidden and the program folder reset before the checks, so later tests
    // start without them.
    principal.hide();
    setProgramFolder(QString());

    EXPECT_EQ(mensagens.last().text,
              QStringLiteral("Restauração efetuada com sucesso, para concluir o processo de restauração do backup o "
                             "sistema precisa vai ser fechado."));
    EXPECT_EQ(locais(), QStringList{QStringLiteral("LOCAL 1")});
    EXPECT_EQ(encerramentos, 1);
}

// While a restore holds the connection the watchdog neither probes nor reopens it.
TEST_F(TelasBackupTest, TheWatchdogLeavesTheConnectionAloneDuringARestore)
{
    TfPrincipal* principal = fPrincipal();
    const ConnectionParams parametros = db.connection().params();
    // With the connection closed, a probe answer would normally make the watchdog reopen it.
    db.connection().close();
    dmConexao()->ReconexaoSuspensa = true;
    // Reported as if the probe had answered; with ReconexaoSuspensa set, the connection must stay
    // closed.
    principal->SondaConexaoRespondeu(true);
    EXPECT_FALSE(db.connection().isOpen());
    dmConexao()->ReconexaoSuspensa = false;
    principal->SondaConexaoRespondeu(true);
    // With the flag cleared, the same answer reopens the connection, on the same database file as
    // before.
    EXPECT_TRUE(db.connection().isOpen());
    EXPECT_EQ(db.connection().params().database, parametros.database);
}

} // namespace
