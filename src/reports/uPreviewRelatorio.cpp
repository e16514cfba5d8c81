/*
 * Shows a report document one page at a time in a modal dialog, and supplies the window-based
 * presentation the report code uses. The constructor builds the toolbar and the scrolling page
 * view and shows page 0. If the document is still loading, a zero-interval timer runs
 * carregaPasso, which reads kLinhasPorVez rows per turn and updates the page count. Actions that
 * need every row (last page, find, print, export) go through completaDocumento, which stops the
 * timer, reads the rest under a progress window, and restarts the timer if the read was given up.
 * pinta renders the current page at the scale from pontosPorMm, which follows ajuste_ (fit width,
 * fit page, or zoom_).
 */
#include "uPreviewRelatorio.h"

#include "ExportaRelatorio.h"
#include "ExportaXlsx.h"
#include "Mensagens.h"
#include "MotorRelatorio.h"
#include "RotinasCadastro.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::relatorios {

namespace {

// Flat tool button whose tooltip falls back to its text when no hint is given.
QToolButton* botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = {})
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica.isEmpty() ? texto : dica);
    b->setAutoRaise(true);
    return b;
}

// A file name made of the title: letters, digits, blanks and a few signs.
QString nomeArquivo(const QString& titulo, const QString& extensao)
{
    QString nome;
    // Any other character becomes a blank; simplified() then collapses runs and trims. For
    // example, "Vendas: Total" becomes "Vendas  Total" and then "Vendas Total.pdf".
    for (const QChar c : titulo)
        nome += (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-')) ? c : QLatin1Char(' ');
    nome = nome.simplified();
    // A title with no usable character gives "Relatorio" plus the extension.
    return (nome.isEmpty() ? QStringLiteral("Relatorio") : nome) + extensao;
}

// The folder of the last export of this run; empty until one was written.
QString ultimaPastaExportacao;

// Where an export is proposed: where the last one went, else the user's documents (the program's
// own folder is no place for the user's files).
QString pastaExportacao()
{
    // The folder is checked again because it may have been removed since the last export.
    if (!ultimaPastaExportacao.isEmpty() && QDir(ultimaPastaExportacao).exists())
        return ultimaPastaExportacao;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the fallback when the documents location is unknown or missing.
    return !documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath();
}

// Rows read between two turns of the event loop while the preview reads the rest of a report:
// a few milliseconds of work, so the window answers the user meanwhile.
constexpr int kLinhasPorVez = 1000;

} // namespace

