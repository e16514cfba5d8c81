// The entry and exit screens, driven as the user drives them (typing, leaving fields, keys) and
// checked in the database they post to through the engine.

#include "EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "LabelQ.h"
#include "uEntradaEstoque.h"
#include "uSaidaDefinitivaEstoque.h"
#include "uSaidaEstoque.h"
#include "uTransferenciaEstoques.h"

#include <QMessageBox>
#include <QTest>

#include <functional>

using qm::Decimal;
using qm::test::Cadastro;
using qm::test::dec;
using qm::test::estadoDoEstoque;

namespace {

// Every test starts with stocks 1 and 2 and department 1 named COMPRAS; products, suppliers,
// requesters and lots are registered by each test itself.
class TelasMovimentacaoTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        // CODIGO opens the screens on the product code; the scanner tests switch it to CODBAR
        // before opening a screen.
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODIGO");
        // With "N" the engine refuses exits above the balance;
        // ExitBeyondTheStockWarnsAndTheSettingDecides switches it to "S" halfway to see the post
        // go through.
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        cad.estoque(1);
        // Stock 2 lets a test move the stock combo down from stock 1 and check the requester
        // against the new stock.
        cad.estoque(2);
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (1, 'COMPRAS', NULL)"));
    }

    void TearDown() override
    {
        // Only the entry and exit screens are hidden here; the test that opens the other movement
        // screens hides each one itself.
        fEntradaEstoque()->hide();
        fSaidaEstoque()->hide();
        TelaTeste::TearDown();
    }


    // Types into the field and leaves it for `proximo`, so its exit handling runs.
    static void preenche(TEditQ* campo, const QString& texto, QWidget* proximo)
    {
        digita(campo, texto);
        proximo->setFocus();
    }

    // Balance of one stock line as text, e.g. "12" after 10 enter on top of 2.
    QString quantidade(int idEstoque, int idProduto)
    {
        return db.scalar(QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_estoque = :e AND id_produto = :p"),
                         {{"e", idEstoque}, {"p", idProduto}})
            .value<Decimal>()
            .toString();
    }

    Cadastro cad{db.connection()};
};

// ---- entry -----------------------------------------------------------------------------------

TEST_F(TelasMovimentacaoTest, EntryOfANewLotAsksItsValidityAndPosts)
{
    // Product 7 is lot-controlled and holds 2 in stock 1 at an average cost of 1,50, which the
    // screen proposes as the unit value.
    cad.produto(7, {}, {}, "S");
    cad.estoqueProduto(1, 7, dec("2"), dec("1,50"));
    cad.fornecedor(3);
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    // The lot field stays hidden until a lot-controlled product is found.
    EXPECT_TRUE(f->edLote->isHidden());

    preenche(f->edCodigo, "7", f->edQuantidade);
    EXPECT_EQ(f->edCodigo->text(), QStringLiteral("              7"));  // right-aligned in 15
    EXPECT_EQ(f->edDescricao->text(), QStringLiteral("PRODUTO 7"));
    EXPECT_FALSE(f->edLote->isHidden());
    EXPECT_EQ(f->edValorUnitario->valor(), dec("1,5"));  // the average cost is proposed

    // The lot is typed in lower case and kept in upper case.
    preenche(f->edLote, "l-01", f->edQuantidade);
    EXPECT_EQ(f->edLote->text(), QStringLiteral("L-01"));
    EXPECT_FALSE(f->edValidade->isReadOnly());  // a new lot asks for its validity
    EXPECT_EQ(QApplication::focusWidget(), f->edValidade);
    // Validity, quantity, unit value, document and supplier are each left for another field, so
    // their leave handling runs in the order a user would trigger it.
    preenche(f->edValidade, "31/12/2027", f->edQuantidade);
    preenche(f->edQuantidade, "10", f->edValorUnitario);
    preenche(f->edValorUnitario, "2", f->edDocumento);
    // 10 × 2 = 20.
    EXPECT_EQ(f->edValorTotal->valor(), dec("20"));
    preenche(f->edDocumento, "nf123", f->edData);
    preenche(f->edCodigoFornecedor, "3", f->edData);
    EXPECT_EQ(f->edRazaoFornecedor->text(), QStringLiteral("FORNECEDOR 3"));
    f->btnGravar->click();

    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    // The 2 already there plus the 10 entered.
    EXPECT_EQ(quantidade(1, 7), QStringLiteral("12"));
    // The new lot was created with the validity typed.
    EXPECT_EQ(db.scalar("SELECT validade FROM lotes WHERE descricao = 'L-01' AND id_produto = 7").toDate(),
              QDate(2027, 12, 31));
    // Document uppercased, supplier 3 and value 10 × 2 = 20.00.
    EXPECT_EQ(coluna("SELECT operacao || '/' || modulo || '/' || documento || '/' || id_fornecedor || '/' || "
                     "CAST(valor AS NUMERIC(18,2)) FROM movimentacoes_estoques"),
              QStringList{"EE/ENT/NF123/3/20.00"});
    EXPECT_EQ(logs(), QStringList{QStringLiteral("ENTRADA NO ESTOQUE: CÓD.PRODUTO:7, QUANTIDADE:10,000, DOCUMENTO:NF123")});
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Entrada no estoque efetuada com sucesso"));
    EXPECT_TRUE(f->edCodigo->text().isEmpty());
    EXPECT_EQ(f->cbEstoque->currentData().toInt(), 1);  // the stock stays
    // The cursor returns to the product code for the next entry.
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigo);

    // The same lot again: its validity is shown and kept.
    preenche(f->edCodigo, "7", f->edQuantidade);
    preenche(f->edLote, "L-01", f->edQuantidade);
    // An existing lot brings its stored validity, shown read-only, so a second entry into it
    // cannot change it.
    EXPECT_EQ(f->edValidade->date(), QDate(2027, 12, 31));
    EXPECT_TRUE(f->edValidade->isReadOnly());
}

