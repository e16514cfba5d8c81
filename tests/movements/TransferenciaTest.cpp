// The transfer between stocks, driven as the user drives it and checked in the database: one exit
// and one entry in one transaction, lots carried by their code, and every refusal (the screen's
// or the engine's, of either half) leaving the stocks as they were.

#include "EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "LabelQ.h"
#include "uTransferenciaEstoques.h"

#include <QMessageBox>
#include <QTest>

using qm::Decimal;
using qm::test::Cadastro;
using qm::test::dec;
using qm::test::estadoDoEstoque;

namespace {

// Fixture for the transfer screen. SetUp registers stocks 1 and 2. Each test drives the screen
// through focus changes, key presses and clicks, then reads the result back from the stock tables,
// the movement journal, the logs and the messages the base fixture captures.
class TransferenciaTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODBAR");  // the transfer ignores it
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        // The screen lists these two stocks in this order, as "ESTOQUE 1" and "ESTOQUE 2". Index 0
        // of each list is stock 1 and index 1 is stock 2, which is what escolheDestino and the
        // refusal cases rely on.
        cad.estoque(1);
        cad.estoque(2);
    }

    void TearDown() override
    {
        // Hiding the form here makes the next test's abre() show it again, so no test starts on
        // the window the previous one left open.
        fTransferenciaEstoques()->hide();
        TelaTeste::TearDown();
    }

    TfTransferenciaEstoques* abre()
    {
        TfTransferenciaEstoques* f = fTransferenciaEstoques();
        // The form is hidden before it is shown, so its show handling runs on every abre(), even
        // when the form is still visible.
        f->hide();
        f->show();
        QApplication::setActiveWindow(f);
        // QTest sends its keys to the active window, so the test fails here rather than later on
        // lost key presses.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    // Chooses the second stock of the destination list from the keyboard, as a user does (the
    // field that had the focus is left first).
    static void escolheDestino(TfTransferenciaEstoques* f)
    {
        // Events are processed once the destination takes the focus, so the exit handling of the
        // field that had it runs before the key arrives.
        f->cbEstoqueDestino->setFocus();
        QCoreApplication::processEvents();
        // Down moves from index 0 (stock 1) to index 1 (stock 2). The assertion ends the helper
        // with a fatal failure if the key was ignored.
        QTest::keyClick(f->cbEstoqueDestino, Qt::Key_Down);
        ASSERT_EQ(f->cbEstoqueDestino->currentIndex(), 1);
    }

    // Types into the field and leaves it for `proximo`, so its exit handling runs.
    static void preenche(TEditQ* campo, const QString& texto, QWidget* proximo)
    {
        // The exit handling that the focus change triggers does the work: leaving the code looks
        // the product up and shows its lots, and leaving the quantity computes the total, as the
        // first test checks.
        digita(campo, texto);
        proximo->setFocus();
    }

    // The stock row of the product as "quantity@cost".
    QString estoque(int idEstoque, int idProduto)
    {
        // Both columns are cast to fixed places so the comparisons are plain text. With no row for
        // the pair, the list is empty and value(0) gives an empty string.
        const QStringList r =
            coluna(QStringLiteral("SELECT CAST(quantidade AS NUMERIC(18,3)) || '@' || CAST(custo_medio AS NUMERIC(18,2)) "
                                  "FROM estoques_produtos WHERE id_estoque = :e AND id_produto = :p"),
                   {{"e", idEstoque}, {"p", idProduto}});
        return r.value(0);
    }

    // Every lot of the product as "stock/code=quantity/validity", by stock and code.
    QStringList lotes(int idProduto)
    {
        // The quantity is cast to an integer and the validity is left as the database renders
        // dates, for example "1/B2=1/2027-02-02". Ordering by stock, then code, keeps the expected
        // lists in a fixed order.
        return coluna(QStringLiteral("SELECT id_estoque || '/' || descricao || '=' || CAST(quantidade AS INTEGER) || '/' "
                                     "|| validade FROM lotes WHERE id_produto = :p ORDER BY id_estoque, descricao"),
                      {{"p", idProduto}});
    }

    // Each movement in insertion order, as operation/module/transfer flag/stock/lot
    // code/quantity/value/application. The LEFT JOIN keeps movements without a lot, which show
    // "-", and a missing application shows 0.
    QStringList diario()
    {
        return coluna(QStringLiteral(
            "SELECT m.operacao || '/' || m.modulo || '/' || m.transferencia || '/' || m.id_estoque || '/' || "
            "COALESCE(l.descricao, '-') || '/' || CAST(m.quantidade AS INTEGER) || '/' || "
            "CAST(m.valor AS NUMERIC(18,2)) || '/' || COALESCE(m.id_aplicacao, 0) FROM movimentacoes_estoques m "
            "LEFT OUTER JOIN lotes l ON (m.id_lote = l.id_lote) ORDER BY m.id_movimentacao_estoque"));
    }

    // Built from the connection the base class opened, so every row it registers lands in the
    // database the screen reads.
    Cadastro cad{db.connection()};
};

