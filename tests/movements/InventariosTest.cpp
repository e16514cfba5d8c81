// The stock-takes on the embedded database: opening one count per stock (also from another
// workstation at the same moment), readings added up and continued elsewhere, and the close that
// posts the differences through the engine as "INV" movements in one transaction.

#include "Ambiente.h"
#include "DataModuleInventarios.h"
#include "EstoqueTeste.h"
#include "RecordingPresenter.h"
#include "TestDatabase.h"
#include "uAtualizacoesDB.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using qm::Decimal;
using qm::test::Cadastro;
using qm::test::dec;
using qm::test::estadoDoEstoque;
using qm::test::executaNaTransacao;

namespace {

// The same date opens and closes every count, and it shows up as 2024-05-20 in the close checked
// below.
const QDate kHoje(2024, 5, 20);

class InventariosTest : public ::testing::Test {
protected:
    InventariosTest()
    {
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        cad.estoque(1);
        cad.estoque(2);
    }

    qm::Connection& c() { return db.connection(); }

    // Opens a count inside its own transaction on the connection of the given module, or of the
    // shared one when dm is null; *id is written only when Abrir returns. The result is the
    // refusal text, or empty on success.
    QString abre(int estoque, int* id, int grupo = 0, TDmInventarios* dm = nullptr)
    {
        TDmInventarios& m = dm ? *dm : *DmInventarios();
        return executaNaTransacao(m.Conexao(), [&] { *id = m.Abrir(estoque, grupo, kHoje, 1); });
    }
    // A lot of 0 means the reading names no lot; the text quantity goes through dec, and negative
    // readings are allowed.
    QString conta(int inv, int produto, const char* quantidade, int lote = 0, TDmInventarios* dm = nullptr)
    {
        TDmInventarios& m = dm ? *dm : *DmInventarios();
        return executaNaTransacao(m.Conexao(), [&] { m.Contar(inv, produto, lote, dec(quantidade)); });
    }
    // Closes on the test's own connection with the shared module; r is filled only when it is
    // non-null and Fechar returns without refusal.
    QString fecha(int inv, bool zera, TFechamentoInventario* r = nullptr)
    {
        return executaNaTransacao(c(), [&] {
            const TFechamentoInventario f = DmInventarios()->Fechar(inv, zera, kHoje, "Contagem anual");
            if (r)
                *r = f;
        });
    }

    // The rows of a query, columns joined by "|".
    QStringList linhas(const QString& sql)
    {
        QStringList r;
        qm::Query q(c(), sql);
        q.open();
        while (q.next()) {
            QStringList colunas;
            for (int i = 0; i < int(q.columns().size()); ++i) {
                const QVariant v = q.value(i);
                // Decimal columns are turned into text through Decimal, giving forms such as 1,5;
                // other values are trimmed so padded text compares plainly.
                colunas << (v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString().trimmed());
            }
            r << colunas.join('|');
        }
        return r;
    }
    QStringList saldos()
    {
        // Stock 1 only: product, stock quantity and average cost, then the product's total and
        // average cost.
        return linhas("SELECT ep.id_produto, ep.quantidade, ep.custo_medio, p.quantidade, p.custo_medio FROM "
                      "estoques_produtos ep JOIN produtos p ON p.id_produto = ep.id_produto WHERE ep.id_estoque = 1 "
                      "ORDER BY ep.id_produto");
    }
    QStringList diario()
    {
        // Lot-less movements show lot 0 through COALESCE, so the rows sort and compare without
        // nulls.
        return linhas("SELECT operacao, id_produto, COALESCE(id_lote, 0), quantidade, valor, modulo, id_modulo, "
                      "documento, id_estoque FROM movimentacoes_estoques ORDER BY id_produto, id_lote");
    }

