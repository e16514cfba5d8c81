// The client dataset: indexes and sorting, cursor, changes in memory, and applying the change
// log to a real table.
#include "ClientDataSet.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDate>

#include <vector>

using qm::ClientDataSet;
using qm::DbError;
using qm::Decimal;
using qm::Field;
using qm::FieldType;
using qm::ProviderFlags;
using qm::UpdateMode;
using qm::test::TestDatabase;

namespace {

QVariant dec(const char* text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromUtf8(text)));
}

// The ID column in the dataset's current order, read without moving the cursor.
std::vector<int> ids(const ClientDataSet& cds)
{
    std::vector<int> out;
    const int f = cds.fieldIndex("ID");
    for (int i = 0; i < cds.recordCount(); ++i)
        out.push_back(cds.valueAt(i, f).toInt());
    return out;
}

void appendRow(ClientDataSet& cds, const QVariantList& values)
{
    cds.append();
    for (int f = 0; f < values.size(); ++f)
        cds.setValue(f, values.at(f));
    cds.post();
}

// A small product list in memory. Descriptions mix accents, lower case and a null so that the
// text order is visibly not the order of character codes.
class MemoryDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cds.addField(Field::data("id", FieldType::Integer)).flags = ProviderFlags::key();
        cds.addField(Field::data("descricao", FieldType::Text, 50));
        cds.addField(Field::data("qtd", FieldType::Decimal));
        cds.addField(Field::data("obs", FieldType::TextBlob));
        cds.addField(Field::calculated("dobro", FieldType::Decimal));
        cds.setCalcHandler([](ClientDataSet& ds) {
            if (!ds.isNull("QTD"))
                ds.setValue("DOBRO", QVariant::fromValue(ds.asDecimal("QTD") * Decimal(2)));
        });
        cds.createDataSet();
        const QVariantList rows[] = {
            {1, "PARAFUSO", dec("10")},       {2, "ÁGUA SANITÁRIA", dec("5,5")}, {3, "BROCA", QVariant()},
            {4, "AGUA DESTILADA", dec("5,5")}, {5, QVariant(), dec("2")},        {6, "CACHIMBO", dec("-1")},
            {7, "CAÇAMBA", dec("0")},         {8, "arruela", dec("5,5")},
        };
        for (const QVariantList& r : rows)
            appendRow(cds, r);
        cds.mergeChangeLog();
        cds.first();
    }

    void sortBy(const QString& field, bool descending)
    {
        if (cds.hasIndex(field))
            cds.deleteIndex(field);
        cds.addIndex(field, field, descending);
        cds.setActiveIndex(field);
    }

    ClientDataSet cds;
};

