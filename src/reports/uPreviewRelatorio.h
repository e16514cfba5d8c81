#pragma once

// The preview of a report: one page at a time, painted when it is shown (a report of thousands of
// pages opens at once on its first page), with page navigation, zoom, find, print and export to
// PDF, CSV and Excel (.xlsx). The engine opens it through the presentation of MotorRelatorio.h,
// as soon as the first page is laid out: the preview reads the rest of the rows while it is
// shown (the page count grows, "de 12..."), and reads them at once, with a progress window, when
// the user asks for something that needs them all (the last page, find, print, export).

#include "DocumentoRelatorio.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolButton;

namespace qm::relatorios {

class ApresentacaoRelatorios;

class TfPreviewRelatorio : public QDialog {
    Q_OBJECT

public:
    explicit TfPreviewRelatorio(std::shared_ptr<DocumentoRelatorio> documento, QWidget* parent = nullptr);
    ~TfPreviewRelatorio() override;

    const DocumentoRelatorio& documento() const { return *documento_; }
    int paginaAtual() const { return pagina_; }
    double zoom() const { return zoom_; }
    // The band the last find landed on; -1 when none.
    int faixaDestacada() const { return destaque_; }

    QToolButton* btnImprimir = nullptr;
    QToolButton* btnExportarPdf;
    QToolButton* btnExportarCsv;
    QToolButton* btnExportarXlsx;
    QToolButton* btnPrimeira;
    QToolButton* btnAnterior;
    QSpinBox* edPagina;
    QLabel* lbTotalPaginas;
    QToolButton* btnProxima = nullptr;
    QToolButton* btnUltima = nullptr;
    QComboBox* cbZoom;  // "Largura da Página", "Página Inteira", "50%" … "200%"
    QLineEdit* edLocalizar;
    QToolButton* btnLocalizar;
    QToolButton* btnFechar;
    QLabel* imgPagina;

    void mostraPagina(int pagina);
    // The last page, once every row is read.
    void mostraUltimaPagina();
    // Reads every row still to come (progress window, cancel); false when cancelled or failed.
    bool completaDocumento();
    void setZoom(double fator);  // 1.0 shows the paper at its real size on the screen
    // Finds the next band with `texto` after the one last found (or from the current page) and
    // shows its page with the band highlighted; false, with a message, when there is none.
    bool localiza(const QString& texto);

    void btnImprimirClick();
    void btnExportarPdfClick();
    void btnExportarCsvClick();
    void btnExportarXlsxClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pinta();
    void carregaPasso();
    void atualizaContagem();
    // Asks for the file (proposed in the folder of the last export, else the user's documents),
    // writes it with `grava` and says where it went, or that it could not.
    void exporta(const QString& titulo, const QString& filtro, const QString& extensao,
                 const std::function<bool(const QString&)>& grava);
    void zoomEscolhido(int indice);
    double pontosPorMm() const;

    std::shared_ptr<DocumentoRelatorio> documento_;
    QTimer* carga_ = nullptr;  // reads the rest of the rows while the window is open
    QScrollArea* rolagem_;
    int pagina_ = 0;
    double zoom_ = 1.0;
    int ajuste_ = 0;  // 1: fit the width, 2: fit the page, 0: zoom_
    int destaque_ = -1;
    QString ultimaBusca_;
};

// The program's presentation: the preview window, the standard file dialogs, the print dialog
// and a progress window that shows up when a task takes longer than a moment.
ApresentacaoRelatorios& apresentacaoPadraoRelatorios();

} // namespace qm::relatorios
