#include "ExportaRelatorio.h"

#include "DisplayMask.h"
#include "JuntaPdf.h"
#include "MotorRelatorio.h"

#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>
#include <QStringBuilder>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

namespace qm::relatorios {

namespace {

// A spreadsheet that opens the file runs a cell starting with one of these as a formula
// ("=HYPERLINK(...)", "=CMD|..."): a text typed by anyone would become code on the machine that
// opens the export.
bool pareceFormula(const QString& texto)
{
    static const QString kInicios = QStringLiteral("=+-@\t\r");
    return !texto.isEmpty() && kInicios.contains(texto.front());
}

// A text cell: quoted when it holds a separator, a quotation mark or a line break; one that a
// spreadsheet would take for a formula gets a leading apostrophe inside quotes, so it is read as
// the text it is.
QString campoCsv(const QString& texto)
{
    const bool formula = pareceFormula(texto);
    if (!formula && !texto.contains(QLatin1Char(';')) && !texto.contains(QLatin1Char('"'))
        && !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return texto;
    QString t = texto;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') % (formula ? QStringLiteral("'") : QString()) % t % QLatin1Char('"');
}

// A number, a date: written as it is ("-5" stays a number); quoted only for a separator.
QString campoCsvNumero(const QString& texto)
{
    return pareceFormula(texto) && texto.front() != u'-' ? campoCsv(texto) : texto;
}

// The value for a spreadsheet: numbers plain, dates dd/mm/yyyy, texts trimmed.
QString valorCsv(const DocumentoRelatorio& d, int linha, int coluna)
{
    const QVariant& v = d.valor(linha, coluna);
    switch (d.colunas()[size_t(coluna)].formato) {
    case FormatoColuna::Texto: return v.toString().trimmed();
    case FormatoColuna::Data: return formatWithMask(v, QStringLiteral("dd/mm/yyyy"));
    case FormatoColuna::Quantidade:
    case FormatoColuna::Valor: return formatWithMask(v, QString());
    }
    return v.toString();
}

std::function<bool(int)> avisoPaginas(ProgressoRelatorio* progresso, int total)
{
    if (!progresso)
        return {};
    return [progresso, total](int pagina) { return progresso->avanca(pagina + 1, total); };
}

} // namespace

namespace {

// Pages of a report below which one painter writes the whole PDF: splitting a short report gains
// nothing the joining does not spend again.
constexpr int kPaginasParaDividir = 40;

QPdfWriter* novoPdf(QIODevice* destino, const DocumentoRelatorio& documento)
{
    auto* pdf = new QPdfWriter(destino);
    pdf->setResolution(600);
    pdf->setTitle(documento.titulo());
    pdf->setCreator(QStringLiteral("Quelmar Almoxarifado"));
    return pdf;
}

// Pages [de, ate] as a PDF in a file of their own (mapped back into memory for the joining, so a
// long report's parts need not fit in memory). `continua` is told each page and stops on false.
struct ParteImpressa {
    QTemporaryFile arquivo;
    bool ok = false;

    void imprime(const DocumentoRelatorio& documento, int de, int ate, const std::function<bool(int)>& continua)
    {
        if (!arquivo.open())
            return;
        std::unique_ptr<QPdfWriter> pdf(novoPdf(&arquivo, documento));
        ok = documento.imprime(*pdf, de, ate, continua);
        pdf.reset();
        ok = ok && arquivo.flush();
    }

    QByteArray bytes()
    {
        const qint64 tamanho = arquivo.size();
        uchar* mapa = tamanho > 0 ? arquivo.map(0, tamanho) : nullptr;
        return mapa ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapa), qsizetype(tamanho)) : QByteArray();
    }
};

// Qt's PDF writer takes and frees large buffers for every page; with glibc's defaults the freed
// memory goes back to the system each time and comes back as fresh pages, which cost more than
// writing the page (3 s of a 3 000-page report). While a PDF is written, freed memory is kept for
// the next page; afterwards the defaults come back and what is left over is returned.
class MemoriaDoPdf {
public:
    MemoriaDoPdf()
    {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    ~MemoriaDoPdf()
    {
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        malloc_trim(0);
    }
};

// The whole document by one painter.
bool ExportaPdfInteiro(const DocumentoRelatorio& documento, const QString& arquivo, ProgressoRelatorio* progresso)
{
    QFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly))
        return false;
    std::unique_ptr<QPdfWriter> pdf(novoPdf(&destino, documento));
    bool completo = true;
    const auto aviso = avisoPaginas(progresso, documento.paginas());
    const bool ok = documento.imprime(*pdf, 0, documento.paginas() - 1, [&](int pagina) {
        if (aviso && !aviso(pagina)) {
            completo = false;
            return false;
        }
        return true;
    });
    pdf.reset();
    return ok && completo && destino.flush();
}

} // namespace

