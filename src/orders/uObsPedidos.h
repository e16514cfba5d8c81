#pragma once

// "Observações de Pedido de Compra" (placeholder until it is built): the caller sets the order
// (`IdPedido`; 0 closes the dialog at once) and the order screen's mode (`Operacao`).

#include "DialogoQ.h"

#include <QString>

class TfObsPedidos : public DialogoQ {
    Q_OBJECT

public:
    explicit TfObsPedidos(QWidget* parent = nullptr);

    int IdPedido = 0;
    QString Operacao;
};

TfObsPedidos* fObsPedidos();
