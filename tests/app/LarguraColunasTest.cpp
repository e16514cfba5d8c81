// The widths of a list grid's columns: each shows its title and cells whole, in the bold of the
// selected row and of the sort column's title; the descriptive column takes the room the others
// leave; a width the user drags stays.
#include "DBGrid.h"
#include "ImpressaoTeste.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QStyle>
#include <QTest>

using qm::ClientDataSet;
using qm::Decimal;
using qm::Field;
using qm::FieldType;

namespace {

enum Col { CODIGO, DATA, DESCRICAO, OPERACAO, VALOR };

class LarguraColunasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cds.addField(Field::data("CODIGO", FieldType::FixedText, 15, "Código"));
        cds.addField(Field::data("DATA", FieldType::Date, 0, "Data")).displayMask = "dd/mm/yyyy";
        cds.addField(Field::data("DESCRICAO", FieldType::Text, 100, "Descrição"));
        cds.addField(Field::data("OPERACAO", FieldType::Text, 7, "Operação"));
        cds.addField(Field::data("VALOR", FieldType::Decimal, 0, "Valor Total")).displayMask = ",###,###,##0.00";
        cds.createDataSet();
        linha("200989415123456", QDate(2026, 12, 13), "FURADEIRA DE IMPACTO PROFISSIONAL 800W COM MALETA", "Entrada",
              Decimal::fromScaled(123456789, 2));
        linha("7", QDate(2026, 12, 20), "ÁLCOOL GEL", "Saída", Decimal(3));
        cds.mergeChangeLog();
        cds.first();
        grid.resize(1300, 300);
        grid.setDataSet(&cds);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    void linha(const QString& codigo, const QDate& data, const QString& descricao, const QString& operacao,
               Decimal valor)
    {
        cds.append();
        cds.setValue("CODIGO", codigo);
        cds.setValue("DATA", data);
        cds.setValue("DESCRICAO", descricao);
        cds.setValue("OPERACAO", operacao);
        cds.setValue("VALOR", QVariant::fromValue(valor));
        cds.post();
    }

    // What a cell or title needs to show `texto` whole in bold: the text, the style's margin on
    // each side of it and the grid line.
    int precisa(const QString& texto) const
    {
        QFont negrito = grid.font();
        negrito.setBold(true);
        const int margem = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        return QFontMetrics(negrito).horizontalAdvance(texto) + 2 * margem + 1;
    }

    // The columns (other than the descriptive one) narrower than a cell or the title they show.
    QStringList cortadas() const
    {
        QStringList r;
        const QAbstractItemModel* m = grid.model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (c == DESCRICAO)
                continue;
            QStringList textos{m->headerData(c, Qt::Horizontal).toString()};
            for (int l = 0; l < m->rowCount(); ++l)
                textos << m->index(l, c).data().toString();
            for (const QString& t : textos)
                if (grid.columnWidth(c) < precisa(t))
                    r << QStringLiteral("%1 (%2 < %3)").arg(t).arg(grid.columnWidth(c)).arg(precisa(t));
        }
        return r;
    }

    int soma() const
    {
        int total = 0;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            total += grid.columnWidth(c);
        return total;
    }

    ClientDataSet cds;
    DBGrid grid;
};

TEST_F(LarguraColunasTest, CodigosDatasEValoresAparecemInteirosEADescricaoOcupaOResto)
{
    EXPECT_EQ(cortadas(), QStringList());
    // The description takes what the others leave: the columns fill the grid, no more.
    EXPECT_EQ(soma(), grid.viewport()->width());
    EXPECT_GE(grid.columnWidth(DESCRICAO), precisa(grid.model()->index(0, DESCRICAO).data().toString()));

    // A wider window: the description grows, the others keep their widths.
    const int data = grid.columnWidth(DATA);
    grid.resize(1360, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(soma(), grid.viewport()->width());
    EXPECT_EQ(grid.columnWidth(DATA), data);
}

TEST_F(LarguraColunasTest, LinhasNovasAlarganSuasColunas)
{
    cds.last();
    linha("123456789012345", QDate(2026, 1, 1), "X", "Reversão", Decimal::fromScaled(99999999999, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(cortadas(), QStringList());
    EXPECT_EQ(soma(), grid.viewport()->width());
}

TEST_F(LarguraColunasTest, UmaJanelaEstreitaNaoCortaAsOutrasColunas)
{
    grid.resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(cortadas(), QStringList());
    // The description gives up its room down to a readable width, then the grid scrolls.
    EXPECT_GE(grid.columnWidth(DESCRICAO), precisa(QString(30, u'x')));
}

TEST_F(LarguraColunasTest, ALarguraQueOUsuarioArrastaFica)
{
    grid.horizontalHeader()->resizeSection(CODIGO, 260);
    EXPECT_EQ(soma(), grid.viewport()->width());  // the description gave up the room
    cds.close();
    cds.createDataSet();
    linha("1", QDate(2026, 1, 2), "PARAFUSO", "Entrada", Decimal(1));
    cds.mergeChangeLog();
    cds.first();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(CODIGO), 260);
}

} // namespace