TfPreviewRelatorio::TfPreviewRelatorio(std::shared_ptr<DocumentoRelatorio> documento, QWidget* parent)
    : QDialog(parent), documento_(std::move(documento))
{
    setObjectName(QStringLiteral("fPreviewRelatorio"));
    // documento_ is dereferenced at once, so the constructor needs a non-null document.
    setWindowTitle(QStringLiteral("Visualização do Relatório - ") + documento_->titulo());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    btnImprimir = botao(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    btnExportarPdf = botao(this, QStringLiteral("btnExportarPdf"), QStringLiteral("PDF"), QStringLiteral("Exportar para PDF"));
    btnExportarCsv = botao(this, QStringLiteral("btnExportarCsv"), QStringLiteral("Planilha (CSV)"),
                           QStringLiteral("Exportar para planilha (CSV)"));
    btnExportarXlsx = botao(this, QStringLiteral("btnExportarXlsx"), QStringLiteral("Planilha (Excel)"),
                            QStringLiteral("Exportar para planilha do Excel (XLSX)"));
    btnPrimeira = botao(this, QStringLiteral("btnPrimeira"), QStringLiteral("|<"), QStringLiteral("Primeira Página"));
    btnAnterior = botao(this, QStringLiteral("btnAnterior"), QStringLiteral("<"), QStringLiteral("Página Anterior"));
    edPagina = new QSpinBox(this);
    edPagina->setObjectName(QStringLiteral("edPagina"));
    lbTotalPaginas = new QLabel(this);
    lbTotalPaginas->setObjectName(QStringLiteral("lbTotalPaginas"));
    // This is called before btnProxima and btnUltima exist. atualizaContagem skips the buttons
    // while they are still null, which is why the header initialises them to nullptr.
    atualizaContagem();
    btnProxima = botao(this, QStringLiteral("btnProxima"), QStringLiteral(">"), QStringLiteral("Próxima Página"));
    btnUltima = botao(this, QStringLiteral("btnUltima"), QStringLiteral(">|"), QStringLiteral("Última Página"));
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("50%"),
                      QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    edLocalizar = new QLineEdit(this);
    edLocalizar->setObjectName(QStringLiteral("edLocalizar"));
    edLocalizar->setPlaceholderText(QStringLiteral("Localizar"));
    btnLocalizar = botao(this, QStringLiteral("btnLocalizar"), QStringLiteral("Localizar"),
                         QStringLiteral("Localizar o texto (próxima ocorrência)"));
    btnFechar = botao(this, QStringLiteral("btnFechar"), QStringLiteral("Fechar"));

    for (QWidget* w : std::initializer_list<QWidget*>{btnImprimir, btnExportarPdf, btnExportarCsv, btnExportarXlsx})
        barra->addWidget(w);
    barra->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{btnPrimeira, btnAnterior, edPagina, lbTotalPaginas, btnProxima, btnUltima})
        barra->addWidget(w);
    barra->addSpacing(12);
    barra->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    barra->addWidget(cbZoom);
    barra->addSpacing(12);
    barra->addWidget(edLocalizar);
    barra->addWidget(btnLocalizar);
    barra->addStretch(1);
    barra->addWidget(btnFechar);
    raiz->addLayout(barra);

    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(QStringLiteral("sbPaginas"));
    rolagem_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rolagem_->setBackgroundRole(QPalette::Dark);
    // The label is created without a parent; setWidget gives its ownership to the scroll area.
    imgPagina = new QLabel;
    imgPagina->setObjectName(QStringLiteral("imgPagina"));
    rolagem_->setWidget(imgPagina);
    // The fitted zooms follow the room the page has, which is known only once the window is laid
    // out and changes with it.
    rolagem_->viewport()->installEventFilter(this);
    raiz->addWidget(rolagem_, 1);

    connect(btnImprimir, &QToolButton::clicked, this, &TfPreviewRelatorio::btnImprimirClick);
    connect(btnExportarPdf, &QToolButton::clicked, this, &TfPreviewRelatorio::btnExportarPdfClick);
    connect(btnExportarCsv, &QToolButton::clicked, this, &TfPreviewRelatorio::btnExportarCsvClick);
    connect(btnExportarXlsx, &QToolButton::clicked, this, &TfPreviewRelatorio::btnExportarXlsxClick);
    connect(btnPrimeira, &QToolButton::clicked, this, [this] { mostraPagina(0); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { mostraPagina(pagina_ - 1); });
    connect(btnProxima, &QToolButton::clicked, this, [this] { mostraPagina(pagina_ + 1); });
    connect(btnUltima, &QToolButton::clicked, this, &TfPreviewRelatorio::mostraUltimaPagina);
    // The spin box counts from 1 and pages from 0. mostraPagina sets the value with signals
    // blocked, so this does not loop back.
    connect(edPagina, &QSpinBox::valueChanged, this, [this](int v) { mostraPagina(v - 1); });
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &TfPreviewRelatorio::zoomEscolhido);
    connect(btnLocalizar, &QToolButton::clicked, this, [this] { localiza(edLocalizar->text()); });
    connect(edLocalizar, &QLineEdit::returnPressed, this, [this] { localiza(edLocalizar->text()); });
    connect(btnFechar, &QToolButton::clicked, this, &QDialog::accept);

    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        // The window opens at 85% by 90% of the primary screen's free area. With no screen it
        // keeps its default size.
        resize(int(area.width() * 0.85), int(area.height() * 0.9));
    }
    cbZoom->setCurrentIndex(0);
    // addItems already made index 0 current, so currentIndexChanged does not fire here. The
    // fit-width mode is therefore set by hand to match the combo.
    ajuste_ = 1;
    mostraPagina(0);

    // The rest of a long report is read while its first pages are shown.
    if (documento_->carregando()) {
        carga_ = new QTimer(this);
        // An interval of 0 runs a step each time the event loop is free, so the window keeps
        // answering between chunks.
        carga_->setInterval(0);
        connect(carga_, &QTimer::timeout, this, &TfPreviewRelatorio::carregaPasso);
        carga_->start();
    }
}

TfPreviewRelatorio::~TfPreviewRelatorio()
{
    // Closed before the last row came: the rest is not wanted.
    documento_->abandonaCarga();
}

