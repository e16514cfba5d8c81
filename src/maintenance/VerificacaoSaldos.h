#pragma once

// The ledger check ("Verificação dos Saldos"): whether the balances the movement engine keeps
// agree with one another and with the journal. It reads the whole database in one read-only
// snapshot transaction, so a workstation posting meanwhile neither waits nor makes the sums
// disagree half-way, and it never corrects anything: what it finds is for the stock-keeper to
// look into. Every sum runs in the database (GROUP BY), one statement per rule.
//
// The rules, as the engine and the requisitions keep the balances:
//   1. produtos.quantidade = the sum of the product's estoques_produtos.quantidade.
//   2. For a product kept in lots (validade = 'S'): each stock row = the sum of its lots there.
//   3. Each stock row = its journal (movimentacoes_estoques: "EE" rows minus "SS" rows of that
//      stock and product) minus the quantities reserved by the items of its open requisitions:
//      an item is deducted by the engine when it is added (Saida without a journal row,
//      produtos_requisicoes.baixado = 'S') and stays deducted while the requisition is open or
//      approved (situacao 'A' or 'P'); delivery writes its journal row without deducting again,
//      and reproval, cancellation and deletion give the reservation back.
//   4. Each lot = its journal rows (by id_lote) minus the reserved items of that lot, as in 3.
//   5. No negative balance where none may arise: a lot never (the engine refuses an exit beyond
//      a lot); a stock row or a product total only while the requisition setting
//      "requisitar_produto_zerado" is not 'S' (with 'S' exits may take a product below zero).
//   6. No loan (movimentacoes_nao_consumiveis) whose returned quantity exceeds what was lent.
//   7. No average cost below zero, of a product or of a stock row.
//   8. No code or name that two records of a register share (CodigosUnicos.h): a database made
//      before the database kept them unique may hold some, and is unguarded there until they go.

#include "Database.h"

#include <QString>

#include <vector>

namespace qm::manutencao {

// One disagreement, in the words the screen and qm-verifica show.
struct TDivergencia {
    QString Verificacao;       // the rule broken: "Saldo do estoque diferente da soma dos lotes"
    int IdProduto = 0;
    QString CodigoProduto;     // trimmed; empty when no product row has that key
    QString DescricaoProduto;
    QString Estoque;           // the stock's name; empty for the product as a whole
    QString Lote;              // the lot's code; empty when the rule is not about one lot
    QString Esperado;          // what the rule expects: "12,5", "0 ou mais"
    QString Encontrado;        // what the row holds
    QString Registro;          // where, for a rule about a register and not a product

    // One line: "<rule>: produto <code> - <description>, estoque <name>, lote <code>. Esperado:
    // <x>, encontrado: <y>."
    QString Texto() const;
};

// Checks the database of `conexao` and returns every disagreement, rule by rule in the order
// above, each rule's by product code, stock and lot. Empty when the balances agree. Runs in a
// snapshot transaction of its own beside whatever the connection has open; database errors reach
// the caller as qm::DbError.
std::vector<TDivergencia> VerificaSaldos(qm::Connection& conexao);

} // namespace qm::manutencao
