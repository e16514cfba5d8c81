#pragma once

// In-memory result set that the grids and the data modules work on.
//
// A ClientDataSet holds all rows of a query with named, typed fields, a current row, indexes
// (the built-in "DEFAULT_ORDER" plus one per sorted field), in-memory append/edit/delete with a
// change log, and applies that log to a table in one transaction.
//
//   ClientDataSet cds;
//   cds.open(conn, "SELECT * FROM grupos_produtos WHERE descricao LIKE :d", {{"d", "%A%"}});
//   for (cds.first(); !cds.eof(); cds.next())
//       use(cds.asString("DESCRICAO"));
//
// Views learn of changes through DataSetObserver; the data layer knows no widgets.

#include "Database.h"
#include "Decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qm {

enum class FieldKind {
    Data,          // a column of the statement
    Calculated,    // computed by the calc handler; neither indexed nor written back
    InternalCalc,  // computed by the calc handler and kept with the row, so it can be indexed
};

// How a field takes part in the statements that applyUpdates generates.
struct ProviderFlags {
    bool inKey = false;     // locates the row when updating by key
    bool inWhere = false;   // compared with its old value when updating with all old values
    bool inUpdate = false;  // written by INSERT and UPDATE

    static ProviderFlags none() { return {}; }
    static ProviderFlags key() { return {true, true, true}; }
    static ProviderFlags column() { return {false, true, true}; }
};

struct Field {
    QString name;  // upper case; lookups ignore case
    FieldType type = FieldType::Text;
    int size = 0;   // characters of text fields
    int scale = 0;  // decimal places of NUMERIC fields
    QString displayLabel;  // column title; the name when empty
    QString displayMask;   // ",###,###,##0.00", "dd/mm/yyyy"…; see formatWithMask
    Qt::Alignment alignment = Qt::AlignLeft;
    int displayWidth = 0;  // characters a grid column shows; 0 lets the grid choose
    bool visible = true;
    FieldKind kind = FieldKind::Data;
    ProviderFlags flags = ProviderFlags::column();
    QString origin;  // table the column comes from, when the database says so

    bool isBlob() const { return type == FieldType::TextBlob || type == FieldType::BinaryBlob; }
    bool isMemo() const { return type == FieldType::TextBlob; }
    bool isCalculated() const { return kind != FieldKind::Data; }
    QString title() const { return displayLabel.isEmpty() ? name : displayLabel; }

    // A data field with the usual alignment of its type (numbers to the right).
    static Field data(const QString& name, FieldType type, int size = 0, const QString& label = {});
    static Field calculated(const QString& name, FieldType type, int size = 0, const QString& label = {});
    static Field internalCalc(const QString& name, FieldType type, int size = 0, const QString& label = {});
};

// The text a field's value shows in a grid: the field's mask for numbers and dates, "(MEMO)" for
// a filled memo and "(BLOB)" for a filled binary blob, text as it is.
QString fieldDisplayText(const Field& field, const QVariant& value);

// Told of every change of a dataset's rows, fields and current row. "About to" calls come before
// the change (positions are in the active index's order), the others after it.
class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    virtual void dataSetAboutToReset() {}
    virtual void dataSetReset() {}  // opened, closed, re-sorted, fields changed
    virtual void rowAboutToBeInserted(int /*position*/) {}
    virtual void rowInserted(int /*position*/) {}
    // Rows read from the database after the last one (the next packet), at first..last.
    virtual void rowsAboutToBeAppended(int /*first*/, int /*last*/) {}
    virtual void rowsAppended(int /*first*/, int /*last*/) {}
    virtual void rowAboutToBeRemoved(int /*position*/) {}
    virtual void rowRemoved(int /*position*/) {}
    // The row moves so that it ends at `to` (index into the order after the move).
    virtual void rowAboutToBeMoved(int /*from*/, int /*to*/) {}
    virtual void rowMoved(int /*from*/, int /*to*/) {}
    virtual void rowChanged(int /*position*/) {}
    virtual void currentChanged(int /*position*/) {}  // -1 when there is no current row
    virtual void dataSetDestroyed() {}                // the dataset is going away
};

