// The purchase-orders list and its dialogs driven as the stock-keeper drives them (typing, Tab,
// clicks, the dialogs the list opens) on the embedded database with real entries: filters and
// quick searches, each button's permission, selection and situation checks (against the order as
// stored, not as the list last read it), reproval, cancellation and deletion with their stock
// effects, observations, and the menu's registration of the screens.

#include "NFeTeste.h"
#include "PedidosTeste.h"
#include "TelaModal.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "Cadastros.h"
#include "CheckBoxQ.h"
#include "DataModuleFornecedores.h"
#include "DataSetModel.h"
#include "MemoQ.h"
#include "TelasPedidos.h"
#include "uConfiguracoesPedidos.h"
#include "uDadosPedidos.h"
#include "uManutFornecedores.h"
#include "uImportarNFE.h"
#include "uManutPedidos.h"
#include "uMotivosPedidos.h"
#include "uObsPedidos.h"

#include <QMessageBox>
#include <QTest>

#include <functional>

using qm::Decimal;
using qm::test::AoAbrir;
using namespace qm::test;

namespace {

// Both reproval tests compare against this text. The list's own check shows it alone, and the data
// module's refusal shows it after the dialog's "Mensagem:" prefix, so one constant keeps both
// expectations on the same wording.
const QString kParcialmenteRecebido = QStringLiteral(
    "Esse pedido já foi parcialmente recebido, um pedido parcialmente recebido não pode ser reprovado.");

// Every test gets a fresh embedded database with the prepared orders. The screens are reached
// through accessor functions that hand back the same instance on each call: tests set fields
// through one call and open through another. That is why TearDown hides each of them, so a screen
// left open by one test does not carry over into the next.
class TelaManutPedidosTest : public TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // These are set before the orders are prepared, so every test runs with 3 decimal places
        // for quantities and 2 for values, whatever the environment held before.
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        // The tests below rely on what this prepares: a stock of 100 for the plain product and 20
        // for the lot product (a full receipt makes them 110 and 25), and supplier 5 with the name
        // "FORNECEDOR 5" as the orders' supplier.
        preparaPedidos(c());
    }

    void TearDown() override
    {
        // The dialogs are hidden before the list they are opened from, and this also happens after
        // a failing test, so the next SetUp finds them all closed.
        for (QWidget* tela : std::initializer_list<QWidget*>{fCancelarPedidos(), fReprovarPedidos(), fObsPedidos(),
                                                              fManutPedidos()})
            tela->hide();
        TelaTeste::TearDown();
    }

    // This is the same connection the data module and `db` read through. Statements run here are
    // what "another workstation" does in the tests.
    qm::Connection& c() { return db.connection(); }

    // An open order dated 2024-02-01 (unless `data` says otherwise) with the shared supplier.
    int novo(int codigo = 0, const QString& documento = QStringLiteral("NF1"), const QDate& data = {})
    {
        // A code of 0 lets novoPedido number the order itself. The tests expect the first order so
        // created to get code 1.
        const int p = novoPedido(c(), *DmPedidos(), codigo, documento);
        // The default `QDate{}` is invalid, so the date is only overwritten when a caller passes
        // one. p3's 2020 date, for example, puts it outside the 2024 period that lista() types.
        if (data.isValid())
            c().execute(QStringLiteral("UPDATE pedidos SET data = :d WHERE id_pedido = :p"), {{"d", data}, {"p", p}});
        return p;
    }
    int inclui(const TItemPedido& item)
    {
        int id = 0;
        // executaNaTransacao returns the error text, empty on success. EXPECT is used instead of
        // ASSERT because gtest's ASSERT needs a void function. On failure the test goes on with id
        // 0.
        EXPECT_EQ(executaNaTransacao(c(), [&] { id = DmPedidos()->IncluirItem(item); }), "");
        return id;
    }
    // An order of 10 plain at 3,00 and 5 of the lot product (new lot L2) at 4,00.
    int pedidoCom2Itens(int* itemSimples = nullptr)
    {
        // Receiving this order fully moves the plain product from 100 to 110 and the lot product
        // from 20 to 25. Cancelling or deleting it brings both back, which is what the stock tests
        // compare through saldos().
        const int p = novo();
        const int simples = inclui(itemPedido(p, kSimples, "10", "3"));
        inclui(itemPedido(p, kComLote, "5", "4"));
        // Only the plain item's id is handed out, for partial receipts that take just that item.
        if (itemSimples)
            *itemSimples = simples;
        return p;
    }
    // With `parcial` set, only the item ids in `itens` are received. The tests use this to leave
    // an order in situation "P". A failed ASSERT here only leaves this helper, so callers check
    // the situation themselves where it matters.
    void recebe(int p, bool parcial = false, const std::vector<int>& itens = {})
    {
        ASSERT_EQ(executaNaTransacao(c(), [&] {
            DmPedidos()->Receber(p, QDate(2024, 2, 3), QDate(2024, 2, 4), QStringLiteral("NF77"), parcial, itens);
        }),
                  "");
    }
    void aprova(int p)
    {
        // Aprovar needs the order open. The reproval test approves first so that the order being
        // reproved is not open.
        ASSERT_EQ(executaNaTransacao(c(), [&] { DmPedidos()->Aprovar(p, QDate(2024, 2, 2)); }), "");
    }

    QString situacao(int p)
    {
        // This reads the stored row, not the list's dataset, so it shows what another
        // workstation's change left behind.
        const QVariant s = db.scalar(QStringLiteral("SELECT situacao FROM pedidos WHERE id_pedido = :p"), {{"p", p}});
        // The value is trimmed because the stored code may carry padding. A missing row gives an
        // invalid QVariant, reported as "excluído", so a deleted order compares like any other
        // situation.
        return s.isValid() ? s.toString().trimmed() : QStringLiteral("excluído");
    }
    // "stock row/product" of a product, e.g. "110/110".
    QString saldos(int produto)
    {
        // Both the stock row and the product register hold a quantity. Comparing them as "a/b"
        // catches a change that reached only one of the two.
        const QVariantHash p{{"p", produto}};
        return db.scalar(QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_produto = :p"), p)
                   .value<Decimal>()
                   .toString()
            + "/"
            + db.scalar(QStringLiteral("SELECT quantidade FROM produtos WHERE id_produto = :p"), p)
                  .value<Decimal>()
                  .toString();
    }
    // This counts rows. Its callers use it to check that deleted or reverted rows are gone, and
    // that a rollback kept them.
    int conta(const QString& sql, const QVariantHash& p = {}) { return db.scalar(sql, p).toInt(); }

    // The list from the menu over 2024, every box ticked, no supplier, with the current row on the
    // order `id`.
    TfManutPedidos* lista(int id = 0)
    {
        // abre shows the list as the menu would. The boxes keep their state between openings, so
        // only the unticked ones are clicked; clicking a ticked one would untick it.
        TfManutPedidos* l = abre(fManutPedidos());
        for (TCheckBoxQ* caixa : {l->cbAbertos, l->cbAprovados, l->cbReprovados, l->cbCancelados, l->cbRecebidos})
            if (!caixa->isChecked())
                clica(caixa);
        // The date fields take digits only, day, month and year; the tests read them back in the
        // form "01/01/2020".
        digita(l->edDataInicial, QStringLiteral("01012024"));
        digita(l->edDataFinal, QStringLiteral("31122024"));
        // Typing an empty code removes any supplier filter a previous test or step left on the
        // field.
        digita(l->edCodigoFornecedor, QString());
        clica(l->btnFiltrar);
        if (id)
            seleciona(id);
        return l;
    }
    static void seleciona(int id)
    {
        // Walking the dataset moves its cursor, and the `break` leaves it on the matching record.
        // If no record matches, the loop ends at eof and the check below fails.
        qm::ClientDataSet& cds = DmPedidos()->CdsPedidos;
        for (cds.first(); !cds.eof(); cds.next())
            if (cds.asInteger(QStringLiteral("ID_PEDIDO")) == id)
                break;
        // IdAtual reads the dataset's current record. This confirms the buttons will act on the
        // chosen order.
        EXPECT_EQ(DmPedidos()->IdAtual(), id);
    }

    // What a click on `botao` opened (the objectName of the dialog, closed at once; empty when
    // nothing opened).
    static QString abreCom(QAbstractButton* botao)
    {
        QString aberta;
        // Only these three dialog types are watched. A click that opens nothing, or shows a
        // message instead, returns the empty string. If more than one opened, the last one's name
        // is kept.
        const auto anota = [&](QWidget* d) { aberta = d->objectName(); };
        AoAbrir<TfDadosPedidos> dados(anota);
        AoAbrir<TfReprovarPedidos> reprovacao(anota);
        AoAbrir<TfCancelarPedidos> cancelamento(anota);
        // Each AoAbrir hook lives only until this function returns, so later openings of these
        // dialogs are no longer caught.
        clica(botao);
        return aberta;
    }
};

