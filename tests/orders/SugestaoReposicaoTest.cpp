// The reorder suggestion: which products of a stock it proposes, how much, from which supplier,
// and the open orders it writes through the orders' data module; then the screen driven as the
// stock-keeper drives it (stock, grid, quantity, "Retirar do Pedido", "Gerar Pedidos").

#include "PedidosTeste.h"
#include "TelaModal.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleSugestaoReposicao.h"
#include "TelasPedidos.h"
#include "uSugestaoReposicao.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>

using qm::Decimal;
using namespace qm::test;

namespace {

// Products of the fixture (stock kEstoque unless said otherwise). Minimum / maximum, entries
// (date, supplier, quantity, unit value), what makes them interesting:
constexpr int kUltimoFornecedor = 11;  // 10 / 50: 2 from supplier 5, later 2 from supplier 6 -> 6, 46 to order
constexpr int kNoMinimo = 12;          // 10 / 20: 10 from supplier 5 -> at the minimum, 10 to order
constexpr int kSemMaximo = 13;         // 5 / none: 2 from supplier 5 -> up to the minimum, 3 to order
constexpr int kSemFornecedor = 14;     // 5 / 0: 1 entry without supplier -> listed apart
constexpr int kFornecedorInativo = 15; // 5 / 0: 1 from 5, later 1 from inactive 7 -> supplier 5, 3 to order
constexpr int kAcima = 16;             // 5 / 0: 20 from 5 -> above the minimum, not listed
constexpr int kProdutoInativo = 17;    // 5 / 0: inactive, 1 from 5 -> not listed
constexpr int kComPedido = 18;         // 10 / 30: 5 from 6, an open order of 20 -> 5 to order
constexpr int kOutroEstoque = 2;       // kUltimoFornecedor has a row there too: 1 from supplier 5, earlier

constexpr int kFornecedorB = 6;
constexpr int kFornecedorInativo7 = 7;

class SugestaoReposicaoTest : public TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        c().execute("UPDATE casas_decimais SET quantidade = 3, valor = 2");
        Cadastro cadastro(c());
        cadastro.estoque(kEstoque);
        cadastro.estoque(kOutroEstoque);
        cadastro.fornecedor(kFornecedor);
        cadastro.fornecedor(kFornecedorB);
        cadastro.fornecedor(kFornecedorInativo7, "I");
        for (int p = kUltimoFornecedor; p <= kComPedido; ++p) {
            cadastro.produto(p);
            cadastro.estoqueProduto(kEstoque, p);
        }
        cadastro.estoqueProduto(kOutroEstoque, kUltimoFornecedor);
        // The entries are posted while the supplier and the product are still active.
        c().execute("UPDATE fornecedores SET ativo_inativo = 'A' WHERE id_fornecedor = 7");
        entrada(kUltimoFornecedor, kFornecedor, "2", "3", QDate(2024, 1, 2));
        entrada(kUltimoFornecedor, kFornecedorB, "2", "5", QDate(2024, 3, 1));
        entrada(kNoMinimo, kFornecedor, "10", "1,5", QDate(2024, 1, 2));
        entrada(kSemMaximo, kFornecedor, "2", "7", QDate(2024, 1, 2));
        entrada(kSemFornecedor, 0, "1", "2", QDate(2024, 1, 2));
        entrada(kFornecedorInativo, kFornecedor, "1", "2", QDate(2024, 1, 2));
        entrada(kFornecedorInativo, kFornecedorInativo7, "1", "2", QDate(2024, 5, 2));
        entrada(kAcima, kFornecedor, "20", "2", QDate(2024, 1, 2));
        entrada(kComPedido, kFornecedorB, "5", "2", QDate(2024, 1, 2));
        entrada(kUltimoFornecedor, kFornecedor, "1", "3", QDate(2024, 2, 1), kOutroEstoque);
        c().execute("UPDATE fornecedores SET ativo_inativo = 'I' WHERE id_fornecedor = 7");
        c().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 17");
        limites(kUltimoFornecedor, 10, 50);
        limites(kNoMinimo, 10, 20);
        limites(kSemMaximo, 5, -1);
        for (int p : {kSemFornecedor, kFornecedorInativo, kAcima, kProdutoInativo})
            limites(p, 5, 0);
        limites(kComPedido, 10, 30);
        limites(kUltimoFornecedor, 10, 50, kOutroEstoque);

