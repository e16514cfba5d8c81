// Sorting a list grid by clicks on its column titles, and how the grid colours its rows.
#include "DBGrid.h"
#include "GridSorting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QStyleOptionViewItem>

#include <string>
#include <vector>

using qm::ClientDataSet;
using qm::Decimal;
using qm::Field;
using qm::FieldType;

namespace {

// Wraps whole units in a Decimal variant, so the QTD values below are 1234, 3, 50 and 1, and the
// mask renders the first as "1.234,00".
QVariant dec(int units)
{
    return QVariant::fromValue(Decimal(units));
}

// Columns, in grid order: ID, DESCRICAO, QTD, OBS (memo), DOBRO (calculated),
// ORDEM (internally calculated), ATIVO_INATIVO.
enum Col { ID, DESCRICAO, QTD, OBS, DOBRO, ORDEM, ATIVO };

// Four records in a seven-field client dataset shown by a DBGrid, wired so that a title click
// sorts the same way a list screen's does.
class GridSortingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cds.addField(Field::data("ID", FieldType::Integer));
        cds.addField(Field::data("DESCRICAO", FieldType::Text, 50));
        cds.addField(Field::data("QTD", FieldType::Decimal)).displayMask = ",###,###,##0.00";
        cds.addField(Field::data("OBS", FieldType::TextBlob));
        cds.addField(Field::calculated("DOBRO", FieldType::Decimal));
        cds.addField(Field::internalCalc("ORDEM", FieldType::Integer));
        cds.addField(Field::data("ATIVO_INATIVO", FieldType::FixedText, 1));
        // DOBRO is QTD times 2 and ORDEM is minus ID, so IDs 1 to 4 give ORDEM -1 to -4 and
        // sorting ORDEM ascending lists 4, 3, 2, 1.
        cds.setCalcHandler([](ClientDataSet& ds) {
            ds.setValue("DOBRO", QVariant::fromValue(ds.asDecimal("QTD") * Decimal(2)));
            ds.setValue("ORDEM", -ds.asInteger("ID"));
        });
        fill();
        grid.setDataSet(&cds);
        // What every list screen does with a title click.
        QObject::connect(&grid, &DBGrid::titleClicked, [this](int column) {
            // The direction comes from InverteOrdemColuna, so each click asks what the next sort
            // of that column should be.
            OrdenaGrid(cds, grid, column, InverteOrdemColuna(cds, column));
        });
    }

    void fill()
    {
        cds.createDataSet();
        // Two ARRUELA rows (IDs 2 and 4) tie on DESCRICAO; the cases expect them in ID order in
        // both directions: ascending 2, 4, 3, 1 and descending 1, 3, 2, 4.
        const QVariantList rows[] = {
            {1, "PARAFUSO", dec(1234), "NOTA", QVariant(), QVariant(), "A"},
            {2, "ARRUELA", dec(3), QVariant(), QVariant(), QVariant(), "I"},
            {3, "BROCA", dec(50), QVariant(), QVariant(), QVariant(), "A"},
            {4, "ARRUELA", dec(1), QVariant(), QVariant(), QVariant(), "I"},
        };
        for (const QVariantList& r : rows) {
            cds.append();
            for (int f = 0; f < r.size(); ++f)
                if (!cds.field(f).isCalculated())
                    cds.setValue(f, r.at(f));
            cds.post();
        }
        cds.mergeChangeLog();
        // Leaves the cursor on the first record, row 0 of the grid.
        cds.first();
    }

    // Emits the header's own signal, as a mouse click would, so the test relies on the grid
    // relaying it as titleClicked to the handler connected in SetUp.
    void clickTitle(int column) { emit grid.horizontalHeader()->sectionClicked(column); }

    // Reads the ID of each record in the current index order through valueAt, without moving the
    // cursor.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (int i = 0; i < cds.recordCount(); ++i)
            out.push_back(cds.valueAt(i, ID).toInt());
        return out;
    }

    // Comma-joined titles of the columns the model marks bold; an empty string when no column is
    // sorted.
    QString boldTitles() const
    {
        QStringList bold;
        for (int c = 0; c < grid.dataSetModel()->columnCount(); ++c)
            if (grid.dataSetModel()->titleBold(c))
                bold << grid.dataSetModel()->headerData(c, Qt::Horizontal).toString();
        return bold.join(",");
    }

    ClientDataSet cds;
    DBGrid grid;
};

