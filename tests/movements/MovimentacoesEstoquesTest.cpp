// The movement engine on the embedded database: balances at the three levels, average costs,
// lots, the journal, loans and their returns, reversals, and every refusal leaving nothing
// behind.

#include "Ambiente.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "EstoqueTeste.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using qm::Decimal;
using qm::test::dec;
using qm::test::executaNaTransacao;

namespace {

// Fixture for every test in this file. Each test gets its own TestDatabase and a Cadastro that
// seeds rows through it. Helpers run one engine call inside executaNaTransacao and return its
// message, where an empty string means the call succeeded. Readers pull balances and costs back
// out of the tables.
class Movimentacoes : public ::testing::Test {
protected:
    // Some tests below change these two settings, for example the per-case loops that set the
    // decimal places and the zeroed-product rule. Setting them here gives each test the same
    // start: values with 2 decimals, and exits beyond the balance refused.
    Movimentacoes()
    {
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
    }

    qm::Connection& c() { return db.connection(); }
    TdmMovimentacoesEstoques& engine() { return *dmMovimentacoesEstoques(); }

    // These wrappers return the message the transaction helper reports. Tests compare it with ""
    // for success or with the exact refusal text. For refusals, tests also compare estado() before
    // and after, to show that nothing was written.
    QString entrada(const TVOEntrada& vo) { return executaNaTransacao(c(), [&] { engine().Entrada(vo); }); }
    QString saida(const TVOSaida& vo) { return executaNaTransacao(c(), [&] { engine().Saida(vo); }); }
    // The default return date of 10 March falls after the loan exit's default date of 2 March from
    // novaSaida.
    QString devolucao(int idEmprestimo, Decimal quantidade, QDate data = QDate(2024, 3, 10))
    {
        return executaNaTransacao(c(), [&] { engine().Devolucao(idEmprestimo, quantidade, data); });
    }
    QString excluir(int idMovimentacao)
    {
        return executaNaTransacao(c(), [&] { engine().Excluir(idMovimentacao); });
    }

    QVariant valor(const QString& sql, const QVariantHash& params = {}) { return db.scalar(sql, params); }
    // An invalid result becomes -999999, a value no expectation here uses. A missing row or NULL
    // therefore fails the comparison instead of reading as zero.
    Decimal decimal(const QString& sql, const QVariantHash& params = {})
    {
        const QVariant x = valor(sql, params);
        return x.isValid() ? x.value<Decimal>() : Decimal(-999999);
    }
    Decimal quantidadeProduto(int p)
    {
        return decimal("SELECT quantidade FROM produtos WHERE id_produto = :p", {{"p", p}});
    }
    Decimal custoProduto(int p) { return decimal("SELECT custo_medio FROM produtos WHERE id_produto = :p", {{"p", p}}); }
    Decimal quantidadeEstoque(int e, int p)
    {
        return decimal("SELECT quantidade FROM estoques_produtos WHERE id_estoque = :e AND id_produto = :p",
                       {{"e", e}, {"p", p}});
    }
    Decimal custoEstoque(int e, int p)
    {
        return decimal("SELECT custo_medio FROM estoques_produtos WHERE id_estoque = :e AND id_produto = :p",
                       {{"e", e}, {"p", p}});
    }
    Decimal quantidadeLote(int idLote)
    {
        return decimal("SELECT quantidade FROM lotes WHERE id_lote = :l", {{"l", idLote}});
    }
    // toInt() on an invalid result gives 0, so a count query that yields nothing reads as zero
    // rows.
    int contagem(const QString& sql, const QVariantHash& params = {}) { return valor(sql, params).toInt(); }
    // Takes the highest journal id. Tests call it right after a post to get that post's row, so
    // they depend on each insert getting a larger id than the ones before.
    int ultimaMovimentacao()
    {
        return valor("SELECT MAX(id_movimentacao_estoque) FROM movimentacoes_estoques").toInt();
    }
    // A text snapshot of the stock tables. Refusal tests take it before the call and compare it
    // afterwards.
    QString estado() { return qm::test::estadoDoEstoque(c()); }

    // Builds an entry dated 1 March with document NF1 and module ENT. Fields left unset, such as
    // supplier, module id, lot and flags, keep their defaults, which the entry-journal test shows
    // are stored as null or N.
    static TVOEntrada novaEntrada(int estoque, int produto, Decimal quantidade, Decimal valorUnitario)
    {
        TVOEntrada vo;
        vo.IdEstoque = estoque;
        vo.IdProduto = produto;
        vo.Quantidade = quantidade;
        vo.ValorUnitario = valorUnitario;
        vo.Data = QDate(2024, 3, 1);
        vo.Documento = QStringLiteral("NF1");
        vo.Modulo = QStringLiteral("ENT");
        return vo;
    }

    // Builds an ordinary exit dated 2 March. It is not a loan and not a transfer, it writes a
    // journal row (GeraMovimentacao S), and it is not yet deducted (Baixado N). The
    // Baixado/GeraMovimentacao test shows this combination takes the quantity off the balance and
    // writes one journal row.
    static TVOSaida novaSaida(int estoque, int produto, Decimal quantidade, Decimal valorUnitario = dec("1"))
    {
        TVOSaida vo;
        vo.IdEstoque = estoque;
        vo.IdProduto = produto;
        vo.Quantidade = quantidade;
        vo.ValorUnitario = valorUnitario;
        vo.Data = QDate(2024, 3, 2);
        vo.Documento = QStringLiteral("REQ9");
        vo.DevolucaoEmprestimo = QStringLiteral("N");
        vo.Modulo = QStringLiteral("SAI");
        vo.Transferencia = QStringLiteral("N");
        vo.GeraMovimentacao = QStringLiteral("S");
        vo.Baixado = QStringLiteral("N");
        return vo;
    }

