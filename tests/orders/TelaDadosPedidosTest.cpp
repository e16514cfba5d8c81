// The purchase-order screen driven as the stock-keeper drives it (typing, Enter, Tab, clicks,
// the item dialogs) on the embedded database with real products, suppliers and stock: an order
// created, approved, received in full or in parts, its items altered and split, and what the
// screen refuses before anything is written.

#include "../movements/EstoqueTeste.h"
#include "TelaModal.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModulePedidos.h"
#include "LabelQ.h"
#include "uDadosPedidos.h"
#include "uItensPedido.h"
#include "uMotivosPedidos.h"
#include "uObsPedidos.h"

#include <QClipboard>
#include <QTest>

#include <vector>

using qm::Decimal;
using namespace qm::test;

namespace {

// The barcode that SetUp writes onto the simple product. Scanning it, or typing it into the
// barcode field, must find that product.
const QString kBarras = QStringLiteral("7891000100103");
// The only stock SetUp registers. Every order, entry and balance in these tests uses it, so each
// product has one balance row.
constexpr int kEstoque = 1;
constexpr int kSimples = 1;   // 100 units at 2,00, with a barcode
// The inactive product is registered but given no entry. The refusal tests reach it by its code,
// and later through a barcode that one test gives it.
constexpr int kComLote = 2;   // kept in lots: "L1" (validity 01/01/2030) with 20 units at 2,00
constexpr int kInativo = 3;
// Supplier 1 is registered active and is the one every order made by novoPelaTela uses. Supplier 2
// is registered with "I" and is refused as inactive on the header.
constexpr int kFornecedor = 1;
constexpr int kFornecedorInativo = 2;

// One item as the user types it; an empty value keeps what the screen proposes.
struct Item {
    // The product code typed into edCodigoProduto and confirmed with Enter, so the screen loads
    // the product before the other fields are typed.
    QString codigo;
    // Always typed, replacing the quantity of 1 that the screen proposes after Enter.
    QString quantidade;
    // Left empty, the unit value stays at the proposed one, which for the seeded products is their
    // average cost of 2.
    QString valor = {};
    // Only typed for lot-controlled products. A lot the stock already has, such as "L1", fills its
    // own validity read-only, so validade can stay empty for it.
    QString lote = {};
    // Typed only when a lot is given, and needed only for a lot that does not exist yet.
    QString validade = {};
};

// Fixture shared by every test. It seeds the same stock, suppliers and products and offers helpers
// that drive the screen like a user and read the resulting rows straight from the database.
class TelaDadosPedidosTest : public TelaTeste {
protected:
    // The settings are set before any screen opens. The barcode-focus setting "S" puts the cursor
    // on the barcode after each save. The add-on-scan setting "N" makes a scan only load the
    // product, not write an item.
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_PED_FocoCodBar = QStringLiteral("S");
        ambiente().AMB_PED_GravarItemCodBar = QStringLiteral("N");
        // The registrations and the opening entries go through the same connection the screen
        // uses, so the screen sees them without a separate commit.
        qm::Connection& c = db.connection();
        Cadastro cadastro(c);
        cadastro.estoque(kEstoque);
        cadastro.fornecedor(kFornecedor);
        cadastro.fornecedor(kFornecedorInativo, QStringLiteral("I"));
        cadastro.produto(kSimples);
        // Product 2 is registered as lot-controlled. The tests depend on this: its edLote shows,
        // and a full receipt demands a lot for it.
        cadastro.produto(kComLote, {}, {}, QStringLiteral("S"));
        cadastro.produto(kInativo, {}, {}, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("I"));
        for (int p : {kSimples, kComLote, kInativo})
            cadastro.estoqueProduto(kEstoque, p);
        // Opening stock goes in through the real entry routine, not through SQL. This leaves
        // product 1 with 100 units and product 2 with 20 units in lot L1, both with an average
        // cost of 2. Later averages are checked against these figures.
        for (const auto& [produto, quantidade] : {std::pair{kSimples, 100}, std::pair{kComLote, 20}}) {
            TVOEntrada vo;
            vo.IdEstoque = kEstoque;
            vo.IdProduto = produto;
            vo.Quantidade = Decimal(quantidade);
            vo.ValorUnitario = Decimal(2);
            vo.Data = QDate(2024, 1, 2);
            vo.Modulo = QStringLiteral("ENT");
            if (produto == kComLote) {
                vo.Lote = QStringLiteral("L1");
                vo.Validade = QDate(2030, 1, 1);
            }
            // The transaction helper returns an empty string when the entry succeeds. Anything
            // else aborts SetUp, because every balance asserted later rests on these entries.
            ASSERT_EQ(executaNaTransacao(c, [&] { dmMovimentacoesEstoques()->Entrada(vo, c); }), "");
        }
        // The barcode is written directly after the entries, so only the simple product can be
        // found by scanning kBarras.
        c.execute(QStringLiteral("UPDATE produtos SET codigo_barras = :b WHERE id_produto = :p"),
                  {{"b", kBarras}, {"p", kSimples}});
        // Starts every test with open orders receivable. The receiving-refusal test switches this
        // to "S" to get the "not approved" refusal.
        receberSoAprovados("N");
    }

    // Hides the order screen and both item dialogs before the base teardown, so none of them stays
    // shown into the next test.
    void TearDown() override
    {
        for (QDialog* tela : std::initializer_list<QDialog*>{fAlterarItemPedido(), fDividirItemPedido(), fDadosPedidos()})
            tela->hide();
        TelaTeste::TearDown();
    }

    // Updates every row of configuracoes_pedidos with no WHERE clause. The refusal test relies on
    // this: the stored value, not the session settings, decides whether an open order can be
    // received.
    void receberSoAprovados(const char* valor)
    {
        db.connection().execute(QStringLiteral("UPDATE configuracoes_pedidos SET receber_so_aprovados = :v"),
                                {{"v", QString::fromLatin1(valor)}});
    }

    // Operacao and IdPedido must be set before the screen is opened, because its title, focus and
    // enabled fields depend on them. Id 0 is used for "Novo", where the screen proposes the next
    // number.
    TfDadosPedidos* abreDados(const QString& operacao, int id = 0)
    {
        fDadosPedidos()->Operacao = operacao;
        fDadosPedidos()->IdPedido = id;
        return abre(fDadosPedidos());
    }

    // Sends Alt+G, the save shortcut, to the screen with btnGravar as the button it triggers, so
    // the tests save the way the user does.
    static void altG(TfDadosPedidos* f) { TelaTeste::altG(f, f->btnGravar); }

    // Shows the screen for an order it refuses: it says why and closes once it is up.
    TfDadosPedidos* abreRecusado(const QString& operacao, int id)
    {
        // Hiding first means show() runs the screen's opening again even if it was left visible.
        // The single processEvents lets the refusal and the self-close finish before the caller
        // checks the message and the visibility.
        fDadosPedidos()->Operacao = operacao;
        fDadosPedidos()->IdPedido = id;
        fDadosPedidos()->hide();
        fDadosPedidos()->show();
        QCoreApplication::processEvents();
        return fDadosPedidos();
    }

    // One item typed into the open screen and added with the button.
    static void incluiItem(TfDadosPedidos* f, const Item& i)
    {
        digita(f->edCodigoProduto, i.codigo);
        // Enter on the code loads the product and proposes quantity 1 and the average cost. Typing
        // the quantity before Enter would be overwritten by that proposal.
        enter(f->edCodigoProduto);
        digita(f->edQuantidade, i.quantidade);
        if (!i.valor.isEmpty())
            digita(f->edValorUnitario, i.valor);
        if (!i.lote.isEmpty()) {
            digita(f->edLote, i.lote);
            tab();  // a new lot takes the cursor to its validity
            if (!i.validade.isEmpty())
                digita(f->edValidade, i.validade);
        }
        // The button writes the item at once. The screen then clears the code and returns the
        // cursor to the barcode, ready for the next Item.
        clica(f->btnIncluirItem);
    }

    // An order made through the screen: supplier 1, the date when given, then each item.
    // Returns its key.
    int novoPelaTela(const std::vector<Item>& itens, const QString& data = {})
    {
        // The returned key is the database id. It is not the order number shown in edCodigo,
        // though both are 1 for the first order of a test.
        TfDadosPedidos* f = abreDados(QStringLiteral("Novo"));
        if (!data.isEmpty())
            digita(f->edData, data);
        // Tab after the supplier code makes the screen look it up. Without it the save could meet
        // an unchecked supplier.
        digita(f->edCodigoFornecedor, QStringLiteral("1"));
        tab();
        // Saving the header is what creates the order and enables the items. incluiItem cannot
        // work before this step.
        altG(f);
        for (const Item& i : itens)
            incluiItem(f, i);
        // An unexpected message here (for example a refused item) is printed by gtest. The test
        // then continues with an order that may be missing items.
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
        // IdPedido is read while the screen is still open, before btnFechar, because it holds the
        // key that the header save assigned.
        const int id = f->IdPedido;
        f->btnFechar->click();
        return id;
    }

