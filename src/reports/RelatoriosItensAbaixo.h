#pragma once

// Items at or below their stock's minimum, with what to buy to reach the maximum.

#include "ColunasRelatorios.h"
#include "RelatorioDefinicao.h"

class CatalogoRelatorios;

namespace qm::relatorios {

// Every stock, grouped by stock.
DefinicaoRelatorio ItensAbaixoEstoques(Layout layout, bool porCodigo);
DefinicaoRelatorio ItensAbaixoUmEstoque(Layout layout, bool porCodigo, int idEstoque);
// Every stock, grouped by product group, the stock as a column.
DefinicaoRelatorio ItensAbaixoGruposProdutos(Layout layout, bool porCodigo);
DefinicaoRelatorio ItensAbaixoUmGrupoProdutos(Layout layout, bool porCodigo, int idGrupo);

// ItensAbaixoEstoquesI/II, ItensAbaixoGruposProdutosI/II (sorted by EscolhasRelatorio::ordem),
// ItensAbaixoUmEstoque{Descricao,Codigo}{I,II}, ItensAbaixoUmGrupoProdutos{Descricao,Codigo}{I,II}.
void RegistraRelatoriosItensAbaixo(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
