#pragma once

// The lot a movement takes goods from (exit, definitive exit, transfer, requisition item): the
// product's lots with stock in the chosen stock, and the chosen lot's validity and quantity. The
// screen places the three fields (under their captions) and calls Mostra when a product is found.
//
// Earliest expiry first: the list runs from the earliest validity to the latest (lots without
// validity last) and the first lot that has not expired is proposed. Expired lots are listed in
// red and never proposed; the user who chooses one is asked to confirm ("Não" by default), and
// "Não" puts back the lot chosen before.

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
    // Reloads the lots with stock of the product in the stock and proposes one, as above. Without
    // `comSaldo` (a count, which finds goods on empty lots too and takes nothing out): every lot it
    // has there, the first one selected, an expired lot chosen without a question.
    void Carrega(int idProduto, int idEstoque, bool comSaldo = true);
    // The validity and quantity of the selected lot.
    void Atualiza();

private:
    // The user chose lot `i` (mouse, keys or wheel): an expired lot asks first.
    void escolhido(int i);
    void selecionaAceito();

    std::vector<TLote> lotes_;
    // The lot in the list the user last accepted (the proposed one at first), where "Não" goes
    // back to; and the expired lot he agreed to take from, which is not asked again.
    int aceito_ = -1;
    int vencidoConfirmado_ = 0;
    bool retirada_ = true;  // goods leave the lot: expired lots are asked for
    TLabelQ* lbLote_ = nullptr;
    TLabelQ* lbValidade_ = nullptr;
    TLabelQ* lbQuantidadeLote_ = nullptr;
};