    // Declared before cadastro on purpose: members are built in declaration order, and cadastro's
    // initializer calls db.connection().
    qm::test::TestDatabase db;
    qm::test::Cadastro cadastro{db.connection()};
};

// ---------------------------------------------------------------------------------------------
// Entries

TEST_F(Movimentacoes, EntradaRecalculaOsCustosMediosDoEstoqueEDoProduto)
{
    // One row of the cost table. Quantities and costs are text in the comma-decimal form dec()
    // reads. Stock 1 is the one that receives the entry; stock 2 holds the product's balance
    // elsewhere.
    struct Caso {
        const char* nome;
        int casas;
        const char* qtdEstoque;
        const char* custoEstoque;
        const char* qtdOutroEstoque;  // the product's balance in another stock
        const char* custoProduto;
        const char* quantidade;
        const char* valorUnitario;
        const char* devolucaoEmprestimo;
        const char* esperadoEstoque;
        const char* esperadoProduto;
    };
    // Worked rows: 10 at 3 plus 10 at 5 is 80/20 = 4. With stock 1 empty, stock 1 takes 5 while
    // the product averages 10 at 3 with 10 at 5 to get 4. A negative prior balance is ignored, so
    // the entry's 2,5 becomes the cost. For the product in the fourth row, 10 at 3 plus 5 at 2,5
    // is 42,5/15 = 2,833 → 2,83. Ties go to the even neighbour: 1,005 → 1, 1,015 → 1,02, 0,165 →
    // 0,16.
    const Caso casos[] = {
        {"primeira entrada, produto vazio", 2, "0", "0", "0", "0", "10", "5", "", "5", "5"},
        {"estoque vazio, produto com saldo em outro estoque", 2, "0", "0", "10", "3", "10", "5", "", "5", "4"},
        {"estoque negativo, produto negativo", 2, "-2", "7", "0", "7", "5", "2,5", "", "2,5", "2,5"},
        {"estoque negativo, produto positivo", 2, "-2", "7", "12", "3", "5", "2,5", "", "2,5", "2,83"},
        {"10 a 5,00 sobre 10 a 3,00", 2, "10", "3", "0", "3", "10", "5", "", "4", "4"},
        {"empate para o par de baixo", 2, "1", "1", "0", "1", "1", "1,01", "", "1", "1"},
        {"empate para o par de cima", 2, "1", "1,01", "0", "1,01", "1", "1,02", "", "1,02", "1,02"},
        {"empate exato 0,165 fica 0,16", 2, "1", "0,16", "0", "0,16", "1", "0,17", "", "0,16", "0,16"},
        // 7,1049 / 7 = 1,014985...: rounded once it is 1,01; rounded to four places first
        // (1,0150) and then to two it would be 1,02.
        {"arredonda uma vez so", 2, "6", "1", "0", "1", "1", "1,1049", "", "1,01", "1,01"},
        {"dizima com 2 casas", 2, "2", "1", "0", "1", "1", "2", "", "1,33", "1,33"},
        {"dizima com 3 casas", 3, "2", "1", "0", "1", "1", "2", "", "1,333", "1,333"},
        {"dizima com 4 casas", 4, "2", "1", "0", "1", "1", "2", "", "1,3333", "1,3333"},
        {"valor unitario com 4 casas arredondado na primeira entrada", 2, "0", "0", "0", "0", "1", "2,345", "", "2,34", "2,34"},
        {"quantidades fracionadas", 2, "0,5", "3,3333", "0", "3,3333", "0,25", "1,1111", "", "2,59", "2,59"},
        {"devolucao de emprestimo nao muda os custos", 2, "10", "3", "5", "3,5", "10", "5", "S", "3", "3,5"},
    };
    // Two stocks, so the product can hold a balance in stock 2. The product-level average counts
    // that balance; stock 1's average does not.
    cadastro.estoque(1);
    cadastro.estoque(2);
    // Each case uses a fresh product id, so no case reads rows left by an earlier one.
    int produto = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++produto;
        // Decimal places can vary per case. The three repeating-decimal rows are 4/3 at 2, 3 and 4
        // places.
        ambiente().AMB_CasasDecimaisVALOR = caso.casas;
        const Decimal qtdEstoque = dec(caso.qtdEstoque);
        const Decimal qtdOutro = dec(caso.qtdOutroEstoque);
        // The product's quantity is seeded as the sum of its two stocks, so the product and its
        // stocks start consistent.
        cadastro.produto(produto, qtdEstoque + qtdOutro, dec(caso.custoProduto));
        cadastro.estoqueProduto(1, produto, qtdEstoque, dec(caso.custoEstoque));
        cadastro.estoqueProduto(2, produto, qtdOutro, dec(caso.custoProduto));

        TVOEntrada vo = novaEntrada(1, produto, dec(caso.quantidade), dec(caso.valorUnitario));
        // Empty for every row except the last. There "S" marks the entry as a loan coming back,
        // and that row expects both costs left as they were.
        vo.DevolucaoEmprestimo = QString::fromUtf8(caso.devolucaoEmprestimo);
        ASSERT_EQ(entrada(vo), "");

        EXPECT_EQ(custoEstoque(1, produto), dec(caso.esperadoEstoque));
        EXPECT_EQ(custoProduto(produto), dec(caso.esperadoProduto));
        // Only stock 1 moves. Stock 2 keeps its balance, and the product's total grows by the
        // entered quantity.
        EXPECT_EQ(quantidadeEstoque(1, produto), qtdEstoque + dec(caso.quantidade));
        EXPECT_EQ(quantidadeEstoque(2, produto), qtdOutro);
        EXPECT_EQ(quantidadeProduto(produto), qtdEstoque + qtdOutro + dec(caso.quantidade));
        const bool devolucao = QByteArray(caso.devolucaoEmprestimo) == "S";
        // The journal value is quantity × unit value, for example 10 × 5 = 50. For a loan return
        // it is Decimal(), not the product of the two.
        EXPECT_EQ(decimal("SELECT valor FROM movimentacoes_estoques WHERE id_produto = :p", {{"p", produto}}),
                  devolucao ? Decimal() : dec(caso.quantidade) * dec(caso.valorUnitario));
    }
}