// A lot whose validity has passed is taken in only when the user says so; Enter says "Não".
TEST_F(TelasMovimentacaoTest, EntryOfAnExpiredLotAsksWithNoAsTheDefault)
{
    cad.produto(7, {}, {}, "S");
    cad.estoqueProduto(1, 7, dec("2"), dec("1,50"));
    // Yesterday keeps the lot expired on whatever day the test runs; the question shows that date
    // as dd/MM/yyyy.
    const QDate ontem = QDate::currentDate().addDays(-1);
    const QString pergunta = QStringLiteral("O lote L-VELHO está vencido desde %1, confirma a entrada do produto nesse "
                                            "lote ?")
                                 .arg(ontem.toString(QStringLiteral("dd/MM/yyyy")));
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    // Both attempts type the same entry, so only the answer to the question differs between them.
    const auto digitaEntrada = [&] {
        preenche(f->edCodigo, "7", f->edQuantidade);
        preenche(f->edLote, "L-VELHO", f->edQuantidade);
        preenche(f->edValidade, ontem.toString(QStringLiteral("dd/MM/yyyy")), f->edQuantidade);
        preenche(f->edQuantidade, "4", f->edValorUnitario);
    };
    digitaEntrada();
    f->btnGravar->click();  // nobody answers: the box's default
    EXPECT_EQ(mensagens.texts(), QStringList{pergunta});
    // Declined: the balance stays 2 and the cursor goes back to the validity.
    EXPECT_EQ(quantidade(1, 7), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), f->edValidade);

    mensagens.clear();
    // The answer is queued before the click; the same question comes again and takes the "Sim", so
    // 2 + 4 = 6.
    mensagens.answer(QMessageBox::Yes);
    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{pergunta});
    EXPECT_EQ(quantidade(1, 7), QStringLiteral("6"));
}

TEST_F(TelasMovimentacaoTest, EntryRefusalsWriteNothing)
{
    // Product 2 is lot-controlled, product 3 and supplier 5 are inactive; each case trips one of
    // these or a missing field.
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    cad.produto(2, {}, {}, "S");
    cad.estoqueProduto(1, 2);
    cad.produto(3, {}, {}, "N", "N", "I");
    cad.estoqueProduto(1, 3);
    cad.fornecedor(5, "I");
    const QString antes = estadoDoEstoque(db.connection());

    struct Caso {
        const char* nome;
        QString codigo, quantidade, data, lote, validade, fornecedor;
        QString mensagem;
    };
    const Caso casos[] = {
        {"sem data", "1", "1", "", "", "", "",
         "A data da entrada no estoque precisa ser preenchida, preencha a data e tente novamente."},
        {"sem código", "", "1", "01/02/2026", "", "", "",
         "O campo do código do produto precisa ser preenchido, preencha o campo do código e tente novamente."},
        {"quantidade zero", "1", "0", "01/02/2026", "", "", "",
         "A quantidade que está entrando deve ser maior que 0, preecha o campo da quantidade e tente novamente."},
        {"produto inexistente", "99", "1", "01/02/2026", "", "", "", "Produto não cadatrado, tente outro código."},
        {"produto inativo", "3", "1", "01/02/2026", "", "", "",
         "Produto inativo, um produto inativo não pode gerar entradas no estoque"},
        {"sem lote", "2", "1", "01/02/2026", "", "", "",
         "Para esse produto é obrigatório o preenchimento do lote, preencha o lote e tente novamente."},
        {"sem validade", "2", "1", "01/02/2026", "L9", "", "",
         "Para esse produto é obrigatório o preenchimento da validade, preencha a validade e tente novamente."},
        {"fornecedor inexistente", "1", "1", "01/02/2026", "", "", "77", "Fornecedor não encontrado."},
        // Accepted by the screen, refused by the engine: the warning carries the engine's text.
        {"fornecedor inativo", "1", "1", "01/02/2026", "", "", "5",
         "Não foi possível efetuar a entrada no estoque. Mensagem:Fornecedor está inativo."},
    };
    // One screen serves every case; LimpaCampos at the start of each case empties what the
    // previous one left.
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        f->LimpaCampos();
        // Written straight into the fields: the refusals of Gravar are under test, not those of
        // leaving each field.
        f->edCodigo->setText(c.codigo);
        f->edQuantidade->setText(c.quantidade);
        f->edData->setText(c.data);
        f->edLote->setText(c.lote);
        f->edValidade->setText(c.validade);
        f->edCodigoFornecedor->setText(c.fornecedor);
        mensagens.clear();
        f->btnGravar->click();
        // Each case stops at exactly one message, the first check it fails.
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        // The quantity typed survives the refusal; e.g. "0" in the zero case stays 0.
        EXPECT_EQ(f->edQuantidade->valor(), dec(c.quantidade.toUtf8().constData()));  // what was typed stays
    }
    // After all nine cases the stock is as it was and no log line was written.
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_TRUE(logs().isEmpty());
}

