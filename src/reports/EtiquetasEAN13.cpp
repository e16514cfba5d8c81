#include "EtiquetasEAN13.h"

#include "uFuncoes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qm::relatorios {

namespace {

using M = MedidasRelatorio;
constexpr double kU = M::kUnidadesPorMm;

// The parts of a label are measured in report pixels, 3.7795 to the millimetre.
constexpr double px(double v) { return v / 3.7795; }

// The fields of a row, in the order of the document's columns.
enum Campo { kCodigo, kDescricao, kCodigoBarras, kUnidade };

// The digits under the bars (Arial 12 px at most) and the description (Arial 9 px), in painting
// units.
constexpr double kFonteDigitos = px(12) * kU;
constexpr double kFonteDescricao = px(9) * kU;
// Millimetres between the bars and the top of the digits, and under the digits.
constexpr double kFolgaDigitos = 0.3;
// The most modules a group of six digits may take: the 42 of its half of the symbol, less one
// on each side so the digits stay clear of the guard bars.
constexpr double kModulosGrupo = 40;

QFont arial(double unidades)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, int(std::lround(unidades))));
    return f;
}

} // namespace

const std::vector<ModeloEtiqueta>& ModelosEtiquetas()
{
    // A sheet's rows are as many as its caption says; the last one ends above the paper's edge
    // (A4355: 9 mm + 9 x 31 mm = 288 mm of 297), below the 10 mm margin a page of a report keeps
    // free, so the rows are placed by their own coordinates, never by a band flowing down a page.
    // The symbol's area ends where the description line begins.
    static const std::vector<ModeloEtiqueta> modelos = {
        {QStringLiteral("PIMACO A4351-P - 65 Etiquetas por página"), 5, 13, 38.2, 21.2, 4.5, 11,
         QRectF(px(18.4), px(60.5 - 56.7), px(103), px(56.7)), px(60.5), px(136)},
        {QStringLiteral("PIMACO A4355-P - 27 Etiquetas por página"), 3, 9, 63.5, 31.0, 7.15, 9,
         QRectF(px(60.5), px(94.5 - 86.9), px(103), px(86.9)), px(94.5), px(226.8)},
    };
    return modelos;
}

bool CodigoEAN13Valido(const QString& codigo)
{
    return codigo.trimmed().size() == 13 && CodigoBarrasValido(codigo);
}

// ---------------------------------------------------------------------------------------------

// The EAN-13 symbols of the barcodes printed, in modules (zint's vector output counts two units
// to the module): the bars with the guard bars that reach down between the digits, and where
// the digits go.
class SimbolosEAN13 {
public:
    struct Barra {
        double x;
        double largura;
        bool guarda;
    };
    struct Texto {
        QString digitos;
        double x;
        int alinhamento;  // zint's: 0 centre, 1 left, 2 right
    };
    struct Simbolo {
        bool valido = false;
        double largura = 0;  // with the quiet zones (the first digit sits in the left one)
        std::vector<Barra> barras;
        std::vector<Texto> textos;
    };

    const Simbolo& simbolo(const QString& codigo)
    {
        auto it = simbolos_.find(codigo);
        if (it == simbolos_.end())
            it = simbolos_.emplace(codigo, gera(codigo)).first;
        return it->second;
    }

private:
    static Simbolo gera(const QString& codigo)
    {
        Simbolo s;
        if (!CodigoEAN13Valido(codigo))
            return s;
        zint_symbol* z = ZBarcode_Create();
        if (!z)
            return s;
        z->symbology = BARCODE_EANX;
        const QByteArray dados = codigo.trimmed().toLatin1();
        if (ZBarcode_Encode_and_Buffer_Vector(z, reinterpret_cast<const unsigned char*>(dados.constData()),
                                              int(dados.size()), 0)
                < ZINT_ERROR
            && z->vector) {
            constexpr double kUnidadesPorModulo = 2;
            float menor = 0;
            for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next)
                menor = menor == 0 ? r->height : std::min(menor, r->height);
            for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next)
                s.barras.push_back({r->x / kUnidadesPorModulo, r->width / kUnidadesPorModulo, r->height > menor + 0.5f});
            for (const zint_vector_string* t = z->vector->strings; t; t = t->next)
                s.textos.push_back({QString::fromUtf8(reinterpret_cast<const char*>(t->text), t->length),
                                    t->x / kUnidadesPorModulo, t->halign});
            s.largura = z->vector->width / kUnidadesPorModulo;
            s.valido = !s.barras.empty() && s.largura > 0;
        }
        ZBarcode_Delete(z);
        return s;
    }

    std::unordered_map<QString, Simbolo> simbolos_;
};

