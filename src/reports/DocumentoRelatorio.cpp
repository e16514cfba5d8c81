/*
 * Lays out and paints a tabular report on A4, measured in millimetres and painted in tenths of
 * them. The constructor gives each column, group key and text, total and subtitle field an index
 * in campos_, the layout of the row store linhas_. Rows arrive in batches through a
 * CargaRelatorio; after each batch diagramaLinhas appends bands (group headers, rows, group
 * footers) to faixas_, starting a page when a band does not fit, and concluiDiagrama closes the
 * groups and adds observations, summary totals and the signature. pinta draws one page, using
 * LargurasTexto's cached measures and glyphs for row cells.
 */
#include "DocumentoRelatorio.h"

#include "DisplayMask.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace qm::relatorios {

namespace {

using M = MedidasRelatorio;

// Painting units: tenths of a millimetre.
constexpr double kUnidadesPorMm = M::kUnidadesPorMm;

// Multiplies every coordinate by kUnidadesPorMm, the unit the painters in imprime and imagemPagina
// are scaled to.
QRectF emUnidades(const QRectF& mm)
{
    return {mm.x() * kUnidadesPorMm, mm.y() * kUnidadesPorMm, mm.width() * kUnidadesPorMm,
            mm.height() * kUnidadesPorMm};
}

// A font of `pontos` typographic points, sized in painting units (1 pt = 0.3528 mm).
QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    // Pixel size in painting units, rounded to nearest: e.g. 8 pt is 8 × 0.3528 × 10 = 28.2, so 28
    // tenths of a millimetre.
    f.setPixelSize(int(pontos * 0.3528 * kUnidadesPorMm + 0.5));
    f.setBold(negrito);
    return f;
}

const QFont& fonteLinha()
{
    // Built on first use and shared; the row painting uses LargurasTexto's own fonts instead.
    static const QFont f = fonte(8);
    return f;
}

constexpr double kFolgaCelula = 1;  // millimetres between a column's edge and its text

} // namespace

// The width of a row's cell text without laying the text out: the advance of each character plus
// the kerning of each pair of neighbours, each measured once and kept. Measuring every cell
// (to right-align numbers and to see whether a text must be elided) laid out each text twice,
// once more when drawn, and was a large share of writing a long report. The sum is exact while
// each character is one glyph that only pairs with its neighbours: Latin-1 texts without "f",
// the only letter that starts a ligature in the report fonts; other texts are measured whole.
class LargurasTexto {
public:
    // The fonts are this object's own: QFont caches its engine in data its copies share, so two
    // threads painting at once must not draw with copies of one font.
    LargurasTexto() : linha_(fonte(8)), negrito_(fonte(8, true)), medidas_(linha_), bruta_(QRawFont::fromFont(linha_)) {}

    const QFont& linha() const { return linha_; }
    const QFont& negrito() const { return negrito_; }

    // E.g. "AV" sums the advance of A, the advance of V and the A–V kerning; the first character
    // outside 0x20–0xFF, or any "f", returns the width of the whole text instead.
    double largura(const QString& texto)
    {
        double soma = 0;
        int anterior = -1;
        for (const QChar c : texto) {
            const int u = c.unicode();
            if (u < kPrimeiro || u > kUltimo || u == u'f')
                return medidas_.horizontalAdvance(texto);
            const int i = u - kPrimeiro;
            soma += avanco(i);
            if (anterior >= 0)
                soma += kerning(anterior, i);
            anterior = i;
        }
        return soma;
    }

    // The text as glyphs placed by the same advances and kernings `largura` sums, starting at `x`
    // on the line, added to the line's run (one run for every cell of a row: each run drawn costs
    // a block of its own in a PDF's page), so a cell is drawn without being shaped again (shaping
    // was most of drawing a cell). False, with the run as it was, for a text `largura` does not
    // measure by characters, which is then drawn as text.
    bool acrescenta(const QString& texto, double x, QList<quint32>& indices, QList<QPointF>& posicoes)
    {
        // With no usable raw font nothing is appended, and the caller draws the cell as text.
        if (!bruta_.isValid())
            return false;
        const qsizetype antes = indices.size();
        int anterior = -1;
        for (const QChar c : texto) {
            const int u = c.unicode();
            const int i = u - kPrimeiro;
            // Characters outside the measured range, and "f", get glyph 0, the same as a character
            // the font lacks.
            const quint32 g = u < kPrimeiro || u > kUltimo || u == u'f' ? 0 : glifo(i);
            if (g == 0) {  // not measured by characters, or not in the font: let text drawing find a fallback
                // Cuts both lists back to their size on entry, dropping the glyphs of this cell
                // already appended, so the run holds only whole cells.
                indices.resize(antes);
                posicoes.resize(antes);
                return false;
            }
            if (anterior >= 0)
                x += kerning(anterior, i);
            indices.append(g);
            // Positions are absolute on x; y is 0 because the run is drawn at the row's baseline.
            posicoes.append(QPointF(x, 0));
            x += avanco(i);
            anterior = i;
        }
        return true;
    }

    const QRawFont& fonteBruta() const { return bruta_; }

    const QFontMetricsF& medidas() const { return medidas_; }

private:
    static constexpr int kPrimeiro = 0x20;
    static constexpr int kUltimo = 0xFF;
    // 224 codes, 0x20 to 0xFF; index i stands for the code i + 0x20.
    static constexpr int kCaracteres = kUltimo - kPrimeiro + 1;
    // NaN marks a slot not measured yet, since no measured advance is NaN; the first lookup
    // measures and later ones reuse.
    static constexpr double kNaoMedido = std::numeric_limits<double>::quiet_NaN();

    static QChar caractere(int i) { return QChar(char16_t(i + kPrimeiro)); }