// Each bad value is refused as its field is left, not at Gravar: one message, and the cursor
// returns to the field.
TEST_F(TelasMovimentacaoTest, FieldMessagesOnLeavingProductAndSupplier)
{
    cad.produto(3, {}, {}, "N", "N", "I");
    cad.estoqueProduto(1, 3);
    cad.fornecedor(5, "I");
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    struct Caso {
        TEditQ* campo;
        QString texto;
        QString mensagem;
    };
    // No barcodes are set in this test, so "789" matches no product.
    const Caso casos[] = {
        {f->edCodigo, "99", "Produto não cadastrado, tente outro código."},
        {f->edCodigo, "3", "O produto está inativo, produtos inativos não pode gerar novas entradas no estoque."},
        {f->edCodigoBarras, "789", "Produto não cadastrado, tente outro código de barras."},
        {f->edCodigoFornecedor, "8", "Fornecedor não cadastrado, tente outro código."},
        {f->edCodigoFornecedor, "5", "O fornecedor está inativo, fornecedores inativos não pode gerar novas entradas no estoque."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        mensagens.clear();
        preenche(c.campo, c.texto, f->edDocumento);
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), c.campo);  // the cursor goes back
        // Emptied before the cursor leaves again, so the next case starts from a blank field.
        c.campo->clear();
        f->edDocumento->setFocus();
    }
}

// Product 4 starts with 1 and gets barcode 7891234567895; CODBAR is set before the screen opens.
TEST_F(TelasMovimentacaoTest, ScannerPostsAnEntryWithoutTheMouse)
{
    cad.produto(4);
    cad.estoqueProduto(1, 4, dec("1"));
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891234567895' WHERE id_produto = 4"));
    ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODBAR");
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    // The quantity's hint tells the user that F4 jumps to the barcode field.
    EXPECT_TRUE(f->edQuantidade->property("Hint").toString().contains(
        QStringLiteral("F4 - Para pular para o campo do código de barras")));

    // Two readings of 3 each, posted with Alt+G: 1 + 3 + 3 = 7 at the end.
    for (int leitura = 1; leitura <= 2; ++leitura) {
        SCOPED_TRACE(leitura);
        f->edCodigoBarras->setFocus();
        QTest::keyClicks(f->edCodigoBarras, QStringLiteral("7891234567895"));
        QTest::keyClick(f->edCodigoBarras, Qt::Key_Return);  // the scanner's Enter
        // Enter in the barcode field finds product 4 and moves the cursor to the quantity; the
        // loop stops here if it did not.
        ASSERT_EQ(QApplication::focusWidget(), f->edQuantidade);
        EXPECT_EQ(f->edCodigo->text().trimmed(), QStringLiteral("4"));
        QTest::keyClicks(f->edQuantidade, QStringLiteral("3"));
        QTest::keyClick(f->edQuantidade, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);  // the setting says barcode
        // Emptied so the wait below sees only the status this post writes.
        f->lbStatus->clear();
        QTest::keyClick(f->windowHandle(), Qt::Key_G, Qt::AltModifier);  // through the window: shortcuts
        // A shortcut presses its button a moment later, as a click would show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->lbStatus->text().isEmpty(); }));
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
        // After posting, the cursor is again on the barcode field, ready for the next reading.
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
    }
    EXPECT_EQ(quantidade(1, 4), QStringLiteral("7"));
}