// ---------------------------------------------------------------------------------------------
// Filters

TEST_F(TelaManutPedidosTest, FiltersPeriodBoxesSupplierAndQuickSearches)
{
    // p2 is dated earlier than p1, so the list's default sort by date shows p2 first.
    const int p1 = novo(1, QStringLiteral("NF1"), QDate(2024, 2, 10));
    const int p2 = novo(2, QStringLiteral("NF2"), QDate(2024, 2, 5));
    const int p3 = novo(3, QStringLiteral("DOC3"), QDate(2020, 1, 1));
    // p2 is cancelled on the 6th, inside the period, so it stays listed as a red row.
    ASSERT_EQ(executaNaTransacao(c(), [&] { DmPedidos()->Cancelar(p2, QStringLiteral("X"), QDate(2024, 2, 6)); }), "");

    TfManutPedidos* l = lista();
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Pedidos de Compra"));
    // The period leaves p3 out; the earlier order first.
    EXPECT_EQ(grade(l->dbgPedidos), (QStringList{"2", "1"}));
    // The cancelled row in red, the open one not.
    auto* modelo = l->dbgPedidos->model();
    // Row 0 is p2, the cancelled order. Colour is read from the model's ForegroundRole, so an open
    // row has no brush at all rather than a black one.
    EXPECT_EQ(modelo->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(modelo->index(1, 0).data(Qt::ForegroundRole).isValid());
    // The columns, in their order.
    QStringList titulos;
    for (int i = 0; i < modelo->columnCount(); ++i)
        titulos << modelo->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Data", "Data Aprovação", "Prazo Recebimento", "Data Recebimento",
                                    "Documento", "Situação", "Cód.Fornecedor", "Razão Social/Nome do Fornecedor",
                                    "Valor Total"}));

    // Sorted by number; the sort stays when the list is filtered again.
    emit l->dbgPedidos->titleClicked(0);
    // After clicking the first column title, the rows follow the order number: 1 before 2.
    ASSERT_EQ(grade(l->dbgPedidos), (QStringList{"1", "2"}));
    // The period now starts in 2020, which brings p3 in. Unticking "Cancelados" drops p2. Since
    // the number sort held, the list reads 1, 3.
    digita(l->edDataInicial, QStringLiteral("01012020"));
    clica(l->cbCancelados);
    clica(l->btnFiltrar);
    EXPECT_EQ(grade(l->dbgPedidos), (QStringList{"1", "3"}));

    // A new opening starts sorted by date again, with the period typed before.
    l->hide();
    // Reopening keeps the typed period but drops the sort. By date p3 (2020) comes before p1
    // (2024).
    abre(l);
    EXPECT_EQ(l->edDataInicial->text(), QStringLiteral("01/01/2020"));
    EXPECT_EQ(grade(l->dbgPedidos), (QStringList{"3", "1"}));

    // Every box unticked: nothing.
    for (TCheckBoxQ* caixa : {l->cbAbertos, l->cbAprovados, l->cbReprovados, l->cbRecebidos})
        clica(caixa);
    // "Cancelados" was already unticked above, so after unticking the other four no situation is
    // chosen and nothing is listed.
    clica(l->btnFiltrar);
    EXPECT_TRUE(grade(l->dbgPedidos).isEmpty());

    // The quick searches ignore boxes and period: by number, by document.
    digita(l->edDataInicial, QStringLiteral("01012024"));
    // All the boxes are unticked and the period is back to 2024, yet the number search still finds
    // p3.
    digita(l->edBuscaCodigo, QStringLiteral("3"));
    clica(l->btnFiltrarCodigo);
    EXPECT_EQ(grade(l->dbgPedidos), QStringList{"3"});
    // Searching for "nf2" finds "NF2", so the document search does not depend on letter case.
    digita(l->edBuscaDocumento, QStringLiteral("nf2"));
    clica(l->btnFiltrarDocumento);
    EXPECT_EQ(grade(l->dbgPedidos), QStringList{"2"});
    // Typing is enough: after a pause the search runs by itself.
    digita(l->edBuscaCodigo, QStringLiteral("3"));
    // The grid still shows p2 from the previous search, so the wait only succeeds once the timed
    // search has actually run. It gives up after 3000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grade(l->dbgPedidos) == QStringList{"3"}; }, 3000));
    digita(l->edBuscaDocumento, QStringLiteral("nf2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grade(l->dbgPedidos) == QStringList{"2"}; }, 3000));
    // A quick search by number asks for one; the list stays as it was.
    digita(l->edBuscaCodigo, QStringLiteral("0"));
    clica(l->btnFiltrarCodigo);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Preencha o código do pedido de compra que deseja buscar "
                                                            "e tente novamente.")});
    EXPECT_EQ(grade(l->dbgPedidos), QStringList{"2"});
    mensagens.clear();
    // "Filtrar" of the group goes back to the boxes.
    for (TCheckBoxQ* caixa : {l->cbAbertos, l->cbCancelados})
        clica(caixa);
    // Only "Abertos" and "Cancelados" are ticked again, and the period is 2024: p2 (cancelled,
    // 5th) and p1 (open, 10th), in date order.
    clica(l->btnFiltrar);
    EXPECT_EQ(grade(l->dbgPedidos), (QStringList{"2", "1"}));

    // The supplier: an unknown code is refused on leaving the field; a known one shows its name.
    digita(l->edCodigoFornecedor, QStringLiteral("99"));
    // The check runs when focus leaves the field by Tab. After the refusal, focus is put back so
    // the user has to fix the code.
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Fornecedor não cadastrado, tente outro código.")});
    EXPECT_EQ(QApplication::focusWidget(), l->edCodigoFornecedor);
    mensagens.clear();
    digita(l->edCodigoFornecedor, QStringLiteral("5"));
    tab();
    EXPECT_EQ(l->edRazaoFornecedor->text(), QStringLiteral("FORNECEDOR 5"));
    // Supplier 5 is the one both orders were made with, so the filter keeps both.
    clica(l->btnFiltrar);
    EXPECT_EQ(grade(l->dbgPedidos), (QStringList{"2", "1"}));
    // A code no supplier holds any more (renumbered elsewhere) lists nothing.
    c().execute(QStringLiteral("UPDATE fornecedores SET codigo = 55 WHERE id_fornecedor = 5"));
    clica(l->btnFiltrar);
    EXPECT_TRUE(grade(l->dbgPedidos).isEmpty());
    // Another supplier's orders are not this one's.
    Cadastro(c()).fornecedor(6);
    c().execute(QStringLiteral("UPDATE fornecedores SET codigo = 5 WHERE id_fornecedor = 6"));
    clica(l->btnFiltrar);
    EXPECT_TRUE(grade(l->dbgPedidos).isEmpty());
    // None of the steps after the last clear showed a message, including the two filters that came
    // back empty.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    (void)p1;
    (void)p3;
}

