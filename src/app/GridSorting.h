#pragma once

// Sorting a list grid by a click on a column title, and the highlight of the selected row.
//
// The dataset keeps one index per sorted column, named as the column's field, each with the
// direction it was built with; the grid's bold title remembers which column is the sort
// column, so a list can be sorted again the same way after it is re-opened:
//
//   const int coluna = ColunaOrdenada(grid);
//   const Qt::SortOrder ordem = OrdemColuna(cds, coluna);
//   ... close and re-open cds ...
//   OrdenaGrid(cds, grid, coluna, ordem);

#include <Qt>

class DBGrid;
class QAbstractItemView;
class QColor;
class QModelIndex;
class QPalette;
class QStyleOptionViewItem;

namespace qm {
class ClientDataSet;
}

// Sorts the dataset by the field shown in `coluna`. Only stored and internally calculated
// fields that are neither blob nor memo are sorted; a click on any other column changes
// nothing. An index that exists but is not the active one is activated with the direction it
// already has; otherwise the field's index is (re)built with `opcoes`. Whatever fails leaves
// the dataset on "DEFAULT_ORDER".
void OrdenaGrid(qm::ClientDataSet& cds, DBGrid& grid, int coluna, Qt::SortOrder opcoes);

// A list that opens sorted ascending by the field shown in `coluna`: an index of that field
// left from an earlier showing, with whatever direction it had then, is dropped first, and the
// first row becomes current. Nothing happens while the dataset is closed.
void OrdenaAoAbrir(qm::ClientDataSet& cds, DBGrid& grid, int coluna);

// The last column with a bold title, or the first column when none has one.
int ColunaOrdenada(const DBGrid& grid);

// The direction of the index of the column's field (ascending when it has none).
Qt::SortOrder OrdemColuna(const qm::ClientDataSet& cds, int coluna);

// The direction the next click on the column asks for: descending after an ascending index,
// ascending after a descending one or when the column has no index yet.
Qt::SortOrder InverteOrdemColuna(const qm::ClientDataSet& cds, int coluna);

// Called by the grid's cell painting after the model's colours are set: a cell that is
// selected or focused, or whose row is selected, gets the highlight background and bold text;
// its text colour stays the one already chosen.
void DestacaLinhaGrid(const QAbstractItemView& grid, QStyleOptionViewItem& option, const QModelIndex& index);

// The highlight background: the tone of an inactive window caption, a light tint of the
// palette's inactive highlight over the base colour, so black and red text stay readable.
QColor CorDestaqueLinha(const QPalette& palette);
