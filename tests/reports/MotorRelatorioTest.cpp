// The report engine: header band, pagination, groups and totals, number formats, the empty
// result, cancelling, the exports and the preview.

#include "DataModuleCabecalho.h"
#include "ExportaXlsx.h"
#include "LeitorXlsx.h"
#include "RelatoriosTeste.h"
#include "uFuncoes.h"
#include "uPreviewRelatorio.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qm::relatorios;

namespace qm::test {
namespace {

// Encodes a solid dark-blue JPEG of the given pixel size in memory, giving the header picture
// column bytes the engine can decode.
QByteArray Jpeg(int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save writes through the QBuffer into `bytes`, so the buffer must be open for writing
    // first.
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPG");
    return bytes;
}

// The fixture builds on RelatoriosTeste for the database (`db`, `executa`), the collected messages
// (`mensagens`) and the test presentation (`apresentacao`), whose queues and counters the preview
// tests drive.
class MotorRelatorioTest : public RelatoriosTeste {
protected:
    // `n` products in stock "ALMOXARIFADO" (1) and "DEPOSITO" (2), groups "FERRAMENTAS" (1) and
    // "LIMPEZA" (2) alternating; product i has quantity i and cost 1,50.
    void produtos(int n)
    {
        // All inserts are committed together at the end. For the 2500-product tests that is about
        // 5000 statements in one transaction.
        db.connection().startTransaction();
        executa(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (1, 'ALMOXARIFADO')"));
        executa(QStringLiteral("INSERT INTO estoques (id_estoque, nome) VALUES (2, 'DEPOSITO')"));
        executa(QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (1, 'FERRAMENTAS')"));
        executa(QStringLiteral("INSERT INTO grupos_produtos (id_grupo_produtos, descricao) VALUES (2, 'LIMPEZA')"));
        // The group alternates with parity: 1 + i % 2 puts odd products in group 2 (LIMPEZA) and
        // even ones in group 1 (FERRAMENTAS). For example, product 1 goes to LIMPEZA and product 2
        // to FERRAMENTAS. Descriptions are zero-padded to four digits, so i = 7 gives "PRODUTO
        // 0007".
        for (int i = 1; i <= n; ++i) {
            executa(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, unidade, quantidade, custo_medio, "
                                   "id_grupo_produtos, ativo_inativo) VALUES (:id, :codigo, :descricao, 'UN', :q, 1.5, :g, 'A')"),
                    {{QStringLiteral("id"), i},
                     {QStringLiteral("codigo"), FormataCodigoProduto(QString::number(i))},
                     {QStringLiteral("descricao"), QStringLiteral("PRODUTO %1").arg(i, 4, 10, QLatin1Char('0'))},
                     {QStringLiteral("q"), i},
                     {QStringLiteral("g"), 1 + i % 2}});
            // The stock row reuses `:id` for both its own key and the product key. 1 + (i > n / 2)
            // uses integer division: for n = 8, products 1-4 go to stock 1 and 5-8 to stock 2; for
            // n = 3, only product 1 goes to stock 1.
            executa(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, "
                                   "custo_medio) VALUES (:id, :e, :id, :q, 1.5)"),
                    {{QStringLiteral("id"), i}, {QStringLiteral("e"), 1 + (i > n / 2)}, {QStringLiteral("q"), i}});
        }
        db.connection().commit();
    }

    // The UPDATE has no WHERE, so it rewrites every row of cabecalho_relatorios. The tests use
    // mode "T" for the text lines and "I" for the picture. Width and height are stored as Decimal.
    void cabecalho(const QString& modo, const QVariant& imagem, const QStringList& textos, double largura = 40,
                   double altura = 15)
    {
        QVariantHash p{{QStringLiteral("modo"), modo},
                       {QStringLiteral("imagem"), imagem},
                       {QStringLiteral("largura"), QVariant::fromValue(Decimal::fromDouble(largura))},
                       {QStringLiteral("altura"), QVariant::fromValue(Decimal::fromDouble(altura))}};
        // All five parameters t1-t5 are always bound. Lines beyond the given list get a null
        // QString, and so do empty entries inside it.
        for (int i = 0; i < 5; ++i)
            p.insert(QStringLiteral("t%1").arg(i + 1), i < textos.size() ? textos[i] : QString());
        executa(QStringLiteral("UPDATE cabecalho_relatorios SET textoimagem = :modo, imagem = :imagem, texto1 = :t1, "
                               "texto2 = :t2, texto3 = :t3, texto4 = :t4, texto5 = :t5, largurai = :largura, "
                               "alturai = :altura"),
                p);
    }

    // The bytes of the report's CSV export; empty when it failed.
    QByteArray csv(const DefinicaoRelatorio& definicao)
    {
        // The QTemporaryDir is removed when this function returns, so the file is read before
        // that. Any failure along the way yields an empty array.
        const auto doc = gera(definicao);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("r.csv"));
        QFile f(arquivo);
        // The short-circuit order matters: the document is checked before it is dereferenced, and
        // the file is opened only after the export wrote it.
        if (!doc || !ExportaCsv(*doc, arquivo) || !f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    // Stock, then group, with the value summed at both levels.
    static DefinicaoRelatorio porEstoqueEGrupo()
    {
        // The groups go from outer (stock) to inner (group). Each group entry gives the key field,
        // the name field, the header prefix and the footer prefix. The ORDER BY sorts by the same
        // two names, which keeps rows of one group next to each other.
        DefinicaoRelatorio d;
        d.sql = QStringLiteral(
            "SELECT p.codigo, p.descricao, ep.quantidade, (ep.quantidade * ep.custo_medio) AS valor_total, ep.id_estoque, "
            "e.nome AS nome_estoque, p.id_grupo_produtos, g.descricao AS descricao_grupo FROM estoques_produtos ep "
            "JOIN produtos p ON p.id_produto = ep.id_produto JOIN estoques e ON e.id_estoque = ep.id_estoque "
            "JOIN grupos_produtos g ON g.id_grupo_produtos = p.id_grupo_produtos "
            "WHERE ep.quantidade <= :limite ORDER BY e.nome, g.descricao, p.codigo");
        // The default limit of 4 lists only products with quantity up to 4. With produtos(8) those
        // are products 1-4, all in stock 1.
        d.parametros = {{QStringLiteral("limite"), 4}};
        d.titulo = QStringLiteral("Itens por Estoque e Grupo");
        d.periodo = QStringLiteral("Período: 01/01/2026 a 31/01/2026");
        d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Cód.Produto"), 30, Qt::AlignRight},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 80},
                     {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 30, Qt::AlignRight, FormatoColuna::Quantidade},
                     {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 40, Qt::AlignRight, FormatoColuna::Valor}};
        d.grupos = {{QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque: "),
                     QStringLiteral("Total do Estoque: ")},
                    {QStringLiteral("ID_GRUPO_PRODUTOS"), QStringLiteral("DESCRICAO_GRUPO"), QStringLiteral("Grupo: "),
                     QStringLiteral("Total do Grupo: ")}};
        // VALOR_TOTAL is the field summed into every group footer and into the summary line.
        d.campoTotal = QStringLiteral("VALOR_TOTAL");
        d.textoTotal = QStringLiteral("Total Geral: ");
        d.mensagemVazio = QStringLiteral("Nada a mostrar.");
        return d;
    }

