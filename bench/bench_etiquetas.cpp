// Barcode labels: 1 000 labels on the A4351 sheet (65 to a page, 16 pages) from "Imprimir" on the
// labels screen until the PDF file is written, as the preview's PDF button writes it; and the
// preview's first page. Each time is the median of a few runs.
//
//   etiquetas_1000_pdf <ms> ms                   1 000 products, one label each (target < 2000)
//   etiquetas_1000_pdf_um_produto <ms> ms        one product, 1 000 labels
//   etiquetas_1000_paginas <n> pages
//   etiquetas_1000_primeira_pagina <ms> ms       from "Imprimir" until the preview shows page 1

#include "ComboBoxQ.h"
#include "ExportaRelatorio.h"
#include "Medidas.h"
#include "MotorRelatorio.h"
#include "uEtiquetasCodigoBarras.h"
#include "uFuncoes.h"
#include "uPreviewRelatorio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using medidas::imprime;
using medidas::mediana;

constexpr int kEtiquetas = 1000;
constexpr int kRodadas = 5;

// Takes the sheets "Imprimir" shows and writes them to PDF, or shows their first page in the
// preview, stopping the clock when done.
class ApresentacaoCronometrada : public qm::relatorios::ApresentacaoRelatorios {
public:
    QElapsedTimer relogio;
    QString pdf;  // empty: the preview
    double tempo = 0;
    int paginas = 0;

    void mostra(std::shared_ptr<qm::relatorios::DocumentoRelatorio> documento) override
    {
        paginas = documento->paginas();
        if (!pdf.isEmpty()) {
            if (!qm::relatorios::ExportaPdf(*documento, pdf))
                throw std::runtime_error("PDF não gravado");
        } else {
            qm::relatorios::TfPreviewRelatorio preview(std::move(documento));
            preview.show();
            QCoreApplication::processEvents();
            preview.hide();
        }
        tempo = double(relogio.nsecsElapsed()) / 1e6;
    }
    QString arquivoParaAbrir(QWidget*, const QString&, const QString&) override { return {}; }
    QString arquivoParaSalvar(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool imprime(QWidget*, const qm::relatorios::DocumentoRelatorio&) override { return false; }
    std::unique_ptr<qm::relatorios::ProgressoRelatorio> progresso(QWidget*, const QString&) override { return nullptr; }
};

// The list of the labels screen: `produtos` products (distinct barcodes) sharing `kEtiquetas`.
void preencheLista(TfEtiquetasCodigoBarras& tela, int produtos)
{
    qm::ClientDataSet& lista = tela.CdsEtiquetas;
    for (int i = 0; i < produtos; ++i) {
        const QString corpo = QStringLiteral("789%1").arg(i, 9, 10, QLatin1Char('0'));
        lista.append();
        lista.setValue(QStringLiteral("CODIGO"), QString::number(i + 1));
        lista.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("PARAFUSO SEXTAVADO AÇO INOX %1 MM").arg(i + 1));
        lista.setValue(QStringLiteral("CODIGO_BARRAS"), corpo + DigitoVerificadorEAN(corpo));
        lista.setValue(QStringLiteral("UNIDADE"), QStringLiteral("UN"));
        lista.setValue(QStringLiteral("QUANTIDADE"), kEtiquetas / produtos);
        lista.post();
    }
}

double roda(TfEtiquetasCodigoBarras& tela, ApresentacaoCronometrada& apresentacao, int produtos)
{
    tela.FormShow();
    tela.cbModelo->setCurrentIndex(0);
    preencheLista(tela, produtos);
    apresentacao.tempo = -1;
    apresentacao.relogio.start();
    tela.btnImprimirClick();
    if (apresentacao.tempo < 0)
        throw std::runtime_error("etiquetas não impressas");
    return apresentacao.tempo;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("não foi possível criar a pasta temporária");
        ApresentacaoCronometrada apresentacao;
        qm::relatorios::setApresentacaoRelatorios(&apresentacao);
        TfEtiquetasCodigoBarras& tela = *fEtiquetasCodigoBarras();

        apresentacao.pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
        std::vector<double> distintos, umProduto, primeiras;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            distintos.push_back(roda(tela, apresentacao, kEtiquetas));
            umProduto.push_back(roda(tela, apresentacao, 1));
        }
        imprime("etiquetas_1000_pdf", mediana(distintos), "ms");
        // The first sheet of the process (fonts and zint not warmed yet): what a user meets.
        imprime("etiquetas_1000_pdf_primeira", distintos.front(), "ms");
        imprime("etiquetas_1000_pdf_um_produto", mediana(umProduto), "ms");
        imprime("etiquetas_1000_paginas", apresentacao.paginas, "pages");

        apresentacao.pdf.clear();
        for (int rodada = 0; rodada < kRodadas; ++rodada)
            primeiras.push_back(roda(tela, apresentacao, kEtiquetas));
        imprime("etiquetas_1000_primeira_pagina", mediana(primeiras), "ms");
        qm::relatorios::setApresentacaoRelatorios(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
