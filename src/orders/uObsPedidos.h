#pragma once

// "Observações de Pedido de Compra": the free text of an order. The caller (the order screen)
// sets the order (`IdPedido`; 0 closes the dialog at once) and its own mode (`Operacao`): the text
// may be changed and saved in every mode but "Consultar"; the dialog stays open after saving.

#include "uObservacoesBase.h"

class TfObsPedidos : public TfObservacoesBase {
    Q_OBJECT

public:
    explicit TfObsPedidos(QWidget* parent = nullptr);

    int IdPedido = 0;
    QString Operacao;

protected:
    int IdRegistro() const override { return IdPedido; }
    QString OperacaoTela() const override { return Operacao; }
    QString Le(int id) override;
    void Grava(int id, const QString& observacoes) override;
};

TfObsPedidos* fObsPedidos();
