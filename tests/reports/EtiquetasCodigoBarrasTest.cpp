// The barcode labels screen "Impressão de Etiquetas de Código de Barras": products found by code,
// barcode or the product list, what "Incluir" refuses, the start cell of a partly used sheet, and
// the sheets themselves: printed to PDF, turned into a picture and read back cell by cell with a
// barcode reader (zbarimg), every label must give its product's barcode in the cell it belongs to.

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DestinosBusca.h"
#include "EtiquetasEAN13.h"
#include "Relatorios.h"
#include "RelatoriosTeste.h"
#include "TelaModal.h"
#include "uEtiquetasCodigoBarras.h"
#include "uPrincipal.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QXmlStreamReader>

namespace qm::test {
namespace {

// Drives the barcode label screen as a user would (typing, Tab, Enter, F5, clicks) against
// products inserted straight into the database, and checks the grid, the messages and where focus
// lands. SetUp opens a fresh screen per test; tests needing a clean start call abre again, which
// resets list, model, start cell and fields. imprime returns the document the preview received,
// and leCelulas exports one of its pages to PDF, rasterises it at 300 dpi, crops each cell by the
// Folha geometry and reads the crops with zbarimg. These two constants are the exact message texts
// compared.
const QString kNaoCadastrado = QStringLiteral("Produto não cadastrado, tente outro código.");
// Shown for every barcode the screen refuses to print, whatever the reason: empty, wrong length, a
// letter, a bad check digit or only eight digits.
const QString kNaoEAN = QStringLiteral(
    "O código de barras não é um padrão EAN. Somente códigos de barras no formato EAN13 podem ser impressos.");

// The sheets as the label maker cuts them (millimetres): rows and columns of cells from the
// paper's top left corner.
struct Folha {
    // Cells per page are colunas × linhas: 5 × 13 = 65 for kA4351 and 3 × 9 = 27 for kA4355,
    // matching the 65 and 27 labels per page in the model names.
    int colunas;
    int linhas;
    // Offsets of the top left cell from the paper's corner; each further cell lies one largura or
    // altura further on, with no gap between cells.
    double esquerda;
    double topo;
    double largura;
    double altura;
};
// 5 × 38.2 + 4.5 = 195.5 mm across and 13 × 21.2 + 11 = 286.6 mm down, inside a 210 × 297 mm A4
// sheet.
const Folha kA4351{5, 13, 4.5, 11, 38.2, 21.2};
// 3 × 63.5 + 7.15 = 197.65 mm across and 9 × 31 + 9 = 288 mm down, which on 297 mm paper leaves
// the 9 mm the one-sheet A4355 test relies on.
const Folha kA4355{3, 9, 7.15, 9, 63.5, 31.0};

// Fixture over RelatoriosTeste, whose mensagens collects what the screen says and whose
// apresentacao.mostrados collects what reaches the preview; tela is the only screen the tests
// drive.
class EtiquetasCodigoBarrasTest : public RelatoriosTeste {
protected:
    void SetUp() override
    {
        RelatoriosTeste::SetUp();
        // abre shows the screen and returns it; tests that need a clean start call abre on this
        // same pointer again.
        tela = abre(fEtiquetasCodigoBarras());
    }

    void TearDown() override
    {
        // Hidden before the base teardown so the screen is not left showing into the next test.
        tela->hide();
        RelatoriosTeste::TearDown();
    }

    // Inserts an active product directly. The code is right-justified to 15 characters with
    // spaces, so typing "12" on the screen must still find the padded "             12"; the
    // screen and lista show it trimmed.
    void produto(int id, const QString& codigo, const QString& descricao, const QString& barras,
                 const QString& unidade = QStringLiteral("UN"))
    {
        executa(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, codigo_barras, ativo_inativo) "
                               "VALUES (:id, :codigo, :descricao, :unidade, :barras, 'A')"),
                {{"id", id}, {"codigo", codigo.rightJustified(15, u' ')}, {"descricao", descricao},
                 {"unidade", unidade}, {"barras", barras}});
    }

    // Types the code, goes on to the quantity and clicks "Incluir", as the user does.
    void inclui(const QString& codigo, int quantidade)
    {
        digita(tela->edCodigo, codigo);
        digita(tela->edQuantidade, QString::number(quantidade));
        clica(tela->btnIncluir);
    }

