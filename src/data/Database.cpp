/*
 * Wraps the Firebird object-oriented client API for the rest of the program. Connection owns one
 * attachment and a cache of prepared statements, Transaction owns one server transaction, and
 * Query binds named parameters, runs a statement and decodes its rows into QVariants. toPositional
 * rewrites named ":param" markers to positional "?", and buildInput builds an input message typed
 * after each bound value. Every client-library exception becomes a DbError through guarded and
 * toDbError, which also replace unique-constraint violations with the register's own message. A
 * Query with no transaction uses the connection's current one or opens a short one of its own, and
 * a generation counter tells it when its prepared statement has been freed.
 */
#include "Database.h"
#include "CodigosUnicos.h"
#include "FimClienteBanco.h"
#include "LeituraInstantanea.h"

#include <firebird/Interface.h>

#include <QDate>
#include <QSet>
#include <QDateTime>
#include <QTime>

#include <atomic>
#include <cstring>

using namespace Firebird;

namespace qm {

namespace {

// Firebird character-set ids, used to tell raw bytes from text. A UTF-8 text column reports its
// length in bytes, four per character.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kUtf8BytesPerChar = 4;
// The longest text a VARCHAR parameter can carry; longer texts travel as a blob.
constexpr int kMaxVarcharBytes = 32765;

// Obtained once per process; every other client interface is reached through it.
IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util()
{
    static IUtil* u = master()->getUtilInterface();
    return u;
}

// A status object for one call sequence; disposed when it goes out of scope.
class Status {
public:
    // Each Status owns a fresh IStatus and hands out a ThrowStatusWrapper, so API calls given &st
    // throw FbException on error instead of returning codes.
    Status() : raw_(master()->getStatus()), wrapper_(raw_) {}
    ~Status() { raw_->dispose(); }
    ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    IStatus* raw_;
    ThrowStatusWrapper wrapper_;
};

DbError toDbError(const FbException& e)
{
    // formatStatus writes at most 2048 bytes; the text is only the fallback message.
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const ISC_STATUS* errors = e.getStatus()->getErrors();
    const int sqlCode = int(isc_sqlcode(errors));
    // The primary code is the entry after the first isc_arg_gds tag, or 0 when the vector does not
    // start with one.
    const int gdsCode = (errors && errors[0] == isc_arg_gds) ? int(errors[1]) : 0;
    DbError erro(QString::fromUtf8(buffer).trimmed(), sqlCode, gdsCode);
    // The cause comes after the general codes ("Dynamic SQL Error", "arithmetic exception ...").
    for (const ISC_STATUS* p = errors; p && *p != isc_arg_end; p += (*p == isc_arg_cstring ? 3 : 2)) {
        // Either code anywhere in the vector marks the value as too long or not representable,
        // even when the primary code is a general one.
        if (*p == isc_arg_gds && (p[1] == isc_string_truncation || p[1] == isc_transliteration_failed))
            erro.setValueDoesNotFit(true);
        // A code another record has: the register's own message, not the database's text. The
        // constraint's name is the code's first argument.
        if (*p == isc_arg_gds && p[1] == isc_unique_key_violation && p[2] == isc_arg_string) {
            // The string argument sits in an integer slot, hence the cast to a character pointer.
            const QString mensagem = MensagemCodigoUnico(QString::fromUtf8(reinterpret_cast<const char*>(p[3])));
            // A known constraint returns at once with a fresh DbError, dropping any flag set so
            // far. An unknown name leaves the database's text in place and the loop goes on.
            if (!mensagem.isEmpty())
                return DbError(mensagem, sqlCode, gdsCode);
        }
    }
    return erro;
}

// Runs `f`, turning the client library's exception into ours.
template <typename F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        // Only FbException is converted; a DbError or any other exception thrown inside f passes
        // through unchanged.
        return f();
    } catch (const FbException& e) {
        throw toDbError(e);
    }
}

