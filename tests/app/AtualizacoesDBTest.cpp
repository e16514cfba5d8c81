// The schema version check of the start: an older database is upgraded or stamped, a newer one
// stops the program, an empty version table is filled.

#include "Ambiente.h"
#include "RecordingPresenter.h"
#include "Telas.h"
#include "TestDatabase.h"
#include "uAtualizacoesDB.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <ostream>
#include <stdexcept>
#include <tuple>

// Lets gtest print QString values as quoted text in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

// The version the program stamps on the database, and the target of the upgrade.
const QString kVersaoPrograma = "5.3.0-26102016";
const QString kSucesso = "Versão atualizada com sucesso.";
const QString kErroGravarVersao =
    "Não foi possível gravar o número da versão do sistema no banco de dados, tente novamente, caso o problema "
    "persista entre em contato com o suporte técnico.\rMensagem de erro:  ";
// Only the prefix is fixed; the database's own error text follows it.
const QString kErro530 = "Não foi possível atualizar o banco de dados para a versão 5.3.0-26102016, mensagem de erro:";

QString versaoMenor(const QString& versaoBanco)
{
    return "Você está tentando acessar o sistema com uma versão menor que a versão do seu banco de dados, você "
           "precisa no mínimo da versão " + versaoBanco + " instalada para utilizar o sistema.";
}

using Permissao = std::tuple<int, QString, QString>;

// Each test starts from a reset environment and routine table with no pending end of the program;
// end requests, update checks and permission inserts are recorded instead of acting.
class AtualizacoesDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ambiente() = Ambiente{};
        rotinasSistema() = RotinasSistema{};
        CancelaEncerramento();
        setEncerramento([this](int) { ++encerramentos; });
        rotinasSistema().ChecaAtualizacoes = [this](const QString& origem) { atualizacoes << origem; };
        // Ids start above 1000, so the rows written here can be told apart from the database's own
        // rows and counted later.
        rotinasSistema().InsertPermissaoPerfil = [this](int perfil, const QString& codigo, const QString& modulo) {
            permissoes << Permissao{perfil, codigo, modulo};
            // What the real routine does: a row written inside the upgrade's transaction.
            db.connection().execute("INSERT INTO permissoes_perfis (id_permissao_perfil, id_perfil, codigo_modulo, modulo) "
                                    "VALUES (:id, :perfil, :codigo, :modulo)",
                                    {{"id", 1000 + int(permissoes.size())}, {"perfil", perfil}, {"codigo", codigo}, {"modulo", modulo}});
        };
    }
    void TearDown() override
    {
        setEncerramento({});
        CancelaEncerramento();
        rotinasSistema() = RotinasSistema{};
    }

    // Leaves exactly one row in the version table, holding the given text as written, surrounding
    // spaces included.
    void carimba(const QString& versao)
    {
        db.connection().execute("DELETE FROM versao");
        db.connection().execute("INSERT INTO versao (versao) VALUES (:v)", {{"v", versao}});
    }
    // Puts the schema back to its pre-upgrade shape; the upgrade's ALTER adds this column.
    void removeColunaRecebido() { db.connection().execute("ALTER TABLE produtos_pedidos DROP recebido"); }
    bool temColunaRecebido()
    {
        // The catalog stores unquoted names in upper case, so the names are matched in upper case.
        return db.scalar("SELECT COUNT(*) FROM rdb$relation_fields WHERE rdb$relation_name = 'PRODUTOS_PEDIDOS' "
                         "AND rdb$field_name = 'RECEBIDO'").toInt() == 1;
    }
    QStringList versoes()
    {
        QStringList v;
        qm::Query q(db.connection(), "SELECT versao FROM versao");
        q.open();
        while (q.next())
            v << q.value(0).toString();
        return v;
    }
    QMap<int, QString> recebidos()
    {
        QMap<int, QString> r;
        qm::Query q(db.connection(), "SELECT id_produto_pedido, recebido FROM produtos_pedidos");
        q.open();
        while (q.next())
            r[q.value(0).toInt()] = q.value(1).toString();
        return r;
    }
    // Orders 1 and 3 received ("E"), 2 open, 4 cancelled; items 10 and 11 belong to order 1.
    void pedidos()
    {
        auto& con = db.connection();
        const std::pair<int, const char*> ps[] = {{1, "E"}, {2, "A"}, {3, "E"}, {4, "C"}};
        for (auto [id, situacao] : ps)
            con.execute("INSERT INTO pedidos (id_pedido, codigo, situacao) VALUES (:id, :id, :s)", {{"id", id}, {"s", situacao}});
        const std::pair<int, int> itens[] = {{10, 1}, {11, 1}, {12, 2}, {13, 4}};
        for (auto [id, pedido] : itens)
            con.execute("INSERT INTO produtos_pedidos (id_produto_pedido, id_pedido) VALUES (:id, :p)", {{"id", id}, {"p", pedido}});
    }

    TestDatabase db;
    RecordingPresenter mensagens;
    int encerramentos = 0;
    QStringList atualizacoes;
    QList<Permissao> permissoes;
};

