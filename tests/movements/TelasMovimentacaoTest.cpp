// The entry and exit screens, driven as the user drives them (typing, leaving fields, keys) and
// checked in the database they post to through the engine.

#include "EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "LabelQ.h"
#include "uEntradaEstoque.h"
#include "uSaidaEstoque.h"

#include <QTest>

using qm::Decimal;
using qm::test::Cadastro;
using qm::test::dec;
using qm::test::estadoDoEstoque;

namespace {

class TelasMovimentacaoTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODIGO");
        ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("N");
        cad.estoque(1);
        cad.estoque(2);
        db.connection().execute(QStringLiteral("INSERT INTO departamentos (id_departamento, nome, id_local) "
                                               "VALUES (1, 'COMPRAS', NULL)"));
    }

    void TearDown() override
    {
        fEntradaEstoque()->hide();
        fSaidaEstoque()->hide();
        TelaTeste::TearDown();
    }

    // Shows the screen as the program does and gives it the keyboard.
    template <typename Tela>
    Tela* abre(Tela* tela)
    {
        tela->hide();
        tela->show();
        QApplication::setActiveWindow(tela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela));
        return tela;
    }

    // Types into the field and leaves it for `proximo`, so its exit handling runs.
    static void preenche(TEditQ* campo, const QString& texto, QWidget* proximo)
    {
        digita(campo, texto);
        proximo->setFocus();
    }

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
    cad.produto(7, {}, {}, "S");
    cad.estoqueProduto(1, 7, dec("2"), dec("1,50"));
    cad.fornecedor(3);
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    EXPECT_TRUE(f->edLote->isHidden());

    preenche(f->edCodigo, "7", f->edQuantidade);
    EXPECT_EQ(f->edCodigo->text(), QStringLiteral("              7"));  // right-aligned in 15
    EXPECT_EQ(f->edDescricao->text(), QStringLiteral("PRODUTO 7"));
    EXPECT_FALSE(f->edLote->isHidden());
    EXPECT_EQ(f->edValorUnitario->valor(), dec("1,5"));  // the average cost is proposed

    preenche(f->edLote, "l-01", f->edQuantidade);
    EXPECT_EQ(f->edLote->text(), QStringLiteral("L-01"));
    EXPECT_FALSE(f->edValidade->isReadOnly());  // a new lot asks for its validity
    EXPECT_EQ(QApplication::focusWidget(), f->edValidade);
    preenche(f->edValidade, "31/12/2027", f->edQuantidade);
    preenche(f->edQuantidade, "10", f->edValorUnitario);
    preenche(f->edValorUnitario, "2", f->edDocumento);
    EXPECT_EQ(f->edValorTotal->valor(), dec("20"));
    preenche(f->edDocumento, "nf123", f->edData);
    preenche(f->edCodigoFornecedor, "3", f->edData);
    EXPECT_EQ(f->edRazaoFornecedor->text(), QStringLiteral("FORNECEDOR 3"));
    f->btnGravar->click();

    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(quantidade(1, 7), QStringLiteral("12"));
    EXPECT_EQ(db.scalar("SELECT validade FROM lotes WHERE descricao = 'L-01' AND id_produto = 7").toDate(),
              QDate(2027, 12, 31));
    EXPECT_EQ(coluna("SELECT operacao || '/' || modulo || '/' || documento || '/' || id_fornecedor || '/' || "
                     "CAST(valor AS NUMERIC(18,2)) FROM movimentacoes_estoques"),
              QStringList{"EE/ENT/NF123/3/20.00"});
    EXPECT_EQ(logs(), QStringList{QStringLiteral("ENTRADA NO ESTOQUE: CÓD.PRODUTO:7, QUANTIDADE:10,000, DOCUMENTO:NF123")});
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Entrada no estoque efetuada com sucesso"));
    EXPECT_TRUE(f->edCodigo->text().isEmpty());
    EXPECT_EQ(f->cbEstoque->currentData().toInt(), 1);  // the stock stays
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigo);

    // The same lot again: its validity is shown and kept.
    preenche(f->edCodigo, "7", f->edQuantidade);
    preenche(f->edLote, "L-01", f->edQuantidade);
    EXPECT_EQ(f->edValidade->date(), QDate(2027, 12, 31));
    EXPECT_TRUE(f->edValidade->isReadOnly());
}

TEST_F(TelasMovimentacaoTest, EntryRefusalsWriteNothing)
{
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
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        EXPECT_EQ(f->edQuantidade->valor(), dec(c.quantidade.toUtf8().constData()));  // what was typed stays
    }
    EXPECT_EQ(estadoDoEstoque(db.connection()), antes);
    EXPECT_TRUE(logs().isEmpty());
}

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
        c.campo->clear();
        f->edDocumento->setFocus();
    }
}

TEST_F(TelasMovimentacaoTest, ScannerPostsAnEntryWithoutTheMouse)
{
    cad.produto(4);
    cad.estoqueProduto(1, 4, dec("1"));
    db.connection().execute(QStringLiteral("UPDATE produtos SET codigo_barras = '7891234567895' WHERE id_produto = 4"));
    ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODBAR");
    TfEntradaEstoque* f = abre(fEntradaEstoque());
    EXPECT_TRUE(f->edQuantidade->property("Hint").toString().contains(
        QStringLiteral("F4 - Para pular para o campo do código de barras")));

    for (int leitura = 1; leitura <= 2; ++leitura) {
        SCOPED_TRACE(leitura);
        f->edCodigoBarras->setFocus();
        QTest::keyClicks(f->edCodigoBarras, QStringLiteral("7891234567895"));
        QTest::keyClick(f->edCodigoBarras, Qt::Key_Return);  // the scanner's Enter
        ASSERT_EQ(QApplication::focusWidget(), f->edQuantidade);
        EXPECT_EQ(f->edCodigo->text().trimmed(), QStringLiteral("4"));
        QTest::keyClicks(f->edQuantidade, QStringLiteral("3"));
        QTest::keyClick(f->edQuantidade, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);  // the setting says barcode
        f->lbStatus->clear();
        QTest::keyClick(f->windowHandle(), Qt::Key_G, Qt::AltModifier);  // through the window: shortcuts
        // A shortcut presses its button a moment later, as a click would show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->lbStatus->text().isEmpty(); }));
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
    }
    EXPECT_EQ(quantidade(1, 4), QStringLiteral("7"));
}

