#pragma once

// The list grid of every register screen: read-only, one whole row selected, bound to a
// ClientDataSet through a DataSetModel. The grid's current row and the dataset's cursor follow
// each other; a click on a column title is reported so the screen can sort by it
// (InverteOrdemColuna + OrdenaGrid).
//
// Columns are as wide as what they show (titles and cells, measured in the bold of the selected
// row and of the sort column's title), so codes, dates and money are never cut; the descriptive
// column (a description, a name) takes the room the others leave. A width the user drags is kept
// for that field while the grid lives.

#include "DataSetModel.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>

#include <vector>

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

    // The field whose column takes the free room; by default the widest text field shown.
    void setDescriptiveField(const QString& field);
    int descriptiveColumn() const;

    // Widens `column` (unless it is the descriptive one or the user set its width) when `text`
    // would be cut in it: the delegate asks for every cell it paints.
    void fitText(int column, const QString& text);

signals:
    void titleClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followDataSet(int row);
    void followView(const QModelIndex& current);
    void applyColumnWidths();
    void measureRows(int first, int last);
    void setWidths();
    QFontMetrics boldMetrics() const;
    int contentWidth(const QFontMetrics& metrics, const QString& text) const;

    qm::DataSetModel* model_ = nullptr;
    QStringList columnFields_;  // the fields the widths were measured for
    std::vector<int> natural_;  // per column: what its title and cells need
    QHash<QString, int> userWidths_;  // field -> width the user dragged
    QString descriptiveField_;
    bool syncing_ = false;
    bool sizing_ = false;
    bool widthsPending_ = false;
};
