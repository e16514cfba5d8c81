// Joining PDF files written apart by QPdfWriter into one: pages in order with their texts,
// images and orientations, the first part's title, what poppler reads without complaint; and
// inputs not in QPdfWriter's form refused without writing anything.

#include "JuntaPdf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace qm::relatorios;

namespace qm::test {
namespace {

// Builds PDF parts, either with QPdfWriter or by hand, joins them with JuntaPdfs through Junta,
// and checks the result with poppler's command-line tools. EscreveParte draws the numbered pages a
// Parte describes; MontaPdf assembles a file from raw object bodies with its own cross-reference
// table, ObjetosSimples supplies a one-page set of objects, and PdfSimples combines the two.
// Executa runs a tool and fails the test on a timeout or nonzero exit, while Grava writes bytes
// where the tools can read them. Every refused input must give false and an empty output.
struct Parte {
    QString titulo;
    int primeira;      // number of the part's first page in the joined document
    int paginas;
    // Landscape parts give pages wider than tall in pdfinfo's page sizes.
    bool paisagem;
    int paginaImagem;  // page of the part (from 0) with the red picture, -1 for none
};

// A part as the report export writes it: 600 dpi, A4, texts with accents, a line under each
// title, a picture on one page.
QByteArray EscreveParte(const Parte& parte, int total, QPagedPaintDevice::PdfVersion versao)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter, declared after the writer, ends first and the writer follows at the close
        // of this scope, so the buffer holds a finished file before it is returned.
        QPdfWriter pdf(&buffer);
        // At 600 dots to the inch the coordinates below are in 1/600 inch, so 600 is one inch from
        // the page edge with zero margins.
        pdf.setResolution(600);
        pdf.setPdfVersion(versao);
        pdf.setTitle(parte.titulo);
        pdf.setCreator(QStringLiteral("Quelmar Almoxarifado"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(parte.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&pdf);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        for (int i = 0; i < parte.paginas; ++i) {
            // Every page after the first needs newPage; the first is already open.
            if (i > 0)
                pdf.newPage();
            const int pagina = parte.primeira + i;
            // The part's first page plus i, so the joined text runs from 1 to total in order.
            p.drawText(600, 600, QStringLiteral("Página %1 de %2").arg(pagina).arg(total));
            p.drawLine(600, 700, 4000, 700);
            p.drawText(600, 1000, QStringLiteral("Descrição: parafuso sextavado nº %1 (ação)").arg(pagina));
            if (i == parte.paginaImagem) {
                QImage imagem(60, 30, QImage::Format_RGB32);
                imagem.fill(Qt::red);
                // The picture fills 1 to 3 inches across and 2 to 3 inches down; the page check
                // samples its centre.
                p.drawImage(QRect(600, 1200, 1200, 600), imagem);
            }
        }
    }
    return bytes;
}

// Standard output and error of a tool; an empty erros means poppler printed no warning.
struct Saida {
    QString texto;
    QString erros;
};

Saida Executa(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // The failure is recorded but the output is still returned, so the callers' own checks show
    // what was read.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        ADD_FAILURE() << programa.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString Grava(const QTemporaryDir& dir, const QString& nome, const QByteArray& bytes)
{
    const QString arquivo = dir.filePath(nome);
    QFile f(arquivo);
    // f closes when it goes out of scope at the return, so the file is complete before any tool
    // reads it.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return arquivo;
}

QByteArray Junta(const std::vector<QByteArray>& partes, bool* ok)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    *ok = JuntaPdfs(partes, buffer);
    return bytes;
}

// A PDF in QPdfWriter's layout from object bodies (object i + 1 is corpos[i]) and trailer
// entries besides /Size, for the cases QPdfWriter cannot be made to write.
QByteArray MontaPdf(const QList<QByteArray>& corpos, const QByteArray& trailer)
{
    QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QList<qsizetype> posicoes;
    for (qsizetype i = 0; i < corpos.size(); ++i) {
        // Offsets are taken before each object is appended, so each points at its "n 0 obj".
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + corpos[i] + "\nendobj\n";
    }
    const qsizetype tabela = pdf.size();
    // Entry 0 is the free head with generation 65535 and /Size counts it, so 7 objects give "0 8"
    // and /Size 8.
    pdf += "xref\n0 " + QByteArray::number(corpos.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(corpos.size() + 1) + "\n" + trailer + ">>\nstartxref\n"
        + QByteArray::number(tabela) + "\n%%EOF\n";
    return pdf;
}

// One page showing `texto` in Helvetica, its content stream's length in object 7.
QList<QByteArray> ObjetosSimples(const QByteArray& texto)
{
    // The text goes straight into a literal string, so text that looks like references or keywords
    // ends up inside the stream data.
    const QByteArray conteudo = "BT /F1 14 Tf 72 720 Td (" + texto + ") Tj ET";
    // Object 1 is the info dictionary, 2 the catalog, 3 the page tree, 4 the page, 5 the content
    // stream, 6 the font and 7 the stream length; list index i holds object i + 1.
    return {"<< /Title (Simples) >>",
            "<< /Type /Catalog /Pages 3 0 R >>",
            "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> >> >>",
            "<< /Length 7 0 R >>\nstream\n" + conteudo + "\nendstream",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
            QByteArray::number(conteudo.size())};
}

QByteArray PdfSimples(const QByteArray& texto)
{
    return MontaPdf(ObjetosSimples(texto), "/Info 1 0 R\n/Root 2 0 R\n");
}

TEST(JuntaPdfTest, PartesDoQPdfWriterViramUmDocumentoComAsPaginasEmOrdem)
{
    // Three parts of different lengths and orientations; the later parts' titles must not win
    const std::vector<Parte> partes = {
        {QStringLiteral("Relatório de Saídas"), 1, 3, false, 1},
        {QStringLiteral("Parte dois"), 4, 2, true, -1},
        {QStringLiteral("Parte três"), 6, 4, false, 2},
    };
    // 3 + 2 + 4 pages.
    const int total = 9;
    const struct {
        QPagedPaintDevice::PdfVersion versao;
        const char* nome;
        const char* versaoLida;
    } versoes[] = {
        {QPagedPaintDevice::PdfVersion_1_4, "1.4", "1.4"},
        {QPagedPaintDevice::PdfVersion_A1b, "PDF/A-1b", "1.4"},
        {QPagedPaintDevice::PdfVersion_1_6, "1.6", "1.6"},
    };
    for (const auto& v : versoes) {
        SCOPED_TRACE(v.nome);
        std::vector<QByteArray> bytes;
        for (const Parte& parte : partes)
            bytes.push_back(EscreveParte(parte, total, v.versao));
        bool ok = false;
        const QByteArray junto = Junta(bytes, &ok);
        ASSERT_TRUE(ok);
        // One catalog and one document information, the first part's
        EXPECT_EQ(junto.count("/Type /Catalog"), 1);
        EXPECT_EQ(junto.count("/Title"), 1);
        // Only the PDF/A-1b parts carry an /ID, and the joined file keeps one.
        EXPECT_EQ(junto.contains("/ID ["), v.versao == QPagedPaintDevice::PdfVersion_A1b);

        QTemporaryDir dir;
        const QString arquivo = Grava(dir, QStringLiteral("junto.pdf"), junto);
        const Saida info = Executa(QStringLiteral("/usr/bin/pdfinfo"),
                                   {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                    QString::number(total), arquivo});
        EXPECT_EQ(info.erros, QString());
        EXPECT_TRUE(info.texto.contains(QRegularExpression(QStringLiteral("^Pages: +9$"),
                                                           QRegularExpression::MultilineOption)))
            << info.texto.toStdString();
        EXPECT_TRUE(info.texto.contains(QRegularExpression(QStringLiteral("^Title: +Relatório de Saídas$"),
                                                           QRegularExpression::MultilineOption)))
            << info.texto.toStdString();
        EXPECT_TRUE(info.texto.contains(QRegularExpression(QStringLiteral("^PDF version: +%1$").arg(QLatin1String(v.versaoLida)),
                                                           QRegularExpression::MultilineOption)))
            << info.texto.toStdString();
        const QRegularExpression tamanho(QStringLiteral("^Page +(\\d+) size: +([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
        QList<bool> paisagens;
        for (auto it = tamanho.globalMatch(info.texto); it.hasNext();) {
            const auto m = it.next();
            paisagens << (m.captured(2).toDouble() > m.captured(3).toDouble());
        }
        // Part two, pages 4 and 5, is landscape; every other page is portrait.
        EXPECT_EQ(paisagens, QList<bool>({false, false, false, true, true, false, false, false, false}));

        const Saida texto = Executa(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        EXPECT_EQ(texto.erros, QString());
        const QStringList paginas = texto.texto.split(QLatin1Char('\f'));
        ASSERT_EQ(paginas.size(), total + 1);  // a form feed ends every page
        for (int i = 0; i < total; ++i) {
            EXPECT_TRUE(paginas[i].contains(QStringLiteral("Página %1 de 9").arg(i + 1))) << paginas[i].toStdString();
            EXPECT_TRUE(paginas[i].contains(QStringLiteral("Descrição: parafuso sextavado nº %1 (ação)").arg(i + 1)))
                << paginas[i].toStdString();
        }

        // The pictures on pages 2 and 8, drawn from their own part's image object
        for (const int pagina : {2, 8, 3}) {
            const QString png = dir.filePath(QStringLiteral("p%1").arg(pagina));
            Executa(QStringLiteral("/usr/bin/pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"), QString::number(pagina),
                     QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), arquivo, png});
            const QImage imagem(png + QStringLiteral(".png"));
            ASSERT_FALSE(imagem.isNull());
            const QColor centro = imagem.pixelColor(60, 75);  // (1 + 1) x (2 + 0.5) inches at 30 dpi
            const bool vermelho = centro.red() > 200 && centro.green() < 80 && centro.blue() < 80;
            EXPECT_EQ(vermelho, pagina != 3) << "page " << pagina << ": " << centro.name().toStdString();
        }
    }
}

TEST(JuntaPdfTest, BytesDosFluxosPassamSemMudancaEUmaParteSaiComoEstava)
{
    // Content streams holding what looks like references and object ends: only the
    // dictionaries' references take the new numbers
    bool ok = false;
    // The texts hold "4 0 R endobj" and "2 0 R endstream"; both must come out unchanged as the
    // text of their pages.
    const QByteArray junto = Junta({PdfSimples("Um: 4 0 R endobj"), PdfSimples("Dois: 2 0 R endstream")}, &ok);
    ASSERT_TRUE(ok);
    QTemporaryDir dir;
    const QString arquivo = Grava(dir, QStringLiteral("junto.pdf"), junto);
    const Saida info = Executa(QStringLiteral("/usr/bin/pdfinfo"), {arquivo});
    EXPECT_EQ(info.erros, QString());
    EXPECT_TRUE(info.texto.contains(QRegularExpression(QStringLiteral("^Pages: +2$"), QRegularExpression::MultilineOption)));
    const Saida texto = Executa(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    const QStringList paginas = texto.texto.split(QLatin1Char('\f'));
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_EQ(paginas[0].trimmed(), QStringLiteral("Um: 4 0 R endobj"));
    EXPECT_EQ(paginas[1].trimmed(), QStringLiteral("Dois: 2 0 R endstream"));

    const QByteArray parte = EscreveParte({QStringLiteral("Só uma"), 1, 2, true, 0}, 2, QPagedPaintDevice::PdfVersion_1_4);
    // A single part comes back byte for byte.
    EXPECT_EQ(Junta({parte}, &ok), parte);
    EXPECT_TRUE(ok);
}

TEST(JuntaPdfTest, ParteForaDaFormaDoQPdfWriterDaFalsoSemEscreverNada)
{
    const QByteArray boa = EscreveParte({QStringLiteral("Boa"), 1, 2, false, 0}, 4, QPagedPaintDevice::PdfVersion_1_4);
    const QByteArray simples = PdfSimples("Texto");
    const auto troca = [](QByteArray bytes, const QByteArray& de, const QByteArray& para) {
        EXPECT_TRUE(bytes.contains(de)) << de.toStdString();
        return bytes.replace(de, para);
    };
    const auto comObjetos = [](const std::function<void(QList<QByteArray>&)>& muda) {
        QList<QByteArray> objetos = ObjetosSimples("Texto");
        muda(objetos);
        return MontaPdf(objetos, "/Info 1 0 R\n/Root 2 0 R\n");
    };
    // 10 is the length of "startxref\n", so this is the first digit of the offset, replaced up to
    // the line end by 99999999.
    const qsizetype startxref = boa.lastIndexOf("startxref\n") + 10;
    QByteArray foraDoArquivo = boa;
    foraDoArquivo.replace(startxref, boa.indexOf('\n', startxref) - startxref, "99999999");
    QByteArray entradaForaDaTabela = boa;
    // 9 is the length of "65535 f \n", so this is the start of object 1's 10-digit offset in the
    // last table, set to 999999.
    const qsizetype primeiraEntrada = boa.indexOf("65535 f \n", boa.lastIndexOf("\nxref\n")) + 9;
    entradaForaDaTabela.replace(primeiraEntrada, 10, "0000999999");
    // An update appended the way editors save: a new table whose trailer points at the old one
    QByteArray atualizada = simples;
    const qsizetype objetoNovo = atualizada.size();
    // Object 8 sits after the old %%EOF; the new section lists only entries 0 and 8, and /Prev
    // points at the first table.
    atualizada += "8 0 obj\n<< /Title (Nova) >>\nendobj\n";
    const qsizetype tabelaNova = atualizada.size();
    atualizada += "xref\n0 1\n0000000000 65535 f \n8 1\n" + QByteArray::number(objetoNovo).rightJustified(10, '0')
        + " 00000 n \ntrailer\n<< /Size 9 /Root 2 0 R /Info 8 0 R /Prev " + QByteArray::number(simples.lastIndexOf("xref"))
        + " >>\nstartxref\n" + QByteArray::number(tabelaNova) + "\n%%EOF\n";

    const struct {
        const char* caso;
        std::vector<QByteArray> partes;
    } casos[] = {
        {"nenhuma parte", {}},
        {"lixo", {boa, QByteArray("isto não é um PDF")}},
        {"parte vazia", {boa, QByteArray()}},
        {"parte truncada", {boa, boa.left(boa.size() * 2 / 3)}},
        {"startxref fora do arquivo", {foraDoArquivo, boa}},
        {"objeto além da tabela", {boa, entradaForaDaTabela}},
        {"atualização incremental", {boa, atualizada}},
        {"trailer cifrado", {MontaPdf(ObjetosSimples("x"), "/Info 1 0 R\n/Root 2 0 R\n/Encrypt 1 0 R\n"), boa}},
        {"referência a objeto inexistente", {boa, troca(simples, "/Contents 5 0 R", "/Contents 9 0 R")}},
        {"comprimento do fluxo errado", {boa, comObjetos([](QList<QByteArray>& o) { o[6] = "3"; })}},
        {"sumário no catálogo",
         {boa, comObjetos([](QList<QByteArray>& o) {
              // The catalog gains /Outlines pointing at a new object 8.
              o[1] = "<< /Type /Catalog /Pages 3 0 R /Outlines 8 0 R >>";
              o << "<< /Type /Outlines /Count 0 >>";
          })}},
        {"árvore de páginas aninhada",
         {boa, comObjetos([](QList<QByteArray>& o) {
              // The page's parent becomes a new /Pages node, object 8, placed under the root.
              o[2] = "<< /Type /Pages /Kids [8 0 R] /Count 1 >>";
              o[3].replace("/Parent 3 0 R", "/Parent 8 0 R");
              o << "<< /Type /Pages /Parent 3 0 R /Kids [4 0 R] /Count 1 >>";
          })}},
        {"string sem fim", {boa, troca(simples, "/Title (Simples)", "/Title (Simples ")}},
        {"aninhamento sem fim", {boa, comObjetos([](QList<QByteArray>& o) { o[0] = QByteArray(5000, '['); })}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        bool ok = true;
        // Each refusal must leave the output empty as well as return false.
        EXPECT_EQ(Junta(c.partes, &ok), QByteArray());
        EXPECT_FALSE(ok);
    }

    // Bytes changed anywhere outside the stream data: joined or refused, never read past the
    // part nor half written
    const QByteArray estrutura = simples;
    // Every byte of simples is set in turn to each of six characters; any result that is refused
    // must have produced no bytes.
    for (qsizetype i = 0; i < estrutura.size(); ++i) {
        for (const char c : {'\0', '(', '<', '[', '9', ' '}) {
            QByteArray mudada = estrutura;
            mudada[i] = c;
            bool juntou = false;
            const QByteArray saida = Junta({boa, mudada}, &juntou);
            if (!juntou)
                ASSERT_EQ(saida, QByteArray()) << i << " " << c;
        }
    }
}

} // namespace
} // namespace qm::test
