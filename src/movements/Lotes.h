#pragma once

// The lots of a product in one stock, as the movement screens show them. Run on the shared
// connection; database errors reach the caller as qm::DbError.

#include "Decimal.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct TLote {
    int IdLote = 0;
    QString Descricao;
    QDate Validade;  // null when the lot has none
    qm::Decimal Quantidade;
};

// The lot `descricao` of the product in the stock; nothing when it does not exist.
std::optional<TLote> RetornaLote(const QString& descricao, int idEstoque, int idProduto);
// The product's lots with stock (quantidade > 0) in the stock, by description.
std::vector<TLote> LotesComSaldo(int idProduto, int idEstoque);
// Every lot of the product in the stock, by description.
std::vector<TLote> LotesDoProduto(int idProduto, int idEstoque);
