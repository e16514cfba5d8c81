// A new database as schema.sql and createDatabase make it: the single rows the program reads
// at start, the column defaults and types the program relies on, the WIN1252 boundary, and the
// creation's refusals and clean-up.

#include "CatalogoPermissoes.h"
#include "Database.h"
#include "DatabaseCreation.h"
#include "Decimal.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>

#include <functional>

using qm::Decimal;
using qm::FieldType;
using qm::test::TestDatabase;

namespace {

// gtest builds the fixture anew for each TEST_F, so every test gets its own TestDatabase object.
// The tests below count rows and read start values as if nothing ran before them.
class NewDatabase : public ::testing::Test {
protected:
    TestDatabase db;
};

// Lists every entry in the folder, hidden and system ones included, with . and .. left out and the
// rest sorted by name. A test can then compare the list with exactly the files it expects, and any
// stray file left behind shows up.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The message of the DbError the action throws; empty when it throws none.
QString messageOf(const std::function<void()>& action)
{
    // Only DbError is caught: any other exception escapes and fails the test. When the action
    // succeeds the result is an empty string, which none of the refusal messages checked here
    // equals.
    try {
        action();
    } catch (const qm::DbError& e) {
        return e.message();
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Tables and single rows
// ---------------------------------------------------------------------------------------------

TEST_F(NewDatabase, HoldsExactlyTheTablesOfTheSystem)
{
    // The names are upper case, as the catalogue stores them. Sets are compared, so both a missing
    // table and an extra one fail.
    const QSet<QString> expected = {
        "GRUPOS_FORNECEDORES", "FORNECEDORES", "LOCAIS", "DEPARTAMENTOS", "ESTOQUES",
        "APLICACOES", "GRUPOS_PRODUTOS", "SUBGRUPOS_PRODUTOS", "PRODUTOS", "ESTOQUES_PRODUTOS",
        "REQUISITANTES", "ESTOQUES_REQUISITANTES", "LOTES", "MOVIMENTACOES_ESTOQUES",
        "MOVIMENTACOES_NAO_CONSUMIVEIS", "DEVOLUCOES", "INVENTARIOS", "ITENS_INVENTARIO", "REQUISICOES", "PRODUTOS_REQUISICOES",
        "PEDIDOS", "PRODUTOS_PEDIDOS", "PRODUTOS_FORNECEDORES", "PERFIS", "PERMISSOES_PERFIS", "USUARIOS",
        "LOG_USUARIOS",
        "CONFIGURACOES", "CONFIGURACOES_REQUISICOES", "CONFIGURACOES_PEDIDOS",
        "CONFIGURACOES_TELA_PRINCIPAL", "CASAS_DECIMAIS", "CABECALHO_RELATORIOS", "CONTROLE",
        "VERSAO",
    };
    // Keeps user tables only: rows with a nonzero system flag belong to the server, and a relation
    // with view BLR is a view. TRIM is needed because the catalogue stores names blank-padded.
    qm::Query q(db.connection(), "SELECT TRIM(rdb$relation_name) AS nome FROM rdb$relations "
                                 "WHERE COALESCE(rdb$system_flag, 0) = 0 AND rdb$view_blr IS NULL");
    q.open();
    QSet<QString> actual;
    // The value is read as NOME because the unquoted alias comes back in upper case.
    while (q.next())
        actual.insert(q.value("NOME").toString());
    EXPECT_EQ(actual, expected);
}

TEST_F(NewDatabase, SingleRowTablesHoldExactlyOneRow)
{
    // The program reads the first row and updates without a WHERE clause: a missing row makes
    // its settings vanish, a second row would be changed along with the first.
    for (const char* table : {"configuracoes", "configuracoes_requisicoes", "configuracoes_pedidos",
                              "configuracoes_tela_principal", "casas_decimais",
                              "cabecalho_relatorios", "versao"}) {
        SCOPED_TRACE(table);
        // The table name is put in with arg because a bound parameter cannot stand for a table
        // name.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong(), 1);
    }
}

TEST_F(NewDatabase, StartsWithTheInstallationValues)
{
    struct Case {
        const char* sql;
        QVariant expected;
    };
    // Each query yields one value, compared as text so that an int and a string with the same
    // digits match. If any of the five header texts were NULL instead of empty, the ||
    // concatenation would be NULL. The permission counter stands at the catalogue size: with 40
    // permissions there would be 40 rows and a counter of 40.
    const Case cases[] = {
        {"SELECT login FROM configuracoes", "N"},
        {"SELECT mostrarnovasversoes FROM configuracoes", "S"},
        {"SELECT quantidade FROM casas_decimais", 2},
        {"SELECT valor FROM casas_decimais", 2},
        {"SELECT textoimagem FROM cabecalho_relatorios", "T"},
        {"SELECT texto1 || texto2 || texto3 || texto4 || texto5 FROM cabecalho_relatorios", ""},
        {"SELECT versao FROM versao", "5.3.0-26102016"},
        {"SELECT mostrar_imagem FROM configuracoes_tela_principal", "N"},
        {"SELECT mostrar_visao_geral FROM configuracoes_tela_principal", "N"},
        // Only the administrator profile, with key 1, and its counter so the next profile gets 2.
        {"SELECT COUNT(*) FROM perfis", 1},
        {"SELECT descricao FROM perfis WHERE id_perfil = 1", "ADMINISTRADORES"},
        {"SELECT valor FROM controle WHERE campo = 'ID_PERFIL'", 1},
        // The administrator profile holds the whole permission catalogue, keys from its counter.
        {"SELECT COUNT(*) FROM permissoes_perfis WHERE id_perfil = 1", int(CatalogoPermissoes().size())},
        {"SELECT valor FROM controle WHERE campo = 'ID_PERMISSAO_PERFIL'", int(CatalogoPermissoes().size())},
        {"SELECT COUNT(*) FROM controle", 2},
        {"SELECT COUNT(*) FROM usuarios", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant actual = db.scalar(c.sql);
        // An invalid value, as when the single row is missing, ends the whole test here and not
        // only this case, since ASSERT returns from the test body.
        ASSERT_TRUE(actual.isValid());
        EXPECT_EQ(actual.toString(), c.expected.toString());
    }
}

TEST_F(NewDatabase, SettingsFlagsAreYesOrNo)
{
    for (const char* sql : {"SELECT entregar_so_aprovadas FROM configuracoes_requisicoes",
                            "SELECT requisitar_produto_zerado FROM configuracoes_requisicoes",
                            "SELECT receber_so_aprovados FROM configuracoes_pedidos"}) {
        SCOPED_TRACE(sql);
        // Only the form of these flags is fixed, not which value the installation chose. Anything
        // other than exactly S or N fails, including an empty or blank-padded value.
        const QString flag = db.scalar(sql).toString();
        EXPECT_TRUE(flag == "S" || flag == "N") << flag.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Defaults and types
// ---------------------------------------------------------------------------------------------

TEST_F(NewDatabase, ColumnsLeftOutOfAnInsertTakeTheirDefaults)
{
    // The loan row is written without its returned quantity and flag; the order item of an
    // order made before receiving without its "received" mark.
    qm::Connection& c = db.connection();
    // Only the key and quantity are given, so the columns checked below must get their values from
    // the tables' DEFAULT clauses. A column with no default would be left NULL.
    c.execute("INSERT INTO movimentacoes_nao_consumiveis (id_mov_nao_consumivel, quantidade) "
              "VALUES (1, 5)");
    c.execute("INSERT INTO produtos_pedidos (id_produto_pedido, quantidade) VALUES (1, 5)");

    EXPECT_EQ(db.scalar("SELECT quantidade_devolvida FROM movimentacoes_nao_consumiveis")
                  .value<Decimal>(),
              Decimal(0));
    EXPECT_EQ(db.scalar("SELECT devolvido FROM movimentacoes_nao_consumiveis").toString(), "N");
    EXPECT_EQ(db.scalar("SELECT recebido FROM produtos_pedidos").toString(), "N");
}

TEST_F(NewDatabase, ColumnsHaveTheTypesTheProgramReadsThemAs)
{
    // Each case states what the program expects of one column: the exact scale for Decimal, a
    // minimum width for text, and the exact width for fixed text.
    struct Case {
        const char* table;
        const char* column;
        FieldType type;
        int scale;    // NUMERIC columns
        int minSize;  // text columns: at least this many characters
    };
    const Case cases[] = {
        {"produtos", "codigo", FieldType::FixedText, 0, 15},
        {"produtos", "quantidade", FieldType::Decimal, 3, 0},
        {"produtos", "custo_medio", FieldType::Decimal, 4, 0},
        {"estoques_produtos", "estoque_minimo", FieldType::Decimal, 4, 0},
        {"produtos_requisicoes", "valor", FieldType::Decimal, 3, 0},
        {"produtos_pedidos", "valor", FieldType::Decimal, 4, 0},
        {"cabecalho_relatorios", "largurai", FieldType::Decimal, 1, 0},
        {"log_usuarios", "id_log", FieldType::BigInt, 0, 0},
        {"log_usuarios", "hora", FieldType::Time, 0, 0},
        {"movimentacoes_estoques", "data", FieldType::Date, 0, 0},
        {"produtos", "observacoes", FieldType::TextBlob, 0, 0},
        {"configuracoes_tela_principal", "imagem", FieldType::BinaryBlob, 0, 0},
        {"cabecalho_relatorios", "imagem", FieldType::BinaryBlob, 0, 0},
        // Widths left open: what the screens let the user type.
        {"estoques_produtos", "localizacao", FieldType::Text, 0, 20},
        {"pedidos", "documento", FieldType::Text, 0, 10},
        {"requisicoes", "motivo_cancelamento", FieldType::Text, 0, 200},
        {"pedidos", "motivo_reprovacao", FieldType::Text, 0, 200},
        {"controle", "campo", FieldType::Text, 0, 25},
        {"versao", "versao", FieldType::Text, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // The statement is opened only to describe its single column; no row is read.
        qm::Query q(db.connection(), QStringLiteral("SELECT %1 FROM %2").arg(c.column, c.table));
        q.open();
        ASSERT_EQ(q.columns().size(), 1u);
        const qm::ColumnInfo& info = q.columns().front();
        EXPECT_EQ(info.type, c.type);
        // The checks depend on the type. produtos.codigo must be FixedText exactly 15 wide, and
        // the padded code in the next test is 12 blanks plus 3 digits, 15 characters.
        if (c.type == FieldType::Decimal)
            EXPECT_EQ(info.scale, c.scale);
        if (c.minSize > 0)
            EXPECT_GE(info.size, c.minSize);
        if (c.type == FieldType::FixedText)
            EXPECT_EQ(info.size, c.minSize);
    }
}

TEST_F(NewDatabase, ValuesComeBackExactly)
{
    qm::Connection& c = db.connection();
    const Decimal quantity = Decimal::fromScaled(1234567891, 3);        // 1.234.567,891
    const Decimal cost = Decimal::fromScaled(999999999999999999, 4);    // NUMERIC(18,4) at its top
    const Decimal negative = Decimal::fromScaled(-987654321, 3);
    const QString code = QStringLiteral("            123");             // a padded product code
    // Accented letters and the euro sign are all storable in WIN1252, unlike the texts refused
    // further down.
    const QString accents = QStringLiteral("AÇÃO ÀS VÉSPERAS: PÃO, CAFÉ € 5");
    // Includes a zero byte and bytes above 127, so any text conversion on the way would show as a
    // mismatch when the blob is read back.
    const QByteArray picture("\xFF\xD8\x00\x01\x7F\x80\xFE\xFF\xD9", 9);

    qm::Query insert(c, "INSERT INTO produtos (id_produto, codigo, descricao, quantidade, "
                        "custo_medio, observacoes) VALUES (:id, :codigo, :descricao, :quantidade, "
                        ":custo_medio, :observacoes)");
    // The text blob and the binary blob are each bound with their own call, matching the column
    // types checked in the previous test.
    insert.bind("id", 1).bind("codigo", code).bind("descricao", accents)
        .bind("quantidade", QVariant::fromValue(quantity)).bind("custo_medio", QVariant::fromValue(cost))
        .bindTextBlob("observacoes", accents + "\nsegunda linha");
    insert.exec();
    qm::Query update(c, "UPDATE configuracoes_tela_principal SET imagem = :imagem");
    update.bindBinaryBlob("imagem", picture);
    update.exec();
    // A negative quantity and a date go into a lot row, to show that the sign survives the scaled
    // storage and that the date comes back as the same day.
    qm::Query lot(c, "INSERT INTO lotes (id_lote, quantidade, validade) VALUES (1, :q, :v)");
    lot.bind("q", QVariant::fromValue(negative)).bind("v", QDate(2016, 10, 26));
    lot.exec();

    // SELECT * read by upper-case names shows that the columns come back under those names.
    qm::Query product(c, "SELECT * FROM produtos WHERE id_produto = 1");
    ASSERT_TRUE(product.first());
    EXPECT_EQ(product.value("CODIGO").toString(), code);
    EXPECT_EQ(product.value("DESCRICAO").toString(), accents);
    EXPECT_EQ(product.value("QUANTIDADE").value<Decimal>(), quantity);
    EXPECT_EQ(product.value("CUSTO_MEDIO").value<Decimal>(), cost);
    EXPECT_EQ(product.value("OBSERVACOES").toString(), accents + "\nsegunda linha");
    product.close();

    EXPECT_EQ(db.scalar("SELECT imagem FROM configuracoes_tela_principal").toByteArray(), picture);
    EXPECT_EQ(db.scalar("SELECT quantidade FROM lotes").value<Decimal>(), negative);
    EXPECT_EQ(db.scalar("SELECT validade FROM lotes").toDate(), QDate(2016, 10, 26));
    // The padded code is found by its padded form only.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos WHERE codigo = :c", {{"c", code}}).toInt(), 1);
    // Comparing with "123" finds nothing because the stored value keeps its leading blanks.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos WHERE codigo = :c", {{"c", "123"}}).toInt(), 0);
}

TEST_F(NewDatabase, TextOutsideWin1252IsRefusedAndNothingIsWritten)
{
    // The file keeps WIN1252; the database itself refuses a character it cannot store, and the
    // statement leaves no trace.
    const QString refused[] = {
        QStringLiteral("SETA →"),
        QStringLiteral("漢字"),
        QStringLiteral("ÇÃO Ω"),
        QStringLiteral("EMOJI \U0001F600"),
    };
    qm::Connection& c = db.connection();
    // Some of the texts are mostly storable letters with a single character outside WIN1252; that
    // one character is enough for the refusal.
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        qm::Query insert(c, "INSERT INTO locais (id_local, nome) VALUES (1, :nome)");
        insert.bind("nome", text);
        const QString message = messageOf([&] { insert.exec(); });
        // The server's message is checked for "transliterate", so another failure, such as a
        // duplicate key, cannot pass for the refusal.
        EXPECT_TRUE(message.contains("transliterate")) << message.toStdString();
        // Key 1 is used in every round, and the count staying at 0 shows that no earlier round
        // wrote a row either.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM locais").toInt(), 0);

        // The update targets the single header row, whose texto1 starts empty. It must still be
        // empty after the refusal.
        qm::Query update(c, "UPDATE cabecalho_relatorios SET texto1 = :texto");
        update.bind("texto", text);
        EXPECT_THROW(update.exec(), qm::DbError);
        EXPECT_EQ(db.scalar("SELECT texto1 FROM cabecalho_relatorios").toString(), "");
    }
}

// ---------------------------------------------------------------------------------------------
// Splitting the script
// ---------------------------------------------------------------------------------------------

TEST(SplitSqlScript, SplitsOnlyAtSemicolonsOutsideQuotesAndComments)
{
    struct Case {
        const char* name;
        QString script;
        QStringList expected;
    };
    const Case cases[] = {
        {"plain", "CREATE TABLE a (x INTEGER);\nINSERT INTO a VALUES (1);\n",
         {"CREATE TABLE a (x INTEGER)", "INSERT INTO a VALUES (1)"}},
        {"last statement without semicolon", "SELECT 1 FROM a; SELECT 2 FROM a",
         {"SELECT 1 FROM a", "SELECT 2 FROM a"}},
        {"semicolon in a literal", "INSERT INTO a VALUES ('x;y');",
         {"INSERT INTO a VALUES ('x;y')"}},
        {"doubled quote in a literal", "INSERT INTO a VALUES ('d''a;b'); SELECT 1 FROM a;",
         {"INSERT INTO a VALUES ('d''a;b')", "SELECT 1 FROM a"}},
        {"semicolon in a quoted name", "CREATE TABLE \"a;b\" (x INTEGER);",
         {"CREATE TABLE \"a;b\" (x INTEGER)"}},
        {"line comments", "-- first; still comment\nSELECT 1 FROM a; -- trailing;\n",
         {"SELECT 1 FROM a"}},
        {"block comment", "SELECT/* ; */1 FROM a;", {"SELECT 1 FROM a"}},
        {"comment markers inside a literal", "INSERT INTO a VALUES ('--x;/*');",
         {"INSERT INTO a VALUES ('--x;/*')"}},
        {"blank statements dropped", " ;\n;; -- only a comment\n;", {}},
        {"empty script", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QStringList is compared as a whole, so both the order and the number of statements
        // matter.
        EXPECT_EQ(qm::splitSqlScript(c.script), c.expected);
    }
}

TEST(SplitSqlScript, SchemaHoldsOnlyCreateAndInsertStatements)
{
    // The creation commits by itself between tables and rows; a COMMIT, SET TERM or other isql
    // command copied into schema.sql, or a fragment cut at a ";" the splitter should have
    // skipped, would break it.
    const QStringList statements = qm::splitSqlScript(qm::schemaSql());
    // Without this check, an empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(statements.isEmpty());
    for (const QString& s : statements) {
        SCOPED_TRACE(s.left(60).toStdString());
        // startsWith is case-sensitive here, so a lower-case keyword or a leading blank also
        // fails.
        EXPECT_TRUE(s.startsWith("CREATE ") || s.startsWith("INSERT INTO "));
    }
}

// ---------------------------------------------------------------------------------------------
// Creation: refusals and clean-up
// ---------------------------------------------------------------------------------------------

TEST(CreateDatabase, RefusesWhatIsNotAnExistingFolderAndCreatesNothing)
{
    // QTemporaryDir removes itself and its contents when the test ends. The plain file made inside
    // lets the cases aim at a file and at a path below a file.
    QTemporaryDir parent;
    const QString file = parent.filePath("arquivo");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString folder;
        QString message;
    };
    // A path under a plain file is reported as a missing folder, while the plain file itself gets
    // its own message.
    const Case cases[] = {
        {parent.filePath("nao-existe"),
         QStringLiteral("A pasta %1 não existe.").arg(parent.filePath("nao-existe"))},
        {file + "/sub", QStringLiteral("A pasta %1 não existe.").arg(file + "/sub")},
        {file, QStringLiteral("O caminho %1 não é uma pasta.").arg(file)},
        {"", QStringLiteral("Informe a pasta onde o banco de dados será criado.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(messageOf([&] { qm::createDatabase(c.folder); }), c.message);
        // After each refusal the folder still holds only the file made above, so nothing was
        // created.
        EXPECT_EQ(filesIn(parent.path()), QStringList{"arquivo"});
    }
}

TEST(CreateDatabase, RefusesAnExistingDatabaseAndLeavesItUntouched)
{
    QTemporaryDir folder;
    // A file named qm.fdb in the folder is enough to make creation refuse, even when it is not a
    // database.
    const QByteArray contents("not a database, but someone's file\n");
    {
        QFile f(folder.filePath("qm.fdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    const QString message = messageOf([&] { qm::createDatabase(folder.path()); });
    EXPECT_TRUE(message.contains(QStringLiteral("já existe"))) << message.toStdString();
    QFile f(folder.filePath("qm.fdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The contents come back unchanged and no other file appears, so the refusal neither overwrote
    // nor added anything.
    EXPECT_EQ(f.readAll(), contents);
    EXPECT_EQ(filesIn(folder.path()), QStringList{"qm.fdb"});
}

TEST(CreateDatabase, AFailingStatementLeavesNoHalfMadeFile)
{
    QTemporaryDir folder;
    // The third statement names a table that does not exist, so the creation fails after a table
    // and a row are already in place.
    const QString script = "CREATE TABLE a (x INTEGER);\n"
                           "INSERT INTO a (x) VALUES (1);\n"
                           "INSERT INTO tabela_inexistente (x) VALUES (1);\n"
                           "CREATE TABLE b (y INTEGER);\n";
    // The message has a fixed opening followed by the server's text, which names the table. The
    // empty folder shows that the half-built file was removed.
    const QString message = messageOf([&] { qm::createDatabaseFromScript(folder.path(), script); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível criar o banco de dados")))
        << message.toStdString();
    EXPECT_TRUE(message.contains("TABELA_INEXISTENTE", Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_EQ(filesIn(folder.path()), QStringList{});
}

TEST(CreateDatabase, DataStatementsSeeTheTablesCreatedBeforeThem)
{
    // Tables, an index and rows in one script, in the order a schema is written.
    QTemporaryDir folder;
    // Statements run in script order and each sees what came before it: the index needs table a,
    // and the INSERT ... SELECT needs a's row.
    qm::createDatabaseFromScript(folder.path(), "CREATE TABLE a (x INTEGER, t VARCHAR(5));\n"
                                                "CREATE INDEX ix_a ON a (x);\n"
                                                "INSERT INTO a (x, t) VALUES (7, 'ÇÃO');\n"
                                                "CREATE TABLE b (y INTEGER);\n"
                                                "INSERT INTO b (y) SELECT x FROM a;\n");
    // A new connection is opened on the created file, so what it reads was stored in the database
    // on disk.
    qm::Connection c;
    qm::ConnectionParams params;
    params.database = folder.filePath("qm.fdb");
    c.open(params);
    qm::Query q(c, "SELECT a.t, b.y, (SELECT rdb$character_set_name FROM rdb$database) AS cs "
                   "FROM a JOIN b ON b.y = a.x");
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value("T").toString(), QStringLiteral("ÇÃO"));
    EXPECT_EQ(q.value("Y").toInt(), 7);
    // The database's default character set comes from the system table. It is trimmed because the
    // name comes back blank-padded.
    EXPECT_EQ(q.value("CS").toString().trimmed(), "WIN1252");
}

} // namespace
