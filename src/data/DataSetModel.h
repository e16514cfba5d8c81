#pragma once

// Table model over a ClientDataSet, for the list grids.
//
// Columns are the dataset's visible fields in order, rows follow the active index. Besides the
// formatted values the model gives the list screens' colouring: rows with an even record number
// on the information-tip colour, rows whose ATIVO_INATIVO is "I" in red, and the bold title of
// the sort column.

#include "ClientDataSet.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QSet>

namespace qm {

class DataSetModel : public QAbstractTableModel, private DataSetObserver {
    Q_OBJECT

public:
    static inline const QString kInactiveField = QStringLiteral("ATIVO_INATIVO");

    explicit DataSetModel(ClientDataSet& dataSet, QObject* parent = nullptr);
    ~DataSetModel() override;

    // Null once the dataset has been destroyed; the model is then empty.
    ClientDataSet* dataSet() const { return dataSet_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A list read in packets: the view asks for the next one when it scrolls to the last row.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The dataset field shown in a column; -1 when out of range.
    int fieldIndex(int column) const;
    // The column that shows a field; -1 when the field is hidden or absent.
    int columnOf(const QString& fieldName) const;

    // The bold title marks the sort column. It is remembered by field name, so it survives
    // the dataset being closed and re-opened.
    void setTitleBold(int column, bool bold);
    bool titleBold(int column) const;
    void clearTitleBold();

    // Rows whose ATIVO_INATIVO is "I" are drawn in red (on by default; the field must exist).
    void setInactiveRowsRed(bool on);
    // Another rule for the red rows: those whose `field` holds `value` (trimmed), such as the
    // cancelled requisitions (SITUACAO "C"). The field may be hidden.
    void setRedRows(const QString& field, const QString& value);
    bool inactiveRowsRed() const { return inactiveRed_; }

    // Re-reads the palette colours (after the application's palette changes).
    void refreshColours();

signals:
    // The dataset's cursor moved to this row (-1 when there is none).
    void currentRowChanged(int row);

private:
    void dataSetAboutToReset() override;
    void dataSetReset() override;
    void rowAboutToBeInserted(int position) override;
    void rowInserted(int position) override;
    void rowsAboutToBeAppended(int first, int last) override;
    void rowsAppended(int first, int last) override;
    void rowAboutToBeRemoved(int position) override;
    void rowRemoved(int position) override;
    void rowAboutToBeMoved(int from, int to) override;
    void rowMoved(int from, int to) override;
    void rowChanged(int position) override;
    void currentChanged(int position) override;
    void dataSetDestroyed() override;

    void readLayout();

    ClientDataSet* dataSet_;
    std::vector<int> columns_;  // field index per column
    int inactiveField_ = -1;
    QString redField_ = kInactiveField;
    QString redValue_ = QStringLiteral("I");
    bool inactiveRed_ = true;
    bool moving_ = false;
    QSet<QString> boldFields_;
    QVariant zebraBrush_;
    QVariant inactiveBrush_;
    QVariant boldFont_;
    std::vector<QVariant> alignments_;  // per column
};

} // namespace qm
