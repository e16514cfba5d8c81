// Several workstations posting entries and exits of the same products at the same time, on a
// real Firebird server started here on 127.0.0.1. Each workstation is a process of its own (this
// executable again, running only the worker below): one process cannot open a file another holds
// embedded, and separate processes are what separate workstations are. At the end the balances
// of products, stock rows and lots are what the journal says, every committed movement is in the
// journal, the average costs are what the journal gives when replayed in its order, and no
// workstation saw an error other than the engine's own refusals: they waited for each other.

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "EstoqueTeste.h"
#include "EstacoesDeTrabalho.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using qm::Decimal;
using qm::test::dec;

namespace {

constexpr int kEstacoes = 4;
constexpr int kOperacoesPorEstacao = 150;
constexpr int kLimiteEstacaoMs = 120000;   // a workstation stops posting after this long
constexpr int kEsperaEstacaoMs = 240000;   // and is killed if it has not ended after this long
constexpr int kProdutoSimples = 1;
constexpr int kProdutoComLotes = 2;


// The refusals a workstation may meet: not enough stock, or not enough in the lot.
bool recusaEsperada(const QString& mensagem)
{
    return mensagem == QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade total em estoque.")
        || mensagem == QStringLiteral("A quantidade que está saindo deve sermenor ou igual a quantidade total no lote.");
}

// ---------------------------------------------------------------------------------------------
// One workstation (runs in a child process)

void carimbaOrdem(qm::Connection& c);

class EstacaoDeTrabalho : public ::testing::Test {
public:
    void TestBody() override
    {
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        qm::Connection& c = dmConexao()->SQLCHA;
        qm::test::estacoes::abre(c);

        // The lots of the lot-controlled product, by stock.
        std::map<int, std::vector<int>> lotes;
        {
            qm::Query q(c, "SELECT id_estoque, id_lote FROM lotes WHERE id_produto = :p ORDER BY id_lote");
            q.bind("p", kProdutoComLotes);
            q.open();
            while (q.next())
                lotes[q.value(0).toInt()].push_back(q.value(1).toInt());
        }
        ASSERT_EQ(lotes.size(), 2u);

        std::mt19937 sorteio(qm::test::estacoes::semente());
        auto ate = [&](int n) { return int(sorteio() % unsigned(n)); };
        TdmMovimentacoesEstoques& engine = *dmMovimentacoesEstoques();
        int entradas = 0, saidas = 0, recusas = 0;
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < kOperacoesPorEstacao && relogio.elapsed() < kLimiteEstacaoMs; ++i) {
            const int estoque = 1 + ate(2);
            const bool comLotes = ate(2) == 1;
            const int produto = comLotes ? kProdutoComLotes : kProdutoSimples;
            const int lote = lotes[estoque][size_t(ate(2))];
            const bool entrada = ate(100) < 55;
            QString recusa;
            if (entrada) {
                TVOEntrada vo;
                vo.IdEstoque = estoque;
                vo.IdProduto = produto;
                vo.Quantidade = Decimal(1 + ate(5));
                vo.ValorUnitario = Decimal::fromScaled(ate(100000), 4);
                vo.Data = QDate(2024, 5, 1);
                vo.Documento = QStringLiteral("E%1").arg(i);
                vo.Modulo = QStringLiteral("ENT");
                if (comLotes) {
                    vo.Lote = lote == lotes[estoque][0] ? QStringLiteral("A") : QStringLiteral("B");
                    vo.Validade = QDate(2030, 1, 1);
                }
                recusa = qm::test::executaNaTransacao(c, [&] {
                    engine.Entrada(vo);
                    carimbaOrdem(c);
                });
            } else {
                TVOSaida vo;
                vo.IdEstoque = estoque;
                vo.IdProduto = produto;
                vo.Quantidade = Decimal(1 + ate(8));
                vo.ValorUnitario = Decimal::fromScaled(ate(100000), 4);
                vo.Data = QDate(2024, 5, 2);
                vo.Documento = QStringLiteral("S%1").arg(i);
                vo.IdLote = comLotes ? lote : 0;
                vo.DevolucaoEmprestimo = QStringLiteral("N");
                vo.Modulo = QStringLiteral("SAI");
                vo.Transferencia = QStringLiteral("N");
                vo.GeraMovimentacao = QStringLiteral("S");
                vo.Baixado = QStringLiteral("N");
                recusa = qm::test::executaNaTransacao(c, [&] {
                    engine.Saida(vo);
                    carimbaOrdem(c);
                });
            }
            if (recusa.isEmpty())
                ++(entrada ? entradas : saidas);
            else if (recusaEsperada(recusa))
                ++recusas;
            else
                ADD_FAILURE() << "operação " << i << ": " << recusa.toStdString();
        }
        c.close();
        printf("QM_RESULTADO %d %d %d\n", entradas, saidas, recusas);
        fflush(stdout);
    }
};