// A scanner used the moment a movement screen opens: its first reading goes into the product
// field the movement setting names (the transfer's always the code), and its Enter finds the product.
TEST_F(TelasMovimentacaoTest, EveryMovementScreenOpensOnTheProductFieldOfTheSetting)
{
    // Product 4 is consumable and product 5 is not, since the definitive exit refuses consumables;
    // each gets its own barcode.
    cad.produto(4);
    cad.estoqueProduto(1, 4, dec("5"));
    cad.produto(5, {}, {}, "N", "N", "A", "N");  // non-consumable: the definitive exit's kind
    cad.estoqueProduto(1, 5, dec("5"));
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891234567895' WHERE id_produto = 4"));
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891234567901' WHERE id_produto = 5"));

    struct Caso {
        const char* nome;
        // Each case opens its screen through this getter, so one table covers four screens.
        std::function<TfMovimentacaoEstoque*()> tela;
        const char* ajuste;
        const char* leitura;
        bool codigoBarras;   // where the reading is expected
        const char* codigo;  // the product found
    };
    const Caso casos[] = {
        {"entrada, código", [] { return fEntradaEstoque(); }, "CODIGO", "4", false, "4"},
        {"entrada, barras", [] { return fEntradaEstoque(); }, "CODBAR", "7891234567895", true, "4"},
        {"saída, código", [] { return fSaidaEstoque(); }, "CODIGO", "4", false, "4"},
        {"saída, barras", [] { return fSaidaEstoque(); }, "CODBAR", "7891234567895", true, "4"},
        {"saída definitiva, código", [] { return fSaidaDefinitivaEstoque(); }, "CODIGO", "5", false, "5"},
        {"saída definitiva, barras", [] { return fSaidaDefinitivaEstoque(); }, "CODBAR", "7891234567901", true, "5"},
        {"transferência, código", [] { return fTransferenciaEstoques(); }, "CODIGO", "4", false, "4"},
        {"transferência, sempre o código", [] { return fTransferenciaEstoques(); }, "CODBAR", "4", false, "4"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The setting is changed before the screen is shown, and the focus checked next depends on
        // it.
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QString::fromLatin1(c.ajuste);
        TfMovimentacaoEstoque* f = abre(c.tela());
        // CODBAR puts the cursor on the barcode field and CODIGO on the code; the transfer cases
        // expect the code under both.
        EXPECT_EQ(QApplication::focusWidget(), c.codigoBarras ? f->edCodigoBarras : f->edCodigo);
        // The scanner types into whatever has the keyboard, and ends with Enter.
        for (const char tecla : QByteArray(c.leitura))
            QTest::keyClick(f->windowHandle(), tecla);
        QTest::keyClick(f->windowHandle(), Qt::Key_Return);
        // Lets the events the Enter started finish before focus and fields are read.
        QCoreApplication::processEvents();
        // Whichever field took the reading, the product is found and the cursor moves to the
        // quantity.
        EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
        EXPECT_EQ(f->edCodigo->text().trimmed(), QString::fromLatin1(c.codigo));
        EXPECT_EQ(f->edDescricao->text(), QStringLiteral("PRODUTO ") + QString::fromLatin1(c.codigo));
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
        mensagens.clear();
        // Each screen is hidden before the next case, since TearDown hides only the entry and exit
        // screens.
        f->hide();
    }
}

// ---- exit ------------------------------------------------------------------------------------

TEST_F(TelasMovimentacaoTest, ExitBeyondTheStockWarnsAndTheSettingDecides)
{
    // Product 1 holds 5; each try asks for 8, which is 3 beyond it.
    cad.produto(1, dec("5"), dec("2"));
    cad.estoqueProduto(1, 1, dec("5"), dec("2"));
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    TfSaidaEstoque* f = abre(fSaidaEstoque());

    auto tenta = [&] {
        mensagens.clear();
        preenche(f->edCodigo, "1", f->edQuantidade);
        preenche(f->edQuantidade, "8", f->edDocumento);
        preenche(f->edCodigoRequisitante, "9", f->edDocumento);
        f->btnGravar->click();
    };
    const QString aviso = QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual em estoque.");
    tenta();
    // The warning comes twice, once when the quantity is left and once at Gravar, and then the
    // engine refuses under "N"; the definitive exit's refusal case, which never leaves a field,
    // gets the warning once.
    EXPECT_EQ(mensagens.texts(),
              (QStringList{aviso, aviso,
                           "Não foi possível efetuar a saída do estoque. Mensagem:A quantidade que está saindo deve ser "
                           "menor ou igual a quantidade total em estoque."}));
    EXPECT_EQ(quantidade(1, 1), QStringLiteral("5"));
    EXPECT_EQ(f->edQuantidade->valor(), dec("8"));  // kept for correction

    // With "S" the same exit passes after the same two warnings: 5 − 8 = −3.
    ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("S");
    // Clears the screen before the retry types everything again.
    f->LimpaCampos();
    tenta();
    EXPECT_EQ(mensagens.texts(), (QStringList{aviso, aviso}));
    EXPECT_EQ(quantidade(1, 1), QStringLiteral("-3"));
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Saída do estoque efetuada com sucesso"));
    // Only the exit that posted is logged.
    EXPECT_EQ(logs(), QStringList{QStringLiteral("SAÍDA DO ESTOQUE: CÓD.PRODUTO:1, QUANTIDADE:8,000, DOCUMENTO:")});
}

TEST_F(TelasMovimentacaoTest, LoanOfANonConsumableAsksItsReturnDate)
{
    // Product 2 is non-consumable, 4 in stock at 30; on this screen it goes out as a loan.
    cad.produto(2, dec("4"), dec("30"), "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("4"), dec("30"));
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    TfSaidaEstoque* f = abre(fSaidaEstoque());
    preenche(f->edCodigo, "2", f->edQuantidade);
    EXPECT_EQ(f->edConsumivel->text(), QStringLiteral("NÃO"));
    EXPECT_FALSE(f->edDataDevolucao->isHidden());
    // The unit value is locked at zero for a loan, which is why the movement is worth 0.00.
    EXPECT_TRUE(f->edValorUnitario->isReadOnly());
    EXPECT_EQ(f->edValorUnitario->valor(), Decimal());
    preenche(f->edQuantidade, "1", f->edDocumento);
    preenche(f->edCodigoRequisitante, "9", f->edDocumento);
    EXPECT_EQ(f->edDepartamento->text(), QStringLiteral("COMPRAS"));

    f->btnGravar->click();
    // Without a return date the loan is refused and the balance stays 4.
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Para produtos não consumíveis é obrigatório o preenchimento da data prevista para devolução, "
                          "preencha a data prevista para devolução e tente novamente."});
    EXPECT_EQ(quantidade(1, 2), QStringLiteral("4"));

    mensagens.clear();
    preenche(f->edDataDevolucao, "20/01/2027", f->edDocumento);
    f->btnGravar->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    // 4 − 1 = 3 once the return date is given.
    EXPECT_EQ(quantidade(1, 2), QStringLiteral("3"));
    // A loan is marked S in devolucao_emprestimo and also gets a row in
    // movimentacoes_nao_consumiveis with requester 9, the return date and "not yet returned".
    EXPECT_EQ(coluna("SELECT operacao || '/' || modulo || '/' || CAST(valor AS NUMERIC(18,2)) || '/' || "
                     "devolucao_emprestimo FROM movimentacoes_estoques"),
              QStringList{"SS/SAI/0.00/S"});
    EXPECT_EQ(coluna("SELECT id_requisitante || '/' || data_devolucao || '/' || devolvido FROM "
                     "movimentacoes_nao_consumiveis"),
              QStringList{"9/2027-01-20/N"});
}