    // The label list as the grid shows it: code, barcode, description, unit, quantity.
    QStringList lista() const
    {
        QStringList r;
        const QAbstractItemModel* m = tela->dbgEtiquetas->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList campos;
            for (int c = 0; c < m->columnCount(); ++c)
                campos << m->index(i, c).data().toString().trimmed();
            // Each row's fields are trimmed and joined with '|', e.g. "50|7891000000038|LUVA DE
            // PROTEÇÃO|PR|4"; trimming drops the code's padding.
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }

    // Imprimir; the sheets the preview received (null when none).
    std::shared_ptr<relatorios::EtiquetasEAN13> imprime()
    {
        // Counts the documents shown before the click; if none is added the print was refused, so
        // a refusal comes back as null without looking at the messages.
        const size_t antes = apresentacao.mostrados.size();
        clica(tela->btnImprimir);
        if (apresentacao.mostrados.size() == antes)
            return nullptr;
        // The newest shown document is taken; the cast also gives null if it is not an
        // EtiquetasEAN13.
        return std::dynamic_pointer_cast<relatorios::EtiquetasEAN13>(apresentacao.mostrados.back());
    }

    // What a barcode reader finds in each cell of page `pagina` (0-based) of the sheets printed
    // to PDF, row by row from the top left cell; "" for a cell without a symbol.
    QStringList leCelulas(const relatorios::DocumentoRelatorio& documento, const Folha& folha, int pagina)
    {
        // Holds the PDF, the page picture and every cell crop, and removes them all when the
        // function returns.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
        // A failed export is recorded but the function goes on, so pdftoppm's own error explains
        // what follows.
        EXPECT_TRUE(relatorios::ExportaPdf(documento, pdf));
        constexpr int kDpi = 300;
        QProcess pdftoppm;
        // pdftoppm counts pages from 1, hence pagina + 1 for both -f and -l; -singlefile drops the
        // page suffix so the output is exactly pagina.png, grey at 300 dpi.
        pdftoppm.start(QStringLiteral("/usr/bin/pdftoppm"),
                       {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                        QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina + 1),
                        QStringLiteral("-l"), QString::number(pagina + 1), pdf, dir.filePath(QStringLiteral("pagina"))});
        // A timeout or a nonzero exit fails the test and returns an empty list, which cannot equal
        // any expected list of 27 or 65 cells.
        if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0) {
            ADD_FAILURE() << "pdftoppm: " << pdftoppm.readAllStandardError().toStdString();
            return {};
        }
        const QImage imagem(dir.filePath(QStringLiteral("pagina.png")));
        EXPECT_FALSE(imagem.isNull());
        // Pixels per millimetre: 300 / 25.4 ≈ 11.81.
        const double pontos = kDpi / 25.4;
        QStringList arquivos;
        for (int l = 0; l < folha.linhas; ++l) {
            for (int c = 0; c < folha.colunas; ++c) {
                // Cell (l, c) in millimetres; for kA4351 cell (0, 0) runs 4.5–42.7 mm across and
                // 11–32.2 mm down.
                const QRectF mm(folha.esquerda + c * folha.largura, folha.topo + l * folha.altura, folha.largura,
                                folha.altura);
                // A QRect from two corners includes both, so one pixel comes off the right and
                // bottom and the crop stops just before the next cell. Example: 4.5 mm → 53 and
                // 42.7 mm → 504, so cell (0, 0) spans pixels 53–503 and cell (0, 1) starts at 504.
                const QRect celula(QPoint(int(mm.left() * pontos), int(mm.top() * pontos)),
                                   QPoint(int(mm.right() * pontos) - 1, int(mm.bottom() * pontos) - 1));
                const QString arquivo = dir.filePath(QStringLiteral("celula_%1_%2.png").arg(l).arg(c));
                EXPECT_TRUE(imagem.copy(celula).save(arquivo));
                // Files are listed row by row, the order the returned readings keep.
                arquivos << arquivo;
            }
        }
        QProcess zbar;
        // -Sdisable turns every symbology off and -Sean13.enable turns EAN-13 back on, so only
        // EAN-13 symbols are reported; all crops go to a single run.
        zbar.start(QStringLiteral("/usr/bin/zbarimg"),
                   QStringList{QStringLiteral("--xml"), QStringLiteral("-Sdisable"), QStringLiteral("-Sean13.enable")}
                       + arquivos);
        // Two minutes for one run over all crops, up to 65 of them for kA4351.
        if (!zbar.waitForFinished(120000)) {
            ADD_FAILURE() << "zbarimg did not finish";
            return {};
        }
        // <source href='file'><index><symbol type='EAN-13'><data>digits</data></symbol>...
        QHash<QString, QStringList> lidos;
        QXmlStreamReader xml(zbar.readAllStandardOutput());
        QString fonte;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Each data element belongs to the most recent source element, so readings are grouped
            // under the file path zbarimg reports in href, the path that was passed in.
            if (xml.name() == QLatin1String("source"))
                fonte = xml.attributes().value(QStringLiteral("href")).toString();
            else if (xml.name() == QLatin1String("data"))
                lidos[fonte] << xml.readElementText();
        }
        QStringList r;
        for (const QString& a : arquivos)
            r << lidos.value(a).join(QLatin1Char('+'));
        return r;
    }

    // Set in SetUp; every test and helper acts on this one screen.
    TfEtiquetasCodigoBarras* tela = nullptr;
};

