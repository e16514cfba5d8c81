#pragma once

// Product lists: every product or active ones only, all, by group, one group, one group by
// subgroup; layout II adds the quantity over all stocks.

#include "ColunasRelatorios.h"
#include "RelatorioDefinicao.h"

class CatalogoRelatorios;

namespace qm::relatorios {

// `inativos`: active and inactive products (with the column ativo_inativo); else active only.
DefinicaoRelatorio Produtos(Layout layout, bool porCodigo, bool inativos);
DefinicaoRelatorio ProdutosGrupos(Layout layout, bool porCodigo, bool inativos);
DefinicaoRelatorio ProdutosUmGrupo(Layout layout, bool porCodigo, bool inativos, int idGrupo);
DefinicaoRelatorio ProdutosUmGrupoSubgrupos(Layout layout, bool porCodigo, bool inativos, int idGrupo);

// The routines by name ("A" active only, "AI" active and inactive, "_II" layout II; sorted by
// EscolhasRelatorio::ordem): ProdutosAI, ProdutosAII, ProdutosA_II, ProdutosAI_II and the same
// for ProdutosGrupos, ProdutosUmGrupo and ProdutosUmGrupoSubgrupos. The question "Deseja imprimir
// os produtos inativos ?" that picks one of a pair is the menu's and the dialogs' (uTelaRelatorio).
void RegistraRelatoriosProdutos(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
