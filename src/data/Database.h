#pragma once

// Thin wrapper over the Firebird client library's OO API.
//
// Values travel as QVariant:
//   integer -> int, bigint -> qint64, text -> QString, NUMERIC/DECIMAL -> qm::Decimal,
//   date -> QDate, time -> QTime, timestamp -> QDateTime, text blob -> QString,
//   binary blob -> QByteArray, boolean -> bool, null -> an invalid QVariant.
// CHAR(n) columns keep their trailing blanks (product codes are stored right-aligned).

#include "Decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace qm {

// The one error type of the data layer. what()/message() is the database's own message text
// (what screens show after "Mensagem:"); a data module may also raise it with its own text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int sqlCode = 0, int gdsCode = 0);
    QString message() const { return message_; }
    int sqlCode() const { return sqlCode_; }
    int gdsCode() const { return gdsCode_; }
    // The database could not take a value as the statement needs it: a text longer than its
    // column, or with a character outside the column's character set.
    bool valueDoesNotFit() const { return valueDoesNotFit_; }
    void setValueDoesNotFit(bool doesNotFit) { valueDoesNotFit_ = doesNotFit; }

private:
    QString message_;
    int sqlCode_;
    int gdsCode_;
    bool valueDoesNotFit_ = false;
};

enum class FieldType { Integer, BigInt, SmallInt, Text, FixedText, Decimal, Double, Date, Time,
                       Timestamp, TextBlob, BinaryBlob, Boolean };

// A result column as the database describes it.
struct ColumnInfo {
    QString name;      // alias or field name, upper case as Firebird reports it
    FieldType type = FieldType::Text;
    int size = 0;      // characters for text columns
    int scale = 0;     // decimal places of NUMERIC columns
    QString relation;  // table of the column, when it comes straight from one
};

class Connection;

// One Firebird transaction: read committed, record version, wait on locks, read-write.
// Rolls back in its destructor what was not committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return handle_ != nullptr; }
    Connection& connection() const { return connection_; }
    Firebird::ITransaction* handle() const { return handle_; }

private:
    // False when the connection was closed or reopened since this transaction began: its handle
    // then belongs to an attachment that is gone and can only be dropped.
    bool attachmentAlive() const;
    void drop();

    Connection& connection_;
    Firebird::ITransaction* handle_ = nullptr;
    quint64 attachment_ = 0;
};

struct ConnectionParams {
    // A plain path opens the file embedded; "host:path" or "host/port:path" goes to a server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Synchronous writes of the database file: -1 leaves the file's setting as it is, 0 turns
    // them off, 1 on (only the owner or SYSDBA may change it).
    int forcedWrites = -1;
};

// One attachment. Holds the screen's transaction (the one "open on the connection") and the
// cache of prepared statements.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectionParams& params);
    void close();
    bool isOpen() const { return attachment_ != nullptr; }
    const ConnectionParams& params() const { return params_; }

    // Creates a new database file (dialect 3, character set WIN1252) and stays attached to it.
    void create(const ConnectionParams& params);

    // The screen's transaction. Statements run without an explicit transaction use it while
    // it is active, or a short transaction of their own otherwise.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    Transaction* currentTransaction() const { return current_.get(); }

    // Runs one statement (DDL or DML) and returns the number of rows it changed (0 for DDL).
    int execute(const QString& sql, const QVariantHash& params = {});

    Firebird::IAttachment* handle() const { return attachment_; }

    // Prepared statement for `sql` (already turned into positional markers), cached by text.
    struct Prepared;
    Prepared& prepare(const QString& sql, Transaction& transaction);
    void clearStatementCache();
    // Changes whenever prepared statements are freed (cache cleared, connection closed), so a
    // query can tell that the statement it used is gone.
    quint64 generation() const { return generation_; }
    // Changes whenever the connection is opened anew. Unique in the process: no two attachments,
    // of this connection or of any other, ever carry the same serial, so what is kept for one
    // attachment (reserved identifiers) can never be taken for another database's.
    quint64 attachmentSerial() const { return attachmentSerial_; }
    // Transactions committed on this connection so far (the screen's, the short ones statements
    // open for themselves, the identifier generator's). Each commit is one flush of the database
    // file, the cost that dominates every write, so the benchmarks count them.
    quint64 commits() const { return commits_; }

private:
    void attach(const ConnectionParams& params, bool create);

    ConnectionParams params_;
    Firebird::IAttachment* attachment_ = nullptr;
    std::unique_ptr<Transaction> current_;
    std::vector<std::unique_ptr<Prepared>> statements_;
    QMultiHash<QString, Prepared*> cache_;  // several copies when cursors overlap
    quint64 generation_ = 0;
    quint64 attachmentSerial_ = 0;
    quint64 commits_ = 0;

    friend class Transaction;  // counts its commits
};

// One statement with ":name" parameters bound by name.
//
//   Query q(conn, "SELECT nome FROM locais WHERE id_local = :id");
//   q.bind("id", 7);
//   q.open();
//   while (q.next()) use(q.value("NOME"));
//
// Without an explicit transaction the query runs in the connection's current transaction, or,
// when none is active, in a short transaction of its own that commits after exec() or when the
// cursor is closed.
class Query {
public:
    Query(Connection& connection, const QString& sql = {});
    Query(Transaction& transaction, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sql);  // closes an open cursor and clears bindings
    const QString& sql() const { return sql_; }
    QStringList parameterNames() const;

    // Binds every occurrence of :name. An invalid QVariant binds null.
    Query& bind(const QString& name, const QVariant& value);
    Query& bindNull(const QString& name) { return bind(name, QVariant()); }
    // A text meant for a text blob parameter that may exceed what a VARCHAR can carry.
    Query& bindTextBlob(const QString& name, const QString& value);
    Query& bindBinaryBlob(const QString& name, const QByteArray& value);

    // Runs a statement that returns no cursor; returns rows affected. A statement with
    // RETURNING or a singleton SELECT can be read afterwards with value().
    int exec();

    // Opens the cursor; next() moves to the following row (false at the end).
    void open();
    bool next();
    void close();
    bool isOpen() const;

    // Convenience: open, read the first row; false when there is none (the cursor stays open).
    bool first();

    const std::vector<ColumnInfo>& columns() const;
    int columnIndex(const QString& name) const;  // case-insensitive; -1 when absent
    QVariant value(int index) const;
    QVariant value(const QString& name) const;   // throws DbError for an unknown column
    bool isNull(const QString& name) const { return !value(name).isValid(); }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString sql_;
};

// ":name" markers outside literals and comments become "?"; `names` receives one entry per
// marker, in order (a name may repeat).
QString toPositional(const QString& sql, QStringList* names);

} // namespace qm
