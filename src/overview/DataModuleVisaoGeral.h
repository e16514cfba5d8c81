#pragma once

// The figures of the overview window, each computed by one SQL statement on the connection given
// (the window runs them on an attachment of its own, beside the shared one, in a thread of its
// own; nothing here touches a widget or the shared connection):
//
//  - ValorPorGrupo: the value in stock by product group, the products with quantity above 0
//    over all stocks (quantity x average cost), as the items-in-stock reports by group count it;
//    products without group under "(SEM GRUPO)"; largest first, then by name.
//  - MovimentoPorMes: the value of the entries and of the exits of each of the twelve months
//    that end with the month of `hoje`, oldest first, months without movement as 0; transfers
//    between stocks are neither.
//  - ConsumoPorDepartamento: the value of the exits of those twelve months by the requester's
//    department (exits without a department and loans of non-consumables left out); largest first.
//  - MaisEntregues: the ten products with the largest quantity delivered (exits, transfers left
//    out) in those twelve months (a tie at the tenth place goes to the older product); largest
//    first, then by code.
//  - EmprestimosAtrasados: the loans whose return date is before `hoje` with a quantity still out,
//    as the late-returns report lists them; by return date.
//  - LotesAVencer: the lots with quantity above 0 whose validity is up to `hoje` + 30 days, past
//    ones included, as the expiry report lists them; earliest first.

#include "Database.h"
#include "Decimal.h"

#include <QDate>
#include <QString>

#include <vector>

struct TValorRotulado {
    QString Rotulo;
    qm::Decimal Valor;
};

struct TMovimentoMes {
    QDate Mes;  // the first day of the month
    qm::Decimal Entradas;
    qm::Decimal Saidas;
};

struct TEmprestimoAtrasado {
    int IdMovNaoConsumivel = 0;
    QString CodigoProduto;  // trimmed
    QString DescricaoProduto;
    QString Requisitante;
    QDate DataDevolucao;
    qm::Decimal Quantidade;  // still to come back
};

struct TLoteAVencer {
    int IdLote = 0;
    int IdProduto = 0;
    QString CodigoProduto;  // trimmed
    QString DescricaoProduto;
    QString Lote;
    QString Estoque;
    QDate Validade;
    qm::Decimal Quantidade;
};

namespace visao_geral {

// The first and the last day of the twelve months that end with the month of `hoje`.
QDate InicioPeriodo(const QDate& hoje);
QDate FimPeriodo(const QDate& hoje);
// How many days ahead a lot counts as expiring.
constexpr int kDiasVencimento = 30;
constexpr int kMaisEntregues = 10;

std::vector<TValorRotulado> ValorPorGrupo(qm::Connection& c);
std::vector<TMovimentoMes> MovimentoPorMes(qm::Connection& c, const QDate& hoje);
std::vector<TValorRotulado> ConsumoPorDepartamento(qm::Connection& c, const QDate& hoje);
std::vector<TValorRotulado> MaisEntregues(qm::Connection& c, const QDate& hoje);
std::vector<TEmprestimoAtrasado> EmprestimosAtrasados(qm::Connection& c, const QDate& hoje);
std::vector<TLoteAVencer> LotesAVencer(qm::Connection& c, const QDate& hoje);

} // namespace visao_geral
