#pragma once

// The order screen (placeholder until it is built): opened by the orders list with `Operacao`
// and `IdPedido` set.

#include "DialogoQ.h"

#include <QString>

class TfDadosPedidos : public DialogoQ {
    Q_OBJECT

public:
    explicit TfDadosPedidos(QWidget* parent = nullptr);

    // Set by the caller before showing: "Novo", "Alterar", "Continuar", "Aprovar", "Receber",
    // "ReceberParcial", "Consultar".
    QString Operacao = QStringLiteral("Novo");
    int IdPedido = 0;
};

TfDadosPedidos* fDadosPedidos();
