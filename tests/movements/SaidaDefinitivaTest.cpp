// The definitive exit of non-consumable products, driven as the user drives it and checked in
// the database the engine posts to.

#include "EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "LabelQ.h"
#include "uSaidaDefinitivaEstoque.h"

#include <QMessageBox>
#include <QTest>

using qm::Decimal;
using qm::test::Cadastro;
using qm::test::dec;
using qm::test::estadoDoEstoque;

namespace {

// The refusal for a consumable product, worded the same whether it comes from leaving a product
// field or from Gravar; the lookup test and the refusal test both compare against it.
const QString kConsumivel = QStringLiteral("Este módulo é somente para saída de produtos não consumíveis, para saída "
                                           "de produtos consumíveis utilize o módulo de Saída no Estoque.");

// Every test starts with stock 1, department 1 named COMPRAS and requester 9 allowed in stock 1;
// products and lots are registered by each test itself, so its balances come only from what it
// registers.
class SaidaDefinitivaTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // Quantities carry three decimal places, which is why the logs expect 2 written as
        // "2,000".
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        // CODIGO makes the screen open with the cursor on the product code, the field these tests
        // type into first.
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODIGO");
        // With "N" the engine refuses an exit above the balance, which the "além do estoque" case
        // relies on; the ordinary exit's test shows "S" letting such an exit through.
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        cad.estoque(1);
        // Department 1 is inserted by hand; the first test expects its name COMPRAS on screen once
        // requester 9 is entered, and its id on that movement.
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (1, 'COMPRAS', NULL)"));
        cad.requisitante(9, 1);
        // Without this permission requester 9 would be refused for stock 1, as requester 10 is in
        // the refusal cases.
        cad.permissao(9, 1);
    }

    void TearDown() override
    {
        // The screen is hidden before the base teardown so it is not left showing after the test.
        fSaidaDefinitivaEstoque()->hide();
        TelaTeste::TearDown();
    }

    TfSaidaDefinitivaEstoque* abre()
    {
        TfSaidaDefinitivaEstoque* f = fSaidaDefinitivaEstoque();
        // Hidden and shown again so the showing runs afresh even when a previous test or case left
        // the screen visible; the refusal cases rely on this to drop the cursor a refusal left in
        // a field.
        f->hide();
        f->show();
        QApplication::setActiveWindow(f);
        // Waiting for activation lets keys, focus changes and shortcuts reach this window before
        // the test types.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    static void preenche(TEditQ* campo, const QString& texto, QWidget* proximo)
    {
        digita(campo, texto);
        // Moving the cursor away is what runs the field's leave checks, such as the product
        // lookup; typing alone would leave the description and lots empty.
        proximo->setFocus();
    }

    // Reads the balance of a product in stock 1 as text, e.g. "5" for product 5 after 2 of its 7
    // leave.
    QString saldo(int idProduto)
    {
        return db.scalar(QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_estoque = 1 AND id_produto = :p"),
                         {{"p", idProduto}})
            .value<Decimal>()
            .toString();
    }

    // Registers rows through the same connection the test reads with.
    Cadastro cad{db.connection()};
};

