#pragma once

// The two dialogs that end a purchase order with a date and a reason: "Reprovação de Pedidos de
// Compra" (TfReprovarPedidos) and "Cancelamento de Pedidos de Compra" (TfCancelarPedidos). The
// caller sets the order (`IdPedido`; 0 closes the dialog at once) and the mode (`Operacao`:
// "Reprovar" / "Cancelar", or "Consultar" to show the stored date and reason). The action runs
// TDmPedidos::Reprovar / Cancelar (a cancellation takes the order's received goods back out of
// stock); the caller refreshes the list afterwards.

#include "uMotivosBase.h"

class TfMotivoPedidos : public TfMotivosBase {
    Q_OBJECT

public:
    int IdPedido = 0;

protected:
    TfMotivoPedidos(const Textos& textos, QWidget* parent);

    int Id() const override { return IdPedido; }
    std::optional<Estado> LeEstado() override;
};

class TfCancelarPedidos : public TfMotivoPedidos {
    Q_OBJECT

public:
    explicit TfCancelarPedidos(QWidget* parent = nullptr);

    TEditQ* edDataCancelamento;
    TBitBtnQ* btnCancelar;

protected:
    std::pair<QDate, QString> Le() override;
    void Executa(const QDate& data, const QString& motivo) override;
};

class TfReprovarPedidos : public TfMotivoPedidos {
    Q_OBJECT

public:
    explicit TfReprovarPedidos(QWidget* parent = nullptr);

    TEditQ* edDataReprovacao;
    TBitBtnQ* btnReprovar;

protected:
    std::pair<QDate, QString> Le() override;
    void Executa(const QDate& data, const QString& motivo) override;
    // A reproved, cancelled or received order ends the dialog with the data module's text; an
    // item received meanwhile is the operation's to refuse.
    QString Recusa(const Estado& estado) override;
};

// What the order screens say of an order that is no longer in the database.
QString PedidoNaoEncontrado();

TfCancelarPedidos* fCancelarPedidos();
TfReprovarPedidos* fReprovarPedidos();