TEST_F(TelasMovimentacaoTest, ExitOfALotControlledProductFromTheChosenLot)
{
    // Product 3 is lot-controlled and asks for an application; its 7 are spread over B2 (3) and C3
    // (4), with A1 empty.
    cad.produto(3, dec("7"), dec("1"), "S", "S");
    cad.estoqueProduto(1, 3, dec("7"), dec("1"));
    // Far from expiring: an expired lot is never proposed (LoteValidadeTest).
    cad.lote(1001, 1, 3, "A1", QDate(2037, 1, 1), dec("0"));  // empty: not offered
    cad.lote(1002, 1, 3, "B2", QDate(2037, 2, 2), dec("3"));
    cad.lote(1003, 1, 3, "C3", QDate(2037, 3, 3), dec("4"));
    cad.aplicacao(1);
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    cad.requisitante(10, 1);  // not allowed in stock 1
    TfSaidaEstoque* f = abre(fSaidaEstoque());

    preenche(f->edCodigo, "3", f->edQuantidade);
    // A1 holds 0 and is left out; B2 comes first and its 3 is shown.
    EXPECT_EQ(itens(f->cbLote), (QStringList{"B2", "C3"}));
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("3"));
    EXPECT_FALSE(f->cbAplicacao->isHidden());
    // Choosing C3 shows its validity.
    f->cbLote->setCurrentIndex(1);
    EXPECT_EQ(f->edValidade->date(), QDate(2037, 3, 3));

    // Requester 10 has no permission on stock 1 and is refused as the field is left.
    preenche(f->edCodigoRequisitante, "10", f->edDocumento);
    EXPECT_EQ(mensagens.texts(), QStringList{"Esse requisitante não realizar saídas de produtos desse estoque."});
    mensagens.clear();
    preenche(f->edCodigoRequisitante, "9", f->edDocumento);
    // 4 equals C3's balance, so no beyond-stock warning appears.
    preenche(f->edQuantidade, "4", f->edDocumento);
    EXPECT_TRUE(mensagens.isEmpty());
    f->btnGravar->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    // Only C3 moves, from 4 to 0.
    EXPECT_EQ(coluna("SELECT descricao || '=' || CAST(quantidade AS INTEGER) FROM lotes ORDER BY descricao"),
              (QStringList{"A1=0", "B2=3", "C3=0"}));
    // The application registered in this test is stored with the movement.
    EXPECT_EQ(db.scalar("SELECT id_aplicacao FROM movimentacoes_estoques").toInt(), 1);
}

