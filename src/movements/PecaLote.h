#pragma once

// The lot a movement takes goods from (exit, definitive exit, transfer): the product's lots with
// stock in the chosen stock, by description, and the chosen lot's validity and quantity. The
// screen places the three fields (under their captions) and calls Mostra when a product is found.

#include "Lotes.h"

#include <QObject>

#include <vector>

class TComboBoxQ;
class TEditQ;
class TLabelQ;
class QWidget;

class TPecaLote : public QObject {
    Q_OBJECT

public:
    // `validadeEditavel`: the validity field may be typed over (a transfer's new lot takes it).
    TPecaLote(QWidget* tela, bool validadeEditavel);

    TComboBoxQ* cbLote;
    TEditQ* edValidade;
    TEditQ* edQuantidadeLote;
    // The captions, given by the screen once it has placed the fields.
    void Rotulos(TLabelQ* lote, TLabelQ* validade, TLabelQ* quantidade);

    // Shows or hides the fields; hidden, they hold no lot (none of an earlier product may reach
    // Gravar).
    void Mostra(bool sim);
    bool Visivel() const;
    // Reloads the lots with stock of the product in the stock (every lot it has there, without
    // `comSaldo`: a count finds goods on empty ones too) and selects the first one.
    void Carrega(int idProduto, int idEstoque, bool comSaldo = true);
    // The validity and quantity of the selected lot.
    void Atualiza();

private:
    std::vector<TLote> lotes_;
    TLabelQ* lbLote_ = nullptr;
    TLabelQ* lbValidade_ = nullptr;
    TLabelQ* lbQuantidadeLote_ = nullptr;
};
