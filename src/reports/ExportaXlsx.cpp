/*
 * Writes a report to an .xlsx workbook, one row at a time, through libxlsxwriter. Planilha owns
 * the workbook and its single sheet, which are opened in constant-memory mode, and it hands out
 * cell formats. ExportaXlsx first sets the column widths and the formats derived from the report's
 * masks. It then writes the title lines, the header block, the caption row and one row per band of
 * DocumentoRelatorio::faixas, in order. In constant-memory mode a row is flushed once a later one
 * is started, so rows may only be written with a rising index, which the single counter `linha`
 * keeps. Whether the file was written is known only from Planilha::fecha.
 */
#include "ExportaXlsx.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>

namespace qm::relatorios {

namespace {

// The decimal places of a display mask (",###,###,##0.00" has 2).
int casasDaMascara(const QString& mascara)
{
    // Only the run of '0' and '#' right after the first '.' is counted, so ",##0.00 %" stops at
    // the space and gives 2, and a mask without '.' has 0 places.
    const qsizetype ponto = mascara.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return 0;
    int casas = 0;
    for (qsizetype i = ponto + 1; i < mascara.size() && (mascara[i] == QLatin1Char('0') || mascara[i] == QLatin1Char('#')); ++i)
        ++casas;
    return casas;
}

// The spreadsheet's number format of a display mask: thousands grouped, its decimal places,
// "R$" before it when the mask has it.
QByteArray formatoNumerico(const QString& mascara)
{
    // For example, ",###,###,##0.000" gives "#,##0.000", and "R$ ,###,###,##0.00" gives "\"R$
    // \"#,##0.00", where the quotes make the spreadsheet show R$ as literal text.
    const int casas = casasDaMascara(mascara);
    QByteArray f = "#,##0";
    if (casas > 0)
        f += '.' + QByteArray(casas, '0');
    if (mascara.trimmed().startsWith(QLatin1String("R$")))
        f = "\"R$ \"" + f;
    return f;
}

QByteArray utf8(const QString& texto) { return texto.toUtf8(); }

class Planilha {
public:
    // tmp_ is a member, not a local, so the tmpdir pointer handed to the workbook stays valid for
    // as long as the workbook lives.
    explicit Planilha(const QString& arquivo)
    {
        // Rows go straight to a temporary file: a report of a hundred thousand rows does not sit in
        // memory a second time.
        tmp_ = QFile::encodeName(QDir::tempPath());
        lxw_workbook_options opcoes{};
        opcoes.constant_memory = LXW_TRUE;
        opcoes.tmpdir = tmp_.data();
        livro_ = workbook_new_opt(QFile::encodeName(arquivo).constData(), &opcoes);
        if (livro_)
            folha_ = workbook_add_worksheet(livro_, "Relatório");
    }
    // Closes a workbook that is still open, as on an early return; fecha nulls livro_, so the
    // workbook is never closed twice.
    ~Planilha()
    {
        if (livro_)
            workbook_close(livro_);
    }

    bool valida() const { return livro_ && folha_; }
    lxw_worksheet* folha() const { return folha_; }

    // Each call adds a new format owned by the workbook, and an empty `numeros` keeps the default
    // number format.
    lxw_format* formato(const QByteArray& numeros, bool negrito = false)
    {
        lxw_format* f = workbook_add_format(livro_);
        if (!numeros.isEmpty())
            format_set_num_format(f, numeros.constData());
        if (negrito)
            format_set_bold(f);
        return f;
    }

    // Closing is what writes the file, so its result is the only report of a write failure.
    bool fecha()
    {
        const lxw_error erro = workbook_close(livro_);
        livro_ = nullptr;
        return erro == LXW_NO_ERROR;
    }

private:
    QByteArray tmp_;
    lxw_workbook* livro_ = nullptr;
    lxw_worksheet* folha_ = nullptr;
};

bool numero(const QVariant& v, double& valor)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        valor = v.value<Decimal>().toDouble();
        return true;
    }
    bool ok = false;
    valor = v.toDouble(&ok);
    return ok;
}

