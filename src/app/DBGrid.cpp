#include "DBGrid.h"

#include "GridSorting.h"

#include <QApplication>
#include <QHeaderView>
#include <QMetaObject>
#include <QPainter>
#include <QStyleOption>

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
    // Rows beyond those measured when the list was loaded.
    grid_->fitText(index.column(), opt.text);
}

namespace {

// Rows measured when a list is loaded; rows further down widen their columns when painted.
constexpr int kRowsMeasured = 1000;
// The descriptive column gives up room for the others down to this many average characters.
constexpr int kDescriptiveChars = 30;

} // namespace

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
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (sizing_ || !model_)
            return;
        // The user dragged it: his width holds, and the descriptive column takes what is left.
        if (qm::ClientDataSet* ds = dataSet(); ds && model_->fieldIndex(column) >= 0)
            userWidths_.insert(ds->field(model_->fieldIndex(column)).name, width);
        setWidths();
    });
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
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        measureRows(first, last);
        setWidths();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                    return;
                measureRows(topLeft.row(), qMin(bottomRight.row(), topLeft.row() + kRowsMeasured));
                setWidths();
            });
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

void DBGrid::setDescriptiveField(const QString& field)
{
    descriptiveField_ = field;
    setWidths();
}

int DBGrid::descriptiveColumn() const
{
    const qm::ClientDataSet* ds = dataSet();
    if (!ds)
        return -1;
    if (!descriptiveField_.isEmpty())
        return model_->columnOf(descriptiveField_);
    int column = -1;
    int widest = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const qm::Field& f = ds->field(model_->fieldIndex(c));
        if ((f.type == qm::FieldType::Text || f.type == qm::FieldType::FixedText) && f.size > widest) {
            widest = f.size;
            column = c;
        }
    }
    return column;
}

// Bold: the selected row and the sort column's title are drawn so.
QFontMetrics DBGrid::boldMetrics() const
{
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold);
}

int DBGrid::contentWidth(const QFontMetrics& metrics, const QString& text) const
{
    // The style's margin on each side of a cell's text, and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return metrics.horizontalAdvance(text) + 2 * margin + 3;
}

void DBGrid::fitText(int column, const QString& text)
{
    if (sizing_ || column < 0 || column >= int(natural_.size()) || column == descriptiveColumn())
        return;
    const int width = contentWidth(boldMetrics(), text);
    if (width <= natural_[size_t(column)])
        return;
    natural_[size_t(column)] = width;
    // Not while painting: the new widths are set once the paint is over.
    if (!widthsPending_) {
        widthsPending_ = true;
        QMetaObject::invokeMethod(this, [this] {
            widthsPending_ = false;
            setWidths();
        }, Qt::QueuedConnection);
    }
}

// A new list: the titles and the first rows measured again. While the columns stay the same the
// widths only grow, so sorting or filtering does not make them jump.
void DBGrid::applyColumnWidths()
{
    qm::ClientDataSet* ds = dataSet();
    if (!ds)
        return;
    QStringList fields;
    for (int c = 0; c < model_->columnCount(); ++c)
        fields << ds->field(model_->fieldIndex(c)).name;
    if (fields != columnFields_) {
        columnFields_ = fields;
        natural_.assign(size_t(model_->columnCount()), 0);
        QStyleOptionHeader title;
        title.initFrom(horizontalHeader());
        QFont bold = horizontalHeader()->font();
        bold.setBold(true);
        title.fontMetrics = QFontMetrics(bold);
        for (int c = 0; c < model_->columnCount(); ++c) {
            title.section = c;
            title.text = model_->headerData(c, Qt::Horizontal).toString();
            natural_[size_t(c)] =
                style()->sizeFromContents(QStyle::CT_HeaderSection, &title, QSize(), horizontalHeader()).width() + 4;
        }
    }
    measureRows(0, qMin(model_->rowCount(), kRowsMeasured) - 1);
    setWidths();
}

void DBGrid::measureRows(int first, int last)
{
    if (!model_ || int(natural_.size()) != model_->columnCount())
        return;
    const QFontMetrics metrics = boldMetrics();
    for (int c = 0; c < model_->columnCount(); ++c) {
        int& width = natural_[size_t(c)];
        for (int r = qMax(first, 0); r <= last && r < model_->rowCount(); ++r)
            width = qMax(width, contentWidth(metrics, model_->index(r, c).data().toString()));
    }
}

void DBGrid::setWidths()
{
    qm::ClientDataSet* ds = dataSet();
    if (!ds || sizing_ || int(natural_.size()) != model_->columnCount())
        return;
    sizing_ = true;
    const int descriptive = descriptiveColumn();
    int others = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString& field = ds->field(model_->fieldIndex(c)).name;
        const int width = userWidths_.value(field, natural_[size_t(c)]);
        if (c != descriptive) {
            setColumnWidth(c, width);
            others += width;
        }
    }
    if (descriptive >= 0) {
        const QString& field = ds->field(model_->fieldIndex(descriptive)).name;
        int width = userWidths_.value(field, -1);
        if (width < 0) {
            const QFontMetrics metrics = boldMetrics();
            const int minimum = qMin(natural_[size_t(descriptive)],
                                     qMax(contentWidth(metrics, QString(kDescriptiveChars, u'x')),
                                          contentWidth(metrics, model_->headerData(descriptive, Qt::Horizontal).toString())));
            width = qMax(minimum, viewport()->width() - others);
        }
        setColumnWidth(descriptive, width);
    }
    sizing_ = false;
}

void DBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    setWidths();
}