// Orders 1 and 3 are received, but only order 1 has items, so items 10 and 11 become "S"; item 12
// of open order 2 and item 13 of cancelled order 4 become "N".
TEST_F(AtualizacoesDBTest, Version522IsUpgradedTo530)
{
    db.connection().execute("INSERT INTO perfis (id_perfil, descricao) VALUES (7, 'ALMOXARIFES')");
    pedidos();
    removeColunaRecebido();
    carimba("5.2.2-13092016");

    EXPECT_TRUE(ChecaVersaoSistema());

    EXPECT_TRUE(temColunaRecebido());
    const QMap<int, QString> esperado = {{10, "S"}, {11, "S"}, {12, "N"}, {13, "N"}};
    EXPECT_EQ(recebidos(), esperado);
    EXPECT_EQ(versoes(), QStringList{kVersaoPrograma});
    EXPECT_EQ(mensagens.texts(), QStringList{kSucesso});
    EXPECT_EQ(mensagens.last().kind, MessageKind::Informacao);
    // Every profile, the administrator's included, gains the two permissions, and the rows
    // written by the permission routine are committed with the upgrade.
    const QList<Permissao> esperadas = {
        {1, "04.12", "Pedidos de Compra->Receber Parcialmente"},
        {1, "05.08", "Relatórios->Impressão de Código de Barras(EAN13)"},
        {7, "04.12", "Pedidos de Compra->Receber Parcialmente"},
        {7, "05.08", "Relatórios->Impressão de Código de Barras(EAN13)"},
    };
    EXPECT_EQ(permissoes, esperadas);
    // A second attachment can update the four permission rows, so they were committed together
    // with the upgrade rather than left in an open transaction.
    EXPECT_EQ(db.openAnother()->execute("UPDATE permissoes_perfis SET modulo = modulo WHERE id_permissao_perfil > 1000"), 4);
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(atualizacoes.isEmpty());
}

// AtualizaBancoDados alone shows no message on success; the success text seen in the test above
// comes from ChecaVersaoSistema. The padded last version shows the stamp is trimmed before it is
// matched against the list.
TEST_F(AtualizacoesDBTest, EveryVersionOfTheUpgradeListGetsTheColumn)
{
    for (const char* versao : {"5.0.0-01092015", "5.1.0-16102015", "5.1.1-04032016", "5.1.2-18032016",
                               "5.2.0-04052016", "5.2.1-10052016", "  5.2.2-13092016 "}) {
        SCOPED_TRACE(versao);
        removeColunaRecebido();
        carimba(versao);
        mensagens.clear();

        EXPECT_TRUE(AtualizaBancoDados(versao));

        EXPECT_TRUE(temColunaRecebido());
        EXPECT_EQ(versoes(), QStringList{kVersaoPrograma});
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    }
}