// ---- exit ------------------------------------------------------------------------------------

TEST_F(TelasMovimentacaoTest, ExitBeyondTheStockWarnsAndTheSettingDecides)
{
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
    EXPECT_EQ(mensagens.texts(),
              (QStringList{aviso, aviso,
                           "Não foi possível efetuar a saída do estoque. Mensagem:A quantidade que está saindo deve ser "
                           "menor ou igual a quantidade total em estoque."}));
    EXPECT_EQ(quantidade(1, 1), QStringLiteral("5"));
    EXPECT_EQ(f->edQuantidade->valor(), dec("8"));  // kept for correction

    ambiente().AMB_REQ_RequisitarProdutoZerado = QStringLiteral("S");
    f->LimpaCampos();
    tenta();
    EXPECT_EQ(mensagens.texts(), (QStringList{aviso, aviso}));
    EXPECT_EQ(quantidade(1, 1), QStringLiteral("-3"));
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Saída do estoque efetuada com sucesso"));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("SAÍDA DO ESTOQUE: CÓD.PRODUTO:1, QUANTIDADE:8,000, DOCUMENTO:")});
}

TEST_F(TelasMovimentacaoTest, LoanOfANonConsumableAsksItsReturnDate)
{
    cad.produto(2, dec("4"), dec("30"), "N", "N", "A", "N");
    cad.estoqueProduto(1, 2, dec("4"), dec("30"));
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    TfSaidaEstoque* f = abre(fSaidaEstoque());
    preenche(f->edCodigo, "2", f->edQuantidade);
    EXPECT_EQ(f->edConsumivel->text(), QStringLiteral("NÃO"));
    EXPECT_FALSE(f->edDataDevolucao->isHidden());
    EXPECT_TRUE(f->edValorUnitario->isReadOnly());
    EXPECT_EQ(f->edValorUnitario->valor(), Decimal());
    preenche(f->edQuantidade, "1", f->edDocumento);
    preenche(f->edCodigoRequisitante, "9", f->edDocumento);
    EXPECT_EQ(f->edDepartamento->text(), QStringLiteral("COMPRAS"));

    f->btnGravar->click();
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Para produtos não consumíveis é obrigatório o preenchimento da data prevista para devolução, "
                          "preencha a data prevista para devolução e tente novamente."});
    EXPECT_EQ(quantidade(1, 2), QStringLiteral("4"));

    mensagens.clear();
    preenche(f->edDataDevolucao, "20/01/2027", f->edDocumento);
    f->btnGravar->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(quantidade(1, 2), QStringLiteral("3"));
    EXPECT_EQ(coluna("SELECT operacao || '/' || modulo || '/' || CAST(valor AS NUMERIC(18,2)) || '/' || "
                     "devolucao_emprestimo FROM movimentacoes_estoques"),
              QStringList{"SS/SAI/0.00/S"});
    EXPECT_EQ(coluna("SELECT id_requisitante || '/' || data_devolucao || '/' || devolvido FROM "
                     "movimentacoes_nao_consumiveis"),
              QStringList{"9/2027-01-20/N"});
}

TEST_F(TelasMovimentacaoTest, ExitOfALotControlledProductFromTheChosenLot)
{
    cad.produto(3, dec("7"), dec("1"), "S", "S");
    cad.estoqueProduto(1, 3, dec("7"), dec("1"));
    cad.lote(1001, 1, 3, "A1", QDate(2027, 1, 1), dec("0"));  // empty: not offered
    cad.lote(1002, 1, 3, "B2", QDate(2027, 2, 2), dec("3"));
    cad.lote(1003, 1, 3, "C3", QDate(2027, 3, 3), dec("4"));
    cad.aplicacao(1);
    cad.requisitante(9, 1);
    cad.permissao(9, 1);
    cad.requisitante(10, 1);  // not allowed in stock 1
    TfSaidaEstoque* f = abre(fSaidaEstoque());

    preenche(f->edCodigo, "3", f->edQuantidade);
    EXPECT_EQ(itens(f->cbLote), (QStringList{"B2", "C3"}));
    EXPECT_EQ(f->edQuantidadeLote->valor(), dec("3"));
    EXPECT_FALSE(f->cbAplicacao->isHidden());
    f->cbLote->setCurrentIndex(1);
    EXPECT_EQ(f->edValidade->date(), QDate(2027, 3, 3));

    preenche(f->edCodigoRequisitante, "10", f->edDocumento);
    EXPECT_EQ(mensagens.texts(), QStringList{"Esse requisitante não realizar saídas de produtos desse estoque."});
    mensagens.clear();
    preenche(f->edCodigoRequisitante, "9", f->edDocumento);
    preenche(f->edQuantidade, "4", f->edDocumento);
    EXPECT_TRUE(mensagens.isEmpty());
    f->btnGravar->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(coluna("SELECT descricao || '=' || CAST(quantidade AS INTEGER) FROM lotes ORDER BY descricao"),
              (QStringList{"A1=0", "B2=3", "C3=0"}));
    EXPECT_EQ(db.scalar("SELECT id_aplicacao FROM movimentacoes_estoques").toInt(), 1);
}

} // namespace