    qm::test::TestDatabase db;
    Cadastro cad{db.connection()};
};

TEST_F(InventariosTest, CloseCorrectsSurplusesAndShortagesAtTheAverageCost)
{
    // One case per value of zera; %1 in the expected journal lines stands for the count's id,
    // filled in below.
    struct Caso {
        const char* nome;
        bool zera;
        QStringList saldos;
        QStringList diario;
        int entradas, saidas;
    };
    // 1 counted above (10 -> 12), 2 below (5 -> 3, an application product), 3 not counted (4),
    // 4 counted as held, 5 in the other stock only.
    const Caso casos[] = {
        {"não contados ficam",
         false,
         {"1|12|2|22|2", "2|3|3|3|3", "3|4|1,5|4|1,5", "4|7|1|7|1"},
         {"EE|1|0|2|4|INV|%1|%1|1", "SS|2|0|2|6|INV|%1|%1|1"},
         1,
         1},
        {"zera os não contados",
         true,
         {"1|12|2|22|2", "2|3|3|3|3", "3|0|1,5|0|1,5", "4|7|1|7|1"},
         {"EE|1|0|2|4|INV|%1|%1|1", "SS|2|0|2|6|INV|%1|%1|1", "SS|3|0|4|6|INV|%1|%1|1"},
         1,
         2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Both cases share one database, so movements, stock rows and products are deleted, in
        // that order, and rebuilt; the stocks from the fixture stay.
        c().execute("DELETE FROM movimentacoes_estoques");
        c().execute("DELETE FROM estoques_produtos");
        c().execute("DELETE FROM produtos");
        cad.produto(1, dec("20"), dec("2"));  // 10 here, 10 in stock 2
        cad.estoqueProduto(1, 1, dec("10"), dec("2"));
        cad.estoqueProduto(2, 1, dec("10"), dec("2"));
        cad.produto(2, dec("5"), dec("3"), "N", "S");
        cad.estoqueProduto(1, 2, dec("5"), dec("3"));
        cad.produto(3, dec("4"), dec("1,5"));
        cad.estoqueProduto(1, 3, dec("4"), dec("1,5"));
        cad.produto(4, dec("7"), dec("1"));
        cad.estoqueProduto(1, 4, dec("7"), dec("1"));
        cad.produto(5, dec("9"), dec("1"));
        cad.estoqueProduto(2, 5, dec("9"), dec("1"));

        int inv = 0;
        ASSERT_EQ(abre(1, &inv), "");
        // Readings add up; a negative one corrects.
        ASSERT_EQ(conta(inv, 1, "10"), "");
        ASSERT_EQ(conta(inv, 1, "3"), "");
        ASSERT_EQ(conta(inv, 1, "-1"), "");
        // 3 against 5 held gives an exit of 2 at cost 3, value 6.
        ASSERT_EQ(conta(inv, 2, "3"), "");
        ASSERT_EQ(conta(inv, 4, "7"), "");
        // The count for product 4 is 7, and 7 - 8 would be -1, so the reading is refused and 7
        // stays, equal to what is held, with no movement.
        EXPECT_EQ(conta(inv, 4, "-8"), "A quantidade contada não pode ficar negativa.");
        // Product 5 exists only in stock 2, outside this count.
        EXPECT_EQ(conta(inv, 5, "1"),
                  "Esse produto não faz parte desse inventário (estoque e grupo do inventário, produtos ativos).");

        TFechamentoInventario r;
        ASSERT_EQ(fecha(inv, caso.zera, &r), "");
        // Only product 1 enters; the exits are product 2, plus product 3 when zera sets its 4
        // units to zero (value 4 × 1,5 = 6).
        EXPECT_EQ(r.Entradas, caso.entradas);
        EXPECT_EQ(r.Saidas, caso.saidas);
        EXPECT_EQ(saldos(), caso.saldos);
        QStringList esperado;
        for (const QString& l : caso.diario)
            esperado << l.arg(inv);
        EXPECT_EQ(diario(), esperado);
        EXPECT_EQ(linhas(QStringLiteral("SELECT situacao, estoque_aberto, data_fechamento, zerou_nao_contados, motivo "
                                        "FROM inventarios WHERE id_inventario = %1")
                             .arg(inv)),
                  QStringList{QStringLiteral("F||2024-05-20|%1|Contagem anual").arg(caso.zera ? "S" : "N")});

        // Closed: no more readings, no second close.
        const QString fechado = "Esse inventário já foi fechado, um inventário fechado não pode ser alterado.";
        // Once closed, both a reading and a second close are refused, and the refused close
        // changes nothing.
        EXPECT_EQ(conta(inv, 1, "1"), fechado);
        const QString antes = estadoDoEstoque(c());
        EXPECT_EQ(fecha(inv, caso.zera), fechado);
        EXPECT_EQ(estadoDoEstoque(c()), antes);
    }
}

TEST_F(InventariosTest, ACloseTheEngineRefusesLeavesTheCountOpenAndTheStockAsItWas)
{
    cad.produto(1, dec("10"), dec("2"));
    cad.estoqueProduto(1, 1, dec("10"), dec("2"));
    // A lot stored without a code: the engine refuses an entry into it, after product 1 posted.
    cad.produto(2, dec("1"), dec("3"), "S");
    cad.estoqueProduto(1, 2, dec("1"), dec("3"));
    cad.lote(1000, 1, 2, "", QDate(2025, 1, 1), dec("1"));
    int inv = 0;
    ASSERT_EQ(abre(1, &inv), "");
    ASSERT_EQ(conta(inv, 1, "12"), "");
    ASSERT_EQ(conta(inv, 2, "2", 1000), "");
    const QString antes = estadoDoEstoque(c());
    EXPECT_EQ(fecha(inv, false), "O lote precisa ser preenchido.");
    EXPECT_EQ(estadoDoEstoque(c()), antes);
    // The count stays open ('A') after the refused close.
    EXPECT_EQ(db.scalar("SELECT situacao FROM inventarios").toString(), "A");
    // Mended, the same count closes.
    c().execute("UPDATE lotes SET descricao = 'L1'");
    ASSERT_EQ(fecha(inv, false), "");
    // Product 2 goes from 1 to 2 at its cost of 3.
    EXPECT_EQ(saldos(), (QStringList{"1|12|2|12|2", "2|2|3|2|3"}));
}

TEST_F(InventariosTest, OneOpenCountPerStockAlsoFromAnotherWorkstation)
{
    cad.produto(1, dec("3"), dec("1"));
    cad.estoqueProduto(1, 1, dec("3"), dec("1"));
    // A second connection stands for another workstation, with its own module on it.
    auto outra = db.openAnother();
    TDmInventarios dmOutra(*outra);

    int inv = 0;
    ASSERT_EQ(abre(1, &inv), "");
    const QString recusa = QStringLiteral("Já existe um inventário em aberto para esse estoque (número %1), continue "
                                          "esse inventário ou feche-o antes de abrir outro.")
                               .arg(inv);
    int segundo = 0;
    EXPECT_EQ(abre(1, &segundo), recusa);
    // The refusal is the same whether the second open comes from this connection or from the other
    // one.
    EXPECT_EQ(abre(1, &segundo, 0, &dmOutra), recusa);
    // Another stock has a count of its own.
    int deOutroEstoque = 0;
    EXPECT_EQ(abre(2, &deOutroEstoque, 0, &dmOutra), "");

    // Two workstations opening at the same moment: the second waits for the first and is refused.
    ASSERT_EQ(fecha(inv, false), "");
    ASSERT_EQ(fecha(deOutroEstoque, false), "");
    // The other workstation opens a count and keeps its transaction uncommitted, so the insert of
    // the open below has to wait for it.
    outra->startTransaction();
    const int primeiro = dmOutra.Abrir(1, 0, kHoje, 1);
    QString resultado = "não terminou";
    // The open runs on a thread because it blocks; segundo and resultado are captured by reference
    // and are read only after join.
    std::thread estaEstacao([&] { resultado = abre(1, &segundo); });
    auto observador = db.openAnother();
    bool esperou = false;
    // Polls the monitoring table through a third connection for up to 400 × 25 ms, about 10 s,
    // until an insert into inventarios is seen as an active statement (mon$state 1), which shows
    // the second open is waiting.
    for (int i = 0; i < 400 && !esperou; ++i) {
        qm::Query q(*observador, "SELECT COUNT(*) FROM mon$statements WHERE mon$state = 1 AND mon$sql_text CONTAINING "
                                 "'INSERT INTO inventarios'");
        esperou = q.first() && q.value(0).toInt() > 0;
        if (!esperou)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(esperou);
    // The commit releases the waiting open, which must then see the first count and be refused
    // naming it.
    outra->commit();
    estaEstacao.join();
    EXPECT_EQ(resultado, QStringLiteral("Já existe um inventário em aberto para esse estoque (número %1), continue "
                                        "esse inventário ou feche-o antes de abrir outro.")
                             .arg(primeiro));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM inventarios WHERE situacao = 'A'").toInt(), 1);
}

TEST_F(InventariosTest, AnUnfinishedCountIsContinuedFromAnotherWorkstation)
{
    cad.produto(1, dec("10"), dec("2"));
    cad.estoqueProduto(1, 1, dec("10"), dec("2"));
    cad.produto(2, dec("5"), dec("3"));
    cad.estoqueProduto(1, 2, dec("5"), dec("3"));
    int inv = 0;
    ASSERT_EQ(abre(1, &inv), "");
    ASSERT_EQ(conta(inv, 1, "4"), "");

    // The other workstation finds the stock's open count with what was read so far, and goes on.
    auto outra = db.openAnother();
    TDmInventarios dmOutra(*outra);
    // The other workstation finds the open count of stock 1; stock 2 has none.
    const auto aberto = dmOutra.Aberto(1);
    ASSERT_TRUE(aberto);
    EXPECT_EQ(aberto->IdInventario, inv);
    EXPECT_EQ(aberto->NomeEstoque, "ESTOQUE 1");
    EXPECT_FALSE(dmOutra.Aberto(2));
    ASSERT_EQ(conta(inv, 1, "5", 0, &dmOutra), "");
    ASSERT_EQ(conta(inv, 2, "6", 0, &dmOutra), "");
    // Readings from both connections add up: 4 + 5 + 1 = 10 for product 1, and 6 for product 2.
    ASSERT_EQ(conta(inv, 1, "1"), "");

    QStringList vistas;
    for (const TLinhaInventario& l : DmInventarios()->Linhas(inv))
        vistas << QStringLiteral("%1|%2|%3|%4").arg(l.IdProduto).arg(l.Contada.toString(), l.Sistema.toString(),
                                                                        l.Diferenca().toString());
    // The difference is counted minus system: 10 - 10 = 0 and 6 - 5 = 1.
    EXPECT_EQ(vistas, (QStringList{"1|10|10|0", "2|6|5|1"}));
    ASSERT_EQ(fecha(inv, false), "");
    EXPECT_EQ(saldos(), (QStringList{"1|10|2|10|2", "2|6|3|6|3"}));
}

TEST_F(InventariosTest, ALotControlledProductIsCountedLotByLot)
{
    cad.produto(1, dec("8"), dec("4"), "S");
    cad.estoqueProduto(1, 1, dec("8"), dec("4"));
    cad.lote(1001, 1, 1, "A1", QDate(2025, 1, 31), dec("5"));
    cad.lote(1002, 1, 1, "B2", QDate(2025, 6, 30), dec("3"));
    cad.lote(1003, 1, 1, "C3", QDate(2025, 1, 1), dec("0"));
    c().execute("UPDATE lotes SET validade = NULL WHERE id_lote = 1003");  // empty, and without a validity
    // This lot belongs to stock 2 and must not appear in, or be counted by, stock 1's count.
    cad.lote(1004, 2, 1, "A1", QDate(2025, 1, 31), dec("9"));  // the other stock's
    int inv = 0;
    ASSERT_EQ(abre(1, &inv), "");

    QStringList lotes;
    for (const TLinhaInventario& l : DmInventarios()->Linhas(inv))
        lotes << l.Lote + "|" + l.Sistema.toString();
    // The lines list only stock 1's lots, including the empty one.
    EXPECT_EQ(lotes, (QStringList{"A1|5", "B2|3", "C3|0"}));

    // A lot-controlled product needs a lot on every reading, and a lot of another stock is not
    // found.
    EXPECT_EQ(conta(inv, 1, "1"), "Para esse produto é obrigatório selecionar o lote, selecione o lote e tente novamente.");
    EXPECT_EQ(conta(inv, 1, "1", 1004), "Lote não encontrado.");
    ASSERT_EQ(conta(inv, 1, "4", 1001), "");
    ASSERT_EQ(conta(inv, 1, "2", 1003), "");
    // With zera, the uncounted lot 1002 falls from 3 to 0, an exit value of 3 × 4 = 12; lot 1001
    // goes 5 to 4 (value 4) and 1003 goes 0 to 2 (value 8), so the stock becomes 4 + 0 + 2 = 6.
    ASSERT_EQ(fecha(inv, true), "");

    EXPECT_EQ(linhas("SELECT id_lote, quantidade, validade FROM lotes ORDER BY id_lote"),
              (QStringList{"1001|4|2025-01-31", "1002|0|2025-06-30", "1003|2|", "1004|9|2025-01-31"}));
    EXPECT_EQ(saldos(), (QStringList{"1|6|4|6|4"}));
    EXPECT_EQ(diario(), (QStringList{QStringLiteral("SS|1|1001|1|4|INV|%1|%1|1").arg(inv),
                                     QStringLiteral("SS|1|1002|3|12|INV|%1|%1|1").arg(inv),
                                     QStringLiteral("EE|1|1003|2|8|INV|%1|%1|1").arg(inv)}));
}

TEST_F(InventariosTest, ACountOfAGroupListsOnlyItsProducts)
{
    c().execute("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (7, 'LIMPEZA')");
    cad.produto(1, dec("1"), dec("1"));
    cad.estoqueProduto(1, 1, dec("1"), dec("1"));
    cad.produto(2, dec("1"), dec("1"));
    cad.estoqueProduto(1, 2, dec("1"), dec("1"));
    c().execute("UPDATE produtos SET id_grupo_produtos = 7 WHERE id_produto = 2");
    int inv = 0;
    // The count is opened for group 7, so only product 2 is listed and reading product 1 is
    // refused.
    ASSERT_EQ(abre(1, &inv, 7), "");
    EXPECT_EQ(DmInventarios()->Linhas(inv).size(), 1u);
    EXPECT_EQ(DmInventarios()->LeInventario(inv)->DescricaoGrupo, "LIMPEZA");
    EXPECT_NE(conta(inv, 1, "1"), "");
    // Zeroing what was not counted touches nothing outside the group.
    ASSERT_EQ(fecha(inv, true), "");
    EXPECT_EQ(saldos(), (QStringList{"1|1|1|1|1", "2|0|1|0|1"}));
}

TEST_F(InventariosTest, ADatabaseMadeBeforeTheStockTakesGetsTheirTables)
{
    qm::test::RecordingPresenter mensagens;
    const qm::ConnectionParams parametros = c().params();
    c().close();
    c().open(parametros);
    // Drops both stock-take tables so the database looks like one made before stock-takes existed.
    c().execute("DROP TABLE itens_inventario");
    c().execute("DROP TABLE inventarios");
    // Relation names are stored in upper case in rdb$relations.
    const QString existem = "SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name IN ('INVENTARIOS', "
                            "'ITENS_INVENTARIO')";
    ASSERT_EQ(db.scalar(existem).toInt(), 0);
    AplicaAjustesEsquema();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(db.scalar(existem).toInt(), 2);
    // Both tables must come back with their unique UX_ indexes; the refused second open below
    // relies on them.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM rdb$indices WHERE rdb$unique_flag = 1 AND rdb$relation_name IN "
                        "('INVENTARIOS', 'ITENS_INVENTARIO') AND rdb$index_name STARTING WITH 'UX_'")
                  .toInt(),
              2);
    // And the counts work on them, one open per stock included.
    cad.produto(1, dec("2"), dec("1"));
    cad.estoqueProduto(1, 1, dec("2"), dec("1"));
    int inv = 0;
    int outro = 0;
    ASSERT_EQ(abre(1, &inv), "");
    EXPECT_NE(abre(1, &outro), "");
    ASSERT_EQ(conta(inv, 1, "3"), "");
    ASSERT_EQ(fecha(inv, false), "");
    EXPECT_EQ(saldos(), QStringList{"1|3|1|3|1"});
    // Run again, the steps find nothing to do.
    AplicaAjustesEsquema();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

} // namespace