TEST_F(TransferenciaTest, LotControlledProductMovesBetweenStocks)
{
    // The product total of 14 is the sum of both stock rows (10 + 4). A transfer only moves
    // quantity between stocks, so the total is checked to stay 14.
    cad.produto(7, dec("14"), dec("2,5"), "S");
    cad.estoqueProduto(1, 7, dec("10"), dec("2"));
    cad.estoqueProduto(2, 7, dec("4"), dec("5"));
    cad.lote(1001, 1, 7, "A1", QDate(2027, 1, 1), dec("6"));
    cad.lote(1002, 1, 7, "B2", QDate(2027, 2, 2), dec("4"));
    // Stock 2 already has a lot coded B2. The transfer adds to it by code and keeps its own
    // validity, 2028-08-08, not the origin's 2027-02-02.
    cad.lote(1003, 2, 7, "B2", QDate(2028, 8, 8), dec("4"));  // same code, other validity
    TfTransferenciaEstoques* f = abre();
    EXPECT_EQ(f->cbEstoqueOrigem->currentText(), QStringLiteral("ESTOQUE 1"));
    // Both lists start on stock 1. Saving now would be refused as the same stock, so each transfer
    // first calls escolheDestino.
    EXPECT_EQ(f->cbEstoqueDestino->currentText(), QStringLiteral("ESTOQUE 1"));
    EXPECT_TRUE(f->cbLote->isHidden());

    // Leaving the code lists only stock 1's lots and shows stock 1's quantity, 10, and its average
    // cost, 2, as the unit value.
    preenche(f->edCodigo, "7", f->edQuantidade);
    EXPECT_FALSE(f->cbLote->isHidden());
    EXPECT_EQ(itens(f->cbLote), (QStringList{"A1", "B2"}));
    EXPECT_EQ(f->edQuantidadeAtual->valor(), dec("10"));
    EXPECT_EQ(f->edValorUnitario->valor(), dec("2"));  // the origin's cost is proposed

    // Another origin reloads its lots; coming back shows the first ones again.
    f->cbEstoqueOrigem->setFocus();
    f->cbEstoqueOrigem->setCurrentIndex(1);
    // Leaving the origin reloads what the screen shows: stock 2 holds only lot B2 and 4 units.
    // Setting index 0 and leaving again brings back stock 1's A1 and B2.
    f->edQuantidade->setFocus();
    EXPECT_EQ(itens(f->cbLote), QStringList{"B2"});
    EXPECT_EQ(f->edQuantidadeAtual->valor(), dec("4"));
    f->cbEstoqueOrigem->setFocus();
    f->cbEstoqueOrigem->setCurrentIndex(0);
    f->edQuantidade->setFocus();
    EXPECT_EQ(itens(f->cbLote), (QStringList{"A1", "B2"}));

    // Index 1 is B2 in stock 1, which fills in its validity (2027-02-02) and its lot quantity (4).
    f->cbLote->setCurrentIndex(1);
    EXPECT_EQ(f->edValidade->date(), QDate(2027, 2, 2));
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("4"));
    // The total is 3 units at the proposed unit value of 2, which gives 6.
    preenche(f->edQuantidade, "3", f->edDocumento);
    EXPECT_EQ(f->edValorTotal->valor(), dec("6"));
    preenche(f->edDocumento, "tr1", f->edData);
    escolheDestino(f);
    f->btnGravar->click();

    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(estoque(1, 7), QStringLiteral("7.000@2.00"));  // the origin's cost stays
    EXPECT_EQ(estoque(2, 7), QStringLiteral("7.000@3.71"));  // (4 x 5 + 3 x 2) / 7
    // A1 is untouched. B2 goes from 4 to 1 in stock 1 and from 4 to 7 in stock 2, keeping stock
    // 2's validity.
    EXPECT_EQ(lotes(7), (QStringList{"1/A1=6/2027-01-01", "1/B2=1/2027-02-02", "2/B2=7/2028-08-08"}));
    EXPECT_EQ(db.scalar("SELECT quantidade FROM produtos WHERE id_produto = 7").value<Decimal>(), dec("14"));
    // The two halves share one transfer: an exit SS/SAI from stock 1 and an entry EE/ENT into
    // stock 2. Both are flagged "S", carry lot B2, 3 units and a value of 6.00, and have no
    // application.
    EXPECT_EQ(diario(), (QStringList{"SS/SAI/S/1/B2/3/6.00/0", "EE/ENT/S/2/B2/3/6.00/0"}));
    // The document typed as "tr1" is stored in upper case on both movements.
    EXPECT_EQ(coluna("SELECT documento FROM movimentacoes_estoques"), (QStringList{"TR1", "TR1"}));
    // The log shows the quantity with the 3 quantity places and a comma, "3,000", and names both
    // stocks.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("TRANSFERÊNCIA ENTRE ESTOQUES,CÓD.PRODUTO:7, QUANTIDADE:3,000, "
                                                 "ORGIEM:ESTOQUE 1, DESTINO:ESTOQUE 2")});
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Transferência de estoque efetuada com sucesso"));
    // After a transfer the product, the lot and the date are reset, while origin and destination
    // are kept for the next transfer.
    EXPECT_TRUE(f->edCodigo->text().isEmpty());
    EXPECT_TRUE(f->cbLote->isHidden());
    EXPECT_EQ(f->edData->date(), QDate::currentDate());
    EXPECT_EQ(f->cbEstoqueOrigem->currentText(), QStringLiteral("ESTOQUE 1"));  // both stocks stay
    EXPECT_EQ(f->cbEstoqueDestino->currentText(), QStringLiteral("ESTOQUE 2"));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigo);  // whatever the barcode setting says

    // A lot the destination lacks is created there, with the validity typed over the origin's.
    preenche(f->edCodigo, "7", f->edQuantidade);
    // The destination still shows stock 2 from the first transfer, so escolheDestino is not needed
    // again.
    f->cbLote->setCurrentIndex(0);
    EXPECT_EQ(f->edValidade->date(), QDate(2027, 1, 1));
    // The typed validity becomes the new lot's validity in stock 2. Stock 1's A1 keeps 2027-01-01,
    // as lotes() shows below.
    preenche(f->edValidade, "15/05/2029", f->edQuantidade);
    preenche(f->edQuantidade, "2", f->edValorUnitario);
    // The typed unit value of 4 replaces the proposed cost of 2, so both movements are valued 2 ×
    // 4 = 8.00.
    preenche(f->edValorUnitario, "4", f->edDocumento);
    f->btnGravar->click();

    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(estoque(1, 7), QStringLiteral("5.000@2.00"));
    EXPECT_EQ(estoque(2, 7), QStringLiteral("9.000@3.77"));  // (7 x 3.71 + 2 x 4) / 9
    // A1 in stock 1 goes from 6 to 4. Stock 2 gains a new A1 of 2 units, dated 2029-05-15.
    EXPECT_EQ(lotes(7), (QStringList{"1/A1=4/2027-01-01", "1/B2=1/2027-02-02", "2/A1=2/2029-05-15",
                                     "2/B2=7/2028-08-08"}));
    EXPECT_EQ(db.scalar("SELECT quantidade FROM produtos WHERE id_produto = 7").value<Decimal>(), dec("14"));
    // mid(2) skips the two journal rows of the first transfer.
    EXPECT_EQ(diario().mid(2), (QStringList{"SS/SAI/S/1/A1/2/8.00/0", "EE/ENT/S/2/A1/2/8.00/0"}));
}