// A newer database shows the message, runs the update check from "Utilitarios", asks once for the
// end of the program and leaves the schema and the stamp untouched.
TEST_F(AtualizacoesDBTest, NewerDatabaseStopsTheProgram)
{
    // Numbers first, then the build date: a later build of the same version, a bigger number
    // whatever its date.
    for (const char* versao : {"5.3.0-27102016", "9.9.9-01012000", "5.3.1-26112016", "6.0.0-01012010"}) {
        SCOPED_TRACE(versao);
        removeColunaRecebido();
        carimba(versao);
        mensagens.clear();
        atualizacoes.clear();
        CancelaEncerramento();
        encerramentos = 0;

        EXPECT_FALSE(ChecaVersaoSistema());

        EXPECT_EQ(mensagens.texts(), QStringList{versaoMenor(versao)});
        EXPECT_EQ(atualizacoes, QStringList{"Utilitarios"});
        EXPECT_EQ(encerramentos, 1);
        EXPECT_EQ(versoes(), QStringList{versao});
        EXPECT_FALSE(temColunaRecebido());
        // Restores the column so the next iteration can drop it again.
        db.connection().execute("ALTER TABLE produtos_pedidos ADD recebido CHAR(1) DEFAULT 'N'");
    }
}

// An empty table is only stamped with the program's version; no upgrade step runs, so the column
// stays missing.
TEST_F(AtualizacoesDBTest, EmptyVersionTableGetsTheProgramsVersionAndNoUpgrade)
{
    removeColunaRecebido();
    db.connection().execute("DELETE FROM versao");

    EXPECT_TRUE(ChecaVersaoSistema());

    EXPECT_EQ(versoes(), QStringList{kVersaoPrograma});
    EXPECT_FALSE(temColunaRecebido());
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(encerramentos, 0);
}

// Any version outside the upgrade list, whether older, unreadable or impossible as a date, is only
// restamped: no ALTER, no permissions, no message.
TEST_F(AtualizacoesDBTest, OlderVersionOutsideTheListIsOnlyStamped)
{
    // Unknown older versions (smaller numbers whatever their date, the same numbers built
    // earlier) and versions that no build ever wrote.
    for (const char* versao : {"5.2.3-01102016", "4.0.0-01012017", "5.3.0-26102015", "lixo", "5.3-27102016",
                               "5.3.0-31022017"}) {
        SCOPED_TRACE(versao);
        removeColunaRecebido();
        carimba(versao);
        mensagens.clear();

        EXPECT_TRUE(ChecaVersaoSistema());

        EXPECT_EQ(versoes(), QStringList{kVersaoPrograma});
        EXPECT_FALSE(temColunaRecebido());
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
        EXPECT_TRUE(permissoes.isEmpty());
        // Restores the column dropped at the top of the loop.
        db.connection().execute("ALTER TABLE produtos_pedidos ADD recebido CHAR(1) DEFAULT 'N'");
    }
    EXPECT_EQ(encerramentos, 0);
}

// The padded stamp matches once trimmed, and the table keeps the stamp as written, spaces
// included.
TEST_F(AtualizacoesDBTest, SameVersionChangesNothing)
{
    carimba("  5.3.0-26102016  ");
    EXPECT_TRUE(ChecaVersaoSistema());
    EXPECT_EQ(versoes(), QStringList{"  5.3.0-26102016  "});
    EXPECT_TRUE(mensagens.isEmpty());
}

// The failure is reported with the database's text, the old stamp stays, no permission is written,
// the transaction is rolled back, and the start still goes on.
TEST_F(AtualizacoesDBTest, FailedUpgradeKeepsTheOldVersionAndTheStartGoesOn)
{
    // The column is already there (a previous attempt, or a hand repair): the ALTER fails.
    pedidos();
    carimba("5.2.2-13092016");

    EXPECT_TRUE(ChecaVersaoSistema());

    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().text.startsWith(kErro530)) << mensagens.last().text.toStdString();
    EXPECT_GT(mensagens.last().text.size(), kErro530.size());  // followed by the database's text
    EXPECT_EQ(versoes(), QStringList{"5.2.2-13092016"});
    EXPECT_TRUE(permissoes.isEmpty());
    EXPECT_EQ(encerramentos, 0);
    EXPECT_FALSE(db.connection().inTransaction());
}