// The ordinary transaction for every statement: read-write, read committed with record versions,
// waiting when a record is locked.
const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                              isc_tpb_rec_version, isc_tpb_wait};
// While a LeituraInstantanea lives on this thread: read-only snapshot transactions.
const unsigned char kTpbInstantanea[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
// thread_local, so a snapshot scope on one thread does not change the transactions another thread
// starts. It is read only when a Transaction is constructed.
thread_local bool tlInstantanea = false;

bool isScaledInteger(unsigned type) { return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64; }

// A negative scale turns any integer type into Decimal, as for a NUMERIC stored as SQL_INT64 with
// scale -2. A blob counts as text only with subtype 1 and a character set other than octets.
// Unknown types are shown as text.
FieldType fieldTypeOf(unsigned type, int scale, int subType, unsigned charset)
{
    switch (type) {
    case SQL_SHORT: return scale < 0 ? FieldType::Decimal : FieldType::SmallInt;
    case SQL_LONG: return scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_INT64: return scale < 0 ? FieldType::Decimal : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TEXT: return FieldType::FixedText;
    case SQL_VARYING: return FieldType::Text;
    case SQL_BLOB: return subType == 1 && charset != kCharsetOctets ? FieldType::TextBlob : FieldType::BinaryBlob;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Text;
    }
}

QDate decodeDate(ISC_DATE value)
{
    unsigned y, m, d;
    util()->decodeDate(value, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME value)
{
    unsigned h, m, s, fractions;
    util()->decodeTime(value, &h, &m, &s, &fractions);
    // Firebird stores time fractions in ten-thousandths of a second. Dividing by 10 gives
    // milliseconds and drops the last digit, and encodeTime multiplies by 10 again.
    return QTime(int(h), int(m), int(s), int(fractions / 10));
}

ISC_DATE encodeDate(const QDate& d) { return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day())); }

ISC_TIME encodeTime(const QTime& t)
{
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
}

} // namespace

// ---------------------------------------------------------------------------------------------

DbError::DbError(const QString& message, int sqlCode, int gdsCode)
    : std::runtime_error(message.toStdString()), message_(message), sqlCode_(sqlCode), gdsCode_(gdsCode)
{
}

namespace {

// The width given to a LIKE pattern parameter; a longer pattern still fails as a truncation.
constexpr int kMaxPatternLength = 1000;

// True when the text written so far ends with the keyword LIKE (and blanks).
bool followsLike(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    // Walks back over blanks, then needs the four letters LIKE with no name character before them.
    // "x LIKE " and "LIKE" qualify, "UNLIKE " does not.
    if (end < 4 || QStringView(text).mid(end - 4, 4).compare(u"LIKE", Qt::CaseInsensitive) != 0)
        return false;
    return end == 4 || !(text[end - 5].isLetterOrNumber() || text[end - 5] == u'_');
}

} // namespace

// Copies the text in one pass, leaving quoted literals, quoted identifiers and both kinds of
// comment untouched, and replaces each :name with a marker. Names are lower-cased and added once
// per occurrence, so a name used twice fills two positions. An unterminated quote or comment runs
// to the end of the text.
QString toPositional(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    auto isNameStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {  // literal or quoted identifier, copied whole
            const int end = int(sql.indexOf(c, i + 1));
            const int stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int end = int(sql.indexOf(u'\n', i));
            const int stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toLower());
            // The server describes a LIKE pattern with the column's width, so "%" + a full-width
            // filter + "%" would fail as a truncation; the pattern gets a width of its own.
            out += followsLike(out) ? QStringLiteral("CAST(? AS VARCHAR(%1))").arg(kMaxPatternLength) : QStringLiteral("?");
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

LeituraInstantanea::LeituraInstantanea() { tlInstantanea = true; }

LeituraInstantanea::~LeituraInstantanea() { tlInstantanea = false; }

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    // Refused before the attachment is touched, with a message for the user.
    if (!connection.isOpen())
        throw DbError(QStringLiteral("Não há conexão com o banco de dados."));
    Status st;
    handle_ = guarded([&] {
        // The snapshot flag is read only here, so a transaction keeps its kind after the
        // LeituraInstantanea has gone.
        return tlInstantanea ? connection.handle()->startTransaction(&st, sizeof kTpbInstantanea, kTpbInstantanea)
                             : connection.handle()->startTransaction(&st, sizeof kTpb, kTpb);
    });
    // Remembers which attachment it started on. A reconnect gives a new serial, so commit and
    // rollback can tell that their attachment is gone.
    attachment_ = connection.attachmentSerial();
}

bool Transaction::attachmentAlive() const
{
    return connection_.isOpen() && connection_.attachmentSerial() == attachment_;
}

void Transaction::drop()
{
    // Releases only the client-side reference; nothing is sent to the server.
    handle_->release();
    handle_ = nullptr;
}

