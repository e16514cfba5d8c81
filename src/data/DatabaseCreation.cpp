#include "DatabaseCreation.h"

#include "CodigosUnicos.h"

#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <exception>

namespace qm {

namespace {

const QString kDatabaseFileName = QStringLiteral("qm.fdb");

// Statements that read or write rows; everything else is DDL, whose effect the same
// transaction cannot use until it is committed.
bool isDataStatement(const QString& statement)
{
    static const QStringList kDataVerbs = {
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("MERGE"), QStringLiteral("SELECT"), QStringLiteral("EXECUTE"),
    };
    qsizetype end = 0;
    while (end < statement.size() && statement.at(end).isLetter())
        ++end;
    const QString firstWord = statement.left(end);
    return kDataVerbs.contains(firstWord, Qt::CaseInsensitive);
}

// access() says yes to root even where nothing can be created (read-only mounts, /sys), so the
// only reliable answer is to create a file and remove it again.
bool canCreateFilesIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".qm-criabanco-XXXXXX")));
    return probe.open();
}

QString firstLine(const QString& statement)
{
    const QString line = statement.section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.size() > 120 ? line.left(117) + QStringLiteral("...") : line;
}

// Leaves nothing half-made behind: detaches (errors while detaching no longer matter) and
// deletes the file.
void discard(Connection& connection, const QString& path)
{
    try {
        if (connection.isOpen())
            connection.close();
    } catch (...) {
    }
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

} // namespace

QStringList splitSqlScript(const QString& script)
{
    enum class State { Normal, SingleQuote, DoubleQuote, LineComment, BlockComment };

    QStringList statements;
    QString current;
    State state = State::Normal;

    auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };

    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        switch (state) {
        case State::Normal:
            if (c == QLatin1Char('\'')) {
                current += c;
                state = State::SingleQuote;
            } else if (c == QLatin1Char('"')) {
                current += c;
                state = State::DoubleQuote;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = State::LineComment;
                ++i;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                // A blank keeps the words on either side of the comment apart.
                current += QLatin1Char(' ');
                state = State::BlockComment;
                ++i;
            } else if (c == QLatin1Char(';')) {
                flush();
            } else {
                current += c;
            }
            break;
        case State::SingleQuote:
            // A doubled quote inside a literal closes and reopens it, which lands in the same
            // state, so it needs no case of its own.
            current += c;
            if (c == QLatin1Char('\''))
                state = State::Normal;
            break;
        case State::DoubleQuote:
            current += c;
            if (c == QLatin1Char('"'))
                state = State::Normal;
            break;
        case State::LineComment:
            if (c == QLatin1Char('\n')) {
                current += c;
                state = State::Normal;
            }
            break;
        case State::BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = State::Normal;
                ++i;
            }
            break;
        }
    }
    flush();
    return statements;
}

void createDatabaseFromScript(const QString& folder, const QString& script, const QString& user,
                              const QString& password)
{
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const QFileInfo folderInfo(folder);
    if (folder.trimmed().isEmpty())
        throw DbError(QStringLiteral("Informe a pasta onde o banco de dados será criado."));
    if (!folderInfo.exists())
        throw DbError(QStringLiteral("A pasta %1 não existe.").arg(shownFolder));
    if (!folderInfo.isDir())
        throw DbError(QStringLiteral("O caminho %1 não é uma pasta.").arg(shownFolder));

    // An absolute path: Firebird would take a bare name for an alias of its own configuration.
    const QString path = QDir(folderInfo.absoluteFilePath()).filePath(kDatabaseFileName);
    const QString shownPath = QDir::toNativeSeparators(path);
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        throw DbError(QStringLiteral("O banco de dados %1 já existe e não foi alterado.").arg(shownPath));
    if (!canCreateFilesIn(folderInfo.absoluteFilePath()))
        throw DbError(QStringLiteral("Não é possível gravar na pasta %1.").arg(shownFolder));

    const QStringList statements = splitSqlScript(script);
    const QString failure = QStringLiteral("Não foi possível criar o banco de dados %1. Mensagem: %2");

    Connection connection;
    QString running;
    try {
        ConnectionParams params;
        params.database = path;
        params.user = user;
        params.password = password;
        // The schema is written without waiting for the disk at every page; synchronous writes
        // are switched on once it is complete, as a database in use needs them.
        params.forcedWrites = 0;
        connection.create(params);

        connection.startTransaction();
        bool uncommittedDdl = false;
        for (const QString& statement : statements) {
            running = statement;
            const bool data = isDataStatement(statement);
            if (data && uncommittedDdl) {
                connection.commit();
                connection.startTransaction();
                uncommittedDdl = false;
            }
            connection.execute(statement);
            if (!data)
                uncommittedDdl = true;
        }
        running.clear();
        connection.commit();
        connection.close();
        params.forcedWrites = 1;
        connection.open(params);
        connection.close();
    } catch (const DbError& e) {
        discard(connection, path);
        QString message = failure.arg(shownPath, e.message());
        if (!running.isEmpty())
            message += QStringLiteral("\nComando: ") + firstLine(running);
        throw DbError(message, e.sqlCode(), e.gdsCode());
    } catch (const std::exception& e) {
        discard(connection, path);
        throw DbError(failure.arg(shownPath, QString::fromLocal8Bit(e.what())));
    }
}

void createDatabase(const QString& folder, const QString& user, const QString& password)
{
    createDatabaseFromScript(folder, schemaSql(), user, password);
    // The codes no two records may share, from the one list the upgrade of older databases uses.
    const QString path = QDir(QFileInfo(folder).absoluteFilePath()).filePath(kDatabaseFileName);
    try {
        Connection connection;
        connection.open({path, user, password});
        CriaRestricoesUnicas(connection);
        connection.close();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

} // namespace qm