    QString saldo(int produto)
    {
        // Filters by product only. This is enough because SetUp links each product to the single
        // stock kEstoque. The Decimal toString drops trailing zeros, so 100 units compare as
        // "100".
        return db.scalar(QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_produto = :p"),
                         {{"p", produto}})
            .value<Decimal>()
            .toString();
    }
    QString custo(int produto)
    {
        // custo_medio is the weighted average cost, kept by each entry. For example, after the
        // full receipt, (100×2 + 100×4)/200 gives "3".
        return db.scalar(QStringLiteral("SELECT custo_medio FROM estoques_produtos WHERE id_produto = :p"),
                         {{"p", produto}})
            .value<Decimal>()
            .toString();
    }
    QString lote(const char* descricao)
    {
        // Looks the lot up by its description, which is unique in these tests ("L1", "L2", "L9").
        // The result is the quantity the lot holds.
        return db.scalar(QStringLiteral("SELECT quantidade FROM lotes WHERE descricao = :d"),
                         {{"d", QString::fromLatin1(descricao)}})
            .value<Decimal>()
            .toString();
    }
    QVariant pedido(const char* coluna, int id)
    {
        // The column name is pasted into the SQL text and only the key is bound. Callers pass
        // fixed literal names. A null column comes back as an invalid QVariant, which the tests
        // check with isValid().
        return db.scalar(QStringLiteral("SELECT %1 FROM pedidos WHERE id_pedido = :p").arg(QLatin1String(coluna)),
                         {{"p", id}});
    }
    // Trimmed so the stored situation compares with the one-letter codes "A", "P", "E" that the
    // tests expect.
    QString situacao(int id) { return pedido("situacao", id).toString().trimmed(); }
    // Each item as "product/quantity/unit value/lot/received", in the order they were added.
    QStringList itensDoPedido(int id)
    {
        // The database renders quantities with three decimals and values with four, as in
        // "1/100.000/4.0000/-/N". COALESCE turns a missing lot into "-". Ordering by the item key
        // keeps the items in the order they were inserted.
        return coluna(QStringLiteral("SELECT pp.id_produto || '/' || pp.quantidade || '/' || pp.valor || '/' || "
                                     "COALESCE(l.descricao, '-') || '/' || pp.recebido FROM produtos_pedidos pp "
                                     "LEFT JOIN lotes l ON l.id_lote = pp.id_lote WHERE pp.id_pedido = :p "
                                     "ORDER BY pp.id_produto_pedido"),
                      {{"p", id}});
    }
    // For COUNT queries. toInt of the single scalar gives 0 when nothing matches.
    int conta(const QString& sql) { return db.scalar(sql).toInt(); }

    // A click on row `linha` of the grid, with `teclas` held (Ctrl adds the row to the choice).
    static void clicaLinha(DBGrid* grade, int linha, Qt::KeyboardModifiers teclas = {})
    {
        // Clicks the centre of the cell in column 1 of the row, a cell inside the viewport. The
        // processEvents lets the screen's selection handling, including its refusal messages, run
        // before the caller checks ItensSelecionados().
        const QRect r = grade->visualRect(grade->model()->index(linha, 1));
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, teclas, r.center());
        QCoreApplication::processEvents();
    }
    // The product codes the grid shows, top to bottom.
    static QStringList codigosNaGrade(const DBGrid* g)
    {
        // The column is found by field name through the data-set model, so the result does not
        // depend on the order in which the grid shows its columns.
        const int coluna = g->dataSetModel()->columnOf(QStringLiteral("CODIGO_PRODUTO"));
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, coluna).data().toString().trimmed();
        return r;
    }
    // The row of the first item of `produto`.
    static int linhaDoProduto(DBGrid* grade, int produto)
    {
        // Reads the data set, not the grid model. The returned index is 0-based and -1 means
        // absent. Callers add 1 for setRecNo, which counts from 1.
        const qm::ClientDataSet* itens = grade->dataSet();
        const int campo = itens->fieldIndex(QStringLiteral("ID_PRODUTO"));
        for (int i = 0; i < itens->recordCount(); ++i)
            if (itens->valueAt(i, campo).toInt() == produto)
                return i;
        return -1;
    }
};