TEST_F(Movimentacoes, EntradaGravaALinhaDoDiarioComOsCamposDoChamador)
{
    cadastro.estoque(1);
    cadastro.produto(1);
    cadastro.estoqueProduto(1, 1);
    // Supplier 4 exists, so the order-receipt case can name it without being refused.
    cadastro.fornecedor(4);

    struct Caso {
        const char* nome;
        int fornecedor;
        int idModulo;
        const char* modulo;
        const char* devolucao;
        const char* transferencia;
        // id_fornecedor, id_modulo, modulo, devolucao_emprestimo, transferencia as stored
        const char* esperado;
    };
    // A zero supplier or module id is stored as null. Any mark other than an exact "S", including
    // lowercase "s", is stored as N.
    const Caso casos[] = {
        {"entrada manual sem fornecedor", 0, 0, "ENT", "", "", "null|null|ENT|N|N"},
        {"recebimento de pedido", 4, 77, "PEDID", "", "", "4|77|PEDID|N|N"},
        {"metade de transferencia", 0, 0, "ENT", "", "S", "null|null|ENT|N|S"},
        {"marcas fora de S viram N", 0, 0, "ENT", "s", "X", "null|null|ENT|N|N"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Every case posts the same 2,5 at 1,2345, so the same value assertion holds for each
        // journal row written.
        TVOEntrada vo = novaEntrada(1, 1, dec("2,5"), dec("1,2345"));
        vo.IdFornecedor = caso.fornecedor;
        vo.IdModulo = caso.idModulo;
        vo.Modulo = caso.modulo;
        vo.DevolucaoEmprestimo = caso.devolucao;
        vo.Transferencia = caso.transferencia;
        ASSERT_EQ(entrada(vo), "");
        qm::Query q(c(), "SELECT operacao, data, valor, id_lote, id_estoque, quantidade, id_produto, documento, "
                         "id_fornecedor, id_modulo, modulo, devolucao_emprestimo, transferencia, id_requisitante, "
                         "id_departamento, id_aplicacao FROM movimentacoes_estoques "
                         "WHERE id_movimentacao_estoque = :id");
        // Reads back only the row this case just posted. Earlier cases' rows are in the same
        // table.
        q.bind("id", ultimaMovimentacao());
        ASSERT_TRUE(q.first());
        EXPECT_EQ(q.value("OPERACAO").toString(), "EE");
        EXPECT_EQ(q.value("DATA").toDate(), QDate(2024, 3, 1));
        EXPECT_EQ(q.value("VALOR").value<Decimal>(), dec("3,0862"));  // 2,5 x 1,2345 = 3,08625, half to even
        EXPECT_FALSE(q.value("ID_LOTE").isValid());
        EXPECT_EQ(q.value("ID_ESTOQUE").toInt(), 1);
        EXPECT_EQ(q.value("QUANTIDADE").value<Decimal>(), dec("2,5"));
        EXPECT_EQ(q.value("ID_PRODUTO").toInt(), 1);
        EXPECT_EQ(q.value("DOCUMENTO").toString(), "NF1");
        // NULL prints as "null". Other values are trimmed, so any padding of fixed-width columns
        // does not affect the joined comparison.
        auto texto = [](const QVariant& x) { return x.isValid() ? x.toString().trimmed() : QStringLiteral("null"); };
        EXPECT_EQ(QStringList({texto(q.value("ID_FORNECEDOR")), texto(q.value("ID_MODULO")), texto(q.value("MODULO")),
                               texto(q.value("DEVOLUCAO_EMPRESTIMO")), texto(q.value("TRANSFERENCIA"))})
                      .join('|'),
                  caso.esperado);
        // Requester, department and application belong to exits. An entry leaves all three null.
        EXPECT_FALSE(q.value("ID_REQUISITANTE").isValid());
        EXPECT_FALSE(q.value("ID_DEPARTAMENTO").isValid());
        EXPECT_FALSE(q.value("ID_APLICACAO").isValid());
    }
}

TEST_F(Movimentacoes, EntradaDeLoteSomaNoLoteDoMesmoCodigoEEstoqueOuCriaUmNovo)
{
    cadastro.estoque(1);
    cadastro.estoque(2);
    // The fourth argument "S" makes product 1 lot-controlled, so each entry below has to name a
    // lot code.
    cadastro.produto(1, dec("5"), dec("2"), "S");
    cadastro.estoqueProduto(1, 1, dec("5"), dec("2"));
    cadastro.estoqueProduto(2, 1);
    // Lot 1000 holds stock 1's whole balance of 5, so lot and stock totals agree from the start.
    cadastro.lote(1000, 1, 1, "L1", QDate(2030, 1, 1), dec("5"));

    // The same code in the same stock: added to the lot, whose validity stays.
    TVOEntrada vo = novaEntrada(1, 1, dec("3"), dec("2"));
    vo.Lote = "L1";
    // A later validity is offered. The assertion below shows that an existing lot keeps the
    // validity it already had.
    vo.Validade = QDate(2031, 6, 30);
    ASSERT_EQ(entrada(vo), "");
    EXPECT_EQ(quantidadeLote(1000), dec("8"));
    EXPECT_EQ(valor("SELECT validade FROM lotes WHERE id_lote = 1000").toDate(), QDate(2030, 1, 1));
    EXPECT_EQ(valor("SELECT id_lote FROM movimentacoes_estoques WHERE id_movimentacao_estoque = :id",
                    {{"id", ultimaMovimentacao()}}).toInt(), 1000);

    // The same code in another stock is another lot, made with the entry's validity.
    vo.IdEstoque = 2;
    vo.Quantidade = dec("4");
    ASSERT_EQ(entrada(vo), "");
    qm::Query lote(c(), "SELECT id_lote, validade, quantidade FROM lotes WHERE id_estoque = 2 AND descricao = 'L1'");
    ASSERT_TRUE(lote.first());
    const int novoLote = lote.value(0).toInt();
    EXPECT_NE(novoLote, 1000);
    EXPECT_EQ(lote.value(1).toDate(), QDate(2031, 6, 30));
    EXPECT_EQ(lote.value(2).value<Decimal>(), dec("4"));
    // Closed before the checks below open further statements on the same connection.
    lote.close();
    EXPECT_EQ(valor("SELECT id_lote FROM movimentacoes_estoques WHERE id_movimentacao_estoque = :id",
                    {{"id", ultimaMovimentacao()}}).toInt(), novoLote);

    // A new code in the first stock is a third lot.
    vo.IdEstoque = 1;
    vo.Lote = "L2";
    vo.Quantidade = dec("1");
    ASSERT_EQ(entrada(vo), "");
    // Three lots: 1000 (L1 in stock 1), the new L1 in stock 2, and L2 in stock 1.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM lotes WHERE id_produto = 1"), 3);
    // Stock 1 holds 5 + 3 + 1 = 9 and stock 2 holds 4, so the product holds 13. Stock 1's lots sum
    // to 8 + 1 = 9, matching its balance.
    EXPECT_EQ(quantidadeEstoque(1, 1), dec("9"));
    EXPECT_EQ(quantidadeEstoque(2, 1), dec("4"));
    EXPECT_EQ(quantidadeProduto(1), dec("13"));
    EXPECT_EQ(decimal("SELECT SUM(quantidade) FROM lotes WHERE id_estoque = 1"), dec("9"));
}

TEST_F(Movimentacoes, EntradaRecusadaNaoDeixaRastro)
{
    cadastro.estoque(1);
    cadastro.produto(1);
    cadastro.estoqueProduto(1, 1);
    // Product 2 is seeded inactive (sixth argument "I"). Product 3 is lot-controlled. Supplier 2
    // is seeded inactive.
    cadastro.produto(2, {}, {}, "N", "N", "I");
    cadastro.estoqueProduto(1, 2);
    cadastro.produto(3, {}, {}, "S");
    cadastro.estoqueProduto(1, 3);
    cadastro.fornecedor(1);
    cadastro.fornecedor(2, "I");

    struct Caso {
        const char* mensagem;
        std::function<void(TVOEntrada&)> ajusta;
    };
    // Each adjustment breaks one thing in an otherwise valid entry, so each message points to one
    // check. Stock 5 is non-zero but has no row for product 1, so that case reaches the
    // stock-product lookup.
    const Caso casos[] = {
        {"O estoque não foi selecionado.", [](TVOEntrada& vo) { vo.IdEstoque = 0; }},
        {"O produto não foi selecionado", [](TVOEntrada& vo) { vo.IdProduto = 0; }},
        {"A quantidade que está entrando deve ser maior que 0.", [](TVOEntrada& vo) { vo.Quantidade = Decimal(); }},
        {"A quantidade que está entrando deve ser maior que 0.", [](TVOEntrada& vo) { vo.Quantidade = dec("-1"); }},
        // Below the quantity columns' last decimal: it would post nothing.
        {"A quantidade que está entrando deve ser maior que 0.", [](TVOEntrada& vo) { vo.Quantidade = dec("0,0004"); }},
        {"Produto não encontrado.", [](TVOEntrada& vo) { vo.IdProduto = 99; }},
        {"O produto está inativo.", [](TVOEntrada& vo) { vo.IdProduto = 2; }},
        {"O lote precisa ser preenchido.", [](TVOEntrada& vo) { vo.IdProduto = 3; vo.Lote = "   "; vo.Validade = QDate(2030, 1, 1); }},
        {"A data de validade do lote precisa ser preenchida.", [](TVOEntrada& vo) { vo.IdProduto = 3; vo.Lote = "L1"; }},
        {"Fornecedor não encontrado.", [](TVOEntrada& vo) { vo.IdFornecedor = 99; }},
        {"Fornecedor está inativo.", [](TVOEntrada& vo) { vo.IdFornecedor = 2; }},
        {"Estoque do produto não encontrado.", [](TVOEntrada& vo) { vo.IdEstoque = 5; }},
    };
    // Taken once, before any case runs. Every refusal must leave the same state, so a partial row
    // left by one case would also fail every later comparison.
    const QString antes = estado();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        TVOEntrada vo = novaEntrada(1, 1, dec("2"), dec("3"));
        // A valid, active supplier is set by default, so only the supplier cases can be refused on
        // supplier grounds.
        vo.IdFornecedor = 1;
        caso.ajusta(vo);
        EXPECT_EQ(entrada(vo), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(estado(), antes);
    }
}

TEST_F(Movimentacoes, MotorRecusaTrabalharForaDeUmaTransacao)
{
    cadastro.estoque(1);
    cadastro.produto(1);
    cadastro.estoqueProduto(1, 1);
    const QString antes = estado();
    try {
        // Called directly, not through executaNaTransacao, with no transaction open. The engine
        // has to refuse by throwing DbError, and estado() shows it wrote nothing.
        engine().Entrada(novaEntrada(1, 1, dec("1"), dec("1")));
        FAIL() << "a entrada passou sem transação";
    } catch (const qm::DbError& e) {
        EXPECT_EQ(e.message(), "Não há transação ativa.");
    }
    EXPECT_EQ(estado(), antes);
}

// ---------------------------------------------------------------------------------------------
// Exits

class Saidas : public Movimentacoes {
protected:
    // Shared exit data. Product 1: 10 at 2 in stock 1. Product 2: inactive. Product 3:
    // lot-controlled, with 5 in lot 1001 of stock 1 and 3 in lot 1002 of stock 2, both coded "A".
    // Product 4: fifth argument "S"; the refusal cases show it then needs an application.
    // Requesters 1 (active) and 2 (inactive) are in department 7 and get permissao(…, 1);
    // requester 3 is in department 8.
    Saidas()
    {
        cadastro.estoque(1);
        cadastro.estoque(2);
        cadastro.produto(1, dec("10"), dec("2"));
        cadastro.estoqueProduto(1, 1, dec("10"), dec("2"));
        cadastro.produto(2, dec("10"), {}, "N", "N", "I");
        cadastro.estoqueProduto(1, 2, dec("10"));
        cadastro.produto(3, dec("8"), {}, "S");
        cadastro.estoqueProduto(1, 3, dec("5"));
        cadastro.estoqueProduto(2, 3, dec("3"));
        cadastro.lote(1001, 1, 3, "A", QDate(2030, 1, 1), dec("5"));
        cadastro.lote(1002, 2, 3, "A", QDate(2030, 1, 1), dec("3"));
        cadastro.produto(4, dec("10"), {}, "N", "S");
        cadastro.estoqueProduto(1, 4, dec("10"));
        cadastro.aplicacao(1);
        cadastro.requisitante(1, 7);
        cadastro.permissao(1, 1);
        cadastro.requisitante(2, 7, "I");
        cadastro.permissao(2, 1);
        cadastro.requisitante(3, 8);  // may take from no stock
    }
};

TEST_F(Saidas, SaidaRecusadaNaoDeixaRastro)
{
    struct Caso {
        const char* mensagem;
        std::function<void(TVOSaida&)> ajusta;
    };
    // Every case starts from a valid exit of 1 of product 1 by requester 1. Product 3 without a
    // lot, or with lot 1002 of the other stock, finds no lot. 5,001 is over lot 1001's 5, and
    // 10,001 is over stock 1's 10.
    const Caso casos[] = {
        {"A quantidade que está saindo do estoque deve ser maior que 0.", [](TVOSaida& vo) { vo.Quantidade = Decimal(); }},
        {"A quantidade que está saindo do estoque deve ser maior que 0.", [](TVOSaida& vo) { vo.Quantidade = dec("-3"); }},
        {"Produto não encontadao.", [](TVOSaida& vo) { vo.IdProduto = 99; }},
        {"O produto está inativo, produtos inativos não podem ser movimentados.", [](TVOSaida& vo) { vo.IdProduto = 2; }},
        {"Requisitante não encontrado.", [](TVOSaida& vo) { vo.IdRequisitante = 99; }},
        {"Requisitante inativo, um requisitante inativo não pode gerar saídas do estoque.", [](TVOSaida& vo) { vo.IdRequisitante = 2; }},
        {"Esse requisitante não possui permissão para efetuar saídas nesse estoque.", [](TVOSaida& vo) { vo.IdRequisitante = 3; }},
        {"Lote não encontrado.", [](TVOSaida& vo) { vo.IdProduto = 3; }},
        {"Lote não encontrado.", [](TVOSaida& vo) { vo.IdProduto = 3; vo.IdLote = 1002; }},  // lot of stock 2
        {"A quantidade que está saindo deve sermenor ou igual a quantidade total no lote.",
         [](TVOSaida& vo) { vo.IdProduto = 3; vo.IdLote = 1001; vo.Quantidade = dec("5,001"); }},
        {"A aplicação precisa ser preenchida.", [](TVOSaida& vo) { vo.IdProduto = 4; }},
        {"Aplicação não encontada.", [](TVOSaida& vo) { vo.IdProduto = 4; vo.IdAplicacao = 99; }},
        {"A data da devolução precisa ser preenchida.", [](TVOSaida& vo) { vo.DevolucaoEmprestimo = "S"; }},
        {"Estoque não encontrado.", [](TVOSaida& vo) { vo.IdEstoque = 2; vo.IdRequisitante = 0; }},
        {"A quantidade que está saindo deve ser menor ou igual a quantidade total em estoque.",
         [](TVOSaida& vo) { vo.Quantidade = dec("10,001"); }},
    };
    const QString antes = estado();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        // The same unit value and module as the default, so the last case is refused only because
        // 10,001 is over the 10 held.
        TVOSaida vo = novaSaida(1, 1, dec("1"));
        vo.IdRequisitante = 1;
        caso.ajusta(vo);
        EXPECT_EQ(saida(vo), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(estado(), antes);
    }
}

TEST_F(Saidas, SaidaAlemDoSaldoDependeDoModuloEDaConfiguracaoDeRequisicoes)
{
    struct Caso {
        const char* modulo;
        const char* requisitarProdutoZerado;
        const char* mensagem;
        const char* saldoFinal;
    };
    // Only an SAI exit with the setting at "N" is refused, and it leaves the balance at 10. With
    // SAI at "S", or from the REQUI module either way, 11 out of 10 leaves -1 in both the stock
    // and the product.
    const Caso casos[] = {
        {"SAI", "N", "A quantidade que está saindo deve ser menor ou igual a quantidade total em estoque.", "10"},
        {"SAI", "S", "", "-1"},
        {"REQUI", "N", "", "-1"},
        {"REQUI", "S", "", "-1"},
    };
    // Products from 11 upward, so the fixture's products 1 to 4 are not touched.
    int produto = 10;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.modulo) + " / " + caso.requisitarProdutoZerado);
        ++produto;
        cadastro.produto(produto, dec("10"));
        cadastro.estoqueProduto(1, produto, dec("10"));
        // Changed per case. The fixture constructor puts it back to "N" for the next test.
        ambiente().AMB_REQ_RequisitarProdutoZerado = caso.requisitarProdutoZerado;
        TVOSaida vo = novaSaida(1, produto, dec("11"));
        vo.Modulo = caso.modulo;
        EXPECT_EQ(saida(vo), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(quantidadeEstoque(1, produto), dec(caso.saldoFinal));
        EXPECT_EQ(quantidadeProduto(produto), dec(caso.saldoFinal));
    }
}

