// The codes two records of a register may not share are kept so by the database: a write that
// meets another record's code is refused with the register's own message, whoever writes it. A
// database made before that, which already repeats some codes, still starts: it is told which
// (on screen, in the user log, by the ledger check) and gets its guard once they are resolved.

#include "CodigosUnicos.h"
#include "RecordingPresenter.h"
#include "Telas.h"
#include "TestDatabase.h"
#include "VerificacaoSaldos.h"
#include "uAtualizacoesDB.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using qm::test::RecordingPresenter;
using qm::test::TestDatabase;

// Runs sql and returns the DbError message, or "(gravou)" when the write succeeds, so one
// EXPECT_EQ can check either a refusal text or a success.
QString recusa(qm::Connection& c, const QString& sql)
{
    try {
        c.execute(sql);
    } catch (const qm::DbError& e) {
        return e.message();
    }
    return QStringLiteral("(gravou)");
}

TEST(CodigosUnicosTest, AWriteMeetingAnotherRecordsCodeGetsTheRegistersMessage)
{
    TestDatabase db;
    qm::Connection& c = db.connection();
    // Each case is a first write that must succeed, a write that repeats its code, and the
    // register's expected message; the pedidos case repeats the code through an UPDATE, so updates
    // are guarded as well as inserts.
    const struct {
        const char* primeiro;
        const char* repetido;
        const char* mensagem;
    } casos[] = {
        {"INSERT INTO produtos (id_produto, codigo, descricao) VALUES (1, '         1', 'A')",
         "INSERT INTO produtos (id_produto, codigo, descricao) VALUES (2, '         1', 'B')",
         "Já existe um outro produto com esse mesmo código, tente outro código."},
        {"INSERT INTO fornecedores (id_fornecedor, codigo) VALUES (1, 5)",
         "INSERT INTO fornecedores (id_fornecedor, codigo) VALUES (2, 5)",
         "O código digitado pertence a outro fornecedor já cadastrado, tente outro código."},
        {"INSERT INTO requisicoes (id_requisicao, codigo) VALUES (1, 7)",
         "INSERT INTO requisicoes (id_requisicao, codigo) VALUES (2, 7)",
         "O código digitado pertence a outra requisição já cadastrada, tente outro código."},
        {"INSERT INTO pedidos (id_pedido, codigo) SELECT 1, 9 FROM rdb$database UNION ALL SELECT 2, 10 FROM rdb$database",
         "UPDATE pedidos SET codigo = 9 WHERE id_pedido = 2",
         "O código digitado pertence a outro pedido de compra já cadastrado, tente outro código."},
        {"INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (1, 'COMPRAS', 1)",
         "INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (2, 'COMPRAS', 1)",
         "Já existe outro departamento nesse local com esse nome, não é possível ter dois ou mais departamentos com "
         "o mesmo nome no mesmo local."},
        {"INSERT INTO usuarios (id_usuario, nome, login) VALUES (10, 'A', 'ANA')",
         "INSERT INTO usuarios (id_usuario, nome, login) VALUES (11, 'B', 'ANA')",
         "Esse login já está sendo usuado por outro usuário, tente outro login."},
    };
    // The cases share one database and run in order; c.execute throws if a first write fails,
    // which ends the test.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.repetido);
        c.execute(QString::fromUtf8(caso.primeiro));
        // The refusal text must be the register's own message, whichever way the repetition is
        // written.
        EXPECT_EQ(recusa(c, QString::fromUtf8(caso.repetido)), QString::fromUtf8(caso.mensagem));
    }
    // Unique within its place: the same name in another place is another department.
    EXPECT_EQ(recusa(c, QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) VALUES (3, 'COMPRAS', "
                                       "2)")),
              QStringLiteral("(gravou)"));
    // A record without a code is no repetition.
    c.execute(QStringLiteral("INSERT INTO fornecedores (id_fornecedor) VALUES (3)"));
    // Two suppliers with no code are both written, because a missing code does not count as a
    // repeated one.
    EXPECT_EQ(recusa(c, QStringLiteral("INSERT INTO fornecedores (id_fornecedor) VALUES (4)")), QStringLiteral("(gravou)"));
}