    double avanco(int i)
    {
        // Each character is measured once, as the advance of a one-character string.
        double& a = avancos_[size_t(i)];
        if (std::isnan(a))
            a = medidas_.horizontalAdvance(QString(caractere(i)));
        return a;
    }

    double kerning(int a, int b)
    {
        double& k = pares_[size_t(a) * kCaracteres + size_t(b)];
        // The pair's kerning is the two-character width less both single advances; e.g. 20 and 18
        // measured together as 36 give −2.
        if (std::isnan(k))
            k = medidas_.horizontalAdvance(QString(caractere(a)) + caractere(b)) - avanco(a) - avanco(b);
        return k;
    }

    quint32 glifo(int i)
    {
        quint32& g = glifos_[size_t(i)];
        if (g == kSemGlifo) {
            const QList<quint32> indices = bruta_.glyphIndexesForString(QString(caractere(i)));
            // A character that maps to none or to several glyphs is stored as 0, so later calls
            // treat it as missing without asking the font again.
            g = indices.size() == 1 ? indices.front() : 0;
        }
        return g;
    }

    // The largest quint32 marks an unread slot, distinct from 0, which records a character with no
    // single glyph.
    static constexpr quint32 kSemGlifo = std::numeric_limits<quint32>::max();

    QFont linha_;
    QFont negrito_;
    QFontMetricsF medidas_;
    QRawFont bruta_;
    std::vector<quint32> glifos_ = std::vector<quint32>(kCaracteres, kSemGlifo);
    std::vector<double> avancos_ = std::vector<double>(kCaracteres, kNaoMedido);
    // 224 × 224 = 50176 pair slots, filled only as pairs are met.
    std::vector<double> pares_ = std::vector<double>(size_t(kCaracteres) * kCaracteres, kNaoMedido);
};

DocumentoRelatorio::DocumentoRelatorio(const DefinicaoRelatorio& definicao)
    : titulo_(definicao.titulo),
      periodo_(definicao.periodo),
      subtitulo_(definicao.subtitulo),
      paisagem_(definicao.paisagem),
      colunas_(definicao.colunas),
      grupos_(definicao.grupos),
      casasTotais_(definicao.casasTotais),
      bloco_(definicao.bloco),
      observacoes_(definicao.observacoes.trimmed()),
      assinatura_(definicao.assinatura),
      nomeAssinatura_(definicao.nomeAssinatura)
{
    // The columns come first, so a column's index is also its field index; then each group's key
    // and text, then campoTotal.
    for (const ColunaRelatorio& c : colunas_)
        campos_ << c.campo.toUpper();
    for (const GrupoRelatorio& g : grupos_) {
        // E.g. 4 columns and one group give the key index 4 and the text index 5.
        campoGrupoChave_.push_back(int(campos_.size()));
        campos_ << g.campoChave.toUpper();
        campoGrupoTexto_.push_back(int(campos_.size()));
        campos_ << g.campoTexto.toUpper();
    }
    if (!definicao.campoTotal.isEmpty()) {
        campoTotal_ = int(campos_.size());
        campos_ << definicao.campoTotal.toUpper();
    }
    // Totals are resolved after campoTotal_ is set, since an empty campoSoma falls back to it;
    // campoNovo may append further fields.
    for (const GrupoRelatorio& g : grupos_)
        totaisGrupos_.push_back(totais(g.totais, g.rodape));
    totaisResumoDef_ = totais(definicao.totais, definicao.textoTotal);
    for (const SubtituloRelatorio& l : definicao.subtitulos)
        subtitulosDef_.emplace_back(l.texto, l.campo.isEmpty() ? -1 : campoNovo(l.campo));
    if (!subtitulo_.isEmpty())
        linhasSubtitulo_ << subtitulo_;
    // The row store gets the field count only after every campoNovo above has run.
    linhas_.setCampos(int(campos_.size()));
}

// The index of `campo` among campos_, added at the end when the layout did not need it yet.
int DocumentoRelatorio::campoNovo(const QString& campo)
{
    // campoIndice compares upper-cased names, so "codigo" finds "CODIGO" and is not added twice.
    int c = campoIndice(campo);
    if (c < 0) {
        c = int(campos_.size());
        campos_ << campo.toUpper();
    }
    return c;
}

std::vector<DocumentoRelatorio::Total> DocumentoRelatorio::totais(const std::vector<TotalRelatorio>& definidos,
                                                                  const QString& unico)
{
    std::vector<Total> r;
    // With no list of totals, a non-empty single text makes one unfiltered total over campoTotal_;
    // an empty text gives none.
    if (definidos.empty()) {
        if (!unico.isEmpty())
            r.push_back({unico, -1, {}, campoTotal_});
        return r;
    }
    for (const TotalRelatorio& t : definidos) {
        Total total;
        total.texto = t.texto;
        total.campoFiltro = t.campoFiltro.isEmpty() ? -1 : campoNovo(t.campoFiltro);
        total.valorFiltro = t.valorFiltro.trimmed();
        // An empty campoSoma sums campoTotal_, which stays -1 for a report without one.
        total.campoSoma = t.campoSoma.isEmpty() ? campoTotal_ : campoNovo(t.campoSoma);
        total.formato = t.formato;
        total.somenteSeHouver = t.somenteSeHouver;
        total.campoUniforme = t.campoUniforme.isEmpty() ? -1 : campoNovo(t.campoUniforme);
        r.push_back(total);
    }
    return r;
}

