#pragma once

#include "DataModuleConexao.h"
#include "Database.h"
#include "Decimal.h"
#include "VOEntrada.h"
#include "VOSaida.h"

#include <QDate>

// The movement engine: the one place where a stock movement is posted or undone. It keeps the
// three balance levels together (the product's total in produtos.quantidade, the product's
// balance in one stock in estoques_produtos, the balance of one lot in lotes), the moving
// average cost at product and stock level, the journal movimentacoes_estoques, and the loans
// of non-consumable products with their returns.
//
// Every operation runs in the transaction the caller has open on the connection and never
// begins, commits or rolls back one; without an open transaction it refuses before touching
// anything, since its row locks and its several writes only make sense inside one. A refusal
// is a qm::DbError carrying the Portuguese text the screens show after their own prefix; the
// caller rolls back, so a refused operation leaves nothing behind (only identifiers already
// drawn from GeraNovoId stay consumed). Database errors pass through unchanged.
//
// Rows are locked with SELECT ... FOR UPDATE WITH LOCK, always the product row before any stock
// or lot row of that product, so two workstations moving the same product run one after the
// other; the connection waits on locks. A loan row is taken before its product, and a journal
// row being reverted after it, on every path.
//
// Quantities are kept at the three decimals the balance columns hold, values and costs are exact
// decimals, and average costs are rounded half-to-even to AMB_CasasDecimaisVALOR places.
class TdmMovimentacoesEstoques {
public:
    // Posts one entry: raises the product, stock-row and lot balances, recomputes the average
    // costs and writes the journal row "EE". The return of a loan moves neither cost (and is
    // taken for an inactive product too); the entry half of a transfer moves only the
    // receiving stock's.
    void Entrada(const TVOEntrada& VOEntrada, qm::Connection& conexao = dmConexao()->SQLCHA);

    // Deducts and/or records one exit, as the flags Baixado and GeraMovimentacao say; a loan
    // ("S" in DevolucaoEmprestimo) recorded in the journal also gets its loan row.
    void Saida(const TVOSaida& VOSaida, qm::Connection& conexao = dmConexao()->SQLCHA);

    // Returns part or all of a loan: updates the loan, logs the return and posts the entry
    // "MOVNCONSU" back into the stock (and lot) the loan left from.
    void Devolucao(int idMovimentacaoNaoConsumivel, qm::Decimal QuantidadeADevolver, const QDate& Data,
                   qm::Connection& conexao = dmConexao()->SQLCHA);

    // Reverts one journal row and deletes it: the balances, lots, average costs and loans are
    // put back as they would be without it. A cost that would fall below zero, or have no
    // quantity left to average over, stays as it was.
    void Excluir(int idMovimentacaoEstoque, qm::Connection& conexao = dmConexao()->SQLCHA);
};

// The program's single movement engine.
TdmMovimentacoesEstoques* dmMovimentacoesEstoques();