// `n` copies of `texto`.
QStringList vezes(int n, const QString& texto) { return QStringList(n, texto); }

// ---------------------------------------------------------------------------------------------
// The screen

TEST_F(EtiquetasCodigoBarrasTest, OpensEmptyWithModelA4355FirstCellAndFocusOnTheCode)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Impressão de Etiquetas de Código de Barras"));
    EXPECT_EQ(tela->gbDadosEtiquetas->title(), QStringLiteral("Dados das Etiquetas"));
    EXPECT_EQ(tela->gbConfiguracoes->title(), QStringLiteral("Configurações das Etiquetas"));
    EXPECT_EQ(itens(tela->cbModelo), (QStringList{"PIMACO A4351-P - 65 Etiquetas por página",
                                                  "PIMACO A4355-P - 27 Etiquetas por página"}));
    QStringList titulos;
    for (int c = 0; c < tela->dbgEtiquetas->model()->columnCount(); ++c)
        titulos << tela->dbgEtiquetas->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Cód.Produto", "Cód.Barras", "Descrição do Produto", "Unid.", "Quantidade"}));

    // Whatever the last use left, showing the screen starts anew.
    produto(1, QStringLiteral("10"), QStringLiteral("PARAFUSO"), QStringLiteral("7891234567895"));
    inclui(QStringLiteral("10"), 2);
    // Up from the second model selects the first, so the reopen below must bring index 1 back.
    tela->cbModelo->setFocus();
    QTest::keyClick(tela->cbModelo, Qt::Key_Up);
    digita(tela->edLinha, QStringLiteral("3"));
    digita(tela->edColuna, QStringLiteral("2"));
    digita(tela->edCodigo, QStringLiteral("10"));
    // The screen really holds a row before reopening, so the empty list afterwards shows abre
    // reset it.
    ASSERT_EQ(lista().size(), 1);

    abre(tela);
    EXPECT_TRUE(lista().isEmpty());
    EXPECT_EQ(tela->cbModelo->currentIndex(), 1);
    EXPECT_EQ(tela->edLinha->text(), QStringLiteral("1"));
    EXPECT_EQ(tela->edColuna->text(), QStringLiteral("1"));
    // Quantity and start cell come back as 1, not empty.
    EXPECT_EQ(tela->edQuantidade->text(), QStringLiteral("1"));
    for (TEditQ* c : {tela->edCodigo, tela->edCodigoBarras, tela->edDescricao, tela->edUnidade})
        EXPECT_TRUE(c->text().isEmpty()) << c->objectName().toStdString();
    EXPECT_TRUE(tela->edCodigo->hasFocus());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(EtiquetasCodigoBarrasTest, ProductIsFoundByCodeOrBarcodeAndUnknownOnesAreSaid)
{
    produto(1, QStringLiteral("12"), QStringLiteral("PARAFUSO SEXTAVADO"), QStringLiteral("7891234567895"), "CX");

    digita(tela->edCodigo, QStringLiteral("12"));
    // Leaving the code field with Tab is what triggers the lookup by code.
    tab();
    EXPECT_EQ(tela->edCodigoBarras->text(), QStringLiteral("7891234567895"));
    EXPECT_EQ(tela->edDescricao->text(), QStringLiteral("PARAFUSO SEXTAVADO"));
    EXPECT_EQ(tela->edUnidade->text(), QStringLiteral("CX"));

    digita(tela->edCodigo, QStringLiteral("13"));
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{kNaoCadastrado});
    // The cursor stays in the code and the other product fields are cleared, so no product from an
    // earlier lookup can be included.
    EXPECT_TRUE(tela->edCodigo->hasFocus());
    for (TEditQ* c : {tela->edCodigoBarras, tela->edDescricao, tela->edUnidade})
        EXPECT_TRUE(c->text().isEmpty()) << c->objectName().toStdString();

    // Leaving the unknown code again says so again; an empty code is left freely.
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList(2, kNaoCadastrado));
    EXPECT_TRUE(tela->edCodigo->hasFocus());
    digita(tela->edCodigo, QString());

    mensagens.clear();
    digita(tela->edCodigoBarras, QStringLiteral("7891234567895"));
    tab();
    // The lookup by barcode fills the code back in without its padding.
    EXPECT_EQ(tela->edCodigo->text(), QStringLiteral("12"));
    EXPECT_EQ(tela->edDescricao->text(), QStringLiteral("PARAFUSO SEXTAVADO"));
    EXPECT_TRUE(mensagens.isEmpty());

    digita(tela->edCodigoBarras, QStringLiteral("7891000000014"));
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList{kNaoCadastrado});
    // Same rule as the code field: focus stays in the barcode and the code and description are
    // left empty.
    EXPECT_TRUE(tela->edCodigoBarras->hasFocus());
    EXPECT_TRUE(tela->edCodigo->text().isEmpty());
    EXPECT_TRUE(tela->edDescricao->text().isEmpty());
    tab();
    EXPECT_EQ(mensagens.texts(), QStringList(2, kNaoCadastrado));
}