// The lot an exit took from holds less afterwards: no figure of it from before the posting stays
// on screen, and the same product found again shows the lot's new balance.
TEST_F(TelasMovimentacaoTest, AfterAnExitTheLotFiguresOnScreenAreTheNewOnes)
{
    // A single lot of 24 makes the lot balance and the stock balance equal, so both must read 24 −
    // 4 = 20 afterwards.
    cad.produto(3, dec("24"), dec("1"), "S");
    cad.estoqueProduto(1, 3, dec("24"), dec("1"));
    cad.lote(1002, 1, 3, "L2026A", QDate(2027, 2, 2), dec("24"));
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    TfSaidaEstoque* f = abre(fSaidaEstoque());

    preenche(f->edCodigo, "3", f->edQuantidade);
    ASSERT_EQ(f->edQuantidadeLote->valor(), dec("24"));
    preenche(f->edCodigoRequisitante, "9", f->edDocumento);
    preenche(f->edQuantidade, "4", f->edDocumento);
    f->btnGravar->click();
    ASSERT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    ASSERT_EQ(f->lbStatus->text(), QStringLiteral("Saída do estoque efetuada com sucesso"));

    // The product was cleared, and its lot with it.
    EXPECT_TRUE(f->edQuantidadeLote->isHidden());
    EXPECT_TRUE(f->cbLote->isHidden());
    // The lot list is emptied, not just hidden, so no lot of the previous product can be chosen
    // again.
    EXPECT_EQ(f->cbLote->count(), 0);
    preenche(f->edCodigo, "3", f->edQuantidade);
    EXPECT_EQ(itens(f->cbLote), QStringList{"L2026A"});
    // Found again, the lot and the stock line both read 20.
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("20"));
    EXPECT_EQ(f->edQuantidadeAtual->valor(), dec("20"));
}

// ---- what every movement screen shares, on the entry and exit screens -------------------------

TEST_F(TelasMovimentacaoTest, TotalBeyondTheLimitIsSaidOnceAndTheFieldKept)
{
    // Product 1001 proposes 10 as the unit value.
    cad.produto(1001, dec("5"), dec("10"));
    cad.estoqueProduto(1, 1001, dec("5"), dec("10"));
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    const QString antes = estadoDoEstoque(db.connection());
    digita(f->edCodigo, "1001");
    tab();
    ASSERT_EQ(f->edValorUnitario->valor(), dec("10"));

    // The quantity fits; the total it makes with R$ 10,00 does not.
    digita(f->edQuantidade, "99999999999999");
    tab();
    // 99999999999999 × 10 = 999999999999990 is refused as the quantity is left, and the cursor
    // stays on it.
    EXPECT_EQ(mensagens.texts(), QStringList{"Valor fora do limite"});
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    EXPECT_EQ(f->edQuantidade->valor(), dec("99999999999999"));  // kept for correction
    // Gravar says it again and posts nothing, so the list now holds two.
    clica(f->btnGravar);
    EXPECT_EQ(mensagens.texts(), (QStringList{"Valor fora do limite", "Valor fora do limite"}));
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);

    mensagens.clear();
    // A fitting quantity: 2 × 10 = 20.
    digita(f->edQuantidade, "2");
    tab();
    EXPECT_EQ(f->edValorTotal->valor(), dec("20"));

    // The same from the unit value.
    digita(f->edValorUnitario, "500000000000000");
    // 500000000000000 × 2 is refused the same way, now as the unit value is left.
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{"Valor fora do limite"});
    EXPECT_EQ(QApplication::focusWidget(), f->edValorUnitario);
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
}

TEST_F(TelasMovimentacaoTest, ClickIntoQuantityAndValueReplacesWhatTheyHold)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    digita(f->edCodigo, "1");
    tab();
    // The value field shows its zero with the currency; what is typed after a click must replace
    // that.
    ASSERT_EQ(f->edValorUnitario->text(), QStringLiteral("R$ 0,00"));
    // Typing after the click must give exactly 5, not 5 joined to what the field held.
    clica(f->edQuantidade);
    QTest::keyClicks(f->edQuantidade, QStringLiteral("5"));
    clica(f->edValorUnitario);
    QTest::keyClicks(f->edValorUnitario, QStringLiteral("350"));
    tab();
    EXPECT_EQ(f->edQuantidade->valor(), dec("5"));
    EXPECT_EQ(f->edValorUnitario->valor(), dec("350"));
    // 5 × 350 = 1750.
    EXPECT_EQ(f->edValorTotal->valor(), dec("1750"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
}

TEST_F(TelasMovimentacaoTest, QuantityThatLooksLikeABarcodeAsksBeforePosting)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    const QString pergunta =
        QStringLiteral("A quantidade digitada parece um código de barras. Deseja mesmo gravar essa quantidade?");
    struct Caso {
        const char* quantidade;
        bool pergunta;
    };
    // The two valid codes are asked about; the eight-digit number, the thirteen digits with a
    // wrong check digit and the plain 3 post straight away.
    const Caso casos[] = {
        {"7891000100103", true},  // EAN-13
        {"96385074", true},       // EAN-8
        {"12345678", false},      // eight digits, not a code
        {"7891000100104", false}, // wrong check digit
        {"3", false},
    };
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quantidade);
        const QString antes = estadoDoEstoque(db.connection());
        mensagens.clear();
        // The code is typed anew for each case, since a successful post empties it.
        digita(f->edCodigo, "1");
        tab();
        digita(f->edQuantidade, c.quantidade);
        tab();
        clica(f->btnGravar);  // the box's default, "Não", when nobody answers
        if (c.pergunta) {
            EXPECT_EQ(mensagens.texts(), QStringList{pergunta});
            EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
            // Declined: the cursor goes back to the quantity, which keeps what was typed.
            EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
            EXPECT_EQ(f->edQuantidade->valor(), dec(c.quantidade));
            // The queued "Sim" is taken by the repeated question, so the second Gravar posts.
            mensagens.answer(QMessageBox::Yes);
            clica(f->btnGravar);
        }
        // No answer left over: in the asking cases the question came again and took the "Sim"; in
        // the others nothing was queued.
        EXPECT_EQ(mensagens.pendingAnswers(), 0);
        EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Entrada no estoque efetuada com sucesso"));
        // Every case ends with a post, so the stock differs from its snapshot.
        EXPECT_NE(estadoDoEstoque(db.connection()), antes);
    }
}