TEST_F(GridSortingTest, TitleClicksToggleAndRememberEachColumnsDirection)
{
    // Per the cases, clicking the sorted column flips it, while switching to another column sorts
    // it in the direction it last had, ascending if never sorted: DESCRICAO twice is descending,
    // QTD then gives ascending 4, 2, 3, 1, and DESCRICAO again is descending. Calculated and memo
    // columns ignore clicks, leaving even the default order and no bold title.
    struct Case {
        const char* name;
        std::vector<int> clicks;
        QString activeIndex;
        std::vector<int> order;
        QString bold;
    } cases[] = {
        {"first click sorts ascending", {DESCRICAO}, "DESCRICAO", {2, 4, 3, 1}, "DESCRICAO"},
        {"second click descending", {DESCRICAO, DESCRICAO}, "DESCRICAO", {1, 3, 2, 4}, "DESCRICAO"},
        {"third click ascending again", {DESCRICAO, DESCRICAO, DESCRICAO}, "DESCRICAO", {2, 4, 3, 1}, "DESCRICAO"},
        {"another column starts ascending", {DESCRICAO, DESCRICAO, QTD}, "QTD", {4, 2, 3, 1}, "QTD"},
        {"going back restores its direction", {DESCRICAO, DESCRICAO, QTD, DESCRICAO}, "DESCRICAO", {1, 3, 2, 4},
         "DESCRICAO"},
        {"and the other one kept its own", {QTD, QTD, DESCRICAO, QTD}, "QTD", {1, 3, 2, 4}, "QTD"},
        {"calculated column: nothing changes", {DESCRICAO, DOBRO}, "DESCRICAO", {2, 4, 3, 1}, "DESCRICAO"},
        {"memo column: nothing changes", {QTD, OBS}, "QTD", {4, 2, 3, 1}, "QTD"},
        {"calculated first: not even the title", {DOBRO}, "DEFAULT_ORDER", {1, 2, 3, 4}, ""},
        {"internally calculated sorts", {ORDEM}, "ORDEM", {4, 3, 2, 1}, "ORDEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each sequence.
        for (const QString& name : cds.indexNames())
            if (name != ClientDataSet::kDefaultOrder)
                cds.deleteIndex(name);
        // Bold titles are cleared too, since the bold title is what marks the sorted column for
        // ColunaOrdenada.
        grid.dataSetModel()->clearTitleBold();

        for (int column : c.clicks)
            clickTitle(column);
        EXPECT_EQ(cds.activeIndex().toStdString(), c.activeIndex.toStdString());
        EXPECT_EQ(ids(), c.order);
        EXPECT_EQ(boldTitles().toStdString(), c.bold.toStdString());
    }
}

TEST_F(GridSortingTest, ColumnQueriesAnswerWhatTheNextClickDoes)
{
    EXPECT_EQ(ColunaOrdenada(grid), 0);  // no bold title: the first column
    EXPECT_EQ(OrdemColuna(cds, QTD), Qt::AscendingOrder);
    // An unsorted column answers ascending for both its current and its next direction.
    EXPECT_EQ(InverteOrdemColuna(cds, QTD), Qt::AscendingOrder);

    clickTitle(QTD);
    EXPECT_EQ(ColunaOrdenada(grid), QTD);
    EXPECT_EQ(OrdemColuna(cds, QTD), Qt::AscendingOrder);
    EXPECT_EQ(InverteOrdemColuna(cds, QTD), Qt::DescendingOrder);

    clickTitle(QTD);
    EXPECT_EQ(OrdemColuna(cds, QTD), Qt::DescendingOrder);
    EXPECT_EQ(InverteOrdemColuna(cds, QTD), Qt::AscendingOrder);

    // Out of range: harmless.
    EXPECT_EQ(OrdemColuna(cds, 99), Qt::AscendingOrder);
    // Column 99 names no field, so the QTD index stays active.
    OrdenaGrid(cds, grid, 99, Qt::DescendingOrder);
    EXPECT_EQ(cds.activeIndex(), "QTD");
}

// What a data module's filter routine does around closing and re-opening its list.
TEST_F(GridSortingTest, SortSurvivesAReopen)
{
    clickTitle(DESCRICAO);
    clickTitle(DESCRICAO);

    // Column and direction are read before closing, because a close and refill falls back to
    // DEFAULT_ORDER, as the next check shows.
    const int coluna = ColunaOrdenada(grid);
    const Qt::SortOrder ordem = OrdemColuna(cds, coluna);
    cds.close();
    fill();
    EXPECT_EQ(cds.activeIndex(), ClientDataSet::kDefaultOrder);
    OrdenaGrid(cds, grid, coluna, ordem);
    // Back on the first record, so the grid's current row must follow to row 0.
    cds.first();

    EXPECT_EQ(coluna, int(DESCRICAO));
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(boldTitles().toStdString(), "DESCRICAO");
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(GridSortingTest, GridAndDataSetFollowEachOther)
{
    // recNo counts from 1 and grid rows from 0: record 3 is row 2, and row 1 is record 2.
    cds.setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));

    grid.setCurrentIndex(grid.model()->index(1, DESCRICAO));
    EXPECT_EQ(cds.recNo(), 2);

    // Sorting keeps the same record current, on its new row.
    clickTitle(QTD);  // 4, 2, 3, 1
    // In the ascending QTD order 4, 2, 3, 1, record ID 2 stays current on row 1; in the descending
    // order 1, 3, 2, 4 it moves to row 2.
    EXPECT_EQ(cds.asInteger("ID"), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    clickTitle(QTD);  // 1, 3, 2, 4
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // Closing empties the model and drops the selection.
    cds.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_FALSE(grid.selectionModel()->hasSelection());
}

TEST_F(GridSortingTest, ModelShowsFormattedValuesAndTheListColours)
{
    const QAbstractItemModel* m = grid.model();
    ASSERT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->data(m->index(0, QTD)).toString(), "1.234,00");
    EXPECT_EQ(m->data(m->index(0, OBS)).toString(), "(MEMO)");
    // DOBRO has no display mask, so 1234 times 2 shows as a plain "2468".
    EXPECT_EQ(m->data(m->index(0, DOBRO)).toString(), "2468");
    // Decimal values align right and text aligns left.
    EXPECT_TRUE(m->data(m->index(0, QTD), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(m->data(m->index(0, DESCRICAO), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);

    // Even record numbers (rows 2 and 4) on the tip colour; inactive rows (IDs 2 and 4) red.
    const QColor tip = QApplication::palette().color(QPalette::ToolTipBase);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QVariant background = m->data(m->index(row, DESCRICAO), Qt::BackgroundRole);
        // Rows 1 and 3 hold record numbers 2 and 4 and get the tooltip background; the other rows
        // return no background at all.
        if (row % 2 == 1)
            EXPECT_EQ(background.value<QBrush>().color(), tip);
        else
            EXPECT_FALSE(background.isValid());
        // Only "I" in ATIVO_INATIVO marks a row inactive, and the red shows on the ID column.
        const bool inactive = cds.valueAt(row, ATIVO).toString() == "I";
        const QVariant foreground = m->data(m->index(row, ID), Qt::ForegroundRole);
        if (inactive)
            EXPECT_EQ(foreground.value<QBrush>().color(), QColor(Qt::red));
        else
            EXPECT_FALSE(foreground.isValid());
    }
    // Zebra follows the visible order, not the record: after sorting, row 1 holds another one.
    clickTitle(QTD);
    // After sorting by QTD, row 1 holds ID 2 and keeps the zebra colour of row 1.
    EXPECT_EQ(m->data(m->index(1, DESCRICAO), Qt::BackgroundRole).value<QBrush>().color(), tip);
    EXPECT_EQ(cds.valueAt(1, ID).toInt(), 2);

    // With red switched off, inactive ID 2 gets no foreground either.
    grid.dataSetModel()->setInactiveRowsRed(false);
    EXPECT_FALSE(m->data(m->index(1, ID), Qt::ForegroundRole).isValid());

    // The sort column's title is bold, the others are not.
    EXPECT_TRUE(m->headerData(QTD, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // Unsorted titles return no font at all, not a non-bold font.
    EXPECT_FALSE(m->headerData(ID, Qt::Horizontal, Qt::FontRole).isValid());
}

TEST_F(GridSortingTest, ListsWithoutTheInactiveColumnAreNeverRed)
{
    // A one-character column named otherwise than ATIVO_INATIVO holding "I" must not turn its row
    // red.
    ClientDataSet plain;
    plain.addField(Field::data("SITUACAO", FieldType::FixedText, 1));
    plain.createDataSet();
    plain.append();
    plain.setValue("SITUACAO", "I");
    plain.post();
    qm::DataSetModel model(plain);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
}

TEST_F(GridSortingTest, SelectedRowIsHighlightedInBoldKeepingItsTextColour)
{
    // Record 2 is grid row 1, the current row the highlight applies to.
    cds.setRecNo(2);  // ID 2, inactive: red text
    const QModelIndex selected = grid.model()->index(1, DESCRICAO);
    const QModelIndex other = grid.model()->index(2, DESCRICAO);

    QStyleOptionViewItem option;
    option.palette.setColor(QPalette::Text, Qt::red);
    option.state = QStyle::State_Enabled;  // the row's selection alone decides
    DestacaLinhaGrid(grid, option, selected);
    EXPECT_EQ(option.backgroundBrush.color(), CorDestaqueLinha(grid.palette()));
    EXPECT_TRUE(option.font.bold());
    // Selected stays off and the text keeps its red, so the row is marked only by background and
    // bold.
    EXPECT_FALSE(option.state & QStyle::State_Selected);
    EXPECT_EQ(option.palette.color(QPalette::Text), QColor(Qt::red));

    QStyleOptionViewItem plain;
    plain.state = QStyle::State_Enabled;
    DestacaLinhaGrid(grid, plain, other);
    EXPECT_FALSE(plain.font.bold());
    // A row that is neither current nor focused keeps a normal font and no background brush.
    EXPECT_EQ(plain.backgroundBrush.style(), Qt::NoBrush);

    // A focused cell is highlighted even outside the selection.
    QStyleOptionViewItem focused;
    focused.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    DestacaLinhaGrid(grid, focused, other);
    EXPECT_TRUE(focused.font.bold());

    // The highlight is light enough for black and red text.
    EXPECT_GT(CorDestaqueLinha(grid.palette()).lightness(), 160);
}

// The grid's own painting: selection highlight, zebra and plain rows, seen in the pixels.
TEST_F(GridSortingTest, GridPaintsTheHighlightAndTheZebra)
{
    // Sized and shown so that visualRect and grab give real geometry and pixels.
    grid.resize(900, 300);
    grid.show();
    // Record 3 makes row 2 the highlighted row.
    cds.setRecNo(3);
    const QImage image = grid.viewport()->grab().toImage();
    auto cellBackground = [&](int row) {
        const QRect r = grid.visualRect(grid.model()->index(row, DESCRICAO));
        // Samples near the cell's right edge at mid-height, away from the left-aligned DESCRICAO
        // text.
        return QColor(image.pixel(r.right() - 3, r.center().y()));
    };
    EXPECT_EQ(cellBackground(2), CorDestaqueLinha(grid.palette()));
    EXPECT_EQ(cellBackground(1), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(cellBackground(3), QApplication::palette().color(QPalette::ToolTipBase));
    // Row 0 is neither zebra nor current, so it shows the plain base colour.
    EXPECT_EQ(cellBackground(0), grid.palette().color(QPalette::Base));
}

TEST_F(GridSortingTest, GridSurvivesItsDataSet)
{
    // The dataset is destroyed while the grid still points at it; the grid must then report no
    // rows and no dataset.
    auto temporary = std::make_unique<ClientDataSet>();
    temporary->addField(Field::data("ID", FieldType::Integer));
    temporary->createDataSet();
    DBGrid other;
    other.setDataSet(temporary.get());
    temporary.reset();
    EXPECT_EQ(other.model()->rowCount(), 0);
    EXPECT_EQ(other.dataSet(), nullptr);
}

} // namespace
