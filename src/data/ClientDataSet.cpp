/*
 * Keeps a query's result in memory as rows of QVariant cells, with a cursor, sort indexes, an edit
 * buffer and a change log that applyUpdates turns into INSERT, UPDATE and DELETE statements.
 * cells_ is one flat array with fields_.size() cells per row, and each row index stays fixed while
 * the set is open. status_ marks each row Unchanged, Modified, Inserted, Deleted or Dead.
 * sequence_ is the default order, with rank_ as each row's place in it. order_ is the visible
 * order indexed by position_. Changes reach observing views through notify or notifyReset. With
 * packets set, rows arrive a page at a time, sorted by the database, through fetchMore.
 */
#include "ClientDataSet.h"

#include "DisplayMask.h"

#include <QDateTime>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

// The null that valueAt hands back by reference for a position or field out of range, so a grid
// can read any cell without an exception.
const QVariant ClientDataSet::kNull;

namespace {

bool isNumericType(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::SmallInt:
    case FieldType::Decimal:
    case FieldType::Double:
        return true;
    default:
        return false;
    }
}

// Names are trimmed and upper-cased here (" codigo" becomes "CODIGO"), the form fieldIndex looks
// up. Only Data fields start with column flags; calculated ones start with none.
Field makeField(const QString& name, FieldType type, int size, const QString& label, FieldKind kind)
{
    Field f;
    f.name = name.trimmed().toUpper();
    f.type = type;
    f.size = size;
    f.displayLabel = label;
    f.alignment = isNumericType(type) ? Qt::AlignRight : Qt::AlignLeft;
    f.kind = kind;
    f.flags = kind == FieldKind::Data ? ProviderFlags::column() : ProviderFlags::none();
    return f;
}

bool isDecimalVariant(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Decimal>();
}

// An invalid QVariant and one holding a typed null count alike as null everywhere below.
bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Text for applyErrors_: a DbError's own message, otherwise what() read in the local 8-bit
// encoding.
QString dbMessage(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromLocal8Bit(e.what());
}

// Throws the field's conversion error, quoting the rejected value as text.
[[noreturn]] void invalidValue(const Field& f, const QVariant& v)
{
    const QString text = isDecimalVariant(v) ? v.value<Decimal>().toString() : v.toString();
    throw DbError(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(text, f.name));
}

// Text of a value as asString and text fields see it: dates as dd/MM/yyyy, timestamps with
// seconds, byte arrays read as UTF-8, Decimal through its own toString.
QString textOf(const QVariant& v)
{
    if (isDecimalVariant(v))
        return v.value<Decimal>().toString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Reads a whole number, answering false rather than losing anything. A Decimal counts only when
// its scaled raw value is a multiple of kFactor, so it has no fraction. Unsigned values count only
// up to the qint64 maximum. Floating values must be finite, whole and within 9.2e18. Text must
// parse entirely after trimming: " 42 " gives 42, "4,2" gives false.
bool toInt64(const QVariant& v, qint64& out)
{
    if (isDecimalVariant(v)) {
        const Decimal d = v.value<Decimal>();
        if (d.raw() % Decimal::kFactor != 0)
            return false;
        out = d.toInt64();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
        out = v.toLongLong();
        return true;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        out = qint64(v.toULongLong());
        return true;
    case QMetaType::Bool:
        out = v.toBool() ? 1 : 0;
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 9.2e18 stays below the qint64 maximum (about 9.22e18), so the cast that follows cannot
        // overflow.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18)
            return false;
        out = qint64(d);
        return true;
    }
    default: {
        bool ok = false;
        out = v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    }
}

// Accepts a Decimal, a double, text that Decimal::parse reads, or anything toInt64 reads.
// Exceptions from those conversions become false, so callers only ever raise the field's own
// invalidValue error.
bool toDecimal(const QVariant& v, Decimal& out)
{
    if (isDecimalVariant(v)) {
        out = v.value<Decimal>();
        return true;
    }
    try {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            out = Decimal::fromDouble(v.toDouble());
            return true;
        case QMetaType::QString: {
            const auto parsed = Decimal::parse(v.toString());
            if (!parsed)
                return false;
            out = *parsed;
            return true;
        }
        default: {
            qint64 n = 0;
            if (!toInt64(v, n))
                return false;
            out = Decimal::fromScaled(n, 0);
            return true;
        }
        }
    } catch (const std::exception&) {
        return false;
    }
}

// Text is tried as dd/MM/yyyy first and ISO second; text in neither form gives an invalid date,
// which convertValue turns into an error.
QDate toDate(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default: {
        const QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(s, Qt::ISODate);
        return d;
    }
    }
}

// Text is tried as hh:mm:ss, then hh:mm; a timestamp gives its time of day.
QTime toTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    default: {
        const QString s = v.toString().trimmed();
        QTime t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("hh:mm"));
        return t;
    }
    }
}

// A plain date becomes the start of that day. Text is tried with seconds, without seconds, as a
// bare date and last as ISO; the first valid reading wins.
QDateTime toDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    default: {
        const QString s = v.toString().trimmed();
        for (const auto& format : {QStringLiteral("dd/MM/yyyy hh:mm:ss"), QStringLiteral("dd/MM/yyyy hh:mm"),
                                   QStringLiteral("dd/MM/yyyy")}) {
            const QDateTime dt = QDateTime::fromString(s, format);
            if (dt.isValid())
                return dt;
        }
        return QDateTime::fromString(s, Qt::ISODate);
    }
    }
}

// The value in the representation the field keeps (see Database.h); null stays null, and an
// empty text given to a field that is not text becomes null.
QVariant convertValue(const Field& f, const QVariant& v)
{
    if (isNullValue(v))
        return {};
    // A blank string, spaces included, is null for every type but the text ones, so a cleared edit
    // field stores null instead of failing conversion.
    const bool emptyText = v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::SmallInt: {
        if (v.typeId() == QMetaType::Int)
            return v;
        if (emptyText)
            return {};
        qint64 n = 0;
        // Integer and SmallInt both hold an int: 3000000000 reads as a whole number but fails the
        // range check and throws.
        if (!toInt64(v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            invalidValue(f, v);
        return int(n);
    }
    case FieldType::BigInt: {
        if (v.typeId() == QMetaType::LongLong)
            return v;
        if (emptyText)
            return {};
        qint64 n = 0;
        if (!toInt64(v, n))
            invalidValue(f, v);
        return n;
    }
    case FieldType::Decimal: {
        if (isDecimalVariant(v))
            return v;
        if (emptyText)
            return {};
        Decimal d;
        if (!toDecimal(v, d))
            invalidValue(f, v);
        return QVariant::fromValue(d);
    }
    case FieldType::Double: {
        if (v.typeId() == QMetaType::Double)
            return v;
        if (emptyText)
            return {};
        if (isDecimalVariant(v))
            return v.value<Decimal>().toDouble();
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok && v.typeId() == QMetaType::QString)
            d = QString(v.toString()).replace(u'.', QString()).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            invalidValue(f, v);
        return d;
    }
    case FieldType::Text:
    case FieldType::FixedText: {
        QString s = textOf(v);
        // Text longer than a sized field is cut, not refused: with size 10 a 12-character text
        // keeps its first 10; size 0 means no limit.
        if (f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        return s;
    }
    case FieldType::TextBlob:
        return v.typeId() == QMetaType::QString ? v : QVariant(textOf(v));
    case FieldType::BinaryBlob:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(textOf(v).toUtf8());
    case FieldType::Date: {
        if (emptyText)
            return {};
        const QDate d = toDate(v);
        if (!d.isValid())
            invalidValue(f, v);
        return d;
    }
    case FieldType::Time: {
        if (emptyText)
            return {};
        const QTime t = toTime(v);
        if (!t.isValid())
            invalidValue(f, v);
        return t;
    }
    case FieldType::Timestamp: {
        if (emptyText)
            return {};
        const QDateTime dt = toDateTime(v);
        if (!dt.isValid())
            invalidValue(f, v);
        return dt;
    }
    case FieldType::Boolean: {
        if (v.typeId() == QMetaType::Bool)
            return v;
        if (emptyText)
            return {};
        const QString s = v.toString().trimmed().toUpper();
        // Compared after trimming and upper-casing, so " sim " is true and "não" is false. Any
        // other text throws.
        if (s == u"S" || s == u"SIM" || s == u"TRUE" || s == u"1")
            return true;
        if (s == u"N" || s == u"NAO" || s == u"NÃO" || s == u"FALSE" || s == u"0")
            return false;
        invalidValue(f, v);
    }
    }
    // Types no case above handles keep the value as given.
    return v;
}

// Plain SQL identifiers only: table and column names come from the program's own definitions,
// and this keeps anything else out of the generated statements.
QString quoted(const QString& identifier)
{
    // Accepted names have 1 to 63 characters, start with a letter, and after upper-casing use only
    // A-Z, 0-9, _ and $. "produtos" becomes "PRODUTOS" in double quotes; "produtos x" throws.
    const QString upper = identifier.trimmed().toUpper();
    bool ok = !upper.isEmpty() && upper.size() <= 63 && upper.at(0).isLetter();
    for (QChar c : upper)
        ok = ok && ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$');
    if (!ok)
        throw DbError(QStringLiteral("Nome inválido para a instrução SQL: %1").arg(identifier));
    return u'"' + upper + u'"';
}

// Sort key of text: case and accents folded so that "ÁGUA", "AGUA" and "água" sit together and
// "Ç" beside "C"; null when the text needs no folding (plain upper-case ASCII, the usual case).
inline char16_t foldLatin1(char16_t c)
{
    // Code units below 0xC0 pass unchanged; from 0xC0 on, the table entry at c - 0xC0 replaces
    // them. The only caller passes values up to 0xFF.
    static constexpr char16_t table[64] = {
        u'A', u'A', u'A', u'A', u'A', u'A', u'A', u'C',  // C0-C7
        u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',  // C8-CF
        u'D', u'N', u'O', u'O', u'O', u'O', u'O', 0xD7,  // D0-D7
        u'O', u'U', u'U', u'U', u'U', u'Y', 0xDE, u'S',  // D8-DF
        u'A', u'A', u'A', u'A', u'A', u'A', u'A', u'C',  // E0-E7
        u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',  // E8-EF
        u'D', u'N', u'O', u'O', u'O', u'O', u'O', 0xF7,  // F0-F7
        u'O', u'U', u'U', u'U', u'U', u'Y', 0xDE, u'Y',  // F8-FF
    };
    return c >= 0xC0 ? table[c - 0xC0] : c;
}

QString foldForSort(const QString& s)
{
    // Skips the leading run that needs no change: ASCII that is not a lower-case letter. When that
    // run is the whole text, the null QString tells the caller to use the text as it is. "ABC 12"
    // gives null; "Abc" stops at the b.
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && p[i] < 0x80 && !(p[i] >= u'a' && p[i] <= u'z'))
        ++i;
    if (i == n)
        return {};
    // The copy shares s until data() below detaches it, so s itself is never written.
    QString out = s;
    char16_t* q = reinterpret_cast<char16_t*>(out.data());
    for (; i < n; ++i) {
        const char16_t c = q[i];
        // From the first character that needs work: ASCII lower case drops by 32 ("abc" gives
        // "ABC"). Latin-1 goes through foldLatin1. Anything above 0xFF keeps the first character
        // of its Unicode decomposition, upper-cased.
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                q[i] = char16_t(c - 32);
        } else if (c <= 0xFF) {
            q[i] = foldLatin1(c);
        } else {
            const QString d = QChar(c).decomposition();
            q[i] = (d.isEmpty() ? QChar(c) : d.at(0)).toUpper().unicode();
        }
    }
    return out;
}

