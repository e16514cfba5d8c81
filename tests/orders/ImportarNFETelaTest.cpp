// The NF-e import screen as the user works it: the stock, the large button and its file, the
// preview, pointing a line to a product through the product search, Confirmar and Fechar.

#include "NFeTeste.h"
#include "TelaModal.h"

#include "BitBtnQ.h"
#include "Cadastros.h"
#include "ComboBoxQ.h"
#include "DestinosBusca.h"
#include "uImportarNFE.h"
#include "uBuscaProdutos.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

using namespace qm::test;

class ImportarNFETelaTest : public ImportacaoNFeTeste {
protected:
    TfImportarNFE* abreTela()
    {
        TfImportarNFE* f = fImportarNFE();
        abre(f);
        return f;
    }

    // What the preview grid shows of each line: item, origin, product code and description,
    // unit value.
    static QStringList previa(TfImportarNFE* f)
    {
        QStringList r;
        auto* m = f->dbgItens->model();
        auto coluna = [m](const QString& titulo) {
            for (int c = 0; c < m->columnCount(); ++c) {
                if (m->headerData(c, Qt::Horizontal).toString() == titulo)
                    return c;
            }
            return -1;
        };
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList l;
            for (const char* t : {"Item", "Produto por", "Cód.Produto", "Produto", "Valor Unitário"})
                l << m->index(i, coluna(QString::fromUtf8(t))).data().toString();
            r << l.join(u'|');
        }
        return r;
    }

    // A click on the row `linha` of the preview, as the user picks a line.
    static void clicaLinha(TfImportarNFE* f, int linha)
    {
        DBGrid* g = f->dbgItens;
        const QRect celula = g->visualRect(g->model()->index(linha, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
        QCoreApplication::processEvents();
    }

    // The preview's selected row.
    static int linhaSelecionada(TfImportarNFE* f) { return f->dbgItens->currentIndex().row(); }

    ArquivosEscolhidos arquivos;
};

TEST_F(ImportarNFETelaTest, PreviewThenConfirmCreatesTheOrder)
{
    TfImportarNFE* f = abreTela();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Importação de NFE"));
    EXPECT_EQ(f->BitBtnQ4->text(), QStringLiteral("Clique aqui e escolha o arquivo XML da NF-e que deseja importar"));
    EXPECT_EQ(itens(f->cbEstoque), (QStringList{"ALMOXARIFADO B", "ESTOQUE CENTRAL"}));
    EXPECT_EQ(f->cbEstoque->currentText(), QStringLiteral("ALMOXARIFADO B"));
    EXPECT_FALSE(f->btnConfirmar->isEnabled());

    // The user picks the central stock and the file; nothing is written yet.
    f->cbEstoque->setFocus();
    QTest::keyClick(f->cbEstoque, Qt::Key_Down);
    EXPECT_EQ(f->cbEstoque->currentText(), QStringLiteral("ESTOQUE CENTRAL"));
    produto(900, QStringLiteral("PAPEL SULFITE A4"));
    arquivos.arquivos.enqueue(fixtureNFe("nfe400_proc.xml"));
    clica(f->BitBtnQ4);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(arquivos.filtros, QStringList{QString()});  // any file may be chosen
    EXPECT_EQ(previa(f), (QStringList{"1|Novo|A100|PARAFUSO SEXTAVADO 1/4|0,5500",
                                      "2|Novo|B200|CANETA ESFEROGRÁFICA AZUL|11,0000",
                                      "3|Descrição|900|PAPEL SULFITE A4|21,3333"}));
    EXPECT_EQ(f->lbFornecedor->text(), QStringLiteral("Fornecedor: DISTRIBUIDORA EXEMPLO DE MATERIAIS LTDA, CNPJ/CPF "
                                                      "12.345.678/0001-95, será cadastrado (novo)."));
    EXPECT_EQ(f->lbNota->text(), QStringLiteral("NF-e número 1234, emitida em 26/10/2016, layout 4.00, 3 item(ns) a importar."));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pedidos").toInt(), 0);

    int emitido = 0;
    QObject::connect(f, &TfImportarNFE::nfeImportada, f, [&emitido](int id) { emitido = id; });
    clica(f->btnConfirmar);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"NF-e importada com sucesso, observações:O código do pedido gerado é:1"});
    EXPECT_TRUE(f->Importou);
    EXPECT_EQ(emitido, db.scalar("SELECT id_pedido FROM pedidos").toInt());
    EXPECT_EQ(db.scalar("SELECT id_estoque FROM pedidos").toInt(), 1);
    EXPECT_EQ(itensDoPedido(1).size(), 3);
    EXPECT_EQ(logs(), QStringList{"IMPORTOU NFE, CÓD.PEDIDO:1"});
    // The preview is gone: a second click cannot import it twice.
    EXPECT_FALSE(f->btnConfirmar->isEnabled());
    EXPECT_EQ(f->dbgItens->model()->rowCount(), 0);

    // Shown again, the screen starts afresh.
    f->hide();
    abre(f);
    EXPECT_FALSE(f->Importou);
    EXPECT_EQ(f->cbEstoque->currentText(), QStringLiteral("ALMOXARIFADO B"));
    clica(f->btnFechar);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ImportarNFETelaTest, FecharAndACancelledDialogWriteNothing)
{
    TfImportarNFE* f = abreTela();
    const auto antes = contagens();
    clica(f->BitBtnQ4);  // the user cancels the file dialog
    EXPECT_EQ(arquivos.perguntas, 1);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_FALSE(f->btnConfirmar->isEnabled());

    arquivos.arquivos.enqueue(fixtureNFe("nfe310_nfe.xml"));
    clica(f->BitBtnQ4);
    EXPECT_EQ(f->dbgItens->model()->rowCount(), 3);
    clica(f->btnFechar);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Importou);
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ImportarNFETelaTest, ABrokenFileIsRefusedWithItsReason)
{
    QTemporaryDir pasta;
    const QString arquivo = gravaArquivo(pasta.path(), "quebrado.xml", notaNFe({DetNFe{}}).left(200));
    TfImportarNFE* f = abreTela();
    arquivos.arquivos.enqueue(fixtureNFe("nfe310_nfe.xml"));
    clica(f->BitBtnQ4);
    ASSERT_TRUE(f->btnConfirmar->isEnabled());
    const auto antes = contagens();

    arquivos.arquivos.enqueue(arquivo);
    clica(f->BitBtnQ4);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Aviso);
    EXPECT_TRUE(mensagens.last().text.startsWith(
        QStringLiteral("Não foi possível importar a NF-e. Mensagem:O arquivo não é um XML completo")))
        << mensagens.last().text.toStdString();
    // The earlier preview is not left to be confirmed by mistake.
    EXPECT_FALSE(f->btnConfirmar->isEnabled());
    EXPECT_EQ(f->dbgItens->model()->rowCount(), 0);
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ImportarNFETelaTest, ALinePointedToAProductIsRememberedNextTime)
{
    produto(900, QStringLiteral("CANETA AZUL BIC"));
    produto(901, QStringLiteral("OUTRA CANETA"));
    RegistraTelasCadastros();
    TfImportarNFE* f = abreTela();
    arquivos.arquivos.enqueue(fixtureNFe("nfe400_proc.xml"));
    clica(f->BitBtnQ4);

    // The second line, then "Escolher Produto": the search of the stock's active products opens
    // to pick one.
    db.connection().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 901");
    f->dbgItens->setFocus();
    QTest::keyClick(f->dbgItens, Qt::Key_Down);
    AoAbrir<TfBuscaProdutos> busca([](TfBuscaProdutos* lista) {
        EXPECT_EQ(lista->Operacao, QStringLiteral("Busca"));
        auto* m = lista->dbgProdutos->model();
        EXPECT_EQ(m->rowCount(), 1) << "the inactive product is not offered";
        lista->btnSelecionar->click();
    });
    clica(f->btnEscolherProduto);
    EXPECT_TRUE(busca.abriu());
    EXPECT_FALSE(busca.ficouAberta());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(previa(f).value(1), QStringLiteral("2|Escolhido|900|CANETA AZUL BIC|11,0000"));

    clica(f->btnConfirmar);
    EXPECT_EQ(itensDoPedido(1).value(1), QStringLiteral("900|CANETA AZUL BIC|UN||2|11"));

    // The same invoice again: the choice is remembered, and the user is asked before the
    // invoice is imported twice; "Não" writes nothing, "Sim" imports.
    mensagens.clear();
    arquivos.arquivos.enqueue(fixtureNFe("nfe400_proc.xml"));
    clica(f->BitBtnQ4);
    EXPECT_EQ(previa(f).value(1), QStringLiteral("2|Lembrado|900|CANETA AZUL BIC|11,0000"));
    const auto antes = contagens();
    mensagens.answer(QMessageBox::No);
    clica(f->btnConfirmar);
    EXPECT_EQ(mensagens.texts(), QStringList{"A NF-e número 1234 deste fornecedor já foi importada: o(s) pedido(s) de "
                                             "compra 1 tem esse documento. Deseja importar a NF-e novamente ?"});
    EXPECT_EQ(contagens(), antes);
    EXPECT_TRUE(f->btnConfirmar->isEnabled());

    mensagens.clear();
    mensagens.answer(QMessageBox::Yes);
    clica(f->btnConfirmar);
    EXPECT_EQ(mensagens.count(), 2);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pedidos").toInt(), 2);
    EXPECT_EQ(itensDoPedido(2), itensDoPedido(1));
    registroTelas().remove(QStringLiteral("TfManutProdutos"));
}