// Identifiers come from each workstation's own block, so their order is not the order in which
// the workstations got the product. The posting's row gets a number from a sequence while its
// transaction still holds the product: that order is.
void carimbaOrdem(qm::Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO ordem_teste (id_movimentacao_estoque, ordem) SELECT id_movimentacao_estoque, "
                             "NEXT VALUE FOR seq_ordem_teste FROM movimentacoes_estoques "
                             "WHERE rdb$record_version = CURRENT_TRANSACTION"));
}

// The worker exists only in a process started with the database to work on.
[[maybe_unused]] const bool estacaoRegistrada =
    qm::test::estacoes::registra<EstacaoDeTrabalho>(__FILE__, __LINE__);

// ---------------------------------------------------------------------------------------------
// The journal replayed

// (qo x co + u x q) / (qo + q) rounded half-to-even to 2 places, for whole quantities; an empty
// or negative balance takes u.
Decimal custoMedio(Decimal qo, Decimal co, Decimal q, Decimal u)
{
    if (qo <= Decimal(0))
        return u.rounded(2);
    const int64_t numerador = (qo * co + u * q).raw();   // exact: whole quantities
    const int64_t divisor = (qo + q).toInt64() * 100;    // raw / (divisor) = cents
    int64_t centavos = numerador / divisor;
    const int64_t resto = numerador % divisor;
    if (2 * resto > divisor || (2 * resto == divisor && centavos % 2 != 0))
        ++centavos;
    return Decimal::fromScaled(centavos, 2);
}

struct Saldo {
    Decimal quantidade;
    Decimal custo;
};

class MultiplasEstacoes : public ::testing::Test {
protected:
    MultiplasEstacoes()
    {
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
    }
    ~MultiplasEstacoes() override
    {
        dmConexao()->SQLCHA.close();
        servidor.para();
    }

    // Opening balances, posted through the engine so the journal explains them too (posted
    // here one after the other, they come first in identifier order).
    void abreOsSaldos()
    {
        qm::Connection& c = db.connection();
        c.execute(QStringLiteral("CREATE SEQUENCE seq_ordem_teste"));
        c.execute(QStringLiteral("CREATE TABLE ordem_teste (id_movimentacao_estoque INTEGER, ordem BIGINT)"));
        qm::test::Cadastro cadastro(c);
        for (int e : {1, 2})
            cadastro.estoque(e);
        cadastro.produto(kProdutoSimples);
        cadastro.produto(kProdutoComLotes, {}, {}, "S");
        for (int e : {1, 2})
            for (int p : {kProdutoSimples, kProdutoComLotes})
                cadastro.estoqueProduto(e, p);
        TdmMovimentacoesEstoques& engine = *dmMovimentacoesEstoques();
        for (int e : {1, 2}) {
            TVOEntrada vo;
            vo.IdEstoque = e;
            vo.IdProduto = kProdutoSimples;
            vo.Quantidade = Decimal(20);
            vo.ValorUnitario = Decimal(e + 1);
            vo.Data = QDate(2024, 4, 30);
            vo.Modulo = QStringLiteral("ENT");
            ASSERT_EQ(qm::test::executaNaTransacao(c, [&] { engine.Entrada(vo); }), "");
            for (const char* lote : {"A", "B"}) {
                vo.IdProduto = kProdutoComLotes;
                vo.Quantidade = Decimal(10);
                vo.Lote = QString::fromLatin1(lote);
                vo.Validade = QDate(2030, 1, 1);
                ASSERT_EQ(qm::test::executaNaTransacao(c, [&] { engine.Entrada(vo); }), "");
            }
        }
    }

    qm::test::TestDatabase db;
    qm::test::ServidorFirebird servidor;
};

