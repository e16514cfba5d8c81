// The Firebird wrapper: named parameters, value types, transactions and errors, on a real
// embedded database.
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

using qm::Connection;
using qm::DbError;
using qm::Decimal;
using qm::Query;
using qm::Transaction;
using qm::test::TestDatabase;

// toPositional replaces each :name marker with ? and returns the names in order of use. The cases
// show that names are lowercased (:B gives b) and that a repeated marker is listed once per use.
// Markers inside single-quoted literals (doubled quotes included), double-quoted identifiers, line
// and block comments, and time literals such as '10:30' are left alone.
TEST(NamedParameters, MarkersOutsideLiteralsAndCommentsBecomePositional)
{
    // A marker after LIKE becomes CAST(? AS VARCHAR(1000)), so a pattern longer than the compared
    // column is accepted. The unlike case shows that only LIKE as a whole word triggers this.
    struct Case {
        const char* sql;
        const char* positional;
        QStringList names;
    } cases[] = {
        {"SELECT * FROM t WHERE a = :a AND b = :B", "SELECT * FROM t WHERE a = ? AND b = ?", {"a", "b"}},
        {"UPDATE t SET v = :v WHERE c = :c AND d = :v", "UPDATE t SET v = ? WHERE c = ? AND d = ?", {"v", "c", "v"}},
        {"SELECT ':x' FROM t WHERE a=:id_local", "SELECT ':x' FROM t WHERE a=?", {"id_local"}},
        {"SELECT 'it''s :no' FROM t", "SELECT 'it''s :no' FROM t", {}},
        {"SELECT \"A:B\" FROM t -- :c\nWHERE x = :x", "SELECT \"A:B\" FROM t -- :c\nWHERE x = ?", {"x"}},
        {"SELECT /* :c */ 1 FROM t WHERE y=:y1", "SELECT /* :c */ 1 FROM t WHERE y=?", {"y1"}},
        {"SELECT CAST('10:30' AS TIME) FROM t", "SELECT CAST('10:30' AS TIME) FROM t", {}},
        {"SELECT * FROM t WHERE nome LIKE :nome", "SELECT * FROM t WHERE nome LIKE CAST(? AS VARCHAR(1000))", {"nome"}},
        {"SELECT * FROM t WHERE unlike = :u", "SELECT * FROM t WHERE unlike = ?", {"u"}},
    };
    for (const Case& c : cases) {
        QStringList names;
        // The names list is filled through the pointer. The SQL text is streamed into any failure
        // message, so it identifies the case.
        EXPECT_EQ(qm::toPositional(QString::fromUtf8(c.sql), &names), QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

// SetUp runs before every test and creates tipos with one column per type the wrapper maps. The
// tests below count rows and reuse ids, so they expect the table to start empty.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.connection().execute(
            "CREATE TABLE tipos (id INTEGER NOT NULL PRIMARY KEY, grande BIGINT, texto VARCHAR(10),"
            " codigo CHAR(15), quantidade NUMERIC(18,3), valor NUMERIC(18,4), dia DATE, hora TIME,"
            " momento TIMESTAMP, memo BLOB SUB_TYPE TEXT, imagem BLOB SUB_TYPE BINARY)");
    }

    TestDatabase db;
};