TEST_F(EtiquetasCodigoBarrasTest, PassingThroughTheBarcodeKeepsTheProductThatSharesIt)
{
    // Two products with one barcode; the lookup by barcode finds the first registered.
    produto(1, QStringLiteral("1"), QStringLiteral("CANETA AZUL"), QStringLiteral("7891234567895"));
    produto(2, QStringLiteral("2"), QStringLiteral("CANETA PRETA"), QStringLiteral("7891234567895"));

    digita(tela->edCodigo, QStringLiteral("2"));
    tab();  // into the barcode, which shows the product's own
    ASSERT_TRUE(tela->edCodigoBarras->hasFocus());
    tab();  // and out of it, unchanged
    EXPECT_EQ(tela->edCodigo->text(), QStringLiteral("2"));
    EXPECT_EQ(tela->edDescricao->text(), QStringLiteral("CANETA PRETA"));
    // The row carries product 2, showing that passing through the untouched barcode did not look
    // it up again.
    clica(tela->btnIncluir);
    EXPECT_EQ(lista(), QStringList{"2|7891234567895|CANETA PRETA|UN|1"});

    // A barcode typed anew is looked up.
    digita(tela->edCodigoBarras, QStringLiteral("7891234567895"));
    tab();
    EXPECT_EQ(tela->edCodigo->text(), QStringLiteral("1"));
    EXPECT_EQ(tela->edDescricao->text(), QStringLiteral("CANETA AZUL"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(EtiquetasCodigoBarrasTest, F5InEitherCodeFieldPicksFromTheProductList)
{
    produto(9, QStringLiteral("A12"), QStringLiteral("ARRUELA"), QStringLiteral("7891000000021"));
    QStringList pedidos;
    // Registers a handler under TfManutProdutos; when F5 asks for it, the handler records the
    // operation and the requesting module and delivers a code padded to 15 characters back to that
    // module.
    registroTelas().registra(QStringLiteral("TfManutProdutos"), [&](const QString& operacao) {
        pedidos << operacao + "|" + ModuloBuscaPedida();
        EntregaBusca(QStringLiteral("fManutProdutos"), ModuloBuscaPedida(), QStringLiteral("            A12"));
    });
    for (TEditQ* campo : {tela->edCodigo, tela->edCodigoBarras}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        // Reopening clears what the previous pass filled in, so each field starts from an empty
        // screen.
        abre(tela);
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_F5);
        // The padded code arrives trimmed and the product's barcode and description are filled in
        // whichever field F5 was pressed in; focus ends in the code field.
        EXPECT_EQ(tela->edCodigo->text(), QStringLiteral("A12"));
        EXPECT_EQ(tela->edCodigoBarras->text(), QStringLiteral("7891000000021"));
        EXPECT_EQ(tela->edDescricao->text(), QStringLiteral("ARRUELA"));
        EXPECT_TRUE(tela->edCodigo->hasFocus());
    }
    // Removed so later tests see the registry without this handler.
    registroTelas().remove(QStringLiteral("TfManutProdutos"));
    EXPECT_EQ(pedidos, (QStringList{"Busca|EtiquetasCodigoBarras", "Busca|EtiquetasCodigoBarras"}));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(EtiquetasCodigoBarrasTest, IncluirRefusesWhatCannotBePrintedAndAddsTheRest)
{
    struct Caso {
        const char* barras;
        const char* porque;
    };
    // The wrong check digit case differs from the valid 7891234567895 only in its last digit:
    // EAN-13 weights 7,8,9,1,2,3,4,5,6,7,8,9 by 1,3,1,3…, giving 135, and (10 − 135 % 10) % 10 =
    // 5, not 0.
    const Caso invalidos[] = {
        {"", "no barcode"},
        {"789123456789", "12 digits"},
        {"78912345678952", "14 digits"},
        {"789123456789X", "a letter"},
        {"7891234567890", "a wrong check digit"},
        {"96385074", "an EAN-8 code, which would print as another EAN-13 code"},
    };
    int id = 0;
    for (const Caso& c : invalidos) {
        SCOPED_TRACE(c.porque);
        // A fresh id and code per case, so no product from an earlier case is found instead.
        ++id;
        produto(id, QString::number(id), QStringLiteral("PRODUTO %1").arg(id), QString::fromUtf8(c.barras));
        mensagens.clear();
        inclui(QString::number(id), 3);
        EXPECT_EQ(mensagens.texts(), QStringList{kNaoEAN});
        // A refusal clears every product field, resets the quantity to 1 and puts the cursor back
        // in the code.
        for (TEditQ* campo : {tela->edCodigo, tela->edCodigoBarras, tela->edDescricao, tela->edUnidade})
            EXPECT_TRUE(campo->text().isEmpty()) << campo->objectName().toStdString();
        EXPECT_EQ(tela->edQuantidade->text(), QStringLiteral("1"));
        EXPECT_TRUE(tela->edCodigo->hasFocus());
    }
    EXPECT_TRUE(lista().isEmpty());

    produto(50, QStringLiteral("50"), QStringLiteral("LUVA DE PROTEÇÃO"), QStringLiteral("7891000000038"), "PR");
    mensagens.clear();
    // The code is empty after the last refusal, so Incluir alone reaches the empty code check.
    clica(tela->btnIncluir);
    EXPECT_EQ(mensagens.texts(), QStringList{"O campo do código do produto precisa ser preenchido."});
    EXPECT_TRUE(tela->edCodigo->hasFocus());

    mensagens.clear();
    // Quantity 0 is refused with focus in the quantity and the product kept, so only the quantity
    // needs retyping.
    inclui(QStringLiteral("50"), 0);
    EXPECT_EQ(mensagens.texts(), QStringList{"A quantidade deve ser maior que 0."});
    EXPECT_TRUE(tela->edQuantidade->hasFocus());
    EXPECT_EQ(tela->edDescricao->text(), QStringLiteral("LUVA DE PROTEÇÃO"));  // nothing lost

    mensagens.clear();
    digita(tela->edQuantidade, QStringLiteral("4"));
    clica(tela->btnIncluir);
    // The same product included again adds a second row instead of adding to the first.
    inclui(QStringLiteral("50"), 2);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(lista(), (QStringList{"50|7891000000038|LUVA DE PROTEÇÃO|PR|4", "50|7891000000038|LUVA DE PROTEÇÃO|PR|2"}));
    EXPECT_EQ(tela->edQuantidade->text(), QStringLiteral("1"));
    EXPECT_TRUE(tela->edCodigo->hasFocus());

    // Excluir takes the chosen row away, without asking.
    const QRect primeira = tela->dbgEtiquetas->visualRect(tela->dbgEtiquetas->model()->index(0, 0));
    // Selects the first row by clicking its first cell, so Excluir removes the quantity 4 row and
    // keeps the quantity 2 one.
    QTest::mouseClick(tela->dbgEtiquetas->viewport(), Qt::LeftButton, {}, primeira.center());
    clica(tela->btnExcluir);
    EXPECT_EQ(lista(), QStringList{"50|7891000000038|LUVA DE PROTEÇÃO|PR|2"});
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(EtiquetasCodigoBarrasTest, AScannerEndsTheBarcodeWithEnterAndEnterInTheQuantityIncludes)
{
    produto(1, QStringLiteral("7"), QStringLiteral("CABO FLEXÍVEL"), QStringLiteral("7891000000045"), "M");
    digita(tela->edCodigoBarras, QStringLiteral("7891000000045"));
    // Enter in the barcode does the lookup and moves to the quantity, matching a scanner that
    // sends the digits followed by Enter.
    enter(tela->edCodigoBarras);
    EXPECT_TRUE(tela->edQuantidade->hasFocus());
    EXPECT_EQ(tela->edDescricao->text(), QStringLiteral("CABO FLEXÍVEL"));
    digita(tela->edQuantidade, QStringLiteral("5"));
    // Enter in the quantity includes the row and returns the cursor to the code for the next
    // product.
    enter(tela->edQuantidade);
    EXPECT_EQ(lista(), QStringList{"7|7891000000045|CABO FLEXÍVEL|M|5"});
    EXPECT_TRUE(tela->edCodigo->hasFocus());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
}

TEST_F(EtiquetasCodigoBarrasTest, StartCellMustBeOnTheChosenSheet)
{
    produto(1, QStringLiteral("1"), QStringLiteral("PAPEL A4"), QStringLiteral("7891234567895"));
    struct Caso {
        bool a4351;  // model 0; otherwise the A4355 the screen opens with
        const char* linha;
        const char* coluna;
        const char* recusa;  // null: printed
        const char* campo;   // where the cursor goes
    };
    // Bounds follow the model: rows 1–13 and columns 1–5 for A4351, rows 1–9 and columns 1–3 for
    // A4355. The row is checked before the column, as the 99,9 case gets only the row message.
    const Caso casos[] = {
        {true, "14", "1", "A linha de início deve estar entre 1 e 13.", "edLinha"},
        {true, "1", "6", "A coluna de início deve estar entre 1 e 5.", "edColuna"},
        {true, "0", "1", "A linha de início deve estar entre 1 e 13.", "edLinha"},
        {true, "1", "0", "A coluna de início deve estar entre 1 e 5.", "edColuna"},
        {false, "10", "1", "A linha de início deve estar entre 1 e 9.", "edLinha"},
        {false, "1", "4", "A coluna de início deve estar entre 1 e 3.", "edColuna"},
        {false, "99", "9", "A linha de início deve estar entre 1 e 9.", "edLinha"},
        {true, "13", "5", nullptr, nullptr},
        {false, "9", "3", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.linha) + "," + c.coluna);
        // Reopened every time, which brings back the A4355 model and empties the list, so each
        // case starts with a single row.
        abre(tela);
        inclui(QStringLiteral("1"), 2);
        if (c.a4351) {
            tela->cbModelo->setFocus();
            // Up from A4355 selects A4351.
            QTest::keyClick(tela->cbModelo, Qt::Key_Up);
        }
        digita(tela->edLinha, QString::fromUtf8(c.linha));
        digita(tela->edColuna, QString::fromUtf8(c.coluna));
        mensagens.clear();
        const auto etiquetas = imprime();
        if (c.recusa) {
            EXPECT_FALSE(etiquetas);
            EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.recusa)});
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.campo));
            EXPECT_EQ(lista().size(), 1);  // the list is kept for a second try
            continue;
        }
        ASSERT_NE(etiquetas, nullptr);
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
        // The first label in the last cell of the first sheet, the second on a new sheet.
        const int celulas = c.a4351 ? 65 : 27;
        // One document row per cell up to the last label: starting on the last cell leaves celulas
        // − 1 blank rows before the 2 labels, 64 + 2 = 66 for A4351 and 26 + 2 = 28 for A4355.
        ASSERT_EQ(etiquetas->linhas(), celulas + 1);
        EXPECT_EQ(etiquetas->paginas(), 2);
        // Column 2 holds the barcode: the last cell of the first sheet has it and the cell before
        // is blank.
        EXPECT_EQ(etiquetas->valor(celulas - 1, 2).toString(), QStringLiteral("7891234567895"));
        EXPECT_EQ(etiquetas->valor(celulas - 2, 2).toString(), QString());
    }
}