// F5 on the supplier field opens the suppliers list by the name registered in registroTelas().
// That is why the test registers it first, and removes it at the end so other tests do not find
// it.
TEST_F(TelaManutPedidosTest, F5OnTheSupplierPicksOneFromItsList)
{
    // A second supplier is created so that the pick can be seen to change the field from its empty
    // state to 6.
    Cadastro(c()).fornecedor(6);
    // The menu's registration of the suppliers list, as the program makes it at start.
    registroTelas().registra(QStringLiteral("TfManutFornecedores"),
                             [](const QString& operacao) { AbreTelaCadastro(fManutFornecedores(), operacao); });
    TfManutPedidos* l = lista();
    l->edCodigoFornecedor->setFocus();
    {
        // This runs while the search screen is open. It checks that the screen was opened to
        // search for the orders module, moves the suppliers dataset to code 6, and selects it,
        // which should close the search screen.
        AoAbrir<TfManutFornecedores> busca([](TfManutFornecedores* f) {
            EXPECT_EQ(f->Operacao, QStringLiteral("Busca"));
            EXPECT_EQ(f->Modulo, QStringLiteral("ManutPedidos"));
            ASSERT_TRUE(dmFornecedores()->CdsFornecedores.locate(QStringLiteral("CODIGO"), 6));
            clica(f->btnSelecionar);
        });
        // The key goes to the focused code field. Nothing here types a code, so the 6 can only
        // come from the pick.
        QTest::keyClick(l->edCodigoFornecedor, Qt::Key_F5);
        ASSERT_TRUE(busca.abriu());
        EXPECT_FALSE(busca.ficouAberta());
    }
    // After the search screen closes, the list is made active again so the Tab below moves focus
    // inside it and fires the field's exit check.
    QApplication::setActiveWindow(l);
    ASSERT_TRUE(QTest::qWaitForWindowActive(l));
    EXPECT_EQ(l->edCodigoFornecedor->text(), QStringLiteral("6"));
    tab();
    // Leaving the field fills the name from the picked code, just as typing it would.
    EXPECT_EQ(l->edRazaoFornecedor->text(), QStringLiteral("FORNECEDOR 6"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    registroTelas().remove(QStringLiteral("TfManutFornecedores"));
}

// ---------------------------------------------------------------------------------------------
// The buttons' checks

TEST_F(TelaManutPedidosTest, EachButtonSaysWhenNoOrderIsSelected)
{
    // One order exists, but the number search for 99 empties the grid. Every button then has no
    // current order.
    novo(1);
    TfManutPedidos* l = lista();
    digita(l->edBuscaCodigo, QStringLiteral("99"));
    clica(l->btnFiltrarCodigo);
    ASSERT_TRUE(grade(l->dbgPedidos).isEmpty());
    // Each button has its own text, and the wordings differ even between the two receipt buttons'
    // neighbours. The list below pins each one exactly.
    const std::pair<TBitBtnQ*, const char*> casos[] = {
        {l->btnAlterarDados, "É necessário selecionar o pedido de compra que deseja alterar."},
        {l->btnContinuar, "É necessário selecionar o pedido de compra que deseja continuar."},
        {l->btnAprovar, "É necessário selecionar o pedido que deseja aprovar."},
        {l->btnReceber, "É necessário selecionar o pedido que deseja receber."},
        {l->btnReceberParcialmente, "É necessário selecionar o pedido que deseja receber."},
        {l->btnReprovar, "É necessário selecionar o pedido de compra que deseja reprovar."},
        {l->btnCancelar, "Nenhum pedido de compra foi selecionado. Selecione a pedido que deseja cancelar e clique no "
                         "botão \"Cancelar\"."},
        {l->btnExcluir, "Nenhuma pedido de compra foi selecionado. Selecione o pedido de compra que deseja excluir e "
                        "clique no botão \"Excluir\"."},
        {l->btnConsultar, "É necessário selecionar o pedido de compra que deseja consultar."},
    };
    for (const auto& [botao, texto] : casos) {
        SCOPED_TRACE(botao->objectName().toStdString());
        mensagens.clear();
        // No dialog opens and exactly one message is shown for each button.
        EXPECT_EQ(abreCom(botao), QString());
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(texto)});
    }
    // "Novo" needs no order.
    mensagens.clear();
    // "Novo" is the one button that opens the order screen without a current row, in "Novo" mode
    // with id 0.
    EXPECT_EQ(abreCom(l->btnNovo), QStringLiteral("fDadosPedidos"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(fDadosPedidos()->Operacao, QStringLiteral("Novo"));
    EXPECT_EQ(fDadosPedidos()->IdPedido, 0);
}

// Each button against each situation of the order, as stored: the list was read while the order
// was open, and another workstation moved it on since.
TEST_F(TelaManutPedidosTest, EachButtonJudgesTheStoredSituation)
{
    // One order serves every case. Each pass puts it back to "A" before the list reads it, and
    // only afterwards writes the case's situation.
    const int p = novo(1);
    struct Caso {
        const char* situacao;
        const char* botao;
        const char* abre;      // the dialog opened, or nullptr
        const char* operacao;  // the mode the order screen opens in
        const char* texto;     // the refusal, or nullptr
    };
    const char* const naoAlteravel =
        "O pedido de compra não está aberto, somente pedidos de compra podem ser alterados.";
    const char* const naoContinuavel =
        "O pedido de compra não está aberto, somente pedido de compra em aberto podem ser continuados.";
    const char* const naoAprovavel =
        "O pedido de compra não está em aberto, somente pedidos em aberto podem ser aprovados.";
    const char* const cancelado = "O pedido de compra está cancelado, pedidos cancelados não podem ser recebidos.";
    const char* const recebido = "O pedido de compra já foi recebido.";
    const char* const reprovado =
        "O pedido de compra está reprovado, pedidos de compra reprovados não podem ser recebidos.";
    // Each pair of situation and button is checked on its own. Pairs not listed here, such as "E"
    // with "btnAlterarDados", are not covered by this test.
    const Caso casos[] = {
        {"A", "btnAlterarDados", "fDadosPedidos", "Alterar", nullptr},
        {"A", "btnContinuar", "fDadosPedidos", "Continuar", nullptr},
        {"A", "btnAprovar", "fDadosPedidos", "Aprovar", nullptr},
        {"A", "btnReceber", "fDadosPedidos", "Receber", nullptr},
        {"A", "btnReceberParcialmente", "fDadosPedidos", "ReceberParcial", nullptr},
        {"A", "btnReprovar", "fReprovarPedidos", nullptr, nullptr},
        {"A", "btnCancelar", "fCancelarPedidos", nullptr, nullptr},
        {"A", "btnConsultar", "fDadosPedidos", "Consultar", nullptr},
        {"P", "btnAlterarDados", nullptr, nullptr, naoAlteravel},
        {"P", "btnContinuar", nullptr, nullptr, naoContinuavel},
        {"P", "btnAprovar", nullptr, nullptr, naoAprovavel},
        {"P", "btnReceber", "fDadosPedidos", "Receber", nullptr},
        {"P", "btnReceberParcialmente", "fDadosPedidos", "ReceberParcial", nullptr},
        {"P", "btnReprovar", "fReprovarPedidos", nullptr, nullptr},
        {"C", "btnAlterarDados", nullptr, nullptr, naoAlteravel},
        {"C", "btnReceber", nullptr, nullptr, cancelado},
        {"C", "btnReceberParcialmente", nullptr, nullptr, cancelado},
        {"C", "btnReprovar", nullptr, nullptr,
         "O pedido de compra está cancelado, um pedido de compra cancelado não pode ser reprovado."},
        {"C", "btnCancelar", "fCancelarPedidos", nullptr, nullptr},  // the dialog refuses it
        {"C", "btnConsultar", "fDadosPedidos", "Consultar", nullptr},
        {"E", "btnContinuar", nullptr, nullptr, naoContinuavel},
        {"E", "btnAprovar", nullptr, nullptr, naoAprovavel},
        {"E", "btnReceber", nullptr, nullptr, recebido},
        {"E", "btnReceberParcialmente", nullptr, nullptr, recebido},
        {"E", "btnReprovar", nullptr, nullptr,
         "O pedido de compra já foi recebido. Um pedido de compra recebido não pode ser reprovado."},
        {"E", "btnCancelar", "fCancelarPedidos", nullptr, nullptr},
        {"R", "btnAprovar", nullptr, nullptr, naoAprovavel},
        {"R", "btnReceber", nullptr, nullptr, reprovado},
        {"R", "btnReceberParcialmente", nullptr, nullptr, reprovado},
        {"R", "btnReprovar", nullptr, nullptr, "O pedido de compra já foi reprovado."},
        {"R", "btnCancelar", "fCancelarPedidos", nullptr, nullptr},
        // A code no order should have: nothing opens, nothing is said.
        {"X", "btnReceber", nullptr, nullptr, nullptr},
        {"X", "btnReprovar", nullptr, nullptr, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.situacao) + " " + caso.botao);
        // The situation is reset before listing so the list's dataset always holds "A". The check
        // below depends on that.
        c().execute(QStringLiteral("UPDATE pedidos SET situacao = 'A' WHERE id_pedido = :p"), {{"p", p}});
        TfManutPedidos* l = lista(p);
        // This write happens after the list was read. The buttons see the case's situation only if
        // they read the stored row again.
        c().execute(QStringLiteral("UPDATE pedidos SET situacao = :s WHERE id_pedido = :p"),
                    {{"s", QString::fromLatin1(caso.situacao)}, {"p", p}});
        ASSERT_EQ(DmPedidos()->SituacaoAtual(), QStringLiteral("A"));  // the list has not seen it
        // The order screen is shared between cases. Clearing its mode and id keeps a value left by
        // an earlier case from passing this one.
        fDadosPedidos()->Operacao.clear();
        fDadosPedidos()->IdPedido = 0;
        mensagens.clear();
        // The button is found by objectName. That is also the name reported in the trace, so a
        // failing case names the button.
        EXPECT_EQ(abreCom(l->findChild<TBitBtnQ*>(QString::fromLatin1(caso.botao))),
                  caso.abre ? QString::fromLatin1(caso.abre) : QString());
        EXPECT_EQ(mensagens.texts(), caso.texto ? QStringList{QString::fromUtf8(caso.texto)} : QStringList{});
        if (caso.operacao) {
            EXPECT_EQ(fDadosPedidos()->Operacao, QString::fromLatin1(caso.operacao));
            EXPECT_EQ(fDadosPedidos()->IdPedido, p);
        }
        // Opening a dialog, or refusing, never changes the stored situation: abreCom closes each
        // dialog before it can act.
        EXPECT_EQ(situacao(p), QString::fromLatin1(caso.situacao));
    }
}

TEST_F(TelaManutPedidosTest, AnOrderDeletedElsewhereIsSaidGoneAndLeavesTheList)
{
    // The list is opened before any order exists. Each pass then adds one order, lists it, and
    // deletes it behind the list's back.
    TfManutPedidos* l = lista();
    for (TBitBtnQ* botao : {l->btnContinuar, l->btnReprovar, l->btnCancelar, l->btnConsultar}) {
        SCOPED_TRACE(botao->objectName().toStdString());
        const int p = novo();
        // lista() works on the same screen that `l` points to, so the returned pointer is not
        // kept.
        lista(p);
        c().execute(QStringLiteral("DELETE FROM pedidos WHERE id_pedido = :p"), {{"p", p}});
        mensagens.clear();
        EXPECT_EQ(abreCom(botao), QString());
        EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra não foi encontrado, verifique se o "
                                                                "pedido de compra não foi excluído.")});
        // The refusal filters the list again. Every earlier pass's order was deleted too, so
        // nothing is left to show.
        EXPECT_TRUE(grade(l->dbgPedidos).isEmpty());  // filtered again
    }
}

