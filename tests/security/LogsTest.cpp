// The user log: one upper-case line per action with the server's date and time, written inside
// the caller's transaction, nothing while login is off; and the filter of the log query screen.

#include "Ambiente.h"
#include "DataModuleLogs.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <ostream>

// Lets googletest print a QString in failure messages as quoted text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::TestDatabase;

// Each test starts from a fresh ambiente() with login on and user 7, and from its own
// TestDatabase.
class LogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ambiente() is shared by all tests, so it is reset both here and in TearDown.
        ambiente() = Ambiente{};
        ambiente().AMB_Login = "S";
        ambiente().AMB_IdUsuario = 7;
    }
    void TearDown() override { ambiente() = Ambiente{}; }

    int contaLinhas() { return db.scalar("SELECT COUNT(*) FROM log_usuarios").toInt(); }
    // The server's clock is read from rdb$database, a system table with a single row, so the test
    // compares against server time rather than the client's.
    QDateTime agoraNoServidor() { return db.scalar("SELECT CURRENT_TIMESTAMP FROM rdb$database").toDateTime(); }

    TestDatabase db;
};

TEST_F(LogsTest, CommittedLineIsUpperCaseWithTheServersDateAndTime)
{
    // The written date and time must fall between two server readings taken just before and after
    // the commit.
    const QDateTime antes = agoraNoServidor();
    db.connection().startTransaction();
    DmLogs()->GeraLog("Novo perfil cadastrado, descrição:Almoxarifes de obra");
    db.connection().commit();
    const QDateTime depois = agoraNoServidor();

    qm::Query q(db.connection(), "SELECT id_log, id_usuario, descricao, data, hora FROM log_usuarios");
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value("ID_USUARIO").toInt(), 7);
    // Compared as QString: Qt 6.4's QString == const char* gets some UTF-8 texts wrong.
    EXPECT_EQ(q.value("DESCRICAO").toString(), QString("NOVO PERFIL CADASTRADO, DESCRIÇÃO:ALMOXARIFES DE OBRA"));
    // Date and time are kept in separate columns and are joined here before the comparison.
    const QDateTime quando(q.value("DATA").toDate(), q.value("HORA").toTime());
    EXPECT_LE(antes, quando);
    EXPECT_LE(quando, depois);
    EXPECT_FALSE(q.next()) << "one line only";
}

// A rollback must remove the log line together with the action it records.
TEST_F(LogsTest, RolledBackActionLeavesNoLine)
{
    db.connection().startTransaction();
    db.connection().execute("INSERT INTO perfis (id_perfil, descricao) VALUES (9, 'X')");
    DmLogs()->GeraLog("Novo perfil cadastrado, descrição:X");
    db.connection().rollback();
    EXPECT_EQ(contaLinhas(), 0);
}

TEST_F(LogsTest, LineBelongsToTheCallersTransactionUntilItCommits)
{
    // A second connection sees only committed rows, which shows whether the line is still inside
    // the caller's transaction.
    auto outra = db.openAnother();
    auto linhasVistasPelaOutra = [&] {
        qm::Query q(*outra, "SELECT COUNT(*) FROM log_usuarios");
        q.first();
        const int n = q.value(0).toInt();
        q.close();
        return n;
    };

    db.connection().startTransaction();
    DmLogs()->GeraLog("Logou no sistema.");
    EXPECT_EQ(linhasVistasPelaOutra(), 0);
    db.connection().commit();
    EXPECT_EQ(linhasVistasPelaOutra(), 1);
}

TEST_F(LogsTest, WithoutATransactionTheLineIsCommittedAtOnce)
{
    DmLogs()->GeraLog("Saiu do sistema.");
    // With no transaction open, GeraLog commits by itself and leaves none open behind it.
    EXPECT_FALSE(db.connection().inTransaction());
    auto outra = db.openAnother();
    qm::Query q(*outra, "SELECT descricao FROM log_usuarios");
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toString(), "SAIU DO SISTEMA.");
}