// ---------------------------------------------------------------------------------------------

namespace {

DefinicaoRelatorio definicaoEtiquetas()
{
    DefinicaoRelatorio d;
    d.titulo = QStringLiteral("Impressão de Etiquetas de Código de Barras");
    // What the preview finds and exports: the fields of each cell.
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Cód.Produto"), 30},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 100},
                 {QStringLiteral("CODIGO_BARRAS"), QStringLiteral("Cód.Barras"), 35},
                 {QStringLiteral("UNIDADE"), QStringLiteral("Unid."), 15}};
    return d;
}

} // namespace

EtiquetasEAN13::EtiquetasEAN13(int modelo)
    : DocumentoRelatorio(definicaoEtiquetas()),
      modelo_(std::clamp(modelo, 0, int(ModelosEtiquetas().size()) - 1)),
      simbolos_(std::make_unique<SimbolosEAN13>())
{
}

EtiquetasEAN13::~EtiquetasEAN13() = default;

const ModeloEtiqueta& EtiquetasEAN13::modelo() const { return ModelosEtiquetas()[size_t(modelo_)]; }

int EtiquetasEAN13::etiquetasPorPagina() const { return modelo().colunas * modelo().linhas; }

QRectF EtiquetasEAN13::celula(int linha) const
{
    const ModeloEtiqueta& m = modelo();
    const int posicao = linha % etiquetasPorPagina();
    return {m.margemEsquerda + (posicao % m.colunas) * m.largura, m.margemSuperior + (posicao / m.colunas) * m.altura,
            m.largura, m.altura};
}

void EtiquetasEAN13::diagrama()
{
    std::vector<FaixaRelatorio> faixas;
    std::vector<int> inicioPaginas{0};
    const int n = linhas();
    faixas.reserve(size_t(n));
    for (int linha = 0; linha < n; ++linha) {
        if (linha > 0 && linha % etiquetasPorPagina() == 0)
            inicioPaginas.push_back(linha);
        faixas.push_back({TipoFaixa::Linha, 0, linha, float(celula(linha).top())});
    }
    defineFaixas(std::move(faixas), std::move(inicioPaginas));
}

void EtiquetasEAN13::pinta(QPainter& p, int pagina, int destaque, LargurasTexto&) const
{
    const auto [primeira, ultima] = faixasDaPagina(pagina);
    p.save();
    for (int f = primeira; f < ultima; ++f) {
        if (f == destaque) {
            const QRectF c = celula(faixas()[size_t(f)].indice);
            p.fillRect(QRectF(c.x() * kU, c.y() * kU, c.width() * kU, c.height() * kU), QColor(255, 240, 120));
        }
        pintaEtiqueta(p, faixas()[size_t(f)].indice);
    }
    p.restore();
}