TEST_F(TelaManutPedidosTest, WithoutItsPermissionAButtonDoesNothing)
{
    const int p = novo(1);
    // The user's profile becomes 2. From here on, only the rows this test writes into
    // permissoes_perfis decide what each button may do.
    ambiente().AMB_IdPerfilUsuario = 2;  // granted only what each case gives
    struct Caso {
        const char* botao;
        const char* codigo;
        const char* abre;
    };
    const Caso casos[] = {
        {"btnNovo", "04.01", "fDadosPedidos"},
        {"btnAlterarDados", "04.02", "fDadosPedidos"},
        {"btnContinuar", "04.03", "fDadosPedidos"},
        {"btnAprovar", "04.04", "fDadosPedidos"},
        {"btnReceber", "04.05", "fDadosPedidos"},
        {"btnReprovar", "04.06", "fReprovarPedidos"},
        {"btnCancelar", "04.07", "fCancelarPedidos"},
        {"btnExcluir", "04.08", nullptr},
        {"btnConsultar", "04.09", "fDadosPedidos"},
        {"btnReceberParcialmente", "04.12", "fDadosPedidos"},
    };
    // Without the button's own code the user has every other one of the list.
    const QStringList codigos{"04.01", "04.02", "04.03", "04.04", "04.05", "04.06",
                              "04.07", "04.08", "04.09", "04.12"};
    // Each button is tried twice: once with every code except its own, then with only its own.
    // This shows the button checks its own code and no other.
    for (const Caso& caso : casos) {
        for (const bool concedida : {false, true}) {
            SCOPED_TRACE(std::string(caso.botao) + (concedida ? " com " : " sem ") + caso.codigo);
            const QString propria = QString::fromLatin1(caso.codigo);
            QStringList dadas = codigos;
            if (concedida)
                dadas = QStringList{propria};
            else
                dadas.removeAll(propria);
            // The table is emptied each pass so the previous pass's grants cannot leak into this
            // one.
            c().execute(QStringLiteral("DELETE FROM permissoes_perfis"));
            c().startTransaction();
            for (const QString& codigo : dadas)
                rotinasSistema().InsertPermissaoPerfil(2, codigo, QStringLiteral("Pedidos de Compra"));
            c().commit();
            TfManutPedidos* l = lista(p);
            mensagens.clear();
            // Excluir opens no dialog; it asks first. Answering No keeps the order, so the same
            // order serves every later case.
            if (concedida && !caso.abre)
                mensagens.answer(QMessageBox::No);  // Excluir asks first
            const QString aberta = abreCom(l->findChild<TBitBtnQ*>(QString::fromLatin1(caso.botao)));
            if (!concedida) {
                EXPECT_EQ(aberta, QString());
                EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Sem permissão para entrar nesse módulo.")});
            } else if (caso.abre) {
                EXPECT_EQ(aberta, QString::fromLatin1(caso.abre));
                EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
            } else {
                // Only the question's first line is compared. The lines after it name the order,
                // as the deletion test shows.
                EXPECT_EQ(mensagens.firstLines(), QStringList{QStringLiteral("Confirma a exclusão deste pedio de compra ?")});
            }
            // No pass changes the order: refused buttons do nothing, dialogs close at once, and
            // the deletion is declined.
            EXPECT_EQ(situacao(p), QStringLiteral("A"));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reproval, cancellation, deletion

TEST_F(TelaManutPedidosTest, ReprovalOfAnApprovedOrderAndItsRefusalAfterAPartialReceipt)
{
    // The approved order is created first, so it gets code 1. The log line below names that code.
    const int aprovado = pedidoCom2Itens();
    aprova(aprovado);
    int simples = 0;
    const int parcial = pedidoCom2Itens(&simples);
    aprova(parcial);
    // Only the plain item is received, so the second order moves to "P".
    recebe(parcial, true, {simples});
    ASSERT_EQ(situacao(parcial), QStringLiteral("P"));

    // Partly received: the list says so and no dialog opens.
    TfManutPedidos* l = lista(parcial);
    // The list refuses a partly received order on its own check, before any dialog opens.
    EXPECT_EQ(abreCom(l->btnReprovar), QString());
    EXPECT_EQ(mensagens.texts(), QStringList{kParcialmenteRecebido});
    EXPECT_EQ(situacao(parcial), QStringLiteral("P"));
    mensagens.clear();

    seleciona(aprovado);
    {
        AoAbrir<TfReprovarPedidos> dialogo([&](TfReprovarPedidos* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Reprovação de Pedidos de Compra"));
            EXPECT_EQ(d->Operacao, QStringLiteral("Reprovar"));
            // The dialog proposes today's date and an empty reason, with focus on the date.
            EXPECT_EQ(d->edDataReprovacao->date(), QDate::currentDate());
            EXPECT_TRUE(d->edMotivo->toPlainText().isEmpty());
            EXPECT_EQ(d->focusWidget(), d->edDataReprovacao);
            // An empty date is refused and nothing is written.
            digita(d->edDataReprovacao, QString());
            clica(d->btnReprovar);
            EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A data da reprovação precisa ser preenchida. "
                                                                    "Preencha a data da reprovação e tente "
                                                                    "novamente.")});
            EXPECT_TRUE(d->isVisible());
            mensagens.clear();
            // Typed as digits, this is 7 February 2024, which the stored date is checked against
            // below.
            digita(d->edDataReprovacao, QStringLiteral("07022024"));
            digita(d->edMotivo, QStringLiteral("caro demais"));
            clica(d->btnReprovar);
        });
        clica(l->btnReprovar);
        EXPECT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    // The success message is shown after the dialog closed.
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido de compra reprovado com sucesso.")});
    EXPECT_EQ(situacao(aprovado), QStringLiteral("R"));
    // The reason was typed in lower case and is stored in upper case.
    EXPECT_EQ(db.scalar("SELECT motivo_reprovacao FROM pedidos WHERE id_pedido = :p", {{"p", aprovado}}).toString(),
              QStringLiteral("CARO DEMAIS"));
    EXPECT_EQ(db.scalar("SELECT data_reprovacao FROM pedidos WHERE id_pedido = :p", {{"p", aprovado}}).toDate(),
              QDate(2024, 2, 7));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("PEDIDO REPROVADO, CÓDIGO:1")});
    // The list was filtered again: the row shows the new situation.
    seleciona(aprovado);
    // The list filtered itself again after the reproval, so its current row now reads "R" without
    // a reopening.
    EXPECT_EQ(DmPedidos()->SituacaoAtual(), QStringLiteral("R"));

    // Shown again from the order screen's reason button: read-only, without the action.
    mensagens.clear();
    // Mode and id are set on the shared dialog before it is shown, the same way the order screen
    // would set them.
    fReprovarPedidos()->Operacao = QStringLiteral("Consultar");
    fReprovarPedidos()->IdPedido = aprovado;
    TfReprovarPedidos* d = abre(fReprovarPedidos());
    EXPECT_FALSE(d->btnReprovar->isVisible());
    EXPECT_TRUE(d->edMotivo->isReadOnly());
    EXPECT_TRUE(d->edDataReprovacao->isReadOnly());
    EXPECT_EQ(d->edMotivo->toPlainText(), QStringLiteral("CARO DEMAIS"));
    EXPECT_EQ(d->edDataReprovacao->date(), QDate(2024, 2, 7));
    // Focus goes to Fechar because, in this mode, there is nothing to edit.
    EXPECT_EQ(QApplication::focusWidget(), d->btnFechar);
    clica(d->btnFechar);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
}