// Follows one order from a blank header to two items, including one in a new lot, and checks the
// database after each step.
TEST_F(TelaDadosPedidosTest, NewOrderHeaderThenItemsWithANewLot)
{
    TfDadosPedidos* f = abreDados(QStringLiteral("Novo"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Inclusão de Pedidos de Compra"));
    // With no orders yet, the proposed number is 1. After one order the next test sees "2".
    EXPECT_EQ(f->edCodigo->text(), QStringLiteral("1"));  // the next free number
    EXPECT_EQ(f->edData->date(), QDate::currentDate());
    EXPECT_EQ(QApplication::focusWidget(), f->cbEstoque);
    EXPECT_EQ(itens(f->cbEstoque), QStringList{QStringLiteral("ESTOQUE 1")});
    // The items wait for the header.
    EXPECT_FALSE(f->btnIncluirItem->isEnabled());
    EXPECT_TRUE(f->edCodigoProduto->isReadOnly());
    EXPECT_FALSE(f->btnObservacoes->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{f->btnExcluirItem, f->btnAlterarItem, f->btnDividir})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(f->edDataAprovacao->isVisible());
    EXPECT_FALSE(f->edDataRecebimento->isVisible());
    EXPECT_FALSE(f->edLote->isVisible());
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total R$ 0,00"));

    // Without a supplier the header is refused and nothing is written.
    f->btnGravar->click();
    // Pressing btnGravar directly, not Alt+G, goes through the same validation. The cursor is sent
    // to the missing field.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O campo do código do fornecedor precisa ser preenchido, "
                                                            "preencha o campo do código do fornecedor e tente "
                                                            "novamente.")});
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoFornecedor);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM pedidos"), 0);
    mensagens.clear();

    // Dates are typed as ddMMyyyy digits. "05032024" is stored as 5 March 2024, as the query below
    // checks.
    digita(f->edData, QStringLiteral("05032024"));
    digita(f->edCodigoFornecedor, QStringLiteral("1"));
    tab();
    EXPECT_EQ(f->edRazaoFornecedor->text(), QStringLiteral("FORNECEDOR 1"));
    // Typed in lowercase and stored uppercased as "NF-77".
    digita(f->edDocumento, QStringLiteral("nf-77"));
    digita(f->edPrazoRecebimento, QStringLiteral("20032024"));
    altG(f);  // Alt+G saves
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    const int id = f->IdPedido;
    ASSERT_GT(id, 0);
    {
        // Reads the header row directly. An order is created open ("A"), with a zero total and no
        // approval date.
        qm::Query q(db.connection(), QStringLiteral("SELECT codigo, id_estoque, id_fornecedor, data, documento, "
                                                    "prazo_recebimento, situacao, total, data_aprovacao FROM pedidos "
                                                    "WHERE id_pedido = :p"));
        q.bind(QStringLiteral("p"), id);
        ASSERT_TRUE(q.first());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toInt(), kEstoque);
        EXPECT_EQ(q.value(2).toInt(), kFornecedor);
        EXPECT_EQ(q.value(3).toDate(), QDate(2024, 3, 5));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("NF-77"));
        EXPECT_EQ(q.value(5).toDate(), QDate(2024, 3, 20));
        EXPECT_EQ(q.value(6).toString().trimmed(), QStringLiteral("A"));
        EXPECT_EQ(q.value(7).value<Decimal>(), Decimal());
        EXPECT_FALSE(q.value(8).isValid());
    }
    // The log row carries the order number, not the database key.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("NOVO PEDIDO GERADO, CÓDIGO:1")});
    // The header is frozen, the items come at once, the cursor on the barcode.
    EXPECT_FALSE(f->btnGravar->isEnabled());
    EXPECT_FALSE(f->cbEstoque->isEnabled());
    EXPECT_TRUE(f->edCodigoFornecedor->isReadOnly());
    EXPECT_FALSE(f->btnBFornecedor->isEnabled());
    EXPECT_TRUE(f->btnIncluirItem->isEnabled());
    EXPECT_TRUE(f->btnObservacoes->isEnabled());
    EXPECT_TRUE(f->btnAlterarItem->isEnabled());
    // The barcode field gets the cursor because SetUp set AMB_PED_FocoCodBar to "S".
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);

    // Code, Enter: the product with quantity 1 and its average cost; the total follows.
    digita(f->edCodigoProduto, QStringLiteral("1"));
    enter(f->edCodigoProduto);
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    EXPECT_EQ(f->edDescricaoProduto->text(), QStringLiteral("PRODUTO 1"));
    EXPECT_EQ(f->edCodigoBarras->text(), kBarras);
    // Shows the product's current balance, the 100 units from SetUp's entry, next to the quantity
    // being ordered.
    EXPECT_EQ(f->edQuantidadeAtual->valor(), dec("100"));
    EXPECT_EQ(f->edQuantidade->valor(), dec("1"));
    // The proposed unit value is the product's average cost, 2 from the seed entry.
    EXPECT_EQ(f->edValorUnitario->valor(), dec("2"));
    EXPECT_FALSE(f->edLote->isVisible());  // not kept in lots
    digita(f->edQuantidade, QStringLiteral("100"));
    digita(f->edValorUnitario, QStringLiteral("4"));
    // Leaving the unit value recomputes the line total: 100 × 4 = 400.
    tab();
    EXPECT_EQ(f->edValorTotal->valor(), dec("400"));
    clica(f->btnIncluirItem);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    // The item is written as soon as it is included. It is not received ("N") and has no lot
    // ("-").
    EXPECT_EQ(itensDoPedido(id), QStringList{QStringLiteral("1/100.000/4.0000/-/N")});
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total: R$ 400,00"));
    EXPECT_EQ(codigosNaGrade(f->dbgProdutosPedido), QStringList{QStringLiteral("1")});
    // After an inclusion the item fields reset: the code is cleared, the quantity goes back to 1,
    // and the cursor returns to the barcode.
    EXPECT_TRUE(f->edCodigoProduto->text().isEmpty());
    EXPECT_EQ(f->edQuantidade->valor(), dec("1"));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);

    // A lot-controlled product: a lot the stock has shows its validity, read-only, and its
    // quantity; a new one asks for its validity and is created with nothing in it.
    digita(f->edCodigoProduto, QStringLiteral("2"));
    enter(f->edCodigoProduto);
    EXPECT_TRUE(f->edLote->isVisible());
    EXPECT_TRUE(f->edQuantidadeLote->isVisible());
    // Typed in lowercase. On leaving, the screen uppercases it to "L1" and finds the existing lot
    // with its validity and quantity.
    digita(f->edLote, QStringLiteral("l1"));
    tab();
    EXPECT_EQ(f->edLote->text(), QStringLiteral("L1"));
    EXPECT_EQ(f->edValidade->date(), QDate(2030, 1, 1));
    EXPECT_TRUE(f->edValidade->isReadOnly());
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("20"));
    // "L9" does not exist. The validity becomes typeable, empty and focused, and the lot quantity
    // shows 0.
    digita(f->edLote, QStringLiteral("L9"));
    tab();
    EXPECT_TRUE(f->edValidade->text().isEmpty());
    EXPECT_FALSE(f->edValidade->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), f->edValidade);
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("0"));
    // Without the new lot's validity nothing is written.
    clica(f->btnIncluirItem);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A data da validade do lote precisa ser preenchido.")});
    EXPECT_EQ(QApplication::focusWidget(), f->edValidade);
    EXPECT_EQ(itensDoPedido(id).size(), 1);
    // The refused inclusion creates no lot either, so a new lot is written only together with its
    // item.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM lotes WHERE descricao = 'L9'"), 0);
    mensagens.clear();
    digita(f->edValidade, QStringLiteral("31122031"));
    // Leaving the code unchanged keeps the quantity and the lot typed.
    digita(f->edQuantidade, QStringLiteral("10"));
    // Retyping the same product code and leaving with Tab does not reload the product. The
    // quantity and lot already typed stay.
    digita(f->edCodigoProduto, QStringLiteral("2"));
    tab();
    EXPECT_EQ(f->edQuantidade->valor(), dec("10"));
    EXPECT_EQ(f->edLote->text(), QStringLiteral("L9"));
    digita(f->edValorUnitario, QStringLiteral("5"));
    clica(f->btnIncluirItem);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(itensDoPedido(id), (QStringList{QStringLiteral("1/100.000/4.0000/-/N"),
                                              QStringLiteral("2/10.000/5.0000/L9/N")}));
    // The new lot is created by the inclusion with the typed validity. It holds 0 units until the
    // order is received.
    EXPECT_EQ(db.scalar("SELECT validade FROM lotes WHERE descricao = 'L9'").toDate(), QDate(2031, 12, 31));
    EXPECT_EQ(lote("L9"), QStringLiteral("0"));
    // 100 × 4 + 10 × 5 = 450. The header total is updated in the database along with the label.
    EXPECT_EQ(pedido("total", id).value<Decimal>(), dec("450"));
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total: R$ 450,00"));
    EXPECT_FALSE(f->edLote->isVisible());
    // Nothing entered the stock yet.
    EXPECT_EQ(saldo(kSimples), QStringLiteral("100"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 0);

    // An item removed: the total follows.
    DmPedidos()->CdsProdutosPedido.first();
    clica(f->btnExcluirItem);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(itensDoPedido(id), QStringList{QStringLiteral("2/10.000/5.0000/L9/N")});
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total: R$ 50,00"));
    EXPECT_EQ(pedido("total", id).value<Decimal>(), dec("50"));
}

// Each invalid code is refused twice: when the field is left with Tab, and again when the user
// presses on with the save or include button.
TEST_F(TelaDadosPedidosTest, InactiveOrUnknownSupplierAndProductAreRefused)
{
    struct Caso {
        const char* campo;
        QString texto;
        QString mensagem;
    };
    // The barcode case uses a well-formed barcode that belongs to no product, so it gets the same
    // text as an unknown code.
    const Caso casos[] = {
        {"edCodigoFornecedor", QStringLiteral("2"),
         QStringLiteral("O fornecedor está inativo, fornecedores inativos não podem fazer pedidos de compra.")},
        {"edCodigoFornecedor", QStringLiteral("9"), QStringLiteral("Fornecedor não cadastrado, tente outro código.")},
        {"edCodigoProduto", QStringLiteral("3"),
         QStringLiteral("O produto está inativo, produtos inativos não podem ser pedidos.")},
        {"edCodigoProduto", QStringLiteral("9"), QStringLiteral("Produto não cadastrado, tente outro código.")},
        {"edCodigoBarras", QStringLiteral("7890000000000"), QStringLiteral("Produto não cadastrado, tente outro código.")},
    };
    // An order with no items. Every product case is typed into it, so nothing else is written.
    const int id = novoPelaTela({});
    // Gives the inactive product a barcode so the last check can reach it by scanning.
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891000100110' WHERE id_produto = 3"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo + std::string(" ") + c.texto.toStdString());
        // The supplier is typed on a new order's header, the products on the open order.
        const bool fornecedor = QLatin1String(c.campo) == QLatin1String("edCodigoFornecedor");
        // The supplier cases need a new header ("Novo"). The product cases need an open order with
        // the items enabled ("Continuar").
        TfDadosPedidos* f = fornecedor ? abreDados(QStringLiteral("Novo")) : abreDados(QStringLiteral("Continuar"), id);
        // Finds the field by object name. The ASSERT stops a case whose name matches no TEditQ.
        auto* campo = f->findChild<TEditQ*>(QString::fromLatin1(c.campo));
        ASSERT_NE(campo, nullptr);
        digita(campo, c.texto);
        tab();
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), campo);
        // A refused code leaves the supplier's name or the product's description empty, so nothing
        // from a previous lookup remains.
        EXPECT_TRUE((fornecedor ? f->edRazaoFornecedor : f->edDescricaoProduto)->text().isEmpty());
        mensagens.clear();
        // Pressing on refuses it again and writes nothing.
        clica(fornecedor ? f->btnGravar : f->btnIncluirItem);
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        mensagens.clear();
        f->btnFechar->click();
    }
    // The inactive product's barcode too.
    TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
    digita(f->edCodigoBarras, QStringLiteral("7891000100110"));
    tab();
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("O produto está inativo, produtos inativos não podem ser pedidos.")});
    // Only the order made at the start exists, and it has no items.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM pedidos"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM produtos_pedidos"), 0);
}