// Raised by applyUpdates when a modified or deleted row has no field to put in its WHERE clause.
QString primaryKeyMessage(const QString& table)
{
    return QStringLiteral("A tabela %1 não tem chave para localizar os registros alterados.").arg(table);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field

Field Field::data(const QString& name, FieldType type, int size, const QString& label)
{
    return makeField(name, type, size, label, FieldKind::Data);
}

Field Field::calculated(const QString& name, FieldType type, int size, const QString& label)
{
    // Calculated and InternalCalc fields are filled by the calc handler through runCalc, never by
    // the query; openQuery gives them no column.
    return makeField(name, type, size, label, FieldKind::Calculated);
}

Field Field::internalCalc(const QString& name, FieldType type, int size, const QString& label)
{
    return makeField(name, type, size, label, FieldKind::InternalCalc);
}

QString fieldDisplayText(const Field& field, const QVariant& value)
{
    // Text for a grid cell. Blobs show a placeholder whose case tells empty from filled. Booleans
    // show Sim/Não, or nothing when null. Text shows as stored; every other type goes through its
    // display mask.
    switch (field.type) {
    case FieldType::TextBlob:
        return isNullValue(value) ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
    case FieldType::BinaryBlob:
        return isNullValue(value) ? QStringLiteral("(Blob)") : QStringLiteral("(BLOB)");
    case FieldType::Text:
    case FieldType::FixedText:
        return value.toString();
    case FieldType::Boolean:
        if (isNullValue(value))
            return {};
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        return formatWithMask(value, field.displayMask);
    }
}

// ---------------------------------------------------------------------------------------------
// Sort keys

struct ClientDataSet::SortKey {
    QString text;   // folded text, or the text itself when folding changes nothing
    QString exact;  // the original text when it was folded
    qint64 number = 0;
    double real = 0;
    // Keys compared together always come from the same field, so they are of the same kind unless
    // one is Null.
    enum : uint8_t { Null, Number, Real, Text } kind = Null;
};

namespace {

int compareKeys(const auto& a, const auto& b)
{
    using K = std::remove_cvref_t<decltype(a)>;
    // Null against non-null gives -1 when a is the null, so nulls lead in ascending order; two
    // nulls are equal.
    if (a.kind == K::Null || b.kind == K::Null)
        return int(a.kind != K::Null) - int(b.kind != K::Null);
    switch (a.kind) {
    case K::Number:
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case K::Real:
        return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
    default: {
        // Folded keys decide first. When they tie and one was folded, the original text decides,
        // case-sensitively. "agua" and "AGUA" both fold to "AGUA"; then "AGUA" comes first, as 'A'
        // (0x41) is below 'a' (0x61).
        const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
        if (c != 0 || (a.exact.isNull() && b.exact.isNull()))
            return c;
        return QString::compare(a.exact.isNull() ? a.text : a.exact, b.exact.isNull() ? b.text : b.exact,
                                Qt::CaseSensitive);
    }
    }
}

} // namespace

// Builds one row's sort key for a field. Integers and booleans use their value; Decimal uses its
// scaled raw integer, so no precision is lost. Dates use the Julian day, times milliseconds since
// midnight, timestamps day * 86400000 + milliseconds. Double uses a real; any other type uses
// folded text.
ClientDataSet::SortKey ClientDataSet::keyOf(int row, int field) const
{
    SortKey k;
    const QVariant& v = rowCells(row)[field];
    if (isNullValue(v))
        return k;
    switch (fields_[size_t(field)].type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::BigInt:
    case FieldType::Boolean:
        k.kind = SortKey::Number;
        k.number = v.toLongLong();
        break;
    case FieldType::Decimal: {
        Decimal d;
        toDecimal(v, d);
        k.kind = SortKey::Number;
        k.number = d.raw();
        break;
    }
    case FieldType::Date:
        k.kind = SortKey::Number;
        k.number = v.toDate().toJulianDay();
        break;
    case FieldType::Time:
        k.kind = SortKey::Number;
        k.number = v.toTime().msecsSinceStartOfDay();
        break;
    case FieldType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        k.kind = SortKey::Number;
        k.number = dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay();
        break;
    }
    case FieldType::Double:
        k.kind = SortKey::Real;
        k.real = v.toDouble();
        break;
    default: {
        k.kind = SortKey::Text;
        const QString s = v.toString();
        QString folded = foldForSort(s);
        if (folded.isNull()) {
            k.text = s;
        } else {
            k.text = std::move(folded);
            k.exact = s;
        }
        break;
    }
    }
    return k;
}