TEST_F(MemoryDataSetTest, IndexesOrderRowsStablyWithNullsFirstAndAccentsBesideTheirLetters)
{
    EXPECT_EQ(cds.activeIndex(), ClientDataSet::kDefaultOrder);
    EXPECT_EQ(ids(cds), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    struct Case {
        const char* field;
        bool descending;
        std::vector<int> expected;
    } cases[] = {
        // null first; "ÁGUA" among the A's, "arruela" before "BROCA", "CAÇAMBA" before "CACHIMBO"
        {"DESCRICAO", false, {5, 4, 2, 8, 3, 7, 6, 1}},
        {"DESCRICAO", true, {1, 6, 7, 3, 8, 2, 4, 5}},
        // equal quantities (2, 4, 8) keep the delivery order in both directions
        {"QTD", false, {3, 6, 7, 5, 2, 4, 8, 1}},
        {"QTD", true, {1, 2, 4, 8, 5, 7, 6, 3}},
        {"ID", true, {8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        sortBy(c.field, c.descending);
        EXPECT_EQ(ids(cds), c.expected) << c.field << (c.descending ? " desc" : " asc");
        EXPECT_EQ(cds.indexDescending(c.field), c.descending);
    }
    cds.setActiveIndex(ClientDataSet::kDefaultOrder);
    EXPECT_EQ(ids(cds), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Texts that differ only far in, or only in accents and case: a whole index built at once and
// rows placed one by one as they are posted must agree.
TEST(TextOrder, LongCommonPrefixesAndFoldedTiesSortTheSameWayAsPostedRows)
{
    const QStringList texts = {"PARAFUSO SEXTAVADO 1/4", "parafuso allen", "PARAFUSO", "PARAFUSO ALLÉN",
                               "PARAFUSO ALLEN", "PARAFUSO SEXTAVADO 1/2", "PARAFUSO ALLEN 3MM", "PARAFUSA"};
    const QStringList ascending = {"PARAFUSA", "PARAFUSO", "PARAFUSO ALLEN", "PARAFUSO ALLÉN", "parafuso allen",
                                   "PARAFUSO ALLEN 3MM", "PARAFUSO SEXTAVADO 1/2", "PARAFUSO SEXTAVADO 1/4"};
    for (bool indexFirst : {false, true}) {
        SCOPED_TRACE(indexFirst ? "posted into the index" : "index built afterwards");
        ClientDataSet cds;
        cds.addField(Field::data("T", FieldType::Text, 30));
        cds.createDataSet();
        cds.addIndex("T", "T");
        if (indexFirst)
            cds.setActiveIndex("T");
        for (const QString& t : texts)
            appendRow(cds, {t});
        cds.setActiveIndex("T");
        QStringList got;
        for (int i = 0; i < cds.recordCount(); ++i)
            got << cds.valueAt(i, 0).toString();
        EXPECT_EQ(got, ascending);
    }
}

TEST_F(MemoryDataSetTest, IndexesKeepTheirOwnDirectionAndTheCursorStaysOnItsRow)
{
    cds.addIndex("DESCRICAO", "DESCRICAO", true);
    cds.addIndex("QTD", "QTD", false);
    ASSERT_TRUE(cds.locate("ID", 7));

    cds.setActiveIndex("qtd");  // names ignore case
    EXPECT_EQ(cds.activeIndex(), "QTD");
    EXPECT_EQ(cds.asInteger("ID"), 7);
    EXPECT_EQ(cds.recNo(), 3);

    cds.setActiveIndex("DESCRICAO");
    EXPECT_EQ(ids(cds).front(), 1);  // still descending
    EXPECT_EQ(cds.asInteger("ID"), 7);

    // Deleting the active index goes back to the delivery order.
    cds.deleteIndex("DESCRICAO");
    EXPECT_FALSE(cds.hasIndex("DESCRICAO"));
    EXPECT_EQ(cds.activeIndex(), ClientDataSet::kDefaultOrder);
    EXPECT_EQ(cds.asInteger("ID"), 7);
}

TEST_F(MemoryDataSetTest, IndexErrors)
{
    EXPECT_THROW(cds.setActiveIndex("NAO_EXISTE"), DbError);
    EXPECT_THROW(cds.addIndex("DOBRO", "DOBRO"), DbError);  // calculated
    EXPECT_THROW(cds.addIndex("OBS", "OBS"), DbError);      // memo
    EXPECT_THROW(cds.addIndex("X", "NAO_EXISTE"), DbError);
    EXPECT_THROW(cds.deleteIndex(ClientDataSet::kDefaultOrder), DbError);
    cds.addIndex("ID", "ID");
    EXPECT_THROW(cds.addIndex("id", "QTD"), DbError);  // the name is taken
    EXPECT_EQ(cds.activeIndex(), ClientDataSet::kDefaultOrder);
}

TEST_F(MemoryDataSetTest, PostedRowsTakeTheirPlaceInTheActiveIndex)
{
    sortBy("DESCRICAO", false);

    appendRow(cds, {9, "BANANA"});
    EXPECT_EQ(ids(cds), (std::vector<int>{5, 4, 2, 8, 9, 3, 7, 6, 1}));
    EXPECT_EQ(cds.asInteger("ID"), 9);
    EXPECT_EQ(cds.recNo(), 5);

    ASSERT_TRUE(cds.locate("ID", 1));
    cds.edit();
    cds.setValue("DESCRICAO", "ABACAXI");
    cds.post();
    EXPECT_EQ(ids(cds), (std::vector<int>{5, 1, 4, 2, 8, 9, 3, 7, 6}));
    EXPECT_EQ(cds.asInteger("ID"), 1);
    EXPECT_EQ(cds.recNo(), 2);

    // The delivery order keeps appended rows at the end.
    cds.setActiveIndex(ClientDataSet::kDefaultOrder);
    EXPECT_EQ(ids(cds), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(MemoryDataSetTest, IndexDefinitionsSurviveAReopenButTheListStartsInDeliveryOrder)
{
    sortBy("QTD", true);
    cds.close();
    EXPECT_TRUE(cds.hasIndex("QTD"));
    cds.createDataSet();
    EXPECT_EQ(cds.activeIndex(), ClientDataSet::kDefaultOrder);
    EXPECT_TRUE(cds.indexDescending("QTD"));
    EXPECT_EQ(cds.recordCount(), 0);
}

TEST_F(MemoryDataSetTest, CursorMovesAndFinds)
{
    std::vector<int> seen;
    for (cds.first(); !cds.eof(); cds.next())
        seen.push_back(cds.asInteger("ID"));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(cds.recNo(), 8);  // next() at the end sets eof and stays

    cds.prior();
    EXPECT_EQ(cds.recNo(), 7);
    EXPECT_FALSE(cds.bof());
    cds.first();
    cds.prior();
    EXPECT_TRUE(cds.bof());
    EXPECT_EQ(cds.recNo(), 1);

    cds.setRecNo(4);
    EXPECT_EQ(cds.asString("DESCRICAO"), "AGUA DESTILADA");
    cds.setRecNo(99);  // out of range: no move
    EXPECT_EQ(cds.recNo(), 4);

    EXPECT_TRUE(cds.locate("DESCRICAO", "broca", true));
    EXPECT_EQ(cds.asInteger("ID"), 3);
    EXPECT_FALSE(cds.locate("DESCRICAO", "broca"));
    EXPECT_EQ(cds.asInteger("ID"), 3);  // unchanged when not found
    EXPECT_TRUE(cds.locate(QStringList{"QTD", "DESCRICAO"}, QVariantList{"5,5", "arruela"}));
    EXPECT_EQ(cds.asInteger("ID"), 8);
    EXPECT_TRUE(cds.locate("QTD", QVariant()));  // null matches null
    EXPECT_EQ(cds.asInteger("ID"), 3);
    EXPECT_FALSE(cds.locate("ID", "abc"));
}

TEST_F(MemoryDataSetTest, EmptyDataSetIsAtBothEnds)
{
    ClientDataSet empty;
    empty.addField(Field::data("ID", FieldType::Integer));
    empty.createDataSet();
    empty.first();
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_FALSE(empty.value("ID").isValid());
    EXPECT_THROW(empty.edit(), DbError);
    EXPECT_THROW(empty.deleteCurrent(), DbError);
}

TEST_F(MemoryDataSetTest, ValuesAreConvertedToTheFieldType)
{
    cds.edit();
    cds.setValue("QTD", "1.234,5");
    EXPECT_EQ(cds.asDecimal("QTD"), Decimal::fromScaled(12345, 1));
    cds.setValue("QTD", 3);
    EXPECT_EQ(cds.value("QTD").value<Decimal>(), Decimal(3));
    cds.setValue("QTD", "");
    EXPECT_TRUE(cds.isNull("QTD"));
    cds.setValue("DESCRICAO", QString(60, u'X'));
    EXPECT_EQ(cds.asString("DESCRICAO").size(), 50);  // cut to the field's size
    EXPECT_THROW(cds.setValue("ID", "doze"), DbError);
    EXPECT_THROW(cds.setValue("ID", "1,5"), DbError);
    EXPECT_THROW(cds.setValue("NAO_EXISTE", 1), DbError);
    cds.cancel();
    EXPECT_EQ(cds.asString("DESCRICAO"), "PARAFUSO");
    EXPECT_THROW(cds.setValue("DESCRICAO", "X"), DbError);  // not editing
}

TEST_F(MemoryDataSetTest, CalculatedFieldsFollowTheRow)
{
    cds.first();
    EXPECT_EQ(cds.asDecimal("DOBRO"), Decimal(20));
    cds.edit();
    cds.setValue("QTD", 7);
    EXPECT_EQ(cds.asDecimal("DOBRO"), Decimal(14));  // recalculated while editing
    cds.post();
    EXPECT_EQ(cds.asDecimal("DOBRO"), Decimal(14));
    cds.setRecNo(3);
    EXPECT_TRUE(cds.isNull("DOBRO"));
}

TEST_F(MemoryDataSetTest, ChangeLogRecordsAndUndoesChanges)
{
    EXPECT_EQ(cds.changeCount(), 0);

    cds.setRecNo(2);
    cds.edit();
    cds.setValue("DESCRICAO", "AGUA");
    cds.post();
    cds.setRecNo(3);
    cds.deleteCurrent();
    EXPECT_EQ(cds.asInteger("ID"), 4);  // the cursor goes to the next row
    appendRow(cds, {9, "NOVO"});
    cds.edit();  // editing an inserted row keeps it one insertion
    cds.setValue("DESCRICAO", "NOVO 2");
    cds.post();
    EXPECT_EQ(cds.changeCount(), 3);

    // Editing without changing anything is not a change.
    cds.setRecNo(1);
    cds.edit();
    cds.setValue("DESCRICAO", "PARAFUSO");
    cds.post();
    EXPECT_EQ(cds.changeCount(), 3);

    cds.cancelUpdates();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(ids(cds), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    cds.setRecNo(2);
    EXPECT_EQ(cds.asString("DESCRICAO"), "ÁGUA SANITÁRIA");

    // A deleted inserted row leaves no trace.
    appendRow(cds, {10, "TEMP"});
    cds.deleteCurrent();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.recordCount(), 8);
}

TEST_F(MemoryDataSetTest, InsertPlacesTheRowBeforeTheCurrentOne)
{
    cds.first();
    cds.insert();
    cds.setValue("ID", -1);
    cds.setValue("DESCRICAO", "");
    cds.post();
    cds.mergeChangeLog();
    EXPECT_EQ(ids(cds), (std::vector<int>{-1, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(cds.recNo(), 1);
    EXPECT_EQ(cds.changeCount(), 0);
}

// Every notice reaches observers in about-to / done pairs, with the row count of the moment.
TEST_F(MemoryDataSetTest, ObserversSeeConsistentRowCounts)
{
    struct Recorder : qm::DataSetObserver {
        ClientDataSet* ds = nullptr;
        QStringList log;
        int countBefore = -1;
        void rowAboutToBeInserted(int p) override { countBefore = ds->recordCount(); log << QString("+%1").arg(p); }
        void rowInserted(int) override { EXPECT_EQ(ds->recordCount(), countBefore + 1); }
        void rowAboutToBeRemoved(int p) override { countBefore = ds->recordCount(); log << QString("-%1").arg(p); }
        void rowRemoved(int) override { EXPECT_EQ(ds->recordCount(), countBefore - 1); }
        void rowAboutToBeMoved(int f, int t) override { log << QString("%1>%2").arg(f).arg(t); }
        void dataSetReset() override { log << "reset"; }
    } rec;
    rec.ds = &cds;
    cds.addObserver(&rec);

    sortBy("DESCRICAO", false);
    appendRow(cds, {9, "BANANA"});
    cds.setRecNo(1);
    cds.edit();
    cds.setValue("DESCRICAO", "ZINCO");
    cds.post();
    cds.deleteCurrent();

    cds.disableControls();
    for (cds.first(); !cds.eof(); cds.next()) {
    }
    cds.enableControls();
    cds.removeObserver(&rec);

    EXPECT_EQ(rec.log, (QStringList{"reset", "+4", "0>8", "-8", "reset"}));
}

// ---- applying to the database ---------------------------------------------------------------

class ApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tables in one transaction, rows in another: Firebird writes no rows into a table
        // created by the same transaction.
        conn().startTransaction();
        conn().execute("CREATE TABLE t_grupo (id INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(30))");
        conn().execute("CREATE TABLE t_item (id INTEGER NOT NULL PRIMARY KEY, descricao VARCHAR(30),"
                       " qtd NUMERIC(18,3), id_grupo INTEGER, obs BLOB SUB_TYPE TEXT)");
        conn().commit();
        conn().startTransaction();
        conn().execute("INSERT INTO t_grupo (id, nome) VALUES (1, 'FERRAGENS')");
        conn().execute("INSERT INTO t_item (id, descricao, qtd, id_grupo) VALUES (1, 'PARAFUSO', 10, 1)");
        conn().execute("INSERT INTO t_item (id, descricao, qtd, id_grupo) VALUES (2, 'PORCA', NULL, 1)");
        conn().execute("INSERT INTO t_item (id, descricao, qtd, id_grupo) VALUES (3, 'ARRUELA', 3, 1)");
        conn().commit();
    }

    qm::Connection& conn() { return db.connection(); }

    // The rows of t_item as "id descricao qtd", in key order.
    QStringList table()
    {
        qm::Query q(conn(), "SELECT id, descricao, qtd FROM t_item ORDER BY id");
        q.open();
        QStringList rows;
        while (q.next())
            rows << QString("%1 %2 %3")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString())
                        .arg(q.value(2).isValid() ? q.value(2).value<Decimal>().toString() : "null");
        return rows;
    }

    // Declared fields, as the data modules have them: the key marked, the rest written back.
    void openDeclared(ClientDataSet& cds)
    {
        cds.addField(Field::data("ID", FieldType::Integer)).flags = ProviderFlags::key();
        cds.addField(Field::data("DESCRICAO", FieldType::Text, 30));
        cds.addField(Field::data("QTD", FieldType::Decimal));
        cds.open(conn(), "SELECT * FROM t_item ORDER BY id");
    }

    TestDatabase db;
};

TEST_F(ApplyTest, InsertUpdateAndDeleteByKey)
{
    ClientDataSet cds;
    openDeclared(cds);
    ASSERT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.fieldCount(), 3);  // only the declared fields, though the query has more

    ASSERT_TRUE(cds.locate("ID", 1));
    cds.edit();
    cds.setValue("DESCRICAO", "PARAFUSO 3/8");
    cds.setValue("QTD", dec("1,5"));
    cds.post();
    ASSERT_TRUE(cds.locate("ID", 2));
    cds.deleteCurrent();
    appendRow(cds, {4, "BUCHA", QVariant()});

    EXPECT_EQ(cds.applyUpdates(conn(), "t_item", UpdateMode::ByKey), 0) << cds.applyErrors().join("; ").toStdString();
    EXPECT_EQ(table(), (QStringList{"1 PARAFUSO 3/8 1,5", "3 ARRUELA 3", "4 BUCHA null"}));
    EXPECT_EQ(cds.changeCount(), 0);
    // Columns the dataset does not hold are untouched.
    EXPECT_EQ(db.scalar("SELECT id_grupo FROM t_item WHERE id = 1").toInt(), 1);

    // Applied changes are not sent again: the insertion would now fail on the key.
    EXPECT_EQ(cds.applyUpdates(conn(), "t_item", UpdateMode::ByKey), 0);
}

TEST_F(ApplyTest, MergedChangesAreNeverSent)
{
    ClientDataSet cds;
    openDeclared(cds);
    appendRow(cds, {5, "JA GRAVADO", QVariant()});
    cds.mergeChangeLog();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.applyUpdates(conn(), "t_item"), 0);
    EXPECT_FALSE(db.scalar("SELECT id FROM t_item WHERE id = 5").isValid());
}

TEST_F(ApplyTest, JoinedAndExpressionColumnsAreNotWrittenAndTheKeyComesFromTheTable)
{
    ClientDataSet cds;
    cds.open(conn(), "SELECT i.id, i.descricao, i.obs, g.nome, i.qtd * 2 AS dobro FROM t_item i "
                     "JOIN t_grupo g ON g.id = i.id_grupo ORDER BY i.id");
    EXPECT_EQ(cds.field("NOME").origin, "T_GRUPO");
    EXPECT_FALSE(cds.field("DOBRO").flags.inUpdate);
    EXPECT_TRUE(cds.field("OBS").isMemo());

    ASSERT_TRUE(cds.locate("ID", 3));
    cds.edit();
    cds.setValue("DESCRICAO", "ARRUELA LISA");
    cds.setValue("NOME", "OUTRO GRUPO");
    cds.setValue("DOBRO", 99);
    cds.setValue("OBS", "COM OBSERVAÇÃO");
    cds.post();

    EXPECT_EQ(cds.applyUpdates(conn(), "t_item", UpdateMode::ByKey), 0) << cds.applyErrors().join("; ").toStdString();
    EXPECT_EQ(db.scalar("SELECT descricao FROM t_item WHERE id = 3").toString(), "ARRUELA LISA");
    EXPECT_EQ(db.scalar("SELECT obs FROM t_item WHERE id = 3").toString(), "COM OBSERVAÇÃO");
    EXPECT_EQ(db.scalar("SELECT nome FROM t_grupo WHERE id = 1").toString(), "FERRAGENS");
}

// Two workstations edit the same row: the one that applies last with all old values in the
// WHERE finds it changed, and nothing of its apply reaches the table.
TEST_F(ApplyTest, AllOldValuesFailsWholeWhenAnotherWorkstationChangedTheRow)
{
    ClientDataSet cds;
    openDeclared(cds);
    appendRow(cds, {4, "BUCHA", QVariant()});  // would succeed on its own
    ASSERT_TRUE(cds.locate("ID", 1));
    cds.edit();
    cds.setValue("DESCRICAO", "MEU PARAFUSO");
    cds.post();

    auto other = db.openAnother();
    EXPECT_EQ(other->execute("UPDATE t_item SET qtd = 11 WHERE id = 1"), 1);

    const QStringList before = table();
    EXPECT_GT(cds.applyUpdates(conn(), "t_item", UpdateMode::AllOldValues), 0);
    EXPECT_FALSE(cds.applyErrors().isEmpty());
    EXPECT_EQ(table(), before);
    EXPECT_EQ(cds.changeCount(), 2);  // kept, to retry or discard

    // By key the same change goes through (last writer wins on the columns it changed).
    EXPECT_EQ(cds.applyUpdates(conn(), "t_item", UpdateMode::ByKey), 0);
    EXPECT_EQ(table(), (QStringList{"1 MEU PARAFUSO 11", "2 PORCA null", "3 ARRUELA 3", "4 BUCHA null"}));
}

TEST_F(ApplyTest, AllOldValuesMatchesNullOldValues)
{
    ClientDataSet cds;
    openDeclared(cds);
    ASSERT_TRUE(cds.locate("ID", 2));  // qtd is null
    cds.edit();
    cds.setValue("QTD", 4);
    cds.post();
    ASSERT_TRUE(cds.locate("ID", 3));
    cds.deleteCurrent();
    EXPECT_EQ(cds.applyUpdates(conn(), "t_item", UpdateMode::AllOldValues), 0)
        << cds.applyErrors().join("; ").toStdString();
    EXPECT_EQ(table(), (QStringList{"1 PARAFUSO 10", "2 PORCA 4"}));
}

TEST_F(ApplyTest, ARowDeletedElsewhereIsAnErrorEvenByKey)
{
    ClientDataSet cds;
    openDeclared(cds);
    ASSERT_TRUE(cds.locate("ID", 2));
    cds.edit();
    cds.setValue("DESCRICAO", "PORCA SEXTAVADA");
    cds.post();
    db.openAnother()->execute("DELETE FROM t_item WHERE id = 2");

    EXPECT_EQ(cds.applyUpdates(conn(), "t_item", UpdateMode::ByKey), 1);
    EXPECT_EQ(cds.changeCount(), 1);
}

// Inside the screen's transaction a failed apply takes back only its own statements.
TEST_F(ApplyTest, FailureInsideTheCallersTransactionUndoesOnlyTheApply)
{
    ClientDataSet cds;
    openDeclared(cds);
    appendRow(cds, {1, "CHAVE REPETIDA", QVariant()});  // the key exists: the insert fails
    ASSERT_TRUE(cds.locate("ID", 3));
    cds.deleteCurrent();

    conn().startTransaction();
    conn().execute("INSERT INTO t_grupo (id, nome) VALUES (2, 'DO CHAMADOR')");
    EXPECT_GT(cds.applyUpdates(conn(), "t_item"), 0);
    EXPECT_TRUE(conn().inTransaction());  // the caller decides what to do with its transaction
    conn().commit();

    EXPECT_EQ(db.scalar("SELECT nome FROM t_grupo WHERE id = 2").toString(), "DO CHAMADOR");
    EXPECT_EQ(table(), (QStringList{"1 PARAFUSO 10", "2 PORCA null", "3 ARRUELA 3"}));
}

TEST_F(ApplyTest, SuccessInsideTheCallersTransactionWaitsForItsCommit)
{
    ClientDataSet cds;
    openDeclared(cds);
    appendRow(cds, {4, "BUCHA", QVariant()});
    conn().startTransaction();
    EXPECT_EQ(cds.applyUpdates(conn(), "t_item"), 0);
    conn().rollback();
    EXPECT_FALSE(db.scalar("SELECT id FROM t_item WHERE id = 4").isValid());
}

TEST_F(ApplyTest, DeclaredFieldMissingFromTheQueryRefusesToOpen)
{
    ClientDataSet cds;
    cds.addField(Field::data("ID", FieldType::Integer));
    cds.addField(Field::data("NAO_EXISTE", FieldType::Text, 10));
    EXPECT_THROW(cds.open(conn(), "SELECT id FROM t_item"), DbError);
    EXPECT_FALSE(cds.isActive());
}

TEST_F(ApplyTest, ColumnSettingsSurviveAReopenWithAnotherStatement)
{
    ClientDataSet cds;
    cds.open(conn(), "SELECT * FROM t_item");
    cds.setDisplayLabel("DESCRICAO", "Descrição");
    cds.setDisplayMask("QTD", ",###,###,##0.000");
    cds.close();
    cds.open(conn(), "SELECT * FROM t_item WHERE descricao LIKE :descricao ORDER BY descricao",
             {{"descricao", "%RR%"}});
    EXPECT_EQ(cds.recordCount(), 1);
    EXPECT_EQ(cds.field("DESCRICAO").title(), "Descrição");
    EXPECT_EQ(cds.field("QTD").displayMask, ",###,###,##0.000");
    EXPECT_EQ(qm::fieldDisplayText(cds.field("QTD"), cds.value("QTD")), "3,000");
}

// A list read in packets: 250 rows of t_item, packets of 100. What the cursor and the sorts give
// is what the whole list in memory gave; rows are read only as they are reached.
class PacketTest : public ApplyTest {
protected:
    void SetUp() override
    {
        ApplyTest::SetUp();
        conn().startTransaction();
        conn().execute("DELETE FROM t_item");
        for (int i = 1; i <= 250; ++i)
            conn().execute("INSERT INTO t_item (id, descricao, qtd, id_grupo) VALUES (:id, :d, :q, 1)",
                           {{"id", i}, {"d", QString("ITEM %1").arg(1000 - i)}, {"q", i % 7}});
        conn().commit();
        cds.addField(Field::data("ID", FieldType::Integer)).flags = ProviderFlags::key();
        cds.addField(Field::data("DESCRICAO", FieldType::Text, 30));
        cds.addField(Field::data("QTD", FieldType::Decimal));
        cds.setPackets(100, "id", {{"ID", "id"}, {"DESCRICAO", "descricao"}, {"QTD", "qtd"}});
        cds.open(conn(), "SELECT * FROM t_item");
    }

    ClientDataSet cds;
};

TEST_F(PacketTest, RowsAreReadAsTheCursorReachesThem)
{
    EXPECT_EQ(cds.recordCount(), 100);
    EXPECT_TRUE(cds.canFetchMore());
    cds.setRecNo(100);
    cds.next();  // past the last row read: the next packet comes
    EXPECT_FALSE(cds.eof());
    EXPECT_EQ(cds.asInteger("ID"), 101);
    EXPECT_EQ(cds.recordCount(), 200);
    ASSERT_TRUE(cds.locate("ID", 240));  // found in the packet it reads
    EXPECT_EQ(cds.recordCount(), 250);
    EXPECT_FALSE(cds.locate("ID", 999));
    cds.last();
    EXPECT_EQ(cds.asInteger("ID"), 250);
    EXPECT_FALSE(cds.canFetchMore());
    cds.next();
    EXPECT_TRUE(cds.eof());
}

TEST_F(PacketTest, TheDatabaseSortsAndTheCursorKeepsItsRecord)
{
    cds.setRecNo(30);
    cds.addIndex("DESCRICAO", "DESCRICAO", true);
    cds.setActiveIndex("DESCRICAO");  // ITEM 999 (id 1) first
    EXPECT_EQ(cds.recordCount(), 100);
    EXPECT_EQ(cds.valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(cds.asInteger("ID"), 30);  // still on its record
    cds.deleteIndex("DESCRICAO");
    cds.addIndex("DESCRICAO", "DESCRICAO", false);
    cds.setActiveIndex("DESCRICAO");  // ITEM 750 (id 250) first
    cds.fetchAll();
    std::vector<int> esperado;
    for (int i = 250; i >= 1; --i)
        esperado.push_back(i);
    EXPECT_EQ(ids(cds), esperado);
    // A field the database has no order for cannot be sorted.
    ClientDataSet outro;
    outro.addField(Field::data("ID", FieldType::Integer));
    outro.addField(Field::data("DESCRICAO", FieldType::Text, 30));
    outro.setPackets(100, "id", {{"ID", "id"}});
    outro.open(conn(), "SELECT id, descricao FROM t_item");
    EXPECT_THROW(outro.addIndex("D", "DESCRICAO"), DbError);
}

// A row posted through the list is in the table as well: reading on, the list neither shows it
// twice (its place is ahead) nor repeats the last row read (its place is among the rows read).
TEST_F(PacketTest, RowsPostedThroughTheListAreNotReadAgain)
{
    std::vector<int> esperado;
    for (int i = 1; i <= 250; ++i)
        esperado.push_back(i);
    for (const int id : {1000, 0}) {  // its place after every row, then before them all
        SCOPED_TRACE(id);
        cds.close();
        cds.open(conn(), "SELECT * FROM t_item");
        cds.append();
        cds.setValue("ID", id);
        cds.setValue("DESCRICAO", QString("NOVO %1").arg(id));
        cds.post();
        ASSERT_EQ(cds.applyUpdates(conn(), "t_item"), 0);
        cds.fetchAll();
        std::vector<int> lidos = ids(cds);
        std::sort(lidos.begin(), lidos.end());
        esperado.insert(std::lower_bound(esperado.begin(), esperado.end(), id), id);
        EXPECT_EQ(lidos, esperado);
    }
}

TEST_F(PacketTest, RowsDeletedThroughTheListDoNotShiftTheNextPacket)
{
    cds.setRecNo(50);
    cds.deleteCurrent();
    cds.setRecNo(70);
    cds.deleteCurrent();
    ASSERT_EQ(cds.applyUpdates(conn(), "t_item"), 0);
    cds.fetchAll();
    std::vector<int> esperado;
    for (int i = 1; i <= 250; ++i)
        if (i != 50 && i != 71)
            esperado.push_back(i);
    EXPECT_EQ(ids(cds), esperado);
}

} // namespace