TEST_F(TransferenciaTest, ProductThatAsksForAnApplicationMovesWithoutOne)
{
    // The last flag "S" is the one the test name calls asking for an application. The journal
    // still shows 0 for both halves.
    cad.produto(4, dec("5"), dec("3"), "N", "S");
    cad.estoqueProduto(1, 4, dec("5"), dec("3"));
    // Stock 2 gets a row with no quantity or cost given, which the test reads back as empty stock.
    cad.estoqueProduto(2, 4);
    TfTransferenciaEstoques* f = abre();
    preenche(f->edCodigo, "4", f->edQuantidade);
    // A product whose lot flag is "N" keeps the lot list hidden, and its movements carry no lot
    // ("-").
    EXPECT_TRUE(f->cbLote->isHidden());
    preenche(f->edQuantidade, "5", f->edDocumento);
    escolheDestino(f);
    f->btnGravar->click();

    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    // Emptying a stock leaves its average cost at 3 rather than zeroing it.
    EXPECT_EQ(estoque(1, 4), QStringLiteral("0.000@3.00"));
    EXPECT_EQ(estoque(2, 4), QStringLiteral("5.000@3.00"));  // an empty stock takes the unit value
    EXPECT_EQ(diario(), (QStringList{"SS/SAI/S/1/-/5/15.00/0", "EE/ENT/S/2/-/5/15.00/0"}));
}

