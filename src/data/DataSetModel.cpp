/*
 * Presents a ClientDataSet to Qt views as a flat table. The dataset's observer notices are turned
 * into Qt's matching begin/end calls for insertion, removal, moving and reset. readLayout caches
 * the column layout: the field index and alignment of each visible field, plus the field that
 * marks red rows. It runs at construction and inside every reset, so columns_ and alignments_
 * always have the same size. Cell values are read from the dataset on each call; only the brushes,
 * the bold font and the alignments are prepared in advance.
 */
#include "DataSetModel.h"

#include <QCoreApplication>

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace qm {

DataSetModel::DataSetModel(ClientDataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(&dataSet)
{
    refreshColours();
    readLayout();
    // Registered last, so no notice can reach a half-built model. The destructor unregisters
    // unless dataSetDestroyed has already set the pointer to null.
    dataSet_->addObserver(this);
}

DataSetModel::~DataSetModel()
{
    if (dataSet_)
        dataSet_->removeObserver(this);
}

void DataSetModel::refreshColours()
{
    const QPalette palette = QGuiApplication::palette();
    // Taken from the palette at this moment; a later palette change is seen only when
    // refreshColours runs again.
    zebraBrush_ = QBrush(palette.color(QPalette::Active, QPalette::ToolTipBase));
    inactiveBrush_ = QBrush(QColor(Qt::red));
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    boldFont_ = bold;
}

void DataSetModel::readLayout()
{
    columns_.clear();
    alignments_.clear();
    inactiveField_ = -1;
    if (!dataSet_)
        return;
    for (int c = 0; c < dataSet_->visibleFieldCount(); ++c) {
        const int f = dataSet_->visibleFieldIndex(c);
        columns_.push_back(f);
        // Adds vertical centring to the field's own horizontal alignment. It is stored as a
        // QVariant so data() can return it without building one for each cell.
        alignments_.push_back(QVariant(int(dataSet_->field(f).alignment | Qt::AlignVCenter)));
    }
    // Looked up by name over all fields, so the red rule works on a hidden field too. When the
    // dataset lacks the field the index is -1, and data() then paints no row red.
    inactiveField_ = dataSet_->fieldIndex(redField_);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() || !dataSet_ ? 0 : dataSet_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

int DataSetModel::fieldIndex(int column) const
{
    return column >= 0 && column < int(columns_.size()) ? columns_[size_t(column)] : -1;
}

int DataSetModel::columnOf(const QString& fieldName) const
{
    if (!dataSet_)
        return -1;
    const int f = dataSet_->fieldIndex(fieldName);
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c] == f)
            return int(c);
    return -1;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    // The row is checked against the dataset's current count, which may have changed since the
    // view took the index.
    if (!index.isValid() || !dataSet_ || row >= dataSet_->recordCount() || column >= int(columns_.size()))
        return {};
    const int f = columns_[size_t(column)];

    switch (role) {
    case Qt::DisplayRole:
        // DisplayRole formats the value through fieldDisplayText, while EditRole returns the raw
        // dataset value.
        return fieldDisplayText(dataSet_->field(f), dataSet_->valueAt(row, f));
    case Qt::EditRole:
        return dataSet_->valueAt(row, f);
    case Qt::TextAlignmentRole:
        return alignments_[size_t(column)];
    case Qt::BackgroundRole:
        // Record numbers start at 1: the second, fourth… rows get the tip colour.
        return (row + 1) % 2 == 0 ? zebraBrush_ : QVariant();
    case Qt::ForegroundRole:
        if (inactiveRed_ && inactiveField_ >= 0) {
            const QVariant& v = dataSet_->valueAt(row, inactiveField_);
            // Only a string equal to redValue_ after trimming counts. With the default rule "I "
            // is red, while a null or "A" is not. The string is read in place through constData
            // rather than copied out for each cell.
            if (v.typeId() == QMetaType::QString && QStringView(*static_cast<const QString*>(v.constData())).trimmed() == redValue_)
                return inactiveBrush_;
        }
        return {};
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int f = fieldIndex(section);
    if (f < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return dataSet_->field(f).title();
    case Qt::FontRole:
        // Bold follows the field name rather than the column position, so it stays on the same
        // field after readLayout rebuilds the columns.
        return boldFields_.contains(dataSet_->field(f).name) ? boldFont_ : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

void DataSetModel::setTitleBold(int column, bool bold)
{
    const int f = fieldIndex(column);
    if (f < 0)
        return;
    const QString name = dataSet_->field(f).name;
    // When nothing changes, no signal is sent: headerDataChanged fires only when the set really
    // changes.
    if (bold == boldFields_.contains(name))
        return;
    if (bold)
        boldFields_.insert(name);
    else
        boldFields_.remove(name);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

bool DataSetModel::titleBold(int column) const
{
    const int f = fieldIndex(column);
    return f >= 0 && boldFields_.contains(dataSet_->field(f).name);
}

void DataSetModel::clearTitleBold()
{
    if (boldFields_.isEmpty())
        return;
    boldFields_.clear();
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void DataSetModel::setRedRows(const QString& field, const QString& value)
{
    // A full reset, because readLayout recomputes the cached red-field index while the views are
    // reading from the model.
    beginResetModel();
    redField_ = field;
    redValue_ = value;
    readLayout();
    endResetModel();
}

void DataSetModel::setInactiveRowsRed(bool on)
{
    if (inactiveRed_ == on)
        return;
    inactiveRed_ = on;
    // Only the foreground role changes. The guard avoids building index(-1, ...) on an empty model
    // or one without columns.
    if (rowCount() > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns_.size()) - 1), {Qt::ForegroundRole});
}

// ---- the dataset's notices ------------------------------------------------------------------

void DataSetModel::dataSetAboutToReset()
{
    beginResetModel();
}

void DataSetModel::dataSetReset()
{
    // readLayout runs between the begin and the end of the reset, so a changed column count
    // reaches the views inside the reset Qt announced.
    readLayout();
    endResetModel();
}

void DataSetModel::rowAboutToBeInserted(int position)
{
    // Every rowAboutToBeInserted must be followed by rowInserted, because Qt needs each begin call
    // matched by its end.
    beginInsertRows({}, position, position);
}

void DataSetModel::rowInserted(int)
{
    endInsertRows();
    // Rows below the new one changed parity.
    if (!columns_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns_.size()) - 1), {Qt::BackgroundRole});
}

void DataSetModel::rowsAboutToBeAppended(int first, int last)
{
    beginInsertRows({}, first, last);
}

void DataSetModel::rowsAppended(int, int)
{
    // Appended rows go after all the others, so no existing row changes parity and no background
    // refresh is needed.
    endInsertRows();
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && dataSet_ && dataSet_->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        dataSet_->fetchMore();
}

void DataSetModel::rowAboutToBeRemoved(int position)
{
    beginRemoveRows({}, position, position);
}

void DataSetModel::rowRemoved(int)
{
    endRemoveRows();
    // Every row below the removed one moves up by one and flips parity. The guard covers the case
    // where the last row has gone.
    if (rowCount() > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns_.size()) - 1), {Qt::BackgroundRole});
}