// Between the list's check and the dialog's action another workstation received an item: the
// data module refuses under the order's lock, and nothing is written.
TEST_F(TelaManutPedidosTest, AReceiptMadeWhileTheReprovalDialogIsOpenRefusesIt)
{
    // Both items are still pending when the dialog opens, so the list's check lets the reproval
    // through.
    int simples = 0;
    const int p = pedidoCom2Itens(&simples);
    TfManutPedidos* l = lista(p);
    {
        AoAbrir<TfReprovarPedidos> dialogo([&](TfReprovarPedidos* d) {
            // The partial receipt happens inside the open dialog, after the list already checked
            // the order.
            recebe(p, true, {simples});
            digita(d->edMotivo, QStringLiteral("caro"));
            clica(d->btnReprovar);
            // The dialog stays open after the refusal, so the user can close it or try again.
            EXPECT_TRUE(d->isVisible());
        });
        clica(l->btnReprovar);
        EXPECT_TRUE(dialogo.abriu());
    }
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Não foi possível fazer a reprovação do pedido de compra. Mensagem:")
                          + kParcialmenteRecebido});
    // This refusal is shown as a warning. A failed deletion, in contrast, is shown as information.
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    // Nothing was written: the order is still "A" and no log line exists.
    EXPECT_EQ(situacao(p), QStringLiteral("A"));
    EXPECT_TRUE(logs().isEmpty());
}

