// The stock-take screen driven as the user drives it, with the keyboard and a scanner (a reading
// is the code typed into the barcode field followed by Enter), checked in the database.

#include "EstoqueTeste.h"
#include "TelaTeste.h"

#include "BitBtnQ.h"
#include "CheckBoxQ.h"
#include "ComboBoxQ.h"
#include "DataModuleInventarios.h"
#include "LabelQ.h"
#include "PecaLote.h"
#include "uInventario.h"

#include <QMessageBox>
#include <QTest>

using qm::Decimal;
using qm::test::Cadastro;
using qm::test::dec;

namespace {

class TelaInventarioTest : public qm::test::TelaTeste {
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        ambiente().AMB_CasasDecimaisQUANTIDADE = 3;
        ambiente().AMB_CasasDecimaisVALOR = 2;
        ambiente().AMB_MOVESTOQUE_CODIGOCODBAR = QStringLiteral("CODIGO");
        cad.estoque(1);
        cad.produto(1, dec("10"), dec("2"));
        cad.estoqueProduto(1, 1, dec("10"), dec("2"));
        cad.produto(2, dec("5"), dec("3"));
        cad.estoqueProduto(1, 2, dec("5"), dec("3"));
        cad.produto(3, dec("8"), dec("4"), "S");
        cad.estoqueProduto(1, 3, dec("8"), dec("4"));
        cad.lote(1001, 1, 3, "A1", QDate(2025, 1, 31), dec("5"));
        cad.lote(1002, 1, 3, "B2", QDate(2025, 6, 30), dec("3"));
        db.connection().execute("UPDATE produtos SET codigo_barras = '789' || id_produto");
    }

    void TearDown() override
    {
        fInventario()->hide();
        TelaTeste::TearDown();
    }

    // A reading of the scanner: the code and Enter, into the field that has the cursor.
    static void le(TfInventario* f, const QString& codigo)
    {
        ASSERT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
        f->edCodigoBarras->selectAll();
        teclas(f->edCodigoBarras, codigo);
        enter(f->edCodigoBarras);
    }

    QStringList contagens()
    {
        return coluna("SELECT id_produto || '/' || id_lote || '=' || CAST(quantidade AS NUMERIC(18,1)) FROM "
                      "itens_inventario ORDER BY id_produto, id_lote");
    }
    QStringList saldos()
    {
        return coluna("SELECT id_produto || '=' || CAST(quantidade AS NUMERIC(18,1)) FROM estoques_produtos ORDER BY "
                      "id_produto");
    }

    TfInventario* abreInventario()
    {
        TfInventario* f = abre(fInventario());
        mensagens.answer(QMessageBox::Yes);  // "Deseja abrir um novo inventário?"
        clica(f->btnAbrir);
        return f;
    }

    Cadastro cad{db.connection()};
};