    // A plain list with no groups, no total and no period, used wherever only rows and pagination
    // matter.
    static DefinicaoRelatorio lista()
    {
        DefinicaoRelatorio d;
        d.sql = QStringLiteral("SELECT codigo, descricao, quantidade FROM produtos ORDER BY codigo");
        d.titulo = QStringLiteral("Lista de Produtos");
        d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Cód.Produto"), 30},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 100},
                     {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 30, Qt::AlignRight, FormatoColuna::Quantidade}};
        d.mensagemVazio = QStringLiteral("Nenhum produto.");
        return d;
    }

    // Most tests need a report built without any message. Tests that expect a message call
    // ProduzRelatorio directly instead.
    std::shared_ptr<DocumentoRelatorio> gera(const DefinicaoRelatorio& d)
    {
        const auto doc = ProduzRelatorio(d);
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
        return doc;
    }
};

// The header band's height follows the last filled text line: 10 mm for texto1 alone up to 30 mm
// for all five; the title starts right under it.
TEST_F(MotorRelatorioTest, TextHeaderBandIsAsTallAsItsLastFilledLine)
{
    // Two products are loaded only so the query returns rows. An empty result gives no document at
    // all (see the empty-result test).
    produtos(2);
    const struct {
        QStringList textos;
        double altura;
    } casos[] = {
        {{}, 0},
        {{QStringLiteral("EMPRESA MODELO")}, 10},
        {{QStringLiteral("EMPRESA MODELO"), QStringLiteral("RUA A")}, 15},
        {{QStringLiteral("EMPRESA MODELO"), {}, QStringLiteral("CIDADE")}, 20},
        {{QStringLiteral("EMPRESA MODELO"), {}, {}, QStringLiteral("FONE")}, 25},
        {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")}, 30},
        {{{}, {}, {}, {}, QStringLiteral("SO A QUINTA")}, 30},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.textos.join(QLatin1Char('/')).toStdString());
        // A valid picture is stored, but mode "T" keeps it hidden, as the logoVisivel check shows.
        cabecalho(QStringLiteral("T"), Jpeg(10, 10), caso.textos);
        const auto doc = gera(lista());
        ASSERT_TRUE(doc);
        EXPECT_DOUBLE_EQ(doc->cabecalho().altura, caso.altura);
        EXPECT_TRUE(doc->cabecalho().textosVisiveis);
        EXPECT_FALSE(doc->cabecalho().logoVisivel);
        // The title starts 10 mm below the band's top offset, so two lines (15 mm) put it at 25.
        EXPECT_DOUBLE_EQ(doc->topoTitulo(), 10 + caso.altura);
        // The first text line always ends inside the band. When the band has no height the bound
        // falls back to 10 + 10 = 20.
        EXPECT_LE(doc->retanguloTexto(0).bottom(), 10 + std::max(caso.altura, 10.0));
    }
}

TEST_F(MotorRelatorioTest, TextHeaderPrintsItsLinesAboveTheTitle)
{
    produtos(2);
    // Text mode with no picture and one line: that line must come before the title, the captions
    // and the first row.
    cabecalho(QStringLiteral("T"), {}, {QStringLiteral("PREFEITURA DE EXEMPLO")});
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    const QString texto = Simplifica(TextoPdf(*doc));
    EXPECT_TRUE(NaOrdem(texto, {QStringLiteral("PREFEITURA DE EXEMPLO"), QStringLiteral("Lista de Produtos"),
                                QStringLiteral("Cód.Produto Descrição do Produto Quantidade"), QStringLiteral("PRODUTO 0001")}));
}

// Picture mode: the picture at the stored size, the band 5 mm taller, the lines hidden.
TEST_F(MotorRelatorioTest, PictureHeaderShowsThePictureAtItsSizeAndHidesTheLines)
{
    produtos(2);
    // The JPEG is 200x80 pixels, but the stored size is 50x20. The picture rectangle takes the
    // stored size, the band is 20 + 5 = 25 and the title starts at 10 + 25 = 35.
    cabecalho(QStringLiteral("I"), Jpeg(200, 80), {QStringLiteral("TEXTO ESCONDIDO")}, 50, 20);
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    const CabecalhoRelatorio& c = doc->cabecalho();
    EXPECT_TRUE(c.logoVisivel);
    EXPECT_FALSE(c.textosVisiveis);
    EXPECT_FALSE(c.logo.isNull());
    EXPECT_DOUBLE_EQ(c.altura, 25);
    EXPECT_DOUBLE_EQ(doc->retanguloLogo().width(), 50);
    EXPECT_DOUBLE_EQ(doc->retanguloLogo().height(), 20);
    EXPECT_DOUBLE_EQ(doc->topoTitulo(), 35);
    const QString texto = TextoPdf(*doc);
    // In picture mode the stored text line must not reach the PDF at all.
    EXPECT_FALSE(texto.contains(QStringLiteral("TEXTO ESCONDIDO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Lista de Produtos")));
}

TEST_F(MotorRelatorioTest, UndecodablePictureLeavesTheSpaceEmptyAndTheReportWhole)
{
    produtos(3);
    // These bytes are not a JPEG, so the logo stays null. The band still reserves 20 + 5 = 25 as
    // for a valid picture, and all three rows plus the single-page footer are still printed.
    cabecalho(QStringLiteral("I"), QByteArray("isto nao e um jpeg"), {QStringLiteral("TEXTO ESCONDIDO")}, 50, 20);
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->cabecalho().logo.isNull());
    EXPECT_DOUBLE_EQ(doc->cabecalho().altura, 25);
    const QString texto = Simplifica(TextoPdf(*doc));
    EXPECT_TRUE(NaOrdem(texto, {QStringLiteral("Lista de Produtos"), QStringLiteral("PRODUTO 0001"),
                                QStringLiteral("PRODUTO 0003"), QStringLiteral("Página: 1 de 1")}));
}

