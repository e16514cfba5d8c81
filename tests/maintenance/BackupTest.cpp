// Backup and restore of the embedded database through the service manager: what lands on disk,
// what the restored database holds, and every refusal leaving the live database as it was.

#include "Backup.h"
#include "DatabaseCreation.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qm;
using namespace qm::manutencao;

namespace {

// Each row becomes "id=nome" text, in id_local order, so equal lists mean equal table contents.
QStringList locais(Connection& c)
{
    QStringList r;
    Query q(c, QStringLiteral("SELECT id_local || '=' || nome FROM locais ORDER BY id_local"));
    q.open();
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// Inserts ids de through ate inclusive, named "LOCAL n"; when de is greater than ate, nothing is
// inserted.
void insereLocais(Connection& c, int de, int ate)
{
    for (int i = de; i <= ate; ++i)
        c.execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (:id, :nome)"),
                  {{QStringLiteral("id"), i}, {QStringLiteral("nome"), QStringLiteral("LOCAL %1").arg(i)}});
}

// Hidden files are listed too, sorted by name, so a temporary or leftover file from a failed
// operation would show up in the comparisons.
QStringList arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class BackupTest : public ::testing::Test {
protected:
    // Backs up the fixture's database to pastaBackups under the name NomeArquivoBackup gives for
    // the current moment, and returns that full path.
    QString fazBackup()
    {
        const QString destino = pastaBackups.filePath(NomeArquivoBackup(QDateTime::currentDateTime()));
        FazBackup(db.connection().params(), destino);
        return destino;
    }

    test::TestDatabase db;
    QTemporaryDir pastaBackups;
};

TEST_F(BackupTest, TheFileNameCarriesTheDateAndTime)
{
    // Month, day, hour, minute and second are each zero-padded to two digits, so hour 9, minute 5
    // and second 4 become 090504.
    EXPECT_EQ(NomeArquivoBackup(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4))),
              QStringLiteral("backup_quelmar_almoxarifado_20260307_090504.gbk"));
}

TEST_F(BackupTest, RestoreBringsBackWhatTheBackupHeldAndKeepsTheOldDatabase)
{
    insereLocais(db.connection(), 1, 300);
    const QStringList antes = locais(db.connection());
    const QString backup = fazBackup();
    // The backup folder holds exactly the one finished file, with no temporary file beside it.
    EXPECT_EQ(arquivos(pastaBackups.path()), QStringList{QFileInfo(backup).fileName()});

    // After the backup, only ids 1 to 10 remain, and 1000 and 1001 are added, so alterados has 12
    // rows while antes has 300.
    db.connection().execute(QStringLiteral("DELETE FROM locais WHERE id_local > 10"));
    insereLocais(db.connection(), 1000, 1001);
    const QStringList alterados = locais(db.connection());

    qint64 lidos = 0;
    // The callback is called with a byte count, and lidos keeps the last one; the check below
    // expects that last value to equal the whole backup file's size.
    const QString anterior = RestauraBackup(db.connection(), backup, [&](qint64 bytes) { lidos = bytes; });

    EXPECT_TRUE(db.connection().isOpen());
    // The connection is reopened on the same path, not on the kept copy.
    EXPECT_EQ(db.connection().params().database, db.path());
    EXPECT_EQ(locais(db.connection()), antes);
    EXPECT_EQ(lidos, QFileInfo(backup).size());
    // The database as it was before the restore is kept, dated, beside the new one.
    EXPECT_TRUE(QFileInfo(anterior).fileName().startsWith(QStringLiteral("qm_anterior_")));
    // The folder holds exactly the restored qm.fdb and the kept old one, nothing else.
    EXPECT_EQ(arquivos(db.folder()), (QStringList{QStringLiteral("qm.fdb"), QFileInfo(anterior).fileName()}));
    Connection antiga;
    // Opened with only the path, the same way the fixture's own connection is opened.
    antiga.open({anterior});
    // The kept database holds the 12 rows as they were just before the restore.
    EXPECT_EQ(locais(antiga), alterados);
}

