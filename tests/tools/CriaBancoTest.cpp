// qm-criabanco as a user or the run script calls it: the real binary, its exit status, its
// messages, and what it leaves on disk.

#include "Database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// The outcome of one run. exitCode stays -1 when the binary is missing or did not exit normally,
// so the exit-code expectations fail along with the ADD_FAILURE.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun criaBanco(const QStringList& arguments)
{
    const QString program = QStringLiteral(QM_BIN_DIR "/qm-criabanco");
    ToolRun run;
    if (!QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << "qm-criabanco not built: " << program.toStdString();
        return run;
    }
    QProcess process;
    process.start(program, arguments);
    // The wait has no time limit. A crash or a kill counts as an abnormal end and leaves exitCode
    // at -1.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "qm-criabanco did not end normally";
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList filesIn(const QString& folder)
{
    // Hidden and system entries are listed too, so a stray lock or temporary file left by the tool
    // would show. Sorting by name makes the comparison with an expected list independent of
    // directory order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(CriaBanco, CreatesANewDatabaseInAnEmptyFolder)
{
    QTemporaryDir folder;
    const ToolRun run = criaBanco({folder.path()});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // Exactly one line on standard output, and that line names the created file.
    EXPECT_EQ(run.out.count('\n'), 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(folder.filePath("qm.fdb"))) << run.out.toStdString();
    EXPECT_EQ(filesIn(folder.path()), QStringList{"qm.fdb"});

    // A real database of this system, ready for the program.
    qm::Connection connection;
    qm::ConnectionParams params;
    params.database = folder.filePath("qm.fdb");
    connection.open(params);
    qm::Query q(connection, "SELECT versao FROM versao");
    ASSERT_TRUE(q.first());
    // The version the created schema stores, read back through an ordinary connection.
    EXPECT_EQ(q.value("VERSAO").toString(), "5.3.0-26102016");
}

TEST(CriaBanco, RefusesAMissingFolderAndCreatesNothing)
{
    QTemporaryDir parent;
    const QString folder = parent.filePath("nao-existe");
    const ToolRun run = criaBanco({folder});

    EXPECT_EQ(run.exitCode, 1);
    // trimmed drops the line end the tool prints after the message.
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("A pasta %1 não existe.").arg(folder));
    EXPECT_TRUE(run.out.isEmpty());
    // The tool must not create the missing folder itself.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(filesIn(parent.path()), QStringList{});
}

TEST(CriaBanco, NeverTouchesAnExistingDatabase)
{
    // A file in use by an installation: not even a valid database, so an overwrite or a
    // truncation would show.
    QTemporaryDir folder;
    // The explicit length of 26 keeps the bytes after the embedded NUL. Repeated 100 times this
    // gives 2600 bytes, so any truncation or overwrite changes the comparison below.
    const QByteArray contents = QByteArray("existing database bytes\0\x01\xFF", 26).repeated(100);
    {
        QFile f(folder.filePath("qm.fdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    const QStringList before = filesIn(folder.path());

    const ToolRun run = criaBanco({folder.path()});

    // Only a non-zero status is required here, while the other refusals expect exactly 1.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("já existe"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    QFile f(folder.filePath("qm.fdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), contents);
    // No companion file appears next to the existing database.
    EXPECT_EQ(filesIn(folder.path()), before);
}

// A folder this process cannot create files in. chmod does not stop root, so as root the test
// looks for a folder the kernel itself refuses (sysfs takes no new files); on a machine without
// one the case is skipped.
QString unwritableFolder(QTemporaryDir& scratch)
{
    // As a normal user, dropping the owner's write bit is enough. Read and search are kept so the
    // folder can still be listed.
    if (geteuid() != 0) {
        QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::ExeOwner);
        return scratch.path();
    }
    for (const QString& candidate : {QStringLiteral("/sys"), QStringLiteral("/proc")}) {
        if (!QFileInfo(candidate).isDir())
            continue;
        QFile probe(candidate + QStringLiteral("/qm-criabanco-probe"));
        // NewOnly fails when the file cannot be created, which marks the folder as one that
        // refuses root. If the probe is created, it is removed and the next candidate is tried.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        probe.remove();
    }
    return {};
}

TEST(CriaBanco, RefusesAFolderItCannotWriteIn)
{
    QTemporaryDir scratch;
    const QString folder = unwritableFolder(scratch);
    if (folder.isEmpty())
        GTEST_SKIP() << "running as root and no folder here refuses root's writes";
    const QStringList before = filesIn(folder);

    const ToolRun run = criaBanco({folder});

    // Write permission is given back at once so QTemporaryDir can remove the scratch folder when
    // the test ends.
    QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("Não é possível gravar na pasta %1.").arg(folder));
    EXPECT_FALSE(QFileInfo::exists(folder + "/qm.fdb"));
    // The listing is compared only for the scratch folder, since the contents of /sys or /proc can
    // change on their own.
    if (folder == scratch.path())
        EXPECT_EQ(filesIn(folder), before);
}

TEST(CriaBanco, WrongUseShowsUsageAndCreatesNothing)
{
    QTemporaryDir first;
    QTemporaryDir second;
    // The cases are no argument at all and two folders. Both must give status 2 and the usage
    // text.
    const QList<QStringList> wrong = {{}, {first.path(), second.path()}};
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = criaBanco(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("Uso: qm-criabanco PASTA"))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Neither folder gets a file from any of the wrong calls.
    EXPECT_EQ(filesIn(first.path()), QStringList{});
    EXPECT_EQ(filesIn(second.path()), QStringList{});
}

} // namespace