// Every page repeats the header, title and captions and counts "Página: N de M" with the right M.
TEST_F(MotorRelatorioTest, LongReportRepeatsTheCaptionsAndCountsThePages)
{
    // 130 rows are enough for at least three pages, so the repeated parts are checked on pages
    // after the first.
    produtos(130);
    cabecalho(QStringLiteral("T"), {}, {QStringLiteral("EMPRESA MODELO")});
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    ASSERT_GE(doc->paginas(), 3);
    // Pages are split at form feeds. SkipEmptyParts drops the empty piece a trailing separator
    // would leave, hence GE rather than EQ on the next line.
    QStringList paginas = TextoPdf(*doc).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), doc->paginas());
    for (QString& p : paginas)
        p = Simplifica(p);
    int linhas = 0;
    for (int i = 0; i < doc->paginas(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(NaOrdem(paginas[i], {QStringLiteral("EMPRESA MODELO"), QStringLiteral("Lista de Produtos"),
                                         QStringLiteral("Cód.Produto Descrição do Produto Quantidade"),
                                         QStringLiteral("Página: %1 de %2").arg(i + 1).arg(doc->paginas())}));
        // The count is case-sensitive, so "Lista de Produtos" and "Descrição do Produto" are not
        // counted. A total of 130 across pages means no row was lost or printed twice at a page
        // break.
        linhas += int(paginas[i].count(QStringLiteral("PRODUTO ")));
        // Footer: "dd/mm/yyyy - hh:mm:ss".
        EXPECT_TRUE(paginas[i].contains(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d"))));
    }
    // Each of the 130 products is counted once in total.
    EXPECT_EQ(linhas, 130);
    // No band crosses the bottom of the body.
    for (const FaixaRelatorio& f : doc->faixas())
        EXPECT_LE(f.y + MedidasRelatorio::kLinha, doc->baseCorpo() + 1e-3);
}

// Nested groups: each level has its header and its footer with its own sum; the summary sums all.
TEST_F(MotorRelatorioTest, NestedGroupsHaveHeadersAndSubtotals)
{
    // Expected sums, traced: stock 1, FERRAMENTAS holds products 2 and 4 (3,00 + 6,00 = 9,00) and
    // LIMPEZA holds 1 and 3 (1,50 + 4,50 = 6,00), for a stock total of 15,00.
    produtos(8);  // stock 1: products 1-4, stock 2: 5-8; only quantities up to 4 are listed
    const auto doc = gera(porEstoqueEGrupo());
    ASSERT_TRUE(doc);
    const QString texto = Simplifica(TextoPdf(*doc));
    // Stock 1: FERRAMENTAS has 2 and 4 (1,5 each): 3,00 + 6,00; LIMPEZA 1 and 3: 1,50 + 4,50.
    EXPECT_TRUE(NaOrdem(texto, {QStringLiteral("Período: 01/01/2026 a 31/01/2026"), QStringLiteral("Estoque: ALMOXARIFADO"),
                                QStringLiteral("Grupo: FERRAMENTAS"), QStringLiteral("PRODUTO 0002"),
                                QStringLiteral("PRODUTO 0004"), QStringLiteral("Total do Grupo: R$ 9,00"),
                                QStringLiteral("Grupo: LIMPEZA"), QStringLiteral("PRODUTO 0001"), QStringLiteral("PRODUTO 0003"),
                                QStringLiteral("Total do Grupo: R$ 6,00"), QStringLiteral("Total do Estoque: R$ 15,00"),
                                QStringLiteral("Total Geral: R$ 15,00")}));
    // DEPOSITO holds products 5-8, all above the limit of 4, so neither its header nor its footer
    // may appear.
    EXPECT_FALSE(texto.contains(QStringLiteral("DEPOSITO")));
    // The grand total equals the only stock's total: 9 + 6 = 15.
    EXPECT_EQ(doc->totalGeral(), Decimal(15));
}

TEST_F(MotorRelatorioTest, EmptyResultShowsItsMessageAndNoPreview)
{
    // No products were loaded, so the query is empty. ProduzRelatorio returns a null pointer,
    // shows nothing and leaves exactly one informational message: the definition's mensagemVazio.
    const auto doc = ProduzRelatorio(lista());
    EXPECT_FALSE(doc);
    EXPECT_TRUE(apresentacao.mostrados.empty());
    EXPECT_EQ(mensagens.texts(MessageKind::Informacao), QStringList{QStringLiteral("Nenhum produto.")});
}

TEST_F(MotorRelatorioTest, QueryFailureShowsTheDatabaseMessageAndNoPreview)
{
    // A query on a missing table must end in one error message that names the table, compared
    // case-insensitively.
    DefinicaoRelatorio d = lista();
    d.sql = QStringLiteral("SELECT codigo, descricao, quantidade FROM tabela_que_nao_existe");
    EXPECT_FALSE(ProduzRelatorio(d));
    EXPECT_TRUE(apresentacao.mostrados.empty());
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().kind, MessageKind::Erro);
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"), Qt::CaseInsensitive));
}

TEST_F(MotorRelatorioTest, CancelledReportShowsNothing)
{
    // There are 2100 rows, and cancelarApos is set to 2000, below the row count. A cancelled
    // report yields no document, no preview and no message.
    produtos(2100);
    apresentacao.cancelarApos = 2000;
    EXPECT_FALSE(ProduzRelatorio(lista()));
    EXPECT_TRUE(apresentacao.mostrados.empty());
    EXPECT_TRUE(mensagens.isEmpty());
}

// Quantities and values follow the configured decimal places; totals keep two.
TEST_F(MotorRelatorioTest, NumbersFollowTheConfiguredDecimalPlaces)
{
    // produtos(0) inserts only the two stocks and two groups. The single product below has
    // quantity 1234.5 and cost 0.1235, so its value is 1234.5 × 0.1235 = 152.46075.
    produtos(0);
    executa(QStringLiteral("INSERT INTO produtos (id_produto, codigo, descricao, quantidade, custo_medio) "
                           "VALUES (1, '1', 'PARAFUSO', 1234.5, 0.1235)"));
    executa(QStringLiteral("INSERT INTO estoques_produtos (id_estoque_produto, id_estoque, id_produto, quantidade, custo_medio) "
                           "VALUES (1, 1, 1, 1234.5, 0.1235)"));
    // The product was inserted without a group. Without this update, the inner join on
    // grupos_produtos in porEstoqueEGrupo would drop it.
    executa(QStringLiteral("UPDATE produtos SET id_grupo_produtos = 1"));
    // The cases trace the formatting. With 0 places, 1234.5 rounds to 1235, shown "1.235". With
    // value places 4, 152.46075 rounds to 152,4608; with 3, to 152,461. The grand total keeps two
    // places (152,46) in every case.
    const struct {
        int quantidade, valor;
        QString qtde, total;
    } casos[] = {
        {0, 2, QStringLiteral("1.235"), QStringLiteral("R$ 152,46")},
        {3, 4, QStringLiteral("1.234,500"), QStringLiteral("R$ 152,4608")},
        {2, 3, QStringLiteral("1.234,50"), QStringLiteral("R$ 152,461")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quantidade);
        executa(QStringLiteral("UPDATE casas_decimais SET quantidade = :q, valor = :v"),
                {{QStringLiteral("q"), caso.quantidade}, {QStringLiteral("v"), caso.valor}});
        DefinicaoRelatorio d = porEstoqueEGrupo();
        // The limit is raised because a quantity of 1234.5 is above the default of 4.
        d.parametros[QStringLiteral("limite")] = 5000;
        const auto doc = gera(d);
        ASSERT_TRUE(doc);
        // textoCelula takes the row index and the column index: column 2 is Quantidade and column
        // 3 is Valor Total.
        EXPECT_EQ(doc->textoCelula(0, 2), caso.qtde);
        EXPECT_EQ(doc->textoCelula(0, 3), caso.total);
        const QString texto = Simplifica(TextoPdf(*doc));
        EXPECT_TRUE(texto.contains(QStringLiteral("Total Geral: R$ 152,46"))) << texto.toStdString();
    }
}

// Four products put 1-2 in ALMOXARIFADO and 3-4 in DEPOSITO. The CSV has five lines: captions plus
// four rows. Group names become leading columns, and numbers are written with a decimal comma and
// no currency or thousands mark (1.5 → "1,5", 3.0 → "3").
TEST_F(MotorRelatorioTest, CsvExportHasCaptionsGroupsAndPlainNumbers)
{
    produtos(4);
    const QByteArray bytes = csv(porEstoqueEGrupo());
    // The export starts with the UTF-8 byte order mark, which is cut off before the lines are
    // split at CRLF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[0], QStringLiteral("Estoque;Grupo;Cód.Produto;Descrição do Produto;Quantidade;Valor Total"));
    EXPECT_EQ(linhas[1], QStringLiteral("ALMOXARIFADO;FERRAMENTAS;2;PRODUTO 0002;2;3"));
    EXPECT_EQ(linhas[2], QStringLiteral("ALMOXARIFADO;LIMPEZA;1;PRODUTO 0001;1;1,5"));
    EXPECT_EQ(linhas[4], QStringLiteral("DEPOSITO;LIMPEZA;3;PRODUTO 0003;3;4,5"));
}

// A text that a spreadsheet would run as a formula is written so that it reads as text; numbers,
// negative ones too, stay numbers.
TEST_F(MotorRelatorioTest, CsvExportKeepsFormulasOfTextsFromRunning)
{
    // Each description starts with =, +, - or @. Its expected cell gets a leading apostrophe and
    // is quoted, with inner double quotes doubled, as in the first case.
    produtos(4);
    const struct {
        int produto;
        QString descricao, celula;
    } casos[] = {
        {1, QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"), QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"")},
        {2, QStringLiteral("+CMD|' /C calc'!A0"), QStringLiteral("\"'+CMD|' /C calc'!A0\"")},
        {3, QStringLiteral("-2+3"), QStringLiteral("\"'-2+3\"")},
        {4, QStringLiteral("@SUM(A1)"), QStringLiteral("\"'@SUM(A1)\"")},
    };
    for (const auto& caso : casos)
        executa(QStringLiteral("UPDATE produtos SET descricao = :d WHERE id_produto = :id"),
                {{QStringLiteral("d"), caso.descricao}, {QStringLiteral("id"), caso.produto}});
    // Product 2 gets quantity -2, which is still within the limit of 4. Its value is -2 × 1.5 =
    // -3, and both must stay bare numbers on the same line as the escaped "+CMD" text.
    executa(QStringLiteral("UPDATE estoques_produtos SET quantidade = -2 WHERE id_produto = 2"));
    const QString texto = QString::fromUtf8(csv(porEstoqueEGrupo()).mid(3));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.produto);
        // The description is a middle column, so each expected cell appears between semicolons.
        EXPECT_TRUE(texto.contains(QLatin1Char(';') + caso.celula + QLatin1Char(';'))) << texto.toStdString();
    }
    // The row ends right after the value column, since this definition has no date column.
    EXPECT_TRUE(texto.contains(QStringLiteral(";\"'+CMD|' /C calc'!A0\";-2;-3\r\n"))) << texto.toStdString();
}

