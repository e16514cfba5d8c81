#include "DBGrid.h"

#include "GridSorting.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

#include <exception>

DBGridDelegate::DBGridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    DestacaLinhaGrid(*grid_, opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

DBGrid::DBGrid(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);  // the model gives the zebra colour
    setItemDelegate(new DBGridDelegate(this));

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // The view would embolden the titles of selected columns, and with whole rows selected that
    // is every title: bold is kept for the sort column.
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
}

DBGrid::~DBGrid() = default;

qm::ClientDataSet* DBGrid::dataSet() const
{
    return model_ ? model_->dataSet() : nullptr;
}

void DBGrid::setDataSet(qm::ClientDataSet* dataSet)
{
    if (dataSet == this->dataSet() && (model_ || !dataSet))
        return;
    qm::DataSetModel* old = model_;
    model_ = dataSet ? new qm::DataSetModel(*dataSet, this) : nullptr;
    setModel(model_);
    delete old;
    columnFields_.clear();
    if (!model_)
        return;

    connect(model_, &qm::DataSetModel::currentRowChanged, this, &DBGrid::followDataSet);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        if (qm::ClientDataSet* ds = this->dataSet())
            followDataSet(ds->isActive() ? ds->recNo() - 1 : -1);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { followView(current); });
    applyColumnWidths();
    followDataSet(dataSet->isActive() ? dataSet->recNo() - 1 : -1);
}

// The dataset moved: select its row.
void DBGrid::followDataSet(int row)
{
    if (syncing_ || !model_)
        return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) {
        selectionModel()->clear();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = model_->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    syncing_ = false;
}

// The user moved in the grid: move the dataset.
void DBGrid::followView(const QModelIndex& current)
{
    qm::ClientDataSet* ds = dataSet();
    if (syncing_ || !ds || !ds->isActive() || !current.isValid())
        return;
    syncing_ = true;
    bool moved = true;
    try {
        ds->setRecNo(current.row() + 1);
    } catch (const std::exception&) {
        moved = false;  // a pending edit that cannot be posted keeps the cursor where it is
    }
    syncing_ = false;
    if (!moved)
        followDataSet(ds->recNo() - 1);
}

// Widths come from the fields (their display width, or their size for text), set again only
// when the columns themselves change, so a re-open keeps what the user dragged.
void DBGrid::applyColumnWidths()
{
    qm::ClientDataSet* ds = dataSet();
    if (!ds)
        return;
    QStringList fields;
    for (int c = 0; c < model_->columnCount(); ++c)
        fields << ds->field(model_->fieldIndex(c)).name;
    if (fields == columnFields_)
        return;
    columnFields_ = fields;

    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const qm::Field& f = ds->field(model_->fieldIndex(c));
        int chars = f.displayWidth;
        if (chars <= 0) {
            switch (f.type) {
            case qm::FieldType::Text:
            case qm::FieldType::FixedText:
                chars = qBound(4, f.size, 40);
                break;
            case qm::FieldType::Date:
                chars = 10;
                break;
            case qm::FieldType::Timestamp:
                chars = 19;
                break;
            case qm::FieldType::Decimal:
            case qm::FieldType::Double:
                chars = 14;
                break;
            default:
                chars = 8;
                break;
            }
            chars = qMax(chars, int(f.title().size()));
        }
        setColumnWidth(c, chars * charWidth + 12);
    }
}