TEST_F(TelasMovimentacaoTest, TabGoesThroughTheFieldsInTheirOrder)
{
    // Product 7 is lot-controlled, so the entry shows its lot and validity fields.
    cad.produto(7, {}, {}, "S");
    cad.estoqueProduto(1, 7);
    {
        TfEntradaEstoque* f = abre(fEntradaEstoque());
        digita(f->edCodigo, "7");
        tab();
        ASSERT_FALSE(f->edLote->isHidden());
        // The entry's order includes the new-product and supplier buttons, and ends with lot and
        // validity before Gravar.
        const QStringList ordem{"cbEstoque",      "edCodigo",     "edCodigoBarras",     "btnBProduto",
                                "btnNProduto",    "edQuantidade", "edValorUnitario",    "edData",
                                "edDocumento",    "edCodigoFornecedor", "btnBFornecedor", "btnNFornecedor",
                                "edLote",         "edValidade",   "btnGravar",          "btnFechar"};
        EXPECT_EQ(ordemTab(f->cbEstoque, int(ordem.size()) - 1), ordem);
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
        // The entry is hidden before the exit is opened.
        f->hide();
    }

    // A lent, lot-controlled product that asks for an application: every field of the exit shown.
    cad.produto(8, dec("5"), {}, "S", "S", "A", "N");
    cad.estoqueProduto(1, 8, dec("5"));
    cad.lote(1001, 1, 8, "L1", QDate(2027, 1, 1), dec("5"));
    cad.aplicacao(1);
    TfSaidaEstoque* f = abre(fSaidaEstoque());
    digita(f->edCodigo, "8");
    tab();
    ASSERT_FALSE(f->cbLote->isHidden());
    ASSERT_FALSE(f->edDataDevolucao->isHidden());
    // The exit's order puts the requester's buttons, the return date and the application after the
    // document; edValorUnitario is not in it.
    const QStringList ordem{"cbEstoque",       "edCodigo",        "edCodigoBarras",   "btnBProduto",
                            "cbLote",          "edQuantidade",    "edData",           "edDocumento",
                            "edCodigoRequisitante", "btnBRequisitante", "btnNRequisitante", "edDataDevolucao",
                            "cbAplicacao",     "btnNAplicacao",   "btnGravar",        "btnFechar"};
    EXPECT_EQ(ordemTab(f->cbEstoque, int(ordem.size()) - 1), ordem);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
}

TEST_F(TelasMovimentacaoTest, FecharClosesWhateverTheFieldHolds)
{
    struct Caso {
        const char* nome;
        std::function<TEditQ*(TfEntradaEstoque*)> campo;
        QString texto;
    };
    // A product that does not exist, a supplier that does not exist and 31 February 2026 are each
    // left in a field when Fechar is clicked.
    const Caso casos[] = {
        {"produto inexistente", [](TfEntradaEstoque* f) { return f->edCodigo; }, "99"},
        {"fornecedor inexistente", [](TfEntradaEstoque* f) { return f->edCodigoFornecedor; }, "8"},
        {"data inválida", [](TfEntradaEstoque* f) { return f->edData; }, "31022026"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Opened again for each case, since the previous case closed it.
        TfEntradaEstoque* f = abre(fEntradaEstoque());
        mensagens.clear();
        digita(c.campo(f), c.texto);
        clica(f->btnFechar);
        // Closed, and the field's content raised no message.
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    }
}

// ---- dates nobody typed ----------------------------------------------------------------------

TEST_F(TelasMovimentacaoTest, NewLotWithoutValidityIsRefusedAtGravar)
{
    // Product 7 is lot-controlled; L-02 does not exist, so its validity is asked.
    cad.produto(7, {}, {}, "S");
    cad.estoqueProduto(1, 7);
    const QString antes = estadoDoEstoque(db.connection());
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    digita(f->edCodigo, "7");
    tab();
    digita(f->edQuantidade, "3");
    tab();
    digita(f->edLote, "L-02");
    tab();
    ASSERT_EQ(QApplication::focusWidget(), f->edValidade);  // a new lot asks for its validity
    tab();  // left empty
    // Leaving the validity empty raises nothing; the refusal waits for Gravar.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_TRUE(f->edValidade->text().isEmpty());
    clica(f->btnGravar);
    EXPECT_EQ(mensagens.texts(), QStringList{"Para esse produto é obrigatório o preenchimento da validade, preencha a "
                                             "validade e tente novamente."});
    // Refused, the cursor is put on the validity.
    EXPECT_EQ(QApplication::focusWidget(), f->edValidade);
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);

    // A validity that is no date: said once, emptied, and nothing posted, by mouse or by Alt+G.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "clique" : "Alt+G");
        mensagens.clear();
        // 31 February 2027 is not a date.
        digita(f->edValidade, "31022027");
        if (vez == 0) {
            clica(f->btnGravar);
        } else {
            // Alt+G acts a moment later, so the test waits for the message and then lets the
            // remaining events run.
            QTest::keyClick(f->windowHandle(), Qt::Key_G, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !mensagens.isEmpty(); }));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(mensagens.texts(), QStringList{TEditQ::mensagemDataInvalida()});
        // By either path the invalid date is said once and the field emptied.
        EXPECT_TRUE(f->edValidade->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), f->edValidade);
        EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    }
}

