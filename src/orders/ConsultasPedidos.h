#pragma once

// Reads of order items that the order screen and its item dialogs make before they write (the
// writing and its own checks are the orders data module's). On the shared connection; database
// errors reach the caller as qm::DbError.

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// One item as the item dialogs show it, with what they need of its product.
struct TItemLido {
    int IdProdutoPedido = 0;
    int IdPedido = 0;
    int IdProduto = 0;
    QString CodigoProduto;  // as stored: right-aligned in 15 characters
    QString DescricaoProduto;
    QString UnidadeProduto;
    qm::Decimal Quantidade;
    qm::Decimal ValorUnitario;
    QString Lote;      // empty without a lot
    QDate Validade;    // the lot's
    bool Recebido = false;
    bool ProdutoComLote = false;  // the product is kept in lots (produtos.validade "S")
};

// The item `IdProdutoPedido`; nothing when it is gone.
std::optional<TItemLido> LeItemPedido(int IdProdutoPedido);

// The codes (trimmed) of the lot-controlled products whose items of the order, not received yet,
// name no lot: a full receipt needs every one of them.
QStringList ProdutosSemLote(int IdPedido);