TEST_F(EtiquetasCodigoBarrasTest, AnEmptyListIsNotPrinted)
{
    clica(tela->btnImprimir);
    EXPECT_EQ(mensagens.texts(), QStringList{"Nenhum produto foi incluído, inclua um produto e clique em \"Imprimir\""});
    // Nothing reached the preview.
    EXPECT_TRUE(apresentacao.mostrados.empty());
    EXPECT_TRUE(tela->edCodigo->hasFocus());
}

// ---------------------------------------------------------------------------------------------
// The sheets, read back with a barcode reader

TEST_F(EtiquetasCodigoBarrasTest, A4351FromRow2Column3LeavesSevenCellsBlankAndEveryLabelScans)
{
    produto(1, QStringLiteral("1"), QStringLiteral("PARAFUSO"), QStringLiteral("7891234567895"));
    produto(2, QStringLiteral("2"), QStringLiteral("ARRUELA LISA"), QStringLiteral("5601234567892"));
    produto(3, QStringLiteral("3"), QStringLiteral("PORCA"), QStringLiteral("4012345678901"));
    // 60 labels from three products, printed in list order.
    inclui(QStringLiteral("1"), 20);
    inclui(QStringLiteral("2"), 30);
    inclui(QStringLiteral("3"), 10);
    tela->cbModelo->setFocus();
    QTest::keyClick(tela->cbModelo, Qt::Key_Up);
    // Row 2, column 3 skips the whole first row of 5 and two cells of the second: (2 − 1) × 5 + (3
    // − 1) = 7 blank cells.
    digita(tela->edLinha, QStringLiteral("2"));
    digita(tela->edColuna, QStringLiteral("3"));
    const auto etiquetas = imprime();
    ASSERT_NE(etiquetas, nullptr);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join('|').toStdString();
    // The preview closed: the list is empty for the next print.
    EXPECT_TRUE(lista().isEmpty());

    // 7 used cells, then 60 labels: 58 on the first sheet, 2 on the second.
    ASSERT_EQ(etiquetas->paginas(), 2);
    // Expected reading of every cell in print order: the blanks, then each product's labels in
    // list order, 67 in all.
    const QStringList todas = vezes(7, QString()) + vezes(20, "7891234567895") + vezes(30, "5601234567892")
                              + vezes(10, "4012345678901");
    EXPECT_EQ(leCelulas(*etiquetas, kA4351, 0), todas.mid(0, 65));
    // Page 2 holds positions 65 and 66 of the run followed by 63 blank cells, 65 cells in total.
    EXPECT_EQ(leCelulas(*etiquetas, kA4351, 1), todas.mid(65) + vezes(63, QString()));
}