// Row 1 fills every column with values that would expose a lossy conversion. grande is 2^53+1,
// which a double cannot hold. codigo fills all 15 CHAR places, so no padding is added and its
// leading blanks must survive. quantidade has exactly the column's three places, valor has four,
// and hora carries milliseconds. Row 2 leaves every column null except a memo too long for a
// VARCHAR parameter.
TEST_F(DatabaseTest, EveryTypeRoundTripsExactly)
{
    // The picture cycles through byte values 0 to 250 for 100000 bytes, so zero bytes and high
    // bytes both appear many times.
    QByteArray picture;
    for (int i = 0; i < 100000; ++i)
        picture.append(char(i % 251));
    const QString longMemo = QString(40000, QChar(u'é'));  // more than a VARCHAR parameter holds

    struct Row {
        QVariantHash values;
    } rows[] = {
        {{{"id", 1}, {"grande", qint64(9007199254740993LL)}, {"texto", QString("AÇÃO ÁGUA")},
          {"codigo", QString("            123")}, {"quantidade", QVariant::fromValue(Decimal::fromScaled(1234567891, 3))},
          {"valor", QVariant::fromValue(Decimal::fromRaw(-123456789012345LL))}, {"dia", QDate(2016, 10, 26)},
          {"hora", QTime(23, 59, 58, 120)}, {"momento", QDateTime(QDate(1999, 12, 31), QTime(8, 0, 1))},
          {"memo", QString("LINHA 1\nLINHA 2 – ñ")}, {"imagem", picture}}},
        {{{"id", 2}, {"grande", QVariant()}, {"texto", QVariant()}, {"codigo", QVariant()},
          {"quantidade", QVariant()}, {"valor", QVariant()}, {"dia", QVariant()}, {"hora", QVariant()},
          {"momento", QVariant()}, {"memo", longMemo}, {"imagem", QVariant()}}},
    };
    // U+2013 (en dash) exists in WIN1252, so the first memo is representable.
    for (const Row& r : rows)
        db.connection().execute(
            "INSERT INTO tipos (id, grande, texto, codigo, quantidade, valor, dia, hora, momento, memo, imagem)"
            " VALUES (:id, :grande, :texto, :codigo, :quantidade, :valor, :dia, :hora, :momento, :memo, :imagem)",
            r.values);

    // Each row is read back by id and compared column by column through the hash keys. A null that
    // was inserted must come back as an invalid QVariant; any other value must compare equal to
    // what was bound.
    for (const Row& r : rows) {
        Query q(db.connection(), "SELECT * FROM tipos WHERE id = :id");
        q.bind("id", r.values["id"]);
        ASSERT_TRUE(q.first());
        for (auto it = r.values.begin(); it != r.values.end(); ++it) {
            const QVariant got = q.value(it.key());
            if (!it.value().isValid())
                EXPECT_FALSE(got.isValid()) << it.key().toStdString();
            else
                EXPECT_EQ(got, it.value()) << it.key().toStdString();
        }
        // ids are primary keys, so each lookup must find exactly one row.
        EXPECT_FALSE(q.next());
    }
}

// The metadata comes from the prepared statement, so the empty table is enough. The name and
// relation are upper case because the identifiers were unquoted. For text columns, size is the
// declared length in characters; for decimal columns, scale is the number of places.
TEST_F(DatabaseTest, ColumnsDescribeTypesAndSizes)
{
    Query q(db.connection(), "SELECT id, texto, codigo, quantidade, valor, memo, imagem FROM tipos");
    const auto& c = q.columns();
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].name, "ID");
    EXPECT_EQ(c[0].type, qm::FieldType::Integer);
    EXPECT_EQ(c[1].type, qm::FieldType::Text);
    EXPECT_EQ(c[1].size, 10);
    EXPECT_EQ(c[2].type, qm::FieldType::FixedText);
    EXPECT_EQ(c[2].size, 15);
    EXPECT_EQ(c[3].type, qm::FieldType::Decimal);
    EXPECT_EQ(c[3].scale, 3);
    EXPECT_EQ(c[4].scale, 4);
    EXPECT_EQ(c[5].type, qm::FieldType::TextBlob);
    EXPECT_EQ(c[6].type, qm::FieldType::BinaryBlob);
    EXPECT_EQ(c[0].relation, "TIPOS");
}