// Cancelled elsewhere while the reproval dialog was open: the dialog says so and closes.
TEST_F(TelaManutPedidosTest, AnOrderCancelledWhileTheReprovalDialogIsOpenClosesIt)
{
    const int p = pedidoCom2Itens();
    TfManutPedidos* l = lista(p);
    {
        AoAbrir<TfReprovarPedidos> dialogo([&](TfReprovarPedidos* d) {
            // The cancellation happens inside the open dialog, after the list already checked the
            // order.
            ASSERT_EQ(executaNaTransacao(c(), [&] { DmPedidos()->Cancelar(p, QStringLiteral("X"), QDate(2024, 2, 6)); }),
                      "");
            digita(d->edMotivo, QStringLiteral("caro"));
            clica(d->btnReprovar);
        });
        clica(l->btnReprovar);
        EXPECT_TRUE(dialogo.abriu());
        // Unlike the receipt case, a cancelled order closes the dialog, because reproving it can
        // never succeed.
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra está cancelado, um pedido de compra "
                                                            "cancelado não pode ser reprovado.")});
    EXPECT_EQ(situacao(p), QStringLiteral("C"));
    // No reason was written, so the column is still null.
    EXPECT_TRUE(db.scalar("SELECT motivo_reprovacao FROM pedidos WHERE id_pedido = :p", {{"p", p}}).isNull());
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(TelaManutPedidosTest, CancellingAReceivedOrderTakesItsGoodsBackAndTurnsTheRowRed)
{
    const int p = pedidoCom2Itens();
    recebe(p);
    // A full receipt puts the order in "E" and adds 10 and 5 to the two stocks: 100 becomes 110,
    // and 20 becomes 25.
    ASSERT_EQ(situacao(p), QStringLiteral("E"));
    ASSERT_EQ(saldos(kSimples), QStringLiteral("110/110"));
    ASSERT_EQ(saldos(kComLote), QStringLiteral("25/25"));

    TfManutPedidos* l = lista(p);
    // A received order's row is not red. Only after the cancellation does it turn red.
    EXPECT_FALSE(l->dbgPedidos->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    {
        AoAbrir<TfCancelarPedidos> dialogo([&](TfCancelarPedidos* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Cancelamento de Pedidos de Compra"));
            EXPECT_EQ(d->edDataCancelamento->date(), QDate::currentDate());
            // As with reproval, an empty date is refused and the dialog stays open.
            digita(d->edDataCancelamento, QString());
            clica(d->btnCancelar);
            EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A data do cancelamento precisa ser preenchida. "
                                                                    "Preencha a data do cancelamento e tente "
                                                                    "novamente.")});
            mensagens.clear();
            digita(d->edDataCancelamento, QStringLiteral("08022024"));
            digita(d->edMotivo, QStringLiteral("veio errado"));
            clica(d->btnCancelar);
        });
        clica(l->btnCancelar);
        EXPECT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Pedido de compra cancelado com sucesso.")});
    EXPECT_EQ(situacao(p), QStringLiteral("C"));
    // The cancellation takes the received goods back, in both the stock row and the product
    // register: 110 returns to 100, and 25 returns to 20.
    EXPECT_EQ(saldos(kSimples), QStringLiteral("100/100"));
    EXPECT_EQ(saldos(kComLote), QStringLiteral("20/20"));
    // No stock movement of this module is left after the cancellation.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 0);
    EXPECT_EQ(db.scalar("SELECT motivo_cancelamento FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toString(),
              QStringLiteral("VEIO ERRADO"));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("PEDIDO CANCELADO, CÓDIGO:1")});
    // The list was filtered again: the row is red now.
    ASSERT_EQ(grade(l->dbgPedidos), QStringList{"1"});
    EXPECT_EQ(l->dbgPedidos->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    mensagens.clear();

    // A second cancellation: the dialog says so and closes; nothing moves.
    seleciona(p);
    {
        // This runs on the already cancelled order. The list lets "Cancelar" through, so the
        // dialog itself refuses it.
        AoAbrir<TfCancelarPedidos> dialogo([&](TfCancelarPedidos* d) {
            digita(d->edMotivo, QStringLiteral("de novo"));
            clica(d->btnCancelar);
        });
        clica(l->btnCancelar);
        EXPECT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra já foi cancelado.")});
    // A second cancellation must not take the goods back again: the stock stays at 100.
    EXPECT_EQ(saldos(kSimples), QStringLiteral("100/100"));
    EXPECT_EQ(db.scalar("SELECT motivo_cancelamento FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toString(),
              QStringLiteral("VEIO ERRADO"));
    // Only the first cancellation left a log line.
    EXPECT_EQ(logs().size(), 1);

    // The stored reason, consulted.
    mensagens.clear();
    // The same shared dialog, now shown read-only with the stored reason and date.
    fCancelarPedidos()->Operacao = QStringLiteral("Consultar");
    fCancelarPedidos()->IdPedido = p;
    TfCancelarPedidos* d = abre(fCancelarPedidos());
    EXPECT_FALSE(d->btnCancelar->isVisible());
    EXPECT_TRUE(d->edMotivo->isReadOnly());
    EXPECT_EQ(d->edMotivo->toPlainText(), QStringLiteral("VEIO ERRADO"));
    EXPECT_EQ(d->edDataCancelamento->date(), QDate(2024, 2, 8));
    clica(d->btnFechar);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
}

TEST_F(TelaManutPedidosTest, TheCancellationDialogStaysOpenWhenTheOrderWasDeletedMeanwhile)
{
    const int p = novo(1);
    TfManutPedidos* l = lista(p);
    {
        AoAbrir<TfCancelarPedidos> dialogo([&](TfCancelarPedidos* d) {
            // The order is deleted inside the open dialog, after the list already checked it.
            c().execute(QStringLiteral("DELETE FROM pedidos WHERE id_pedido = :p"), {{"p", p}});
            clica(d->btnCancelar);
            // Unlike a cancelled or reproved order, a deleted one leaves the dialog open, so the
            // user closes it with Fechar.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("O pedido de compra não foi encontrado, verifique "
                                                                    "se o pedido de compra não foi excluído.")});
            clica(d->btnFechar);
        });
        clica(l->btnCancelar);
        EXPECT_TRUE(dialogo.abriu());
        EXPECT_FALSE(dialogo.ficouAberta());
    }
    // The list filtered itself again once the dialog closed, and the deleted order is gone.
    EXPECT_TRUE(grade(l->dbgPedidos).isEmpty());
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(TelaManutPedidosTest, DeletingAReceivedOrderRemovesEntriesItemsAndOrderButKeepsItsLots)
{
    const int p = pedidoCom2Itens();
    // A second, untouched order shows that the deletion reaches only the selected one.
    const int outro = novo(2);
    recebe(p);
    ASSERT_EQ(saldos(kComLote), QStringLiteral("25/25"));
    TfManutPedidos* l = lista(p);

    // Answering No leaves the order, its items and its stock effect as they were.
    mensagens.answer(QMessageBox::No);
    clica(l->btnExcluir);
    EXPECT_EQ(mensagens.firstLines(), QStringList{QStringLiteral("Confirma a exclusão deste pedio de compra ?")});
    // The question names the order, from its code on.
    EXPECT_TRUE(mensagens.texts().value(0).section(u'\n', 1).startsWith(QStringLiteral("Código: ")))
        << mensagens.texts().value(0).toStdString();
    EXPECT_EQ(situacao(p), QStringLiteral("E"));
    EXPECT_EQ(saldos(kSimples), QStringLiteral("110/110"));
    mensagens.clear();

    // The answer is queued before the click, because the question is modal.
    mensagens.answer(QMessageBox::Yes);
    clica(l->btnExcluir);
    EXPECT_EQ(mensagens.firstLines(), (QStringList{QStringLiteral("Confirma a exclusão deste pedio de compra ?"),
                                              QStringLiteral("Pedido de compra excluído com sucesso.")}));
    EXPECT_EQ(situacao(p), QStringLiteral("excluído"));
    // The order's items go with it, and so do its stock movements, while the stock returns to what
    // it was before the receipt.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM produtos_pedidos WHERE id_pedido = :p", {{"p", p}}), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 0);
    EXPECT_EQ(saldos(kSimples), QStringLiteral("100/100"));
    EXPECT_EQ(saldos(kComLote), QStringLiteral("20/20"));
    // The lot the order created stays, emptied by the reversal.
    EXPECT_EQ(db.scalar("SELECT quantidade FROM lotes WHERE descricao = 'L2'").value<Decimal>(), Decimal(0));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("PEDIDO EXCLUÍDO, CÓDIGO:1")});
    // The list filtered itself again and shows only the other order.
    EXPECT_EQ(grade(l->dbgPedidos), QStringList{"2"});
    EXPECT_EQ(situacao(outro), QStringLiteral("A"));
}

