#pragma once

// A report laid out on A4 pages: the rows a query brought, the bands they make (group headers,
// rows, group footers, summary) and the page each band falls on. The rows are laid out as they
// arrive, so the first page of a long report can be shown while the rest is still being read
// (see CargaRelatorio); its footer says "Página: N de M" once the count is known. A page is
// painted only when it is asked for.
//
// Geometry is in millimetres on the page (origin at the paper's top left corner); painting works
// in tenths of a millimetre so fonts can be sized finely on any device.

#include "Decimal.h"
#include "LinhasRelatorio.h"
#include "RelatorioDefinicao.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace qm::relatorios {

class DocumentoRelatorio;
class LargurasTexto;

// Where the rest of a document's rows come from while it is shown (the engine's open query).
class CargaRelatorio {
public:
    virtual ~CargaRelatorio() = default;
    // Adds up to `linhas` rows to the document (adicionaLinha); false once no row is left.
    // Throws what reading throws (qm::DbError).
    virtual bool le(DocumentoRelatorio& documento, int linhas) = 0;
};

// The page header band "titulo" as CarregaCabecalhoRelatorio leaves it: either the picture
// "logo" or the five text lines, and the band's height.
struct CabecalhoRelatorio {
    bool logoVisivel = false;
    QImage logo;  // null when there is no picture or it could not be decoded: nothing is drawn
    double larguraLogo = 0;  // millimetres
    double alturaLogo = 0;
    bool textosVisiveis = true;
    std::array<QString, 5> textos;  // "lbTexto1" … "lbTexto5"
    double altura = 0;  // millimetres
};

// Fixed sizes of the common layout, in millimetres.
struct MedidasRelatorio {
    static constexpr double kLarguraPapel = 210;
    static constexpr double kAlturaPapel = 297;
    static constexpr double kMargem = 10;
    static constexpr double kTitulo = 8;
    static constexpr double kPeriodo = 5;
    static constexpr double kTitulosColunas = 6;
    static constexpr double kLinha = 4.5;
    static constexpr double kCabecalhoGrupo = 6;
    static constexpr double kRodapeGrupo = 6;
    static constexpr double kResumo = 8;
    static constexpr double kRodapePagina = 6;
    static constexpr double kRecuoGrupo = 4;  // indent of each nested group level
    static constexpr double kUnidadesPorMm = 10;  // painting units: tenths of a millimetre
    static constexpr double kSubtitulo = 5;
    static constexpr double kLinhaBloco = 5.5;  // a line of a document's header block
    static constexpr double kRotuloObservacoes = 24;  // width of "Observações:" before the text
    static constexpr double kAssinatura = 24;
    static constexpr double kLinhaAssinatura = 80;  // length of the signature line
};

enum class TipoFaixa : quint8 { CabecalhoGrupo, Linha, RodapeGrupo, Resumo, Observacoes, Assinatura };

struct FaixaRelatorio {
    TipoFaixa tipo;
    quint8 nivel;  // group level of group headers and footers
    int indice;    // row of group headers and rows; subtotal of group footers; line of the summary
                   // and of the observations
    float y;       // top, millimetres from the paper's top
};

class DocumentoRelatorio {
public:
    // Takes the definition's texts, columns and groups; the rows come with adicionaLinha.
    explicit DocumentoRelatorio(const DefinicaoRelatorio& definicao);
    virtual ~DocumentoRelatorio();

    // ---- data ---------------------------------------------------------------------------------
    // The fields the layout needs from each row, in this order: the columns, then the groups'
    // key and text fields, then the total field (repeats are kept; see campos()).
    const QStringList& campos() const { return campos_; }
    // One row, its values in the order of campos().
    void adicionaLinha(const std::vector<QVariant>& valores) { linhas_.adiciona(valores); }
    int linhas() const { return linhas_.linhas(); }
    QVariant valor(int linha, int campo) const { return linhas_.valor(linha, campo); }

    // Display masks of the quantity and value columns (MascaraQuantidade, MascaraValor).
    void setMascaras(const QString& quantidade, const QString& valor);
    // Decimals of the quantity totals printed in texts (FormatoQuantidade).
    void setCasasQuantidade(int casas) { casasQuantidade_ = casas; }
    CabecalhoRelatorio& cabecalho() { return cabecalho_; }
    const CabecalhoRelatorio& cabecalho() const { return cabecalho_; }
    // The moment printed in the footer ("[DATE] -", "[TIME]").
    void setMomento(const QDateTime& momento) { momento_ = momento; }

    // ---- layout -------------------------------------------------------------------------------
    // Pagination and totals; call after the rows and the header are in place (again after
    // any change of them). A document of another layout (labels) places its bands itself.
    virtual void diagrama();
    // The same in steps, for rows that keep arriving: iniciaDiagrama once the header is in
    // place, diagramaLinhas after each batch of rows, concluiDiagrama after the last one (group
    // footers, summary).
    void iniciaDiagrama();
    void diagramaLinhas();
    void concluiDiagrama();
    // The layout is concluded: every row is in and the page count is final.
    bool completo() const { return concluido_; }
    // Pages that no row still to come can change: all of them once complete, else all but the
    // last one.
    int paginasProntas() const { return concluido_ ? paginas() : std::max(0, paginas() - 1); }