TEST_F(TelaInventarioTest, ScannerReadingsQuantitiesAndLotsAreCountedAndTheCloseCorrectsTheStock)
{
    TfInventario* f = abreInventario();
    const int inv = f->IdInventario();
    ASSERT_GT(inv, 0);
    EXPECT_EQ(mensagens.texts(), QStringList{"Não há inventário aberto para o estoque ESTOQUE 1. Deseja abrir um novo "
                                             "inventário?"});
    EXPECT_TRUE(f->lbInventario->text().startsWith(QStringLiteral("Inventário nº %1 - ESTOQUE 1").arg(inv)));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
    // Every line of the stock is listed before anything is counted.
    EXPECT_EQ(grade(f->dbgItens).size(), 4);

    // Each reading counts one; the cursor stays for the next one.
    le(f, "7891");
    le(f, "7891");
    EXPECT_EQ(contagens(), QStringList{"1/0=2.0"});
    EXPECT_EQ(f->edDescricao->text(), "PRODUTO 1");
    EXPECT_EQ(f->edQuantidadeAtual->valor(), dec("10"));
    EXPECT_EQ(f->edContado->valor(), dec("2"));
    EXPECT_EQ(f->edDiferenca->valor(), dec("-8"));

    // A reading, F4, the quantity and Enter counts that quantity (and no extra one).
    f->edCodigoBarras->selectAll();
    teclas(f->edCodigoBarras, "7892");
    QTest::keyClick(f->edCodigoBarras, Qt::Key_F4);
    ASSERT_EQ(QApplication::focusWidget(), f->edQuantidade);
    teclas(f->edQuantidade, "6");
    enter(f->edQuantidade);
    EXPECT_EQ(contagens(), (QStringList{"1/0=2.0", "2/0=6.0"}));
    EXPECT_EQ(f->edDiferenca->valor(), dec("1"));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);

    // Readings too many are taken back with F8; below 0 is refused.
    le(f, "7892");
    QTest::keyClick(f->edCodigoBarras, Qt::Key_F4);
    digita(f->edQuantidade, "2");
    QTest::keyClick(f->edQuantidade, Qt::Key_F8);
    EXPECT_EQ(contagens(), (QStringList{"1/0=2.0", "2/0=5.0"}));
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
    le(f, "7892");
    QTest::keyClick(f->edCodigoBarras, Qt::Key_F4);
    digita(f->edQuantidade, "9");
    mensagens.clear();
    QTest::keyClick(f->edQuantidade, Qt::Key_F8);
    EXPECT_EQ(mensagens.texts(), QStringList{"Não foi possível gravar a contagem. Mensagem:A quantidade contada não "
                                             "pode ficar negativa."});
    EXPECT_EQ(contagens(), (QStringList{"1/0=2.0", "2/0=6.0"}));
    digita(f->edQuantidade, "0");
    enter(f->edQuantidade);

    // An unknown code is said, and nothing is counted.
    mensagens.clear();
    le(f, "999");
    EXPECT_EQ(mensagens.texts(), QStringList{"Produto não cadastrado, tente outro código de barras."});
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);

    // A lot-controlled product asks its lot first; then each reading counts on that lot.
    le(f, "7893");
    EXPECT_EQ(QApplication::focusWidget(), f->Lote->cbLote);
    EXPECT_EQ(itens(f->Lote->cbLote), (QStringList{"A1", "B2"}));
    EXPECT_EQ(contagens(), (QStringList{"1/0=2.0", "2/0=6.0"}));
    QTest::keyClick(f->Lote->cbLote, Qt::Key_Down);
    enter(f->Lote->cbLote);
    ASSERT_EQ(QApplication::focusWidget(), f->edQuantidade);
    teclas(f->edQuantidade, "3");
    enter(f->edQuantidade);
    le(f, "7893");
    EXPECT_EQ(contagens(), (QStringList{"1/0=2.0", "2/0=6.0", "3/1002=4.0"}));
    EXPECT_EQ(f->edQuantidadeAtual->valor(), dec("3"));  // what the system holds of B2
    EXPECT_EQ(f->edDiferenca->valor(), dec("1"));

    // The close: the reason, the choice of zeroing, confirmed.
    digita(f->edMotivo, "contagem de maio");
    f->cbZerarNaoContados->setFocus();
    QTest::keyClick(f->cbZerarNaoContados, Qt::Key_Space);
    ASSERT_TRUE(f->cbZerarNaoContados->isChecked());
    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);  // confirms the close
    mensagens.answer(QMessageBox::No);   // no report now
    clica(f->btnFecharInventario);
    EXPECT_EQ(mensagens.texts(),
              (QStringList{QStringLiteral("Confirma o fechamento do inventário nº %1? As diferenças serão lançadas no "
                                          "estoque e os produtos não contados serão zerados.")
                               .arg(inv),
                           "Inventário fechado com sucesso: 2 entrada(s) e 2 saída(s) lançadas. Deseja imprimir o "
                           "relatório do inventário?"}));
    EXPECT_EQ(saldos(), (QStringList{"1=2.0", "2=6.0", "3=4.0"}));
    EXPECT_EQ(coluna("SELECT DISTINCT modulo || ':' || id_modulo || ':' || documento FROM movimentacoes_estoques"),
              QStringList{QStringLiteral("INV:%1:%1").arg(inv)});
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("ABRIU O INVENTÁRIO Nº %1, ESTOQUE:ESTOQUE 1").arg(inv),
                                   QStringLiteral("FECHOU O INVENTÁRIO Nº %1, ESTOQUE:ESTOQUE 1, ENTRADAS:2, SAÍDAS:2, "
                                                  "ZEROU NÃO CONTADOS:S")
                                       .arg(inv)}));
    EXPECT_EQ(coluna("SELECT motivo FROM inventarios"), QStringList{"CONTAGEM DE MAIO"});
    EXPECT_TRUE(f->lbInventario->text().contains(QStringLiteral("fechado em")));

    // Closed, it takes no more readings.
    mensagens.clear();
    f->edCodigoBarras->setFocus();
    le(f, "7891");
    EXPECT_EQ(mensagens.texts(), QStringList{"Esse inventário já foi fechado, abra ou continue um inventário para contar."});
    EXPECT_EQ(saldos(), (QStringList{"1=2.0", "2=6.0", "3=4.0"}));
}