Transaction::~Transaction()
{
    // A transaction that was never committed is rolled back when destroyed. Errors are swallowed
    // because a destructor must not throw.
    if (handle_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (!handle_)
        throw DbError(QStringLiteral("Não há transação ativa."));
    // The writes belonged to an attachment that no longer exists. The handle is dropped, and the
    // caller learns that nothing was saved.
    if (!attachmentAlive()) {
        drop();
        throw DbError(QStringLiteral("A conexão com o banco de dados foi fechada antes da gravação."));
    }
    Status st;
    guarded([&] { handle_->commit(&st); });
    // Cleared only after a successful commit. On failure guarded throws first, the handle stays,
    // and the destructor still rolls it back.
    handle_ = nullptr;
    // Counts the successful commits made on the connection.
    ++connection_.commits_;
}

void Transaction::rollback()
{
    if (!handle_)
        return;
    if (!attachmentAlive()) {
        drop();  // the server already undid it when the attachment went away
        return;
    }
    Status st;
    ITransaction* h = handle_;
    // The handle is cleared before the call, so a failing rollback is neither retried by the
    // destructor nor run again.
    handle_ = nullptr;
    try {
        h->rollback(&st);
    } catch (const FbException& e) {
        // The transaction is gone whatever the server said (for example a lost connection).
        h->release();
        throw toDbError(e);
    }
}

// ---------------------------------------------------------------------------------------------

struct Connection::Prepared {
    QString sql;              // positional text
    QStringList names;        // parameter name of each marker
    IStatement* statement = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    std::vector<ColumnInfo> columns;
    // Where each result column lies in the output message, read once so fetching a row makes
    // no call into the client library per value.
    struct Slot {
        unsigned type, length, charset, offset, nullOffset;
        int scale;
    };
    std::vector<Slot> outSlots;
    // The statement kind reported by the server, compared with isc_info_sql_stmt_* to choose
    // between a select, DDL and plain execution.
    unsigned type = 0;
    bool busy = false;        // an open cursor uses it; another user must prepare its own copy
    // Set when the statement is also listed in cache_ for reuse; DDL statements are held only in
    // statements_.
    bool cached = false;

    // Metadata and statement are freed together with the Prepared, and statements_ owns every
    // Prepared.
    ~Prepared()
    {
        Status st;
        try {
            if (inMeta) inMeta->release();
            if (outMeta) outMeta->release();
            if (statement) statement->free(&st);
        } catch (const FbException&) {
            // Freeing on a broken attachment fails; the attachment is released anyway.
        }
    }
};

Connection::Connection() = default;

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
    }
}

void Connection::attach(const ConnectionParams& params, bool create)
{
    // Any previous attachment is closed first, together with its transaction and its statements.
    close();
    if (ClienteBancoEncerrado())
        throw DbError(QStringLiteral("O sistema está sendo encerrado."));
    Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        // Dialect 3, the same dialect passed to prepare.
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        // A negative value leaves forced writes out of the parameter block.
        if (params.forcedWrites >= 0)
            dpb->insertInt(&st, isc_dpb_force_write, params.forcedWrites);
        // Only a new database gets WIN1252 as its default character set and 8 KB pages; every
        // connection talks UTF-8 through lc_ctype.
        if (create) {
            dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
            dpb->insertInt(&st, isc_dpb_page_size, 8192);
        }
        const QByteArray path = params.database.toUtf8();
        IProvider* provider = master()->getDispatcher();
        attachment_ = create
            ? provider->createDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
            : provider->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        provider->release();
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        throw toDbError(e);
    }
    // params_ is kept only once the attachment has succeeded.
    params_ = params;
    EncerraClienteBancoAoSair();
    static std::atomic<quint64> ultimoSerial{0};
    // A process-wide counter, so no two attachments share a serial, even across different
    // Connection objects.
    attachmentSerial_ = ++ultimoSerial;
}

void Connection::open(const ConnectionParams& params) { attach(params, false); }

void Connection::create(const ConnectionParams& params) { attach(params, true); }

void Connection::close()
{
    if (!attachment_)
        return;
    // The transaction and every prepared statement are freed before the detach, while the
    // attachment can still free them. generation_ moves on, so any Query still holding a Prepared
    // pointer sees it as gone.
    current_.reset();
    cache_.clear();
    statements_.clear();
    ++generation_;
    Status st;
    try {
        attachment_->detach(&st);
    } catch (const FbException&) {
        attachment_->release();  // a broken attachment cannot detach; drop our reference
    }
    attachment_ = nullptr;
}

void Connection::startTransaction()
{
    if (inTransaction())
        throw DbError(QStringLiteral("Já existe uma transação ativa nesta conexão."));
    current_ = std::make_unique<Transaction>(*this);
}

void Connection::commit()
{
    if (!inTransaction())
        throw DbError(QStringLiteral("Não há transação ativa."));
    // Moved out of current_ first, so the connection is out of a transaction even when commit
    // throws. The unique_ptr then destroys the transaction, and its destructor rolls back whatever
    // did not commit.
    auto t = std::move(current_);
    t->commit();
}

void Connection::rollback()
{
    if (!current_)
        return;
    // Moved out first, so a throwing rollback still leaves the connection without a transaction.
    auto t = std::move(current_);
    t->rollback();
}

bool Connection::inTransaction() const { return current_ && current_->isActive(); }