void TfPreviewRelatorio::atualizaContagem()
{
    // The minimum of 1 keeps the spin box range valid while no page is ready yet.
    const int prontas = std::max(1, documento_->paginasProntas());
    {
        // setRange may clamp the value. Blocking signals stops that from calling mostraPagina.
        const QSignalBlocker bloqueio(edPagina);
        edPagina->setRange(1, prontas);
    }
    // With 12 pages ready and the rest still coming this shows "de 12..."; once complete it shows
    // the final count.
    lbTotalPaginas->setText(documento_->completo() ? QStringLiteral("de %1").arg(documento_->paginas())
                                                   : QStringLiteral("de %1...").arg(prontas));
    if (btnProxima) {
        btnProxima->setEnabled(pagina_ + 1 < prontas);
        // Last stays enabled while the document is incomplete, because pressing it reads the
        // remaining rows.
        btnUltima->setEnabled(pagina_ + 1 < prontas || !documento_->completo());
    }
}

void TfPreviewRelatorio::carregaPasso()
{
    try {
        documento_->carregaMais(kLinhasPorVez);
    } catch (const std::exception& e) {
        // The timer stops first, so a failing read does not repeat its message on every tick.
        carga_->stop();
        MensagemErro(cadastros::MensagemDe(e));
        return;
    }
    atualizaContagem();
    if (!documento_->carregando()) {
        carga_->stop();
        pinta();  // the footer now says how many pages there are
    }
}

bool TfPreviewRelatorio::completaDocumento()
{
    if (!documento_->carregando())
        return documento_->completo();
    // The progress window calls processEvents. A running timer would then start reading chunks
    // inside carregaTudo.
    if (carga_)
        carga_->stop();
    auto progresso = apresentacaoRelatorios().progresso(this, QStringLiteral("Gerando o relatório..."));
    bool completo = false;
    try {
        // Without a progress object the read runs to the end. With one, a total of 0 shows a busy
        // bar with the rows read, and Cancel makes the callback return false, which stops the
        // read.
        completo = documento_->carregaTudo([&progresso](int lidas) { return !progresso || progresso->avanca(lidas, 0); });
    } catch (const std::exception& e) {
        MensagemErro(cadastros::MensagemDe(e));
    }
    // Given up: the rest is read in the background again.
    if (carga_ && documento_->carregando())
        carga_->start();
    atualizaContagem();
    pinta();
    return completo;
}

void TfPreviewRelatorio::mostraUltimaPagina()
{
    completaDocumento();
    // If the read was cancelled, mostraPagina clamps this to the last page already ready.
    mostraPagina(documento_->paginas() - 1);
}

double TfPreviewRelatorio::pontosPorMm() const
{
    // Screen pixels per millimetre: at 96 dpi this is about 3.78, so a zoom of 1.0 shows the paper
    // at its real size.
    const double tela = logicalDpiX() / 25.4;
    const double folga = 24;  // scroll bar and border
    if (ajuste_ == 1)
        return std::max(0.5, (rolagem_->viewport()->width() - folga) / documento_->larguraPagina());
    if (ajuste_ == 2)
        return std::max(0.5, std::min((rolagem_->viewport()->width() - folga) / documento_->larguraPagina(),
                                      (rolagem_->viewport()->height() - folga) / documento_->alturaPagina()));
    return tela * zoom_;
}

void TfPreviewRelatorio::pinta()
{
    // destaque_ is passed so the band found last is drawn highlighted; -1 means no highlight.
    const QImage imagem = documento_->imagemPagina(pagina_, pontosPorMm(), destaque_);
    imgPagina->setPixmap(QPixmap::fromImage(imagem));
    imgPagina->resize(imagem.size());
}

void TfPreviewRelatorio::mostraPagina(int pagina)
{
    // Clamps to the pages ready so far. With none ready, max(0, -1) gives page 0.
    pagina = std::clamp(pagina, 0, std::max(0, documento_->paginasProntas() - 1));
    // The scroll position resets only on a real page change, so repainting the same page keeps the
    // view.
    const bool mudou = pagina != pagina_;
    pagina_ = pagina;
    atualizaContagem();
    {
        const QSignalBlocker bloqueio(edPagina);
        edPagina->setValue(pagina + 1);
    }
    btnPrimeira->setEnabled(pagina > 0);
    btnAnterior->setEnabled(pagina > 0);
    pinta();
    if (mudou)
        rolagem_->verticalScrollBar()->setValue(0);
}

void TfPreviewRelatorio::setZoom(double fator)
{
    // The zoom is kept between 10% and 800%. Setting ajuste_ to 0 also stops viewport resizes from
    // repainting.
    zoom_ = std::clamp(fator, 0.1, 8.0);
    ajuste_ = 0;
    pinta();
}