TEST_F(Saidas, BaixadoEGeraMovimentacaoDecidemSaldoDiarioEEmprestimo)
{
    struct Caso {
        const char* baixado;
        const char* geraMovimentacao;
        const char* devolucaoEmprestimo;
        int requisitante;
        const char* saldo;
        int linhasDiario;
        int emprestimos;
    };
    // Baixado "N" takes 2 off the balance (10 → 8); any other value leaves 10. A journal row is
    // written only when GeraMovimentacao is exactly "S". A loan row appears only when a journal
    // row is written and DevolucaoEmprestimo is "S".
    const Caso casos[] = {
        {"N", "S", "N", 1, "8", 1, 0},   // stock exit
        {"N", "S", "S", 1, "8", 1, 1},   // loan from the stock-exit screen
        {"N", "N", "N", 1, "8", 0, 0},   // item added to a requisition
        {"N", "N", "S", 1, "8", 0, 0},   // non-consumable item added to a requisition
        {"S", "S", "N", 1, "10", 1, 0},  // requisition delivered
        {"S", "S", "S", 1, "10", 1, 1},  // non-consumable delivered
        {"S", "S", "N", 3, "10", 1, 0},  // at delivery the stock permission is not asked again
        {"S", "N", "N", 1, "10", 0, 0},
        {"", "S", "N", 1, "10", 1, 0},   // anything but "N" counts as deducted earlier
        {"N", "", "N", 1, "8", 0, 0},    // anything but "S" writes no journal row
    };
    int produto = 10;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string("Baixado=") + caso.baixado + " GeraMovimentacao=" + caso.geraMovimentacao
                     + " DevolucaoEmprestimo=" + caso.devolucaoEmprestimo);
        ++produto;
        cadastro.produto(produto, dec("10"), dec("2"));
        cadastro.estoqueProduto(1, produto, dec("10"), dec("2"));
        // An exit at 1,5 against a cost of 2. The cost assertions below show that no combination
        // of flags changes either average cost.
        TVOSaida vo = novaSaida(1, produto, dec("2"), dec("1,5"));
        vo.IdRequisitante = caso.requisitante;
        vo.Baixado = caso.baixado;
        vo.GeraMovimentacao = caso.geraMovimentacao;
        vo.DevolucaoEmprestimo = caso.devolucaoEmprestimo;
        // A return date is always set, so the loan cases are not refused for lacking one.
        vo.DataDevolucao = QDate(2024, 4, 2);
        vo.Modulo = "REQUI";
        vo.IdModulo = 55;
        ASSERT_EQ(saida(vo), "");
        EXPECT_EQ(quantidadeEstoque(1, produto), dec(caso.saldo));
        EXPECT_EQ(quantidadeProduto(produto), dec(caso.saldo));
        EXPECT_EQ(custoEstoque(1, produto), dec("2"));
        EXPECT_EQ(custoProduto(produto), dec("2"));
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_estoques WHERE id_produto = :p", {{"p", produto}}),
                  caso.linhasDiario);
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis WHERE id_produto = :p", {{"p", produto}}),
                  caso.emprestimos);
    }
}