int ClientDataSet::compareRows(int rowA, int rowB) const
{
    // Orders two rows by the sort field, reversed when descending, then by rank_, their place in
    // sequence_. Ranks are distinct, so no two rows compare equal. Ties in the key follow
    // DEFAULT_ORDER in either direction.
    if (sortField_ >= 0) {
        int c = compareKeys(keyOf(rowA, sortField_), keyOf(rowB, sortField_));
        if (sortDescending_)
            c = -c;
        if (c != 0)
            return c;
    }
    const int ra = rank_[size_t(rowA)], rb = rank_[size_t(rowB)];
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Sorts order_ by one field. Every row's key is computed once and the sort moves small
// entries: numbers as integers, texts as their first eight characters packed into two integers
// (most comparisons end there, without touching the strings) plus a view of the whole key.
// Equal keys keep the DEFAULT_ORDER sequence, whatever the direction; nulls come first when
// ascending. The order is the one compareKeys gives, which places single rows after a post.
void ClientDataSet::sortOrder(int field, bool descending)
{
    const size_t n = order_.size();
    const FieldType type = fields_[size_t(field)].type;
    const int sign = descending ? -1 : 1;

    // Sorts the entries, then writes their rows back into order_. sign reverses only the key
    // comparison; rank always breaks ties ascending.
    auto sortEntries = [&](auto& entries, auto compareKey) {
        std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
            const int c = compareKey(a, b) * sign;
            return c != 0 ? c < 0 : a.rank < b.rank;
        });
        for (size_t i = 0; i < n; ++i)
            order_[i] = entries[i].row;
    };

    if (type == FieldType::Text || type == FieldType::FixedText) {
        struct Entry {
            quint64 prefix[2];
            const QChar* data;
            int size;
            int rank;
            int row;
            bool null;
            bool folded;
        };
        // Keys that differ from the stored text live here. A QString's characters stay where
        // they are when the QString object itself moves, so the views remain valid.
        std::vector<QString> keyTexts;
        std::vector<Entry> entries(n);
        for (size_t i = 0; i < n; ++i) {
            const int row = order_[i];
            const QVariant& v = rowCells(row)[field];
            Entry& e = entries[i];
            // Null cells keep a zero prefix and no view; the comparison puts them first before
            // looking at any prefix.
            e = Entry{{0, 0}, nullptr, 0, rank_[size_t(row)], row, isNullValue(v), false};
            if (e.null)
                continue;
            const QString* s = static_cast<const QString*>(v.constData());
            // A value not stored as a QString is converted once and kept in keyTexts, so its view
            // lives as long as the sort.
            if (v.typeId() != QMetaType::QString) {
                keyTexts.push_back(v.toString());
                s = &keyTexts.back();
            }
            e.data = s->constData();
            e.size = int(s->size());
            QString folded = foldForSort(*s);
            if (!folded.isNull()) {
                e.folded = true;
                e.data = folded.constData();
                keyTexts.push_back(std::move(folded));
            }
            // Packs the first eight key characters, 16 bits each, four per integer, the first
            // character in the top bits. Comparing the integers then compares the characters in
            // order. A shorter key is zero-padded and sorts before its extensions: "AB" and "ABC"
            // already differ in prefix[0].
            for (int c = 0; c < 8 && c < e.size; ++c)
                e.prefix[c / 4] |= quint64(e.data[c].unicode()) << (48 - 16 * (c % 4));
        }
        // Reads the stored text again; reached only when two folded keys tie completely.
        auto exactText = [&](const Entry& e) { return rowCells(e.row)[field].toString(); };
        sortEntries(entries, [&](const Entry& a, const Entry& b) {
            if (a.null || b.null)
                return int(!a.null) - int(!b.null);
            for (int k = 0; k < 2; ++k)
                if (a.prefix[k] != b.prefix[k])
                    return a.prefix[k] < b.prefix[k] ? -1 : 1;
            int c = 0;
            // Equal prefixes: past eight characters the rest is compared as views. Keys of at most
            // eight characters already match in every character, so the shorter one comes first.
            if (a.size > 8 || b.size > 8)
                c = QStringView(a.data + std::min(a.size, 8), std::max(a.size - 8, 0))
                        .compare(QStringView(b.data + std::min(b.size, 8), std::max(b.size - 8, 0)));
            else
                c = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
            // As in compareKeys, a tie between folded keys is settled by the stored text,
            // case-sensitively.
            if (c == 0 && (a.folded || b.folded))
                c = QString::compare(exactText(a), exactText(b), Qt::CaseSensitive);
            return c;
        });
        return;
    }

    if (type == FieldType::Double) {
        struct Entry {
            double key;
            int rank;
            int row;
            bool null;
        };
        std::vector<Entry> entries(n);
        for (size_t i = 0; i < n; ++i) {
            const int row = order_[i];
            const QVariant& v = rowCells(row)[field];
            // Nulls carry 0 but are flagged, and the flag decides before the value.
            entries[i] = Entry{isNullValue(v) ? 0.0 : v.toDouble(), rank_[size_t(row)], row, isNullValue(v)};
        }
        sortEntries(entries, [](const Entry& a, const Entry& b) {
            if (a.null || b.null)
                return int(!a.null) - int(!b.null);
            return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
        });
        return;
    }

    struct Entry {
        qint64 key;
        int rank;
        int row;
        bool null;
    };
    std::vector<Entry> entries(n);
    for (size_t i = 0; i < n; ++i) {
        const int row = order_[i];
        // Every other sortable type goes through keyOf, whose integer covers integers, booleans,
        // Decimal, dates, times and timestamps.
        const SortKey k = keyOf(row, field);
        entries[i] = Entry{k.number, rank_[size_t(row)], row, k.kind == SortKey::Null};
    }
    sortEntries(entries, [](const Entry& a, const Entry& b) {
        if (a.null || b.null)
            return int(!a.null) - int(!b.null);
        return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
    });
}

void ClientDataSet::rebuildOrder()
{
    // The visible order is sequence_ without Deleted rows; Dead rows have already left sequence_.
    // In packet mode the database delivered the rows sorted, so only a set read at once is sorted
    // here.
    order_.clear();
    order_.reserve(sequence_.size());
    for (int row : sequence_)
        if (status_[size_t(row)] != RowStatus::Deleted)
            order_.push_back(row);
    if (sortField_ >= 0 && !packeted_)
        sortOrder(sortField_, sortDescending_);
}

int ClientDataSet::orderedPosition(int row) const
{
    // Finds where a row that is not in order_ belongs. upper_bound puts it after every row that
    // compares at or below it. Since ties fall back to rank_, a new row whose key equals others
    // lands after them when its rank is higher, as an appended row's is.
    const auto it = std::upper_bound(order_.begin(), order_.end(), row,
                                     [this](int a, int b) { return compareRows(a, b) < 0; });
    return int(it - order_.begin());
}

void ClientDataSet::renumberSequence()
{
    // rank_ is sized to every row ever stored, Dead ones included, since rows are indexed by place
    // in cells_. A row's rank is its index in sequence_: sequence_ {4, 0, 2} gives rank_[4] = 0,
    // rank_[0] = 1, rank_[2] = 2.
    rank_.resize(status_.size(), 0);
    for (size_t i = 0; i < sequence_.size(); ++i)
        rank_[size_t(sequence_[i])] = int(i);
}

// ---------------------------------------------------------------------------------------------
// Construction, fields

ClientDataSet::ClientDataSet() = default;

ClientDataSet::~ClientDataSet()
{
    // Observers are copied and the list emptied first, so one that removes itself in
    // dataSetDestroyed does not disturb the loop.
    const std::vector<DataSetObserver*> observers = observers_;
    observers_.clear();
    for (DataSetObserver* o : observers)
        o->dataSetDestroyed();
}

Field& ClientDataSet::addField(const Field& field)
{
    // Fields change only on a closed set. The name is normalized as in makeField, so " preco " and
    // "PRECO" are the same field and the second one throws. The returned reference points into
    // fields_ and is invalidated by the next addField.
    if (isActive())
        throw DbError(QStringLiteral("Não é possível incluir campos com o conjunto de dados aberto."));
    Field f = field;
    f.name = f.name.trimmed().toUpper();
    if (f.name.isEmpty())
        throw DbError(QStringLiteral("O campo precisa de um nome."));
    if (f.kind == FieldKind::Data && fieldsFromColumns_) {
        // Declared fields take over from the ones an earlier open made from the columns.
        std::erase_if(fields_, [](const Field& x) { return x.kind == FieldKind::Data; });
        fieldsFromColumns_ = false;
        rebuildFieldLookup();
    }
    if (hasField(f.name))
        throw DbError(QStringLiteral("O campo %1 já existe.").arg(f.name));
    fields_.push_back(f);
    rebuildFieldLookup();
    return fields_.back();
}

void ClientDataSet::clearFields()
{
    if (isActive())
        throw DbError(QStringLiteral("Não é possível excluir campos com o conjunto de dados aberto."));
    fields_.clear();
    fieldsFromColumns_ = false;
    rebuildFieldLookup();
}

void ClientDataSet::rebuildFieldLookup()
{
    fieldLookup_.clear();
    for (size_t i = 0; i < fields_.size(); ++i)
        fieldLookup_.insert(fields_[i].name, int(i));
}

int ClientDataSet::fieldIndex(const QString& name) const
{
    // Tries the exact name first, the usual upper-case call. Otherwise trims and upper-cases, so
    // "descricao" finds DESCRICAO. Gives -1 when absent; requireField throws instead.
    auto it = fieldLookup_.constFind(name);
    if (it != fieldLookup_.constEnd())
        return it.value();
    it = fieldLookup_.constFind(name.trimmed().toUpper());
    return it != fieldLookup_.constEnd() ? it.value() : -1;
}

int ClientDataSet::requireField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return i;
}

const Field& ClientDataSet::field(const QString& name) const
{
    return fields_[size_t(requireField(name))];
}

Field& ClientDataSet::field(const QString& name)
{
    return fields_[size_t(requireField(name))];
}

void ClientDataSet::fieldsChanged()
{
    // Presentation changes go through a reset, so views re-read titles, masks, alignment and
    // visibility; the name lookup is rebuilt inside it.
    notifyReset([this] { rebuildFieldLookup(); });
}

void ClientDataSet::setDisplayLabel(const QString& name, const QString& label)
{
    field(name).displayLabel = label;
    fieldsChanged();
}

void ClientDataSet::setDisplayMask(const QString& name, const QString& mask)
{
    field(name).displayMask = mask;
    fieldsChanged();
}

void ClientDataSet::setVisible(const QString& name, bool visible)
{
    field(name).visible = visible;
    fieldsChanged();
}

void ClientDataSet::setAlignment(const QString& name, Qt::Alignment alignment)
{
    field(name).alignment = alignment;
    fieldsChanged();
}

int ClientDataSet::visibleFieldCount() const
{
    return int(std::count_if(fields_.begin(), fields_.end(), [](const Field& f) { return f.visible; }));
}

// Maps a grid column to a field index, counting visible fields only. With A visible, B hidden and
// C visible, column 1 gives 2, the index of C. Negative or too large columns give -1.
int ClientDataSet::visibleFieldIndex(int column) const
{
    if (column < 0)
        return -1;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].visible && column-- == 0)
            return int(i);
    return -1;
}