enum class UpdateMode {
    ByKey,         // WHERE the key fields equal their old values
    AllOldValues,  // WHERE every persistent, non-blob inWhere field equals its old value
};

class ClientDataSet {
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields };
    using CalcHandler = std::function<void(ClientDataSet&)>;

    static inline const QString kDefaultOrder = QStringLiteral("DEFAULT_ORDER");

    ClientDataSet();
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    // ---- fields -------------------------------------------------------------------------------
    // Declares a field before the dataset is opened. Declared data fields are matched by name
    // with the statement's columns; without any, data fields are made from the columns (in
    // their order, before the declared calculated ones) and keep the titles, masks and flags
    // given to fields of the same name on an earlier open.
    Field& addField(const Field& field);
    void clearFields();  // only while closed

    int fieldCount() const { return int(fields_.size()); }
    const std::vector<Field>& fields() const { return fields_; }
    const Field& field(int index) const { return fields_.at(size_t(index)); }
    const Field& field(const QString& name) const;  // throws DbError when absent
    // Mutable access for titles, masks and the like; call fieldsChanged() afterwards when a
    // grid already shows the dataset (the setters below do it themselves).
    Field& field(const QString& name);
    int fieldIndex(const QString& name) const;  // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    void fieldsChanged();

    void setDisplayLabel(const QString& field, const QString& label);
    void setDisplayMask(const QString& field, const QString& mask);
    void setVisible(const QString& field, bool visible);
    void setAlignment(const QString& field, Qt::Alignment alignment);

    // The visible fields in order: what a grid shows as its columns. Read from the fields' flags
    // each time, so a field hidden through field(name).visible counts at once.
    int visibleFieldCount() const;
    int visibleFieldIndex(int column) const;  // -1 when out of range

    void setCalcHandler(CalcHandler handler) { calcHandler_ = std::move(handler); }
    // Runs the calc handler again on every row (when what it reads outside the row changed).
    void refreshCalculatedFields();

    // ---- opening ------------------------------------------------------------------------------
    // Reads every row of the query (opening it when needed; an open one must not have been
    // read from yet) and closes it. Leaves the active index at "DEFAULT_ORDER" and the cursor
    // on the first row. Throws DbError when a declared data field is not among the columns.
    void open(Query& query);
    void open(Connection& connection, const QString& sql, const QVariantHash& params = {});
    void open(Transaction& transaction, const QString& sql, const QVariantHash& params = {});
    // Opens an empty dataset over the declared fields (rows are then appended in memory).
    void createDataSet();
    void close();

    // ---- packets ------------------------------------------------------------------------------
    // A list too long to hold (products, suppliers, requesters) reads its rows `records` at a
    // time: open(Connection&, ...) reads the first packet, in the order of the active index,
    // and the rest follow as the views ask for them (fetchMore) and as the cursor moves past
    // the last row read (next, last, locate). The database sorts: `orderBy` gives, per field
    // (upper case), the SQL expression an index of the table serves, and DEFAULT_ORDER sorts by
    // `defaultOrder`. Making another index active, or changing the direction of the active one,
    // reads the rows again from the first packet. The statement given to open() must not have
    // its own ORDER BY. Set before opening; 0 records reads every row at once again.
    // `tieBreak` (the key, ascending) follows every sort expression where the database sorts
    // without an index: rows of equal value would otherwise come in any order, packet by packet.
    // Where an index serves the sort, equal values come in the index's own steady order, and a
    // second sort column would keep the database from using it.
    void setPackets(int records, const QString& defaultOrder, const QHash<QString, QString>& orderBy,
                    const QString& tieBreak = {});
    int packetRecords() const { return packetRecords_; }
    // Whether the database may hold rows after the last one read.
    bool canFetchMore() const { return isActive() && packetRecords_ > 0 && packetMore_; }
    // Reads the next packet; false when no row was left.
    bool fetchMore();
    // Reads every row still left in the database.
    void fetchAll();
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // ---- indexes ------------------------------------------------------------------------------
    // Index names ignore case. Definitions survive close(); the one active when the dataset is
    // re-opened is "DEFAULT_ORDER" again.
    void addIndex(const QString& name, const QString& field, bool descending = false);
    void deleteIndex(const QString& name);
    bool hasIndex(const QString& name) const;
    bool indexDescending(const QString& name) const;  // throws DbError when absent
    QString indexField(const QString& name) const;    // throws DbError when absent
    QStringList indexNames() const;
    // Makes the index the order of the rows, keeping the cursor on the same row. Throws
    // DbError when the index does not exist or its field cannot be sorted.
    void setActiveIndex(const QString& name);
    QString activeIndex() const;

    // ---- cursor -------------------------------------------------------------------------------
    int recordCount() const { return int(order_.size()); }
    bool isEmpty() const { return order_.empty(); }
    void first();
    void last();
    void next();   // at the last row: eof() becomes true and the cursor stays
    void prior();  // at the first row: bof() becomes true and the cursor stays
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return position_ + 1; }  // 1-based in the active order; 0 when empty
    void setRecNo(int recNo);
    // Moves to the first row (in the active order) whose field equals the value; false, with
    // the cursor unchanged, when there is none.
    bool locate(const QString& field, const QVariant& value, bool caseInsensitive = false);
    bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false);
    // A stable handle of the current row, valid until the dataset is closed.
    int bookmark() const;
    bool gotoBookmark(int bookmark);

    // Groups cursor moves and changes: views are told once, by a reset, when the outermost
    // enableControls() runs.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // ---- values of the current row (or of the row being edited or calculated) ----------------
    QVariant value(const QString& field) const;
    QVariant value(int field) const;
    bool isNull(const QString& field) const { return !value(field).isValid(); }
    QString asString(const QString& field) const;
    int asInteger(const QString& field) const;
    qint64 asLargeInt(const QString& field) const;
    Decimal asDecimal(const QString& field) const;
    QDate asDate(const QString& field) const;

    // Only in Edit or Insert state (calculated fields also while the calc handler runs). The
    // value is converted to the field's type; text longer than a text field is cut to its size.
    // Throws DbError for a value that does not convert.
    void setValue(const QString& field, const QVariant& value);
    void setValue(int field, const QVariant& value);
    void clearValue(const QString& field) { setValue(field, QVariant()); }

    // A value by position in the active order, for views (no cursor move, no copy of the row).
    const QVariant& valueAt(int position, int field) const;

    // ---- changes in memory --------------------------------------------------------------------
    void append();          // new row, placed at the end of DEFAULT_ORDER when posted
    void insert();          // new row, placed before the current one in DEFAULT_ORDER
    void edit();
    void post();
    void cancel();
    void deleteCurrent();
    // Posts a pending edit or insert; nothing when browsing.
    void checkBrowseMode();

    int changeCount() const { return int(changeLog_.size()); }
    // The changes become the new original values; nothing of them is applied any more.
    void mergeChangeLog();
    // Back to the original values: inserted rows go, deleted rows return.
    void cancelUpdates();

    // Writes the change log into `table` and returns the number of failed statements (0 is
    // success). Runs in the connection's current transaction when one is active (under a
    // savepoint), otherwise in a transaction of its own committed at the end. An UPDATE or
    // DELETE that finds no row counts as an error. On any error the database is left as before
    // the call and the change log is kept; on success it is merged.
    int applyUpdates(Connection& connection, const QString& table, UpdateMode mode = UpdateMode::ByKey);
    // The messages of the errors counted by the last applyUpdates.
    const QStringList& applyErrors() const { return applyErrors_; }

    // ---- observers ----------------------------------------------------------------------------
    void addObserver(DataSetObserver* observer);
    void removeObserver(DataSetObserver* observer);