TEST_F(TelaManutPedidosTest, AFailedDeletionRollsBackAndSaysWhy)
{
    const int p = pedidoCom2Itens();
    // A full receipt leaves two movements of this module, one for each item. The count below
    // expects them after the failure.
    recebe(p);
    // The lot product's register is gone: its entry cannot be taken back, and neither is the
    // plain product's, reverted before it.
    c().execute(QStringLiteral("DELETE FROM produtos WHERE id_produto = 2"));
    // The list still shows the order, which has lost its product register.
    TfManutPedidos* l = lista(p);
    mensagens.answer(QMessageBox::Yes);
    clica(l->btnExcluir);
    // The reason from the data module is appended straight after "mensagem:".
    EXPECT_EQ(mensagens.firstLines(), (QStringList{QStringLiteral("Confirma a exclusão deste pedio de compra ?"),
                                              QStringLiteral("Não foi possível excluir o pedido de compra, "
                                                             "mensagem:O produto não foi encontrado.")}));
    EXPECT_EQ(mensagens.last().kind, MessageKind::Informacao);
    // Everything is rolled back: the situation, both items, both movements, and the plain
    // product's stock of 110, even though that item was reverted before the failure.
    EXPECT_EQ(situacao(p), QStringLiteral("E"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM produtos_pedidos WHERE id_pedido = :p", {{"p", p}}), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM movimentacoes_estoques WHERE modulo = 'PEDID'"), 2);
    EXPECT_EQ(saldos(kSimples), QStringLiteral("110/110"));
    EXPECT_TRUE(logs().isEmpty());
    // After the failure the order is still listed.
    EXPECT_EQ(grade(l->dbgPedidos), QStringList{"1"});
}

// ---------------------------------------------------------------------------------------------
// Observations