TEST_F(MultiplasEstacoes, EntradasESaidasSimultaneasDoMesmoProdutoBatemComODiario)
{
    abreOsSaldos();
    const int linhasIniciais = db.scalar("SELECT COUNT(*) FROM movimentacoes_estoques").toInt();
    dmConexao()->SQLCHA.close();  // the server takes the file over

    QString erro;
    ASSERT_TRUE(servidor.inicia(&erro)) << erro.toStdString();

    int movimentos = 0;
    // Each workstation counts its entries, exits and refusals.
    for (const std::vector<int>& contagens :
         qm::test::estacoes::executa(servidor, db.path(), kEstacoes, 1000, kEsperaEstacaoMs)) {
        ASSERT_EQ(contagens.size(), 3u);
        const int aceitas = contagens[0] + contagens[1];
        EXPECT_GT(aceitas, kOperacoesPorEstacao / 2);
        movimentos += aceitas;
    }

    qm::Connection& c = dmConexao()->SQLCHA;
    c.open({servidor.endereco(db.path()), QStringLiteral("SYSDBA"), servidor.senha()});

    // No committed movement was lost.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM movimentacoes_estoques").toInt(), linhasIniciais + movimentos);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ordem_teste").toInt(), movimentos);

    // Stock rows, lots and product totals are what the journal says.
    const char* const consultas[] = {
        "SELECT ep.id_estoque, ep.id_produto, ep.quantidade, (SELECT SUM(CASE m.operacao WHEN 'EE' THEN m.quantidade "
        "ELSE -m.quantidade END) FROM movimentacoes_estoques m WHERE m.id_estoque = ep.id_estoque AND m.id_produto = "
        "ep.id_produto) FROM estoques_produtos ep",
        "SELECT l.id_lote, l.id_produto, l.quantidade, (SELECT SUM(CASE m.operacao WHEN 'EE' THEN m.quantidade "
        "ELSE -m.quantidade END) FROM movimentacoes_estoques m WHERE m.id_lote = l.id_lote) FROM lotes l",
        "SELECT 0, p.id_produto, p.quantidade, (SELECT SUM(CASE m.operacao WHEN 'EE' THEN m.quantidade "
        "ELSE -m.quantidade END) FROM movimentacoes_estoques m WHERE m.id_produto = p.id_produto) FROM produtos p",
        "SELECT 0, p.id_produto, p.quantidade, (SELECT SUM(ep.quantidade) FROM estoques_produtos ep "
        "WHERE ep.id_produto = p.id_produto) FROM produtos p",
    };
    for (const char* sql : consultas) {
        SCOPED_TRACE(sql);
        qm::Query q(c, sql);
        q.open();
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            EXPECT_EQ(q.value(2).value<Decimal>(), q.value(3).value<Decimal>())
                << q.value(0).toInt() << "/" << q.value(1).toInt();
        }
        EXPECT_GT(linhas, 0);
    }

    // The average costs are the journal's entries applied one after the other in the order the
    // workstations got the product (carimbaOrdem), after the opening balances.
    std::map<int, Saldo> produtos;
    std::map<std::pair<int, int>, Saldo> estoques;
    {
        qm::Query q(c, "SELECT m.id_estoque, m.id_produto, m.operacao, m.quantidade, m.valor FROM "
                       "movimentacoes_estoques m LEFT JOIN ordem_teste o ON o.id_movimentacao_estoque = "
                       "m.id_movimentacao_estoque ORDER BY o.ordem NULLS FIRST, m.id_movimentacao_estoque");
        q.open();
        while (q.next()) {
            const int e = q.value(0).toInt();
            const int p = q.value(1).toInt();
            const Decimal quantidade = q.value(3).value<Decimal>();
            Saldo& produto = produtos[p];
            Saldo& estoque = estoques[{e, p}];
            if (q.value(2).toString() == "EE") {
                const Decimal unitario = q.value(4).value<Decimal>() / quantidade;  // exact: whole quantities
                produto.custo = custoMedio(produto.quantidade, produto.custo, quantidade, unitario);
                estoque.custo = custoMedio(estoque.quantidade, estoque.custo, quantidade, unitario);
                produto.quantidade += quantidade;
                estoque.quantidade += quantidade;
            } else {
                produto.quantidade -= quantidade;
                estoque.quantidade -= quantidade;
            }
        }
    }
    for (const auto& [p, saldo] : produtos)
        EXPECT_EQ(db.scalar("SELECT custo_medio FROM produtos WHERE id_produto = :p", {{"p", p}}).value<Decimal>(),
                  saldo.custo) << "produto " << p;
    for (const auto& [chave, saldo] : estoques)
        EXPECT_EQ(db.scalar("SELECT custo_medio FROM estoques_produtos WHERE id_estoque = :e AND id_produto = :p",
                            {{"e", chave.first}, {"p", chave.second}}).value<Decimal>(),
                  saldo.custo) << "estoque " << chave.first << " produto " << chave.second;

    c.close();
    servidor.para();
}

} // namespace