TEST_F(Saidas, SaidaGravaDiarioEEmprestimoComRequisitanteEDepartamento)
{
    // Product 4 with application 1 and requester 1, lent until 1 May. One exit therefore fills
    // both the journal and the loan table.
    TVOSaida vo = novaSaida(1, 4, dec("2,5"), dec("1,2345"));
    vo.IdRequisitante = 1;
    vo.IdAplicacao = 1;
    vo.DevolucaoEmprestimo = "S";
    vo.DataDevolucao = QDate(2024, 5, 1);
    vo.Modulo = "SAI";
    ASSERT_EQ(saida(vo), "");

    const int id = ultimaMovimentacao();
    qm::Query m(c(), "SELECT operacao, data, valor, id_lote, id_estoque, quantidade, id_produto, documento, "
                     "devolucao_emprestimo, id_requisitante, id_departamento, id_aplicacao, id_modulo, modulo, "
                     "transferencia, id_fornecedor FROM movimentacoes_estoques WHERE id_movimentacao_estoque = :id");
    m.bind("id", id);
    ASSERT_TRUE(m.first());
    EXPECT_EQ(m.value("OPERACAO").toString(), "SS");
    EXPECT_EQ(m.value("DATA").toDate(), QDate(2024, 3, 2));
    // Same 2,5 × 1,2345 product as the entry test, stored as 3,0862.
    EXPECT_EQ(m.value("VALOR").value<Decimal>(), dec("3,0862"));
    EXPECT_FALSE(m.value("ID_LOTE").isValid());
    EXPECT_EQ(m.value("QUANTIDADE").value<Decimal>(), dec("2,5"));
    EXPECT_EQ(m.value("DOCUMENTO").toString(), "REQ9");
    EXPECT_EQ(m.value("DEVOLUCAO_EMPRESTIMO").toString(), "S");
    EXPECT_EQ(m.value("ID_REQUISITANTE").toInt(), 1);
    // The department is not in the value object. It comes from requester 1, seeded in department
    // 7.
    EXPECT_EQ(m.value("ID_DEPARTAMENTO").toInt(), 7);
    EXPECT_EQ(m.value("ID_APLICACAO").toInt(), 1);
    // IdModulo was never set, so it keeps its default and is stored as null, as it is for entries
    // without a module id.
    EXPECT_FALSE(m.value("ID_MODULO").isValid());
    EXPECT_EQ(m.value("MODULO").toString(), "SAI");
    EXPECT_EQ(m.value("TRANSFERENCIA").toString(), "N");
    EXPECT_FALSE(m.value("ID_FORNECEDOR").isValid());
    m.close();

    // The loan row links back to the exit's journal id. It starts with nothing returned and
    // devolvido N.
    qm::Query e(c(), "SELECT id_produto, id_requisitante, id_departamento, data, data_devolucao, "
                     "id_movimentacao_estoque, quantidade, quantidade_devolvida, devolvido "
                     "FROM movimentacoes_nao_consumiveis");
    ASSERT_TRUE(e.first());
    EXPECT_EQ(e.value("ID_PRODUTO").toInt(), 4);
    EXPECT_EQ(e.value("ID_REQUISITANTE").toInt(), 1);
    EXPECT_EQ(e.value("ID_DEPARTAMENTO").toInt(), 7);
    EXPECT_EQ(e.value("DATA").toDate(), QDate(2024, 3, 2));
    EXPECT_EQ(e.value("DATA_DEVOLUCAO").toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(e.value("ID_MOVIMENTACAO_ESTOQUE").toInt(), id);
    EXPECT_EQ(e.value("QUANTIDADE").value<Decimal>(), dec("2,5"));
    EXPECT_EQ(e.value("QUANTIDADE_DEVOLVIDA").value<Decimal>(), Decimal());
    EXPECT_EQ(e.value("DEVOLVIDO").toString(), "N");
    // Exactly one loan row exists, since no other exit in this test is a loan.
    EXPECT_FALSE(e.next());
}

TEST_F(Saidas, SaidaSemRequisitanteETransferenciaSemAplicacao)
{
    // The exit half of a transfer of a product that asks for an application, with no requester.
    TVOSaida vo = novaSaida(1, 4, dec("3"));
    // With Transferencia "S", product 4 is accepted without an application, and no requester is
    // needed. All three exit-party columns stay null.
    vo.Transferencia = "S";
    ASSERT_EQ(saida(vo), "");
    qm::Query m(c(), "SELECT id_requisitante, id_departamento, id_aplicacao, transferencia "
                     "FROM movimentacoes_estoques");
    ASSERT_TRUE(m.first());
    EXPECT_FALSE(m.value(0).isValid());
    EXPECT_FALSE(m.value(1).isValid());
    EXPECT_FALSE(m.value(2).isValid());
    EXPECT_EQ(m.value(3).toString(), "S");
    m.close();
    // Not yet deducted, so the exit takes 3 off both levels: 10 − 3 = 7.
    EXPECT_EQ(quantidadeEstoque(1, 4), dec("7"));
    EXPECT_EQ(quantidadeProduto(4), dec("7"));
}

TEST_F(Saidas, SaidaDeLoteBaixaLoteEstoqueEProduto)
{
    // Takes all 5 of lot 1001. Lot 1002 in stock 2 is not touched, so the product goes from 8 to
    // 3.
    TVOSaida vo = novaSaida(1, 3, dec("5"));
    vo.IdLote = 1001;
    ASSERT_EQ(saida(vo), "");
    EXPECT_EQ(quantidadeLote(1001), Decimal());
    EXPECT_EQ(quantidadeLote(1002), dec("3"));
    EXPECT_EQ(quantidadeEstoque(1, 3), Decimal());
    EXPECT_EQ(quantidadeProduto(3), dec("3"));
    EXPECT_EQ(valor("SELECT id_lote FROM movimentacoes_estoques").toInt(), 1001);
}

// ---------------------------------------------------------------------------------------------
// Loans and returns

class Emprestimos : public Movimentacoes {
protected:
    // Product 5: 10 at cost 3, lot-controlled, held entirely in lot 1005 of stock 1. The lot, the
    // stock and the product therefore always hold the same quantity. Requester 1 is in department
    // 7 and gets permissao(1, 1).
    Emprestimos()
    {
        cadastro.estoque(1);
        cadastro.produto(5, dec("10"), dec("3"), "S", "N", "A", "N");
        cadastro.estoqueProduto(1, 5, dec("10"), dec("3"));
        cadastro.lote(1005, 1, 5, "LT", QDate(2030, 5, 5), dec("10"));
        cadastro.requisitante(1, 7);
        cadastro.permissao(1, 1);
    }

    // Lends `quantidade` from lot LT; returns the loan's identifier.
    int empresta(const char* quantidade)
    {
        // A loan at zero unit value, from lot 1005, due back on 1 April, with document EMP1. The
        // return entries are expected to repeat this document.
        TVOSaida vo = novaSaida(1, 5, dec(quantidade), Decimal());
        vo.IdLote = 1005;
        vo.IdRequisitante = 1;
        vo.DevolucaoEmprestimo = "S";
        vo.DataDevolucao = QDate(2024, 4, 1);
        vo.Documento = "EMP1";
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_EQ(saida(vo), "");
        // Keeps the exit's journal id for tests that revert the loan's exit. The loan's own id is
        // found through that journal id.
        saidaDoEmprestimo = ultimaMovimentacao();
        return valor("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis "
                     "WHERE id_movimentacao_estoque = :id", {{"id", saidaDoEmprestimo}}).toInt();
    }

    void confereSaldos(const char* quantidade)
    {
        EXPECT_EQ(quantidadeLote(1005), dec(quantidade));
        EXPECT_EQ(quantidadeEstoque(1, 5), dec(quantidade));
        EXPECT_EQ(quantidadeProduto(5), dec(quantidade));
    }

    // Gives "<returned> <devolvido>", for example "2 N" after returning 2 of 5, or "sem
    // empréstimo" once the loan row is gone.
    QString situacao(int emprestimo)
    {
        qm::Query q(c(), "SELECT quantidade_devolvida, devolvido FROM movimentacoes_nao_consumiveis "
                         "WHERE id_mov_nao_consumivel = :id");
        q.bind("id", emprestimo);
        if (!q.first())
            return "sem empréstimo";
        return q.value(0).value<Decimal>().toString() + " " + q.value(1).toString();
    }

    int saidaDoEmprestimo = 0;
};

TEST_F(Emprestimos, EmprestimoDeCincoDevolvidoEmDuasVezesEDepoisRecusado)
{
    // Lending 5 of 10 leaves 5 at every level, and nothing is returned yet.
    const int emprestimo = empresta("5");
    confereSaldos("5");
    EXPECT_EQ(situacao(emprestimo), "0 N");

    // A partial return: 2 of 5 come back, so 3 are still out and the loan stays open.
    ASSERT_EQ(devolucao(emprestimo, dec("2"), QDate(2024, 3, 10)), "");
    EXPECT_EQ(situacao(emprestimo), "2 N");
    confereSaldos("7");

    // The return entry goes back into the same lot, at no value, without touching the costs.
    qm::Query r(c(), "SELECT operacao, data, valor, id_lote, id_estoque, quantidade, documento, devolucao_emprestimo, "
                     "id_fornecedor, modulo, id_modulo, transferencia FROM movimentacoes_estoques "
                     "WHERE id_movimentacao_estoque = :id");
    r.bind("id", ultimaMovimentacao());
    ASSERT_TRUE(r.first());
    EXPECT_EQ(r.value("OPERACAO").toString(), "EE");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(r.value("VALOR").value<Decimal>(), Decimal());
    EXPECT_EQ(r.value("ID_LOTE").toInt(), 1005);
    EXPECT_EQ(r.value("QUANTIDADE").value<Decimal>(), dec("2"));
    EXPECT_EQ(r.value("DOCUMENTO").toString(), "EMP1");
    EXPECT_EQ(r.value("DEVOLUCAO_EMPRESTIMO").toString(), "S");
    EXPECT_FALSE(r.value("ID_FORNECEDOR").isValid());
    // The return entry is tied to the loan: module MOVNCONSU with the loan's id. The document EMP1
    // comes from the loan's exit.
    EXPECT_EQ(r.value("MODULO").toString(), "MOVNCONSU");
    EXPECT_EQ(r.value("ID_MODULO").toInt(), emprestimo);
    EXPECT_EQ(r.value("TRANSFERENCIA").toString(), "N");
    r.close();
    EXPECT_EQ(valor("SELECT validade FROM lotes WHERE id_lote = 1005").toDate(), QDate(2030, 5, 5));
    EXPECT_EQ(custoProduto(5), dec("3"));
    EXPECT_EQ(custoEstoque(1, 5), dec("3"));

    // The remaining 3 make 5 of 5, so the loan is marked returned and the balances are back at 10.
    ASSERT_EQ(devolucao(emprestimo, dec("3"), QDate(2024, 3, 11)), "");
    EXPECT_EQ(situacao(emprestimo), "5 S");
    confereSaldos("10");
    // Each return keeps its own row in devolucoes. Two rows summing to 5 means the returned total
    // is not stored as a single running figure.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM devolucoes WHERE id_mov_nao_consumivel = :l", {{"l", emprestimo}}), 2);
    EXPECT_EQ(decimal("SELECT SUM(quantidade) FROM devolucoes"), dec("5"));

    const QString antes = estado();
    // Nothing is outstanding (5 − 5 = 0), so even 1 more is refused, and estado() shows nothing
    // changed.
    EXPECT_EQ(devolucao(emprestimo, dec("1")),
              "A quantidade que está devolvendo é maior que a quantidade a ser devolvida, corrija os valores e "
              "tente novamente.");
    EXPECT_EQ(estado(), antes);
}

TEST_F(Emprestimos, DevolucaoRecusada)
{
    const int emprestimo = empresta("5");
    // The snapshot is taken after the loan, so the comparison covers only what each refused return
    // might write.
    const QString antes = estado();
    struct Caso {
        int emprestimo;
        const char* quantidade;
        const char* mensagem;
    };
    // Zero and negative quantities are refused. Loan 999 does not exist. 5,001 is just over the 5
    // still out.
    const Caso casos[] = {
        {emprestimo, "0", "A quantidade deve ser maior que 0."},
        {emprestimo, "-1", "A quantidade deve ser maior que 0."},
        {999, "1", "A movimentação não foi encontrada. Tente novmaente caso o problema persista entre em contato "
                   "com o suporte técnico."},
        {emprestimo, "5,001", "A quantidade que está devolvendo é maior que a quantidade a ser devolvida, corrija os "
                              "valores e tente novamente."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        EXPECT_EQ(devolucao(caso.emprestimo, dec(caso.quantidade)), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(estado(), antes);
    }
}

TEST_F(Emprestimos, ReverterASaidaDoEmprestimoDepoisDeDevolucaoParcial)
{
    const int emprestimo = empresta("5");
    // After this return, 2 are back and 3 are still out.
    ASSERT_EQ(devolucao(emprestimo, dec("2")), "");
    confereSaldos("7");

    // Reverting the loan's exit also removes its return entries and its return log. 7 + 3 = 10,
    // with no double-counting of the 2 already returned.
    ASSERT_EQ(excluir(saidaDoEmprestimo), "");
    // Only the 3 still out come back; the 2 returned came back with their entry.
    confereSaldos("10");
    EXPECT_EQ(situacao(emprestimo), "sem empréstimo");
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM devolucoes"), 0);
    // No journal rows remain: neither the exit nor the return entry of 2.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_estoques"), 0);
    EXPECT_EQ(custoProduto(5), dec("3"));
}

TEST_F(Emprestimos, ReverterUmaDevolucaoReabreOEmprestimo)
{
    const int emprestimo = empresta("5");
    ASSERT_EQ(devolucao(emprestimo, dec("2")), "");
    // Returning the remaining 3 makes 5 of 5, which closes the loan.
    ASSERT_EQ(devolucao(emprestimo, dec("3")), "");
    EXPECT_EQ(situacao(emprestimo), "5 S");
    // The journal row of the second return, the entry of 3, taken before anything else is posted.
    const int ultimaDevolucao = ultimaMovimentacao();

    ASSERT_EQ(excluir(ultimaDevolucao), "");
    // Undoing the return of 3 brings the returned total back to 2 and reopens the loan. The 3
    // leave stock again: 10 → 7.
    EXPECT_EQ(situacao(emprestimo), "2 N");
    confereSaldos("7");
    // Two journal rows remain: the loan's exit and the first return's entry.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_estoques"), 2);
    // The return log of the loan goes as a whole.
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM devolucoes"), 0);

    // The reopened loan takes the rest again.
    ASSERT_EQ(devolucao(emprestimo, dec("3")), "");
    EXPECT_EQ(situacao(emprestimo), "5 S");
    confereSaldos("10");
}

TEST_F(Emprestimos, ReverterDevolucaoEnquantoOutraEstacaoDevolveOMesmoEmprestimo)
{
    // A return holds the loan and then takes the product; reverting a return entry must take
    // the loan before the product too, or each would end up waiting for the other.
    const int emprestimo = empresta("5");
    ASSERT_EQ(devolucao(emprestimo, dec("2")), "");
    const int entradaDaDevolucao = ultimaMovimentacao();

    // The other workstation, half-way through a return: the loan is locked, the product not yet.
    auto outra = db.openAnother();
    outra->startTransaction();
    {
        qm::Query q(*outra, "SELECT quantidade FROM movimentacoes_nao_consumiveis "
                            "WHERE id_mov_nao_consumivel = :id FOR UPDATE WITH LOCK");
        q.bind("id", emprestimo);
        ASSERT_TRUE(q.first());
    }

    QString resultado = "não terminou";
    // The reversal runs on its own thread and blocks on the loan row. resultado is read only after
    // join, which orders the write before the read.
    std::thread reversao([&] { resultado = excluir(entradaDaDevolucao); });

    // Wait until the reversal waits (bounded): a statement of it on the loan is still running.
    auto observador = db.openAnother();
    bool esperando = false;
    // Polls at most 400 times, 25 ms apart (about 10 seconds). A statement in state 1 reading the
    // loan table on another attachment means the reversal is stuck there. The observer's own query
    // contains that same text, so CURRENT_CONNECTION is excluded.
    for (int i = 0; i < 400 && !esperando; ++i) {
        qm::Query q(*observador, "SELECT COUNT(*) FROM mon$statements WHERE mon$state = 1 "
                                 "AND mon$attachment_id <> CURRENT_CONNECTION "
                                 "AND mon$sql_text CONTAINING 'FROM movimentacoes_nao_consumiveis'");
        esperando = q.first() && q.value(0).toInt() > 0;
        if (!esperando)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(esperando);

    // The return goes on to the product: free, since the reversal has not taken it.
    QString erroDaOutra;
    try {
        // If the reversal had locked the product before the loan, this lock would wait on it while
        // the reversal waited on this transaction. The engine would then report an error, and
        // erroDaOutra would record it.
        qm::Query q(*outra, "SELECT quantidade FROM produtos WHERE id_produto = 5 FOR UPDATE WITH LOCK");
        EXPECT_TRUE(q.first());
        q.close();
        // Committing releases the loan row, and the blocked reversal goes on to finish.
        outra->commit();
    } catch (const qm::DbError& e) {
        erroDaOutra = e.message();
        outra->rollback();
    }
    reversao.join();
    EXPECT_EQ(erroDaOutra, "");
    EXPECT_EQ(resultado, "");
    // The return of 2 is undone: nothing is returned, and the 2 leave stock again, 7 → 5.
    EXPECT_EQ(situacao(emprestimo), "0 N");
    confereSaldos("5");
}

TEST_F(Emprestimos, EmprestimoDeProdutoInativadoAindaPodeVoltar)
{
    // Returning goods is not new business: a tool lent before its product was made inactive
    // must still come back, or it stays out (and late) for ever.
    const int emprestimo = empresta("5");
    // The product is made inactive directly in the table after the loan went out.
    c().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 5");
    ASSERT_EQ(devolucao(emprestimo, dec("2")), "");
    EXPECT_EQ(situacao(emprestimo), "2 N");
    confereSaldos("7");
    EXPECT_EQ(custoProduto(5), dec("3"));

    // Any other entry of the inactive product is still refused.
    TVOEntrada vo = novaEntrada(1, 5, dec("1"), dec("3"));
    vo.Lote = "LT";
    vo.Validade = QDate(2030, 5, 5);
    const QString antes = estado();
    EXPECT_EQ(entrada(vo), "O produto está inativo.");
    EXPECT_EQ(estado(), antes);

    ASSERT_EQ(devolucao(emprestimo, dec("3")), "");
    EXPECT_EQ(situacao(emprestimo), "5 S");
    confereSaldos("10");
}

// Two workstations reverting movements of the same loan at once: the loan's exit on one, one of
// its return entries on the other. Each must wait for the other and then work on what the other
// left, whichever gets there first; taking the rows in different orders, they would deadlock.
TEST_F(Emprestimos, DuasEstacoesRevertemASaidaEUmaDevolucaoDoMesmoEmprestimo)
{
    struct Caso {
        const char* nome;
        bool saidaPrimeiro;  // the exit's reversal reaches the rows first
        const char* resultadoSaida;
        const char* resultadoDevolucao;
    };
    // Expected outcomes depend on which reversal reaches the rows first, but the final state is
    // the same in both orders.
    const Caso casos[] = {
        // The exit's reversal takes the loan and its returns with it; the return's reversal then
        // finds its row gone.
        {"a saida primeiro", true, "", "A movimentação de estoque não foi encontada."},
        // The return's reversal reopens the loan; the exit's reversal then puts back all 5.
        {"a devolucao primeiro", false, "", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case from the fixture's balances, whatever the one before left.
        for (const char* tabela : {"devolucoes", "movimentacoes_nao_consumiveis", "movimentacoes_estoques"})
            c().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabela)));
        c().execute("UPDATE lotes SET quantidade = 10");
        c().execute("UPDATE estoques_produtos SET quantidade = 10");
        c().execute("UPDATE produtos SET quantidade = 10");
        const int emprestimo = empresta("5");
        // Local copies of the two journal ids for the lambdas below: the loan's exit and the
        // return entry of 2.
        const int saidaDoEmprestimoAtual = saidaDoEmprestimo;
        ASSERT_EQ(devolucao(emprestimo, dec("2")), "");
        const int entradaDaDevolucao = ultimaMovimentacao();

        // Three extra connections: outra runs the second reversal, bloqueio holds the product, and
        // observador only reads the monitoring table.
        auto outra = db.openAnother();
        auto bloqueio = db.openAnother();
        auto observador = db.openAnother();
        // The server's id for a connection's attachment, used to match monitoring rows. -1 if the
        // query returns no row.
        auto conexao = [](qm::Connection& k) {
            qm::Query q(k, "SELECT CURRENT_CONNECTION FROM rdb$database");
            return q.first() ? q.value(0).toLongLong() : -1;
        };
        // Waits (bounded) until a statement of the attachment reading `tabela` is running: a lock
        // of that table holds it.
        auto esperaNa = [&](long long anexo, const char* tabela) {
            for (int i = 0; i < 400; ++i) {
                qm::Query q(*observador, "SELECT COUNT(*) FROM mon$statements WHERE mon$state = 1 "
                                         "AND mon$attachment_id = :a AND mon$sql_text CONTAINING :t");
                q.bind("a", anexo);
                q.bind("t", QString::fromLatin1(tabela));
                if (q.first() && q.value(0).toInt() > 0)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            return false;
        };

        // A third workstation holds the product, so both reversals stop on their way to it.
        bloqueio->startTransaction();
        {
            // Holding product 5 here makes whichever reversal starts first stop at the product,
            // after it has taken the loan.
            qm::Query q(*bloqueio, "SELECT quantidade FROM produtos WHERE id_produto = 5 FOR UPDATE WITH LOCK");
            ASSERT_TRUE(q.first());
        }
        QString resultadoSaida = "não terminou", resultadoDevolucao = "não terminou";
        auto revertSaida = [&] {
            // The Excluir overload that takes a connection, so each reversal runs on its own
            // connection: the fixture's or outra.
            resultadoSaida = executaNaTransacao(c(), [&] { engine().Excluir(saidaDoEmprestimoAtual, c()); });
        };
        auto revertDevolucao = [&] {
            resultadoDevolucao =
                executaNaTransacao(*outra, [&] { engine().Excluir(entradaDaDevolucao, *outra); });
        };
        // Attachment ids chosen by case, so the waits below watch the reversal that started first
        // and then the one that started second.
        const long long anexoPrimeiro = conexao(caso.saidaPrimeiro ? c() : *outra);
        const long long anexoSegundo = conexao(caso.saidaPrimeiro ? *outra : c());
        // The two lambdas have different types. Wrapping one in std::function gives the
        // conditional expression a common type.
        std::thread primeiro(caso.saidaPrimeiro ? std::function<void()>(revertSaida) : revertDevolucao);
        // The second thread starts only once the first is waiting on the product, which fixes the
        // order in which they reach the rows.
        EXPECT_TRUE(esperaNa(anexoPrimeiro, "FROM produtos"));
        std::thread segundo(caso.saidaPrimeiro ? std::function<void()>(revertDevolucao) : revertSaida);
        EXPECT_TRUE(esperaNa(anexoSegundo, "FROM movimentacoes_nao_consumiveis"));  // the loan the first holds
        // Releasing the product lets the first reversal finish and commit. The second then gets
        // the loan and works on what the first left behind.
        bloqueio->rollback();
        primeiro.join();
        segundo.join();

        EXPECT_EQ(resultadoSaida, QString::fromUtf8(caso.resultadoSaida));
        EXPECT_EQ(resultadoDevolucao, QString::fromUtf8(caso.resultadoDevolucao));
        // Either way the loan is gone with its returns, and all 10 are back.
        EXPECT_EQ(situacao(emprestimo), "sem empréstimo");
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_estoques"), 0);
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM devolucoes"), 0);
        confereSaldos("10");
    }
}

// ---------------------------------------------------------------------------------------------
// Reversals

TEST_F(Movimentacoes, ReverterEntradasESaidasRecalculaSaldosECustos)
{
    cadastro.estoque(1);
    struct Caso {
        const char* nome;
        // Posted in order: "E q v" an entry of q at v, "S q" an exit of q; the last one posted
        // is reverted.
        std::vector<const char*> movimentos;
        const char* saldo;
        const char* custo;
    };
    // Worked rows: 10 at 3 plus 10 at 5 is 20 at 4. Reverting either entry leaves 10 at (80 −
    // 50)/10 = 3, or (80 − 30)/10 = 5. In the rounding row, 7 at 1,43 minus 1 at 1 is 9,01/6 =
    // 1,5017 → 1,5. An exit's reversal only returns quantity: 16 → 20, cost 4. Reverting an entry
    // whose goods have left makes -8 and keeps 5.
    const Caso casos[] = {
        {"a unica entrada: o custo fica como estava", {"E 10 5"}, "0", "5"},
        {"a segunda de duas entradas", {"E 10 3", "E 10 5"}, "10", "3"},
        {"a primeira de duas entradas", {"E 10 5", "E 10 3", "*0"}, "10", "3"},
        {"entrada cuja quantidade ja saiu", {"E 10 5", "S 8", "*0"}, "-8", "5"},
        {"uma saida: o custo nao muda", {"E 10 3", "E 10 5", "S 4"}, "20", "4"},
        {"entrada com arredondamento", {"E 3 1", "E 3 2", "E 1 1"}, "6", "1,5"},
        // (11 x 1,82 - 100) / 1 would be -79,98: a cost below zero is kept as it stood.
        {"o custo recalculado ficaria negativo", {"E 10 10", "S 9", "E 10 1", "*0"}, "1", "1,82"},
        // (5 x 3 - 50) / -5 would be 7: nothing is left to average over.
        {"o saldo restante ficaria negativo", {"E 10 5", "E 10 1", "S 15", "*0"}, "-5", "3"},
    };
    int produto = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++produto;
        cadastro.produto(produto);
        cadastro.estoqueProduto(1, produto);
        std::vector<int> ids;
        int alvo = -1;
        for (const char* m : caso.movimentos) {
            const QStringList partes = QString::fromUtf8(m).split(' ');
            // A "*n" item posts nothing. It names, by index among the posted movements, the one to
            // revert.
            if (partes[0].startsWith('*')) {
                alvo = partes[0].mid(1).toInt();
                continue;
            }
            if (partes[0] == "E")
                ASSERT_EQ(entrada(novaEntrada(1, produto, dec(qPrintable(partes[1])), dec(qPrintable(partes[2])))), "");
            else
                ASSERT_EQ(saida(novaSaida(1, produto, dec(qPrintable(partes[1])))), "");
            // ids holds only posted movements, in order, so "*0" refers to the first of them.
            ids.push_back(ultimaMovimentacao());
        }
        // Without a "*n" item, the last movement posted is the one reverted.
        const int idAlvo = alvo >= 0 ? ids[size_t(alvo)] : ids.back();
        ASSERT_EQ(excluir(idAlvo), "");
        EXPECT_EQ(quantidadeEstoque(1, produto), dec(caso.saldo));
        EXPECT_EQ(quantidadeProduto(produto), dec(caso.saldo));
        EXPECT_EQ(custoEstoque(1, produto), dec(caso.custo));
        EXPECT_EQ(custoProduto(produto), dec(caso.custo));
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM movimentacoes_estoques WHERE id_movimentacao_estoque = :id",
                           {{"id", idAlvo}}), 0);
    }
}