    // ---- rows still arriving ------------------------------------------------------------------
    // `carga` brings the rest of the rows; the layout follows them.
    void setCarga(std::unique_ptr<CargaRelatorio> carga);
    bool carregando() const { return carga_ != nullptr; }
    // Reads up to `linhas` more rows and lays them out, concluding the layout after the last one;
    // true while rows remain. A failure drops the carga and throws.
    bool carregaMais(int linhas);
    // Reads every row left; `progresso` is told the rows read so far and stops the reading when
    // it answers false (the rest can still be read later). False when stopped.
    bool carregaTudo(const std::function<bool(int linhas)>& progresso = {});
    // The rows still to come are not wanted (the preview was closed): the carga is dropped.
    void abandonaCarga() { carga_.reset(); }
    // Whether two threads may paint pages of this document at once (each with its own painter).
    virtual bool pinturaSimultanea() const { return true; }

    const QString& titulo() const { return titulo_; }
    const QString& periodo() const { return periodo_; }
    const QString& subtitulo() const { return subtitulo_; }
    // Every line under the title and period: subtitulo() and those read from the first row
    // (after diagrama()).
    const QStringList& linhasSubtitulo() const { return linhasSubtitulo_; }
    const std::vector<LinhaBloco>& bloco() const { return bloco_; }
    bool paisagem() const { return paisagem_; }
    double larguraPagina() const;  // millimetres, by orientation
    double alturaPagina() const;
    const std::vector<ColunaRelatorio>& colunas() const { return colunas_; }

    int paginas() const { return int(inicioPaginas_.size()); }
    // Geometry of the common bands of every page (millimetres from the paper's top).
    double topoTitulo() const;           // under the header band
    double topoBloco() const;            // under the title, period and subtitle lines
    double alturaBloco() const;          // a document's header block (first page only)
    double topoTitulosColunas(int pagina) const;  // under the block on the first page
    double topoCorpo(int pagina) const;  // first band of a page
    double baseCorpo() const;            // bands end above this line
    QRectF retanguloLogo() const;        // where the picture goes
    QRectF retanguloTexto(int linha) const;  // "lbTexto1" … "lbTexto5" (0 to 4)

    const std::vector<FaixaRelatorio>& faixas() const { return faixas_; }
    // The bands of page `pagina` (0-based): [first, last).
    std::pair<int, int> faixasDaPagina(int pagina) const;
    // The sum of the total field over every row.
    Decimal totalGeral() const { return totalGeral_; }
    Decimal subtotal(int indice) const { return subtotais_.at(size_t(indice)).valor; }
    // The summary lines' totals, in order (those not printed too).
    const std::vector<Decimal>& totaisResumo() const { return totaisResumo_; }
    // A group footer's or a summary line's caption ("Total do Estoque: ") and amount, apart, for
    // an export that keeps the amount a number.
    QString rotuloTotal(const FaixaRelatorio& faixa) const;
    Decimal valorTotal(const FaixaRelatorio& faixa) const;
    // The total line sums a quantity (printed in the quantity format), not money.
    bool totalEmQuantidade(const FaixaRelatorio& faixa) const;
    int casasQuantidade() const { return casasQuantidade_; }
    // The column that shows the total field; -1 when no column does.
    int colunaTotal() const;
    int casasTotais() const { return casasTotais_; }
    const QString& mascaraQuantidade() const { return mascaraQuantidade_; }
    const QString& mascaraValor() const { return mascaraValor_; }
    const QStringList& linhasObservacoes() const { return linhasObservacoes_; }

    // ---- texts --------------------------------------------------------------------------------
    QString textoCelula(int linha, int coluna) const;  // formatted as the column says
    QString textoFaixa(const FaixaRelatorio& faixa) const;  // group header/footer and summary texts
    QString textoGrupo(int linha, int nivel) const;  // "Estoque: " + the row's stock name
    const std::vector<GrupoRelatorio>& grupos() const { return grupos_; }
    QString textoRodapeEsquerda() const;  // "dd/mm/yyyy - hh:mm:ss"
    QString textoRodapeDireita(int pagina) const;  // "Página: N de M"
    // Money with `casas` decimals: "R$ 1.234,56".
    static QString moeda(Decimal valor, int casas = 2);

    // The first band at or after (pagina, faixa) in document order whose text contains `texto`
    // (case ignored), searching round to the beginning; -1 when none. Returns the band index.
    int localiza(const QString& texto, int aPartirDaFaixa) const;
    int paginaDaFaixa(int faixa) const;