private:
    enum class RowStatus : uint8_t { Unchanged, Inserted, Modified, Deleted, Dead };
    struct IndexDef {
        QString name;
        QString field;
        bool descending = false;
    };
    struct SortKey;

    void requireActive() const;
    int requireField(const QString& name) const;
    void rebuildFieldLookup();
    void readRows(Query& query);
    QString packetStatement(int from) const;
    void openPacket(Connection& connection);
    void openQuery(Query& query);
    void afterOpen();

    QVariant* rowCells(int row) { return cells_.data() + size_t(row) * fields_.size(); }
    const QVariant* rowCells(int row) const { return cells_.data() + size_t(row) * fields_.size(); }
    int currentRow() const;
    const QVariant* currentCells() const;
    void runCalc(QVariant* cells);

    const IndexDef* findIndex(const QString& name) const;
    int indexFieldOf(const IndexDef& def) const;
    void checkSortable(int field) const;
    void rebuildOrder();
    void sortOrder(int field, bool descending);
    SortKey keyOf(int row, int field) const;
    // The first key field (ProviderFlags::inKey) among the data fields; -1 when none.
    int keyField() const;
    // Leaves out of the `n` rows of `fresh` those whose key a row of the list holds; the rows kept.
    int dropRowsHeld(std::vector<QVariant>& fresh, int n) const;
    int compareRows(int rowA, int rowB) const;  // in the active order
    int orderedPosition(int row) const;         // where `row` belongs in order_ (not in it)
    void renumberSequence();

    void setPosition(int position, bool notify = true);
    void notifyReset(const std::function<void()>& change);
    template <typename F> void notify(F&& call);

    void logChange(int row);
    void unlogChange(int row);

    std::vector<Field> fields_;
    bool fieldsFromColumns_ = false;  // the data fields were made from the last statement's columns
    QHash<QString, int> fieldLookup_;
    CalcHandler calcHandler_;

    // Rows by id, fields_.size() cells each. Ids follow creation; a row never changes its id
    // while the dataset is open.
    std::vector<QVariant> cells_;
    std::vector<RowStatus> status_;
    std::unordered_map<int, std::vector<QVariant>> originals_;  // modified or deleted rows
    std::vector<int> sequence_;  // DEFAULT_ORDER: every row not dead, deleted ones included
    std::vector<int> rank_;      // position of each row in sequence_, for stable sorting
    std::vector<int> changeLog_; // rows with pending changes, in the order they first changed
    std::vector<int> order_;     // live rows in the active index's order

    std::vector<IndexDef> indexes_;
    QString activeIndex_ = kDefaultOrder;
    int sortField_ = -1;  // field of the active index; -1 for DEFAULT_ORDER
    bool sortDescending_ = false;

    State state_ = State::Inactive;
    int position_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    std::vector<QVariant> buffer_;  // the row being edited or inserted
    bool insertBefore_ = false;     // insert() rather than append()
    int insertAnchor_ = -1;         // row the inserted one goes before

    QVariant* calcCells_ = nullptr;  // the row the calc handler is working on

    int packetRecords_ = 0;           // 0: every row is read at open
    QString packetDefaultOrder_;
    QString packetTieBreak_;
    QHash<QString, QString> packetOrderBy_;
    Connection* packetConnection_ = nullptr;
    QString packetSql_;
    QVariantHash packetParams_;
    int packetRead_ = 0;              // rows the statement has given so far
    bool packetMore_ = false;
    bool packeted_ = false;           // the rows open now came in packets
    int postedInPackets_ = 0;         // rows inserted through the list since its first packet

    int disabled_ = 0;
    bool pendingNotice_ = false;
    std::vector<DataSetObserver*> observers_;
    QStringList applyErrors_;
    static const QVariant kNull;
};

} // namespace qm