TEST_F(Movimentacoes, TransferenciaMudaOCustoDoEstoqueQueRecebeMasNaoODoProduto)
{
    // Nothing enters or leaves the organisation in a transfer: the product keeps its total and its
    // cost, posted or reverted; only the receiving stock averages the goods in (and out again).
    cadastro.estoque(1);
    cadastro.estoque(2);
    struct Caso {
        const char* nome;
        // Balances as "quantity cost": stock 1 (the origin), stock 2 and the product, before the
        // transfer of 10 from 1 to 2 at `valor`; stock 2 after it and after reverting its entry.
        const char* origem;
        const char* destino;
        const char* produto;
        const char* valor;
        const char* destinoDepois;
        const char* destinoRevertido;
    };
    // First row: 10 at 2 into 10 at 4 gives 20 at 3; reverting gives (60 − 20)/10 = 4. Second row:
    // an empty stock takes the entry's 5. After reverting it holds 0 and keeps 5, because nothing
    // is left to average over.
    const Caso casos[] = {
        {"ao custo da origem", "10 2", "10 4", "20 3", "2", "20 3", "10 4"},
        // The product's total drops to 0 on the exit half; it must not take the entry's value.
        {"tudo para um estoque vazio a outro valor", "10 2", "0 0", "10 2", "5", "10 5", "0 5"},
    };
    // Splits "quantity cost" into a pair of Decimals.
    auto saldo = [](const char* texto) {
        const QStringList partes = QString::fromUtf8(texto).split(' ');
        return std::pair{dec(qPrintable(partes[0])), dec(qPrintable(partes[1]))};
    };
    int produto = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++produto;
        const auto [quantidadeOrigem, custoOrigem] = saldo(caso.origem);
        const auto [quantidadeDestino, custoDestino] = saldo(caso.destino);
        const auto [total, custo] = saldo(caso.produto);
        cadastro.produto(produto, total, custo);
        cadastro.estoqueProduto(1, produto, quantidadeOrigem, custoOrigem);
        cadastro.estoqueProduto(2, produto, quantidadeDestino, custoDestino);

        TVOSaida s = novaSaida(1, produto, dec("10"), dec(caso.valor));
        s.Transferencia = "S";
        TVOEntrada e = novaEntrada(2, produto, dec("10"), dec(caso.valor));
        e.Transferencia = "S";
        // Both halves in one transaction, exit first. The entry half is therefore the last journal
        // row, read on the next line.
        ASSERT_EQ(executaNaTransacao(c(), [&] { engine().Saida(s); engine().Entrada(e); }), "");
        const int entradaDaTransferencia = ultimaMovimentacao();
        // The exit takes 10 off and the entry puts 10 back, so the product's total and cost end as
        // they started.
        EXPECT_EQ(quantidadeProduto(produto), total);
        EXPECT_EQ(custoProduto(produto), custo);
        EXPECT_EQ(custoEstoque(1, produto), custoOrigem);
        EXPECT_EQ(std::pair(quantidadeEstoque(2, produto), custoEstoque(2, produto)), saldo(caso.destinoDepois));

        // Reverting the entry half alone: the goods leave the receiving stock (and the product's
        // total), whose cost goes back; the product's cost, which the entry did not move, stays.
        ASSERT_EQ(excluir(entradaDaTransferencia), "");
        // Only the entry half is undone, so the product's total drops by the 10 that left with the
        // exit half.
        EXPECT_EQ(quantidadeProduto(produto), total - dec("10"));
        EXPECT_EQ(custoProduto(produto), custo);
        EXPECT_EQ(std::pair(quantidadeEstoque(2, produto), custoEstoque(2, produto)), saldo(caso.destinoRevertido));
    }
}