        // An open order of 20 of kComPedido to supplier 6, and a cancelled one of 100 that counts
        // for nothing.
        for (const char* situacao : {"A", "C"}) {
            const int pedido = novoPedido(c(), *DmPedidos());
            const QString erro = executaNaTransacao(c(), [&] {
                DmPedidos()->IncluirItem(itemPedido(pedido, kComPedido, situacao[0] == 'A' ? "20" : "100", "2"));
            });
            ASSERT_EQ(erro, "");
            c().execute("UPDATE pedidos SET situacao = :s WHERE id_pedido = :p", {{"s", situacao}, {"p", pedido}});
        }
        pedidosAntes = db.scalar("SELECT MAX(id_pedido) FROM pedidos").toInt();
    }

    void TearDown() override
    {
        fSugestaoReposicao()->hide();
        TelaTeste::TearDown();
    }

    qm::Connection& c() { return db.connection(); }

    void entrada(int produto, int fornecedor, const char* quantidade, const char* valor, const QDate& data,
                 int estoque = kEstoque)
    {
        TVOEntrada vo;
        vo.IdEstoque = estoque;
        vo.IdProduto = produto;
        vo.Quantidade = dec(quantidade);
        vo.ValorUnitario = dec(valor);
        vo.Data = data;
        vo.IdFornecedor = fornecedor;
        vo.Modulo = QStringLiteral("ENT");
        const QString erro = executaNaTransacao(c(), [&] { dmMovimentacoesEstoques()->Entrada(vo, c()); });
        ASSERT_EQ(erro, "");
    }

    // A maximum of -1 is none (null).
    void limites(int produto, int minimo, int maximo, int estoque = kEstoque)
    {
        c().execute("UPDATE estoques_produtos SET estoque_minimo = :mi, estoque_maximo = :ma WHERE id_produto = :p "
                    "AND id_estoque = :e",
                    {{"mi", minimo}, {"ma", maximo < 0 ? QVariant() : QVariant(maximo)}, {"p", produto}, {"e", estoque}});
    }

    // The orders written since the fixture: "supplier|situation|stock|total", then per item
    // "product|quantity|unit value", by order number.
    QStringList pedidosNovos()
    {
        QStringList r;
        qm::Query q(c(), "SELECT id_pedido, id_fornecedor, situacao, id_estoque, total FROM pedidos WHERE id_pedido > "
                         ":n ORDER BY codigo");
        q.bind("n", pedidosAntes);
        q.open();
        while (q.next()) {
            r << QStringLiteral("%1|%2|%3|%4")
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString(), q.value(3).toString(), q.value(4).value<Decimal>().format(2, false));
            qm::Query i(c(), "SELECT id_produto, quantidade, valor FROM produtos_pedidos WHERE id_pedido = :p ORDER BY "
                             "id_produto");
            i.bind("p", q.value(0));
            i.open();
            while (i.next())
                r << QStringLiteral("  %1|%2|%3")
                         .arg(i.value(0).toInt())
                         .arg(i.value(1).value<Decimal>().format(3, false), i.value(2).value<Decimal>().format(2, false));
        }
        return r;
    }

    static QStringList descreve(const std::vector<TItemReposicao>& itens)
    {
        QStringList r;
        for (const TItemReposicao& i : itens)
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(i.CodigoProduto)
                     .arg(i.IdFornecedor)
                     .arg(i.Quantidade.format(3, false), i.Pendente.format(3, false), i.Sugerida.format(3, false),
                          i.ValorUnitario.format(2, false));
        return r;
    }

    // What a grid shows in the column titled `titulo`, top to bottom.
    static QStringList colunaDe(const DBGrid* g, const QString& titulo)
    {
        QStringList r;
        auto* m = g->model();
        for (int col = 0; col < m->columnCount(); ++col) {
            if (m->headerData(col, Qt::Horizontal).toString() != titulo)
                continue;
            for (int i = 0; i < m->rowCount(); ++i)
                r << m->index(i, col).data().toString();
        }
        return r;
    }

    int pedidosAntes = 0;
};

TEST_F(SugestaoReposicaoTest, ProposesTheProductsAtOrBelowTheMinimumFromTheirLastActiveSupplier)
{
    // By supplier name, then code; the product without supplier last. kComPedido counts its open
    // order (20 of the 25 it lacks); the cancelled one counts for nothing.
    EXPECT_EQ(descreve(dmSugestaoReposicao()->Sugestao(kEstoque)),
              (QStringList{"12|5|10,000|0,000|10,000|1,50", "13|5|2,000|0,000|3,000|7,00",
                           "15|5|2,000|0,000|3,000|2,00", "11|6|4,000|0,000|46,000|4,00",
                           "18|6|5,000|20,000|5,000|2,00", "14|0|1,000|0,000|4,000|2,00"}));
    // The other stock has its own rows; the supplier comes from the product's last entry anywhere.
    EXPECT_EQ(descreve(dmSugestaoReposicao()->Sugestao(kOutroEstoque)), (QStringList{"11|6|1,000|0,000|49,000|3,00"}));
}