TEST_F(TransferenciaTest, RefusalsOfTheScreenWriteNothing)
{
    // Three products cover the cases: product 1 has 5 units in stock 1, product 2 is
    // lot-controlled with no lot registered, and product 3 carries the flag "I", used below as the
    // inactive case.
    cad.produto(1, dec("5"));
    cad.estoqueProduto(1, 1, dec("5"));
    cad.estoqueProduto(2, 1);
    cad.produto(2, {}, {}, "S");
    cad.estoqueProduto(1, 2);
    cad.estoqueProduto(2, 2);
    cad.produto(3, {}, {}, "N", "N", "I");
    cad.estoqueProduto(1, 3);
    cad.estoqueProduto(2, 3);
    // A snapshot of the stock tables taken before any click. No refusal may change it, as checked
    // at the end.
    const QString antes = estadoDoEstoque(db.connection());

    // Written straight into the fields: the refusals of Gravar are under test. A product never
    // looked up shows no current quantity, so from the quantity check on the warning comes first.
    const QString aviso =
        QStringLiteral("A quantidade que está sendo transferida deve ser menor ou igual a quantidade atual em estoque.");
    // Each case fills code, quantity and date directly, picks a destination index, and lists the
    // messages Gravar must show in order.
    struct Caso {
        const char* nome;
        QString codigo, quantidade, data;
        int destino;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"sem data", "1", "1", "", 1, {"A data precisa ser preenchida, preencha a data e tente novamente."}},
        {"sem código", "", "1", "01/02/2026", 1,
         {"O campo do código do produto precisa ser preenchido, preencha o campo do código e tente novamente."}},
        {"quantidade zero", "1", "0", "01/02/2026", 1,
         {"A quantidade que está sendo transferido deve ser maior que 0, preecha o campo da quantidade e tente "
          "novamente."}},
        {"mesmo estoque", "1", "1", "01/02/2026", 0, {"O estoque de destino deve ser diferente do estoque de origem."}},
        {"produto inexistente", "99", "1", "01/02/2026", 1, {aviso, "Produto não cadatrado, tente outro código."}},
        {"produto inativo", "3", "1", "01/02/2026", 1,
         {aviso, "Produto inativo, um produto inativo não pode gerar saídas don estoque"}},
        {"sem lote", "2", "1", "01/02/2026", 1,
         {aviso, "Para esse produto é obrigatório selecionar o lote, selecione o lote e tente novamente."}},
    };
    TfTransferenciaEstoques* f = abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clearing between cases keeps one case's code, quantity or date from reaching the next.
        f->LimpaCampos();
        f->edDocumento->setFocus();  // out of the fields whose leaving has its own checks
        f->edCodigo->setText(c.codigo);
        f->edQuantidade->setText(c.quantidade);
        f->edData->setText(c.data);
        // Index 0 is stock 1, the origin, which makes the "mesmo estoque" case. Every other case
        // uses stock 2.
        f->cbEstoqueDestino->setCurrentIndex(c.destino);
        // The messages are cleared after filling the fields, so only Gravar's messages are
        // compared.
        mensagens.clear();
        f->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), c.mensagens);
        // The typed code is compared trimmed and must survive the refusal, so the user can correct
        // it.
        EXPECT_EQ(f->edCodigo->text().trimmed(), c.codigo);  // what was typed stays
    }
    // The same stock on both sides sends the cursor to the destination.
    f->LimpaCampos();
    // The same start as in the loop, but with the date left as LimpaCampos set it, to check where
    // Gravar puts the cursor.
    f->edDocumento->setFocus();
    f->edCodigo->setText("1");
    f->edQuantidade->setText("1");
    f->cbEstoqueDestino->setCurrentIndex(0);
    f->btnGravar->click();
    EXPECT_EQ(QApplication::focusWidget(), f->cbEstoqueDestino);

    // After eight refusals the stock tables are byte for byte as before, and nothing was logged.
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(TransferenciaTest, EngineRefusalOfEitherHalfUndoesBoth)
{
    // Product 1 has 5 units in stock 1. Product 2 is lot-controlled with one lot, L1, of 2 units.
    cad.produto(1, dec("5"), dec("1"));
    cad.estoqueProduto(1, 1, dec("5"), dec("1"));
    cad.estoqueProduto(2, 1);
    cad.produto(2, dec("2"), dec("1"), "S");
    cad.estoqueProduto(1, 2, dec("2"), dec("1"));
    cad.estoqueProduto(2, 2);
    cad.lote(1001, 1, 2, "L1", QDate(2027, 1, 1), dec("2"));
    cad.produto(4, dec("5"), dec("1"));
    cad.estoqueProduto(1, 4, dec("5"), dec("1"));  // no row in the destination
    const QString antes = estadoDoEstoque(db.connection());

    // Refusals from the engine reach the user as this fixed prefix followed by the engine's own
    // message, as the expected lists build them.
    const QString prefixo = QStringLiteral("Não foi possível efetuar a tansferência de estoque. Mensagem:");
    const QString avisoEstoque =
        QStringLiteral("A quantidade que está sendo transferida deve ser menor ou igual a quantidade atual em estoque.");
    const QString avisoLote =
        QStringLiteral("A quantidade que está sendo transferida deve ser menor ou igual a quantidade atual do lote.");
    struct Caso {
        const char* nome;
        QString codigo, quantidade;
        QStringList mensagens;
    };
    // The first case asks for 8 of 5 units. The second asks for 3 of lot L1's 2 units while the
    // stock holds 2. The third asks for 2 of 5, but the destination has no row.
    const Caso casos[] = {
        // The screen warns on leaving the quantity and again at Gravar; the exit half refuses.
        {"além do estoque", "1", "8",
         {avisoEstoque, avisoEstoque,
          prefixo + "A quantidade que está saindo deve ser menor ou igual a quantidade total em estoque."}},
        {"além do lote", "2", "3",
         {avisoLote, avisoLote, prefixo + "A quantidade que está saindo deve sermenor ou igual a quantidade total no lote."}},
        // The exit half passes; the entry half refuses and takes the exit with it.
        {"destino sem o produto", "4", "2", {prefixo + "Estoque do produto não encontrado."}},
    };
    TfTransferenciaEstoques* f = abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        f->LimpaCampos();
        mensagens.clear();
        // Leaving the quantity shows the first warning of each over-quantity case. Gravar shows
        // the second warning and then the engine's refusal.
        preenche(f->edCodigo, c.codigo, f->edQuantidade);
        preenche(f->edQuantidade, c.quantidade, f->edDocumento);
        f->edDocumento->setFocus();  // leaving again after the warning goes on
        escolheDestino(f);
        f->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), c.mensagens);
        // The typed quantity stays in the field after any refusal. It is compared as a decimal
        // parsed from the same text.
        EXPECT_EQ(f->edQuantidade->valor(), dec(c.quantidade.toUtf8().constData()));  // kept for correction
        // The snapshot is checked after every case. In the third case the exit half that had
        // passed must be gone as well.
        EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    }
    // No refused transfer writes a log line.
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(TransferenciaTest, TabGoesThroughTheFieldsInTheirOrder)
{
    // A lot-controlled product with a lot in stock 1, so the lot list is visible and joins the tab
    // order.
    cad.produto(7, dec("6"), {}, "S");
    cad.estoqueProduto(1, 7, dec("6"));
    cad.lote(1001, 1, 7, "A1", QDate(2027, 1, 1), dec("6"));
    TfTransferenciaEstoques* f = abre();
    digita(f->edCodigo, "7");
    // Tab leaves the code field, and its exit handling shows the lot list before the order is
    // walked.
    tab();
    ASSERT_FALSE(f->cbLote->isHidden());
    const QStringList ordem{"cbEstoqueOrigem", "edCodigo",    "edCodigoBarras", "btnBProduto", "cbLote",
                            "edValidade",      "edQuantidade", "edValorUnitario", "edData",     "edDocumento",
                            "btnGravar",       "btnFechar",   "cbEstoqueDestino"};
    // The walk starts on the origin list and is given 12 steps for the 13 names listed, so each
    // name appears once and the list ends on the destination.
    EXPECT_EQ(ordemTab(f->cbEstoqueOrigem, int(ordem.size()) - 1), ordem);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
}