void DocumentoRelatorio::acumula(const Total& total, Acumulado& acumulado, int linha) const
{
    // The first row of a span only records itself; each later row, while all so far matched,
    // compares its trimmed campoUniforme value with the first row's, and one difference makes the
    // total unprintable for good.
    if (acumulado.primeira < 0)
        acumulado.primeira = linha;
    else if (total.campoUniforme >= 0 && acumulado.uniforme)
        acumulado.uniforme = valor(linha, total.campoUniforme).toString().trimmed()
                             == valor(acumulado.primeira, total.campoUniforme).toString().trimmed();
    // Rows that fail the filter still take part in the uniformity check above but are neither
    // counted nor summed.
    if (!conta(total, linha))
        return;
    acumulado.houve = true;
    if (total.campoSoma < 0)
        return;
    const QVariant v = valor(linha, total.campoSoma);
    // A null or missing value marks houve but adds nothing to the sum.
    if (!v.isValid() || v.isNull())
        return;
    // A Decimal is added as is; any other type is converted through double.
    acumulado.soma += v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromDouble(v.toDouble());
}

bool DocumentoRelatorio::imprime(const Total& total, const Acumulado& acumulado) const
{
    // E.g. a somenteSeHouver total with no matching row, or any total whose uniform field varied,
    // prints no band.
    return (!total.somenteSeHouver || acumulado.houve) && acumulado.uniforme;
}

QString DocumentoRelatorio::textoTotal(const Total& total, Decimal valor) const
{
    // Quantities use casasQuantidade_ places with no currency sign; other totals go through moeda
    // with casasTotais_.
    return total.texto
           + (total.formato == FormatoTotal::Quantidade ? valor.format(casasQuantidade_) : moeda(valor, casasTotais_));
}

bool DocumentoRelatorio::conta(const Total& total, int linha) const
{
    if (total.campoFiltro < 0)
        return true;
    const QVariant v = valor(linha, total.campoFiltro);
    // Compared as trimmed text with valorFiltro, itself trimmed in totais.
    return v.toString().trimmed() == total.valorFiltro;
}

DocumentoRelatorio::~DocumentoRelatorio() = default;

void DocumentoRelatorio::setMascaras(const QString& quantidade, const QString& valor)
{
    mascaraQuantidade_ = quantidade;
    mascaraValor_ = valor;
}

// Landscape swaps the two paper sides.
double DocumentoRelatorio::larguraPagina() const { return paisagem_ ? M::kAlturaPapel : M::kLarguraPapel; }
double DocumentoRelatorio::alturaPagina() const { return paisagem_ ? M::kLarguraPapel : M::kAlturaPapel; }

// The title starts under the margin plus the header band's height.
double DocumentoRelatorio::topoTitulo() const { return M::kMargem + cabecalho_.altura; }

double DocumentoRelatorio::topoBloco() const
{
    // The period adds its height only when set, and each subtitle line adds kSubtitulo, so a
    // change in their count moves everything below.
    return topoTitulo() + M::kTitulo + (periodo_.isEmpty() ? 0 : M::kPeriodo) + double(linhasSubtitulo_.size()) * M::kSubtitulo;
}

double DocumentoRelatorio::alturaBloco() const
{
    // A little air between the block and the column captions.
    return bloco_.empty() ? 0 : double(bloco_.size()) * M::kLinhaBloco + 2;
}

double DocumentoRelatorio::topoTitulosColunas(int pagina) const
{
    // The header block takes space on the first page only; later pages put the captions straight
    // under the subtitles.
    return topoBloco() + (pagina == 0 ? alturaBloco() : 0);
}

double DocumentoRelatorio::topoCorpo(int pagina) const { return topoTitulosColunas(pagina) + M::kTitulosColunas; }

// The lowest y a band may reach, in mm: the page height less the margin and the footer.
double DocumentoRelatorio::baseCorpo() const { return alturaPagina() - M::kMargem - M::kRodapePagina; }

QRectF DocumentoRelatorio::retanguloLogo() const
{
    // Centred across the page, at the top margin.
    return {(larguraPagina() - cabecalho_.larguraLogo) / 2, M::kMargem, cabecalho_.larguraLogo, cabecalho_.alturaLogo};
}

QRectF DocumentoRelatorio::retanguloTexto(int linha) const
{
    // The first line in a larger type takes 8 mm, each other one 5.5 mm: one line fits the 10 mm
    // band, five the 30 mm one.
    const double y = linha == 0 ? M::kMargem : M::kMargem + 8 + (linha - 1) * 5.5;
    return {M::kMargem, y, larguraPagina() - 2 * M::kMargem, linha == 0 ? 8.0 : 5.5};
}

double DocumentoRelatorio::alturaFaixa(TipoFaixa tipo) const
{
    switch (tipo) {
    case TipoFaixa::CabecalhoGrupo: return M::kCabecalhoGrupo;
    case TipoFaixa::Linha: return M::kLinha;
    case TipoFaixa::RodapeGrupo: return M::kRodapeGrupo;
    case TipoFaixa::Resumo: return M::kResumo;
    case TipoFaixa::Observacoes: return M::kLinha;
    case TipoFaixa::Assinatura: return M::kAssinatura;
    }
    return M::kLinha;
}

void DocumentoRelatorio::adicionaFaixa(TipoFaixa tipo, int nivel, int indice, double altura, double alturaJunto)
{
    // A band that does not fit (with what must stay with it: a group header keeps its first
    // row) opens a new page, unless the page is still empty.
    if (y_ + altura + alturaJunto > baseCorpo() + 1e-6 && faixas_.size() > size_t(inicioPaginas_.back())) {
        inicioPaginas_.push_back(int(faixas_.size()));
        // Later pages have no header block, hence topoCorpo(1).
        y_ = topoCorpo(1);
    }
    // The band keeps its top in mm; y_ moves down by its height.
    faixas_.push_back({tipo, quint8(nivel), indice, float(y_)});
    y_ += altura;
}