TEST(CodigosUnicosTest, ADatabaseThatRepeatsCodesStartsIsToldWhichAndIsGuardedOnceResolved)
{
    TestDatabase db;
    RecordingPresenter mensagens;
    // Clears rotinasSistema so no hook from another test is active; it is cleared again at the end
    // so GeraLog does not outlive log.
    rotinasSistema() = RotinasSistema{};
    QStringList log;
    // Collects each line sent to GeraLog, so the exact log text can be compared.
    rotinasSistema().GeraLog = [&log](const QString& texto) { log << texto; };
    qm::Connection& c = db.connection();
    // As a database made before the guard.
    for (const qm::CodigoUnico& u : qm::CodigosUnicos())
        c.execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(QString::fromLatin1(u.tabela),
                                                                           QString::fromLatin1(u.restricao)));
    // With every guard dropped, product code 1 is used twice here and the local name SEDE three
    // times below.
    c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao) VALUES (1, '         1', 'A')"));
    c.execute(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao) VALUES (2, '         1', 'B')"));
    c.execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (1, 'SEDE')"));
    c.execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (2, 'SEDE')"));
    c.execute(QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (3, 'SEDE')"));
    const qm::ConnectionParams parametros = c.params();
    c.close();
    c.open(parametros);

    // AplicaAjustesEsquema must not fail on the repeated codes; it reports them and leaves those
    // two registers without their guard.
    AplicaAjustesEsquema();
    const QStringList repetidos = {QStringLiteral("Código repetido em produtos: codigo = 1 (2 linhas)."),
                                   QStringLiteral("Código repetido em locais: nome = SEDE (3 linhas).")};
    // Exactly one on-screen message: the heading, then each repetition on its own line, joined by
    // '\r'.
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().text, QStringLiteral("O banco de dados tem códigos repetidos, que o sistema não consegue "
                                                    "impedir até que sejam corrigidos:\r")
                                         + repetidos.join(QLatin1Char('\r')));
    // The user log gets each repetition as a separate line, with the same text as on screen.
    EXPECT_EQ(log, repetidos);
    QStringList verificacao;
    // VerificaSaldos lists each repetition as an expected count of 1 line against the count found.
    for (const auto& d : qm::manutencao::VerificaSaldos(c))
        verificacao << d.Texto();
    EXPECT_EQ(verificacao, (QStringList{QStringLiteral("Código repetido: produtos, codigo = 1. Esperado: 1 linha, "
                                                       "encontrado: 2 linhas."),
                                        QStringLiteral("Código repetido: locais, nome = SEDE. Esperado: 1 linha, "
                                                       "encontrado: 3 linhas.")}));
    // The other registers are guarded already; those two are not, until resolved.
    EXPECT_EQ(recusa(c, QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'A')")), QStringLiteral("(gravou)"));
    // estoques had no repeats, so its guard was restored and a second 'A' is refused.
    EXPECT_NE(recusa(c, QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'A')")), QStringLiteral("(gravou)"));
    // locais still repeats SEDE, so it stays unguarded and a fourth SEDE is accepted.
    EXPECT_EQ(recusa(c, QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (4, 'SEDE')")), QStringLiteral("(gravou)"));

    // Resolves both: product 2 takes code 2, and the delete keeps only local 1, removing ids 2, 3
    // and the 4 added above.
    c.execute(QStringLiteral("UPDATE produtos SET codigo = '         2' WHERE id_produto = 2"));
    c.execute(QStringLiteral("DELETE FROM locais WHERE id_local > 1"));
    mensagens.clear();
    log.clear();
    // Running the adjustments again with nothing repeated gives no message, no log line and no
    // ledger difference, and it now puts the locais guard in place.
    AplicaAjustesEsquema();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(qm::manutencao::VerificaSaldos(c).empty());
    // The new guard refuses another SEDE with the locais message.
    EXPECT_EQ(recusa(c, QStringLiteral("INSERT INTO locais (id_local, nome) VALUES (5, 'SEDE')")),
              QStringLiteral("Já existe outro registro com esse local, não é possível ter dois locais cadastrados."));
    rotinasSistema() = RotinasSistema{};
}

} // namespace