TEST_F(TelasMovimentacaoTest, DateThatIsNoDateStopsGravar)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    const QString antes = estadoDoEstoque(db.connection());
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    digita(f->edCodigo, "1");
    tab();
    digita(f->edQuantidade, "3");
    tab();
    // 31 February 2026 in the movement date, posted at once with Alt+G.
    digita(f->edData, "31022026");
    QTest::keyClick(f->windowHandle(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mensagens.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(mensagens.texts(), QStringList{TEditQ::mensagemDataInvalida()});
    // The cursor is put back on the date, and nothing was posted.
    EXPECT_EQ(QApplication::focusWidget(), f->edData);
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
}

// A document number holding a character the database cannot store is refused by name before
// anything is posted, instead of the engine's English text after half the work.
TEST_F(TelasMovimentacaoTest, DocumentWithACharacterTheDatabaseCannotHoldIsRefusedBeforePosting)
{
    cad.produto(1);
    cad.estoqueProduto(1, 1);
    const QString antes = estadoDoEstoque(db.connection());
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    digita(f->edCodigo, "1");
    tab();
    digita(f->edQuantidade, "3");
    tab();
    digita(f->edDocumento, QString::fromUtf8("NF\U0001F600"));
    clica(f->btnGravar);
    // One message naming the character, and no engine text after it.
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().text.contains(QString::fromUtf8("contém o caractere \"\U0001F600\"")))
        << mensagens.last().text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f->edDocumento);
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
}

TEST_F(TelasMovimentacaoTest, LoanWithoutReturnDateIsRefusedAtGravar)
{
    // Product 2 is non-consumable, so this exit is a loan and needs a return date.
    cad.produto(2, dec("4"), {}, "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("4"));
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    const QString antes = estadoDoEstoque(db.connection());
    TfSaidaEstoque* f = abre(fSaidaEstoque());
    digita(f->edCodigo, "2");
    tab();
    digita(f->edQuantidade, "1");
    tab();
    digita(f->edCodigoRequisitante, "9");
    tab();
    // After the requester, Tab goes to its buttons (see the exit's order), so the cursor is put on
    // the return date directly, with the reason a Tab would give.
    f->edDataDevolucao->setFocus(Qt::TabFocusReason);
    tab();  // left empty
    // Leaving the return date empty raises nothing; the refusal comes at Gravar.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_TRUE(f->edDataDevolucao->text().isEmpty());
    clica(f->btnGravar);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Para produtos não consumíveis é obrigatório o preenchimento da data prevista para devolução, "
                          "preencha a data prevista para devolução e tente novamente."});
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
}

// ---- exit: the requester against the stock ---------------------------------------------------

TEST_F(TelasMovimentacaoTest, ChangingTheStockChecksTheRequesterWithoutProduct)
{
    cad.requisitante(9, 1);
    cad.permissao(9, 1);  // stock 1 only
    TfSaidaEstoque* f = abre(fSaidaEstoque());
    // The screen opens on stock 1, where requester 9 is allowed, so the requester passes at first.
    ASSERT_EQ(f->cbEstoque->currentData().toInt(), 1);
    digita(f->edCodigoRequisitante, "9");
    tab();
    ASSERT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    f->cbEstoque->setFocus(Qt::TabFocusReason);
    // Down moves the combo to stock 2.
    QTest::keyClick(f->cbEstoque, Qt::Key_Down);
    ASSERT_EQ(f->cbEstoque->currentData().toInt(), 2);
    // Leaving the combo checks requester 9 against stock 2, with no product typed, and sends the
    // cursor back to the requester.
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{"Esse requisitante não realizar saídas de produtos desse estoque."});
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoRequisitante);
}

} // namespace