// Product 5 holds 7, spread over lots B2 (3) and C3 (4), at a unit value of 30; product 6 holds 2
// at 12 and has no lots. Taking 2 from C3 at 25 and then 1 of product 6 leaves 5 and 1, with C3 at
// 2 and B2 untouched.
TEST_F(SaidaDefinitivaTest, NonConsumablesLeaveForGoodWithOrWithoutARequester)
{
    cad.produto(5, dec("7"), dec("30"), "S", "N", "A", "N");  // lot-controlled non-consumable
    cad.estoqueProduto(1, 5, dec("7"), dec("30"));
    cad.lote(1002, 1, 5, "B2", QDate(2027, 2, 2), dec("3"));
    cad.lote(1003, 1, 5, "C3", QDate(2027, 3, 3), dec("4"));
    cad.produto(6, dec("2"), dec("12"), "N", "N", "A", "N");
    cad.estoqueProduto(1, 6, dec("2"), dec("12"));
    TfSaidaDefinitivaEstoque* f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Saída Definitiva de Produtos Não Consumíveis do Estoque"));
    // The definitive exit has neither the consumable field nor the return date of the ordinary
    // exit, since nothing here is lent.
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("edConsumivel")), nullptr);
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("edDataDevolucao")), nullptr);

    preenche(f->edCodigo, "5", f->edQuantidade);
    EXPECT_EQ(f->edDescricao->text(), QStringLiteral("PRODUTO 5"));
    EXPECT_EQ(itens(f->cbLote), (QStringList{"B2", "C3"}));
    EXPECT_FALSE(f->edValorUnitario->isReadOnly());  // the value is proposed, not imposed
    EXPECT_EQ(f->edValorUnitario->valor(), dec("30"));
    // Index 1 is C3, whose balance of 4 is then shown as the lot quantity.
    f->cbLote->setCurrentIndex(1);
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("4"));
    preenche(f->edQuantidade, "2", f->edValorUnitario);
    preenche(f->edValorUnitario, "25", f->edDocumento);
    // The total follows the typed unit value: 2 × 25 = 50.
    EXPECT_EQ(f->edValorTotal->valor(), dec("50"));
    preenche(f->edDocumento, "baixa1", f->edData);
    f->btnGravar->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Saída definitiva do estoque efetuada com sucesso"));
    // A successful post empties the product code, ready for the next product.
    EXPECT_TRUE(f->edCodigo->text().isEmpty());

    preenche(f->edCodigo, "6", f->edQuantidade);
    preenche(f->edQuantidade, "1", f->edDocumento);
    // The requester is entered after the quantity; leaving its field looks up the department.
    preenche(f->edCodigoRequisitante, "9", f->edDocumento);
    EXPECT_EQ(f->edDepartamento->text(), QStringLiteral("COMPRAS"));
    f->btnGravar->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    // The requester is emptied with the other fields after the second post.
    EXPECT_TRUE(f->edCodigoRequisitante->text().isEmpty());

    EXPECT_EQ(saldo(5), QStringLiteral("5"));
    // Only the chosen lot moves: C3 goes from 4 to 2 and B2 stays at 3.
    EXPECT_EQ(coluna("SELECT descricao || '=' || CAST(quantidade AS INTEGER) FROM lotes ORDER BY descricao"),
              (QStringList{"B2=3", "C3=2"}));
    EXPECT_EQ(saldo(6), QStringLiteral("1"));
    // The product's own quantity follows the stock line, 7 − 2 = 5.
    EXPECT_EQ(db.scalar("SELECT quantidade FROM produtos WHERE id_produto = 5").value<Decimal>(), dec("5"));
    // The first movement is 2 × 25 = 50.00 from lot 1003 with no requester or department (COALESCE
    // turns them into 0); the second takes the proposed 12 for 1 unit, with requester 9 and
    // department 1 and no lot. Neither is a loan return or a transfer.
    EXPECT_EQ(coluna("SELECT operacao || '/' || modulo || '/' || CAST(valor AS NUMERIC(18,2)) || '/' || "
                     "devolucao_emprestimo || '/' || transferencia || '/' || COALESCE(id_requisitante, 0) || '/' || "
                     "COALESCE(id_departamento, 0) || '/' || COALESCE(id_lote, 0) FROM movimentacoes_estoques "
                     "ORDER BY id_movimentacao_estoque"),
              (QStringList{"SS/SAI/50.00/N/N/0/0/1003", "SS/SAI/12.00/N/N/9/1/0"}));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM movimentacoes_nao_consumiveis").toInt(), 0);  // no loan
    // Log lines carry the quantity with three decimals and the document uppercased; the second
    // exit had no document, so its line ends empty.
    EXPECT_EQ(logs(),
              (QStringList{QStringLiteral("SAÍDA DEFINITIVA DO ESTOQUE: CÓD.PRODUTO:5, QUANTIDADE:2,000, DOCUMENTO:BAIXA1"),
                           QStringLiteral("SAÍDA DEFINITIVA DO ESTOQUE: CÓD.PRODUTO:6, QUANTIDADE:1,000, DOCUMENTO:")}));
}

