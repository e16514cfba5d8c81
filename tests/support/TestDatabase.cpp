/*
 * Gives each fixture its own copy of a database file that is built once per process, and opens the
 * program's shared connection on that copy for the fixture's lifetime. The template is made lazily
 * by the first fixture through function-local statics, so later fixtures pay only a file copy. The
 * destructor closes the shared connection. openAnother attaches a separate connection to the same
 * copy, and scalar runs a query on the shared one.
 */
#include "TestDatabase.h"

#include "DataModuleConexao.h"
#include "Seguranca.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace qm::test {

namespace {

// The schema is built once per process in a folder of its own; every fixture copies the file.
QString templateDatabase()
{
    static QTemporaryDir dir;
    static bool created = false;
    // created is set only after every step has succeeded, so if a step throws the next fixture
    // tries to build the template again.
    if (!created) {
        if (!dir.isValid())
            throw std::runtime_error("não foi possível criar a pasta temporária");
        CriaBancoDados(dir.path());
        // Tests need no durability: without synchronous writes a commit costs no disk flush.
        Connection c;
        ConnectionParams params;
        params.database = dir.path() + QStringLiteral("/qm.fdb");
        // Forced writes are turned off in the template itself, so every copy inherits the setting
        // without reopening.
        params.forcedWrites = 0;
        c.open(params);
        c.close();
        created = true;
    }
    return dir.path() + QStringLiteral("/qm.fdb");
}

} // namespace

TestDatabase::TestDatabase()
{
    if (!dir_.isValid())
        throw std::runtime_error("não foi possível criar a pasta temporária");
    // The copy must come after dir_ is checked, since path() lies inside dir_.
    if (!QFile::copy(templateDatabase(), path()))
        throw std::runtime_error("não foi possível copiar o banco de dados de teste");
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    dmConexao()->SQLCHA.open({path()});
}

TestDatabase::~TestDatabase()
{
    dmConexao()->SQLCHA.close();
}

QString TestDatabase::folder() const { return dir_.path(); }

QString TestDatabase::path() const { return dir_.path() + QStringLiteral("/qm.fdb"); }

Connection& TestDatabase::connection() { return dmConexao()->SQLCHA; }

std::unique_ptr<Connection> TestDatabase::openAnother() const
{
    auto c = std::make_unique<Connection>();
    c->open({path()});
    return c;
}

QVariant TestDatabase::scalar(const QString& sql, const QVariantHash& params)
{
    Query q(connection(), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    // A query that returns no row gives an invalid QVariant rather than an error.
    if (!q.first())
        return {};
    return q.value(0);
}

} // namespace qm::test