void DocumentoRelatorio::diagrama()
{
    // The whole row store laid out in one pass, for rows already loaded.
    iniciaDiagrama();
    diagramaLinhas();
    concluiDiagrama();
}

void DocumentoRelatorio::iniciaDiagrama()
{
    // Clears all that diagramaLinhas and concluiDiagrama build up, so the document can be laid out
    // again from row 0.
    faixas_.clear();
    inicioPaginas_.assign(1, 0);
    subtotais_.clear();
    totalGeral_ = Decimal();
    totaisResumo_.assign(totaisResumoDef_.size(), Decimal());
    // The lines under the title read from the first row; their count is known before it comes.
    linhasSubtitulo_.clear();
    if (!subtitulo_.isEmpty())
        linhasSubtitulo_ << subtitulo_;
    // The lines get their captions now and their values from row 0 later, so their count, and with
    // it topoCorpo, is right before any band is placed.
    for (const auto& linha : subtitulosDef_)
        linhasSubtitulo_ << linha.first;
    y_ = topoCorpo(0);
    diagramadas_ = 0;
    acumulados_.assign(grupos_.size(), {});
    resumo_.assign(totaisResumoDef_.size(), Acumulado());
    concluido_ = false;
}

void DocumentoRelatorio::fechaGrupos(int ateNivel)
{
    // From the innermost level out to ateNivel, so inner footers come before outer ones.
    for (int nivel = int(grupos_.size()) - 1; nivel >= ateNivel; --nivel) {
        const auto& totais = totaisGrupos_[size_t(nivel)];
        for (size_t k = 0; k < totais.size(); ++k) {
            const Acumulado& a = acumulados_[size_t(nivel)][k];
            if (!imprime(totais[k], a))
                continue;
            // The footer's indice points into subtotais_, which keeps the sum and which of the
            // level's totals it belongs to.
            subtotais_.push_back({a.soma, int(k)});
            adicionaFaixa(TipoFaixa::RodapeGrupo, nivel, int(subtotais_.size()) - 1, M::kRodapeGrupo);
        }
    }
}

void DocumentoRelatorio::diagramaLinhas()
{
    const int niveis = int(grupos_.size());
    const int n = linhas();
    // Done once, by the first batch that brings rows; k starts past the fixed subtitulo line when
    // there is one.
    if (diagramadas_ == 0 && n > 0) {
        int k = subtitulo_.isEmpty() ? 0 : 1;
        for (const auto& [texto, campo] : subtitulosDef_) {
            QString valor;
            if (campo >= 0) {
                const QVariant v = this->valor(0, campo);
                // Dates read as dd/MM/yyyy, other values trimmed.
                valor = v.userType() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString().trimmed();
            }
            linhasSubtitulo_[k++] = texto + valor;
        }
    }
    // Starts at the first row not yet laid out, so each batch appends only its own rows.
    for (int linha = diagramadas_; linha < n; ++linha) {
        int quebra = niveis;  // the outermost level whose key changes on this row
        // Row 0 opens every level; e.g. with group and subgroup levels, a row whose group key
        // equals the previous row's but whose subgroup key differs gives quebra 1.
        if (linha == 0) {
            quebra = 0;
        } else {
            for (int nivel = 0; nivel < niveis; ++nivel) {
                const int c = campoGrupoChave_[size_t(nivel)];
                if (valor(linha, c) != valor(linha - 1, c)) {
                    quebra = nivel;
                    break;
                }
            }
            // Footers of the changed levels go before the new headers.
            if (quebra < niveis)
                fechaGrupos(quebra);
        }
        for (int nivel = quebra; nivel < niveis; ++nivel) {
            // Each reopened level starts its totals from empty.
            acumulados_[size_t(nivel)].assign(totaisGrupos_[size_t(nivel)].size(), Acumulado());
            // kLinha as alturaJunto keeps a header from being left alone at a page's bottom.
            adicionaFaixa(TipoFaixa::CabecalhoGrupo, nivel, linha, M::kCabecalhoGrupo, M::kLinha);
        }
        adicionaFaixa(TipoFaixa::Linha, 0, linha, M::kLinha);
        if (campoTotal_ >= 0) {
            const QVariant v = valor(linha, campoTotal_);
            if (v.isValid())
                totalGeral_ += v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromDouble(v.toDouble());
        }
        // Accumulated after the row's band, into every level, the just reopened ones included.
        for (int nivel = 0; nivel < niveis; ++nivel) {
            const auto& totais = totaisGrupos_[size_t(nivel)];
            for (size_t k = 0; k < totais.size(); ++k)
                acumula(totais[k], acumulados_[size_t(nivel)][k], linha);
        }
        // Summary totals gather over all rows of the report.
        for (size_t k = 0; k < totaisResumoDef_.size(); ++k)
            acumula(totaisResumoDef_[k], resumo_[k], linha);
    }
    diagramadas_ = n;
}

void DocumentoRelatorio::concluiDiagrama()
{
    // Lays out any rows still waiting first, for a caller that filled the store directly.
    diagramaLinhas();
    // With no rows no group was opened, so there are no footers to close.
    if (diagramadas_ > 0)
        fechaGrupos(0);
    quebraObservacoes();
    // Observations follow the last group footer and come before the summary.
    for (int k = 0; k < int(linhasObservacoes_.size()); ++k)
        adicionaFaixa(TipoFaixa::Observacoes, 0, k, M::kLinha);
    for (int k = 0; k < int(totaisResumoDef_.size()); ++k) {
        // The sum is kept even when its line is not printed.
        totaisResumo_[size_t(k)] = resumo_[size_t(k)].soma;
        if (imprime(totaisResumoDef_[size_t(k)], resumo_[size_t(k)]))
            adicionaFaixa(TipoFaixa::Resumo, 0, k, M::kResumo);
    }
    if (assinatura_)
        adicionaFaixa(TipoFaixa::Assinatura, 0, 0, M::kAssinatura);
    // From here on textoRodapeDireita shows the page count.
    concluido_ = true;
}