// The add-on-scan setting decides whether a scan followed by Enter writes the item at once. The
// focus setting decides where the cursor goes after each item.
TEST_F(TelaDadosPedidosTest, ScannerAddsTheItemWhenTheSettingSaysSo)
{
    const int id = novoPelaTela({});
    struct Caso {
        const char* gravarItem;
        QStringList itens;
    };
    // "S": the scan alone adds one unit at the average cost; "N": scan, quantity, Incluir Item.
    const Caso casos[] = {{"S", {QStringLiteral("1/1.000/2.0000/-/N")}},
                          {"N", {QStringLiteral("1/1.000/2.0000/-/N"), QStringLiteral("1/3.000/2.0000/-/N")}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gravarItem);
        ambiente().AMB_PED_GravarItemCodBar = QString::fromLatin1(c.gravarItem);
        // The setting is changed before the screen opens, since these tests set ambiente() before
        // each opening rather than on an open screen.
        TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Inclusão de Pedidos de Compra"));
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
        digita(f->edCodigoBarras, kBarras);
        enter(f->edCodigoBarras);  // the scanner's Enter
        // The scan's handling may finish after the key event. Processing events first keeps the
        // item check from running too early.
        QCoreApplication::processEvents();
        if (QLatin1String(c.gravarItem) == QLatin1String("N")) {
            EXPECT_EQ(itensDoPedido(id).size(), 1);  // nothing yet
            EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
            digita(f->edQuantidade, QStringLiteral("3"));
            clica(f->btnIncluirItem);
        }
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
        EXPECT_EQ(itensDoPedido(id), c.itens);
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
        f->btnFechar->click();
    }
    // A barcode typed and Incluir Item pressed at once (no Enter): one item, not two.
    ambiente().AMB_PED_GravarItemCodBar = QStringLiteral("S");
    {
        TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
        digita(f->edCodigoBarras, kBarras);
        // A click on Incluir Item right after typing the barcode must add one item. Two earlier
        // items plus this one give 3.
        clica(f->btnIncluirItem);
        QCoreApplication::processEvents();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
        EXPECT_EQ(itensDoPedido(id).size(), 3);
        f->btnFechar->click();
    }
    ambiente().AMB_PED_GravarItemCodBar = QStringLiteral("N");

    // The cursor goes to the product code when the setting says "N"; F4 goes back and forth.
    ambiente().AMB_PED_FocoCodBar = QStringLiteral("N");
    TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoProduto);
    QTest::keyClick(f->edCodigoProduto, Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    QTest::keyClick(f->edQuantidade, Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoProduto);
    QTest::keyClick(f->edCodigoProduto, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    QTest::keyClick(f->edQuantidade, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoProduto);
}

// An order is approved ("P") and then received in full ("E"). The test checks the screen in each
// mode and the stock, journal and log afterwards.
TEST_F(TelaDadosPedidosTest, ApprovedThenReceivedInFull)
{
    // Two items: 100 units of product 1 at 4, and 10 units of product 2 at 5 in the new lot L9
    // valid until 31/12/2031. The total is 450.
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("4")},
                                 {QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("L9"),
                                  QStringLiteral("31122031")}},
                                QStringLiteral("05032024"));
    ASSERT_GT(id, 0);

    TfDadosPedidos* f = abreDados(QStringLiteral("Aprovar"), id);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Aprovação de Pedido de Compra"));
    EXPECT_TRUE(f->edDataAprovacao->isVisible());
    EXPECT_FALSE(f->edDataRecebimento->isVisible());
    EXPECT_EQ(f->edDataAprovacao->date(), QDate::currentDate());
    EXPECT_EQ(QApplication::focusWidget(), f->edDataAprovacao);
    EXPECT_FALSE(f->cbEstoque->isEnabled());
    EXPECT_TRUE(f->edCodigo->isReadOnly());
    EXPECT_TRUE(f->edCodigoFornecedor->isReadOnly());
    EXPECT_FALSE(f->btnIncluirItem->isEnabled());
    EXPECT_FALSE(f->btnAlterarItem->isEnabled());
    EXPECT_FALSE(f->btnObservacoes->isEnabled());
    // This screen opens with its total label written without the colon.
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total R$ 450,00"));
    // Clearing the approval date and saving is refused, and the order stays open.
    digita(f->edDataAprovacao, QString());
    altG(f);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A data de aprovação precisa ser preenchida. Preencha a data "
                                                            "da aprovação e tente novamente.")});
    EXPECT_EQ(situacao(id), QStringLiteral("A"));
    mensagens.clear();
    digita(f->edDataAprovacao, QStringLiteral("06032024"));
    altG(f);
    // A successful approval shows its message and closes the screen. The situation becomes "P"
    // with the typed date.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido de compra aprovado com sucesso.")});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(situacao(id), QStringLiteral("P"));
    EXPECT_EQ(pedido("data_aprovacao", id).toDate(), QDate(2024, 3, 6));
    mensagens.clear();

    // Approving it again is refused by its situation.
    f = abreDados(QStringLiteral("Aprovar"), id);
    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra já foi aprovado.")});
    f->btnFechar->click();
    mensagens.clear();

    f = abreDados(QStringLiteral("Receber"), id);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Recebimento de Pedido de Compra"));
    EXPECT_EQ(QApplication::focusWidget(), f->edDataRecebimento);
    EXPECT_EQ(f->edDataRecebimento->date(), QDate::currentDate());
    // An approved order keeps its approval date; the document is the one header field open.
    EXPECT_EQ(f->edDataAprovacao->date(), QDate(2024, 3, 6));
    EXPECT_TRUE(f->edDataAprovacao->isReadOnly());
    EXPECT_FALSE(f->edDocumento->isReadOnly());
    EXPECT_TRUE(f->edData->isReadOnly());
    EXPECT_FALSE(f->btnExcluirItem->isEnabled());
    // Receiving still allows altering and splitting items (to give them lots), but not deleting
    // them.
    EXPECT_TRUE(f->btnAlterarItem->isEnabled());
    EXPECT_TRUE(f->btnDividir->isEnabled());
    EXPECT_TRUE(f->btnObservacoes->isEnabled());
    const int colunaRecebido = f->dbgProdutosPedido->dataSetModel()->columnOf(QStringLiteral("RECEBIDO"));
    ASSERT_GE(colunaRecebido, 0);
    // The receipt screen shows the RECEBIDO column. The read-only "Consultar" screen hides it
    // again.
    EXPECT_FALSE(f->dbgProdutosPedido->isColumnHidden(colunaRecebido));
    // Typed in lowercase, stored as "NF 123".
    digita(f->edDocumento, QStringLiteral("nf 123"));
    digita(f->edDataRecebimento, QStringLiteral("08032024"));
    altG(f);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido de compra recebido com sucesso.")});
    EXPECT_FALSE(f->isVisible());

    // "E" marks the order received. The approval date from the earlier step is kept and the
    // receipt date is the typed one.
    EXPECT_EQ(situacao(id), QStringLiteral("E"));
    EXPECT_EQ(pedido("data_aprovacao", id).toDate(), QDate(2024, 3, 6));
    EXPECT_EQ(pedido("data_recebimento", id).toDate(), QDate(2024, 3, 8));
    EXPECT_EQ(pedido("documento", id).toString(), QStringLiteral("NF 123"));
    EXPECT_EQ(itensDoPedido(id), (QStringList{QStringLiteral("1/100.000/4.0000/-/S"),
                                              QStringLiteral("2/10.000/5.0000/L9/S")}));
    // Balances and average costs: 100 at 2 + 100 at 4; 20 at 2 + 10 at 5.
    EXPECT_EQ(saldo(kSimples), QStringLiteral("200"));
    // Product 1: (100 × 2 + 100 × 4) / 200 = 600 / 200 = 3. Product 2: (20 × 2 + 10 × 5) / 30 = 90
    // / 30 = 3.
    EXPECT_EQ(custo(kSimples), QStringLiteral("3"));
    EXPECT_EQ(saldo(kComLote), QStringLiteral("30"));
    EXPECT_EQ(custo(kComLote), QStringLiteral("3"));
    // L9 receives its 10 units while L1 keeps the 20 from SetUp. Lot quantities follow the item's
    // own lot.
    EXPECT_EQ(lote("L9"), QStringLiteral("10"));
    EXPECT_EQ(lote("L1"), QStringLiteral("20"));
    // One journal row per item, dated with the order's date, carrying the document and the order.
    EXPECT_EQ(coluna(QStringLiteral("SELECT operacao || '/' || modulo || '/' || id_modulo || '/' || id_produto || '/' "
                                    "|| data || '/' || documento || '/' || id_fornecedor FROM movimentacoes_estoques "
                                    "WHERE modulo = 'PEDID' ORDER BY id_produto")),
              (QStringList{QStringLiteral("EE/PEDID/%1/1/2024-03-05/NF 123/1").arg(id),
                           QStringLiteral("EE/PEDID/%1/2/2024-03-05/NF 123/1").arg(id)}));
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("NOVO PEDIDO GERADO, CÓDIGO:1"),
                                   QStringLiteral("PEDIDO APROVADO, CÓDIGO:1"),
                                   QStringLiteral("PEDIDO RECEBIDO, CÓDIGO:1")}));
    mensagens.clear();

    // Received: consulted read-only with both dates; receiving again is refused.
    f = abreDados(QStringLiteral("Consultar"), id);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta de Pedido de Compra"));
    EXPECT_TRUE(f->edDataAprovacao->isVisible());
    EXPECT_TRUE(f->edDataRecebimento->isVisible());
    EXPECT_EQ(f->edDataRecebimento->date(), QDate(2024, 3, 8));
    EXPECT_FALSE(f->btnGravar->isEnabled());
    EXPECT_FALSE(f->btnMotivo->isVisible());
    EXPECT_TRUE(f->dbgProdutosPedido->isColumnHidden(colunaRecebido));
    EXPECT_EQ(QApplication::focusWidget(), f->btnFechar);
    f->btnFechar->click();
    // A second receipt is refused on save, so the journal still has exactly the two movements.
    f = abreDados(QStringLiteral("Receber"), id);
    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra já foi recebido.")});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 2);
}