TEST_F(TransferenciaTest, QuantityThatLooksLikeABarcodeAsksBeforeTransferring)
{
    cad.produto(1, dec("96385074"));
    // Stock 1 holds exactly the quantity typed later, so the stock check passes and only the
    // barcode question can hold the transfer back.
    cad.estoqueProduto(1, 1, dec("96385074"));
    cad.estoqueProduto(2, 1);
    const QString antes = estadoDoEstoque(db.connection());
    TfTransferenciaEstoques* f = abre();
    escolheDestino(f);
    digita(f->edCodigo, "1");
    tab();
    digita(f->edQuantidade, "96385074");  // an EAN-8 code
    tab();
    // clica, unlike click(), goes through the fixture's own helper. The box it raises is answered
    // with its default here.
    clica(f->btnGravar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A quantidade digitada parece um código de barras. Deseja "
                                                            "mesmo gravar essa quantidade?")});
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);  // "Não", the box's default
    // After "Não", the focus goes back to the quantity so it can be corrected.
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);

    // Answering "Yes" to the same question lets the same quantity through. The empty stock 2 takes
    // it at a value of 0.00.
    mensagens.answer(QMessageBox::Yes);
    clica(f->btnGravar);
    // The destination's cost stays 0.00, since the product's stock row in stock 1 was registered
    // with no cost.
    EXPECT_EQ(estoque(2, 1), QStringLiteral("96385074.000@0.00"));
}

} // namespace