void DocumentoRelatorio::setCarga(std::unique_ptr<CargaRelatorio> carga) { carga_ = std::move(carga); }

bool DocumentoRelatorio::carregaMais(int linhas)
{
    // No loader: none was set, or it already finished or failed.
    if (!carga_)
        return false;
    bool restam = false;
    try {
        restam = carga_->le(*this, linhas);
    } catch (...) {
        carga_.reset();
        throw;
    }
    // Each batch is laid out as it arrives, so pages can be shown before the end.
    diagramaLinhas();
    if (!restam) {
        carga_.reset();
        // The last batch finishes the layout.
        concluiDiagrama();
    }
    return restam;
}

bool DocumentoRelatorio::carregaTudo(const std::function<bool(int)>& progresso)
{
    // Batches as large as a moment of reading, so a cancel is answered at once.
    constexpr int kLote = 2000;
    // progresso gets the number of rows loaded so far; returning false stops with false and leaves
    // the layout unfinished.
    while (carregaMais(kLote))
        if (progresso && !progresso(linhas()))
            return false;
    return true;
}

void DocumentoRelatorio::quebraObservacoes()
{
    linhasObservacoes_.clear();
    if (observacoes_.isEmpty())
        return;
    // Wrapped as the row font lays it out in the width beside the caption; each paragraph of
    // the text starts a line of its own.
    const double largura = (larguraPagina() - 2 * M::kMargem - M::kRotuloObservacoes - kFolgaCelula) * kUnidadesPorMm;
    QString texto = observacoes_;
    // CRLF and lone CR become LF before splitting, so "a\r\nb" gives two paragraphs, not three.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // a word wider than the line is cut
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        // A blank paragraph keeps a blank line.
        if (paragrafo.trimmed().isEmpty()) {
            linhasObservacoes_ << QString();
            continue;
        }
        QTextLayout layout(paragrafo, fonteLinha());
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            linha.setLineWidth(largura);
            // Each laid-out line becomes one observation band's text, trimmed of the spaces at the
            // break.
            linhasObservacoes_ << paragrafo.mid(linha.textStart(), linha.textLength()).trimmed();
        }
        layout.endLayout();
    }
}

void DocumentoRelatorio::defineFaixas(std::vector<FaixaRelatorio> faixas, std::vector<int> inicioPaginas)
{
    // Takes bands and page starts built elsewhere and marks the layout finished; the totals and
    // subtotals are left as they are.
    faixas_ = std::move(faixas);
    inicioPaginas_ = std::move(inicioPaginas);
    concluido_ = true;
}

std::pair<int, int> DocumentoRelatorio::faixasDaPagina(int pagina) const
{
    if (pagina < 0 || pagina >= paginas())
        return {0, 0};
    // A page runs to the next page's start, the last to the end of faixas_; e.g. starts {0, 40,
    // 85} with 100 bands give the last page bands 85 to 99.
    const int fim = pagina + 1 < paginas() ? inicioPaginas_[size_t(pagina) + 1] : int(faixas_.size());
    return {inicioPaginas_[size_t(pagina)], fim};
}

int DocumentoRelatorio::paginaDaFaixa(int faixa) const
{
    // upper_bound finds the first page starting after the band, so the page before holds it; with
    // starts {0, 40, 85}, band 40 gives page 1.
    const auto it = std::upper_bound(inicioPaginas_.begin(), inicioPaginas_.end(), faixa);
    return int(it - inicioPaginas_.begin()) - 1;
}

int DocumentoRelatorio::campoIndice(const QString& campo) const { return int(campos_.indexOf(campo.toUpper())); }

QString DocumentoRelatorio::moeda(Decimal valor, int casas)
{
    // E.g. −12.5 gives "-R$ " followed by 12.5 formatted; the sign is never left inside the
    // number.
    return valor.isNegative() ? QStringLiteral("-R$ ") + (-valor).format(casas) : QStringLiteral("R$ ") + valor.format(casas);
}

QString DocumentoRelatorio::textoCelula(int linha, int coluna) const
{
    const QVariant v = valor(linha, coluna);
    const ColunaRelatorio& c = colunas_[size_t(coluna)];
    // A column's own mask wins for non-text formats; text columns ignore it.
    if (!c.mascara.isEmpty() && c.formato != FormatoColuna::Texto)
        return formatWithMask(v, c.mascara);
    switch (c.formato) {
    case FormatoColuna::Texto: return v.toString().trimmed();
    case FormatoColuna::Quantidade: return formatWithMask(v, mascaraQuantidade_);
    case FormatoColuna::Valor: return formatWithMask(v, mascaraValor_);
    case FormatoColuna::Data: return formatWithMask(v, QStringLiteral("dd/mm/yyyy"));
    }
    return v.toString();
}

QString DocumentoRelatorio::textoGrupo(int linha, int nivel) const
{
    // The level's caption followed by the row's trimmed group text.
    return grupos_[size_t(nivel)].cabecalho + valor(linha, campoGrupoTexto_[size_t(nivel)]).toString().trimmed();
}

QString DocumentoRelatorio::rotuloTotal(const FaixaRelatorio& faixa) const
{
    // A footer's label is reached through its subtotal, which records the total's index within the
    // level.
    if (faixa.tipo == TipoFaixa::RodapeGrupo)
        return totaisGrupos_[faixa.nivel][size_t(subtotais_[size_t(faixa.indice)].total)].texto;
    if (faixa.tipo == TipoFaixa::Resumo)
        return totaisResumoDef_[size_t(faixa.indice)].texto;
    return {};
}