// Two partial receipts of a three-item order. Each receives only the rows chosen in the grid, and
// the second one completes the order.
TEST_F(TelaDadosPedidosTest, TwoPartialReceiptsCompleteTheOrder)
{
    // The middle item uses the existing lot L1 with no value typed, so it keeps the proposed
    // average cost of 2.
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("3")},
                                 {QStringLiteral("2"), QStringLiteral("4"), {}, QStringLiteral("L1")},
                                 {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("3")}},
                                QStringLiteral("05032024"));
    TfDadosPedidos* f = abreDados(QStringLiteral("ReceberParcial"), id);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Recebimento Parcial de Pedido de Compra"));
    // Partial receipt turns on multi-row selection, which clicaLinha uses with Ctrl.
    EXPECT_EQ(f->dbgProdutosPedido->selectionMode(), QAbstractItemView::ExtendedSelection);
    // An open order: its approval date is today's, to be typed over.
    EXPECT_FALSE(f->edDataAprovacao->isReadOnly());
    EXPECT_EQ(f->edDataAprovacao->date(), QDate::currentDate());
    // Nothing chosen yet: nothing received.
    altG(f);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nenhum produto foi selecionado para ser recebido.")});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 0);
    mensagens.clear();

    // The first row alone, then Ctrl+click on the second, chooses both.
    clicaLinha(f->dbgProdutosPedido, 0);
    clicaLinha(f->dbgProdutosPedido, 1, Qt::ControlModifier);
    EXPECT_EQ(f->ItensSelecionados().size(), 2u);
    digita(f->edDataAprovacao, QStringLiteral("06032024"));
    digita(f->edDocumento, QStringLiteral("A1"));
    altG(f);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido de compra recebido parcialmente com sucesso.")});
    EXPECT_FALSE(f->isVisible());
    // Items left: the order keeps its situation, dates and document.
    EXPECT_EQ(situacao(id), QStringLiteral("A"));
    EXPECT_FALSE(pedido("data_recebimento", id).isValid());
    EXPECT_FALSE(pedido("data_aprovacao", id).isValid());
    EXPECT_EQ(itensDoPedido(id), (QStringList{QStringLiteral("1/10.000/3.0000/-/S"), QStringLiteral("2/4.000/2.0000/L1/S"),
                                              QStringLiteral("1/5.000/3.0000/-/N")}));
    // Product 1 gets only the chosen 10 units: 100 + 10 = 110. L1 gets 20 + 4 = 24. The third row,
    // 5 units, waits.
    EXPECT_EQ(saldo(kSimples), QStringLiteral("110"));
    EXPECT_EQ(lote("L1"), QStringLiteral("24"));
    EXPECT_EQ(logs().last(), QStringLiteral("PEDIDO RECEBIDO PARCIALMENTE, CÓDIGO:1"));
    mensagens.clear();

    f = abreDados(QStringLiteral("ReceberParcial"), id);
    // A received row cannot be chosen again.
    clicaLinha(f->dbgProdutosPedido, 1);
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Esse produto já foi recebido não pode ser recebido mais de uma vez.")});
    EXPECT_TRUE(f->ItensSelecionados().empty());
    mensagens.clear();
    // Row 2 is chosen, then Ctrl+click on received row 0 is refused, so only one row stays chosen.
    clicaLinha(f->dbgProdutosPedido, 2);
    clicaLinha(f->dbgProdutosPedido, 0, Qt::ControlModifier);
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Esse produto já foi recebido não pode ser recebido mais de uma vez.")});
    EXPECT_EQ(f->ItensSelecionados().size(), 1u);
    mensagens.clear();
    digita(f->edDataAprovacao, QStringLiteral("07032024"));
    digita(f->edDocumento, QStringLiteral("A2"));
    digita(f->edDataRecebimento, QStringLiteral("09032024"));
    altG(f);
    // Still the partial receipt's text, though it completed the order.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido de compra recebido parcialmente com sucesso.")});
    // The last row completes the order. Only then are this session's approval date, receipt date
    // and document written.
    EXPECT_EQ(situacao(id), QStringLiteral("E"));
    EXPECT_EQ(pedido("data_aprovacao", id).toDate(), QDate(2024, 3, 7));
    EXPECT_EQ(pedido("data_recebimento", id).toDate(), QDate(2024, 3, 9));
    EXPECT_EQ(pedido("documento", id).toString(), QStringLiteral("A2"));
    // 110 + 5 = 115. The journal ends with one "PEDID" movement per received item: 2 + 1 = 3.
    EXPECT_EQ(saldo(kSimples), QStringLiteral("115"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 3);
    EXPECT_EQ(logs().last(), QStringLiteral("PEDIDO RECEBIDO, CÓDIGO:1"));
}

// A full receipt is refused while a lot-controlled item has no lot. Giving the item a lot through
// Alterar Item lets the same screen receive the order.
TEST_F(TelaDadosPedidosTest, FullReceiptListsTheItemsWithoutLotUntilAlterarItemGivesItOne)
{
    // Product 2 is lot-controlled but is ordered here with no lot. Both items keep the proposed
    // value of 2.
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("10")}, {QStringLiteral("2"), QStringLiteral("6")}});
    // A snapshot of balances and lots, compared after the refusal to show that nothing was posted.
    const QString antes = estadoDoEstoque(db.connection());
    TfDadosPedidos* f = abreDados(QStringLiteral("Receber"), id);
    altG(f);
    // The refusal names the product codes that lack a lot, and the screen stays open for the
    // change.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Para o(s) produto(s) de código:2 é necessário preencher o "
                                                            "lote e validade. Faça a alteração desses itens e tente "
                                                            "novamente.")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_EQ(situacao(id), QStringLiteral("A"));
    mensagens.clear();

    // Alterar Item on the lot-controlled item: the lot it will enter, and a new quantity.
    DmPedidos()->CdsProdutosPedido.setRecNo(linhaDoProduto(f->dbgProdutosPedido, kComLote) + 1);
    {
        // The callback runs once the modal dialog is shown. Every edit and check on the dialog
        // happens inside it, while clica(btnAlterarItem) waits.
        AoAbrir<TfAlterarItemPedido> dialogo([&](TfAlterarItemPedido* d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));  // the keys go where the user types
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Alteração de um Item do Pedido de Compra"));
            EXPECT_EQ(d->edCodigoProduto->text().trimmed(), QStringLiteral("2"));
            EXPECT_EQ(d->edDescricaoProduto->text(), QStringLiteral("PRODUTO 2"));
            EXPECT_EQ(d->edQuantidade->valor(), dec("6"));
            EXPECT_EQ(d->edValorUnitario->valor(), dec("2"));
            EXPECT_EQ(d->edValorTotal->valor(), dec("12"));
            EXPECT_TRUE(d->edLote->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), d->edQuantidade);
            digita(d->edQuantidade, QStringLiteral("8"));
            tab();
            // 8 × 2 = 16, recomputed on leaving the quantity.
            EXPECT_EQ(d->edValorTotal->valor(), dec("16"));
            digita(d->edLote, QStringLiteral("l1"));
            tab();
            // The existing lot L1 brings its validity, read-only, as on the main screen.
            EXPECT_EQ(d->edValidade->date(), QDate(2030, 1, 1));
            EXPECT_TRUE(d->edValidade->isReadOnly());
            clica(d->btnGravar);
        });
        clica(f->btnAlterarItem);
        EXPECT_TRUE(dialogo.abriu());
        // Saving closes the dialog. ficouAberta() would report a dialog that stayed up.
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(itensDoPedido(id), (QStringList{QStringLiteral("1/10.000/2.0000/-/N"), QStringLiteral("2/8.000/2.0000/L1/N")}));
    // 10 × 2 + 8 × 2 = 36, in both the label and the header row.
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total: R$ 36,00"));
    EXPECT_EQ(pedido("total", id).value<Decimal>(), dec("36"));
    // The same screen, still in "Receber" mode, now receives without reopening.
    clica(f->btnGravar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido de compra recebido com sucesso.")});
    EXPECT_EQ(situacao(id), QStringLiteral("E"));
    // L1 gets the altered 8 units: 20 + 8 = 28. Product 1: 100 + 10 = 110.
    EXPECT_EQ(lote("L1"), QStringLiteral("28"));
    EXPECT_EQ(saldo(kSimples), QStringLiteral("110"));
    // The approval date of an open order received at once is the screen's.
    EXPECT_EQ(pedido("data_aprovacao", id).toDate(), QDate::currentDate());
}

