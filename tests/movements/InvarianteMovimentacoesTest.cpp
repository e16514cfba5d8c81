// A long, seeded, reproducible sequence of random engine operations (entries, exits, returns,
// reversals, many of them refused) on the embedded database. After every committed operation
// the product total equals the sum of its stock rows and, for a lot-controlled product, the lots
// of each stock add up to its stock row; after every refused one nothing has changed.

#include "Ambiente.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "EstoqueTeste.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using qm::Decimal;
using qm::test::dec;

namespace {

// A fixed seed makes the whole sequence repeat exactly, and the trace at each step prints it, so a
// failing step can be replayed under the debugger.
constexpr unsigned kSemente = 20240607;
// The closing expectations of at least 10 accepted operations of each kind and 20 refusals hold
// for this count together with this seed; changing either can change which operations the draws
// produce.
constexpr int kOperacoes = 300;

// Each draw takes the next value from one generator, so adding, removing or reordering a draw
// shifts every operation that follows it, not just the one changed.
class Sorteio {
public:
    explicit Sorteio(unsigned semente) : gerador_(semente) {}

    // 0 .. n-1
    int ate(int n) { return int(gerador_() % unsigned(n)); }
    // The percentage is out of 100, so chance(3) is true for draws 0, 1 and 2 of ate(100), about
    // three times in a hundred.
    bool chance(int porcento) { return ate(100) < porcento; }
    // Picks one element by index; the list must not be empty, and every caller below checks
    // emptiness first or passes a literal list.
    template <typename T>
    T um(const std::vector<T>& itens) { return itens[size_t(ate(int(itens.size())))]; }

    // A quantity up to `maximo` units with three decimals, now and then a fourth one (which the
    // engine rounds to the three the balances keep).
    Decimal quantidade(int maximo)
    {
        // The amount in thousandths runs from 1 to maximo*1000, so it is never zero; for example
        // maximo 20 gives 0.001 up to 20.000.
        const int64_t milesimos = 1 + ate(maximo * 1000);
        // Adds a fourth decimal digit of 1 to 9, never 0, so the extra place is really present;
        // for example 1234 thousandths becomes 12341 to 12349, that is 1.2341 to 1.2349.
        if (chance(15))
            return Decimal::fromScaled(milesimos * 10 + 1 + ate(9), 4);
        return Decimal::fromScaled(milesimos, 3);
    }
    // A unit value from 0 to 49.9999 with four decimals; zero is possible.
    Decimal valor() { return Decimal::fromScaled(ate(500000), 4); }

private:
    std::mt19937 gerador_;
};

// Each test gets a fresh database; db is declared before cadastro because cadastro is built on
// db's connection, and members are built in declaration order.
class Invariante : public ::testing::Test {
protected:
    Invariante()
    {
        // These environment settings are global and are read by the engine during every operation
        // of the test.
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        for (int e : {1, 2})
            cadastro.estoque(e);
        // 1 and 3 plain (3 asks for an application and has no row in stock 2), 2 and 4 in lots.
        cadastro.produto(1, dec("30"), dec("2"));
        // The two stock rows add up to 20 + 10 = 30, the product total, so the invariant already
        // holds before the first operation.
        cadastro.estoqueProduto(1, 1, dec("20"), dec("2"));
        cadastro.estoqueProduto(2, 1, dec("10"), dec("2"));
        // A lot-controlled product starts with no quantity anywhere, so its stock rows and its
        // lots both sum to zero.
        cadastro.produto(2, {}, {}, "S");
        cadastro.estoqueProduto(1, 2);
        cadastro.estoqueProduto(2, 2);
        // All 5 units are in stock 1, matching the total.
        cadastro.produto(3, dec("5"), dec("7"), "N", "S");
        cadastro.estoqueProduto(1, 3, dec("5"), dec("7"));
        cadastro.produto(4, {}, {}, "S", "N", "A", "N");
        cadastro.estoqueProduto(1, 4);
        cadastro.estoqueProduto(2, 4);
        // Operations below draw requisitante 0 to 3 and application 0 or 1, so both registered and
        // unregistered ones are tried.
        cadastro.aplicacao(1);
        cadastro.requisitante(1, 5);
        cadastro.permissao(1, 1);
        cadastro.permissao(1, 2);
        cadastro.requisitante(2, 6);
        cadastro.permissao(2, 1);
        cadastro.requisitante(3, 6, "I");
    }

    qm::Connection& c() { return db.connection(); }