bool DocumentoRelatorio::totalEmQuantidade(const FaixaRelatorio& faixa) const
{
    if (faixa.tipo == TipoFaixa::RodapeGrupo)
        return totaisGrupos_[faixa.nivel][size_t(subtotais_[size_t(faixa.indice)].total)].formato == FormatoTotal::Quantidade;
    if (faixa.tipo == TipoFaixa::Resumo)
        return totaisResumoDef_[size_t(faixa.indice)].formato == FormatoTotal::Quantidade;
    return false;
}

Decimal DocumentoRelatorio::valorTotal(const FaixaRelatorio& faixa) const
{
    if (faixa.tipo == TipoFaixa::RodapeGrupo)
        return subtotais_[size_t(faixa.indice)].valor;
    if (faixa.tipo == TipoFaixa::Resumo)
        return totaisResumo_[size_t(faixa.indice)];
    return {};
}

int DocumentoRelatorio::colunaTotal() const
{
    if (campoTotal_ < 0)
        return -1;
    // The first column showing the same field as campoTotal_, or -1 when no column shows it.
    for (int c = 0; c < int(colunas_.size()); ++c)
        if (campos_[c] == campos_[campoTotal_])
            return c;
    return -1;
}

QString DocumentoRelatorio::textoFaixa(const FaixaRelatorio& faixa) const
{
    switch (faixa.tipo) {
    case TipoFaixa::CabecalhoGrupo: return textoGrupo(faixa.indice, faixa.nivel);
    case TipoFaixa::RodapeGrupo: {
        const Subtotal& s = subtotais_[size_t(faixa.indice)];
        return textoTotal(totaisGrupos_[faixa.nivel][size_t(s.total)], s.valor);
    }
    case TipoFaixa::Resumo:
        return textoTotal(totaisResumoDef_[size_t(faixa.indice)], totaisResumo_[size_t(faixa.indice)]);
    case TipoFaixa::Observacoes:
        // Only the first observation line carries the caption.
        return faixa.indice == 0 ? QStringLiteral("Observações: ") + linhasObservacoes_.value(0)
                                 : linhasObservacoes_.value(faixa.indice);
    case TipoFaixa::Assinatura: return nomeAssinatura_;
    case TipoFaixa::Linha: {
        QStringList partes;
        for (int c = 0; c < int(colunas_.size()); ++c)
            partes << textoCelula(faixa.indice, c);
        // A row's cells joined by single spaces.
        return partes.join(QLatin1Char(' '));
    }
    }
    return {};
}

QString DocumentoRelatorio::textoRodapeEsquerda() const
{
    return momento_.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
           + momento_.time().toString(QStringLiteral("hh:mm:ss"));
}

QString DocumentoRelatorio::textoRodapeDireita(int pagina) const
{
    // While rows are still arriving the count is not known yet.
    return QStringLiteral("Página: %1 de %2").arg(pagina + 1).arg(concluido_ ? QString::number(paginas()) : QStringLiteral("..."));
}

int DocumentoRelatorio::localiza(const QString& texto, int aPartirDaFaixa) const
{
    const int total = int(faixas_.size());
    if (texto.isEmpty() || total == 0)
        return -1;
    // An out-of-range start becomes 0; the search wraps around, trying every band once, starting
    // with aPartirDaFaixa itself.
    const int inicio = aPartirDaFaixa < 0 || aPartirDaFaixa >= total ? 0 : aPartirDaFaixa;
    for (int k = 0; k < total; ++k) {
        const int f = (inicio + k) % total;
        const FaixaRelatorio& faixa = faixas_[size_t(f)];
        if (faixa.tipo == TipoFaixa::Linha) {
            // Row bands are matched cell by cell, so a match never spans two cells.
            for (int c = 0; c < int(colunas_.size()); ++c)
                if (textoCelula(faixa.indice, c).contains(texto, Qt::CaseInsensitive))
                    return f;
        } else if (textoFaixa(faixa).contains(texto, Qt::CaseInsensitive)) {
            return f;
        }
    }
    return -1;
}

void DocumentoRelatorio::pintaPagina(QPainter& p, int pagina, int destaque) const
{
    // Made on the first paint and reused by later ones; imprime uses a LargurasTexto of its own.
    if (!larguras_)
        larguras_ = std::make_unique<LargurasTexto>();
    pinta(p, pagina, destaque, *larguras_);
}

