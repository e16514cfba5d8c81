#pragma once

// The cancellation and reproval dialogs of an order (placeholders until they are built): the
// caller sets the order (`IdPedido`; 0 closes the dialog at once) and the mode (`Operacao`:
// "Cancelar" / "Reprovar", or "Consultar" to show the stored date and reason).

#include "DialogoQ.h"

#include <QString>

class TfCancelarPedidos : public DialogoQ {
    Q_OBJECT

public:
    explicit TfCancelarPedidos(QWidget* parent = nullptr);

    QString Operacao = QStringLiteral("Cancelar");
    int IdPedido = 0;
};

class TfReprovarPedidos : public DialogoQ {
    Q_OBJECT

public:
    explicit TfReprovarPedidos(QWidget* parent = nullptr);

    QString Operacao = QStringLiteral("Reprovar");
    int IdPedido = 0;
};

TfCancelarPedidos* fCancelarPedidos();
TfReprovarPedidos* fReprovarPedidos();
