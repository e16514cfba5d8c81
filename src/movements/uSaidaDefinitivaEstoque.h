#pragma once

// "Saída Definitiva de Produtos Não Consumíveis do Estoque": a non-consumable product leaves the
// stock for good (scrapped, lost, given away), with no loan to come back. The stock-exit screen
// without its loan fields: one exit through the engine with module "SAI" and no loan row;
// consumable products are refused (they leave through the stock-exit screen). The requester is
// optional; lot-controlled products leave from a chosen lot with stock; products that ask for an
// application name one.

#include "uSaidaEstoque.h"

class TfSaidaDefinitivaEstoque : public TfSaidaEstoque {
    Q_OBJECT

public:
    explicit TfSaidaDefinitivaEstoque(QWidget* parent = nullptr);
};

TfSaidaDefinitivaEstoque* fSaidaDefinitivaEstoque();