// Runs on the current transaction, or on a short one of its own that is committed at once.
int Connection::execute(const QString& sql, const QVariantHash& params)
{
    Query q(*this, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    return q.exec();
}

Connection::Prepared& Connection::prepare(const QString& sql, Transaction& transaction)
{
    // Checks every entry for this text and reuses the first one no open cursor holds. Otherwise a
    // new copy is prepared, so two open cursors on the same SQL each get their own statement.
    for (auto it = cache_.find(sql); it != cache_.end() && it.key() == sql; ++it)
        if (!it.value()->busy)
            return *it.value();

    auto p = std::make_unique<Prepared>();
    p->sql = sql;
    toPositional(sql, &p->names);
    // The first call only collects the names; this one produces the positional text sent to the
    // server.
    const QByteArray text = toPositional(sql, nullptr).toUtf8();
    Status st;
    guarded([&] {
        // Prepared in the caller's transaction, with dialect 3 and the metadata fetched during the
        // prepare.
        p->statement = attachment_->prepare(&st, transaction.handle(), 0, text.constData(), 3,
                                            IStatement::PREPARE_PREFETCH_METADATA);
        p->type = p->statement->getType(&st);
        p->inMeta = p->statement->getInputMetadata(&st);
        p->outMeta = p->statement->getOutputMetadata(&st);
        const unsigned count = p->outMeta->getCount(&st);
        p->columns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(p->outMeta->getAlias(&st, i));
            c.relation = QString::fromUtf8(p->outMeta->getRelation(&st, i));
            // The low bit of a type only means the value may be null; it is masked off here, and
            // buildInput sets it again.
            const unsigned type = p->outMeta->getType(&st, i) & ~1u;
            const int scale = p->outMeta->getScale(&st, i);
            const unsigned charset = p->outMeta->getCharSet(&st, i);
            c.type = fieldTypeOf(type, scale, p->outMeta->getSubType(&st, i), charset);
            p->outSlots.push_back({type, p->outMeta->getLength(&st, i), charset, p->outMeta->getOffset(&st, i),
                                p->outMeta->getNullOffset(&st, i), scale});
            c.scale = scale < 0 ? -scale : 0;
            if (type == SQL_TEXT || type == SQL_VARYING) {
                const unsigned length = p->outMeta->getLength(&st, i);
                // For text, size is counted in characters: a UTF-8 VARCHAR(40) reports 160 bytes,
                // which gives 40.
                c.size = int(charset == kCharsetUtf8 ? length / kUtf8BytesPerChar : length);
            }
            p->columns.push_back(std::move(c));
        }
    });
    Prepared* raw = p.get();
    // statements_ owns every Prepared, while cache_ only points into it.
    statements_.push_back(std::move(p));
    // DDL is never reused, and keeping it prepared would hold the objects it names.
    if (raw->type != isc_info_sql_stmt_ddl) {
        raw->cached = true;
        cache_.insert(sql, raw);
    }
    return *raw;
}

void Connection::clearStatementCache()
{
    // Statements under an open cursor stay until that cursor is gone with its query.
    cache_.clear();
    // Busy statements stay alive for their cursors but, no longer in cache_, are not handed out
    // again. The new generation_ makes their Query treat them as gone: closeCursor releases the
    // cursor and rolls back the query's own transaction.
    std::erase_if(statements_, [](const std::unique_ptr<Prepared>& p) { return !p->busy; });
    ++generation_;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The metadata of one input message, released when the statement has run.
struct InputMessage {
    // Holds the metadata returned by buildInput, which is null when the statement takes no
    // parameters.
    explicit InputMessage(IMessageMetadata* m) : meta(m) {}
    ~InputMessage()
    {
        if (meta)
            meta->release();
    }
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;
    IMessageMetadata* meta;
};

} // namespace

struct Query::Impl {
    Connection& connection;
    Transaction* explicitTransaction = nullptr;
    std::unique_ptr<Transaction> own;      // short transaction when none is open
    Connection::Prepared* prepared = nullptr;
    quint64 generation = 0;                // connection's generation when `prepared` was taken
    QHash<QString, QVariant> bindings;     // lower-case name -> value
    QSet<QString> textBlobs;               // names bound with bindTextBlob
    IResultSet* cursor = nullptr;
    std::vector<unsigned char> outBuffer;
    std::vector<QVariant> row;
    bool hasRow = false;

    explicit Impl(Connection& c) : connection(c) {}

    // Chooses, in order: the transaction given to the constructor, the connection's current one,
    // then the query's own. The query's own is opened anew when it is missing or finished, and
    // reused until finishOwn ends it.
    Transaction& transaction()
    {
        if (explicitTransaction)
            return *explicitTransaction;
        if (connection.inTransaction())
            return *connection.currentTransaction();
        if (!own || !own->isActive())
            own = std::make_unique<Transaction>(connection);
        return *own;
    }