    // Collects the first column of every row as an int; used to draw existing ids for the next
    // operation.
    std::vector<int> ids(const QString& sql)
    {
        std::vector<int> resultado;
        qm::Query q(c(), sql);
        q.open();
        while (q.next())
            resultado.push_back(q.value(0).toInt());
        return resultado;
    }

    // Every broken balance, as text; empty when the three levels agree.
    QString divergencias()
    {
        QString erros;
        // The product level: each product's total against the sum of its stock rows.
        qm::Query produtos(c(), "SELECT p.id_produto, p.quantidade, (SELECT SUM(ep.quantidade) FROM estoques_produtos ep "
                                "WHERE ep.id_produto = p.id_produto) FROM produtos p");
        produtos.open();
        while (produtos.next())
            if (produtos.value(1).value<Decimal>() != produtos.value(2).value<Decimal>())
                erros += QStringLiteral("produto %1: total %2, estoques %3\n")
                             .arg(produtos.value(0).toInt())
                             .arg(produtos.value(1).value<Decimal>().toString(), produtos.value(2).value<Decimal>().toString());
        // The lot level applies only to products whose validade is 'S'; COALESCE makes a stock row
        // with no lots compare against 0, so a product-2 row still at zero in stock 2 passes.
        qm::Query lotes(c(), "SELECT ep.id_estoque, ep.id_produto, ep.quantidade, (SELECT COALESCE(SUM(l.quantidade), 0) "
                             "FROM lotes l WHERE l.id_estoque = ep.id_estoque AND l.id_produto = ep.id_produto) "
                             "FROM estoques_produtos ep JOIN produtos p ON (p.id_produto = ep.id_produto) "
                             "WHERE p.validade = 'S'");
        lotes.open();
        while (lotes.next())
            if (lotes.value(2).value<Decimal>() != lotes.value(3).value<Decimal>())
                erros += QStringLiteral("estoque %1 produto %2: saldo %3, lotes %4\n")
                             .arg(lotes.value(0).toInt())
                             .arg(lotes.value(1).toInt())
                             .arg(lotes.value(2).value<Decimal>().toString(), lotes.value(3).value<Decimal>().toString());
        // An empty string means every product and every lot-controlled stock row agrees.
        return erros;
    }