TEST_F(TelaInventarioTest, AnOpenCountIsContinuedAndOnlyOneOpensPerStock)
{
    // Another workstation opened the count and read some of it.
    int inv = 0;
    db.connection().startTransaction();
    inv = DmInventarios()->Abrir(1, 0, QDate::currentDate(), 1);
    DmInventarios()->Contar(inv, 1, 0, dec("4"));
    db.connection().commit();

    TfInventario* f = abre(fInventario());
    // Nothing to count on before a count is open.
    f->edCodigoBarras->setFocus();
    teclas(f->edCodigoBarras, "7891");
    enter(f->edCodigoBarras);
    EXPECT_EQ(mensagens.texts(), QStringList{"Nenhum inventário aberto, escolha o estoque e clique em "
                                             "\"Abrir/Continuar\"."});
    EXPECT_EQ(QApplication::focusWidget(), f->cbEstoque);

    mensagens.clear();
    clica(f->btnAbrir);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();  // continued, no question
    EXPECT_EQ(f->IdInventario(), inv);
    EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Inventário nº %1 continuado").arg(inv));
    le(f, "7891");
    EXPECT_EQ(contagens(), QStringList{"1/0=5.0"});
    EXPECT_EQ(f->edContado->valor(), dec("5"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM inventarios").toInt(), 1);

    // Closing asks for the reason first, and nothing is posted without it.
    mensagens.clear();
    clica(f->btnFecharInventario);
    EXPECT_EQ(mensagens.texts(), QStringList{"O motivo do ajuste precisa ser preenchido, preencha o motivo e tente "
                                             "novamente."});
    EXPECT_EQ(QApplication::focusWidget(), f->edMotivo);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM movimentacoes_estoques").toInt(), 0);
}

TEST_F(TelaInventarioTest, TheFieldsFollowTheKeyboard)
{
    TfInventario* f = abreInventario();
    EXPECT_EQ(ordemTab(f->cbEstoque, 7),
              (QStringList{"cbEstoque", "cbGrupoProdutos", "btnAbrir", "edCodigoBarras", "edCodigo", "btnBProduto",
                           "edQuantidade", "cbZerarNaoContados"}));
    // The code typed by hand goes on to the quantity.
    digita(f->edCodigo, "2");
    enter(f->edCodigo);
    EXPECT_EQ(QApplication::focusWidget(), f->edQuantidade);
    EXPECT_EQ(f->edDescricao->text(), "PRODUTO 2");
    teclas(f->edQuantidade, "5");
    enter(f->edQuantidade);
    EXPECT_EQ(contagens(), QStringList{"2/0=5.0"});
    EXPECT_EQ(QApplication::focusWidget(), f->edCodigoBarras);
}

} // namespace
