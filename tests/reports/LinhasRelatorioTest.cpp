// The compact rows of a report: every value comes back as it went in, type included, however
// many rows and however large a row.

#include "Decimal.h"
#include "LinhasRelatorio.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

using qm::Decimal;
using qm::relatorios::LinhasRelatorio;

namespace {

// Each case pairs a value with a name; the name goes to SCOPED_TRACE so a failed comparison says
// which kind of value came back wrong.
struct Caso {
    const char* nome;
    QVariant valor;
};

// Each entry becomes one column of the test row. The list covers a null QVariant, a null QString,
// text inside and beyond Latin-1, a 300-character text, numeric types, dates and times, bytes with
// embedded zeros and a type with no case of its own. Its order also fixes the neighbours each
// value has in both rows of the first test.
std::vector<Caso> casos()
{
    return {
        {"nothing", QVariant()},
        {"empty text", QString()},
        {"Latin-1 text with accents and padding", QStringLiteral("  AÇÃO Ñ ÿ  ")},
        {"text beyond Latin-1", QStringLiteral("PREÇO € – ŁÓDŹ")},
        {"long text", QString(300, QLatin1Char('x'))},
        {"decimal", QVariant::fromValue(Decimal::fromScaled(-1234567, 4))},
        {"int", QVariant(-7)},
        {"int64", QVariant(qint64(1) << 40)},
        {"double", QVariant(2.5)},
        {"bool", QVariant(true)},
        {"date", QDate(2026, 12, 14)},
        {"time", QTime(23, 59, 58, 120)},
        {"date and time", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {"bytes with zeros", QByteArray("a\0b\xff", 4)},
        {"a type of its own", QStringList{QStringLiteral("A"), QStringLiteral("B")}},
    };
}

} // namespace

// Row 0 holds the cases in table order and row 1 holds them reversed, so case k is read from
// column k of row 0 and column size-1-k of row 1. With the 15 cases, "nothing" is column 0 of row
// 0 and column 14 of row 1.
TEST(LinhasRelatorioTest, EveryValueComesBackAsItWentIn)
{
    const auto tabela = casos();
    // The column count given here is the width of every row that follows.
    LinhasRelatorio linhas(int(tabela.size()));
    std::vector<QVariant> linha;
    for (const Caso& c : tabela)
        linha.push_back(c.valor);
    linhas.adiciona(linha);
    // `linha` is reversed in place after the first row is added, so the second call gets the
    // mirrored order.
    std::reverse(linha.begin(), linha.end());  // each value also after every other kind
    linhas.adiciona(linha);
    ASSERT_EQ(linhas.linhas(), 2);
    for (size_t k = 0; k < tabela.size(); ++k) {
        SCOPED_TRACE(tabela[k].nome);
        for (const auto& [l, c] : {std::pair{0, int(k)}, std::pair{1, int(tabela.size() - 1 - k)}}) {
            const QVariant v = linhas.valor(l, c);
            // The type is checked on its own because a value that came back as another type, such
            // as an int read as a qint64, could still compare equal on the next line.
            EXPECT_EQ(v.userType(), tabela[k].valor.userType());
            EXPECT_EQ(v, tabela[k].valor);
        }
    }
}

// Rows past the first block, a row larger than a block, short rows filled with nothing, and
// questions outside the rows.
TEST(LinhasRelatorioTest, ManyRowsAndARowLargerThanABlock)
{
    // Three columns. Row 50000 passes only two values, so its third column must read back as
    // invalid.
    LinhasRelatorio linhas(3);
    // 3 << 20 is 3,145,728 characters, far more than one compact row normally holds.
    const QString enorme(3 << 20, QLatin1Char('Z'));
    for (int i = 0; i < 100000; ++i) {
        if (i == 50000)
            linhas.adiciona({QVariant(i), enorme});
        else
            linhas.adiciona({QVariant(i), QStringLiteral("PRODUTO %1").arg(i), QVariant::fromValue(Decimal(i))});
    }
    ASSERT_EQ(linhas.linhas(), 100000);
    // These rows sit on both sides of the oversized row and at both ends, so rows stored after the
    // large row are checked too.
    for (const int i : {0, 1, 49999, 50001, 99999}) {
        EXPECT_EQ(linhas.valor(i, 0).toInt(), i);
        EXPECT_EQ(linhas.valor(i, 1).toString(), QStringLiteral("PRODUTO %1").arg(i));
        EXPECT_EQ(linhas.valor(i, 2).value<Decimal>(), Decimal(i));
    }
    EXPECT_EQ(linhas.valor(50000, 1).toString(), enorme);
    // The short row's missing third value reads as an invalid QVariant, not as a default number.
    EXPECT_FALSE(linhas.valor(50000, 2).isValid());
    // Questions past the last row, past the last column and before row 0 all answer with an
    // invalid QVariant instead of failing.
    EXPECT_FALSE(linhas.valor(100000, 0).isValid());
    EXPECT_FALSE(linhas.valor(0, 3).isValid());
    EXPECT_FALSE(linhas.valor(-1, 0).isValid());
    // After limpa the row count is back to zero.
    linhas.limpa();
    EXPECT_EQ(linhas.linhas(), 0);
}
