#pragma once

#include "Decimal.h"

#include <QDate>
#include <QString>

// One stock entry, filled by the caller and handed to TdmMovimentacoesEstoques::Entrada.
// An identifier of 0 means none, a null date means empty, flags are one-letter texts.
class TVOEntrada {
public:
    int IdEstoque = 0;                 // stock receiving the goods
    int IdProduto = 0;                 // product
    qm::Decimal Quantidade;            // quantity entering (must be above 0)
    qm::Decimal ValorUnitario;         // unit value of this entry
    QDate Data;                        // date of the movement
    QString Documento;                 // document number (up to 10 characters)
    int IdFornecedor = 0;              // supplier, 0 = none
    QString Lote;                      // lot code (lot-controlled products)
    QDate Validade;                    // validity of a new lot
    QString DevolucaoEmprestimo;       // "S" = this entry returns a loan; anything else is "N"
    int IdModulo = 0;                  // originating record, 0 = none
    QString Modulo;                    // module code ("ENT", "PEDID", "MOVNCONSU")
    QString Transferencia;             // "S" = half of a transfer; anything else is "N"
};
