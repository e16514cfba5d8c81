#pragma once

// The loans of non-consumable products still open (movimentacoes_nao_consumiveis with
// devolvido = 'N'), as the returns screen lists them: one stock at a time, since a loan belongs
// to the stock its exit movement left from, optionally narrowed to one requester and one
// product. Only reads: a return is posted through the movement engine's Devolucao.

#include "DataModuleCadastro.h"

class TdmDevolucoes : public TdmCadastro {
public:
    TdmDevolucoes();

    // The open loans: ID_MOV_NAO_CONSUMIVEL (key), ID_PRODUTO, ID_REQUISITANTE, ID_ESTOQUE and
    // ID_DEPARTAMENTO hidden; shown in this order DATA "Data", DATA_DEVOLUCAO "D.Prev.Dev.",
    // CODIGO_PRODUTO "Cód.Produto", DESCRICAO_PRODUTO "Descrição do Produto", UNIDADE_PRODUTO
    // "Unid.", QUANTIDADE_A_DEVOLVER "Quant.A Devolver", QUANTIDADE "Quant.Total",
    // QUANTIDADE_DEVOLVIDA "Quant.Devolvida", CODIGO_REQUISITANTE "Cód.Requisitante",
    // NOME_REQUISITANTE "Nome do Requisitante", DOCUMENTO "Documento" (CODIGO_BARRAS_PRODUTO
    // hidden). Quantities carry the quantity mask of the configured decimal places. Closed until
    // Filtrar runs.
    qm::ClientDataSet CdsDevolucoes;
    // The stocks by name (ID_ESTOQUE, NOME), for the list screen's combo.
    qm::ClientDataSet cdsEstoques;

    // Re-opens the open loans of the stock, of one requester when `IdRequisitante` > 0 and of
    // one product when `IdProduto` > 0, keeping the sort of `grid`; the first row is current.
    void Filtrar(int IdEstoque, int IdRequisitante, int IdProduto, DBGrid* grid = nullptr);
    // Re-opens the stock list.
    void AbreCdsEstoques();
    // The loan of the list's current row; 0 when the list is closed or empty.
    int IdAtual() const;
};

// The program's single TdmDevolucoes.
TdmDevolucoes* dmDevolucoes();