// Product 2 (consumable) and product 3 (inactive) get barcodes 7892 and 7893 from the UPDATE, so
// each is refused once by code and once by barcode.
TEST_F(SaidaDefinitivaTest, ProductLookupRefusesConsumablesAndInactiveProducts)
{
    cad.produto(2, dec("5"));  // consumable
    cad.estoqueProduto(1, 2, dec("5"));
    cad.produto(3, {}, {}, "N", "N", "I", "N");
    cad.estoqueProduto(1, 3);
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '789' || id_produto"));
    TfSaidaDefinitivaEstoque* f = abre();
    const QString inativo =
        QStringLiteral("O produto está inativo, produtos inativos não pode gerar novas saídas do estoque.");
    struct Caso {
        TEditQ* campo;
        QString texto;
        QString mensagem;
    };
    const Caso casos[] = {
        {f->edCodigo, "2", kConsumivel},
        {f->edCodigoBarras, "7892", kConsumivel},
        {f->edCodigo, "3", inativo},
        {f->edCodigoBarras, "7893", inativo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        mensagens.clear();
        preenche(c.campo, c.texto, f->edDocumento);
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), c.campo);  // the cursor goes back
        EXPECT_TRUE(f->edDescricao->text().isEmpty());
        // The refused text is cleared before the cursor moves back to the document, so every case
        // starts from the same empty field and cursor.
        c.campo->clear();
        f->edDocumento->setFocus();
    }
}

// A snapshot of the stock is taken after registering and compared once all twelve cases have run,
// so any case that posted anything would show.
TEST_F(SaidaDefinitivaTest, RefusalsWriteNothingAndKeepWhatWasTyped)
{
    cad.produto(1, dec("10"), dec("2"), "N", "N", "A", "N");
    cad.estoqueProduto(1, 1, dec("10"), dec("2"));
    cad.produto(2, dec("5"));  // consumable
    cad.estoqueProduto(1, 2, dec("5"));
    cad.produto(3, {}, {}, "N", "N", "I", "N");
    cad.estoqueProduto(1, 3);
    cad.produto(4, dec("1"), {}, "S", "N", "A", "N");  // lot-controlled, its only lot empty
    cad.estoqueProduto(1, 4, dec("1"));
    cad.lote(1001, 1, 4, "A1", QDate(2027, 1, 1), dec("0"));
    cad.produto(6, dec("1"), {}, "N", "S", "A", "N");  // asks for an application
    cad.estoqueProduto(1, 6, dec("1"));
    cad.requisitante(10, 1);  // not allowed in stock 1
    cad.requisitante(11, 1, "I");
    cad.permissao(11, 1);
    const QString antes = estadoDoEstoque(db.connection());

    struct Caso {
        const char* nome;
        QString codigo, quantidade, data, requisitante;
        const char* atual;  // the current quantity the lookup would have shown
        QStringList mensagens;
    };
    // Marks the refusals that come from the engine rather than from the screen's own checks.
    const QString prefixo = QStringLiteral("Não foi possível efetuar a saída definitiva do estoque. Mensagem:");
    const Caso casos[] = {
        {"sem data", "1", "1", "", "", "10",
         {"A data da saída do estoque precisa ser preenchida, preencha a data e tente novamente."}},
        {"sem código", "", "1", "01/02/2026", "", "10",
         {"O campo do código do produto precisa ser preenchido, preencha o campo do código e tente novamente."}},
        {"quantidade zero", "1", "0", "01/02/2026", "", "10",
         {"A quantidade que está saindo deve ser maior que 0, preencha o campo da quantidade e tente novamente."}},
        {"produto inexistente", "99", "1", "01/02/2026", "", "10", {"Produto não cadatrado, tente outro código."}},
        {"produto inativo", "3", "1", "01/02/2026", "", "10",
         {"Produto inativo, um produto inativo não pode gerar saídas don estoque"}},
        {"produto consumível", "2", "1", "01/02/2026", "", "10", {kConsumivel}},
        {"sem lote", "4", "1", "01/02/2026", "", "10",
         {"Para esse produto é obrigatório selecionar o lote, selecione o lote e tente novamente."}},
        {"sem aplicação", "6", "1", "01/02/2026", "", "10",
         {"Na saída do estoque desse produto é obrigatório ter uma aplicação, selecione uma aplicação ou cadastre uma "
          "nova e tente novamente."}},
        {"requisitante inexistente", "1", "1", "01/02/2026", "77", "10", {"Requisitante não encontrado."}},
        {"requisitante sem o estoque", "1", "1", "01/02/2026", "10", "10",
         {"Esse requisitante não realizar saídas de produtos desse estoque."}},
        // Accepted by the screen, refused by the engine.
        {"requisitante inativo", "1", "1", "01/02/2026", "11", "10",
         {prefixo + "Requisitante inativo, um requisitante inativo não pode gerar saídas do estoque."}},
        {"além do estoque", "1", "15", "01/02/2026", "", "10",
         {"A quantidade que está saindo deve ser menor ou igual a quantidade atual em estoque.",
          prefixo + "A quantidade que está saindo deve ser menor ou igual a quantidade total em estoque."}},
    };
    // In "além do estoque" 15 exceeds the written current quantity of 10: the screen warns first
    // and then, with the setting "N", the engine refuses too, so both texts appear.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh showing: the cursor a refusal left in a field would run that field's own checks.
        TfSaidaDefinitivaEstoque* f = abre();
        // Written straight into the fields: the refusals of Gravar are under test, not those of
        // leaving each field, so the cursor waits in a field without checks of its own (the
        // screen opens on the product code, whose leaving looks the product up).
        f->edDocumento->setFocus();
        f->edCodigo->setText(c.codigo);
        // The current quantity is written by hand because the lookup that would fill it does not
        // run when the code is set directly; the beyond-stock check compares against it.
        f->edQuantidadeAtual->setValor(dec(c.atual));
        f->edQuantidade->setText(c.quantidade);
        f->edData->setText(c.data);
        f->edCodigoRequisitante->setText(c.requisitante);
        mensagens.clear();
        f->btnGravar->click();
        EXPECT_EQ(mensagens.texts(), c.mensagens);
        // The typed quantity survives the refusal, e.g. "15" stays 15, so the user can correct it.
        EXPECT_EQ(f->edQuantidade->valor(), dec(c.quantidade.toUtf8().constData()));  // what was typed stays
        EXPECT_EQ(f->edCodigoRequisitante->text(), c.requisitante);
    }
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    // No refusal wrote a log line.
    EXPECT_TRUE(logs().isEmpty());
}

