#include "ExportaRelatorio.h"

#include "DisplayMask.h"
#include "MotorRelatorio.h"

#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringBuilder>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

namespace qm::relatorios {

namespace {

QString campoCsv(const QString& texto)
{
    if (!texto.contains(QLatin1Char(';')) && !texto.contains(QLatin1Char('"')) && !texto.contains(QLatin1Char('\n'))
        && !texto.contains(QLatin1Char('\r')))
        return texto;
    QString t = texto;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') % t % QLatin1Char('"');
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

bool ExportaPdf(const DocumentoRelatorio& documento, const QString& arquivo, ProgressoRelatorio* progresso)
{
    QFile teste(arquivo);
    if (!teste.open(QIODevice::WriteOnly))
        return false;
    teste.close();
    QPdfWriter pdf(arquivo);
    pdf.setResolution(600);
    pdf.setTitle(documento.titulo());
    pdf.setCreator(QStringLiteral("Quelmar Almoxarifado"));
    bool completo = true;
    const auto aviso = avisoPaginas(progresso, documento.paginas());
    const bool ok = documento.imprime(pdf, 0, documento.paginas() - 1, [&](int pagina) {
        if (aviso && !aviso(pagina)) {
            completo = false;
            return false;
        }
        return true;
    });
    return ok && completo;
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
            campos << campoCsv(valorCsv(documento, linha, c));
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