// The spreadsheet keeps each cell's type: numbers with the report's decimal places, dates as
// dates, texts as texts; every group footer and the summary sit where the report prints them,
// their amounts numbers under the total column.
TEST_F(MotorRelatorioTest, XlsxExportHasTypedCellsAndGroupTotals)
{
    produtos(4);
    // Three places for quantities and two for values give the cell formats "#,##0.000" and "\"R$
    // \"#,##0.00" checked below.
    executa(QStringLiteral("UPDATE casas_decimais SET quantidade = 3, valor = 2"));
    DefinicaoRelatorio d = porEstoqueEGrupo();
    // The date column is added to the query and the columns. Each product's date is 31/01/2026
    // plus its id in days, so product 2 expires on 02/02/2026.
    d.sql.replace(QStringLiteral("AS descricao_grupo"),
                  QStringLiteral("AS descricao_grupo, DATEADD(p.id_produto DAY TO DATE '2026-01-31') AS validade"));
    d.colunas.push_back({QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 25, Qt::AlignLeft, FormatoColuna::Data});
    const auto doc = gera(d);
    ASSERT_TRUE(doc);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("r.xlsx"));
    ASSERT_TRUE(ExportaXlsx(*doc, arquivo));
    const LeitorXlsx x(arquivo);

    // The title fills row 1 and the period row 2, both in column 1.
    EXPECT_EQ(x.celula(1, 1).texto, QStringLiteral("Itens por Estoque e Grupo"));
    EXPECT_EQ(x.celula(2, 1).texto, QStringLiteral("Período: 01/01/2026 a 31/01/2026"));
    // The captions row is found by its first cell, the first group's caption "Estoque".
    const int cabecalho = x.linhaCom(QStringLiteral("Estoque"));
    ASSERT_GT(cabecalho, 0);
    QStringList titulos;
    // The inner QMap iterates in column order, so the joined captions follow the sheet from left
    // to right.
    for (const CelulaXlsx& c : x.linhas().value(cabecalho))
        titulos << c.texto;
    EXPECT_EQ(titulos.join(QLatin1Char(';')),
              QStringLiteral("Estoque;Grupo;Cód.Produto;Descrição do Produto;Quantidade;Valor Total;Validade"));

    // Data rows: those with a product code; each in the order of the report.
    struct Linha {
        QString estoque, grupo, codigo;
        double quantidade, valor;
        QDate validade;
    };
    const Linha esperadas[] = {
        {QStringLiteral("ALMOXARIFADO"), QStringLiteral("FERRAMENTAS"), QStringLiteral("2"), 2, 3, QDate(2026, 2, 2)},
        {QStringLiteral("ALMOXARIFADO"), QStringLiteral("LIMPEZA"), QStringLiteral("1"), 1, 1.5, QDate(2026, 2, 1)},
        {QStringLiteral("DEPOSITO"), QStringLiteral("FERRAMENTAS"), QStringLiteral("4"), 4, 6, QDate(2026, 2, 4)},
        {QStringLiteral("DEPOSITO"), QStringLiteral("LIMPEZA"), QStringLiteral("3"), 3, 4.5, QDate(2026, 2, 3)},
    };
    QList<int> dados;
    // Data rows are taken from those below the captions that have text in column 3, the product
    // code. Group headers, footers and the summary leave that column empty.
    for (auto it = x.linhas().begin(); it != x.linhas().end(); ++it)
        if (it.key() > cabecalho && !it->value(3).texto.isEmpty())
            dados << it.key();
    ASSERT_EQ(dados.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Linha& e = esperadas[i];
        const int l = dados[i];
        EXPECT_EQ(x.celula(l, 1).texto, e.estoque);
        EXPECT_EQ(x.celula(l, 2).texto, e.grupo);
        EXPECT_EQ(x.celula(l, 3).texto, e.codigo);
        const CelulaXlsx q = x.celula(l, 5);
        EXPECT_TRUE(q.numerica);
        EXPECT_DOUBLE_EQ(q.numero, e.quantidade);
        EXPECT_EQ(q.formato, QStringLiteral("#,##0.000"));
        const CelulaXlsx v = x.celula(l, 6);
        EXPECT_TRUE(v.numerica);
        EXPECT_DOUBLE_EQ(v.numero, e.valor);
        EXPECT_EQ(v.formato, QStringLiteral("\"R$ \"#,##0.00"));
        const CelulaXlsx dt = x.celula(l, 7);
        EXPECT_TRUE(dt.numerica);
        // Dates are stored as day serials and turned back into QDate through the reader's
        // 1899-12-30 epoch.
        EXPECT_EQ(LeitorXlsx::data(dt.numero), e.validade);
        EXPECT_EQ(dt.formato, QStringLiteral("dd/mm/yyyy"));
    }

    // Footers and summary, in the report's order, right after the rows they close.
    const struct {
        QString rotulo;
        double valor;
        int depoisDe;  // the data row they follow
    } totais[] = {
        {QStringLiteral("Total do Grupo:"), 3, 0},     {QStringLiteral("Total do Grupo:"), 1.5, 1},
        {QStringLiteral("Total do Estoque:"), 4.5, 1}, {QStringLiteral("Total do Grupo:"), 6, 2},
        {QStringLiteral("Total do Grupo:"), 4.5, 3},   {QStringLiteral("Total do Estoque:"), 10.5, 3},
        {QStringLiteral("Total Geral:"), 15, 3},
    };
    // The search starts from the first data row, and each footer is searched only below the one
    // before it.
    int linha = dados[0];
    for (const auto& t : totais) {
        SCOPED_TRACE(t.rotulo.toStdString() + " " + std::to_string(t.valor));
        // The labels are matched without the trailing space of the definitions' prefixes. Starting
        // at linha + 1 keeps two consecutive "Total do Grupo:" footers from matching the same row.
        linha = x.linhaCom(t.rotulo, linha + 1);
        ASSERT_GT(linha, dados[t.depoisDe]);
        // The last data row has no next row, so footers after it are bounded only from below.
        if (t.depoisDe + 1 < 4)
            EXPECT_LT(linha, dados[t.depoisDe + 1]);
        const CelulaXlsx v = x.celula(linha, 6);
        EXPECT_TRUE(v.numerica);
        EXPECT_DOUBLE_EQ(v.numero, t.valor);
    }
    // The summary must be the last row in the sheet.
    EXPECT_EQ(x.linhas().lastKey(), linha);  // nothing after the summary
}