// Each line of the invoice is bound to an inactive product in another way: by its barcode, by
// the supplier's code remembered from an earlier invoice, by its description. None can be
// ordered: "Confirmar" names the first such line, selects it and writes nothing, until the user
// makes it a new product or picks an active one; a product picked and then made inactive on
// another workstation is caught the same way.
TEST_F(ImportarNFETelaTest, LinesOfInactiveProductsWaitForTheUsersChoice)
{
    produto(900, QStringLiteral("PARAFUSO ANTIGO"), QStringLiteral("7891000000014"));
    produto(901, QStringLiteral("CANETA DE OUTRO FORNECEDOR"));
    produto(902, QStringLiteral("PAPEL SULFITE A4"));
    produto(905, QStringLiteral("CANETA AZUL BIC"));
    produto(906, QStringLiteral("CANETA PRETA BIC"));
    fornecedor(50, 7, QStringLiteral("12.345.678/0001-95"), QStringLiteral("DISTRIBUIDORA EXEMPLO"));
    db.connection().execute("INSERT INTO produtos_fornecedores (id_fornecedor, codigo_fornecedor, id_produto) VALUES "
                            "(50, 'B200', 901)");
    db.connection().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto IN (900, 901, 902)");

    TfImportarNFE* f = abreTela();
    arquivos.arquivos.enqueue(fixtureNFe("nfe400_proc.xml"));
    clica(f->BitBtnQ4);
    ASSERT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(previa(f), (QStringList{"1|A escolher|900|PARAFUSO ANTIGO|0,5500",
                                      "2|A escolher|901|CANETA DE OUTRO FORNECEDOR|11,0000",
                                      "3|A escolher|902|PAPEL SULFITE A4|21,3333"}));
    const auto antes = contagens();

    // Confirmar names each line in turn and selects it; the user answers it where it stands.
    const QString motivos[] = {
        "O item 1 da NF-e corresponde ao produto 900 - PARAFUSO ANTIGO (por código de barras), que está inativo: "
        "escolha outro produto ou um produto novo para ele.",
        "O item 2 da NF-e corresponde ao produto 901 - CANETA DE OUTRO FORNECEDOR (por lembrado), que está inativo: "
        "escolha outro produto ou um produto novo para ele.",
        "O item 3 da NF-e corresponde ao produto 902 - PAPEL SULFITE A4 (por descrição), que está inativo: escolha "
        "outro produto ou um produto novo para ele.",
    };
    for (int linha = 0; linha < 3; ++linha) {
        SCOPED_TRACE(linha);
        clicaLinha(f, (linha + 1) % 3);  // the user was looking elsewhere
        mensagens.clear();
        clica(f->btnConfirmar);
        EXPECT_EQ(mensagens.texts(), QStringList{motivos[linha]});
        EXPECT_EQ(linhaSelecionada(f), linha);
        EXPECT_EQ(f->CdsItens.asInteger(QStringLiteral("LINHA")), linha);
        EXPECT_EQ(contagens(), antes);
        mensagens.clear();
        if (linha == 1) {
            // "Escolher Produto": the search offers the stock's active products only.
            AoAbrir<TfBuscaProdutos> busca([](TfBuscaProdutos* lista) {
                EXPECT_EQ(lista->dbgProdutos->model()->rowCount(), 2);
                digita(lista->edFiltro, QStringLiteral("azul"));
                enter(lista->edFiltro);
                ASSERT_EQ(lista->dbgProdutos->model()->rowCount(), 1);
                lista->dbgProdutos->setFocus();
                enter(lista->dbgProdutos);
            });
            clica(f->btnEscolherProduto);
            EXPECT_TRUE(busca.abriu());
            EXPECT_FALSE(busca.ficouAberta());
        } else {
            clica(f->btnProdutoNovo);
        }
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
        EXPECT_EQ(linhaSelecionada(f), linha);
    }
    EXPECT_EQ(previa(f), (QStringList{"1|Novo|A100|PARAFUSO SEXTAVADO 1/4|0,5500",
                                      "2|Escolhido|905|CANETA AZUL BIC|11,0000",
                                      "3|Novo|C300|PAPEL SULFITE A4|21,3333"}));

    // Meanwhile another workstation makes the chosen product inactive: caught at Confirmar.
    db.connection().execute("UPDATE produtos SET ativo_inativo = 'I' WHERE id_produto = 905");
    clicaLinha(f, 0);
    clica(f->btnConfirmar);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("O item 2 da NF-e corresponde ao produto 905 - CANETA "
                                                              "AZUL BIC (por escolhido), que está inativo")))
        << mensagens.last().text.toStdString();
    EXPECT_EQ(linhaSelecionada(f), 1);
    EXPECT_EQ(previa(f).value(1), QStringLiteral("2|A escolher|905|CANETA AZUL BIC|11,0000"));
    EXPECT_EQ(contagens(), antes);

    mensagens.clear();
    AoAbrir<TfBuscaProdutos> outra([](TfBuscaProdutos* lista) {
        EXPECT_EQ(lista->dbgProdutos->model()->rowCount(), 1);
        clica(lista->btnSelecionar);
    });
    clica(f->btnEscolherProduto);
    EXPECT_EQ(previa(f).value(1), QStringLiteral("2|Escolhido|906|CANETA PRETA BIC|11,0000"));
    clica(f->btnConfirmar);
    EXPECT_EQ(mensagens.texts(), QStringList{"NF-e importada com sucesso, observações:O código do pedido gerado é:1"});
    EXPECT_EQ(itensDoPedido(1), (QStringList{"A100|PARAFUSO SEXTAVADO 1/4|UN|7891000000014|10|0,55",
                                             "906|CANETA PRETA BIC|UN||2|11",
                                             "C300|PAPEL SULFITE A4|PCT||3|21,3333"}));
    // The inactive products stay as they were; the choice is remembered for the supplier's code.
    EXPECT_EQ(coluna("SELECT id_produto FROM produtos WHERE ativo_inativo = 'I' ORDER BY id_produto"),
              (QStringList{"900", "901", "902", "905"}));
    EXPECT_EQ(coluna("SELECT id_produto FROM produtos_fornecedores WHERE codigo_fornecedor = 'B200'"),
              QStringList{"906"});
}

} // namespace
