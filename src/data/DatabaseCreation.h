#pragma once

// Creation of a new, empty stock-room database: the file qm.fdb made from schema.sql, with the
// single rows of the settings tables filled. Used by qm-criabanco, the run script and the tests.

#include <QString>
#include <QStringList>

namespace qm {

// The text of schema.sql, compiled into the library (generated from SchemaSql.cpp.in).
QString schemaSql();

// Splits a script into statements at each ";" that stands outside quotes ('…' and "…") and
// comments ("--" to the end of the line, "/* … */"). Comments are left out of the statements,
// each statement is trimmed, and statements left empty are dropped. There is no "SET TERM":
// a statement cannot itself contain a ";" outside a literal.
QStringList splitSqlScript(const QString& script);

// Creates folder + "/qm.fdb" (dialect 3, WIN1252) and runs every statement of schema.sql in it.
// Throws qm::DbError with a Portuguese message when the folder does not exist, cannot be written
// or already holds qm.fdb; the folder is then left as it was. When a statement fails, the
// half-made file is removed before the error is thrown.
void createDatabase(const QString& folder, const QString& user = QStringLiteral("SYSDBA"),
                    const QString& password = {});

// The same with a script of the caller's (createDatabase passes schemaSql()). DDL statements
// are committed before the first data statement that follows them, since Firebird does not let
// a transaction write to a table it has just created.
void createDatabaseFromScript(const QString& folder, const QString& script,
                              const QString& user = QStringLiteral("SYSDBA"),
                              const QString& password = {});

} // namespace qm