// Dividir splits one item into two rows. The rows share the unit value, and the second row may get
// its own lot.
TEST_F(TelaDadosPedidosTest, SplittingTenIntoSixAndFourWithAnotherLotKeepsTheTotal)
{
    // 10 units at 3 in lot L1, a total of 30.
    const int id = novoPelaTela({{QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("L1")}});
    TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total R$ 30,00"));
    {
        AoAbrir<TfDividirItemPedido> dialogo([&](TfDividirItemPedido* d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));  // the keys go where the user types
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Divide em Dois um Item do Pedido de Compra"));
            EXPECT_EQ(d->edQuantidade->valor(), dec("10"));
            // The current quantity is fixed. Only the new quantity, which leaves the original row,
            // is typed.
            EXPECT_TRUE(d->edQuantidade->isReadOnly());
            EXPECT_EQ(d->edLote->text(), QStringLiteral("L1"));
            EXPECT_EQ(d->edValidade->date(), QDate(2030, 1, 1));
            EXPECT_EQ(d->edNovaQuantidade->valor(), dec("0"));
            EXPECT_EQ(QApplication::focusWidget(), d->edNovaQuantidade);
            // All of it is no split: refused on leaving, back to 0.
            digita(d->edNovaQuantidade, QStringLiteral("10"));
            tab();
            EXPECT_EQ(mensagens.texts(),
                      QStringList{QStringLiteral("A nova quantidade deve ser menor que a quantidade atual.")});
            EXPECT_EQ(d->edNovaQuantidade->valor(), dec("0"));
            EXPECT_EQ(QApplication::focusWidget(), d->edNovaQuantidade);
            mensagens.clear();
            // With the new quantity reset to 0, saving gives a different refusal: it must be above
            // 0.
            clica(d->btnGravar);
            EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A nova quantidade deve ser maior que 0.")});
            mensagens.clear();
            // More than there is, straight to Alt+G: refused the same way, nothing written.
            digita(d->edNovaQuantidade, QStringLiteral("12"));
            // Alt+G is sent to the dialog's window, not to a field. The wait for btnGravar to come
            // back up lets the triggered click finish before the messages are read.
            QTest::keyClick(d->windowHandle(), Qt::Key_G, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->btnGravar->isDown(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(mensagens.texts(),
                      QStringList{QStringLiteral("A nova quantidade deve ser menor que a quantidade atual.")});
            // The refused split writes nothing, so the order still has its single item.
            EXPECT_EQ(itensDoPedido(id).size(), 1);
            mensagens.clear();

            digita(d->edNovaQuantidade, QStringLiteral("4"));
            digita(d->edNovoLote, QStringLiteral("L2"));
            // "L2" is a new lot, so the cursor goes to its validity. Saving without one is
            // refused.
            tab();
            EXPECT_EQ(QApplication::focusWidget(), d->edNovaValidade);
            clica(d->btnGravar);
            EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A data da validade do lote precisa ser preenchido.")});
            mensagens.clear();
            digita(d->edNovaValidade, QStringLiteral("30062031"));
            clica(d->btnGravar);
        });
        clica(f->btnDividir);
        EXPECT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    // 10 − 4 leaves 6 in L1, and 4 go to L2, both at 3. 6 × 3 + 4 × 3 = 18 + 12 = 30, so the total
    // is unchanged.
    EXPECT_EQ(itensDoPedido(id), (QStringList{QStringLiteral("2/6.000/3.0000/L1/N"), QStringLiteral("2/4.000/3.0000/L2/N")}));
    EXPECT_EQ(db.scalar("SELECT validade FROM lotes WHERE descricao = 'L2'").toDate(), QDate(2031, 6, 30));
    // The split creates L2 with its validity and 0 units, as with a new lot on inclusion.
    EXPECT_EQ(lote("L2"), QStringLiteral("0"));
    EXPECT_EQ(pedido("total", id).value<Decimal>(), dec("30"));
    EXPECT_EQ(f->lbTotal->text(), QStringLiteral("Valor Total: R$ 30,00"));
    EXPECT_EQ(codigosNaGrade(f->dbgProdutosPedido), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    // After the split the data set's cursor is on the first row.
    EXPECT_EQ(DmPedidos()->CdsProdutosPedido.recNo(), 1);
}

// Two number collisions. A taken number typed into the code is replaced on leaving the field. A
// number taken by another workstation during editing is replaced when saving, and the user is told
// afterwards.
TEST_F(TelaDadosPedidosTest, ATakenNumberIsRenumberedAndTheUserToldAfterTheCommit)
{
    novoPelaTela({});  // number 1
    mensagens.clear();
    TfDadosPedidos* f = abreDados(QStringLiteral("Novo"));
    // With order 1 existing, the next free number proposed is 2.
    EXPECT_EQ(f->edCodigo->text(), QStringLiteral("2"));
    // A number another order has: refused on leaving and replaced by the next free one.
    digita(f->edCodigo, QStringLiteral("1"));
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O código digitado pertence a outro pedido de compra já "
                                                            "cadastrado, tente outro código.")});
    // The refused number 1 is replaced by 2, the next free one, and the cursor stays on the code.
    EXPECT_EQ(f->edCodigo->text(), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigo);
    mensagens.clear();
    digita(f->edCodigoFornecedor, QStringLiteral("1"));
    tab();
    // Another workstation takes number 2 meanwhile.
    db.connection().execute(QStringLiteral("INSERT INTO pedidos (id_pedido, codigo, data, id_estoque, id_fornecedor, "
                                           "situacao, total) VALUES (900, 2, CURRENT_DATE, 1, 1, 'A', 0)"));
    altG(f);
    // On saving, the screen uses number 3 and reports it. The field, the header row and the log
    // all show 3.
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("O código utilizado para gerar o novo pedido de compra já estava sendo "
                                         "utilizado em outro pedido, o sistema gerou automaticamente um novo código, o "
                                         "código:3")});
    EXPECT_EQ(f->edCodigo->text(), QStringLiteral("3"));
    EXPECT_EQ(pedido("codigo", f->IdPedido).toInt(), 3);
    EXPECT_EQ(logs().last(), QStringLiteral("NOVO PEDIDO GERADO, CÓDIGO:3"));
    // The renumbered order stays open for items, as after a normal save.
    EXPECT_TRUE(f->isVisible());  // the items come now
    EXPECT_TRUE(f->btnIncluirItem->isEnabled());
}