TEST_F(MotorRelatorioTest, FindVisitsEveryOccurrenceInOrderAndWrapsAround)
{
    produtos(130);
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    // The lowercase search still finds the uppercase row, and a match returns a band index that
    // paginaDaFaixa maps to a page.
    const int primeira = doc->localiza(QStringLiteral("produto 0001"), 0);
    ASSERT_GE(primeira, 0);
    EXPECT_EQ(doc->paginaDaFaixa(primeira), 0);
    const int ultima = doc->localiza(QStringLiteral("PRODUTO 0130"), 0);
    EXPECT_EQ(doc->paginaDaFaixa(ultima), doc->paginas() - 1);
    // "PRODUTO 001" is in 0010 to 0019 only.
    int f = doc->localiza(QStringLiteral("PRODUTO 001"), 0);
    QStringList achados;
    for (int i = 0; i < 11; ++i) {
        // A band's `indice` is its row index, and column 1 of that row is the description.
        achados << doc->textoCelula(doc->faixas()[size_t(f)].indice, 1);
        f = doc->localiza(QStringLiteral("PRODUTO 001"), f + 1);
    }
    EXPECT_EQ(achados.first(), QStringLiteral("PRODUTO 0010"));
    EXPECT_EQ(achados[9], QStringLiteral("PRODUTO 0019"));
    EXPECT_EQ(achados[10], QStringLiteral("PRODUTO 0010"));  // round to the beginning
    // A text found nowhere gives -1.
    EXPECT_EQ(doc->localiza(QStringLiteral("NAO EXISTE"), 0), -1);
}

