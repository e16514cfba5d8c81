#pragma once

// "Impressão de Etiquetas de Código de Barras": a list of products, each with the number of
// labels wanted, printed as EAN-13 labels on a pre-cut A4 sheet (EtiquetasEAN13.h) through the
// report preview. The first free cell of a partly used sheet is chosen by its row and column.
// Nothing is written to the database.

#include "ClientDataSet.h"
#include "DialogoQ.h"

#include <QString>

class DBGrid;
class QGroupBox;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;

class TfEtiquetasCodigoBarras : public DialogoQ {
    Q_OBJECT

public:
    explicit TfEtiquetasCodigoBarras(QWidget* parent = nullptr);
    ~TfEtiquetasCodigoBarras() override;

    // The labels asked for, one row per product added: CODIGO, DESCRICAO, CODIGO_BARRAS, UNIDADE,
    // QUANTIDADE (labels).
    qm::ClientDataSet CdsEtiquetas;
    // One row per cell of the print from the sheet's first cell, the used ones blank.
    qm::ClientDataSet CdsImpressao;

    QGroupBox* gbDadosEtiquetas;
    TEditQ* edCodigo;
    TEditQ* edCodigoBarras;
    TBitBtnQ* btnBProduto;
    TEditQ* edDescricao;
    TEditQ* edUnidade;
    TEditQ* edQuantidade;
    TBitBtnQ* btnIncluir;
    DBGrid* dbgEtiquetas;
    TBitBtnQ* btnExcluir;
    QGroupBox* gbConfiguracoes;
    TComboBoxQ* cbModelo;
    TEditQ* edLinha;
    TEditQ* edColuna;
    TBitBtnQ* btnImprimir;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void edCodigoExit();
    void edCodigoBarrasExit();
    void btnBProdutoClick();
    void btnIncluirClick();
    void btnExcluirClick();
    void btnImprimirClick();
    void btnFecharClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks the product up by `campo` ("codigo" or "codigo_barras") and shows it; the message
    // and the cursor back in `origem` when there is none.
    void procuraProduto(const QString& campo, const QString& valor, TEditQ* origem);
    // Code, barcode, description and unit empty, quantity "1".
    void LimpaCampos();
    // Whether the start row or column is within the chosen sheet; the message otherwise.
    bool ValidaInicio();

    // The barcode of the product the fields show (empty when none): leaving the barcode field
    // with it keeps that product, which another one sharing the barcode would replace.
    QString barrasDoProduto_;
};

TfEtiquetasCodigoBarras* fEtiquetasCodigoBarras();