// "Alterar" edits only the header of an open order. Any other situation makes the screen refuse
// and close.
TEST_F(TelaDadosPedidosTest, AlterarChangesTheHeaderOfAnOpenOrderOnly)
{
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("2")}});
    mensagens.clear();
    // A third supplier, inserted directly, for the header to switch to.
    db.connection().execute(QStringLiteral("INSERT INTO fornecedores (id_fornecedor, codigo, razao, ativo_inativo) "
                                           "VALUES (3, 3, 'FORNECEDOR 3', 'A')"));
    TfDadosPedidos* f = abreDados(QStringLiteral("Alterar"), id);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Alteração de Pedido de Compra"));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigo);
    EXPECT_FALSE(f->cbEstoque->isEnabled());
    EXPECT_FALSE(f->edCodigoFornecedor->isReadOnly());
    // In this mode the product fields are read-only and items cannot be deleted.
    EXPECT_TRUE(f->edCodigoProduto->isReadOnly());
    EXPECT_FALSE(f->btnExcluirItem->isEnabled());
    EXPECT_EQ(f->edCodigoFornecedor->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edRazaoFornecedor->text(), QStringLiteral("FORNECEDOR 1"));
    digita(f->edCodigo, QStringLiteral("40"));
    digita(f->edCodigoFornecedor, QStringLiteral("3"));
    digita(f->edDocumento, QStringLiteral("d9"));
    // Clearing the due date stores it as null.
    digita(f->edPrazoRecebimento, QString());
    altG(f);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra foi alterado com sucesso.")});
    EXPECT_FALSE(f->isVisible());
    // The order number itself can be changed: 1 becomes 40, and the log reports the new number.
    EXPECT_EQ(pedido("codigo", id).toInt(), 40);
    EXPECT_EQ(pedido("id_fornecedor", id).toInt(), 3);
    EXPECT_EQ(pedido("documento", id).toString(), QStringLiteral("D9"));
    EXPECT_FALSE(pedido("prazo_recebimento", id).isValid());
    EXPECT_EQ(logs().last(), QStringLiteral("PEDIDO ALTERADO, CÓDIGO:40"));
    mensagens.clear();

    // Continuing or altering an order no longer open: said, and the screen closes.
    db.connection().execute(QStringLiteral("UPDATE pedidos SET situacao = 'P' WHERE id_pedido = :p"), {{"p", id}});
    for (const char* modo : {"Alterar", "Continuar"}) {
        SCOPED_TRACE(modo);
        // Both modes give the same "not open" message and close the screen.
        f = abreRecusado(QString::fromLatin1(modo), id);
        EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra não está em aberto, somente "
                                                                "pedidos de compra em aberto podem ser continuados.")});
        EXPECT_FALSE(f->isVisible());
        mensagens.clear();
    }
    // An order key that no row has gives "Pedido não encontrado." and the screen closes.
    f = abreRecusado(QStringLiteral("Consultar"), 999);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido não encontrado.")});
    EXPECT_FALSE(f->isVisible());
}

// Receiving is checked again on save against the order's stored situation and the stored receiving
// setting.
TEST_F(TelaDadosPedidosTest, ReceivingRefusedByTheOrdersSituationAndTheStoredSetting)
{
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("2")}});
    mensagens.clear();
    struct Caso {
        const char* situacao;
        const char* soAprovados;
        QString mensagem;
    };
    // An open order is refused only with the setting "S". Cancelled ("C") and reproved ("R")
    // orders are refused whatever the setting.
    const Caso casos[] = {
        {"A", "S", QStringLiteral("O pedido não está aprovado. Somente pedidos de compra aprovados podem ser recebidos.")},
        {"C", "N", QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser "
                                  "recebido.")},
        {"R", "N", QStringLiteral("O pedido de compra está reprovado, pedidos de compra reprovados não podem ser "
                                  "recebidos.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        TfDadosPedidos* f = abreDados(QStringLiteral("Receber"), id);
        // Changed by another workstation once the screen was open.
        db.connection().execute(QStringLiteral("UPDATE pedidos SET situacao = :s WHERE id_pedido = :p"),
                                {{"s", QString::fromLatin1(c.situacao)}, {"p", id}});
        receberSoAprovados(c.soAprovados);
        f->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        // Each refusal posts nothing to the journal.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 0);
        mensagens.clear();
        f->btnFechar->click();
    }
}

// A refusal from the stock entry on one item undoes every movement of the receipt and leaves the
// order open.
TEST_F(TelaDadosPedidosTest, AnEngineRefusalTakesTheWholeReceiptBack)
{
    // The lot item is listed first, so it is posted before the item that fails.
    const int id = novoPelaTela({{QStringLiteral("2"), QStringLiteral("5"), {}, QStringLiteral("L1")},
                                 {QStringLiteral("1"), QStringLiteral("3")}});
    // The product was made inactive after it was ordered.
    db.connection().execute(QStringLiteral("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 1"));
    const QString antes = estadoDoEstoque(db.connection());
    mensagens.clear();
    TfDadosPedidos* f = abreDados(QStringLiteral("Receber"), id);
    digita(f->edDocumento, QStringLiteral("NF9"));
    altG(f);
    // The screen wraps the stock engine's own text after "Mensagem:".
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Não foi possível fazer o recebimento do pedido de compra. "
                                                            "Mensagem:O produto está inativo.")});
    // Nothing of it stays, not even the item that was posted first; the screen keeps what was typed.
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_EQ(itensDoPedido(id), (QStringList{QStringLiteral("2/5.000/2.0000/L1/N"), QStringLiteral("1/3.000/2.0000/-/N")}));
    EXPECT_EQ(situacao(id), QStringLiteral("A"));
    // The typed document is not stored, since the header write belongs to the same receipt.
    EXPECT_FALSE(pedido("documento", id).toString() == QStringLiteral("NF9"));
    // Only the creation log remains, with no receipt log.
    EXPECT_EQ(logs().size(), 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->edDocumento->text(), QStringLiteral("NF9"));
}

// A negative unit value is refused when the item is included and when it is altered.
TEST_F(TelaDadosPedidosTest, ANegativeUnitValueIsRefusedBeforeAnythingIsWritten)
{
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("2")}});
    const QString negativo = QStringLiteral("O valor unitário não pode ser negativo.");
    TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
    digita(f->edCodigoProduto, QStringLiteral("1"));
    enter(f->edCodigoProduto);
    // A minus cannot be typed into a money field, but it can be pasted.
    QApplication::clipboard()->setText(QStringLiteral("-5"));
    f->edValorUnitario->setFocus();
    f->edValorUnitario->selectAll();
    QTest::keyClick(f->edValorUnitario, Qt::Key_V, Qt::ControlModifier);
    clica(f->btnIncluirItem);
    EXPECT_EQ(mensagens.texts(), QStringList{negativo});
    EXPECT_EQ(QApplication::focusWidget(), f->edValorUnitario);
    // The refusal leaves the order with its one earlier item.
    EXPECT_EQ(itensDoPedido(id).size(), 1);
    mensagens.clear();

    // The same in Alterar Item.
    {
        // The clipboard still holds "-5", so the same paste works in the dialog. The dialog stays
        // visible after the refusal.
        AoAbrir<TfAlterarItemPedido> dialogo([&](TfAlterarItemPedido* d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));  // the keys go where the user types
            d->edValorUnitario->setFocus();
            d->edValorUnitario->selectAll();
            QTest::keyClick(d->edValorUnitario, Qt::Key_V, Qt::ControlModifier);
            clica(d->btnGravar);
            EXPECT_EQ(mensagens.texts(), QStringList{negativo});
            EXPECT_EQ(QApplication::focusWidget(), d->edValorUnitario);
            EXPECT_TRUE(d->isVisible());
        });
        // Puts the cursor on the one item so Alterar Item opens for it.
        DmPedidos()->CdsProdutosPedido.first();
        clica(f->btnAlterarItem);
        EXPECT_TRUE(dialogo.abriu());
    }
    // The item keeps quantity 2 at value 2, so nothing from the dialog was written.
    EXPECT_EQ(itensDoPedido(id), QStringList{QStringLiteral("1/2.000/2.0000/-/N")});
}

