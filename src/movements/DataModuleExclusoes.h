#pragma once

// The list of the movements one stock may revert: the journal rows of a stock in a date range,
// optionally of one product, with the product, the lot and the operation spelled out. The
// reverting itself is the movement engine's Excluir; this module only reads.
//
// None of the operations begins or ends a transaction.

#include "DataModuleCadastro.h"

#include <QDate>

#include <optional>

class TdmExclusoes : public TdmCadastro {
public:
    TdmExclusoes();

    // The list of the screen that reverts movements, in the order of the statement (date, then
    // journal key) until a grid sorts it: ID_MOVIMENTACAO_ESTOQUE (key), ID_PRODUTO, ID_LOTE and
    // MODULO hidden; DATA "Data", CODIGO_PRODUTO "Cód.Produto", DESCRICAO_PRODUTO "Descrição do
    // Produto", UNIDADE_PRODUTO "Unid.", OPERACAO_EXTENSO "Oper." ("Entrada"/"Saída"),
    // QUANTIDADE "Quantidade" (quantity mask), VALOR "Valor Total" (currency), DOCUMENTO
    // "Documento", DESCRICAO_LOTE "Lote".
    qm::ClientDataSet CdsExcluir;

    // Re-opens the list: the movements of `IdEstoque` dated from `DataInicial` to `DataFinal`
    // (none when they are in the wrong order), of the product `IdProduto` when one is given,
    // keeping the sort of `grid`.
    void Filtrar(int IdEstoque, const QDate& DataInicial, const QDate& DataFinal, std::optional<int> IdProduto,
                 DBGrid* grid = nullptr);
};

// The program's single TdmExclusoes.
TdmExclusoes* dmExclusoes();