void EtiquetasEAN13::pintaEtiqueta(QPainter& p, int linha) const
{
    const QString barras = valor(linha, kCodigoBarras).toString().trimmed();
    const QString descricao = valor(linha, kDescricao).toString().trimmed();
    if (barras.isEmpty() && descricao.isEmpty())
        return;  // a cell of the sheet already used
    const ModeloEtiqueta& m = modelo();
    const QRectF cel = celula(linha);
    p.setPen(Qt::black);

    // The description on one line, centred, shortened when it does not fit.
    const QFont fonteDescricao = arial(kFonteDescricao);
    p.setFont(fonteDescricao);
    const QFontMetricsF medidasDescricao(fonteDescricao);
    const QRectF linhaDescricao((cel.center().x() - m.larguraDescricao / 2) * kU, (cel.top() + m.topoDescricao) * kU,
                                m.larguraDescricao * kU, medidasDescricao.height());
    p.drawText(linhaDescricao, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               medidasDescricao.elidedText(descricao, Qt::ElideRight, linhaDescricao.width()));

    const SimbolosEAN13::Simbolo& s = simbolos_->simbolo(barras);
    if (!s.valido)
        return;

    // The module that fills the symbol's area; on a grid of at least two dots to the module it
    // becomes the nearest whole number of dots.
    const QRectF area = m.barras.translated(cel.topLeft());
    const QTransform dispositivo = p.deviceTransform();  // painting units to device dots
    const QTransform inverso = dispositivo.inverted();
    const double pontosPorMm = dispositivo.m11() * kU;
    double modulo = area.width() / s.largura;
    const int pontosModulo = int(std::lround(modulo * pontosPorMm));
    const bool grade = dispositivo.type() <= QTransform::TxScale && pontosModulo >= 2;
    if (grade)
        modulo = pontosModulo / pontosPorMm;

    // The digits as large as 12 px allow while six of them fit their half of the symbol.
    QFont digitos = arial(kFonteDigitos);
    {
        const double seis = QFontMetricsF(digitos).horizontalAdvance(QStringLiteral("000000"));
        const double cabe = kModulosGrupo * modulo * kU;
        if (seis > cabe)
            digitos = arial(std::floor(kFonteDigitos * cabe / seis));
    }
    const QFontMetricsF medidasDigitos(digitos);
    const double alturaDigitos = medidasDigitos.capHeight() / kU;

    const double base = area.bottom() - kFolgaDigitos;                // baseline of the digits
    const double fimBarras = base - alturaDigitos - kFolgaDigitos;    // the bars end over the digits
    const double fimGuardas = base - alturaDigitos / 2;              // the guard bars between them
    // Left edge of the symbol, centred in its area (on a dot of the grid).
    double esquerda = area.center().x() - s.largura * modulo / 2;

    p.setPen(Qt::NoPen);
    if (grade) {
        const int esquerdaPontos = int(std::lround(dispositivo.map(QPointF(esquerda * kU, 0)).x()));
        esquerda = inverso.map(QPointF(esquerdaPontos, 0)).x() / kU;
        const auto ponto = [&](double mm) { return int(std::lround(dispositivo.map(QPointF(0, mm * kU)).y())); };
        const int topo = ponto(area.top());
        const int fim = ponto(fimBarras);
        const int fimGuarda = ponto(fimGuardas);
        for (const SimbolosEAN13::Barra& b : s.barras) {
            const int x = esquerdaPontos + int(std::lround(b.x * pontosModulo));
            const int w = int(std::lround(b.largura * pontosModulo));
            // Drawn in painting units from its corners on the device's dots.
            p.fillRect(QRectF(inverso.map(QPointF(x, topo)), inverso.map(QPointF(x + w, b.guarda ? fimGuarda : fim))),
                       Qt::black);
        }
    } else {
        for (const SimbolosEAN13::Barra& b : s.barras) {
            p.fillRect(QRectF((esquerda + b.x * modulo) * kU, area.top() * kU, b.largura * modulo * kU,
                              ((b.guarda ? fimGuardas : fimBarras) - area.top()) * kU),
                       Qt::black);
        }
    }

    p.setPen(Qt::black);
    p.setFont(digitos);
    for (const SimbolosEAN13::Texto& t : s.textos) {
        const double w = medidasDigitos.horizontalAdvance(t.digitos);
        double x = (esquerda + t.x * modulo) * kU;
        if (t.alinhamento == 0)
            x -= w / 2;
        else if (t.alinhamento == 2)
            x -= w;
        p.drawText(QPointF(x, base * kU), t.digitos);
    }
}

} // namespace qm::relatorios