TEST_F(EtiquetasCodigoBarrasTest, A4355Takes27LabelsOnOneSheetTwelveOfThemFillingFourRows)
{
    produto(1, QStringLiteral("1"), QStringLiteral("CANETA"), QStringLiteral("2000000000015"));
    produto(2, QStringLiteral("2"), QStringLiteral("LÁPIS"), QStringLiteral("7891000000014"));
    inclui(QStringLiteral("1"), 12);
    // The first 12 labels fill rows 1–4 of three columns and the other 15 fill rows 5–9: 27 cells,
    // exactly one sheet.
    inclui(QStringLiteral("2"), 15);
    const auto etiquetas = imprime();
    ASSERT_NE(etiquetas, nullptr);
    // The ninth row ends 9 mm above the paper's edge, still on the sheet.
    EXPECT_EQ(etiquetas->paginas(), 1);
    EXPECT_EQ(leCelulas(*etiquetas, kA4355, 0), vezes(12, "2000000000015") + vezes(15, "7891000000014"));
}

TEST_F(EtiquetasCodigoBarrasTest, LabelShowsTheDigitsAndTheDescriptionShortenedToOneLine)
{
    // Fifty W, too long for a label's single description line.
    const QString longa = QStringLiteral("W").repeated(50);
    produto(1, QStringLiteral("1"), longa, QStringLiteral("7891234567895"));
    produto(2, QStringLiteral("2"), QStringLiteral("BROCA 6MM"), QStringLiteral("7891000000014"));
    inclui(QStringLiteral("1"), 1);
    inclui(QStringLiteral("2"), 1);
    const auto etiquetas = imprime();
    ASSERT_NE(etiquetas, nullptr);
    const QString texto = TextoPdf(*etiquetas);
    // EAN-13 prints the first digit apart and the other twelve in two groups of six, so
    // 7891234567895 shows 891234 and 567895 after the 7; both labels' groups must appear in this
    // order.
    EXPECT_TRUE(NaOrdem(texto, {"891234", "567895", "891000", "000014"}));
    EXPECT_TRUE(texto.contains(QStringLiteral("BROCA 6MM")));
    // The full description must not appear; it is cut and ended with an ellipsis.
    EXPECT_FALSE(texto.contains(longa));
    EXPECT_TRUE(texto.contains(QStringLiteral("WWW…"))) << texto.toStdString();
}

