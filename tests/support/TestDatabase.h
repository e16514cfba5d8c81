#pragma once

#include "Database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qm::test {

// A fresh embedded database made from schema.sql in a temporary program folder, removed
// afterwards. The schema is created once per test process and copied for each fixture, so a
// fresh database costs a file copy. The shared connection (dmConexao()->SQLCHA) is opened on it.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    QString folder() const;          // the temporary program folder
    QString path() const;            // folder() + "/qm.fdb"
    Connection& connection();        // the shared connection, open on path()
    // A second, independent attachment to the same file (as another workstation would have).
    std::unique_ptr<Connection> openAnother() const;

    // Convenience for assertions: the first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QVariantHash& params = {});

private:
    QTemporaryDir dir_;
};

} // namespace qm::test