    // ---- painting -----------------------------------------------------------------------------
    // Paints page `pagina` on a painter whose unit is a tenth of a millimetre on the paper, with
    // the band `destaque` (a found text) highlighted when it falls on the page. On the thread
    // that made the document (the measures of texts it keeps are that thread's).
    void pintaPagina(QPainter& painter, int pagina, int destaque = -1) const;
    // Prints pages [de, ate] (0-based) on a paged device (PDF writer, printer): page size A4 in
    // the report's orientation, no device margins. `progresso` is told each page printed and
    // stops the printing when it answers false. False when painting could not start. Any
    // thread may print (when pinturaSimultanea(), several at once, each on its own device).
    bool imprime(QPagedPaintDevice& dispositivo, int de, int ate,
                 const std::function<bool(int pagina)>& progresso = {}) const;
    // The preview's picture of a page at `pontosPorMm` dots per millimetre.
    QImage imagemPagina(int pagina, double pontosPorMm, int destaque = -1) const;

protected:
    // pintaPagina with the text measures of the calling thread.
    virtual void pinta(QPainter& painter, int pagina, int destaque, LargurasTexto& larguras) const;
    // The bands of a layout of its own and the first band of each page (faixasDaPagina, localiza
    // and the preview read them).
    void defineFaixas(std::vector<FaixaRelatorio> faixas, std::vector<int> inicioPaginas);

private:
    // A total line with the fields it reads among campos_ (-1: none).
    struct Total {
        QString texto;
        int campoFiltro = -1;  // -1: every row
        QString valorFiltro;
        int campoSoma = -1;
        FormatoTotal formato = FormatoTotal::Moeda;
        bool somenteSeHouver = false;
        int campoUniforme = -1;
    };
    // A total line's sum over the rows of one band so far, and what decides whether it prints.
    struct Acumulado {
        Decimal soma;
        bool houve = false;      // a row passed the filter
        int primeira = -1;       // the band's first row (for campoUniforme)
        bool uniforme = true;
    };
    struct Subtotal {
        Decimal valor;
        int total;  // the line of the group's totais_
    };

    void adicionaFaixa(TipoFaixa tipo, int nivel, int indice, double altura, double alturaJunto = 0);
    // The footers of the groups from the innermost level out to `ateNivel`.
    void fechaGrupos(int ateNivel);
    double alturaFaixa(TipoFaixa tipo) const;
    int campoIndice(const QString& campo) const;
    std::vector<Total> totais(const std::vector<TotalRelatorio>& totais, const QString& unico);
    bool conta(const Total& total, int linha) const;
    void acumula(const Total& total, Acumulado& acumulado, int linha) const;
    bool imprime(const Total& total, const Acumulado& acumulado) const;
    QString textoTotal(const Total& total, Decimal valor) const;
    int campoNovo(const QString& campo);
    void quebraObservacoes();

    QString titulo_;
    QString periodo_;
    QString subtitulo_;
    std::vector<std::pair<QString, int>> subtitulosDef_;  // text and field among campos_ (-1: none)
    QStringList linhasSubtitulo_;
    bool paisagem_ = false;
    std::vector<ColunaRelatorio> colunas_;
    std::vector<GrupoRelatorio> grupos_;
    std::vector<std::vector<Total>> totaisGrupos_;  // by group level
    std::vector<Total> totaisResumoDef_;
    int casasTotais_ = 2;
    int casasQuantidade_ = 2;
    std::vector<LinhaBloco> bloco_;
    QString observacoes_;
    QStringList linhasObservacoes_;  // wrapped to the width
    bool assinatura_ = false;
    QString nomeAssinatura_;
    QStringList campos_;
    std::vector<int> campoGrupoChave_;
    std::vector<int> campoGrupoTexto_;
    int campoTotal_ = -1;
    LinhasRelatorio linhas_;

    QString mascaraQuantidade_ = QStringLiteral(",###,###,##0.00");
    QString mascaraValor_ = QStringLiteral("R$ ,###,###,##0.00");
    CabecalhoRelatorio cabecalho_;
    QDateTime momento_ = QDateTime::currentDateTime();

    std::vector<FaixaRelatorio> faixas_;
    std::vector<int> inicioPaginas_;  // first band of each page
    std::vector<Subtotal> subtotais_;
    std::vector<Decimal> totaisResumo_;
    Decimal totalGeral_;
    // While laying out: the top of the next band, the rows laid out, the running totals of each
    // footer line of each group level and of the summary lines.
    double y_ = 0;
    int diagramadas_ = 0;
    std::vector<std::vector<Acumulado>> acumulados_;
    std::vector<Acumulado> resumo_;
    bool concluido_ = false;
    std::unique_ptr<CargaRelatorio> carga_;
    // Widths of the row texts, learnt while the preview paints (see LargurasTexto).
    mutable std::unique_ptr<LargurasTexto> larguras_;
};

} // namespace qm::relatorios