    // After a failure: forget the statement and undo the query's own transaction.
    void abandon() noexcept
    {
        // The Prepared is only forgotten here; the connection still owns it.
        prepared = nullptr;
        try {
            finishOwn(false);
        } catch (...) {
        }
    }

    void finishOwn(bool ok)
    {
        if (!own)
            return;
        // Moved out first, so a failing commit leaves no stale transaction behind.
        auto t = std::move(own);
        if (ok)
            t->commit();
        else
            t->rollback();
    }

    // Builds the input message from the bound values: each parameter travels with the type of
    // its value (so a LIKE pattern longer than the column is no truncation error), decimals are
    // rounded by us half-to-even to the column's scale, and texts are UTF-8 (the database
    // transliterates them to WIN1252 and refuses what it cannot represent).
    IMessageMetadata* buildInput(Transaction& tr, std::vector<unsigned char>& buffer)
    {
        Status st;
        IMessageMetadata* server = prepared->inMeta;
        // Markers and names line up, because toPositional added one name per marker, in order.
        const unsigned count = server->getCount(&st);
        if (count == 0)
            return nullptr;
        std::vector<QVariant> values(count);
        for (unsigned i = 0; i < count; ++i) {
            const QString& name = prepared->names[int(i)];
            auto it = bindings.find(name);
            // Every marker needs a binding, each repeat of a name included; a missing one stops
            // the call before anything is sent.
            if (it == bindings.end())
                throw DbError(QStringLiteral("Parâmetro não informado: %1").arg(name));
            values[i] = it.value();
        }

        IMetadataBuilder* builder = server->getBuilder(&st);
        std::vector<QByteArray> texts(count);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values[i];
            const unsigned serverType = server->getType(&st, i) & ~1u;
            const int serverScale = server->getScale(&st, i);
            const QString& name = prepared->names[int(i)];
            if (!v.isValid() || v.isNull()) {
                // A null keeps the server's own type with the nullable bit set; its null flag is
                // set to -1 further down.
                builder->setType(&st, i, serverType | 1);
                continue;
            }
            const int typeId = v.metaType().id();
            // A blob column gets a blob when the value is bytes, was bound with bindTextBlob, or
            // is text longer than a VARCHAR can carry. A 40,000-byte text therefore goes to a blob
            // column as a text blob, but sent to a VARCHAR column it is refused further down.
            if (serverType == SQL_BLOB && (typeId == QMetaType::QByteArray || textBlobs.contains(name)
                                           || (typeId == QMetaType::QString && v.toString().toUtf8().size() > kMaxVarcharBytes))) {
                builder->setType(&st, i, SQL_BLOB | 1);
                builder->setSubType(&st, i, typeId == QMetaType::QByteArray ? 0 : 1);
                builder->setCharSet(&st, i, typeId == QMetaType::QByteArray ? kCharsetNone : kCharsetUtf8);
                continue;
            }
            if (typeId == qMetaTypeId<Decimal>()) {
                builder->setType(&st, i, SQL_INT64 | 1);
                // The scale follows the column when the column is a scaled integer, such as -2 for
                // two decimals; otherwise Decimal's own kScale is used and the server converts the
                // value.
                builder->setScale(&st, i, isScaledInteger(serverType) && serverScale < 0 ? serverScale : -Decimal::kScale);
                builder->setLength(&st, i, sizeof(ISC_INT64));
                continue;
            }
            switch (typeId) {
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::UShort:
                builder->setType(&st, i, SQL_LONG | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, sizeof(ISC_LONG));
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
                builder->setType(&st, i, SQL_INT64 | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, sizeof(ISC_INT64));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                builder->setType(&st, i, SQL_DOUBLE | 1);
                builder->setScale(&st, i, 0);
                builder->setLength(&st, i, sizeof(double));
                break;
            case QMetaType::Bool:
                builder->setType(&st, i, SQL_BOOLEAN | 1);
                builder->setLength(&st, i, 1);
                break;
            case QMetaType::QDate:
                builder->setType(&st, i, SQL_TYPE_DATE | 1);
                builder->setLength(&st, i, sizeof(ISC_DATE));
                break;
            case QMetaType::QTime:
                builder->setType(&st, i, SQL_TYPE_TIME | 1);
                builder->setLength(&st, i, sizeof(ISC_TIME));
                break;
            case QMetaType::QDateTime:
                builder->setType(&st, i, SQL_TIMESTAMP | 1);
                builder->setLength(&st, i, sizeof(ISC_TIMESTAMP));
                break;
            case QMetaType::QByteArray:
                texts[i] = v.toByteArray();
                builder->setType(&st, i, SQL_VARYING | 1);
                builder->setCharSet(&st, i, kCharsetOctets);
                // An empty value is still described as one byte long; the length prefix written
                // further down says 0.
                builder->setLength(&st, i, unsigned(std::max<qsizetype>(texts[i].size(), 1)));
                break;
            default:
                texts[i] = v.toString().toUtf8();
                if (texts[i].size() > kMaxVarcharBytes)
                    throw DbError(QStringLiteral("Texto longo demais para o parâmetro %1.").arg(name));
                builder->setType(&st, i, SQL_VARYING | 1);
                builder->setCharSet(&st, i, kCharsetUtf8);
                builder->setLength(&st, i, unsigned(std::max<qsizetype>(texts[i].size(), 1)));
                break;
            }
        }
        // The built metadata replaces the server's for this execution only; the caller's
        // InputMessage releases it.
        IMessageMetadata* meta = builder->getMetadata(&st);
        builder->release();