    qm::test::TestDatabase db;
    qm::test::Cadastro cadastro{db.connection()};
};

TEST_F(Invariante, SequenciaAleatoriaMantemOsTresNiveisDeSaldo)
{
    Sorteio sorteio(kSemente);
    // The engine is obtained once and captured by reference in every operation lambda.
    TdmMovimentacoesEstoques& engine = *dmMovimentacoesEstoques();
    // Accepted operations are counted per name so the end of the test can check that each kind
    // actually committed.
    std::map<QString, int> aceitas;
    int recusadas = 0;

    for (int passo = 0; passo < kOperacoes; ++passo) {
        // The ids are read again at every step, so the draws pick only from rows that exist after
        // the previous commit or refusal.
        const std::vector<int> lotes = ids("SELECT id_lote FROM lotes");
        const std::vector<int> movimentacoes = ids("SELECT id_movimentacao_estoque FROM movimentacoes_estoques");
        const std::vector<int> emprestimos = ids("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis "
                                                 "WHERE devolvido = 'N'");
        // The draw splits the operations: below 35 an entry (35%), 35 to 64 an exit (30%), 65 to
        // 79 a return (15%), and 80 to 99 a reversal (20%).
        const int tipo = sorteio.ate(100);
        QString nome;
        std::function<void()> operacao;

        if (tipo < 35) {
            TVOEntrada vo;
            vo.IdEstoque = 1 + sorteio.ate(2);
            // About 3% of entries name product 9, which was never registered.
            vo.IdProduto = sorteio.chance(3) ? 9 : 1 + sorteio.ate(4);
            // About 4% of entries carry a zero quantity.
            vo.Quantidade = sorteio.chance(4) ? Decimal() : sorteio.quantidade(20);
            vo.ValorUnitario = sorteio.valor();
            // The date moves forward one day per step, so movements are dated in the order they
            // are posted.
            vo.Data = QDate(2024, 1, 1).addDays(passo);
            vo.Documento = QStringLiteral("E%1").arg(passo);
            // Only three lot codes are used, so entries often hit the same lot again; about 5%
            // carry no lot or no validity at all.
            vo.Lote = sorteio.chance(5) ? QString() : sorteio.um<QString>({"A", "B", "C"});
            vo.Validade = sorteio.chance(5) ? QDate() : QDate(2030, 1, 1).addDays(sorteio.ate(400));
            vo.Modulo = "ENT";
            vo.Transferencia = sorteio.chance(10) ? "S" : "N";
            nome = "Entrada";
            // vo is captured by value, so the operation runs later, inside the transaction, with
            // exactly the values drawn here.
            operacao = [&engine, vo] { engine.Entrada(vo); };
        } else if (tipo < 65) {
            TVOSaida vo;
            vo.IdEstoque = 1 + sorteio.ate(2);
            vo.IdProduto = 1 + sorteio.ate(4);
            vo.Quantidade = sorteio.chance(3) ? Decimal() : sorteio.quantidade(12);
            vo.ValorUnitario = sorteio.valor();
            vo.Data = QDate(2024, 1, 1).addDays(passo);
            vo.Documento = QStringLiteral("S%1").arg(passo);
            vo.IdRequisitante = sorteio.ate(4);
            vo.Baixado = sorteio.chance(15) ? "S" : "N";
            vo.GeraMovimentacao = sorteio.chance(15) ? "N" : "S";
            // Mostly a lot of this product in this stock, as the exit screens offer; now and then
            // any lot, which an exit deducted now refuses. A delivery names the lot its
            // reservation took, always one of its own stock.
            const std::vector<int> proprios = ids(QStringLiteral("SELECT id_lote FROM lotes WHERE id_estoque = %1 "
                                                                 "AND id_produto = %2")
                                                      .arg(vo.IdEstoque)
                                                      .arg(vo.IdProduto));
            // Only a non-deducted exit may get a lot from the whole table, possibly of another
            // stock or product; otherwise a lot of this stock and product is used in 95% of cases,
            // or none when there are no such lots.
            if (vo.Baixado == "N" && !lotes.empty() && sorteio.chance(30))
                vo.IdLote = sorteio.um(lotes);
            else if (!proprios.empty() && !sorteio.chance(5))
                vo.IdLote = sorteio.um(proprios);
            vo.DevolucaoEmprestimo = sorteio.chance(30) ? "S" : "N";
            vo.DataDevolucao = sorteio.chance(90) ? QDate(2024, 6, 1) : QDate();
            vo.IdAplicacao = sorteio.chance(80) ? 1 : 0;
            vo.Modulo = sorteio.chance(20) ? "REQUI" : "SAI";
            vo.Transferencia = sorteio.chance(10) ? "S" : "N";
            nome = "Saida";
            operacao = [&engine, vo] { engine.Saida(vo); };
        } else if (tipo < 80) {
            // Only loans not yet returned are candidates; id 999 (about 5%, or always when none is
            // open) is expected to be refused.
            const int emprestimo = emprestimos.empty() || sorteio.chance(5) ? 999 : sorteio.um(emprestimos);
            // Up to 4 units, which may be more than the loan still holds.
            const Decimal quantidade = sorteio.quantidade(4);
            const QDate data = QDate(2024, 1, 1).addDays(passo);
            nome = "Devolucao";
            operacao = [&engine, emprestimo, quantidade, data] { engine.Devolucao(emprestimo, quantidade, data); };
        } else {
            // Id 999999 (about 5%, or always when there are no movements) is expected to be
            // refused.
            const int movimentacao = movimentacoes.empty() || sorteio.chance(5) ? 999999 : sorteio.um(movimentacoes);
            nome = "Excluir";
            operacao = [&engine, movimentacao] { engine.Excluir(movimentacao); };
        }

        // The snapshot is taken before the operation so a refusal can be checked against it.
        const QString antes = qm::test::estadoDoEstoque(c());
        // An empty result means the operation committed; otherwise it carries the refusal text.
        const QString recusa = qm::test::executaNaTransacao(c(), operacao);
        SCOPED_TRACE(QStringLiteral("passo %1 (%2), semente %3").arg(passo).arg(nome).arg(kSemente).toStdString());
        if (recusa.isEmpty()) {
            ++aceitas[nome];
            const QString erros = divergencias();
            // ASSERT stops at the first broken balance, so the trace names the step that broke it.
            ASSERT_TRUE(erros.isEmpty()) << erros.toStdString();
        } else {
            ++recusadas;
            // A refused operation must leave the stock state identical to the snapshot.
            ASSERT_EQ(qm::test::estadoDoEstoque(c()), antes) << "recusa: " << recusa.toStdString();
        }
    }

    // The sequence reaches every operation, both ways.
    for (const char* nome : {"Entrada", "Saida", "Devolucao", "Excluir"})
        EXPECT_GE(aceitas[nome], 10) << nome;
    EXPECT_GE(recusadas, 20);
}

} // namespace