// A backup file that is not a whole backup of this system's database is refused; the live
// database stays in its place, unchanged, with the connection open on it.
TEST_F(BackupTest, RestoreOfABadFileLeavesTheLiveDatabaseInUse)
{
    insereLocais(db.connection(), 1, 50);
    const QString bom = fazBackup();
    QFile f(bom);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    f.close();

    // Another program's database: a Firebird backup without the `versao` row.
    QTemporaryDir outraPasta;
    {
        Connection outro;
        // A separate database with only a clientes table, closed before its backup is made.
        outro.create({outraPasta.filePath(QStringLiteral("outro.fdb"))});
        outro.execute(QStringLiteral("CREATE TABLE clientes (id INTEGER)"));
        outro.close();
    }
    const QString estrangeiro = pastaBackups.filePath(QStringLiteral("outro.gbk"));
    FazBackup({outraPasta.filePath(QStringLiteral("outro.fdb"))}, estrangeiro);

    QByteArray corrompido = conteudo;
    // XORs with 0x5a up to 4096 bytes starting a third of the way in, and every byte touched
    // changes; the size bound keeps the loop inside a short file, for example a 30000-byte file
    // has bytes 10000 to 14095 flipped.
    for (qsizetype i = corrompido.size() / 3; i < corrompido.size() / 3 + 4096 && i < corrompido.size(); ++i)
        corrompido[i] = char(corrompido[i] ^ 0x5a);
    const struct {
        const char* caso;
        QByteArray conteudo;
    } casos[] = {
        {"truncado", conteudo.left(conteudo.size() / 2)},
        {"corrompido", corrompido},
        {"vazio", QByteArray()},
        {"texto", QByteArray("isto não é um backup\n")},
    };
    // Snapshot taken after the good backup; each refusal below must leave exactly these rows.
    const QStringList locaisAntes = locais(db.connection());

    // Shared checks for each bad file: the restore throws DbError, the connection stays open with
    // the same rows, only qm.fdb is in the folder, and a fresh attachment reads the same rows.
    const auto confere = [&](const QString& arquivo, const char* caso) {
        SCOPED_TRACE(caso);
        EXPECT_THROW(RestauraBackup(db.connection(), arquivo), DbError);
        EXPECT_TRUE(db.connection().isOpen());
        EXPECT_EQ(locais(db.connection()), locaisAntes);
        EXPECT_EQ(arquivos(db.folder()), QStringList{QStringLiteral("qm.fdb")});
        // What is in qm.fdb is the live database, as another attachment sees it.
        auto outra = db.openAnother();
        EXPECT_EQ(locais(*outra), locaisAntes);
    };
    for (const auto& c : casos) {
        // Each case gets its own file named after it, for example "vazio.gbk", which is an empty
        // file.
        const QString arquivo = pastaBackups.filePath(QString::fromLatin1(c.caso) + QStringLiteral(".gbk"));
        QFile w(arquivo);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(c.conteudo);
        w.close();
        confere(arquivo, c.caso);
    }
    try {
        RestauraBackup(db.connection(), estrangeiro);
        ADD_FAILURE() << "restaurou o backup de outro programa";
    } catch (const DbError& e) {
        // Only the foreign backup is checked for a specific message; the damaged files only need
        // to throw DbError.
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo escolhido não é um backup do banco de dados deste sistema."));
    }
    // RestauraBackup runs on the foreign file a second time here, so the refusal must also leave
    // the state untouched when repeated.
    confere(estrangeiro, "outro programa");
}

TEST_F(BackupTest, RestoreIsRefusedWhileAnotherClientIsAttached)
{
    const QString backup = fazBackup();
    // Rows inserted after the backup: a restore that went through would drop ids 1 to 3, so their
    // presence later shows none happened.
    insereLocais(db.connection(), 1, 3);
    auto outra = db.openAnother();
    // OutrasConexoes counts attachments other than this connection, and here that is only the one
    // opened just above.
    EXPECT_EQ(OutrasConexoes(db.connection()), 1);
    try {
        RestauraBackup(db.connection(), backup);
        ADD_FAILURE() << "restaurou com outra estação conectada";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("outras estações conectadas ao banco de dados (1 conexão)")))
            << e.message().toStdString();
    }
    // Both the second client and this connection still see the 3 rows, and no kept copy appears in
    // the folder.
    EXPECT_EQ(locais(*outra).size(), 3);
    EXPECT_EQ(locais(db.connection()).size(), 3);
    EXPECT_EQ(arquivos(db.folder()), QStringList{QStringLiteral("qm.fdb")});
    outra->close();
    // Once the second client closes, the count drops to zero.
    EXPECT_EQ(OutrasConexoes(db.connection()), 0);
}

// A backup the server cannot make leaves nothing at the chosen name, and an earlier file there
// stays as it was.
TEST_F(BackupTest, AFailedBackupLeavesNoFileBehind)
{
    const QString destino = pastaBackups.filePath(QStringLiteral("backup.gbk"));
    ConnectionParams inexistente = db.connection().params();
    // Same parameters, but pointing at a file name in the same folder that does not exist.
    inexistente.database = db.folder() + QStringLiteral("/nao_existe.fdb");
    try {
        FazBackup(inexistente, destino);
        ADD_FAILURE() << "backup de um banco que não existe";
    } catch (const DbError& e) {
        // The server's own word on what failed.
        EXPECT_TRUE(e.message().contains(QStringLiteral("nao_existe.fdb"))) << e.message().toStdString();
    }
    // The failed backup left nothing at the destination, not even an empty or partial file.
    EXPECT_TRUE(arquivos(pastaBackups.path()).isEmpty());

    QFile anterior(destino);
    // An earlier file already sits at the destination, to check that a failed backup does not
    // overwrite or delete it.
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write("backup anterior");
    anterior.close();
    EXPECT_THROW(FazBackup(inexistente, destino), DbError);
    EXPECT_EQ(arquivos(pastaBackups.path()), QStringList{QStringLiteral("backup.gbk")});
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    // The earlier content is byte for byte the same after the failure.
    EXPECT_EQ(anterior.readAll(), QByteArray("backup anterior"));
}

} // namespace