        // The buffer is zero-filled and laid out by the offsets of the new metadata, not the
        // server's.
        buffer.assign(meta->getMessageLength(&st), 0);
        unsigned char* base = buffer.data();
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values[i];
            auto* nullFlag = reinterpret_cast<short*>(base + meta->getNullOffset(&st, i));
            if (!v.isValid() || v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            unsigned char* p = base + meta->getOffset(&st, i);
            const unsigned type = meta->getType(&st, i) & ~1u;
            switch (type) {
            case SQL_LONG: {
                const ISC_LONG x = v.toInt();
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_INT64: {
                ISC_INT64 x;
                if (v.metaType().id() == qMetaTypeId<Decimal>())
                    x = v.value<Decimal>().scaledTo(-meta->getScale(&st, i));
                else
                    x = v.toLongLong();
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_DOUBLE: {
                const double x = v.toDouble();
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_BOOLEAN:
                *p = v.toBool() ? 1 : 0;
                break;
            case SQL_TYPE_DATE: {
                const ISC_DATE x = encodeDate(v.toDate());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME x = encodeTime(v.toTime());
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP x{encodeDate(dt.date()), encodeTime(dt.time())};
                std::memcpy(p, &x, sizeof x);
                break;
            }
            // A VARYING slot holds a 16-bit byte count followed by the bytes.
            case SQL_VARYING: {
                const QByteArray& t = texts[i];
                const unsigned short len = static_cast<unsigned short>(t.size());
                std::memcpy(p, &len, sizeof len);
                std::memcpy(p + sizeof len, t.constData(), size_t(t.size()));
                break;
            }
            case SQL_BLOB: {
                const QByteArray data = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                ISC_QUAD id;
                IBlob* blob = nullptr;
                // The subtype was set above: 1 for text, 0 for bytes.
                if (meta->getSubType(&st, i) == 1) {
                    // A text blob written in UTF-8 and stored in the column's character set.
                    const unsigned char bpb[] = {isc_bpb_version1,
                                                 isc_bpb_source_type, 1, 1,
                                                 isc_bpb_source_interp, 1, kCharsetUtf8,
                                                 isc_bpb_target_type, 1, 1};
                    // Created in the statement's transaction, so the blob id is valid there; the
                    // id is what goes into the parameter slot.
                    blob = connection.handle()->createBlob(&st, tr.handle(), &id, sizeof bpb, bpb);
                } else {
                    blob = connection.handle()->createBlob(&st, tr.handle(), &id, 0, nullptr);
                }
                // Written in segments of at most 32768 bytes; an empty value makes an empty blob.
                for (qsizetype off = 0; off < data.size(); off += 32768) {
                    const qsizetype chunk = std::min<qsizetype>(32768, data.size() - off);
                    blob->putSegment(&st, unsigned(chunk), data.constData() + off);
                }
                blob->close(&st);
                std::memcpy(p, &id, sizeof id);
                break;
            }
            default:
                throw DbError(QStringLiteral("Tipo de parâmetro não suportado: %1").arg(prepared->names[int(i)]));
            }
        }
        return meta;
    }

    // Reads one column out of outBuffer using the offsets cached in outSlots. A nonzero null flag
    // gives an invalid QVariant.
    QVariant decode(unsigned index, Transaction& tr)
    {
        const Connection::Prepared::Slot& slot = prepared->outSlots[index];
        const unsigned char* base = outBuffer.data();
        short nullFlag;
        std::memcpy(&nullFlag, base + slot.nullOffset, sizeof nullFlag);
        if (nullFlag)
            return {};
        const unsigned char* p = base + slot.offset;
        const unsigned type = slot.type;
        const int scale = slot.scale;
        switch (type) {
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, p, sizeof x);
            // Scaled integers are built through Decimal::fromScaled with the count of decimals,
            // and unscaled ones stay plain integers.
            return scale < 0 ? QVariant::fromValue(Decimal::fromScaled(x, -scale)) : QVariant(int(x));
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, p, sizeof x);
            return scale < 0 ? QVariant::fromValue(Decimal::fromScaled(x, -scale)) : QVariant(int(x));
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, p, sizeof x);
            return scale < 0 ? QVariant::fromValue(Decimal::fromScaled(x, -scale)) : QVariant(qint64(x));
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, sizeof x);
            return double(x);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, sizeof x);
            return x;
        }
        case SQL_BOOLEAN: return bool(*p);
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, p, sizeof x);
            return decodeDate(x);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, p, sizeof x);
            return decodeTime(x);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, p, sizeof x);
            return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
        }
        case SQL_TEXT: {
            const unsigned length = slot.length;
            const unsigned charset = slot.charset;
            if (charset == kCharsetOctets)
                return QByteArray(reinterpret_cast<const char*>(p), int(length));
            QString s = QString::fromUtf8(reinterpret_cast<const char*>(p), int(length));
            // The server pads CHAR(n) to its byte length; keep exactly n characters.
            if (charset == kCharsetUtf8 && s.size() > qsizetype(length / kUtf8BytesPerChar))
                s.truncate(length / kUtf8BytesPerChar);
            return s;
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, sizeof len);
            const char* data = reinterpret_cast<const char*>(p + sizeof len);
            if (slot.charset == kCharsetOctets)
                return QByteArray(data, len);
            return QString::fromUtf8(data, len);
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            QByteArray data;
            Status st;
            // Read in the row's transaction, and read whole into memory whatever its size.
            IBlob* blob = connection.handle()->openBlob(&st, tr.handle(), &id, 0, nullptr);
            char chunk[32768];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                // RESULT_SEGMENT means the segment was larger than the buffer and the rest comes
                // on the next call. Any other result, end of blob included, ends the loop.
                if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
                    data.append(chunk, got);
                else
                    break;
            }
            blob->close(&st);
            // Whether a blob is text comes from the column type worked out at prepare time; other
            // blobs stay bytes.
            if (prepared->columns[index].type == FieldType::TextBlob)
                return QString::fromUtf8(data);
            return data;
        }
        default:
            return {};
        }
    }

    void readRow(Transaction& tr)
    {
        const size_t count = prepared->columns.size();
        // The row vector is resized rather than rebuilt, so it is reused from one row to the next.
        row.resize(count);
        for (size_t i = 0; i < count; ++i)
            row[i] = decode(unsigned(i), tr);
        hasRow = true;
    }

    void usePrepared(const QString& sql, Transaction& tr)
    {
        prepared = &connection.prepare(sql, tr);
        // The generation is taken right after the prepare; a later close or cache clear makes
        // livePrepared return null.
        generation = connection.generation();
    }

    // The statement taken earlier, or nullptr when the connection has freed it since.
    Connection::Prepared* livePrepared() const
    {
        return prepared && generation == connection.generation() ? prepared : nullptr;
    }

    void closeCursor(bool ok)
    {
        if (cursor) {
            if (Connection::Prepared* p = livePrepared()) {
                Status st;
                try {
                    // On success close frees the cursor; on failure the reference is released
                    // instead, and the Prepared is marked free either way.
                    cursor->close(&st);
                } catch (const FbException&) {
                    cursor->release();
                }
                p->busy = false;
            } else {
                cursor->release();  // the attachment that owned it is gone
                ok = false;         // and so is the transaction it ran in
            }
            cursor = nullptr;
        }
        // The query's own transaction ends with the cursor: committed when ok, rolled back
        // otherwise.
        finishOwn(ok);
    }
};

