// A process that used the database ends cleanly whatever it left running: the overview loading
// its figures on an attachment of its own, the connection watchdog's probe, an attachment nobody
// closed, a thread in the middle of a query. The client library is shut down while the
// application and the engine still stand, and the background threads are waited for.

#include "FimClienteBanco.h"
#include "SondaConexao.h"
#include "TestDatabase.h"
#include "uVisaoGeral.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using qm::test::TestDatabase;

constexpr const char* kFilho = "QM_TESTE_FIM_FILHO";

// The plugins of the client library loaded in this process, from its memory map.
QStringList pluginsCarregados()
{
    QFile mapa(QStringLiteral("/proc/self/maps"));
    QStringList r;
    if (!mapa.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps ilegível")};
    for (const QByteArray& linha : mapa.readAll().split('\n'))
        for (const char* plugin : {"libEngine12.so", "libfbtrace.so"})
            if (linha.endsWith(plugin) && !r.contains(QString::fromLatin1(plugin)))
                r << QString::fromLatin1(plugin);
    return r;
}

// Run by the test below in a process of its own: starts all of it and ends the process as main()
// does. The client library's plugins register exit handlers of their own that shut the library
// down and may unload the very plugin whose handler is running; once the process has shut it
// down itself, every plugin is gone before the exit handlers run, each having run its own
// handlers as it was unloaded, and no thread is left in the database.
TEST(FimDoProcessoTest, ProcessoQueDeixaOBancoEmUso)
{
    if (qEnvironmentVariableIsEmpty(kFilho))
        GTEST_SKIP() << "run by SaiSemFalhaComOBancoEmUso in a process of its own";
    static TestDatabase db;  // kept: the process ends with its attachment open
    const qm::ConnectionParams banco{db.path()};
    fVisaoGeral()->show();
    (new SondaConexao)->inicia(banco, QStringLiteral("SELECT 1 FROM rdb$database"));
    (new qm::Connection)->open(banco);
    static std::atomic<bool> terminou{false};
    qm::IniciaLinhaDoBanco([banco] {
        try {
            qm::Connection c;
            c.open(banco);
            for (;;) {
                qm::Query q(c, QStringLiteral("SELECT COUNT(*) FROM rdb$fields a CROSS JOIN rdb$fields b"));
                q.first();
            }
        } catch (const qm::DbError&) {
            // The client, shut down, refuses the next call: the thread ends a moment later.
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        terminou = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(pluginsCarregados().contains(QStringLiteral("libEngine12.so")));

    qm::EncerraClienteBanco();
    EXPECT_TRUE(terminou);
    EXPECT_EQ(pluginsCarregados(), QStringList());
    EXPECT_THROW((qm::Connection().open(banco)), qm::DbError);
}

TEST(FimDoProcessoTest, SaiSemFalhaComOBancoEmUso)
{
    if (!qEnvironmentVariableIsEmpty(kFilho))
        GTEST_SKIP();
    for (int vez = 1; vez <= 5; ++vez) {
        SCOPED_TRACE(vez);
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(kFilho), QStringLiteral("1"));
        filho.setProcessEnvironment(ambiente);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FimDoProcessoTest.ProcessoQueDeixaOBancoEmUso")});
        ASSERT_TRUE(filho.waitForFinished(60000));
        const QByteArray saida = filho.readAll();
        ASSERT_EQ(filho.exitStatus(), QProcess::NormalExit) << saida.toStdString();
        EXPECT_EQ(filho.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains("[  PASSED  ] 1 test")) << saida.toStdString();
    }
}

} // namespace