// Only QDate and QDateTime values count, and the time of day is dropped; any other type leaves dt
// invalid and the cell empty.
bool data(const QVariant& v, lxw_datetime& d)
{
    QDate dt;
    if (v.metaType().id() == QMetaType::QDate)
        dt = v.toDate();
    else if (v.metaType().id() == QMetaType::QDateTime)
        dt = v.toDateTime().date();
    if (!dt.isValid())
        return false;
    d = lxw_datetime{dt.year(), dt.month(), dt.day(), 0, 0, 0};
    return true;
}

} // namespace

bool ExportaXlsx(const DocumentoRelatorio& documento, const QString& arquivo)
{
    // libxlsxwriter reports an unwritable place only when it closes, after all the work.
    if (!QFileInfo(QFileInfo(arquivo).absolutePath()).isWritable())
        return false;
    Planilha p(arquivo);
    // Fails when the workbook or its sheet could not be created.
    if (!p.valida())
        return false;
    lxw_worksheet* folha = p.folha();
    lxw_format* negrito = p.formato({}, true);
    lxw_format* fData = p.formato("dd/mm/yyyy");
    // With casasTotais 2 the mask is "R$ ,###,###,##0.00", which gives the bold total format "\"R$
    // \"#,##0.00". Quantity totals are built the same way, without R$ and with casasQuantidade
    // places.
    const QByteArray formatoTotais = formatoNumerico(QStringLiteral("R$ ,###,###,##0.") + QString(documento.casasTotais(), QLatin1Char('0')));
    lxw_format* fTotal = p.formato(formatoTotais, true);
    lxw_format* fTotalQuantidade =
        p.formato(formatoNumerico(QStringLiteral(",###,###,##0.") + QString(documento.casasQuantidade(), QLatin1Char('0'))), true);

    const auto& colunas = documento.colunas();
    const int niveis = int(documento.grupos().size());
    const int nColunas = int(colunas.size());
    // One format per report column; text columns stay nullptr and are written unformatted.
    std::vector<lxw_format*> formatos(size_t(nColunas), nullptr);
    for (int c = 0; c < nColunas; ++c) {
        const ColunaRelatorio& col = colunas[size_t(c)];
        // A column's own mask wins. Otherwise quantity columns take the report's quantity mask and
        // all other columns the value mask, though only quantity and value columns use it.
        const QString mascara = !col.mascara.isEmpty() ? col.mascara
                                : col.formato == FormatoColuna::Quantidade ? documento.mascaraQuantidade()
                                                                           : documento.mascaraValor();
        if (col.formato == FormatoColuna::Quantidade || col.formato == FormatoColuna::Valor)
            formatos[size_t(c)] = p.formato(formatoNumerico(mascara));
        else if (col.formato == FormatoColuna::Data)
            formatos[size_t(c)] = fData;
        // Millimetres on paper to the spreadsheet's width unit (about one digit, 1,9 mm).
        worksheet_set_column(folha, lxw_col_t(niveis + c), lxw_col_t(niveis + c), std::clamp(col.largura / 1.9, 8.0, 60.0), nullptr);
    }
    // The group columns come first at a fixed width of 25 and shift every report column right by
    // `niveis`.
    for (int nivel = 0; nivel < niveis; ++nivel)
        worksheet_set_column(folha, lxw_col_t(nivel), lxw_col_t(nivel), 25, nullptr);

    lxw_row_t linha = 0;
    // Every header line goes in column 0, and linha only ever grows, as constant-memory writing
    // requires.
    worksheet_write_string(folha, linha++, 0, utf8(documento.titulo()).constData(), negrito);
    for (const QString& texto : {documento.periodo(), documento.subtitulo()})
        if (!texto.isEmpty())
            worksheet_write_string(folha, linha++, 0, utf8(texto).constData(), nullptr);
    // Each block line becomes one row of caption and value pairs side by side: the first field in
    // columns 0 and 1, the next in 2 and 3.
    for (const LinhaBloco& bloco : documento.bloco()) {
        lxw_col_t c = 0;
        for (const CampoBloco& campo : bloco) {
            worksheet_write_string(folha, linha, c++, utf8(campo.rotulo.trimmed()).constData(), negrito);
            worksheet_write_string(folha, linha, c++, utf8(campo.valor.trimmed()).constData(), nullptr);
        }
        ++linha;
    }
    ++linha;

    for (int nivel = 0; nivel < niveis; ++nivel) {
        QString t = documento.grupos()[size_t(nivel)].cabecalho.trimmed();  // "Estoque:" heads "Estoque"
        if (t.endsWith(QLatin1Char(':')))
            t.chop(1);
        worksheet_write_string(folha, linha, lxw_col_t(nivel), utf8(t).constData(), negrito);
    }
    for (int c = 0; c < nColunas; ++c)
        worksheet_write_string(folha, linha, lxw_col_t(niveis + c), utf8(colunas[size_t(c)].titulo).constData(), negrito);
    // Freezes every row down to the caption row, so the captions stay on screen while scrolling.
    worksheet_freeze_panes(folha, linha + 1, 0);
    ++linha;

    // This is the sheet column for totals: the report's total column, or its last column, shifted
    // past the group columns. With 1 group level, 5 columns and no total column, it is 1 + 4 = 5.
    const int colunaTotal = niveis + (documento.colunaTotal() >= 0 ? documento.colunaTotal() : nColunas - 1);
    for (const FaixaRelatorio& faixa : documento.faixas()) {
        switch (faixa.tipo) {
        case TipoFaixa::Linha: {
            for (int nivel = 0; nivel < niveis; ++nivel) {
                // Drops as many leading characters as the group's caption has, leaving only the
                // group's own text on each row.
                const QString t = documento.textoGrupo(faixa.indice, nivel).mid(documento.grupos()[size_t(nivel)].cabecalho.size());
                worksheet_write_string(folha, linha, lxw_col_t(nivel), utf8(t).constData(), nullptr);
            }
            for (int c = 0; c < nColunas; ++c) {
                const lxw_col_t col = lxw_col_t(niveis + c);
                const QVariant& v = documento.valor(faixa.indice, c);
                double n = 0;
                lxw_datetime d{};
                switch (colunas[size_t(c)].formato) {
                case FormatoColuna::Quantidade:
                case FormatoColuna::Valor:
                    // A value that is null or not numeric leaves the cell empty.
                    if (numero(v, n))
                        worksheet_write_number(folha, linha, col, n, formatos[size_t(c)]);
                    break;
                case FormatoColuna::Data:
                    if (data(v, d))
                        worksheet_write_datetime(folha, linha, col, &d, fData);
                    break;
                case FormatoColuna::Texto: {
                    // Text cells use the report's displayed text, and empty ones are not written.
                    const QString t = documento.textoCelula(faixa.indice, c);
                    if (!t.isEmpty())
                        worksheet_write_string(folha, linha, col, utf8(t).constData(), nullptr);
                    break;
                }
                }
            }
            ++linha;
            break;
        }
        case TipoFaixa::RodapeGrupo:
        case TipoFaixa::Resumo:
            worksheet_write_string(folha, linha, 0, utf8(documento.rotuloTotal(faixa).trimmed()).constData(), negrito);
            // std::max(…, 1) keeps the amount out of column 0, where the caption sits, when there
            // are no group levels and the total column is the first one.
            worksheet_write_number(folha, linha, lxw_col_t(std::max(colunaTotal, 1)), documento.valorTotal(faixa).toDouble(),
                                   documento.totalEmQuantidade(faixa) ? fTotalQuantidade : fTotal);
            ++linha;
            break;
        case TipoFaixa::Observacoes:
            worksheet_write_string(folha, linha++, 0, utf8(documento.textoFaixa(faixa)).constData(), nullptr);
            break;
        case TipoFaixa::CabecalhoGrupo:  // the group's text is on each of its rows
        case TipoFaixa::Assinatura:
            break;
        }
    }
    // The result rests on closing alone, because the workbook file is written there.
    return p.fecha();
}

} // namespace qm::relatorios