Query::Query(Connection& connection, const QString& sql) : d(std::make_unique<Impl>(connection)), sql_(sql) {}

Query::Query(Transaction& transaction, const QString& sql)
    : d(std::make_unique<Impl>(transaction.connection())), sql_(sql)
{
    d->explicitTransaction = &transaction;
}

Query::~Query()
{
    try {
        // Destruction counts as success, so the query's own transaction is committed.
        d->closeCursor(true);
    } catch (...) {
    }
}

void Query::setSql(const QString& sql)
{
    close();
    sql_ = sql;
    // Dropping the pointer makes the next run prepare the new text; the old Prepared stays with
    // the connection.
    d->prepared = nullptr;
    d->bindings.clear();
    d->textBlobs.clear();
    d->row.clear();
    d->hasRow = false;
}

QStringList Query::parameterNames() const
{
    QStringList names;
    toPositional(sql_, &names);
    // toPositional lists a name once per occurrence; duplicates are removed here so each name is
    // offered for binding once.
    names.removeDuplicates();
    return names;
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    // Names are stored in lower case, as toPositional stores them, so bind("Codigo") serves
    // :codigo.
    d->bindings.insert(name.toLower(), value);
    return *this;
}

Query& Query::bindTextBlob(const QString& name, const QString& value)
{
    d->textBlobs.insert(name.toLower());
    return bind(name, value);
}