// A failure in the permission routine also undoes the ALTER, so the schema change, the rows and
// the stamp live in one transaction.
TEST_F(AtualizacoesDBTest, FailureInsideTheTransactionUndoesTheWholeUpgrade)
{
    removeColunaRecebido();
    carimba("5.2.2-13092016");
    rotinasSistema().InsertPermissaoPerfil = [](int, const QString&, const QString&) {
        throw qm::DbError("falha ao gravar a permissão");
    };

    EXPECT_TRUE(ChecaVersaoSistema());

    EXPECT_EQ(mensagens.texts(), QStringList{kErro530 + "falha ao gravar a permissão"});
    EXPECT_FALSE(temColunaRecebido());
    EXPECT_EQ(versoes(), QStringList{"5.2.2-13092016"});
    EXPECT_EQ(encerramentos, 0);

    // The next start tries again and succeeds.
    rotinasSistema().InsertPermissaoPerfil = {};
    mensagens.clear();
    // The rollback left the column missing, so the retry's ALTER runs and the upgrade completes.
    EXPECT_TRUE(ChecaVersaoSistema());
    EXPECT_TRUE(temColunaRecebido());
    EXPECT_EQ(mensagens.texts(), QStringList{kSucesso});
}

TEST_F(AtualizacoesDBTest, VersionThatCannotBeWrittenEndsTheProgram)
{
    // A version longer than the column cannot be stored.
    ambiente().Versao = "5.3.0-" + QString(40, 'x') + "-26102016";

    // Stamping an older database: the error, then the end.
    carimba("5.2.3-01102016");
    // Stamping an older database fails on the over-long text: an error, one end request, and the
    // old stamp kept.
    EXPECT_FALSE(ChecaVersaoSistema());
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Erro);
    EXPECT_TRUE(mensagens.last().text.startsWith(kErroGravarVersao));
    EXPECT_GT(mensagens.last().text.size(), kErroGravarVersao.size());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(versoes(), QStringList{"5.2.3-01102016"});

    // An empty table: a warning, and the start goes on.
    CancelaEncerramento();
    encerramentos = 0;
    mensagens.clear();
    db.connection().execute("DELETE FROM versao");
    EXPECT_TRUE(ChecaVersaoSistema());
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_TRUE(mensagens.last().text.startsWith(kErroGravarVersao));
    EXPECT_TRUE(versoes().isEmpty());
    EXPECT_EQ(encerramentos, 0);
}

} // namespace

namespace {

// A database made before the overview lacks the setting's column; the start adds it (null reads
// as "N") and a second start finds nothing to do.
TEST(AjustesEsquemaVisaoGeral, OlderDatabaseGetsTheOverviewSettingColumn)
{
    qm::test::TestDatabase db;
    qm::test::RecordingPresenter mensagens;
    qm::Connection& con = db.connection();
    const QString existe = "SELECT COUNT(*) FROM rdb$relation_fields WHERE rdb$relation_name = "
                           "'CONFIGURACOES_TELA_PRINCIPAL' AND rdb$field_name = 'MOSTRAR_VISAO_GERAL'";
    // Removes the setting's column to build a database from before the overview.
    con.execute("ALTER TABLE configuracoes_tela_principal DROP mostrar_visao_geral");
    // The metadata change is seen by a new attachment, as the program's start would be.
    const qm::ConnectionParams parametros = con.params();
    con.close();
    con.open(parametros);
    ASSERT_EQ(db.scalar(existe).toInt(), 0);
    AplicaAjustesEsquema();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(db.scalar(existe).toInt(), 1);
    // The added column has no value in the existing row.
    EXPECT_TRUE(db.scalar("SELECT mostrar_visao_geral FROM configuracoes_tela_principal").isNull());
    // A second run finds the column present and reports nothing.
    AplicaAjustesEsquema();
    EXPECT_TRUE(mensagens.isEmpty());
}

} // namespace
