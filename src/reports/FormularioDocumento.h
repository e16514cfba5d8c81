#pragma once

// The form of a single document, one purchase order or one requisition: a header block of
// captions and values, the grid of its items under "Produtos", the observations, the total of the
// items and, for a requisition, the requester's signature line. Both prints are built on it.
//
// Item totals follow one rule (ValorTotalItem): quantity × unit value, exact, rounded once to the
// configured money places; the document's total is the sum of those, so the printed lines add up
// to the printed total.

#include "RelatorioDefinicao.h"

#include <QDate>
#include <QVariant>

namespace qm::relatorios {

// Which of the optional item columns a document shows.
struct ColunasDocumento {
    bool valores = true;     // "Valor Unitário" and "Valor Total", and the total of the items
    bool lotes = false;      // "Lote" and "Validade"
    bool devolucoes = false; // "D.Devolução"
};

// Widths (millimetres) of the item columns other than the code and the description; the
// description takes what the shown columns leave of the page's width.
struct LargurasDocumento {
    double unidade = 10;
    double lote = 23;
    double validade = 17;
    double devolucao = 20;
    double quantidade = 22;
    double valorUnitario = 23;
    double valorTotal = 22;
};

// Fields the item query of a document brings (upper case in the definition): CODIGO_PRODUTO,
// DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, VALOR_UNITARIO, LOTE, VALIDADE and, for
// return dates, DATA_DEVOLUCAO.
//
// Makes `d` a portrait document titled `titulo` over `sqlItens` (bound to `parametros`), with the
// header block `bloco` (a "Produtos" line is added under it), the item columns `colunas` placed by
// `larguras`, the observations and, with values, the summary "Valor Total: " + the items' total at
// `casas` money places (the item totals too).
DefinicaoRelatorio FormularioDocumento(const QString& titulo, const QString& sqlItens, const QVariantHash& parametros,
                                       std::vector<LinhaBloco> bloco, const ColunasDocumento& colunas,
                                       const LargurasDocumento& larguras, const QString& observacoes, int casas);

// Texts of the header block: a date as dd/mm/yyyy (empty when there is none), and a code with a
// name ("12 / FORNECEDOR"; empty when both are).
QString TextoData(const QVariant& data);
QString CodigoENome(const QVariant& codigo, const QVariant& nome, const QString& separador = QStringLiteral(" / "));

// A caption of the block hidden, with its value, when the value is empty.
void AdicionaSePreenchido(LinhaBloco& linha, const QString& rotulo, const QString& valor, double x);

// A field computed as CodigoENome of two fields of the query.
CampoCalculado CampoCodigoENome(const QString& campo, const QString& codigo, const QString& nome,
                                const QString& separador = QStringLiteral(" / "));

} // namespace qm::relatorios
