#pragma once

// Items in stock with their value (all stocks together, by stock, one stock, by product group,
// one group, one group by subgroup) and the lots whose validity is near or past.

#include "ColunasRelatorios.h"
#include "RelatorioDefinicao.h"

#include <QDate>

class CatalogoRelatorios;

namespace qm::relatorios {

// Product-level quantity and cost (all stocks together).
DefinicaoRelatorio ItensEstoqueGeral(Layout layout, bool porCodigo);
// Stock-level quantity and cost, grouped by stock.
DefinicaoRelatorio ItensEstoquesEstoques(Layout layout, bool porCodigo);
DefinicaoRelatorio ItensEstoquesUmEstoque(Layout layout, bool porCodigo, int idEstoque);
// Product-level, grouped by product group.
DefinicaoRelatorio ItensEstoquesGrupos(Layout layout, bool porCodigo);
DefinicaoRelatorio ItensEstoquesUmGrupo(Layout layout, bool porCodigo, int idGrupo);
DefinicaoRelatorio ItensEstoquesUmGrupoSubgrupos(Layout layout, bool porCodigo, int idGrupo);
// Lots with quantity whose validity is `hoje` + `dias` or earlier, earliest first.
DefinicaoRelatorio VencidosAVencer(int dias, const QDate& hoje);

// The keys of the family: ItensEstoqueGeralI/II, ItensEstoquesEstoquesI/II, ItensEstoquesGruposI/II
// (sorted by EscolhasRelatorio::ordem), the dialog keys ItensEstoqueUmEstoque…, ItensEstoqueUmGrupo…,
// ItensEstoqueUmGrupoSubgrupos… (sort in the key) and VencidosAVencer.
void RegistraRelatoriosItensEstoque(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
