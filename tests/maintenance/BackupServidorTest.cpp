// Backup and restore of a database on the Firebird server the test starts on 127.0.0.1: the backup
// streams back to this process's file, the restore streams from it, and a second client keeps
// the restore away.

#include "Backup.h"
#include "DataModuleConexao.h"
#include "ServidorFirebird.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qm;
using namespace qm::manutencao;
using qm::test::ServidorFirebird;

namespace {

// Reads every locais row as "id=nome" text, ordered by id_local, so comparing two calls compares
// the whole table, order included; for example, the row with id 3 named LOCAL 3 gives "3=LOCAL 3".
QStringList locais(Connection& c)
{
    QStringList r;
    Query q(c, QStringLiteral("SELECT id_local || '=' || nome FROM locais ORDER BY id_local"));
    q.open();
    while (q.next())
        r << q.value(0).toString();
    return r;
}

class BackupServidorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Connection& c = db.connection();
        // The 200 rows are written while the test still has the file open directly, before any
        // server is running, so the backup has a real amount of data to stream.
        for (int i = 1; i <= 200; ++i)
            c.execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (:id, :nome)"),
                      {{QStringLiteral("id"), i}, {QStringLiteral("nome"), QStringLiteral("LOCAL %1").arg(i)}});
        c.close();  // the server takes the file over
        QString erro;
        // If the server does not start, this fatal failure ends SetUp and gtest skips the test
        // body; erro carries the server's own reason into the failure text.
        ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
        // Reopens the same connection object at the server's address for the same file, so every
        // later query and the backup itself go through the server.
        c.open(parametros());
    }

    void TearDown() override
    {
        // dmConexao()->SQLCHA is closed before servidor.para(), so the server is stopped only
        // after this close.
        dmConexao()->SQLCHA.close();
        servidor.para();
    }

    ConnectionParams parametros() const
    {
        // Addresses db's file through the running server as SYSDBA with the server's password;
        // SetUp reopens with it and the refusal test attaches a second client with it.
        return {servidor.endereco(db.path()), QStringLiteral("SYSDBA"), ServidorFirebird::senha()};
    }

    test::TestDatabase db;
    ServidorFirebird servidor;
    QTemporaryDir pasta;
};

TEST_F(BackupServidorTest, BackupThenRestoreOnTheServerGivesTheSameData)
{
    Connection& c = db.connection();
    const QStringList antes = locais(c);
    const QString arquivo = pasta.filePath(NomeArquivoBackup(QDateTime::currentDateTime()));
    FazBackup(c.params(), arquivo);
    ASSERT_GT(QFileInfo(arquivo).size(), 0);

    c.execute(QStringLiteral("DELETE FROM locais WHERE id_local > 5"));
    // RestauraBackup returns the path where the replaced database was kept; it is opened below
    // through the server to check what it held.
    const QString anterior = RestauraBackup(c, arquivo);

    EXPECT_TRUE(c.isOpen());
    // After the restore, the connection still names the server address of the same file, not a
    // local path.
    EXPECT_EQ(c.params().database, servidor.endereco(db.path()));
    EXPECT_EQ(locais(c), antes);
    Connection velha;
    velha.open({servidor.endereco(anterior), QStringLiteral("SYSDBA"), ServidorFirebird::senha()});
    // The kept database is the one from just before the restore, so it holds only the 5 rows left
    // by the delete.
    EXPECT_EQ(locais(velha).size(), 5);
}

TEST_F(BackupServidorTest, RestoreIsRefusedWhileASecondClientIsAttachedOrTheFileIsBad)
{
    Connection& c = db.connection();
    const QString arquivo = pasta.filePath(QStringLiteral("backup.gbk"));
    FazBackup(c.params(), arquivo);
    c.execute(QStringLiteral("DELETE FROM locais WHERE id_local > 5"));

    {
        // A second attachment through the server; while it lives inside this block, the restore
        // must be refused.
        Connection outra;
        outra.open(parametros());
        try {
            RestauraBackup(c, arquivo);
            ADD_FAILURE() << "restaurou com outra estação conectada";
        } catch (const DbError& e) {
            // The refusal names how many other attachments there are, and here that is exactly the
            // one opened above.
            EXPECT_TRUE(e.message().contains(QStringLiteral("(1 conexão)"))) << e.message().toStdString();
        }
        // The second client still reads the pre-restore state (ids 1 to 5), which shows the
        // refused restore changed nothing.
        EXPECT_EQ(locais(outra).size(), 5);
    }

    QFile inteiro(arquivo);
    ASSERT_TRUE(inteiro.open(QIODevice::ReadOnly));
    const QByteArray conteudo = inteiro.readAll();
    const QString truncado = pasta.filePath(QStringLiteral("truncado.gbk"));
    QFile t(truncado);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Writes only the first half of a valid backup, which gives a file that starts out well but
    // breaks off.
    t.write(conteudo.left(conteudo.size() / 2));
    t.close();
    EXPECT_THROW(RestauraBackup(c, truncado), DbError);

    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(locais(c).size(), 5);
    // After both refusals, the database folder holds only qm.fdb, with no kept copy and no partial
    // restore.
    EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), QStringList{QStringLiteral("qm.fdb")});
}

} // namespace
