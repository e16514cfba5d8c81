/*
 * Keeps a dataset's sort order in step with its grid: each sortable field of a visible column gets
 * an index named after the field, OrdenaGrid activates or rebuilds it and makes that column's
 * title bold, and the bold title later tells which column to sort by again. Every failure while
 * building or activating an index ends on the default order rather than propagating.
 * CorDestaqueLinha and DestacaLinhaGrid form the separate row highlight that the grid's painting
 * applies.
 */
#include "GridSorting.h"

#include "ClientDataSet.h"
#include "DBGrid.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QStyleOptionViewItem>

#include <exception>

using qm::ClientDataSet;

namespace {

// The field shown in a grid column: the dataset's visible fields in order.
const qm::Field* columnField(const ClientDataSet& cds, int coluna)
{
    // A negative index means no visible field is shown in that column.
    const int f = cds.visibleFieldIndex(coluna);
    return f >= 0 ? &cds.field(f) : nullptr;
}

Qt::SortOrder indexOrder(const ClientDataSet& cds, const QString& name)
{
    return cds.indexDescending(name) ? Qt::DescendingOrder : Qt::AscendingOrder;
}

} // namespace

void OrdenaAoAbrir(ClientDataSet& cds, DBGrid& grid, int coluna)
{
    if (!cds.isActive())
        return;
    const qm::Field* f = columnField(cds, coluna);
    const QString campo = f ? f->name : QString();
    // Dropping an inactive index forces OrdenaGrid to rebuild it ascending instead of reusing its
    // old direction; an active one is rebuilt there anyway.
    if (!campo.isEmpty() && cds.hasIndex(campo) && cds.activeIndex().compare(campo, Qt::CaseInsensitive) != 0)
        cds.deleteIndex(campo);
    OrdenaGrid(cds, grid, coluna, Qt::AscendingOrder);
    cds.first();
}

void OrdenaGrid(ClientDataSet& cds, DBGrid& grid, int coluna, Qt::SortOrder opcoes)
{
    const qm::Field* field = columnField(cds, coluna);
    // Such a column returns before the bold title moves, so the title of the previous sort column
    // stays bold.
    if (!field || field->kind == qm::FieldKind::Calculated || field->isBlob())
        return;
    const QString nome = field->name;

    if (qm::DataSetModel* model = grid.dataSetModel()) {
        model->clearTitleBold();
        model->setTitleBold(coluna, true);
    }

    const bool atual = cds.activeIndex().compare(nome, Qt::CaseInsensitive) == 0;
    QString indice = nome;
    // Three cases: no index yet, build one with `opcoes`; the active index, delete and rebuild it
    // so a second click on the column applies the new direction; an inactive index, reuse it
    // unchanged with the direction it was built with.
    if (!cds.hasIndex(nome) || atual) {
        try {
            if (atual)
                cds.deleteIndex(nome);
            cds.addIndex(nome, nome, opcoes == Qt::DescendingOrder);
        } catch (const std::exception&) {
            // A failed build falls back to the default order by name.
            indice = ClientDataSet::kDefaultOrder;
        }
    }
    try {
        cds.setActiveIndex(indice);
    } catch (const std::exception&) {
        // When even the default order cannot be activated, the exception is swallowed and the
        // dataset stays on whatever index it had.
        try {
            cds.setActiveIndex(ClientDataSet::kDefaultOrder);
        } catch (const std::exception&) {
        }
    }
}

int ColunaOrdenada(const DBGrid& grid)
{
    const qm::DataSetModel* model = grid.dataSetModel();
    int coluna = 0;
    if (!model)
        return coluna;
    // Scanning every column and keeping the last bold one; with none bold the result stays 0.
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->titleBold(c))
            coluna = c;
    return coluna;
}

Qt::SortOrder OrdemColuna(const ClientDataSet& cds, int coluna)
{
    const qm::Field* field = columnField(cds, coluna);
    if (!field || !cds.hasIndex(field->name))
        return Qt::AscendingOrder;
    return indexOrder(cds, field->name);
}

Qt::SortOrder InverteOrdemColuna(const ClientDataSet& cds, int coluna)
{
    const qm::Field* field = columnField(cds, coluna);
    if (!field || !cds.hasIndex(field->name))
        return Qt::AscendingOrder;
    return indexOrder(cds, field->name) == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
}

QColor CorDestaqueLinha(const QPalette& palette)
{
    const QColor highlight = palette.color(QPalette::Inactive, QPalette::Highlight);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // 30 % highlight over 70 % base.
    auto mix = [](int h, int b) { return (h * 3 + b * 7 + 5) / 10; };
    return QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                  mix(highlight.blue(), base.blue()));
}

void DestacaLinhaGrid(const QAbstractItemView& grid, QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Checking the row's selection colours every cell of a selected row, not just the one cell; a
    // view with no selection model falls back to the cell's own state.
    const bool destacar = (option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
                          || (grid.selectionModel() && grid.selectionModel()->isRowSelected(index.row(), index.parent()));
    if (!destacar)
        return;
    option.backgroundBrush = CorDestaqueLinha(grid.palette());
    option.font.setBold(true);
    // Recomputed so that text measuring and eliding use the bold font and not the regular one.
    option.fontMetrics = QFontMetrics(option.font);
    // Painted as a plain cell on our background, so the style keeps the text colour the
    // model chose (red for inactive rows) instead of the highlighted-text colour.
    option.state &= ~QStyle::State_Selected;
}