TEST_F(Movimentacoes, ReverterSaidaNaoMudaUmCustoComMaisCasasQueAsDoValor)
{
    // A cost typed on the product screen may carry four decimals; a reversal that does not
    // recompute it leaves it alone.
    cadastro.estoque(1);
    cadastro.produto(1, dec("10"), dec("1,2345"));
    cadastro.estoqueProduto(1, 1, dec("10"), dec("1,2345"));
    // An exit of 4 and its reversal bring the balance back to 10. The asserts check that the
    // four-decimal cost is not rounded to the two value decimals.
    ASSERT_EQ(saida(novaSaida(1, 1, dec("4"))), "");
    ASSERT_EQ(excluir(ultimaMovimentacao()), "");
    EXPECT_EQ(custoProduto(1), dec("1,2345"));
    EXPECT_EQ(custoEstoque(1, 1), dec("1,2345"));
    EXPECT_EQ(quantidadeEstoque(1, 1), dec("10"));
}

TEST_F(Movimentacoes, ReverterEntradaDeLoteTiraDoLote)
{
    cadastro.estoque(1);
    // Product 1 is lot-controlled, so the entry below creates a lot, and it is the only lot in the
    // table.
    cadastro.produto(1, {}, {}, "S");
    cadastro.estoqueProduto(1, 1);
    TVOEntrada vo = novaEntrada(1, 1, dec("6"), dec("2"));
    vo.Lote = "X";
    vo.Validade = QDate(2030, 1, 1);
    ASSERT_EQ(entrada(vo), "");
    const int lote = valor("SELECT id_lote FROM lotes").toInt();
    TVOSaida s = novaSaida(1, 1, dec("4"));
    s.IdLote = lote;
    ASSERT_EQ(saida(s), "");
    const int idSaida = ultimaMovimentacao();
    // Relies on the exit's journal id being the entry's plus one. The lot and stock go from 2 to 2
    // − 6 = -4, with no refusal.
    ASSERT_EQ(excluir(idSaida - 1), "");  // the entry: the lot goes below zero, no refusal
    EXPECT_EQ(quantidadeLote(lote), dec("-4"));
    EXPECT_EQ(quantidadeEstoque(1, 1), dec("-4"));
    // Reverting the exit then puts the 4 back, and every level returns to 0.
    ASSERT_EQ(excluir(idSaida), "");
    EXPECT_EQ(quantidadeLote(lote), Decimal());
    EXPECT_EQ(quantidadeEstoque(1, 1), Decimal());
    EXPECT_EQ(quantidadeProduto(1), Decimal());
}