// Product 5 is lot-controlled and asks for an application, so the lot and application fields are
// shown and take part in the order.
TEST_F(SaidaDefinitivaTest, TabGoesThroughTheFieldsInTheirOrder)
{
    cad.produto(5, dec("7"), {}, "S", "S", "A", "N");
    cad.estoqueProduto(1, 5, dec("7"));
    cad.lote(1002, 1, 5, "B2", QDate(2027, 2, 2), dec("7"));
    cad.aplicacao(1);
    TfSaidaDefinitivaEstoque* f = abre();
    digita(f->edCodigo, "5");
    tab();
    ASSERT_FALSE(f->cbLote->isHidden());
    ASSERT_FALSE(f->cbAplicacao->isHidden());
    const QStringList ordem{"cbEstoque",       "edCodigo",        "edCodigoBarras",   "btnBProduto",
                            "cbLote",          "edQuantidade",    "edValorUnitario",  "edData",
                            "edDocumento",     "edCodigoRequisitante", "btnBRequisitante", "btnNRequisitante",
                            "cbAplicacao",     "btnNAplicacao",   "btnGravar",        "btnFechar"};
    // The unit value is in this path, matching that it can be edited on this screen.
    EXPECT_EQ(ordemTab(f->cbEstoque, int(ordem.size()) - 1), ordem);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
}

// The stock holds exactly the quantity typed, so the number is not refused as beyond the balance
// and only the barcode question can stop the post.
TEST_F(SaidaDefinitivaTest, QuantityThatLooksLikeABarcodeAsksBeforePosting)
{
    cad.produto(6, dec("7891000100103"), {}, "N", "N", "A", "N");
    cad.estoqueProduto(1, 6, dec("7891000100103"));
    const QString antes = estadoDoEstoque(db.connection());
    TfSaidaDefinitivaEstoque* f = abre();
    digita(f->edCodigo, "6");
    tab();
    digita(f->edQuantidade, "7891000100103");  // an EAN-13 code
    tab();
    clica(f->btnGravar);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("A quantidade digitada parece um código de barras. Deseja "
                                                            "mesmo gravar essa quantidade?")});
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);  // "Não", the box's default

    // Answering "Sim" lets the same Gravar post, leaving 7891000100103 − 7891000100103 = 0.
    mensagens.answer(QMessageBox::Yes);
    clica(f->btnGravar);
    EXPECT_EQ(saldo(6), QStringLiteral("0"));
}

} // namespace