void TfPreviewRelatorio::zoomEscolhido(int indice)
{
    // Index 0 maps to ajuste_ 1 (width) and index 1 to ajuste_ 2 (whole page).
    if (indice == 0 || indice == 1) {
        ajuste_ = indice + 1;
        pinta();
        return;
    }
    QString t = cbZoom->itemText(indice);
    // "150%" loses its last character, becomes 150, and gives a factor of 1.5.
    t.chop(1);
    setZoom(t.toDouble() / 100.0);
}

bool TfPreviewRelatorio::localiza(const QString& texto)
{
    // Search needs every row, because the match may be on a page not yet read. Empty text or a
    // cancelled read returns false with no message.
    if (texto.isEmpty() || !completaDocumento())
        return false;
    int inicio;
    // Repeating the same text, ignoring case, continues after the highlighted band: with destaque_
    // 41 the search starts at 42. Other text starts at the first band of the current page.
    if (destaque_ >= 0 && texto.compare(ultimaBusca_, Qt::CaseInsensitive) == 0)
        inicio = destaque_ + 1;
    else
        inicio = documento_->faixasDaPagina(pagina_).first;
    ultimaBusca_ = texto;
    const int faixa = documento_->localiza(texto, inicio);
    if (faixa < 0) {
        // The old highlight is cleared, so a failed search leaves nothing marked.
        destaque_ = -1;
        pinta();
        MensagemInformacao(QStringLiteral("Texto não encontrado: ") + texto);
        return false;
    }
    destaque_ = faixa;
    const int pagina = documento_->paginaDaFaixa(faixa);
    if (pagina != pagina_)
        mostraPagina(pagina);
    else
        pinta();
    // Bring the band into view.
    const double y = documento_->faixas()[size_t(faixa)].y * pontosPorMm();
    rolagem_->ensureVisible(0, int(y), 0, rolagem_->viewport()->height() / 3);
    return true;
}

void TfPreviewRelatorio::btnImprimirClick()
{
    // Printing happens only once every row is read; a cancelled read prints nothing.
    if (completaDocumento())
        apresentacaoRelatorios().imprime(this, *documento_);
}

void TfPreviewRelatorio::exporta(const QString& titulo, const QString& filtro, const QString& extensao,
                                 const std::function<bool(const QString&)>& grava)
{
    if (!completaDocumento())
        return;
    // The proposed path is the export folder joined with a file name built from the report's
    // title.
    const QString arquivo = apresentacaoRelatorios().arquivoParaSalvar(
        this, titulo, filtro, QDir(pastaExportacao()).filePath(nomeArquivo(documento_->titulo(), extensao)));
    // An empty name means the user closed the file dialog without choosing.
    if (arquivo.isEmpty())
        return;
    if (!grava(arquivo)) {
        MensagemInformacao(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral("."));
        return;
    }
    // The folder is remembered only after a successful write, so a failed one is not proposed
    // again.
    ultimaPastaExportacao = QFileInfo(arquivo).absolutePath();
    MensagemInformacao(QStringLiteral("Relatório exportado para o arquivo ") +
                       QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()) + QStringLiteral("."));
}

void TfPreviewRelatorio::btnExportarPdfClick()
{
    exporta(QStringLiteral("Exportar para PDF"), QStringLiteral("Arquivo PDF (*.pdf)"), QStringLiteral(".pdf"),
            [this](const QString& arquivo) {
                // The progress window lives only for this lambda call and goes away when the
                // export returns.
                auto progresso = apresentacaoRelatorios().progresso(this, QStringLiteral("Exportando para PDF..."));
                return ExportaPdf(*documento_, arquivo, progresso.get());
            });
}

void TfPreviewRelatorio::btnExportarCsvClick()
{
    exporta(QStringLiteral("Exportar para planilha"), QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral(".csv"),
            [this](const QString& arquivo) { return ExportaCsv(*documento_, arquivo); });
}

void TfPreviewRelatorio::btnExportarXlsxClick()
{
    exporta(QStringLiteral("Exportar para planilha do Excel"), QStringLiteral("Planilha do Excel (*.xlsx)"),
            QStringLiteral(".xlsx"), [this](const QString& arquivo) { return ExportaXlsx(*documento_, arquivo); });
}