TEST_F(EtiquetasCodigoBarrasTest, BarsFallOnTheDevicesDotsInWholeModules)
{
    produto(1, QStringLiteral("1"), QStringLiteral("PARAFUSO"), QStringLiteral("7891234567895"));
    // Model 0 is A4351, reached with Up; model 1 is the one the screen opens with.
    for (int modelo : {0, 1}) {
        SCOPED_TRACE(modelo);
        abre(tela);
        inclui(QStringLiteral("1"), 1);
        if (modelo == 0) {
            tela->cbModelo->setFocus();
            QTest::keyClick(tela->cbModelo, Qt::Key_Up);
        }
        const auto etiquetas = imprime();
        ASSERT_NE(etiquetas, nullptr);
        const Folha& folha = modelo == 0 ? kA4351 : kA4355;
        // A device of 12 dots to the millimetre (about 300 dpi); a line across the bars, 4 mm
        // under the top of the first cell.
        constexpr double kPontos = 12;
        // Renders page 0 at 12 dots per millimetre and converts it to grey, so every dot can be
        // compared with pure black and pure white.
        const QImage pagina = etiquetas->imagemPagina(0, kPontos).convertToFormat(QImage::Format_Grayscale8);
        // For A4351 the line is (11 + 4) × 12 = 180 dots down, from 54 to 512 across; for A4355 it
        // is (9 + 4) × 12 = 156 down, from 85 to 847.
        const int y = int((folha.topo + 4) * kPontos);
        const int de = int(folha.esquerda * kPontos);
        const int ate = int((folha.esquerda + folha.largura) * kPontos);
        std::vector<int> corridas;  // lengths of the black and white runs from the first bar to the last
        int primeiro = -1, ultimo = -1;
        for (int x = de; x < ate; ++x) {
            const int cinza = qGray(pagina.pixel(x, y));
            // Any grey means a bar edge fell between dots.
            EXPECT_TRUE(cinza == 0 || cinza == 255) << "grey " << cinza << " at " << x;
            if (cinza == 0) {
                if (primeiro < 0)
                    primeiro = x;
                ultimo = x;
            }
        }
        ASSERT_GE(primeiro, 0);
        bool preto = true;
        int comprimento = 0;
        // Walks one dot past the last bar, counted as white, so the final black run is pushed; the
        // first run starts black because primeiro is a black dot.
        for (int x = primeiro; x <= ultimo + 1; ++x) {
            const bool p = x <= ultimo && qGray(pagina.pixel(x, y)) == 0;
            if (p == preto) {
                ++comprimento;
                continue;
            }
            corridas.push_back(comprimento);
            preto = p;
            comprimento = 1;
        }
        // EAN-13: 95 modules from the first bar to the last; every run a whole number of modules.
        const int modulo = *std::min_element(corridas.begin(), corridas.end());
        EXPECT_GE(modulo, 2);
        for (int c : corridas)
            EXPECT_EQ(c % modulo, 0) << c << " dots, module " << modulo;
        // With a 2-dot module the bars span 95 × 2 = 190 dots.
        EXPECT_EQ(ultimo - primeiro + 1, 95 * modulo);
    }
}

