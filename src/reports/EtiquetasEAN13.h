#pragma once

// Sheets of product labels: pre-cut A4 sheets of one of two models, each label an EAN-13 symbol
// with its digits and, under it, the product's description on one line.
//
// Every label is placed by the row and column of its cell on the sheet, from the model's fixed
// cell size and margins, so a full sheet fills exactly one page: nothing of a label is pushed to
// the next page by the bottom margin, and a partly used sheet can go through the printer again
// starting at its first free cell.
//
// The bars come from zint's vector output (the module pattern and where the digits go), drawn as
// filled rectangles: on a device with a fine enough grid (a printer, the PDF) the module width is
// a whole number of the device's dots and every bar edge falls on a dot, so all bars of one width
// print alike and the symbol keeps the proportions a scanner reads.

#include "DocumentoRelatorio.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace qm::relatorios {

// One sheet model. Sizes in millimetres; the label's parts are placed inside its cell.
struct ModeloEtiqueta {
    QString nome;       // as `cbModelo` lists it
    int colunas;        // labels per row
    int linhas;         // rows per sheet
    double largura;     // cell
    double altura;
    double margemEsquerda;
    double margemSuperior;
    QRectF barras;      // the symbol with its digits, from the cell's top left corner
    double topoDescricao;     // the description line, centred in the cell
    double larguraDescricao;
};

// The models in the order of `cbModelo`: 0 "PIMACO A4351-P - 65 Etiquetas por página",
// 1 "PIMACO A4355-P - 27 Etiquetas por página".
const std::vector<ModeloEtiqueta>& ModelosEtiquetas();

// Whether `codigo` (trimmed) is an EAN-13 code, 13 digits with their check digit: the only
// symbol the labels print (an EAN-8 code would come out as another EAN-13 code).
bool CodigoEAN13Valido(const QString& codigo);

class SimbolosEAN13;

// The labels of one print as a report document, so the report preview shows, prints and exports
// them. One row per cell from the first cell of the first sheet: a blank row leaves its cell
// empty. The rows' fields are CODIGO, DESCRICAO, CODIGO_BARRAS and UNIDADE.
class EtiquetasEAN13 : public DocumentoRelatorio {
public:
    explicit EtiquetasEAN13(int modelo);
    ~EtiquetasEAN13() override;

    const ModeloEtiqueta& modelo() const;
    int etiquetasPorPagina() const;
    // Where the cell of row `linha` lies on its page (millimetres on the paper).
    QRectF celula(int linha) const;

    // One band per row, at its cell; a page per sheet.
    void diagrama() override;
    // The symbols are kept as they are first drawn: one painter at a time.
    bool pinturaSimultanea() const override { return false; }

protected:
    void pinta(QPainter& painter, int pagina, int destaque, LargurasTexto& larguras) const override;

private:
    void pintaEtiqueta(QPainter& painter, int linha) const;

    int modelo_;
    // The symbol of each barcode, made once (labels repeat their product's barcode).
    std::unique_ptr<SimbolosEAN13> simbolos_;
};

} // namespace qm::relatorios