// The preview opens on the first page, pages on, finds a text on a later page, and exports
// through the file chooser.
TEST_F(MotorRelatorioTest, PreviewNavigatesFindsAndExports)
{
    produtos(130);
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    // paginaAtual counts from 0 while the page spin box counts from 1, so page 1 shows as 2.
    TfPreviewRelatorio preview(doc);
    EXPECT_EQ(preview.paginaAtual(), 0);
    EXPECT_EQ(preview.lbTotalPaginas->text(), QStringLiteral("de %1").arg(doc->paginas()));
    EXPECT_FALSE(preview.btnAnterior->isEnabled());
    preview.btnProxima->click();
    EXPECT_EQ(preview.paginaAtual(), 1);
    EXPECT_EQ(preview.edPagina->value(), 2);
    preview.btnUltima->click();
    EXPECT_EQ(preview.paginaAtual(), doc->paginas() - 1);
    EXPECT_FALSE(preview.btnProxima->isEnabled());
    // Setting the spin box to 1 moves back to page 0, the first page.
    preview.edPagina->setValue(1);
    EXPECT_EQ(preview.paginaAtual(), 0);

    // 200% zoom must render the page wider than 1000 pixels.
    preview.cbZoom->setCurrentText(QStringLiteral("200%"));
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);
    EXPECT_GT(preview.imgPagina->pixmap().width(), 1000);

    // Find moves to the page of the first band containing the text, which is later than page 0.
    preview.edLocalizar->setText(QStringLiteral("PRODUTO 0120"));
    preview.btnLocalizar->click();
    EXPECT_EQ(preview.paginaAtual(), doc->paginaDaFaixa(doc->localiza(QStringLiteral("PRODUTO 0120"), 0)));
    EXPECT_GT(preview.paginaAtual(), 0);
    preview.edLocalizar->setText(QStringLiteral("NAO EXISTE"));
    preview.btnLocalizar->click();
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Texto não encontrado: NAO EXISTE"));

    QTemporaryDir dir;
    // Each export takes the next queued path as the file chooser's answer.
    apresentacao.arquivos.enqueue(dir.filePath(QStringLiteral("saida.pdf")));
    preview.btnExportarPdf->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("saida.pdf"))));
    apresentacao.arquivos.enqueue(dir.filePath(QStringLiteral("saida.csv")));
    preview.btnExportarCsv->click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("saida.csv"))));
    apresentacao.arquivos.enqueue(dir.filePath(QStringLiteral("saida.xlsx")));
    preview.btnExportarXlsx->click();
    EXPECT_EQ(LeitorXlsx(dir.filePath(QStringLiteral("saida.xlsx"))).celula(1, 1).texto, doc->titulo());
    // Given up: nothing written, nothing said.
    const int antes = mensagens.count();
    preview.btnExportarPdf->click();
    EXPECT_EQ(mensagens.count(), antes);
    // Printing goes through the presentation, which counts one print.
    preview.btnImprimir->click();
    EXPECT_EQ(apresentacao.impressoes, 1);
}

// Opened on "Largura da Página", the page fills the width the window gives it from the start, and
// follows the window when it is resized.
TEST_F(MotorRelatorioTest, PreviewOpensAtTheWidthOfTheWindow)
{
    produtos(2);
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    TfPreviewRelatorio preview(doc);
    // The window is shown and exposed before checking because the fitted width depends on the
    // viewport's real size. processEvents lets pending resize handling run.
    preview.resize(1000, 700);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.cbZoom->currentText(), QStringLiteral("Largura da Página"));
    const auto* rolagem = preview.findChild<QScrollArea*>(QStringLiteral("sbPaginas"));
    ASSERT_NE(rolagem, nullptr);
    // The page fits when it is never wider than the viewport and at most 40 pixels narrower.
    const auto cabe = [&] {
        const int largura = preview.imgPagina->pixmap().width();
        const int espaco = rolagem->viewport()->width();
        return largura <= espaco && largura >= espaco - 40;
    };
    EXPECT_TRUE(cabe()) << preview.imgPagina->pixmap().width() << " in " << rolagem->viewport()->width();
    EXPECT_GT(preview.imgPagina->pixmap().width(), 800);

    // After shrinking the window, the page must refit to the new viewport.
    preview.resize(700, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cabe()) << preview.imgPagina->pixmap().width() << " in " << rolagem->viewport()->width();
}