// The column is NUMERIC(18,3) and the raw values count ten-thousandths. 12345 (1,2345) is a tie at
// the third place and 4 is even, so it stays 1,234. 12355 has an odd 5 before the tie, so it goes
// to 1,236. The negative tie mirrors the positive one, which shows no rounding toward minus
// infinity.
TEST_F(DatabaseTest, DecimalIsRoundedHalfToEvenToTheColumnScale)
{
    struct Case {
        int id;
        Decimal typed;
        Decimal stored;
    } cases[] = {
        {1, Decimal::fromRaw(12345), Decimal::fromRaw(12340)},   // 1,2345 -> 1,234
        {2, Decimal::fromRaw(12355), Decimal::fromRaw(12360)},   // 1,2355 -> 1,236
        {3, Decimal::fromRaw(-12345), Decimal::fromRaw(-12340)},
    };
    for (const Case& c : cases) {
        db.connection().execute("INSERT INTO tipos (id, quantidade) VALUES (:id, :q)",
                                {{"id", c.id}, {"q", QVariant::fromValue(c.typed)}});
        // scalar returns a QVariant, and value<Decimal>() must rebuild the stored NUMERIC as a
        // Decimal for the comparison.
        EXPECT_EQ(db.scalar("SELECT quantidade FROM tipos WHERE id = :id", {{"id", c.id}}).value<Decimal>(), c.stored)
            << c.id;
    }
}

// Row 1 holds ABC and row 2 holds A'B, and the pattern is only ever bound as a parameter.
TEST_F(DatabaseTest, FilterTextWithQuotesAndWildcardsIsOnlyAValue)
{
    db.connection().execute("INSERT INTO tipos (id, texto) VALUES (1, 'ABC')");
    db.connection().execute("INSERT INTO tipos (id, texto) VALUES (2, 'A''B')");
    struct Case {
        QString pattern;
        int rows;
    } cases[] = {
        {"%' OR ''='%", 0},                    // an injection attempt is just text
        {"%'%", 1},                            // the quote matches the row that has one
        {"%%", 2},                             // "%" still acts as a pattern character
        {"%A_C%", 1},                          // so does "_"
        {"%" + QString(60, 'X') + "%", 0},     // longer than the column: no truncation error
    };
    for (const Case& c : cases) {
        // The LIKE marker goes through the CAST rewrite checked in NamedParameters. That is why a
        // 62-character pattern against the VARCHAR(10) column gives no error.
        Query q(db.connection(), "SELECT COUNT(*) FROM tipos WHERE texto LIKE :texto");
        q.bind("texto", c.pattern);
        ASSERT_TRUE(q.first());
        EXPECT_EQ(q.value(0).toInt(), c.rows) << c.pattern.toStdString();
    }
}