void ClientDataSet::runCalc(QVariant* cells)
{
    // Does nothing without a handler, or while one is already running. Calculated cells are
    // cleared first, so any the handler leaves unset read as null. With no calculated field the
    // handler is not called at all.
    if (!calcHandler_ || calcCells_)
        return;
    bool any = false;
    for (size_t f = 0; f < fields_.size(); ++f) {
        if (fields_[f].isCalculated()) {
            cells[f] = QVariant();
            any = true;
        }
    }
    if (!any)
        return;
    // While the handler runs, the state is CalcFields and calcCells_ points at these cells. So
    // currentCells reads them and setValue writes only calculated fields into them. Restore puts
    // both back even when the handler throws.
    const State saved = state_;
    calcCells_ = cells;
    state_ = State::CalcFields;
    struct Restore {
        ClientDataSet* ds;
        State saved;
        ~Restore()
        {
            ds->calcCells_ = nullptr;
            ds->state_ = saved;
        }
    } restore{this, saved};
    calcHandler_(*this);
}

void ClientDataSet::refreshCalculatedFields()
{
    requireActive();
    // Recomputes every row but the Dead ones, Deleted rows included, inside one reset. When the
    // order depends on a calculated field it is rebuilt and the cursor follows its row.
    notifyReset([this] {
        for (size_t row = 0; row < status_.size(); ++row)
            if (status_[row] != RowStatus::Dead)
                runCalc(rowCells(int(row)));
        if (sortField_ >= 0 && fields_[size_t(sortField_)].isCalculated()) {
            const int current = currentRow();
            rebuildOrder();
            if (current >= 0)
                position_ = int(std::find(order_.begin(), order_.end(), current) - order_.begin());
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void ClientDataSet::open(Connection& connection, const QString& sql, const QVariantHash& params)
{
    // With packets set, the statement and its parameters are kept for every later packet;
    // packetStatement appends ORDER BY and ROWS to this statement.
    if (packetRecords_ > 0) {
        packetSql_ = sql;
        packetParams_ = params;
        openPacket(connection);
        return;
    }
    Query query(connection, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.bind(it.key(), it.value());
    open(query);
}

void ClientDataSet::open(Transaction& transaction, const QString& sql, const QVariantHash& params)
{
    // Inside a caller's transaction the rows are always read at once, whatever the packet setting.
    Query query(transaction, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.bind(it.key(), it.value());
    open(query);
}

void ClientDataSet::setPackets(int records, const QString& defaultOrder, const QHash<QString, QString>& orderBy,
                               const QString& tieBreak)
{
    // Zero or fewer records turn packets off for later opens. orderBy maps a field name,
    // upper-cased here to match field names, to the SQL expression the database sorts by. tieBreak
    // is appended after that expression.
    packetRecords_ = std::max(records, 0);
    packetDefaultOrder_ = defaultOrder;
    packetTieBreak_ = tieBreak;
    packetOrderBy_.clear();
    for (auto it = orderBy.begin(); it != orderBy.end(); ++it)
        packetOrderBy_.insert(it.key().toUpper(), it.value());
}

QString ClientDataSet::packetStatement(int from) const
{
    // With 50 records per packet and 100 rows read, the statement ends in "ROWS 101 TO 150". With
    // a sort field it orders by that field's expression, plus DESC and the tie-break; otherwise by
    // the default order alone.
    QString order = packetDefaultOrder_;
    if (sortField_ >= 0) {
        order = packetOrderBy_.value(fields_[size_t(sortField_)].name);
        if (sortDescending_)
            order += QStringLiteral(" DESC");
        if (!packetTieBreak_.isEmpty())
            order += QStringLiteral(", ") + packetTieBreak_;
    }
    return packetSql_ + QStringLiteral(" ORDER BY ") + order
        + QStringLiteral(" ROWS %1 TO %2").arg(from + 1).arg(from + packetRecords_);
}

// Reads the first packet again, in the order of the active index.
void ClientDataSet::openPacket(Connection& connection)
{
    // packeted_ is set before reading so that afterOpen keeps the active index; a failed read
    // clears it again. A full first packet means more may follow: 50 rows of 50 keeps packetMore_
    // true, 37 of 50 ends it.
    Query query(connection, packetStatement(0));
    for (auto it = packetParams_.begin(); it != packetParams_.end(); ++it)
        query.bind(it.key(), it.value());
    packetConnection_ = &connection;
    packeted_ = true;
    try {
        openQuery(query);
    } catch (...) {
        packeted_ = false;
        throw;
    }
    packetRead_ = recordCount();
    packetMore_ = packetRead_ == packetRecords_;
    postedInPackets_ = 0;
}

int ClientDataSet::keyField() const
{
    // The first data field flagged as part of the key, or -1. fetchMore and setActiveIndex
    // recognize rows by it.
    for (size_t f = 0; f < fields_.size(); ++f)
        if (fields_[f].flags.inKey && fields_[f].kind == FieldKind::Data)
            return int(f);
    return -1;
}

// Keys are compared as text. Surviving rows move down inside fresh in their order, fresh shrinks
// to them, and their count is returned. Without a key field nothing can be matched and all n stay.
int ClientDataSet::dropRowsHeld(std::vector<QVariant>& fresh, int n) const
{
    const int key = keyField();
    if (key < 0)
        return n;
    const size_t nf = fields_.size();
    QSet<QString> held;
    for (const int row : order_)
        held.insert(rowCells(row)[key].toString());
    int kept = 0;
    for (int r = 0; r < n; ++r) {
        QVariant* cells = fresh.data() + size_t(r) * nf;
        if (held.contains(cells[key].toString()))
            continue;
        if (kept != r)
            std::move(cells, cells + nf, fresh.data() + size_t(kept) * nf);
        ++kept;
    }
    fresh.resize(size_t(kept) * nf);
    return kept;
}

bool ClientDataSet::fetchMore()
{
    // Only for a set opened in packets with more rows to come. A pending edit is posted first, as
    // rows are about to be appended.
    if (!canFetchMore() || !packeted_)
        return false;
    checkBrowseMode();
    Query query(*packetConnection_, packetStatement(packetRead_));
    for (auto it = packetParams_.begin(); it != packetParams_.end(); ++it)
        query.bind(it.key(), it.value());
    query.open();
    const std::vector<ColumnInfo>& columns = query.columns();
    const size_t nf = fields_.size();
    std::vector<int> columnOf(nf, -1);
    std::vector<bool> convert(nf, false);
    bool hasCalc = false;
    // Per field: its column in the packet and whether its type needs convertValue; calculated
    // fields read no column.
    for (size_t f = 0; f < nf; ++f) {
        hasCalc = hasCalc || fields_[f].isCalculated();
        if (fields_[f].kind != FieldKind::Data)
            continue;
        columnOf[f] = query.columnIndex(fields_[f].name);
        if (columnOf[f] >= 0)
            convert[f] = columns[size_t(columnOf[f])].type != fields_[f].type;
    }
    std::vector<QVariant> fresh;
    int n = 0;
    try {
        while (query.next()) {
            fresh.resize(fresh.size() + nf);
            QVariant* cells = fresh.data() + size_t(n) * nf;
            for (size_t f = 0; f < nf; ++f)
                if (columnOf[f] >= 0)
                    cells[f] = convert[f] ? convertValue(fields_[f], query.value(columnOf[f])) : query.value(columnOf[f]);
            ++n;
        }
    } catch (...) {
        query.close();
        throw;
    }
    query.close();
    // packetRead_ counts rows taken from the database, duplicates included, so the next packet
    // starts right after them.
    packetRead_ += n;
    packetMore_ = n == packetRecords_;
    // A row posted through the list since its first packet is in the table as well: the database
    // gives it again when its place comes, and when its place is among the rows read, those
    // after it slide one place on (the packet starts with the last row already read). Rows the
    // list holds already are left out.
    if (postedInPackets_ > 0) {
        n = dropRowsHeld(fresh, n);
        // When a packet held only rows already in the list and more may follow, the next packet is
        // read at once.
        if (n == 0 && packetMore_)
            return fetchMore();
    }
    if (n == 0)
        return false;

    // New rows go to the end of both sequence_ and order_, because the database delivered them in
    // the active order. Views get the positions before and after.
    const int firstPosition = int(order_.size());
    const int lastPosition = firstPosition + n - 1;
    notify([&](DataSetObserver* o) { o->rowsAboutToBeAppended(firstPosition, lastPosition); });
    const int firstRow = int(status_.size());
    cells_.insert(cells_.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    status_.resize(status_.size() + size_t(n), RowStatus::Unchanged);
    rank_.resize(status_.size(), 0);
    for (int row = firstRow; row < firstRow + n; ++row) {
        rank_[size_t(row)] = int(sequence_.size());
        sequence_.push_back(row);
        order_.push_back(row);
        if (hasCalc)
            runCalc(rowCells(row));
    }
    // A cursor that had hit the end is no longer there, as rows now follow it.
    if (eof_ && position_ >= 0)
        eof_ = false;
    notify([&](DataSetObserver* o) { o->rowsAppended(firstPosition, lastPosition); });
    return true;
}

void ClientDataSet::fetchAll()
{
    while (fetchMore()) {
    }
}

void ClientDataSet::open(Query& query)
{
    // A statement read at once. The packet mode is dropped, so afterOpen resets the order to
    // DEFAULT_ORDER.
    packeted_ = false;
    openQuery(query);
}

void ClientDataSet::openQuery(Query& query)
{
    // Re-opening closes first. Declared data fields must each find a column of the same name, or
    // the open fails. Without declared fields, the columns make the fields and calculated fields
    // follow them.
    if (isActive())
        close();
    if (!query.isOpen())
        query.open();

    const std::vector<ColumnInfo>& columns = query.columns();
    std::vector<Field> newFields;
    std::vector<int> columnOf;  // per field: the column it reads, -1 for calculated fields
    const bool declared = !fieldsFromColumns_ && std::any_of(fields_.begin(), fields_.end(), [](const Field& f) {
        return f.kind == FieldKind::Data;
    });
    if (declared) {
        newFields = fields_;
        for (const Field& f : newFields) {
            if (f.kind != FieldKind::Data) {
                columnOf.push_back(-1);
                continue;
            }
            const int c = query.columnIndex(f.name);
            if (c < 0) {
                query.close();
                throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(f.name));
            }
            columnOf.push_back(c);
        }
    } else {
        for (size_t c = 0; c < columns.size(); ++c) {
            const ColumnInfo& col = columns[c];
            Field f = Field::data(col.name, col.type, col.size);
            f.scale = col.scale;
            f.origin = col.relation.trimmed().toUpper();
            // A column that comes from a table carries that table as its origin and gets column
            // flags; an expression gets none.
            f.flags = f.origin.isEmpty() ? ProviderFlags::none() : ProviderFlags::column();
            // Titles, masks and flags given after an earlier open stay with the column.
            const int previous = fieldIndex(f.name);
            if (previous >= 0 && fields_[size_t(previous)].kind == FieldKind::Data) {
                const Field& p = fields_[size_t(previous)];
                f.displayLabel = p.displayLabel;
                f.displayMask = p.displayMask;
                f.alignment = p.alignment;
                f.displayWidth = p.displayWidth;
                f.visible = p.visible;
                f.flags = p.flags;
            }
            if (std::any_of(newFields.begin(), newFields.end(), [&](const Field& x) { return x.name == f.name; }))
                continue;  // a repeated column name reads as its first occurrence
            newFields.push_back(f);
            columnOf.push_back(int(c));
        }
        for (const Field& f : fields_) {
            if (f.kind != FieldKind::Data) {
                newFields.push_back(f);
                columnOf.push_back(-1);
            }
        }
    }

    notifyReset([&] {
        fields_ = std::move(newFields);
        fieldsFromColumns_ = !declared;
        rebuildFieldLookup();
        try {
            const size_t nf = fields_.size();
            // A value is converted only when its column's type differs from the field's; otherwise
            // the variant is copied as read.
            std::vector<bool> convert(nf, false);
            for (size_t f = 0; f < nf; ++f)
                if (columnOf[f] >= 0)
                    convert[f] = columns[size_t(columnOf[f])].type != fields_[f].type;

            bool hasCalc = false;
            for (const Field& f : fields_)
                hasCalc = hasCalc || f.isCalculated();

            int rows = 0;
            // Room for 4096 rows is reserved up front to limit regrowth of the flat cell array.
            cells_.reserve(nf * 4096);
            while (query.next()) {
                cells_.resize(cells_.size() + nf);
                QVariant* cells = rowCells(rows);
                for (size_t f = 0; f < nf; ++f) {
                    const int c = columnOf[f];
                    if (c < 0)
                        continue;
                    cells[f] = convert[f] ? convertValue(fields_[f], query.value(c)) : query.value(c);
                }
                ++rows;
            }
            query.close();
            // Rows start Unchanged and in the statement's order: sequence_ is 0 to rows-1.
            status_.assign(size_t(rows), RowStatus::Unchanged);
            sequence_.resize(size_t(rows));
            for (int i = 0; i < rows; ++i)
                sequence_[size_t(i)] = i;
            renumberSequence();
            state_ = State::Browse;
            if (hasCalc)
                for (int i = 0; i < rows; ++i)
                    runCalc(rowCells(i));
            afterOpen();
        } catch (...) {
            query.close();
            cells_.clear();
            status_.clear();
            sequence_.clear();
            rank_.clear();
            order_.clear();
            state_ = State::Inactive;
            position_ = -1;
            throw;
        }
    });
    notify([this](DataSetObserver* o) { o->currentChanged(position_); });
}

// Opens an empty set in memory from the fields already defined, without a query; with no fields it
// throws.
void ClientDataSet::createDataSet()
{
    if (isActive())
        close();
    packeted_ = false;
    if (fields_.empty())
        throw DbError(QStringLiteral("Não há campos definidos para criar o conjunto de dados."));
    notifyReset([this] {
        state_ = State::Browse;
        afterOpen();
    });
    notify([this](DataSetObserver* o) { o->currentChanged(position_); });
}

// Every list starts in the order its statement delivered the rows; sort indexes are applied
// again by whoever re-opens it.
void ClientDataSet::afterOpen()
{
    // Rows read in packets come in the order of the index that is active.
    if (!packeted_) {
        activeIndex_ = kDefaultOrder;
        sortField_ = -1;
        sortDescending_ = false;
    }
    rebuildOrder();
    // The cursor starts on the first row, or at -1 with eof set when there are none.
    position_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
}

void ClientDataSet::close()
{
    if (!isActive())
        return;
    // Drops everything row-related, the change log and edit buffer included, so unapplied changes
    // are lost. Fields and indexes stay for the next open, and shrink_to_fit releases the cells'
    // memory.
    notifyReset([this] {
        cells_.clear();
        cells_.shrink_to_fit();
        status_.clear();
        originals_.clear();
        sequence_.clear();
        rank_.clear();
        changeLog_.clear();
        order_.clear();
        buffer_.clear();
        state_ = State::Inactive;
        position_ = -1;
        eof_ = bof_ = true;
    });
    notify([](DataSetObserver* o) { o->currentChanged(-1); });
}

void ClientDataSet::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("Não é possível executar esta operação com o conjunto de dados fechado."));
}

// ---------------------------------------------------------------------------------------------
// Indexes

const ClientDataSet::IndexDef* ClientDataSet::findIndex(const QString& name) const
{
    // Index names match case-insensitively; the pointer is into indexes_ and lasts until indexes_
    // changes.
    for (const IndexDef& d : indexes_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

int ClientDataSet::indexFieldOf(const IndexDef& def) const
{
    return fieldIndex(def.field);
}

void ClientDataSet::checkSortable(int field) const
{
    // A field cannot be sorted on when it is a Calculated field or a blob. In packet mode it also
    // needs an expression in the orderBy map, since there the database sorts.
    const Field& f = fields_[size_t(field)];
    if (f.kind == FieldKind::Calculated || f.isBlob() || (packetRecords_ > 0 && !packetOrderBy_.contains(f.name)))
        throw DbError(QStringLiteral("O campo %1 não pode ser usado em um índice.").arg(f.name));
}

void ClientDataSet::addIndex(const QString& name, const QString& field, bool descending)
{
    if (name.trimmed().isEmpty())
        throw DbError(QStringLiteral("O índice precisa de um nome."));
    if (hasIndex(name))
        throw DbError(QStringLiteral("Já existe um índice chamado %1.").arg(name));
    // The field is checked only when fields exist; on a set never opened, the check waits for
    // setActiveIndex.
    if (!fields_.empty())
        checkSortable(requireField(field));
    indexes_.push_back({name.trimmed(), field.trimmed().toUpper(), descending});
}

void ClientDataSet::deleteIndex(const QString& name)
{
    if (name.compare(kDefaultOrder, Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("O índice %1 não pode ser excluído.").arg(kDefaultOrder));
    const IndexDef* def = findIndex(name);
    if (!def)
        throw DbError(QStringLiteral("Índice '%1' não encontrado.").arg(name));
    // Deleting the active index first falls back to DEFAULT_ORDER.
    if (activeIndex_.compare(name, Qt::CaseInsensitive) == 0)
        setActiveIndex(kDefaultOrder);
    indexes_.erase(indexes_.begin() + (def - indexes_.data()));
}

bool ClientDataSet::hasIndex(const QString& name) const
{
    return name.compare(kDefaultOrder, Qt::CaseInsensitive) == 0 || findIndex(name) != nullptr;
}

bool ClientDataSet::indexDescending(const QString& name) const
{
    if (name.compare(kDefaultOrder, Qt::CaseInsensitive) == 0)
        return false;
    const IndexDef* def = findIndex(name);
    if (!def)
        throw DbError(QStringLiteral("Índice '%1' não encontrado.").arg(name));
    return def->descending;
}

QString ClientDataSet::indexField(const QString& name) const
{
    if (name.compare(kDefaultOrder, Qt::CaseInsensitive) == 0)
        return {};
    const IndexDef* def = findIndex(name);
    if (!def)
        throw DbError(QStringLiteral("Índice '%1' não encontrado.").arg(name));
    return def->field;
}

QStringList ClientDataSet::indexNames() const
{
    QStringList names{kDefaultOrder};
    for (const IndexDef& d : indexes_)
        names << d.name;
    return names;
}

QString ClientDataSet::activeIndex() const
{
    return activeIndex_;
}

void ClientDataSet::setActiveIndex(const QString& name)
{
    // Everything is validated before anything changes, so a bad name or unsortable field leaves
    // the current order in place.
    QString newName = kDefaultOrder;
    int newField = -1;
    bool newDescending = false;
    if (name.compare(kDefaultOrder, Qt::CaseInsensitive) != 0) {
        const IndexDef* def = findIndex(name);
        if (!def)
            throw DbError(QStringLiteral("Índice '%1' não encontrado.").arg(name));
        newField = indexFieldOf(*def);
        if (newField < 0)
            throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(def->field));
        checkSortable(newField);
        newName = def->name;
        newDescending = def->descending;
    }
    if (isActive())
        checkBrowseMode();
    // On a closed set the choice is only stored. afterOpen keeps it for a packet open and resets
    // it to DEFAULT_ORDER after a plain one.
    if (!isActive()) {
        activeIndex_ = newName;
        sortField_ = newField;
        sortDescending_ = newDescending;
        return;
    }
    if (packeted_) {
        if (newName == activeIndex_ && newField == sortField_ && newDescending == sortDescending_)
            return;
        // The database sorts: the rows are read again from the first packet, and the cursor
        // stays on its record when that is among them.
        const int key = keyField();
        // The current record is remembered by its key value. After the re-read the cursor goes to
        // that record when it is in the first packet. Otherwise it stays where openPacket left it,
        // on the first row.
        const QVariant current = key >= 0 && currentRow() >= 0 ? value(key) : QVariant();
        activeIndex_ = newName;
        sortField_ = newField;
        sortDescending_ = newDescending;
        openPacket(*packetConnection_);
        if (current.isValid())
            for (size_t p = 0; p < order_.size(); ++p)
                if (rowCells(order_[p])[key] == current) {
                    setPosition(int(p));
                    bof_ = eof_ = false;
                    break;
                }
        return;
    }
    // In memory the rows are re-sorted inside a reset, and the cursor stays on the same row
    // wherever it lands.
    const int current = currentRow();
    notifyReset([&] {
        activeIndex_ = newName;
        sortField_ = newField;
        sortDescending_ = newDescending;
        rebuildOrder();
        if (current >= 0)
            position_ = int(std::find(order_.begin(), order_.end(), current) - order_.begin());
    });
    notify([this](DataSetObserver* o) { o->currentChanged(position_); });
}

// ---------------------------------------------------------------------------------------------
// Cursor

int ClientDataSet::currentRow() const
{
    // -1 means no row: an empty set, or a position_ outside order_, including the -2 that post and
    // deleteCurrent use to force a notice.
    if (position_ < 0 || position_ >= int(order_.size()))
        return -1;
    return order_[size_t(position_)];
}

void ClientDataSet::setPosition(int position, bool notifyViews)
{
    // Views are told only when the position really changes.
    if (position == position_)
        return;
    position_ = position;
    if (notifyViews)
        notify([position](DataSetObserver* o) { o->currentChanged(position); });
}

void ClientDataSet::first()
{
    requireActive();
    checkBrowseMode();
    setPosition(order_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = order_.empty();
}

void ClientDataSet::last()
{
    requireActive();
    checkBrowseMode();
    // Reads every remaining packet first, so the last row is the real last one.
    fetchAll();
    setPosition(int(order_.size()) - 1);
    eof_ = true;
    bof_ = order_.empty();
}

void ClientDataSet::next()
{
    requireActive();
    checkBrowseMode();
    // At the end of what has been read, the next packet is fetched first; eof is set only when no
    // row follows.
    if (position_ + 1 >= int(order_.size()))
        fetchMore();
    if (position_ + 1 < int(order_.size())) {
        setPosition(position_ + 1);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void ClientDataSet::prior()
{
    requireActive();
    checkBrowseMode();
    if (position_ > 0) {
        setPosition(position_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

void ClientDataSet::setRecNo(int recNo)
{
    requireActive();
    // RecNo counts from 1. An out-of-range number is ignored before any pending edit is posted.
    if (recNo < 1 || recNo > int(order_.size()))
        return;
    checkBrowseMode();
    setPosition(recNo - 1);
    bof_ = eof_ = false;
}

bool ClientDataSet::locate(const QString& field, const QVariant& value, bool caseInsensitive)
{
    return locate(QStringList{field}, QVariantList{value}, caseInsensitive);
}

bool ClientDataSet::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    // Each value is converted to its field's type first, so "12" and " 12 " both find the integer
    // 12. A null matches only a null, and caseInsensitive applies to text values only. The cursor
    // moves to the first match in the active order and stays put when none is found.
    requireActive();
    checkBrowseMode();
    if (fields.size() != values.size())
        throw DbError(QStringLiteral("Número de valores diferente do número de campos na busca."));
    std::vector<int> idx;
    QVariantList wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const int f = requireField(fields.at(i));
        idx.push_back(f);
        try {
            wanted << convertValue(fields_[size_t(f)], values.at(i));
        } catch (const DbError&) {
            return false;  // a value the field cannot hold matches no row
        }
    }
    // Rows not read yet are read packet by packet until the record turns up.
    for (size_t p = 0; p < order_.size() || (p == order_.size() && fetchMore()); ++p) {
        const QVariant* cells = rowCells(order_[p]);
        bool match = true;
        for (size_t i = 0; i < idx.size() && match; ++i) {
            const QVariant& have = cells[idx[i]];
            const QVariant& want = wanted.at(int(i));
            if (isNullValue(have) || isNullValue(want))
                match = isNullValue(have) && isNullValue(want);
            else if (caseInsensitive && want.typeId() == QMetaType::QString)
                match = have.toString().compare(want.toString(), Qt::CaseInsensitive) == 0;
            else
                match = have == want;
        }
        if (match) {
            setPosition(int(p));
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

// A bookmark is the row's index in cells_, fixed while the set is open. gotoBookmark fails for a
// row no longer in order_, such as a deleted one.
int ClientDataSet::bookmark() const
{
    return currentRow();
}

bool ClientDataSet::gotoBookmark(int bookmark)
{
    requireActive();
    const auto it = std::find(order_.begin(), order_.end(), bookmark);
    if (bookmark < 0 || it == order_.end())
        return false;
    checkBrowseMode();
    setPosition(int(it - order_.begin()));
    bof_ = eof_ = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void ClientDataSet::addObserver(DataSetObserver* observer)
{
    // Null and repeated observers are ignored.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void ClientDataSet::removeObserver(DataSetObserver* observer)
{
    std::erase(observers_, observer);
}

template <typename F>
void ClientDataSet::notify(F&& call)
{
    // While controls are disabled, notices are dropped and only remembered. The copy lets an
    // observer add or remove observers during its call.
    if (disabled_ > 0) {
        pendingNotice_ = true;
        return;
    }
    const std::vector<DataSetObserver*> observers = observers_;
    for (DataSetObserver* o : observers)
        call(o);
}

// dataSetReset follows dataSetAboutToReset even when the change throws, so views are never left in
// the middle of a reset.
void ClientDataSet::notifyReset(const std::function<void()>& change)
{
    notify([](DataSetObserver* o) { o->dataSetAboutToReset(); });
    try {
        change();
    } catch (...) {
        notify([](DataSetObserver* o) { o->dataSetReset(); });
        throw;
    }
    notify([](DataSetObserver* o) { o->dataSetReset(); });
}

void ClientDataSet::disableControls()
{
    ++disabled_;
}

void ClientDataSet::enableControls()
{
    // Disable calls nest. Only the last enable, and only when a notice was dropped, sends one full
    // reset and the current position, covering every notice missed. An enable without a disable
    // does nothing.
    if (disabled_ == 0 || --disabled_ > 0 || !pendingNotice_)
        return;
    pendingNotice_ = false;
    notify([](DataSetObserver* o) { o->dataSetAboutToReset(); });
    notify([](DataSetObserver* o) { o->dataSetReset(); });
    notify([this](DataSetObserver* o) { o->currentChanged(position_); });
}

// ---------------------------------------------------------------------------------------------
// Values

const QVariant* ClientDataSet::currentCells() const
{
    // What value reads: the row being calculated, else the edit buffer, else the current row. It
    // is nullptr when there is none, which value turns into an invalid QVariant.
    if (calcCells_)
        return calcCells_;
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_.data();
    const int row = currentRow();
    return row >= 0 ? rowCells(row) : nullptr;
}

QVariant ClientDataSet::value(int field) const
{
    requireActive();
    if (field < 0 || field >= fieldCount())
        throw DbError(QStringLiteral("Campo número %1 não existe.").arg(field));
    const QVariant* cells = currentCells();
    return cells ? cells[field] : QVariant();
}

QVariant ClientDataSet::value(const QString& field) const
{
    return value(requireField(field));
}

QString ClientDataSet::asString(const QString& name) const
{
    const QVariant v = value(name);
    // A null gives a null QString rather than an empty one.
    return isNullValue(v) ? QString() : textOf(v);
}

int ClientDataSet::asInteger(const QString& name) const
{
    const QVariant v = value(name);
    qint64 n = 0;
    // A null reads as 0; a value outside the int range throws the field's error.
    if (isNullValue(v))
        return 0;
    if (!toInt64(v, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        invalidValue(field(name), v);
    return int(n);
}

qint64 ClientDataSet::asLargeInt(const QString& name) const
{
    const QVariant v = value(name);
    qint64 n = 0;
    if (isNullValue(v))
        return 0;
    if (!toInt64(v, n))
        invalidValue(field(name), v);
    return n;
}

Decimal ClientDataSet::asDecimal(const QString& name) const
{
    const QVariant v = value(name);
    Decimal d;
    // A null gives a default-constructed Decimal.
    if (isNullValue(v))
        return d;
    if (!toDecimal(v, d))
        invalidValue(field(name), v);
    return d;
}

QDate ClientDataSet::asDate(const QString& name) const
{
    const QVariant v = value(name);
    return isNullValue(v) ? QDate() : toDate(v);
}

void ClientDataSet::setValue(const QString& field, const QVariant& value)
{
    setValue(requireField(field), value);
}

void ClientDataSet::setValue(int field, const QVariant& value)
{
    requireActive();
    if (field < 0 || field >= fieldCount())
        throw DbError(QStringLiteral("Campo número %1 não existe.").arg(field));
    const Field& f = fields_[size_t(field)];
    // Inside the calc handler only calculated fields may be set, and they go straight into the
    // cells being calculated.
    if (state_ == State::CalcFields) {
        if (!f.isCalculated())
            throw DbError(QStringLiteral("O campo %1 não pode ser alterado no cálculo dos campos.").arg(f.name));
        calcCells_[field] = convertValue(f, value);
        return;
    }
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão."));
    // Values are converted on entry, so a bad value throws here, not at post. A change to any
    // non-calculated field recalculates the buffer's calculated fields at once.
    buffer_[size_t(field)] = convertValue(f, value);
    if (!f.isCalculated())
        runCalc(buffer_.data());
}

const QVariant& ClientDataSet::valueAt(int position, int field) const
{
    if (position < 0 || position >= int(order_.size()) || field < 0 || field >= fieldCount())
        return kNull;
    return rowCells(order_[size_t(position)])[field];
}

// ---------------------------------------------------------------------------------------------
// Changes in memory

void ClientDataSet::append()
{
    requireActive();
    checkBrowseMode();
    buffer_.assign(fields_.size(), QVariant());
    // append puts the new row at the end of sequence_. The buffer starts all null, with calculated
    // fields computed.
    insertBefore_ = false;
    insertAnchor_ = -1;
    state_ = State::Insert;
    runCalc(buffer_.data());
}

void ClientDataSet::insert()
{
    requireActive();
    checkBrowseMode();
    buffer_.assign(fields_.size(), QVariant());
    insertBefore_ = true;
    // insert anchors the row before the current one; with no current row the anchor is -1, and
    // post appends it at the end.
    insertAnchor_ = currentRow();
    state_ = State::Insert;
    runCalc(buffer_.data());
}

void ClientDataSet::edit()
{
    requireActive();
    // Editing works on a copy of the current row in buffer_; the row itself changes only at post.
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    const int row = currentRow();
    if (row < 0)
        throw DbError(QStringLiteral("Não há registro para alterar."));
    buffer_.assign(rowCells(row), rowCells(row) + fields_.size());
    state_ = State::Edit;
}

void ClientDataSet::cancel()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    buffer_.clear();
    state_ = State::Browse;
}

void ClientDataSet::checkBrowseMode()
{
    // Cursor moves and most operations first post a pending insert or edit, so a change is not
    // silently lost.
    if (state_ == State::Edit || state_ == State::Insert)
        post();
}

// Called once per row, when it first leaves the Unchanged state (or is created).
void ClientDataSet::logChange(int row)
{
    changeLog_.push_back(row);
}

void ClientDataSet::unlogChange(int row)
{
    std::erase(changeLog_, row);
}

void ClientDataSet::post()
{
    requireActive();
    const size_t nf = fields_.size();
    if (state_ == State::Insert) {
        // The new row takes the next index in cells_. In sequence_ it goes before its anchor,
        // which renumbers all ranks, or at the end with only its own rank set.
        const int row = int(status_.size());
        cells_.insert(cells_.end(), std::make_move_iterator(buffer_.begin()), std::make_move_iterator(buffer_.end()));
        status_.push_back(RowStatus::Inserted);
        const auto anchor = insertBefore_ ? std::find(sequence_.begin(), sequence_.end(), insertAnchor_)
                                          : sequence_.end();
        if (anchor == sequence_.end()) {
            rank_.resize(status_.size(), 0);
            rank_[size_t(row)] = int(sequence_.size());
            sequence_.push_back(row);
        } else {
            sequence_.insert(anchor, row);
            renumberSequence();
        }
        logChange(row);
        buffer_.clear();
        state_ = State::Browse;

        // Its place in order_ follows the active index, not where it went in sequence_, and the
        // cursor moves onto it.
        const int pos = orderedPosition(row);
        notify([pos](DataSetObserver* o) { o->rowAboutToBeInserted(pos); });
        order_.insert(order_.begin() + pos, row);
        notify([pos](DataSetObserver* o) { o->rowInserted(pos); });
        position_ = -2;  // force the notice: the row at the old position is another one now
        setPosition(pos);
        bof_ = eof_ = false;
        return;
    }
    if (state_ != State::Edit)
        return;

    const int row = currentRow();
    QVariant* cells = rowCells(row);
    bool changed = false;
    // An edit that changed no cell is dropped without marking the row; nulls of any type count as
    // equal.
    for (size_t f = 0; f < nf && !changed; ++f)
        changed = !(cells[f] == buffer_[f]) && !(isNullValue(cells[f]) && isNullValue(buffer_[f]));
    if (!changed) {
        buffer_.clear();
        state_ = State::Browse;
        return;
    }
    // Originals are saved only at a row's first change, so after several posts they still hold the
    // values read from the database. applyUpdates uses them to find the row.
    if (status_[size_t(row)] == RowStatus::Unchanged) {
        originals_[row].assign(cells, cells + nf);
        status_[size_t(row)] = RowStatus::Modified;
        logChange(row);
    }
    std::move(buffer_.begin(), buffer_.end(), cells);
    buffer_.clear();
    state_ = State::Browse;

    // A changed sort key may move the row within the active order.
    const int from = position_;
    order_.erase(order_.begin() + from);
    const int to = orderedPosition(row);
    order_.insert(order_.begin() + from, row);
    if (to == from) {
        notify([from](DataSetObserver* o) { o->rowChanged(from); });
        return;
    }
    notify([from, to](DataSetObserver* o) { o->rowAboutToBeMoved(from, to); });
    order_.erase(order_.begin() + from);
    order_.insert(order_.begin() + to, row);
    position_ = to;
    notify([from, to](DataSetObserver* o) { o->rowMoved(from, to); });
    notify([to](DataSetObserver* o) { o->rowChanged(to); });
    notify([to](DataSetObserver* o) { o->currentChanged(to); });
}

void ClientDataSet::deleteCurrent()
{
    requireActive();
    // A pending insert is only cancelled; a pending edit is cancelled and then the row is deleted.
    if (state_ == State::Insert || state_ == State::Edit) {
        const bool inserting = state_ == State::Insert;
        cancel();
        if (inserting)
            return;
    }
    const int row = currentRow();
    if (row < 0)
        throw DbError(QStringLiteral("Não há registro para excluir."));
    const int pos = position_;
    notify([pos](DataSetObserver* o) { o->rowAboutToBeRemoved(pos); });
    // A row inserted since the last merge disappears entirely: it becomes Dead and leaves the log
    // and sequence_, so applyUpdates sends nothing for it. Any other row becomes Deleted and keeps
    // its originals for the DELETE's WHERE clause.
    if (status_[size_t(row)] == RowStatus::Inserted) {
        status_[size_t(row)] = RowStatus::Dead;
        unlogChange(row);
        std::erase(sequence_, row);
    } else {
        if (status_[size_t(row)] == RowStatus::Unchanged) {
            originals_[row].assign(rowCells(row), rowCells(row) + fields_.size());
            logChange(row);
        }
        status_[size_t(row)] = RowStatus::Deleted;
    }
    order_.erase(order_.begin() + pos);
    notify([pos](DataSetObserver* o) { o->rowRemoved(pos); });
    // The cursor keeps its position, now on the following row, or moves to the new last row:
    // deleting position 4 of 5 rows leaves it at 3.
    const int next = order_.empty() ? -1 : std::min(pos, int(order_.size()) - 1);
    position_ = -2;
    setPosition(next);
    bof_ = eof_ = order_.empty();
}

void ClientDataSet::mergeChangeLog()
{
    // Makes the logged changes the new base once they are in the database. Deleted rows become
    // Dead and leave sequence_, the others turn Unchanged, and the originals are discarded.
    requireActive();
    checkBrowseMode();
    for (int row : changeLog_) {
        RowStatus& s = status_[size_t(row)];
        if (s == RowStatus::Deleted) {
            s = RowStatus::Dead;
            std::erase(sequence_, row);
            // The row has left the table too: the next packet starts one row earlier.
            if (packeted_ && packetRead_ > 0)
                --packetRead_;
        } else {
            // Rows inserted while reading in packets are counted, so fetchMore drops them when the
            // database returns them later.
            if (s == RowStatus::Inserted && packeted_)
                ++postedInPackets_;
            s = RowStatus::Unchanged;
        }
    }
    changeLog_.clear();
    originals_.clear();
    renumberSequence();
}

void ClientDataSet::cancelUpdates()
{
    // Undoes every change since the last merge. Inserted rows die; modified and deleted rows get
    // their originals back and return to the order. The cursor stays on its row if it survives,
    // otherwise it goes to the first.
    requireActive();
    cancel();
    if (changeLog_.empty())
        return;
    const int current = currentRow();
    notifyReset([&] {
        for (int row : changeLog_) {
            RowStatus& s = status_[size_t(row)];
            if (s == RowStatus::Inserted) {
                s = RowStatus::Dead;
                std::erase(sequence_, row);
                continue;
            }
            auto it = originals_.find(row);
            if (it != originals_.end())
                std::move(it->second.begin(), it->second.end(), rowCells(row));
            s = RowStatus::Unchanged;
        }
        changeLog_.clear();
        originals_.clear();
        renumberSequence();
        rebuildOrder();
        const auto it = std::find(order_.begin(), order_.end(), current);
        position_ = order_.empty() ? -1 : (it != order_.end() ? int(it - order_.begin()) : 0);
        bof_ = eof_ = order_.empty();
    });
    notify([this](DataSetObserver* o) { o->currentChanged(position_); });
}

// ---------------------------------------------------------------------------------------------
// Applying the change log

namespace {

// A named parameter with its field type, which bindParam needs to choose a blob binding.
struct Param {
    QString name;
    QVariant value;
    FieldType type;
};

struct Statement {
    QString sql;
    std::vector<Param> params;
    bool mustTouchRow = false;  // UPDATE and DELETE: no row means another workstation got there first
};

void bindParam(Query& q, const Param& p)
{
    if (isNullValue(p.value))
        q.bindNull(p.name);
    else if (p.type == FieldType::TextBlob)
        q.bindTextBlob(p.name, p.value.toString());
    else if (p.type == FieldType::BinaryBlob)
        q.bindBinaryBlob(p.name, p.value.toByteArray());
    else
        q.bind(p.name, p.value);
}

// The table's primary key columns in key order, read from the database's system tables; empty when
// the table has no primary key.
QStringList primaryKeyColumns(Transaction& tx, const QString& table)
{
    Query q(tx, QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS rc "
                               "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                               "WHERE rc.RDB$RELATION_NAME = :tabela AND rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                               "ORDER BY s.RDB$FIELD_POSITION"));
    q.bind(QStringLiteral("tabela"), table.trimmed().toUpper());
    QStringList names;
    q.open();
    while (q.next())
        names << q.value(0).toString().trimmed().toUpper();
    q.close();
    return names;
}

} // namespace

// Returns the number of errors: 0 when everything was applied or nothing was logged; the messages
// go to applyErrors_. The log is merged only on success. On any error nothing stays in the
// database and the log is kept, so the same changes can be applied again.
int ClientDataSet::applyUpdates(Connection& connection, const QString& table, UpdateMode mode)
{
    requireActive();
    checkBrowseMode();
    applyErrors_.clear();
    if (changeLog_.empty())
        return 0;

    const QString tableName = quoted(table);
    const QString tableUpper = table.trimmed().toUpper();
    // Only data fields of this table are written or used to find rows: those with no origin or
    // whose origin is this table. Columns joined from other tables are left out.
    auto belongs = [&](const Field& f) {
        return f.kind == FieldKind::Data && (f.origin.isEmpty() || f.origin == tableUpper);
    };

    // Without a caller's transaction the changes get one of their own. Inside one, a savepoint
    // lets a failure undo just these statements and keep the caller's earlier work.
    const bool ownTransaction = !connection.inTransaction();
    std::unique_ptr<Transaction> own;
    Transaction* tx = nullptr;
    static const QString kSavepoint = QStringLiteral("QM_APPLY_UPDATES");
    try {
        if (ownTransaction) {
            own = std::make_unique<Transaction>(connection);
            tx = own.get();
        } else {
            tx = connection.currentTransaction();
            Query(*tx, QStringLiteral("SAVEPOINT ") + kSavepoint).exec();
        }
    } catch (const std::exception& e) {
        applyErrors_ << dbMessage(e);
        return 1;
    }

    int errors = 0;
    try {
        // The fields that locate a row.
        std::vector<int> whereFields;
        for (size_t f = 0; f < fields_.size(); ++f) {
            const Field& fd = fields_[f];
            if (!belongs(fd))
                continue;
            // ByKey finds rows by the key fields; otherwise by every field flagged for WHERE,
            // blobs excluded.
            if (mode == UpdateMode::ByKey ? fd.flags.inKey : (fd.flags.inWhere && !fd.isBlob()))
                whereFields.push_back(int(f));
        }
        // With no field flagged as key, the table's primary key columns are used, as far as the
        // set holds them as data fields.
        if (whereFields.empty() && mode == UpdateMode::ByKey) {
            for (const QString& column : primaryKeyColumns(*tx, tableUpper)) {
                const int f = fieldIndex(column);
                if (f >= 0 && fields_[size_t(f)].kind == FieldKind::Data)
                    whereFields.push_back(f);
            }
        }

        auto whereClause = [&](const std::vector<QVariant>& old, Statement& st) {
            QStringList parts;
            for (int f : whereFields) {
                const QString column = quoted(fields_[size_t(f)].name);
                // An old null is matched with IS NULL, since an equality would match nothing.
                // Names carry the field index, w for WHERE and n for new values: an UPDATE of
                // field 3 binds :n3 and finds the row by :w3.
                if (isNullValue(old[size_t(f)])) {
                    parts << column + QStringLiteral(" IS NULL");
                } else {
                    const QString name = QStringLiteral("w%1").arg(f);
                    parts << column + QStringLiteral(" = :") + name;
                    st.params.push_back({name, old[size_t(f)], fields_[size_t(f)].type});
                }
            }
            return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
        };

        std::vector<Statement> statements;
        // Statements follow the change log, so rows are written in the order they were first
        // changed.
        for (int row : changeLog_) {
            const RowStatus s = status_[size_t(row)];
            const QVariant* cells = rowCells(row);
            Statement st;
            if (s == RowStatus::Inserted) {
                QStringList columns, markers;
                for (size_t f = 0; f < fields_.size(); ++f) {
                    const Field& fd = fields_[f];
                    // Null cells are left out of the INSERT, so the table's defaults apply; a row
                    // with no values at all becomes DEFAULT VALUES.
                    if (!belongs(fd) || !fd.flags.inUpdate || isNullValue(cells[f]))
                        continue;
                    const QString name = QStringLiteral("n%1").arg(f);
                    columns << quoted(fd.name);
                    markers << u':' + name;
                    st.params.push_back({name, cells[f], fd.type});
                }
                st.sql = columns.isEmpty()
                             ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableName)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(tableName, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
            } else {
                if (whereFields.empty())
                    throw DbError(primaryKeyMessage(tableUpper));
                const std::vector<QVariant>& old = originals_.at(row);
                st.mustTouchRow = true;
                // Updates and deletes find the row by its original values; an update sets only the
                // columns that differ from them.
                if (s == RowStatus::Modified) {
                    QStringList sets;
                    for (size_t f = 0; f < fields_.size(); ++f) {
                        const Field& fd = fields_[f];
                        if (!belongs(fd) || !fd.flags.inUpdate)
                            continue;
                        if (cells[f] == old[f] || (isNullValue(cells[f]) && isNullValue(old[f])))
                            continue;
                        const QString name = QStringLiteral("n%1").arg(f);
                        sets << quoted(fd.name) + QStringLiteral(" = :") + name;
                        st.params.push_back({name, cells[f], fd.type});
                    }
                    if (sets.isEmpty())
                        continue;  // only columns that are not written back changed
                    st.sql = QStringLiteral("UPDATE %1 SET %2").arg(tableName, sets.join(QStringLiteral(", ")));
                } else {
                    st.sql = QStringLiteral("DELETE FROM %1").arg(tableName);
                }
                st.sql += whereClause(old, st);
            }
            statements.push_back(std::move(st));
        }

        // Every statement is tried even after a failure, so applyErrors_ lists each row that
        // failed. Building the statements, in contrast, stops at the first error, and then none is
        // executed.
        for (const Statement& st : statements) {
            try {
                Query q(*tx, st.sql);
                for (const Param& p : st.params)
                    bindParam(q, p);
                const int touched = q.exec();
                // An UPDATE or DELETE that touched no row means the row was changed or removed in
                // the database since it was read, and counts as an error.
                if (st.mustTouchRow && touched == 0) {
                    ++errors;
                    applyErrors_ << QStringLiteral("Registro não encontrado ou alterado por outro usuário.");
                }
            } catch (const std::exception& e) {
                ++errors;
                applyErrors_ << dbMessage(e);
            }
        }
    } catch (const std::exception& e) {
        ++errors;
        applyErrors_ << dbMessage(e);
    }

    try {
        // Any error undoes everything: the set's own transaction is rolled back, or the work is
        // rolled back to the savepoint, which is then released.
        if (errors > 0) {
            if (ownTransaction) {
                own->rollback();
            } else {
                Query(*tx, QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint).exec();
                Query(*tx, QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint + QStringLiteral(" ONLY")).exec();
            }
            return errors;
        }
        if (ownTransaction)
            own->commit();
        else
            Query(*tx, QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint + QStringLiteral(" ONLY")).exec();
    } catch (const std::exception& e) {
        applyErrors_ << dbMessage(e);
        // A failed commit or release counts as one more error, and the log stays unmerged.
        return errors + 1;
    }
    mergeChangeLog();
    return 0;
}

} // namespace qm