// PageDown/PageUp step through pages and Ctrl+Home/Ctrl+End go to the first or last page. F3
// repeats the find. Plain Home and End fall through to the dialog.
void TfPreviewRelatorio::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        mostraPagina(pagina_ + 1);
        return;
    case Qt::Key_PageUp:
        mostraPagina(pagina_ - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            mostraPagina(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            mostraUltimaPagina();
            return;
        }
        break;
    case Qt::Key_F3:
        localiza(edLocalizar->text());
        return;
    default:
        break;
    }
    // The platform's Find shortcut moves to the search field with its text selected, ready to be
    // typed over.
    if (event->matches(QKeySequence::Find)) {
        edLocalizar->setFocus();
        edLocalizar->selectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfPreviewRelatorio::eventFilter(QObject* watched, QEvent* event)
{
    // Only the fitted zooms depend on the viewport size, so a fixed zoom does not repaint on
    // resize.
    if (watched == rolagem_->viewport() && event->type() == QEvent::Resize && ajuste_ != 0)
        pinta();
    return QDialog::eventFilter(watched, event);
}

namespace {

// A progress window that appears only when the task lasts more than a moment (made then, so a
// quick task never flashes one).
class ProgressoJanela : public ProgressoRelatorio {
public:
    // The clock starts when the task starts; the window appears only after 400 ms.
    ProgressoJanela(QWidget* pai, const QString& texto) : pai_(pai), texto_(texto) { relogio_.start(); }

    bool avanca(int feito, int total) override
    {
        if (!janela_) {
            // Before the window exists, no events are processed and the task cannot be cancelled.
            if (relogio_.elapsed() < 400)
                return true;
            janela_ = std::make_unique<QProgressDialog>(pai_);
            janela_->setWindowTitle(QStringLiteral("Aguarde"));
            janela_->setCancelButtonText(QStringLiteral("Cancelar"));
            janela_->setWindowModality(Qt::ApplicationModal);
            // Without these, reaching the maximum would hide or reset the window before the task
            // ends.
            janela_->setAutoClose(false);
            janela_->setAutoReset(false);
            janela_->setMinimumDuration(0);
            janela_->show();
        }
        // A known total gives a bar with "n de total". Otherwise a maximum of 0 shows a busy
        // indicator with the rows read.
        if (total > 0) {
            janela_->setMaximum(total);
            janela_->setValue(std::min(feito, total));
            janela_->setLabelText(texto_ + QStringLiteral("\n%1 de %2").arg(feito).arg(total));
        } else {
            janela_->setMaximum(0);
            janela_->setLabelText(texto_ + QStringLiteral("\n%1 registros lidos").arg(feito));
        }
        // Processing events lets the window repaint and a click on Cancel register.
        QCoreApplication::processEvents();
        return !janela_->wasCanceled();
    }

private:
    QWidget* pai_;
    QString texto_;
    std::unique_ptr<QProgressDialog> janela_;
    QElapsedTimer relogio_;
};

class ApresentacaoJanelas : public ApresentacaoRelatorios {
public:
    void mostra(std::shared_ptr<DocumentoRelatorio> documento) override
    {
        // The preview lives on the stack: exec blocks until it is closed, and the destructor then
        // abandons any reading still in progress.
        TfPreviewRelatorio preview(std::move(documento), QApplication::activeWindow());
        preview.exec();
    }
    // Reports to the caller that this presentation can show a document while its rows are still
    // being read.
    bool mostraEnquantoLe() const override { return true; }

    QString arquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro) override
    {
        return QFileDialog::getOpenFileName(pai, titulo, QString(), filtro);
    }

    QString arquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& filtro, const QString& sugestao) override
    {
        return QFileDialog::getSaveFileName(pai, titulo, sugestao, filtro);
    }

    bool imprime(QWidget* pai, const DocumentoRelatorio& documento) override
    {
        auto aviso = progresso(pai, QStringLiteral("Imprimindo..."));
        // The progress object is passed to the print routine and closes when this method returns.
        return ImprimeComDialogo(pai, documento, aviso.get());
    }

    std::unique_ptr<ProgressoRelatorio> progresso(QWidget* pai, const QString& texto) override
    {
        return std::make_unique<ProgressoJanela>(pai, texto);
    }
};

} // namespace

ApresentacaoRelatorios& apresentacaoPadraoRelatorios()
{
    // A function-local static: one presentation for the whole program, built on the first call.
    static ApresentacaoJanelas instancia;
    return instancia;
}

} // namespace qm::relatorios