bool ExportaPdf(const DocumentoRelatorio& documento, const QString& arquivo, ProgressoRelatorio* progresso)
{
    MemoriaDoPdf memoria;
    QFile teste(arquivo);
    if (!teste.open(QIODevice::WriteOnly))
        return false;
    teste.close();
    const int paginas = documento.paginas();
    const int partes = documento.pinturaSimultanea() && paginas >= kPaginasParaDividir
                           ? std::clamp(QThread::idealThreadCount(), 1, 4)
                           : 1;

    if (partes == 1)
        return ExportaPdfInteiro(documento, arquivo, progresso);

    // A long report: each processor paints a run of pages into a PDF of its own, at once, and the
    // runs are joined into one file. This thread paints the first run and keeps the progress
    // window (the only one that may touch it) up to date with every run's pages.
    std::vector<std::unique_ptr<ParteImpressa>> impressas;
    for (int k = 0; k < partes; ++k)
        impressas.push_back(std::make_unique<ParteImpressa>());
    std::atomic<int> feitas{0};
    std::atomic<bool> cancelado{false};
    std::atomic<int> ativas{partes - 1};
    const auto inicio = [&](int k) { return int(qint64(paginas) * k / partes); };
    const auto outraPagina = [&](int) {
        feitas.fetch_add(1, std::memory_order_relaxed);
        return !cancelado.load(std::memory_order_relaxed);
    };
    std::vector<std::thread> pintores;
    for (int k = 1; k < partes; ++k)
        pintores.emplace_back([&, k] {
            impressas[size_t(k)]->imprime(documento, inicio(k), inicio(k + 1) - 1, outraPagina);
            ativas.fetch_sub(1);
        });
    const auto avisa = [&] {
        if (progresso && !progresso->avanca(feitas.load(std::memory_order_relaxed), paginas))
            cancelado = true;
    };
    impressas[0]->imprime(documento, 0, inicio(1) - 1, [&](int pagina) {
        outraPagina(pagina);
        avisa();
        return !cancelado.load();
    });
    while (ativas.load() > 0) {
        avisa();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::thread& t : pintores)
        t.join();
    if (cancelado || !std::all_of(impressas.begin(), impressas.end(), [](const auto& p) { return p->ok; }))
        return false;

    std::vector<QByteArray> bytes;
    for (const auto& p : impressas)
        bytes.push_back(p->bytes());
    QSaveFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly))
        return false;
    if (!JuntaPdfs(bytes, destino)) {
        // Not the form the joining knows (another Qt's writer): the whole document in one run.
        destino.cancelWriting();
        return ExportaPdfInteiro(documento, arquivo, progresso);
    }
    return destino.commit();
}

bool ExportaCsv(const DocumentoRelatorio& documento, const QString& arquivo)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QStringList titulos;
    for (const GrupoRelatorio& g : documento.grupos()) {
        QString t = g.cabecalho.trimmed();  // "Estoque: " heads the column "Estoque"
        if (t.endsWith(QLatin1Char(':')))
            t.chop(1);
        titulos << campoCsv(t);
    }
    for (const ColunaRelatorio& c : documento.colunas())
        titulos << campoCsv(c.titulo);
    QByteArray dados("\xEF\xBB\xBF");
    dados += titulos.join(QLatin1Char(';')).toUtf8() + "\r\n";
    const int niveis = int(documento.grupos().size());
    const int colunas = int(documento.colunas().size());
    for (int linha = 0; linha < documento.linhas(); ++linha) {
        QStringList campos;
        for (int nivel = 0; nivel < niveis; ++nivel)
            campos << campoCsv(documento.textoGrupo(linha, nivel).mid(documento.grupos()[size_t(nivel)].cabecalho.size()));
        for (int c = 0; c < colunas; ++c)
            campos << (documento.colunas()[size_t(c)].formato == FormatoColuna::Texto
                           ? campoCsv(valorCsv(documento, linha, c))
                           : campoCsvNumero(valorCsv(documento, linha, c)));
        dados += campos.join(QLatin1Char(';')).toUtf8() + "\r\n";
        if (dados.size() > (1 << 20)) {
            if (f.write(dados) != dados.size())
                return false;
            dados.clear();
        }
    }
    if (f.write(dados) != dados.size())
        return false;
    return f.commit();
}

bool ImprimeComDialogo(QWidget* pai, const DocumentoRelatorio& documento, ProgressoRelatorio* progresso)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setFullPage(true);
    impressora.setPageOrientation(documento.paisagem() ? QPageLayout::Landscape : QPageLayout::Portrait);
    impressora.setDocName(documento.titulo());
    QPrintDialog dialogo(&impressora, pai);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setMinMax(1, documento.paginas());
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    int de = 0;
    int ate = documento.paginas() - 1;
    if (impressora.printRange() == QPrinter::PageRange) {
        de = impressora.fromPage() - 1;
        ate = impressora.toPage() - 1;
    }
    return documento.imprime(impressora, de, ate, avisoPaginas(progresso, documento.paginas()));
}

} // namespace qm::relatorios