// When the database refuses a write, the screen shows the message and keeps the fields as typed,
// for both an item and a header change.
TEST_F(TelaDadosPedidosTest, ARefusedWriteKeepsWhatWasTyped)
{
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("2")}});
    mensagens.clear();
    TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
    digita(f->edCodigoProduto, QStringLiteral("1"));
    enter(f->edCodigoProduto);
    digita(f->edQuantidade, QStringLiteral("7"));
    digita(f->edValorUnitario, QStringLiteral("4"));
    // Another workstation approves the order meanwhile: the item is refused.
    db.connection().execute(QStringLiteral("UPDATE pedidos SET situacao = 'P' WHERE id_pedido = :p"), {{"p", id}});
    clica(f->btnIncluirItem);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.texts().first().startsWith(
        QStringLiteral("Não foi possível incluir o produto no pedido de compra. Mensagem:")))
        << mensagens.texts().first().toStdString();
    EXPECT_EQ(itensDoPedido(id).size(), 1);
    EXPECT_EQ(f->edCodigoProduto->text().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(f->edDescricaoProduto->text(), QStringLiteral("PRODUTO 1"));
    EXPECT_EQ(f->edQuantidade->valor(), dec("7"));
    EXPECT_EQ(f->edValorUnitario->valor(), dec("4"));
    // The fields keep their values, including the total 7 × 4 = 28, so the user can retry without
    // retyping.
    EXPECT_EQ(f->edValorTotal->valor(), dec("28"));
    f->btnFechar->click();
    mensagens.clear();

    // The header's change the same way.
    db.connection().execute(QStringLiteral("UPDATE pedidos SET situacao = 'A' WHERE id_pedido = :p"), {{"p", id}});
    f = abreDados(QStringLiteral("Alterar"), id);
    digita(f->edDocumento, QStringLiteral("X1"));
    digita(f->edData, QStringLiteral("01022024"));
    db.connection().execute(QStringLiteral("UPDATE pedidos SET situacao = 'P' WHERE id_pedido = :p"), {{"p", id}});
    altG(f);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.texts().first().startsWith(QStringLiteral("Não foi possível gravar o pedido de compra. Mensagem:")))
        << mensagens.texts().first().toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->edDocumento->text(), QStringLiteral("X1"));
    EXPECT_EQ(f->edData->date(), QDate(2024, 2, 1));
    // The document typed into the screen did not reach the row.
    EXPECT_NE(pedido("documento", id).toString(), QStringLiteral("X1"));
}

// Items marked received cannot be deleted, altered or split. Each button gives its own refusal and
// writes nothing.
TEST_F(TelaDadosPedidosTest, ReceivedItemsCanNoLongerBeChanged)
{
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("1"), QStringLiteral("3")}});
    // Only the 2-unit item is marked received, directly in the database.
    db.connection().execute(QStringLiteral("UPDATE produtos_pedidos SET recebido = 'S' WHERE id_pedido = :p AND "
                                           "quantidade = 2"),
                            {{"p", id}});
    mensagens.clear();
    TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
    // first() puts the cursor on the first item inserted, the received 2-unit one, which every
    // button then acts on.
    DmPedidos()->CdsProdutosPedido.first();
    const std::pair<TBitBtnQ*, QString> casos[] = {
        {f->btnExcluirItem, QStringLiteral("Esse produto já foi recebido, não é possível excluir um produto já recebido.")},
        {f->btnAlterarItem, QStringLiteral("Esse produto já foi recebido, não é possível alterar um produto já recebido.")},
        {f->btnDividir, QStringLiteral("Esse produto já foi recebido, não é possível dividir um produto já recebido.")},
    };
    for (const auto& [botao, texto] : casos) {
        SCOPED_TRACE(botao->objectName().toStdString());
        clica(botao);
        EXPECT_EQ(mensagens.texts(), QStringList{texto});
        mensagens.clear();
    }
    EXPECT_EQ(itensDoPedido(id).size(), 2);
}

// The observation and reason dialogs are opened with the order's key and the screen's mode, and
// are rejected at once.
TEST_F(TelaDadosPedidosTest, ObservationsAndTheReasonOpenTheirDialogsForThisOrder)
{
    const int id = novoPelaTela({{QStringLiteral("1"), QStringLiteral("2")}});
    mensagens.clear();
    TfDadosPedidos* f = abreDados(QStringLiteral("Continuar"), id);
    {
        // The dialog receives IdPedido and Operacao from the screen before it shows.
        // done(Rejected) closes it without saving.
        AoAbrir<TfObsPedidos> obs([&](TfObsPedidos* d) {
            EXPECT_EQ(d->IdPedido, id);
            EXPECT_EQ(d->Operacao, QStringLiteral("Continuar"));
            d->done(QDialog::Rejected);
        });
        clica(f->btnObservacoes);
        EXPECT_TRUE(obs.abriu());
    }
    f->btnFechar->click();

    struct Caso {
        const char* situacao;
        QString botao;
        bool reprovacao;
    };
    // A reproved order's reason opens TfReprovarPedidos, and a cancelled order's reason opens
    // TfCancelarPedidos. The button's text follows the situation.
    for (const Caso& c : {Caso{"R", QStringLiteral("Motivo da Reprovação"), true},
                          Caso{"C", QStringLiteral("Motivo do Cancelamento"), false}}) {
        SCOPED_TRACE(c.situacao);
        db.connection().execute(QStringLiteral("UPDATE pedidos SET situacao = :s WHERE id_pedido = :p"),
                                {{"s", QString::fromLatin1(c.situacao)}, {"p", id}});
        // The reason button is shown in "Consultar" for these two situations. The received order
        // in another test has it hidden.
        f = abreDados(QStringLiteral("Consultar"), id);
        ASSERT_TRUE(f->btnMotivo->isVisible());
        EXPECT_EQ(f->btnMotivo->text(), c.botao);
        bool abriu = false;
        if (c.reprovacao) {
            AoAbrir<TfReprovarPedidos> d([&](TfReprovarPedidos* r) {
                EXPECT_EQ(r->IdPedido, id);
                EXPECT_EQ(r->Operacao, QStringLiteral("Consultar"));
                r->done(QDialog::Rejected);
            });
            clica(f->btnMotivo);
            abriu = d.abriu();
        } else {
            AoAbrir<TfCancelarPedidos> d([&](TfCancelarPedidos* r) {
                EXPECT_EQ(r->IdPedido, id);
                EXPECT_EQ(r->Operacao, QStringLiteral("Consultar"));
                r->done(QDialog::Rejected);
            });
            clica(f->btnMotivo);
            abriu = d.abriu();
        }
        EXPECT_TRUE(abriu);
        f->btnFechar->click();
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
}

TEST_F(TelaDadosPedidosTest, TabGoesThroughTheFieldsInTheirOrderAndTheHintsNameTheKeys)
{
    TfDadosPedidos* f = abreDados(QStringLiteral("Novo"));
    // Eight Tab presses from cbEstoque give nine names, counting the starting widget.
    EXPECT_EQ(ordemTab(f->cbEstoque, 8),
              (QStringList{"cbEstoque", "edCodigo", "edData", "edCodigoFornecedor", "btnBFornecedor", "btnNFornecedor",
                           "edDocumento", "edPrazoRecebimento", "btnGravar"}));
    f->btnFechar->click();
    const int id = novoPelaTela({});
    f = abreDados(QStringLiteral("Continuar"), id);
    // A lot-controlled product: its lot comes after the values; a known lot's validity is not typed.
    digita(f->edCodigoProduto, QStringLiteral("2"));
    enter(f->edCodigoProduto);
    // The lot-controlled product puts edLote after the unit value and before btnIncluirItem.
    EXPECT_EQ(ordemTab(f->edCodigoProduto, 8),
              (QStringList{"edCodigoProduto", "edCodigoBarras", "btnBProduto", "btnNProduto", "edQuantidade",
                           "edValorUnitario", "edLote", "btnIncluirItem", "dbgProdutosPedido"}));
    f->btnFechar->click();

    // The quantity's hint names where F4 goes, as the setting says.
    for (const char* foco : {"S", "N"}) {
        ambiente().AMB_PED_FocoCodBar = QString::fromLatin1(foco);
        f = abreDados(QStringLiteral("Continuar"), id);
        // The Hint property holds title, text and a trailing "|0", separated by "|", with "\r\n"
        // line breaks inside the text.
        EXPECT_EQ(f->edQuantidade->property("Hint").toString(),
                  QStringLiteral("Quantidade|Digite a quantidade que deseja pedir ou \r\nF4 - Para pular para o campo %1"
                                 "\r\n|0")
                      .arg(QLatin1String(foco) == QLatin1String("S") ? QStringLiteral("do código de barras")
                                                                     : QStringLiteral("do código")));
        f->btnFechar->click();
    }
    // f is the last screen opened in the loop, already closed. Its hints are still read from the
    // widgets.
    EXPECT_EQ(f->btnBFornecedor->property("Hint").toString(),
              QStringLiteral("Busca Fornecedor|Abre a tela de busca de fornecedores por razao, nome fantasia, cnpj.|0"));
    EXPECT_EQ(f->btnNProduto->property("Hint").toString(),
              QStringLiteral("Novo Produto|Abre a tela de cadastro de produto para cadastrar um novo produto.|0"));
}

} // namespace