TEST_F(EtiquetasCodigoBarrasTest, MenuItemOpensTheScreenUnderItsPermission)
{
    RegistraRelatorios();
    {
        TfPrincipal w;
        w.AtualizaItensMenu();
        QAction* item = w.findChild<QAction*>(QStringLiteral("mRelImpressaoCodigoBarras"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->iconText(), QStringLiteral("Impressão de Código de Barras(EAN13)"));
        ASSERT_TRUE(item->isEnabled());
        // The fixture's screen is hidden so the menu has to show it again.
        tela->hide();
        // The screen is closed with Fechar as soon as it opens; abriu and ficouAberta then tell
        // that it opened and did not stay open.
        AoAbrir<TfEtiquetasCodigoBarras> aoAbrir([](TfEtiquetasCodigoBarras* t) { t->btnFechar->click(); });
        item->trigger();
        EXPECT_TRUE(aoAbrir.abriu());
        EXPECT_FALSE(aoAbrir.ficouAberta());
    }
    ambiente().AMB_IdPerfilUsuario = 2;
    // Every permission code but "05.08" is granted, so this item alone being hidden while
    // mRelProdutos stays visible ties it to that code.
    rotinasSistema().TemPermissao = [](const QString& codigo, bool) { return codigo != QLatin1String("05.08"); };
    TfPrincipal w;
    w.SetaPermissoesMenu();
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("mRelImpressaoCodigoBarras"))->isVisible());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("mRelProdutos"))->isVisible());
}

} // namespace
} // namespace qm::test