TEST_F(TelaManutPedidosTest, ObservationsAreSavedWhileWorkingAndOnlyShownInConsultation)
{
    const int p = novo(1);
    // This reads the stored column, not the dialog, so each check sees only what was actually
    // saved.
    auto observacoes = [&] {
        return db.scalar("SELECT observacoes FROM pedidos WHERE id_pedido = :p", {{"p", p}}).toString();
    };
    TfObsPedidos* d = fObsPedidos();
    d->IdPedido = p;
    // In "Continuar" mode the text can be edited, the dialog has a Gravar button, and focus starts
    // on the text.
    d->Operacao = QStringLiteral("Continuar");
    abre(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Observações de Pedido de Compra"));
    EXPECT_FALSE(d->edObservacoes->isReadOnly());
    EXPECT_TRUE(d->btnGravar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d->edObservacoes);
    // The text is typed key by key into the focused field.
    teclas(d->edObservacoes, QStringLiteral("entregar na doca 2"));
    clica(d->btnGravar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Observações gravadas com sucesso.")});
    // The dialog stays open after saving, and no log line is written.
    EXPECT_TRUE(d->isVisible());  // more may follow
    // The text is saved in upper case.
    EXPECT_EQ(observacoes(), QStringLiteral("ENTREGAR NA DOCA 2"));
    EXPECT_TRUE(logs().isEmpty());
    clica(d->btnFechar);
    mensagens.clear();

    // Consulted: shown, not to be changed.
    d->Operacao = QStringLiteral("Consultar");
    // The same instance is shown again. In "Consultar" mode it loads the stored text.
    abre(d);
    EXPECT_EQ(d->edObservacoes->toPlainText(), QStringLiteral("ENTREGAR NA DOCA 2"));
    EXPECT_TRUE(d->edObservacoes->isReadOnly());
    EXPECT_TRUE(d->btnGravar->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), d->btnFechar);
    d->edObservacoes->setFocus();
    teclas(d->edObservacoes, QStringLiteral("x"));
    // Alt+G is the shortcut a Gravar button would answer to. Sending it with the button hidden
    // shows that no save runs this way.
    QTest::keyClick(d->windowHandle(), Qt::Key_G, Qt::AltModifier);  // no hidden Gravar
    QCoreApplication::processEvents();
    // Neither the "x" typed into the read-only field nor the shortcut reached the database.
    EXPECT_EQ(observacoes(), QStringLiteral("ENTREGAR NA DOCA 2"));
    clica(d->btnFechar);

    // No order: the dialog closes at once.
    d->IdPedido = 0;
    d->Operacao = QStringLiteral("Novo");
    // It is shown directly, without abre, because it is expected to close on its own. The wait
    // uses qWaitFor's default timeout.
    d->show();
    EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The menu

TEST_F(TelaManutPedidosTest, TheMenuOpensTheListAndTheSettings)
{
    // This registers both screens under their class names, as the program does at start. The test
    // removes them at the end so other tests start without them.
    RegistraTelasPedidos();
    {
        // The list's hook closes it with its own Fechar, so `ficouAberta` being false shows that
        // button works.
        AoAbrir<TfManutPedidos> tela([](TfManutPedidos* l) { clica(l->btnFechar); });
        // abre returns true when the name is registered and the screen opened. No operation is
        // passed.
        EXPECT_TRUE(registroTelas().abre(QStringLiteral("TfManutPedidos"), QString()));
        EXPECT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
    }
    {
        AoAbrir<TfConfiguracoesPedidos> tela([](TfConfiguracoesPedidos* f) { clica(f->btnFechar); });
        EXPECT_TRUE(registroTelas().abre(QStringLiteral("TfConfiguracoesPedidos"), QString()));
        EXPECT_TRUE(tela.abriu());
        EXPECT_FALSE(tela.ficouAberta());
    }
    registroTelas().remove(QStringLiteral("TfManutPedidos"));
    registroTelas().remove(QStringLiteral("TfConfiguracoesPedidos"));
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// NF-e import from the list

TEST_F(TelaManutPedidosTest, ImportarNFEOpensTheImportAndTheListShowsTheNewOrder)
{
    // The shared registers were written with their own keys: the counters start past them.
    for (const char* campo : {"ID_PRODUTO", "ID_ESTOQUE_PRODUTO", "ID_FORNECEDOR"})
        c().execute(QStringLiteral("INSERT INTO controle (campo, valor) VALUES (:campo, 100)"),
                    {{"campo", QString::fromLatin1(campo)}});
    // The chosen-files object hands the import its queued file, here the fixture NF-e.
    ArquivosEscolhidos arquivos;
    arquivos.arquivos.enqueue(fixtureNFe("nfe400_proc.xml"));
    TfManutPedidos* l = lista();
    ASSERT_TRUE(l->btnImportarNFE->isEnabled());
    int aberturas = 0;
    // The hook counts the openings and steps through the import: BitBtnQ4, Confirmar, then Fechar.
    AoAbrir<TfImportarNFE> importa([&](TfImportarNFE* f) {
        ++aberturas;
        clica(f->BitBtnQ4);
        clica(f->btnConfirmar);
        clica(f->btnFechar);
    });
    clica(l->btnImportarNFE);
    // One click opens the import exactly once.
    EXPECT_EQ(aberturas, 1);
    // The success text names the order the import generated. It is the first order of this test,
    // so it has code 1.
    EXPECT_EQ(mensagens.texts(), QStringList{"NF-e importada com sucesso, observações:O código do pedido gerado é:1"});
    // The imported order is stored as open, with the NF-e's number as its document.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM pedidos WHERE documento = '1234' AND situacao = 'A'"), 1);
    // The list was refreshed after the import: the quick search by its document finds it.
    digita(l->edBuscaDocumento, QStringLiteral("1234"));
    clica(l->btnFiltrarDocumento);
    EXPECT_EQ(grade(l->dbgPedidos), QStringList{"1"});
}

// ---------------------------------------------------------------------------------------------
// Printing from the list

// The report presenter that keeps what it was given to show.
class DocumentosMostrados : public qm::test::ArquivosEscolhidos {
public:
    // Every document handed over is kept in order, so the test can count what was shown and ask
    // each one for its page count.
    void mostra(std::shared_ptr<qm::relatorios::DocumentoRelatorio> documento) override { mostrados.push_back(documento); }
    std::vector<std::shared_ptr<qm::relatorios::DocumentoRelatorio>> mostrados;
};

TEST_F(TelaManutPedidosTest, ImprimirPrintsTheCurrentOrderAndSaysWhenThereIsNone)
{
    // The presenter lives for the whole test, so every print from the list reaches it.
    DocumentosMostrados apresentacao;
    const int p = pedidoCom2Itens();
    TfManutPedidos* l = lista(p);
    ASSERT_TRUE(l->btnImprimir->isEnabled());
    // With an order selected, printing shows no message and hands over one document of at least
    // one page.
    clica(l->btnImprimir);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    ASSERT_EQ(apresentacao.mostrados.size(), 1u);
    EXPECT_GE(apresentacao.mostrados.front()->paginas(), 1);

    // An empty list: the Part's text, nothing printed.
    digita(l->edBuscaCodigo, QStringLiteral("999"));
    clica(l->btnFiltrarCodigo);
    mensagens.clear();
    clica(l->btnImprimir);
    EXPECT_EQ(mensagens.texts(), QStringList{"É necessário selecionar o pedido de compra que deseja imprimir."});
    // The refusal printed nothing: the count stays at the one document from before.
    EXPECT_EQ(apresentacao.mostrados.size(), 1u);
}

} // namespace
