#pragma once

// The list grid of every register screen: read-only, one whole row selected, bound to a
// ClientDataSet through a DataSetModel. The grid's current row and the dataset's cursor follow
// each other; a click on a column title is reported so the screen can sort by it
// (InverteOrdemColuna + OrdenaGrid).

#include "DataSetModel.h"

#include <QStyledItemDelegate>
#include <QTableView>

class DBGrid;

// Paints the cells with the list screens' rule: the model's colours first, then the selected
// row highlighted and in bold by DestacaLinhaGrid.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DBGridDelegate(DBGrid* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    DBGrid* grid_;
};

class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    // Shows the dataset (nullptr detaches). The grid owns the model it makes for it.
    void setDataSet(qm::ClientDataSet* dataSet);
    qm::ClientDataSet* dataSet() const;
    qm::DataSetModel* dataSetModel() const { return model_; }

signals:
    void titleClicked(int column);

private:
    void followDataSet(int row);
    void followView(const QModelIndex& current);
    void applyColumnWidths();

    qm::DataSetModel* model_ = nullptr;
    QStringList columnFields_;  // the fields the widths were set for
    bool syncing_ = false;
};
