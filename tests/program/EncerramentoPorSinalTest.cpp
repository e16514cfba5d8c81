// The real program, started as a user would start it, ends on the signals a desktop logout, a
// system shutdown or Ctrl+C send, and leaves its database and instance lock free.
#include "InstanciaUnica.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <memory>

using qm::test::TestDatabase;

namespace {

class EncerramentoPorSinal : public ::testing::TestWithParam<std::tuple<int, const char*>> {
protected:
    // A single-machine installation of the program in the fixture's folder, with `login` as the
    // login setting ("S": the login screen is open when the signal comes).
    void instala(const char* login)
    {
        db.connection().execute(QStringLiteral("UPDATE configuracoes SET login = :l"), {{"l", QString::fromLatin1(login)}});
        db.connection().close();
        programa = db.folder() + "/almoxarifado";
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_BIN_DIR "/almoxarifado"), programa));
        QFile single(db.folder() + "/single");
        ASSERT_TRUE(single.open(QIODevice::WriteOnly));
    }

    // Whether the process `pid` has the database file open (it is attached to it). Read from
    // /proc: attaching from here to find out would take the file from the program.
    bool abriuOBanco(qint64 pid)
    {
        const QString alvo = QFileInfo(db.path()).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == alvo)
                return true;
        return false;
    }

    // The attachments of other processes to the database, or -1 when this process cannot attach
    // it.
    int outrasConexoes()
    {
        try {
            qm::Connection c;
            c.open({db.path()});
            qm::Query q(c, QStringLiteral("SELECT COUNT(*) FROM mon$attachments WHERE mon$system_flag = 0 AND "
                                          "mon$attachment_id <> CURRENT_CONNECTION"));
            q.open();
            q.next();
            const int n = q.value(0).toInt();
            q.close();
            c.close();
            return n;
        } catch (const qm::DbError&) {
            return -1;
        }
    }

    TestDatabase db;
    QString programa;
};

TEST_P(EncerramentoPorSinal, ProgramEndsCleanly)
{
    const auto [sinal, login] = GetParam();
    instala(login);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, {});
    ASSERT_TRUE(p.waitForStarted(10000));

    // Up once it is attached to the database; a little more for its window to come up.
    QDeadlineTimer subida(30000);
    while (!abriuOBanco(p.processId()) && !subida.hasExpired() && p.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();
    ASSERT_FALSE(subida.hasExpired());
    QThread::msleep(1000);

    ::kill(pid_t(p.processId()), sinal);
    const bool terminou = p.waitForFinished(5000);
    if (!terminou) {
        p.kill();
        p.waitForFinished(5000);
    }
    ASSERT_TRUE(terminou) << "the program went on running after the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);

    // Detached: no attachment of the program is left; released: the next start may run.
    EXPECT_EQ(outrasConexoes(), 0);
    TravaInstancia trava(QStringLiteral("quelmar_almoxarifado"));
    EXPECT_TRUE(trava.adquirida());
}

INSTANTIATE_TEST_SUITE_P(Sinais, EncerramentoPorSinal,
                         ::testing::Values(std::make_tuple(SIGTERM, "N"), std::make_tuple(SIGINT, "N"),
                                           std::make_tuple(SIGHUP, "N"), std::make_tuple(SIGTERM, "S")));

} // namespace
