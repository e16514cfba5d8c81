#pragma once

#include "Decimal.h"

#include <QDate>
#include <QString>

// One stock exit, filled by the caller and handed to TdmMovimentacoesEstoques::Saida.
// An identifier of 0 means none, a null date means empty, flags are one-letter texts.
class TVOSaida {
public:
    int IdEstoque = 0;                 // stock giving the goods
    int IdProduto = 0;                 // product
    qm::Decimal Quantidade;            // quantity leaving (must be above 0)
    qm::Decimal ValorUnitario;         // unit value written with the movement
    QDate Data;                        // date of the movement
    QString Documento;                 // document number
    int IdRequisitante = 0;            // requester, 0 = none
    int IdLote = 0;                    // lot taken from (lot-controlled products)
    QString DevolucaoEmprestimo;       // "S" = the exit is a loan that must come back
    QDate DataDevolucao;               // planned return date of a loan
    int IdAplicacao = 0;               // application, 0 = none
    int IdModulo = 0;                  // originating record, 0 = none
    QString Modulo;                    // module code ("SAI", "REQUI")
    QString Transferencia;             // "S" = half of a transfer
    QString GeraMovimentacao;          // "S" = write the journal row (and the loan row)
    QString Baixado;                   // "N" = deduct now; anything else = deducted earlier
};