void DataSetModel::rowAboutToBeMoved(int from, int to)
{
    // Qt counts the destination before the move: a row moving down goes before row to + 1.
    moving_ = beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // beginMoveRows returns false for a move Qt refuses; moving 2 to 2, for example, gives
    // destination 2, which lies inside the source range. moving_ records which path was taken, so
    // rowMoved ends the matching one.
    if (!moving_)
        beginResetModel();
}

void DataSetModel::rowMoved(int from, int to)
{
    if (moving_) {
        moving_ = false;
        endMoveRows();
    } else {
        endResetModel();
    }
    // All roles are refreshed on the rows between the two places, since both their order and their
    // parity changed. Moving row 5 to row 2 refreshes rows 2 to 5.
    const int lo = std::min(from, to), hi = std::max(from, to);
    if (!columns_.empty())
        emit dataChanged(index(lo, 0), index(hi, int(columns_.size()) - 1));
}

void DataSetModel::rowChanged(int position)
{
    if (!columns_.empty())
        emit dataChanged(index(position, 0), index(position, int(columns_.size()) - 1));
}

void DataSetModel::currentChanged(int position)
{
    // Passed on as a Qt signal so screens can follow the dataset's cursor.
    emit currentRowChanged(position);
}

void DataSetModel::dataSetDestroyed()
{
    if (!QCoreApplication::instance()) {
        // Data modules live until the program's static objects go, after the application:
        // the views are not to be told any more.
        dataSet_ = nullptr;
        return;
    }
    // While the application is running, the views see the model become empty through an ordinary
    // reset. readLayout with a null dataset clears the columns and the red field index.
    beginResetModel();
    dataSet_ = nullptr;
    readLayout();
    endResetModel();
}

} // namespace qm