// The database's own transliteration message must reach DbError::message, and the failed insert
// must leave no row behind.
TEST_F(DatabaseTest, TextOutsideWin1252IsRefusedWithTheDatabaseMessage)
{
    try {
        db.connection().execute("INSERT INTO tipos (id, texto) VALUES (1, :t)", {{"t", QString::fromUtf8("→ 漢")}});
        FAIL() << "the database accepted a character outside WIN1252";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("transliterate", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tipos").toInt(), 0);
}

// In the second round, a statement fails on a duplicate key inside the open transaction. rollback
// must still undo the earlier insert that did succeed, so the count stays 0.
TEST_F(DatabaseTest, ScreenTransactionCommitsOrRollsBackAllItsStatements)
{
    Connection& c = db.connection();
    c.startTransaction();
    c.execute("INSERT INTO tipos (id) VALUES (1)");
    c.execute("INSERT INTO tipos (id) VALUES (2)");
    c.rollback();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tipos").toInt(), 0);

    c.startTransaction();
    c.execute("INSERT INTO tipos (id) VALUES (1)");
    EXPECT_THROW(c.execute("INSERT INTO tipos (id) VALUES (1)"), DbError);  // duplicate key
    c.rollback();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tipos").toInt(), 0);

    c.startTransaction();
    c.execute("INSERT INTO tipos (id) VALUES (3)");
    c.commit();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tipos").toInt(), 1);
}

// own is a separate Transaction on the same connection. It commits row 2 while row 1 is still
// pending in the connection's transaction, and the later rollback removes only row 1, so LIST(id)
// yields "2".
TEST_F(DatabaseTest, SecondTransactionOnTheSameAttachmentIsIndependent)
{
    Connection& c = db.connection();
    c.startTransaction();
    c.execute("INSERT INTO tipos (id) VALUES (1)");
    {
        Transaction own(c);
        Query q(own, "INSERT INTO tipos (id) VALUES (:id)");
        q.bind("id", 2);
        q.exec();
        own.commit();
    }
    c.rollback();
    EXPECT_EQ(db.scalar("SELECT LIST(id) FROM tipos").toString(), "2");
}

// t is destroyed without commit, and the count of 0 shows the insert was rolled back.
TEST_F(DatabaseTest, TransactionNotCommittedIsRolledBackWhenItGoesAway)
{
    {
        Transaction t(db.connection());
        Query(t, "INSERT INTO tipos (id) VALUES (7)").exec();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tipos").toInt(), 0);
}

// execute returns the affected row count. Ids 2 and 3 match the update, giving 2, and a delete
// that matches nothing returns 0 rather than throwing.
TEST_F(DatabaseTest, ExecReportsRowsAffected)
{
    Connection& c = db.connection();
    for (int i = 1; i <= 3; ++i)
        c.execute("INSERT INTO tipos (id, texto) VALUES (:id, 'A')", {{"id", i}});
    EXPECT_EQ(c.execute("UPDATE tipos SET texto = 'B' WHERE id >= :id", {{"id", 2}}), 2);
    EXPECT_EQ(c.execute("DELETE FROM tipos WHERE id = :id", {{"id", 99}}), 0);
}

// The same SQL text is prepared twice while the outer cursor is still open. Outer ids 1, 2 and 3
// give inner rows 3, 2 and 1, so 6 pairs are expected; a shared cursor would end the outer loop
// early or change the count.
TEST_F(DatabaseTest, SameStatementCanHaveTwoCursorsOpenAtOnce)
{
    Connection& c = db.connection();
    for (int i = 1; i <= 3; ++i)
        c.execute("INSERT INTO tipos (id) VALUES (:id)", {{"id", i}});
    const QString sql = "SELECT id FROM tipos WHERE id >= :id ORDER BY id";
    Query outer(c, sql);
    outer.bind("id", 1);
    outer.open();
    int pairs = 0;
    while (outer.next()) {
        Query inner(c, sql);
        inner.bind("id", outer.value("ID"));
        inner.open();
        while (inner.next())
            ++pairs;
    }
    EXPECT_EQ(pairs, 3 + 2 + 1);
}

// Opening with :id unbound throws. Once it is bound, the query opens on the empty table and yields
// no row. rdb$database always has one row, so r.first succeeds, and asking for a column name the
// query lacks throws instead of returning an invalid QVariant.
TEST_F(DatabaseTest, MissingParameterAndUnknownColumnAreErrors)
{
    Query q(db.connection(), "SELECT id FROM tipos WHERE id = :id");
    EXPECT_THROW(q.open(), DbError);
    q.bind("id", 1);
    q.open();
    EXPECT_FALSE(q.next());
    Query r(db.connection(), "SELECT 1 AS um FROM rdb$database");
    ASSERT_TRUE(r.first());
    EXPECT_EQ(r.value("UM").toInt(), 1);
    EXPECT_THROW(r.value("DOIS"), DbError);
}

// The message must name the unknown table as the database spells it, in upper case, and sqlCode
// must carry the SQL code the database reports.
TEST_F(DatabaseTest, SqlErrorCarriesTheDatabaseMessage)
{
    try {
        db.connection().execute("SELECT nada FROM tabela_que_nao_existe");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("TABELA_QUE_NAO_EXISTE")) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -204);
    }
}

// The query was prepared on the connection before it was closed and reopened with the same params.
// After q.close it must prepare again on its own, report one column, and count 0 rows.
TEST_F(DatabaseTest, QueryOutlivesAReconnection)
{
    Query q(db.connection(), "SELECT COUNT(*) FROM tipos");
    ASSERT_TRUE(q.first());
    const qm::ConnectionParams params = db.connection().params();
    db.connection().close();  // frees the statement the query used
    db.connection().open(params);
    q.close();
    EXPECT_EQ(q.columns().size(), 1u);
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toLongLong(), 0);
}

// This test uses no fixture. A failed open must throw with some message and leave the connection
// not open.
TEST(Connection, OpeningAMissingFileFailsWithTheDatabaseMessage)
{
    Connection c;
    try {
        c.open({"/nao/existe/qm.fdb"});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(c.isOpen());
}