TEST_F(Movimentacoes, ReversaoRecusadaNaoDeixaRastro)
{
    cadastro.estoque(1);
    cadastro.requisitante(1, 7);
    struct Caso {
        const char* mensagem;
        // Prepares the rows and returns the journal row to revert.
        std::function<int(int produto)> prepara;
    };
    // Each case builds a valid movement and then damages a row it depends on. Product 999 is used
    // for none, and each case gets its own product.
    const Caso casos[] = {
        {"A movimentação de estoque não foi encontada.", [&](int) { return 999; }},
        {"O produto não foi encontrado.",
         [&](int p) {
             // EXPECT rather than ASSERT, because these lambdas return an int.
             EXPECT_EQ(entrada(novaEntrada(1, p, dec("1"), dec("1"))), "");
             c().execute("DELETE FROM produtos WHERE id_produto = :p", {{"p", p}});
             return ultimaMovimentacao();
         }},
        {"Estoque não encontrado.",
         [&](int p) {
             EXPECT_EQ(entrada(novaEntrada(1, p, dec("1"), dec("1"))), "");
             c().execute("DELETE FROM estoques_produtos WHERE id_produto = :p", {{"p", p}});
             return ultimaMovimentacao();
         }},
        // A lot-controlled product whose exit names no lot (delivered without one).
        {"Lote não encontrado.",
         [&](int p) {
             // The product is made lot-controlled after seeding. The exit names no lot and gets
             // through because Baixado is "S" and the module is REQUI.
             c().execute("UPDATE produtos SET validade = 'S' WHERE id_produto = :p", {{"p", p}});
             TVOSaida vo = novaSaida(1, p, dec("1"));
             vo.Baixado = "S";
             vo.Modulo = "REQUI";
             EXPECT_EQ(saida(vo), "");
             return ultimaMovimentacao();
         }},
        {"Quantidade devolvida não encontrada.",
         [&](int p) {
             // A loan already deducted (Baixado S), then a return of 1, then the loan row is
             // deleted. The return entry, the last journal row, then has no loan to reduce.
             TVOSaida vo = novaSaida(1, p, dec("2"));
             vo.IdRequisitante = 1;
             vo.Baixado = "S";
             vo.DevolucaoEmprestimo = "S";
             vo.DataDevolucao = QDate(2024, 4, 1);
             EXPECT_EQ(saida(vo), "");
             const int loan = valor("SELECT MAX(id_mov_nao_consumivel) FROM movimentacoes_nao_consumiveis").toInt();
             EXPECT_EQ(devolucao(loan, dec("1")), "");
             c().execute("DELETE FROM movimentacoes_nao_consumiveis WHERE id_mov_nao_consumivel = :l", {{"l", loan}});
             return ultimaMovimentacao();
         }},
    };
    int produto = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        ++produto;
        // Every case starts from 10 at cost 1 in stock 1, so the posts in prepara are not refused.
        cadastro.produto(produto, dec("10"), dec("1"));
        cadastro.estoqueProduto(1, produto, dec("10"), dec("1"));
        const int id = caso.prepara(produto);
        // Taken after prepara, so the damaged rows are part of the state that the refused reversal
        // must leave exactly as it found it.
        const QString antes = estado();
        EXPECT_EQ(excluir(id), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(estado(), antes);
    }
}

} // namespace
