// A restore holds the database alone while it replaces it, and one interrupted at any moment
// (the process killed, the machine stopped) leaves a database under the live name, which the
// next start settles: the swap undone or finished, the database back online, no file of the
// restore left behind, and the user told.

#include "Backup.h"
#include "DataModuleConexao.h"
#include "ConfigIni.h"
#include "ProgramFolder.h"
#include "ServidorFirebird.h"
#include "ServicoBackup.h"
#include "TestDatabase.h"
#include "TrocaBanco.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

using namespace qm;

namespace {

const QString kMarca = QStringLiteral("20260102_030405");

int contaLocais(Connection& c)
{
    Query q(c, QStringLiteral("SELECT COUNT(*) FROM locais"));
    q.first();
    return q.value(0).toInt();
}

int contaLocais(const QString& banco)
{
    Connection c;
    c.open({banco});
    return contaLocais(c);
}

void insereLocais(Connection& c, int quantos)
{
    c.startTransaction();
    for (int i = 1; i <= quantos; ++i)
        c.execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (:id, 'LOCAL ' || :id)"), {{QStringLiteral("id"), i}});
    c.commit();
}

QStringList arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool aceitaConexao(const QString& banco)
{
    try {
        Connection c;
        c.open({banco});
        return true;
    } catch (const DbError&) {
        return false;
    }
}

class RestauracaoInterrompidaTest : public ::testing::Test {
protected:
    // A backup of 3 places, and the live database with 5: the restored one is told from the old
    // one by its count.
    void SetUp() override
    {
        insereLocais(db.connection(), 3);
        backup = pastaBackups.filePath(QStringLiteral("b.gbk"));
        manutencao::FazBackup(db.connection().params(), backup);
        db.connection().execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (4, 'X')"));
        db.connection().execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (5, 'Y')"));
        db.connection().close();
        setProgramFolder(db.folder());
    }

    void TearDown() override { setProgramFolder(QString()); }

    // The program's connection step, as at the next start.
    QString proximoInicio()
    {
        dmConexao()->ConectaSingle();
        return dmConexao()->AvisoRestauracao;
    }

    test::TestDatabase db;
    QTemporaryDir pastaBackups;
    QString backup;
};

TEST_F(RestauracaoInterrompidaTest, ADatabaseShutForTheRestoreTakesNoAttachmentUntilBackOnline)
{
    const ConnectionParams banco{db.path()};
    {
        Connection outra;
        outra.open(banco);
        EXPECT_THROW(desligaBanco(banco), DbError);  // someone is attached: refused, nothing changed
        EXPECT_EQ(contaLocais(outra), 5);
    }
    desligaBanco(banco);
    EXPECT_FALSE(aceitaConexao(db.path()));
    religaBanco(banco);
    EXPECT_TRUE(aceitaConexao(db.path()));
    religaBanco(banco);  // online already: nothing to do
    EXPECT_TRUE(aceitaConexao(db.path()));
}

// The states a restore can be interrupted in, as it leaves them on disk.
TEST_F(RestauracaoInterrompidaTest, TheNextStartSettlesARestoreInterruptedAtAnyStep)
{
    const ConnectionParams banco{db.path()};
    TrocaBanco troca(banco, kMarca);
    const QString nomeAnterior = QFileInfo(troca.caminhoAnterior()).fileName();
    const QString desfeita = QStringLiteral("Uma restauração de backup foi interrompida antes de terminar: o banco de "
                                            "dados continua como estava antes dela, e o arquivo parcial da restauração "
                                            "foi apagado.");
    const auto restaurado = [&] {
        QFile origem(backup);
        EXPECT_TRUE(origem.open(QIODevice::ReadOnly));
        restauraPorServico(troca.bancoNovo(), origem);
    };
    struct Caso {
        const char* etapa;
        std::function<void()> interrompe;
        int locais;
        QStringList arquivos;
        QString aviso;
    };
    const Caso casos[] = {
        {"nenhuma restauração", [] {}, 5, {QStringLiteral("qm.fdb")}, QString()},
        {"antes de desligar o banco", [&] { troca.marca(); }, 5, {QStringLiteral("qm.fdb")}, desfeita},
        {"durante a restauração",
         [&] {
             troca.marca();
             desligaBanco(banco);
             QFile parcial(troca.caminhoNovo());
             ASSERT_TRUE(parcial.open(QIODevice::WriteOnly));
             parcial.write(QByteArray(64 * 1024, 'x'));
         },
         5, {QStringLiteral("qm.fdb")}, desfeita},
        {"entre os dois nomes do banco antigo e a troca",
         [&] {
             troca.marca();
             desligaBanco(banco);
             restaurado();
             ASSERT_EQ(::link(QFile::encodeName(db.path()).constData(),
                              QFile::encodeName(troca.caminhoAnterior()).constData()),
                       0);
         },
         5, {QStringLiteral("qm.fdb")}, desfeita},
        {"depois da troca",
         [&] {
             troca.marca();
             desligaBanco(banco);
             restaurado();
             troca.troca();
         },
         3, {QStringLiteral("qm.fdb"), nomeAnterior},
         QStringLiteral("Uma restauração de backup foi interrompida depois de colocar o banco de dados restaurado no "
                        "lugar do atual: o banco de dados restaurado está em uso, e o anterior foi guardado em %1.")
             .arg(troca.caminhoAnterior())},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etapa);
        // Each case starts from the live database of 5 places.
        QFile::remove(troca.caminhoAnterior());
        c.interrompe();
        EXPECT_EQ(proximoInicio(), c.aviso);
        EXPECT_EQ(contaLocais(dmConexao()->SQLCHA), c.locais);
        dmConexao()->SQLCHA.close();
        EXPECT_EQ(arquivos(db.folder()), c.arquivos);
        if (c.arquivos.contains(nomeAnterior)) {
            EXPECT_EQ(contaLocais(troca.caminhoAnterior()), 5);  // the old one kept whole, and open
            QFile::remove(db.path());
            ASSERT_TRUE(QFile::rename(troca.caminhoAnterior(), db.path()));
        }
        EXPECT_EQ(proximoInicio(), QString());  // settled once
        dmConexao()->SQLCHA.close();
    }
}