TEST_F(SugestaoReposicaoTest, WritesOneOpenOrderPerSupplierWithTheQuantitiesGivenAndTheLogLines)
{
    std::vector<TItemReposicao> itens = dmSugestaoReposicao()->Sugestao(kEstoque);
    for (TItemReposicao& i : itens) {
        if (i.IdProduto == kSemMaximo)
            i.Pedir = Decimal();  // left out by the user
        if (i.IdProduto == kUltimoFornecedor)
            i.Pedir = dec("40,5");
        if (i.IdProduto == kSemFornecedor)
            i.Pedir = dec("9");  // has no supplier: never ordered
    }
    EXPECT_EQ(ItensAPedir(itens), 4);
    EXPECT_EQ(FornecedoresAPedir(itens), 2);
    std::vector<TPedidoReposicao> gerados;
    const auto falha = GeraPedidosReposicao(kEstoque, itens, QDate(2024, 7, 1), gerados);
    ASSERT_FALSE(falha) << falha->toStdString();
    ASSERT_EQ(gerados.size(), 2u);
    EXPECT_EQ(gerados[0].Itens, 2);
    EXPECT_EQ(gerados[0].Total, dec("21"));  // 10 x 1,50 + 3 x 2,00
    EXPECT_EQ(gerados[1].Total, dec("172"));  // 40,5 x 4,00 + 5 x 2,00
    EXPECT_EQ(pedidosNovos(), (QStringList{"5|A|1|21,00", "  12|10,000|1,50", "  15|3,000|2,00", "6|A|1|172,00",
                                           "  11|40,500|4,00", "  18|5,000|2,00"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pedidos WHERE data = '2024-07-01'").toInt(), 2);
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("NOVO PEDIDO GERADO, CÓDIGO:%1").arg(gerados[0].Codigo),
                                   QStringLiteral("NOVO PEDIDO GERADO, CÓDIGO:%1").arg(gerados[1].Codigo)}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM produtos_pedidos WHERE id_produto = 14").toInt(), 0);

    // What the orders bring is not proposed again; 11 lacks what the user did not order.
    EXPECT_EQ(descreve(dmSugestaoReposicao()->Sugestao(kEstoque)),
              (QStringList{"12|5|10,000|10,000|0,000|1,50", "13|5|2,000|0,000|3,000|7,00",
                           "15|5|2,000|3,000|0,000|2,00", "11|6|4,000|40,500|5,500|4,00",
                           "18|6|5,000|25,000|0,000|2,00", "14|0|1,000|0,000|4,000|2,00"}));
}

TEST_F(SugestaoReposicaoTest, NothingToOrderOrARefusalWritesNothing)
{
    std::vector<TItemReposicao> itens = dmSugestaoReposicao()->Sugestao(kEstoque);
    for (TItemReposicao& i : itens)
        i.Pedir = i.IdFornecedor == 0 ? dec("5") : Decimal();
    std::vector<TPedidoReposicao> gerados;
    auto falha = GeraPedidosReposicao(kEstoque, itens, QDate(2024, 7, 1), gerados);
    ASSERT_TRUE(falha);
    EXPECT_EQ(*falha, "Não foi possível gerar os pedidos de compra. Mensagem:Nenhum produto a pedir: informe a "
                      "quantidade de pelo menos um produto com fornecedor.");

    // A refusal on the second supplier's order takes the first one back too.
    itens = dmSugestaoReposicao()->Sugestao(kEstoque);
    itens.at(3).ValorUnitario = dec("-1");
    falha = GeraPedidosReposicao(kEstoque, itens, QDate(2024, 7, 1), gerados);
    ASSERT_TRUE(falha);
    EXPECT_EQ(*falha, "Não foi possível gerar os pedidos de compra. Mensagem:Produto 11 (PRODUTO 11): O valor "
                      "unitário não pode ser negativo.");
    EXPECT_TRUE(gerados.empty());
    EXPECT_EQ(pedidosNovos(), QStringList{});
    EXPECT_EQ(logs(), QStringList{});
}

TEST_F(SugestaoReposicaoTest, ScreenAdjustsLeavesOutAndCreatesTheOrders)
{
    TfSugestaoReposicao* f = fSugestaoReposicao();
    abre(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Sugestão de Reposição"));
    EXPECT_EQ(itens(f->cbEstoque), (QStringList{"ESTOQUE 1", "ESTOQUE 2"}));
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Cód.Produto"), (QStringList{"12", "13", "15", "11", "18"}));
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Fornecedor"),
              (QStringList{"FORNECEDOR 5", "FORNECEDOR 5", "FORNECEDOR 5", "FORNECEDOR 6", "FORNECEDOR 6"}));
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Qtde. a Pedir"), (QStringList{"10,000", "3,000", "3,000", "46,000", "5,000"}));
    EXPECT_EQ(colunaDe(f->dbgSemFornecedor, "Cód.Produto"), QStringList{"14"});
    EXPECT_EQ(f->lbResumo->text(), "5 produto(s) a pedir de 2 fornecedor(es).");
    EXPECT_EQ(f->edQuantidade->text(), "10,000");

    // The other stock, then back.
    f->cbEstoque->setFocus();
    QTest::keyClick(f->cbEstoque, Qt::Key_Down);
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Cód.Produto"), QStringList{"11"});
    EXPECT_EQ(colunaDe(f->dbgSemFornecedor, "Cód.Produto"), QStringList{});
    QTest::keyClick(f->cbEstoque, Qt::Key_Up);
    ASSERT_EQ(f->dbgSugestao->model()->rowCount(), 5);

    // Second row (13): left out. Fourth row (11): 40,5 typed and Enter.
    f->dbgSugestao->setFocus();
    QTest::keyClick(f->dbgSugestao, Qt::Key_Down);
    EXPECT_EQ(f->edQuantidade->text(), "3,000");
    clica(f->btnRetirar);
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Qtde. a Pedir").at(1), "0,000");
    EXPECT_EQ(f->lbResumo->text(), "4 produto(s) a pedir de 2 fornecedor(es).");
    QTest::keyClick(f->dbgSugestao, Qt::Key_Down);
    QTest::keyClick(f->dbgSugestao, Qt::Key_Down);
    EXPECT_EQ(f->edQuantidade->text(), "46,000");
    digita(f->edQuantidade, "40,5");
    enter(f->edQuantidade);
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Qtde. a Pedir").at(3), "40,500");
    EXPECT_EQ(f->lbResumo->text(), "4 produto(s) a pedir de 2 fornecedor(es).");
    EXPECT_TRUE(mensagens.isEmpty());

    // "Não" to the question writes nothing; "Sim" writes the two orders.
    mensagens.answer(QMessageBox::No);
    clica(f->btnGerarPedidos);
    EXPECT_EQ(mensagens.texts(), QStringList{"Serão gerados 2 pedido(s) de compra em aberto com 4 produto(s). Deseja "
                                             "gerar os pedidos de compra ?"});
    EXPECT_EQ(pedidosNovos(), QStringList{});
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);
    clica(f->btnGerarPedidos);
    const QStringList codigos = coluna("SELECT codigo FROM pedidos WHERE id_pedido > :n ORDER BY codigo",
                                       {{"n", pedidosAntes}});
    ASSERT_EQ(codigos.size(), 2);
    EXPECT_EQ(mensagens.texts().value(1),
              QStringLiteral("Pedidos de compra gerados com sucesso, códigos: %1, %2.").arg(codigos[0], codigos[1]));
    EXPECT_EQ(pedidosNovos(), (QStringList{"5|A|1|21,00", "  12|10,000|1,50", "  15|3,000|2,00", "6|A|1|172,00",
                                           "  11|40,500|4,00", "  18|5,000|2,00"}));
    // Reloaded: what was ordered is proposed no more.
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Qtde. a Pedir"), (QStringList{"0,000", "3,000", "0,000", "5,500", "0,000"}));
    EXPECT_EQ(colunaDe(f->dbgSugestao, "Qtde. em Pedidos"),
              (QStringList{"10,000", "0,000", "3,000", "40,500", "25,000"}));
    EXPECT_EQ(f->lbResumo->text(), "2 produto(s) a pedir de 2 fornecedor(es).");

    clica(f->btnFechar);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(SugestaoReposicaoTest, TheMenuOpensTheScreenModally)
{
    RegistraTelasPedidos();
    {
        qm::test::AoAbrir<TfSugestaoReposicao> tela([](TfSugestaoReposicao* f) { clica(f->btnFechar); });
        EXPECT_TRUE(registroTelas().abre(QStringLiteral("TfSugestaoReposicao"), QString()));
        EXPECT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
    }
    for (const char* tela : {"TfManutPedidos", "TfConfiguracoesPedidos", "TfSugestaoReposicao"})
        registroTelas().remove(QString::fromLatin1(tela));
}

} // namespace