void DocumentoRelatorio::pinta(QPainter& p, int pagina, int destaque, LargurasTexto& larguras) const
{
    const double largura = larguraPagina() - 2 * M::kMargem;
    const double esquerda = M::kMargem;
    p.save();
    p.setPen(Qt::black);

    // Header band "titulo".
    if (cabecalho_.logoVisivel) {
        if (!cabecalho_.logo.isNull() && cabecalho_.larguraLogo > 0 && cabecalho_.alturaLogo > 0)
            p.drawImage(emUnidades(retanguloLogo()), cabecalho_.logo);
    } else if (cabecalho_.textosVisiveis) {
        for (int i = 0; i < 5; ++i) {
            if (cabecalho_.textos[size_t(i)].isEmpty())
                continue;
            p.setFont(i == 0 ? fonte(14, true) : fonte(10, true));
            p.drawText(emUnidades(retanguloTexto(i)), Qt::AlignCenter, cabecalho_.textos[size_t(i)]);
        }
    }

    // Title, period and column captions.
    double y = topoTitulo();
    p.setFont(fonte(12, true));
    p.drawText(emUnidades({esquerda, y, largura, M::kTitulo}), Qt::AlignCenter, titulo_);
    y += M::kTitulo;
    if (!periodo_.isEmpty()) {
        p.setFont(fonte(9));
        p.drawText(emUnidades({esquerda, y, largura, M::kPeriodo}), Qt::AlignCenter, periodo_);
        y += M::kPeriodo;
    }
    for (const QString& linha : linhasSubtitulo_) {
        p.setFont(fonte(9, true));
        p.drawText(emUnidades({esquerda, y, largura, M::kSubtitulo}), Qt::AlignCenter, linha);
        y += M::kSubtitulo;
    }
    if (pagina == 0 && !bloco_.empty()) {
        // The document's header block: each caption in bold with its value after it.
        const QFont rotulo = fonte(9, true);
        const QFont valor = fonte(9);
        const QFontMetricsF medidasRotulo(rotulo);
        for (const LinhaBloco& linha : bloco_) {
            for (const CampoBloco& campo : linha) {
                const double x = (esquerda + campo.x) * kUnidadesPorMm;
                const QRectF r(x, y * kUnidadesPorMm, (esquerda + largura) * kUnidadesPorMm - x, M::kLinhaBloco * kUnidadesPorMm);
                p.setFont(rotulo);
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, campo.rotulo);
                if (campo.valor.isEmpty())
                    continue;
                // The value starts after the bold caption's width plus the cell gap, in units.
                const double avanco = medidasRotulo.horizontalAdvance(campo.rotulo) + kFolgaCelula * kUnidadesPorMm;
                p.setFont(valor);
                p.drawText(r.adjusted(avanco, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, campo.valor);
            }
            y += M::kLinhaBloco;
        }
        // The captions start where topoTitulosColunas puts them, which keeps the 2 mm gap below
        // the block.
        y = topoTitulosColunas(0);
    }

    double soma = 0;
    for (const ColunaRelatorio& c : colunas_)
        soma += c.largura;
    // Columns wider in sum than the page shrink in proportion; e.g. 200 mm on 180 mm scale by 0.9,
    // while narrower sets keep their widths.
    const double escala = soma > largura ? largura / soma : 1.0;
    std::vector<double> xs;
    double x = esquerda;
    for (const ColunaRelatorio& c : colunas_) {
        xs.push_back(x);
        x += c.largura * escala;
    }

    p.setFont(larguras.negrito());
    for (size_t i = 0; i < colunas_.size(); ++i) {
        const QRectF r{xs[i] + kFolgaCelula, y, colunas_[i].largura * escala - 2 * kFolgaCelula, M::kTitulosColunas};
        p.drawText(emUnidades(r), (colunas_[i].alinhamento | Qt::AlignVCenter).toInt(), colunas_[i].titulo);
    }
    y += M::kTitulosColunas;
    p.drawLine(QPointF(esquerda * kUnidadesPorMm, y * kUnidadesPorMm), QPointF((esquerda + largura) * kUnidadesPorMm, y * kUnidadesPorMm));

    // Bands.
    const auto [primeira, ultima] = faixasDaPagina(pagina);
    const QFontMetricsF& medidas = larguras.medidas();
    // Baseline offset from a row's top: the text's ascent and descent centred in the row height,
    // (h + ascent − descent) / 2.
    const double linhaBase = (M::kLinha * kUnidadesPorMm + medidas.ascent() - medidas.descent()) / 2;
    QGlyphRun corrida;
    QList<quint32> indices;
    QList<QPointF> posicoes;
    for (int f = primeira; f < ultima; ++f) {
        const FaixaRelatorio& faixa = faixas_[size_t(f)];
        const double altura = alturaFaixa(faixa.tipo);
        if (f == destaque)
            p.fillRect(emUnidades({esquerda, faixa.y, largura, altura}), QColor(255, 240, 120));
        switch (faixa.tipo) {
        case TipoFaixa::Linha:
            // The hot path of long reports: the cells placed by hand on the row's baseline
            // (drawText into a rectangle lays the text out anew for every cell), as one run of
            // glyphs for the whole row where they can be.
            p.setFont(larguras.linha());
            indices.clear();
            posicoes.clear();
            for (size_t i = 0; i < colunas_.size(); ++i) {
                // Column width less the gap on each side, in units.
                const double w = (colunas_[i].largura * escala - 2 * kFolgaCelula) * kUnidadesPorMm;
                QString t = textoCelula(faixa.indice, int(i));
                if (t.isEmpty())
                    continue;
                double largura = larguras.largura(t);
                // A text that does not fit is elided and measured again, then always drawn as
                // text, never added to the run.
                const bool cabe = largura <= w;
                if (!cabe) {
                    t = medidas.elidedText(t, Qt::ElideRight, w);
                    largura = medidas.horizontalAdvance(t);
                }
                double x = (xs[i] + kFolgaCelula) * kUnidadesPorMm;
                // Right and centred cells shift by the slack; e.g. w 300 and text 120 move a right
                // cell 180, a centred one 90.
                if (colunas_[i].alinhamento & Qt::AlignRight)
                    x += w - largura;
                else if (colunas_[i].alinhamento & Qt::AlignHCenter)
                    x += (w - largura) / 2;
                // A cell the run cannot take is drawn on its own at the same baseline.
                if (!cabe || !larguras.acrescenta(t, x, indices, posicoes))
                    p.drawText(QPointF(x, linhaBase + faixa.y * kUnidadesPorMm), t);
            }
            // One glyph run per row for every cell that went into it; its origin is 0 on x because
            // the positions are already absolute.
            if (!indices.isEmpty()) {
                corrida.setRawFont(larguras.fonteBruta());
                corrida.setGlyphIndexes(indices);
                corrida.setPositions(posicoes);
                p.drawGlyphRun(QPointF(0, linhaBase + faixa.y * kUnidadesPorMm), corrida);
            }
            break;
        case TipoFaixa::CabecalhoGrupo: {
            p.setFont(fonte(9, true));
            // Each inner level is indented kRecuoGrupo more.
            const double recuo = faixa.nivel * M::kRecuoGrupo;
            p.drawText(emUnidades({esquerda + recuo, faixa.y, largura - recuo, altura}), Qt::AlignLeft | Qt::AlignVCenter,
                       textoFaixa(faixa));
            break;
        }
        case TipoFaixa::RodapeGrupo:
            p.setFont(larguras.negrito());
            p.drawText(emUnidades({esquerda, faixa.y, largura - kFolgaCelula, altura}), Qt::AlignRight | Qt::AlignVCenter,
                       textoFaixa(faixa));
            break;
        case TipoFaixa::Resumo:
            // One rule above the first summary line.
            if (f == 0 || faixas_[size_t(f) - 1].tipo != TipoFaixa::Resumo)
                p.drawLine(QPointF(esquerda * kUnidadesPorMm, faixa.y * kUnidadesPorMm),
                           QPointF((esquerda + largura) * kUnidadesPorMm, faixa.y * kUnidadesPorMm));
            p.setFont(fonte(9, true));
            p.drawText(emUnidades({esquerda, faixa.y, largura - kFolgaCelula, altura}), Qt::AlignRight | Qt::AlignVCenter,
                       textoFaixa(faixa));
            break;
        case TipoFaixa::Observacoes: {
            if (faixa.indice == 0) {
                p.setFont(larguras.negrito());
                p.drawText(emUnidades({esquerda + kFolgaCelula, faixa.y, M::kRotuloObservacoes, altura}),
                           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Observações:"));
            }
            p.setFont(larguras.linha());
            const double x = esquerda + M::kRotuloObservacoes;
            p.drawText(emUnidades({x, faixa.y, largura - M::kRotuloObservacoes, altura}), Qt::AlignLeft | Qt::AlignVCenter,
                       linhasObservacoes_.value(faixa.indice));
            break;
        }
        case TipoFaixa::Assinatura: {
            const double meio = esquerda + largura / 2;
            // The signature rule sits 9 mm above the band's bottom, with the name just under it.
            const double linha = faixa.y + altura - 9;
            p.drawLine(QPointF((meio - M::kLinhaAssinatura / 2) * kUnidadesPorMm, linha * kUnidadesPorMm),
                       QPointF((meio + M::kLinhaAssinatura / 2) * kUnidadesPorMm, linha * kUnidadesPorMm));
            p.setFont(fonte(9));
            p.drawText(emUnidades({esquerda, linha + 0.5, largura, 5}), Qt::AlignHCenter | Qt::AlignTop, nomeAssinatura_);
            break;
        }
        }
    }

    // Page footer.
    const double rodape = alturaPagina() - M::kMargem - M::kRodapePagina;
    // The footer rule lies at baseCorpo's height, where the bands end.
    p.drawLine(QPointF(esquerda * kUnidadesPorMm, rodape * kUnidadesPorMm),
               QPointF((esquerda + largura) * kUnidadesPorMm, rodape * kUnidadesPorMm));
    p.setFont(larguras.linha());
    p.drawText(emUnidades({esquerda, rodape, largura, M::kRodapePagina}), Qt::AlignLeft | Qt::AlignVCenter,
               textoRodapeEsquerda());
    p.drawText(emUnidades({esquerda, rodape, largura, M::kRodapePagina}), Qt::AlignRight | Qt::AlignVCenter,
               textoRodapeDireita(pagina));
    p.restore();
}

bool DocumentoRelatorio::imprime(QPagedPaintDevice& dispositivo, int de, int ate,
                                 const std::function<bool(int)>& progresso) const
{
    de = std::max(de, 0);
    // The range is clamped to existing pages; a de past ate paints nothing but still begins and
    // ends the painter.
    ate = std::min(ate, paginas() - 1);
    // A4 with zero margins, since pinta places its own margins.
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          paisagem_ ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    // False only when the painter cannot begin on the device.
    if (!p.begin(&dispositivo))
        return false;
    // Tenths of a millimetre to device dots: dpi / 25.4 dots per mm, divided by kUnidadesPorMm;
    // e.g. 300 dpi gives about 1.18 dots per unit.
    const double escala = dispositivo.logicalDpiX() / 25.4 / kUnidadesPorMm;
    p.scale(escala, dispositivo.logicalDpiY() / 25.4 / kUnidadesPorMm);
    // Measures of this thread's own: printing may run beside the preview or another printing.
    LargurasTexto larguras;
    for (int pagina = de; pagina <= ate; ++pagina) {
        if (pagina > de)
            dispositivo.newPage();
        pinta(p, pagina, -1, larguras);
        // progresso gets the page just painted; false stops after it, and the call still returns
        // true.
        if (progresso && !progresso(pagina))
            break;
    }
    p.end();
    return true;
}

QImage DocumentoRelatorio::imagemPagina(int pagina, double pontosPorMm, int destaque) const
{
    // Pixels from millimetres, rounded; e.g. a 210 mm side at 4 points per mm gives 840 pixels.
    const QSize tamanho(int(larguraPagina() * pontosPorMm + 0.5), int(alturaPagina() * pontosPorMm + 0.5));
    QImage imagem(tamanho, QImage::Format_RGB32);
    // Filled white first, since a new RGB32 image's pixels are not initialised.
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(pontosPorMm / kUnidadesPorMm, pontosPorMm / kUnidadesPorMm);
    // Through pintaPagina, so the preview reuses the document's cached measures.
    pintaPagina(p, pagina, destaque);
    return imagem;
}

} // namespace qm::relatorios