// An export proposes the user's documents, then the folder of the last export, and says where the
// file went.
TEST_F(MotorRelatorioTest, ExportProposesTheDocumentsThenTheLastFolderAndSaysWhereItWrote)
{
    produtos(2);
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    TfPreviewRelatorio preview(doc);
    QTemporaryDir dir;
    // The first proposal is expected in the user's documents folder, or in the home folder when
    // that folder does not exist.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString pastaInicial = QDir(documentos).exists() ? documentos : QDir::homePath();

    apresentacao.arquivos.enqueue(dir.filePath(QStringLiteral("relatorio.pdf")));
    preview.btnExportarPdf->click();
    ASSERT_EQ(apresentacao.sugestoes.size(), 1);
    // `sugestoes` records each path the chooser was offered, and the proposed file name ends with
    // the export's extension.
    EXPECT_EQ(QFileInfo(apresentacao.sugestoes[0]).absolutePath(), QDir(pastaInicial).absolutePath());
    EXPECT_TRUE(apresentacao.sugestoes[0].endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Relatório exportado para o arquivo ") +
                                         QDir::toNativeSeparators(dir.filePath(QStringLiteral("relatorio.pdf"))) +
                                         QStringLiteral("."));

    // The next one, a spreadsheet this time, is proposed where the last one went.
    apresentacao.arquivos.enqueue(dir.filePath(QStringLiteral("planilha.csv")));
    preview.btnExportarCsv->click();
    ASSERT_EQ(apresentacao.sugestoes.size(), 2);
    // The CSV proposal uses the folder of the previous PDF export, even though it is a different
    // kind of file.
    EXPECT_EQ(QFileInfo(apresentacao.sugestoes[1]).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("planilha.csv"))));
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Relatório exportado para o arquivo ") +
                                         QDir::toNativeSeparators(dir.filePath(QStringLiteral("planilha.csv"))) +
                                         QStringLiteral("."));
}

TEST_F(MotorRelatorioTest, ExportToAnUnwritablePlaceSaysSo)
{
    produtos(2);
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    TfPreviewRelatorio preview(doc);
    // A path under a folder that does not exist makes both the PDF and the XLSX export report that
    // the file could not be written.
    apresentacao.arquivos.enqueue(QStringLiteral("/pasta/que/nao/existe/r.pdf"));
    preview.btnExportarPdf->click();
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Não foi possível gravar o arquivo /pasta/que/nao/existe/r.pdf."));
    apresentacao.arquivos.enqueue(QStringLiteral("/pasta/que/nao/existe/r.xlsx"));
    preview.btnExportarXlsx->click();
    EXPECT_EQ(mensagens.last().text, QStringLiteral("Não foi possível gravar o arquivo /pasta/que/nao/existe/r.xlsx."));
}


// ---- long reports: shown while still being read ---------------------------------------------

// The preview gets a long report as soon as its first page is laid out, before the last row is
// read; the footer waits for the count. The caller then gets it whole, laid out as if it had been
// read at once. A presentation that does not take it so (the command line's, which writes the
// file at once) gets it whole.
TEST_F(MotorRelatorioTest, LongReportIsShownOnceItsFirstPageIsLaidOut)
{
    // With enquantoLe left unset, the presentation is handed the finished document with all 2500
    // rows.
    produtos(2500);
    int linhasInteiro = -1;
    apresentacao.aoMostrar = [&](DocumentoRelatorio& d) { linhasInteiro = d.completo() ? d.linhas() : -1; };
    ASSERT_TRUE(gera(lista()));
    EXPECT_EQ(linhasInteiro, 2500);

    // With enquantoLe set, the document is handed over early: incomplete, with fewer than 2500
    // rows, at least one page ready and the footer count shown as "...".
    apresentacao.enquantoLe = true;
    int linhasAoMostrar = -1;
    bool completoAoMostrar = true;
    QString rodapeAoMostrar;
    apresentacao.aoMostrar = [&](DocumentoRelatorio& d) {
        linhasAoMostrar = d.linhas();
        completoAoMostrar = d.completo();
        rodapeAoMostrar = d.textoRodapeDireita(0);
        EXPECT_GE(d.paginasProntas(), 1);
    };
    const auto doc = gera(lista());
    ASSERT_TRUE(doc);
    EXPECT_FALSE(completoAoMostrar);
    EXPECT_LT(linhasAoMostrar, 2500);
    EXPECT_EQ(rodapeAoMostrar, QStringLiteral("Página: 1 de ..."));

    ASSERT_TRUE(doc->completo());
    EXPECT_EQ(doc->linhas(), 2500);
    // A document built in one pass is the reference for the page count, the footer and each page's
    // bands.
    const auto inteiro = MontaDocumento(db.connection(), lista());
    ASSERT_TRUE(inteiro);
    ASSERT_EQ(doc->paginas(), inteiro->paginas());
    EXPECT_EQ(doc->textoRodapeDireita(0), QStringLiteral("Página: 1 de %1").arg(inteiro->paginas()));
    ASSERT_EQ(doc->faixas().size(), inteiro->faixas().size());
    for (int p = 0; p < doc->paginas(); ++p)
        EXPECT_EQ(doc->faixasDaPagina(p), inteiro->faixasDaPagina(p)) << p;
}