TEST_F(LogsTest, NothingIsLoggedWhileLoginIsOff)
{
    ambiente().AMB_Login = "N";
    DmLogs()->GeraLog("Configurações de login alteradas.");
    db.connection().startTransaction();
    DmLogs()->GeraLog("Logou no sistema.");
    db.connection().commit();
    EXPECT_EQ(contaLinhas(), 0);
    // With login off, not even the ID_LOG key counter row in controle is created.
    EXPECT_FALSE(db.scalar("SELECT valor FROM controle WHERE campo = 'ID_LOG'").isValid()) << "no key drawn either";
}

// Each call draws a new, higher key and reads the user id at that moment: 7 first, then 8.
TEST_F(LogsTest, LinesGetTheirOwnKeysAndTheLoggedInUser)
{
    DmLogs()->GeraLog("um");
    ambiente().AMB_IdUsuario = 8;
    DmLogs()->GeraLog("dois");
    qm::Query q(db.connection(), "SELECT id_log, id_usuario, descricao FROM log_usuarios ORDER BY id_log");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 7);
    EXPECT_EQ(q.value(2).toString(), "UM");
    const qint64 primeiro = q.value(0).toLongLong();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 8);
    EXPECT_EQ(q.value(2).toString(), "DOIS");
    EXPECT_GT(q.value(0).toLongLong(), primeiro);
}

TEST_F(LogsTest, OverlongTextIsCutToTheColumn)
{
    // 250 characters are stored as the first 200, upper-cased.
    DmLogs()->GeraLog(QString(250, 'a'));
    EXPECT_EQ(db.scalar("SELECT descricao FROM log_usuarios").toString(), QString(200, 'A'));
}

TEST_F(LogsTest, DatabaseErrorsReachTheCaller)
{
    // With the table gone, the error is expected to reach the caller as qm::DbError instead of
    // being swallowed.
    db.connection().execute("DROP TABLE log_usuarios");
    EXPECT_THROW(DmLogs()->GeraLog("Logou no sistema."), qm::DbError);
}

// ---------------------------------------------------------------------------------------------
// The log query

class ConsultaLogsTest : public LogsTest {
protected:
    void SetUp() override
    {
        LogsTest::SetUp();
        auto& c = db.connection();
        c.execute("INSERT INTO usuarios (id_usuario, nome, login, tipo, ativo_inativo) VALUES (1, 'MARIA', 'MARIA', 'A', 'A')");
        c.execute("INSERT INTO usuarios (id_usuario, nome, login, tipo, ativo_inativo) VALUES (2, 'JOAO', 'JOAO', 'A', 'A')");
        const struct {
            int id;
            int usuario;
            const char* descricao;
            QDate data;
        } linhas[] = {
            {1, 1, "LOGOU NO SISTEMA.", {2024, 3, 1}},
            {2, 1, "NOVO PERFIL CADASTRADO, DESCRIÇÃO:COMPRAS", {2024, 3, 2}},
            {3, 2, "LOGOU NO SISTEMA.", {2024, 3, 2}},
            {4, 2, "SAIU DO SISTEMA.", {2024, 3, 5}},
            {5, 3, "LOGOU NO SISTEMA.", {2024, 3, 3}},  // a user since deleted
        };
        for (const auto& l : linhas)
            c.execute("INSERT INTO log_usuarios (id_log, id_usuario, descricao, data, hora) VALUES (:id, :u, :d, :data, '10:00')",
                      {{"id", l.id}, {"u", l.usuario}, {"d", QString::fromUtf8(l.descricao)}, {"data", l.data}});
    }

    QList<qint64> ids()
    {
        QList<qint64> resultado;
        qm::ClientDataSet& cds = DmLogs()->CdsLogs;
        for (cds.first(); !cds.eof(); cds.next())
            resultado << cds.asLargeInt("ID_LOG");
        // Sorted so comparisons do not depend on the order of the dataset.
        std::sort(resultado.begin(), resultado.end());
        return resultado;
    }
};