// A QByteArray value already selects a binary blob in buildInput, so no mark is needed.
Query& Query::bindBinaryBlob(const QString& name, const QByteArray& value) { return bind(name, value); }

int Query::exec()
{
    // Any open cursor, and the query's own transaction, end first.
    close();
    Transaction& tr = d->transaction();
    try {
        return guarded([&] {
            d->usePrepared(sql_, tr);
            Connection::Prepared& p = *d->prepared;
            if (p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd) {
                // A query run through exec(): read its first row, as a singleton select.
                d->prepared = nullptr;
                open();
                next();
                const bool had = d->hasRow;
                std::vector<QVariant> row = d->row;
                close();
                d->row = std::move(row);
                d->hasRow = had;
                return had ? 1 : 0;
            }
            std::vector<unsigned char> inBuffer;
            const InputMessage in(d->buildInput(tr, inBuffer));
            Status st;
            const bool returns = !p.columns.empty();
            if (returns)
                d->outBuffer.assign(p.outMeta->getMessageLength(&st), 0);
            // A non-select statement runs at once; when it returns columns, outBuffer receives its
            // single row.
            p.statement->execute(&st, tr.handle(), in.meta, in.meta ? inBuffer.data() : nullptr,
                                 returns ? p.outMeta : nullptr, returns ? d->outBuffer.data() : nullptr);
            const int affected = int(p.statement->getAffectedRecords(&st));
            if (returns)
                d->readRow(tr);
            // DDL is never cached, so the pointer is dropped. After the commit every cached
            // statement is discarded, since the schema they were prepared against has changed.
            if (p.type == isc_info_sql_stmt_ddl)
                d->prepared = nullptr;
            d->finishOwn(true);
            if (p.type == isc_info_sql_stmt_ddl)
                d->connection.clearStatementCache();
            return affected;
        });
    } catch (...) {
        // On any failure the statement pointer is dropped and the query's own transaction rolled
        // back; a connection or explicit transaction is left to its owner.
        d->abandon();
        throw;
    }
}

void Query::open()
{
    close();
    Transaction& tr = d->transaction();
    try {
        guarded([&] {
            d->usePrepared(sql_, tr);
            Connection::Prepared& p = *d->prepared;
            std::vector<unsigned char> inBuffer;
            const InputMessage in(d->buildInput(tr, inBuffer));
            Status st;
            // Until the cursor closes, this Prepared is busy, and prepare() makes another copy for
            // the same text.
            d->cursor = p.statement->openCursor(&st, tr.handle(), in.meta, in.meta ? inBuffer.data() : nullptr,
                                                p.outMeta, 0);
            p.busy = true;
            d->outBuffer.assign(p.outMeta->getMessageLength(&st), 0);
        });
    } catch (...) {
        d->abandon();
        throw;
    }
}

bool Query::next()
{
    if (!d->cursor)
        return false;
    Transaction& tr = d->transaction();
    try {
        return guarded([&] {
            Status st;
            // Any result but RESULT_OK, end of data included, leaves hasRow false.
            if (d->cursor->fetchNext(&st, d->outBuffer.data()) == IStatus::RESULT_OK) {
                d->readRow(tr);
                return true;
            }
            d->hasRow = false;
            return false;
        });
    } catch (...) {
        try {
            // A fetch error closes the cursor and rolls back the query's own transaction before
            // the error is rethrown.
            d->closeCursor(false);
        } catch (...) {
        }
        throw;
    }
}

bool Query::first()
{
    open();
    return next();
}

void Query::close()
{
    d->closeCursor(true);
    d->hasRow = false;
}

bool Query::isOpen() const { return d->cursor != nullptr; }

const std::vector<ColumnInfo>& Query::columns() const
{
    // Prepares the statement on demand. With no cursor open, the query's own transaction ends at
    // once.
    if (!d->livePrepared()) {
        // Prepare only to describe the result.
        Transaction& tr = d->transaction();
        d->usePrepared(sql_, tr);
        if (!d->cursor)
            d->finishOwn(true);
    }
    return d->prepared->columns;
}

int Query::columnIndex(const QString& name) const
{
    const auto& cols = columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant Query::value(int index) const
{
    // An index out of range is treated like having no current row.
    if (!d->hasRow || index < 0 || size_t(index) >= d->row.size())
        throw DbError(QStringLiteral("Nenhum registro atual."));
    return d->row[size_t(index)];
}

QVariant Query::value(const QString& name) const
{
    // The name is matched without regard to case, and the lookup may prepare the statement through
    // columns().
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo não encontrado: %1").arg(name));
    return value(i);
}

} // namespace qm
