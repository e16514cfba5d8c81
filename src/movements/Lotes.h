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

    // Past its validity on `hoje`: the last valid day is the validity date itself; a lot without
    // validity never expires.
    bool Vencido(const QDate& hoje) const { return Validade.isValid() && Validade < hoje; }
};

// The lot `descricao` of the product in the stock; nothing when it does not exist.
std::optional<TLote> RetornaLote(const QString& descricao, int idEstoque, int idProduto);
// The product's lots with stock (quantidade > 0) in the stock, the earliest validity first (goods
// that expire first leave first), lots without validity after the dated ones, then by description.
std::vector<TLote> LotesComSaldo(int idProduto, int idEstoque);
// Every lot of the product in the stock, in the same order (a count may find goods on an empty
// lot).
std::vector<TLote> LotesDoProduto(int idProduto, int idEstoque);
// The lot to propose of `lotes` (in LotesComSaldo's order): the first that has not expired on
// `hoje`; -1 when every one has, so that taking expired goods is always the user's own choice.
int LoteProposto(const std::vector<TLote>& lotes, const QDate& hoje);