// The real command killed at moments spread over its run: whenever it died, the next start finds
// the old database or the restored one under the live name, online, and nothing of the restore
// left beside it. The database is on the Firebird server, as on a shared install: a process
// killed while the embedded engine holds the machine-wide lock files of its own would stall
// every other process that uses the engine.
TEST_F(RestauracaoInterrompidaTest, ARestoreKilledAtAnyMomentLeavesADatabaseInPlace)
{
    test::ServidorFirebird servidor;
    QString erro;
    ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();
    QTemporaryDir programa;
    ASSERT_TRUE(servidor.configuraEstacao(programa.path(), db.folder()));
    setProgramFolder(programa.path());
    const ConnectionParams banco{servidor.endereco(db.path()), QStringLiteral("SYSDBA"), test::ServidorFirebird::senha()};
    const auto locaisAgora = [&](const QString& comando) {
        Connection c;
        c.open(banco);
        if (!comando.isEmpty())
            c.execute(comando);
        return contaLocais(c);
    };
    {
        Connection c;
        c.open(banco);
        c.execute(QStringLiteral("DELETE FROM locais"));
        insereLocais(c, 30000);
    }
    const QString grande = pastaBackups.filePath(QStringLiteral("grande.gbk"));
    manutencao::FazBackup(banco, grande);
    const QString reduz = QStringLiteral("DELETE FROM locais WHERE id_local > 10");
    ASSERT_EQ(locaisAgora(reduz), 10);
    for (const int espera : {0, 40, 120, 250, 400, 600, 900, 1400, 2000}) {
        SCOPED_TRACE(espera);
        QProcess p;
        p.start(QStringLiteral(QM_BIN_DIR "/qm-backup"), {QStringLiteral("restaura"), grande, programa.path()});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(espera);
        p.kill();
        p.waitForFinished();
        ASSERT_TRUE(QFileInfo::exists(db.path()));
        // The next start, as a workstation on the server machine makes it.
        dmConexao()->ConectaConfigurado(lerPathDados());
        const int locais = contaLocais(dmConexao()->SQLCHA);
        dmConexao()->SQLCHA.close();
        EXPECT_TRUE(locais == 10 || locais == 30000) << locais;
        for (const QString& a : arquivos(db.folder()))
            EXPECT_TRUE(a == QLatin1String("qm.fdb") || a.startsWith(QLatin1String("qm_anterior_"))) << a.toStdString();
        if (locais == 30000)  // back to the old database for the next round
            locaisAgora(reduz);
    }
}

} // namespace
