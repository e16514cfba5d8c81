// qm-backup as a scheduled job runs it: the real binary, its exit status, its messages, and what
// it leaves on disk.

#include "Database.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace qm;

namespace {

// One run of the program; codigo stays -1 when the binary is missing or did not exit normally, so
// a caller's check on the exit code fails too, beside the recorded failure.
struct Execucao {
    int codigo = -1;
    QString saida;
    QString erro;
};

Execucao qmBackup(const QStringList& argumentos)
{
    // QM_BIN_DIR is pasted in at compile time, so the test runs the binary built with it and never
    // one found on PATH.
    const QString programa = QStringLiteral(QM_BIN_DIR "/qm-backup");
    Execucao r;
    // ADD_FAILURE is non-fatal: the default record is returned and the test goes on to fail on its
    // own checks.
    if (!QFileInfo(programa).isExecutable()) {
        ADD_FAILURE() << "qm-backup não foi compilado: " << programa.toStdString();
        return r;
    }
    QProcess p;
    p.start(programa, argumentos);
    // -1 waits with no time limit; a crash ends as CrashExit, whose exit code means nothing, so it
    // is treated as a failure.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "qm-backup não terminou normalmente";
        return r;
    }
    r.codigo = p.exitCode();
    // Decoded as UTF-8 because the expected messages contain accented Portuguese text.
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Only files, sorted by name, so lists can be compared exactly and an index picks the same file on
// every run.
QStringList arquivos(const QString& pasta) { return QDir(pasta).entryList(QDir::Files, QDir::Name); }

class QmBackupTest : public ::testing::Test {
protected:
    // The program's folder holds the database; this process lets go of it, as the program would
    // not be running during a scheduled job.
    void SetUp() override
    {
        // Twenty rows, ids 1 to 20, named 'L1' to 'L20' by SQL concatenation; the count of 20
        // marks the database as it was at backup time.
        for (int i = 1; i <= 20; ++i)
            db.connection().execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (:id, 'L' || :id)"),
                                    {{QStringLiteral("id"), i}});
        db.connection().close();
    }

    // Opens a connection of its own to the given file, since the fixture's connection is closed
    // after SetUp.
    int locais(const QString& banco)
    {
        Connection c;
        c.open({banco});
        Query q(c, QStringLiteral("SELECT COUNT(*) FROM locais"));
        q.first();
        return q.value(0).toInt();
    }

    test::TestDatabase db;
    QTemporaryDir destino;
};

TEST_F(QmBackupTest, MakesABackupAndRestoresIt)
{
    // Argument order is action, destination folder, then the program folder where the database
    // lives.
    const Execucao faz = qmBackup({QStringLiteral("faz"), destino.path(), db.folder()});
    ASSERT_EQ(faz.codigo, 0) << faz.erro.toStdString();
    EXPECT_TRUE(faz.erro.isEmpty());
    const QStringList feitos = arquivos(destino.path());
    ASSERT_EQ(feitos.size(), 1);
    EXPECT_TRUE(feitos[0].startsWith(QStringLiteral("backup_quelmar_almoxarifado_")) && feitos[0].endsWith(".gbk"));
    // The program must print the full path of the file it made on standard output.
    EXPECT_TRUE(faz.saida.contains(destino.filePath(feitos[0]))) << faz.saida.toStdString();

    {
        // Scoped so this connection is gone before qm-backup restaura needs the database alone.
        Connection c;
        c.open({db.path()});
        // Leaves ids 1 to 3: 20 rows afterwards means the backup was restored, while 3 rows means
        // the old database.
        c.execute(QStringLiteral("DELETE FROM locais WHERE id_local > 3"));
    }
    const Execucao restaura = qmBackup({QStringLiteral("restaura"), destino.filePath(feitos[0]), db.folder()});
    ASSERT_EQ(restaura.codigo, 0) << restaura.erro.toStdString();
    EXPECT_EQ(locais(db.path()), 20);
    const QStringList naPasta = arquivos(db.folder());
    // The restored qm.fdb plus the previous database, kept beside it under a dated name; the name
    // ordering puts the kept one second.
    ASSERT_EQ(naPasta.size(), 2);
    EXPECT_EQ(locais(db.folder() + QLatin1Char('/') + naPasta[1]), 3);  // the old one, dated
}

// A folder whose Config.INI names where the database is, as on a workstation.
TEST_F(QmBackupTest, FindsTheDatabaseThroughConfigIni)
{
    // This folder has no database, only Config.INI pointing to the folder that has one.
    QTemporaryDir programa;
    {
        // Scoped so QSettings writes the file when it is destroyed, before the program reads it.
        QSettings ini(programa.filePath(QStringLiteral("Config.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("PASTA/PATH"), db.folder());
    }
    const Execucao faz = qmBackup({QStringLiteral("faz"), destino.path(), programa.path()});
    EXPECT_EQ(faz.codigo, 0) << faz.erro.toStdString();
    EXPECT_EQ(arquivos(destino.path()).size(), 1);
}

TEST_F(QmBackupTest, RefusesWhatItCannotDoWithAMessageAndNoChange)
{
    // 5000 bytes of 'x' with the backup extension: a file that exists but is no backup.
    QFile lixo(destino.filePath(QStringLiteral("lixo.gbk")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(5000, 'x'));
    lixo.close();
    QTemporaryDir vazia;
    // Exit code 2 is expected for bad usage and 1 for an operation that failed; mensagem is a
    // substring looked for on standard error.
    const struct {
        const char* caso;
        QStringList argumentos;
        int codigo;
        const char* mensagem;
    } casos[] = {
        {"sem argumentos", {}, 2, "Uso: qm-backup"},
        {"ação desconhecida", {"copia", destino.path(), db.folder()}, 2, "Uso: qm-backup"},
        {"destino inexistente", {"faz", destino.filePath("nao_existe"), db.folder()}, 1,
         "Não foi possível fazer o backup. Mensagem de erro: A pasta de destino"},
        {"pasta sem banco", {"faz", destino.path(), vazia.path()}, 1, "não tem o banco de dados qm.fdb"},
        {"backup inválido", {"restaura", lixo.fileName(), db.folder()}, 1,
         "Não foi possível fazer a restauração do backup. Mensagem de erro:"},
        {"backup inexistente", {"restaura", destino.filePath("nenhum.gbk"), db.folder()}, 1, "não foi encontrado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Execucao r = qmBackup(c.argumentos);
        EXPECT_EQ(r.codigo, c.codigo);
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.mensagem))) << r.erro.toStdString();
        // After every refused case nothing has changed on disk: only qm.fdb in the database
        // folder, only lixo.gbk in the destination, and all 20 places still there.
        EXPECT_EQ(arquivos(db.folder()), QStringList{QStringLiteral("qm.fdb")});
        EXPECT_EQ(arquivos(destino.path()), QStringList{QStringLiteral("lixo.gbk")});
        EXPECT_EQ(locais(db.path()), 20);
    }
}

} // namespace