// Laid out in small batches, groups that span batches get the same footers and totals as when
// every row is laid out at once.
TEST_F(MotorRelatorioTest, LayoutInBatchesMatchesTheLayoutOfEveryRowAtOnce)
{
    produtos(300);
    DefinicaoRelatorio d = porEstoqueEGrupo();
    // A limit of 300 lists all 300 products, so groups span many batches.
    d.parametros = {{QStringLiteral("limite"), 300}};
    const auto inteiro = MontaDocumento(db.connection(), d);
    const auto aosPoucos = AbreDocumento(db.connection(), d);
    int lotes = 0;
    // Batches of seven rows are loaded until carregaMais returns false. 300 rows need more than 40
    // such batches.
    while (aosPoucos->carregaMais(7))
        ++lotes;
    ASSERT_TRUE(inteiro);
    ASSERT_GT(lotes, 40);
    ASSERT_TRUE(aosPoucos->completo());
    ASSERT_EQ(aosPoucos->faixas().size(), inteiro->faixas().size());
    for (size_t f = 0; f < inteiro->faixas().size(); ++f) {
        const FaixaRelatorio& a = aosPoucos->faixas()[f];
        const FaixaRelatorio& b = inteiro->faixas()[f];
        EXPECT_EQ(a.tipo, b.tipo) << f;
        EXPECT_EQ(a.indice, b.indice) << f;
        // The positions are compared as floats, allowing for rounding from adding them up in a
        // different order.
        EXPECT_FLOAT_EQ(a.y, b.y) << f;
        EXPECT_EQ(aosPoucos->textoFaixa(a), inteiro->textoFaixa(b)) << f;
    }
    EXPECT_EQ(aosPoucos->paginas(), inteiro->paginas());
    EXPECT_EQ(aosPoucos->totalGeral(), inteiro->totalGeral());
}

// The preview reads the rest of the rows while it is open, growing its page count; the last page,
// find and the exports read what is left at once (given up, the reading goes on in the
// background); closed early, it drops the rest.
TEST_F(MotorRelatorioTest, PreviewReadsTheRestOfALongReportWhileShown)
{
    produtos(2500);
    {
        // Each block opens a fresh document with only 100 rows loaded before the preview takes it.
        const auto doc = AbreDocumento(db.connection(), lista());
        doc->carregaMais(100);
        TfPreviewRelatorio preview(doc);
        preview.show();
        EXPECT_TRUE(preview.lbTotalPaginas->text().endsWith(QStringLiteral("...")));
        EXPECT_TRUE(preview.btnUltima->isEnabled());
        // The preview keeps reading while events are processed. The loop stops once loading ends
        // or after 1000 rounds.
        for (int i = 0; i < 1000 && doc->carregando(); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(doc->completo());
        EXPECT_EQ(doc->linhas(), 2500);
        EXPECT_EQ(preview.lbTotalPaginas->text(), QStringLiteral("de %1").arg(doc->paginas()));
        EXPECT_EQ(preview.edPagina->maximum(), doc->paginas());
    }
    {
        const auto doc = AbreDocumento(db.connection(), lista());
        doc->carregaMais(100);
        TfPreviewRelatorio preview(doc);
        // Going to the last page reads every remaining row before moving, even with the preview
        // never shown.
        preview.btnUltima->click();
        EXPECT_TRUE(doc->completo());
        EXPECT_EQ(preview.paginaAtual(), doc->paginas() - 1);
        EXPECT_FALSE(preview.btnProxima->isEnabled());
    }
    {
        const auto doc = AbreDocumento(db.connection(), lista());
        doc->carregaMais(100);
        TfPreviewRelatorio preview(doc);
        preview.show();
        preview.edLocalizar->setFocus();
        // Pressing Return in the find field runs the search, and finding reads the rest first.
        QTest::keyClicks(preview.edLocalizar, QStringLiteral("PRODUTO 2400"));
        QTest::keyClick(preview.edLocalizar, Qt::Key_Return);
        EXPECT_TRUE(doc->completo());
        EXPECT_EQ(preview.paginaAtual(), doc->paginaDaFaixa(doc->localiza(QStringLiteral("PRODUTO 2400"), 0)));
    }
    {
        // The wait for the last page given up: the rest is still read in the background.
        const auto doc = AbreDocumento(db.connection(), lista());
        doc->carregaMais(100);
        TfPreviewRelatorio preview(doc);
        // cancelarApos makes the wait for the last page give up, and it is reset to -1 right
        // after. The document stays incomplete but keeps loading.
        apresentacao.cancelarApos = 1000;
        preview.btnUltima->click();
        apresentacao.cancelarApos = -1;
        EXPECT_FALSE(doc->completo());
        EXPECT_TRUE(doc->carregando());
        for (int i = 0; i < 1000 && doc->carregando(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(doc->completo());
        // Once reading has finished, the last page can be reached.
        preview.btnUltima->click();
        EXPECT_EQ(preview.paginaAtual(), doc->paginas() - 1);
    }
    // The document is held outside the preview's scope so it can be checked after the preview is
    // destroyed.
    std::shared_ptr<DocumentoRelatorio> fechado = AbreDocumento(db.connection(), lista());
    fechado->carregaMais(100);
    {
        TfPreviewRelatorio preview(fechado);
        preview.show();
    }
    // Closing the preview stops reading and leaves exactly the 100 rows loaded before.
    EXPECT_FALSE(fechado->carregando());
    EXPECT_FALSE(fechado->completo());
    EXPECT_EQ(fechado->linhas(), 100);
    // None of the blocks above may have raised a message.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
}

// A long report's PDF is painted in runs at once and joined: every page in order, each counting
// "Página: N de M", every row once.
TEST_F(MotorRelatorioTest, LongPdfIsWholeAndInOrder)
{
    produtos(2500);
    const auto doc = MontaDocumento(db.connection(), lista());
    ASSERT_TRUE(doc);
    // 2500 rows give at least 40 pages, enough to be painted in runs.
    ASSERT_GE(doc->paginas(), 40);  // long enough to be painted in runs
    QStringList paginas = TextoPdf(*doc).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), doc->paginas());
    int produto = 0;
    for (int i = 0; i < paginas.size(); ++i) {
        SCOPED_TRACE(i);
        const QString pagina = Simplifica(paginas[i]);
        EXPECT_TRUE(NaOrdem(pagina, {QStringLiteral("Lista de Produtos"), QStringLiteral("Página: %1 de %2").arg(i + 1).arg(doc->paginas())}));
        const QRegularExpression linha(QStringLiteral("PRODUTO (\\d{4})"));
        // Each row's number must be exactly one more than the last one seen, across page
        // boundaries. That catches rows that are missing, repeated or out of order.
        for (auto it = linha.globalMatch(pagina); it.hasNext();)
            EXPECT_EQ(it.next().captured(1).toInt(), ++produto);
    }
    // The last number counted must be 2500.
    EXPECT_EQ(produto, 2500);
}

} // namespace
} // namespace qm::test