TEST_F(ConsultaLogsTest, FilterByDatesUserAndDescription)
{
    const QDate d1(2024, 3, 1), d2(2024, 3, 2), d5(2024, 3, 5);
    const struct {
        const char* caso;
        QDate inicial, final;
        int usuario;
        QString descricao;
        QList<qint64> esperado;
    } casos[] = {
        {"every user in the range", d1, d5, -1, "", {1, 2, 3, 4, 5}},
        {"both dates included", d2, d2, -1, "", {2, 3}},
        {"one user", d1, d5, 2, "", {3, 4}},
        {"key 0 also means every user", d1, d2, 0, "", {1, 2, 3}},
        {"description", d1, d5, -1, "LOGOU", {1, 3, 5}},
        {"description typed in lower case", d1, d5, -1, "descrição:compras", {2}},
        {"blank description filters nothing", d1, d5, -1, "   ", {1, 2, 3, 4, 5}},
        {"all together", d1, d5, 1, "SISTEMA", {1}},
        {"empty range", d5, d1, -1, "", {}},
    };
    for (const auto& c : casos) {
        DmLogs()->Filtrar(c.inicial, c.final, c.usuario, c.descricao);
        EXPECT_EQ(ids(), c.esperado) << c.caso;
    }
}

TEST_F(ConsultaLogsTest, ListShowsTheUsersLoginAndNameInTheScreensColumns)
{
    DmLogs()->Filtrar({2024, 3, 1}, {2024, 3, 3}, -1, "");
    qm::ClientDataSet& cds = DmLogs()->CdsLogs;

    QStringList titulos;
    for (int c = 0; c < cds.visibleFieldCount(); ++c)
        titulos << cds.field(cds.visibleFieldIndex(c)).title();
    // The visible columns and their titles must come in this order.
    EXPECT_EQ(titulos, QStringList({"Login", "Nome", "Data", "Hora", "Descrição"}));

    ASSERT_TRUE(cds.locate("ID_LOG", qint64(3)));
    EXPECT_EQ(cds.asString("LOGIN"), "JOAO");
    EXPECT_EQ(cds.asString("NOME"), "JOAO");
    EXPECT_EQ(cds.asDate("DATA"), QDate(2024, 3, 2));
    ASSERT_TRUE(cds.locate("ID_LOG", qint64(5)));
    EXPECT_TRUE(cds.isNull("LOGIN")) << "the line of a deleted user is still listed";
}

TEST_F(ConsultaLogsTest, FilterKeepsTheSortTheUserChose)
{
    qm::ClientDataSet& cds = DmLogs()->CdsLogs;
    DmLogs()->Filtrar({2024, 3, 1}, {2024, 3, 5}, -1, "");
    // A descending index on DATA stands for the sort a user chose; it must survive the next
    // Filtrar.
    cds.addIndex("DATA", "DATA", true);
    cds.setActiveIndex("DATA");

    DmLogs()->Filtrar({2024, 3, 1}, {2024, 3, 5}, -1, "LOGOU");
    QList<QDate> datas;
    for (cds.first(); !cds.eof(); cds.next())
        datas << cds.asDate("DATA");
    EXPECT_EQ(datas, QList<QDate>({{2024, 3, 3}, {2024, 3, 2}, {2024, 3, 1}}));
}

TEST_F(ConsultaLogsTest, UsersLookupEndsWithTheEntryForEveryone)
{
    DmLogs()->AbreCdsComboUsuarios();
    qm::ClientDataSet& cds = DmLogs()->CdsComboUsuarios;
    QList<QPair<int, QString>> linhas;
    for (cds.first(); !cds.eof(); cds.next())
        linhas.append({cds.asInteger("ID_USUARIO"), cds.asString("NOME")});
    // Users come sorted by name, followed by the entry for everyone with key -1 and an empty name.
    EXPECT_EQ(linhas, (QList<QPair<int, QString>>{{2, "JOAO"}, {1, "MARIA"}, {-1, ""}}));
    // The added entry must not be left as a pending change in the dataset.
    EXPECT_EQ(cds.changeCount(), 0);
    cds.first();
    EXPECT_EQ(cds.asInteger("ID_USUARIO"), 2) << "the first user is chosen";
}

} // namespace
