#pragma once

// Late returns: the loans of non-consumable products due before today (on the database server)
// with some quantity still out, all of them by due date, grouped by the stock of the loan's exit,
// or of one stock. No period.

#include "RelatorioDefinicao.h"

class CatalogoRelatorios;

namespace qm::relatorios {

enum class RecorteDevolucoes { Geral, Estoques, UmEstoque };

DefinicaoRelatorio DevolucoesAtrasadas(RecorteDevolucoes recorte, int idEstoque = 0);

// DevolucoesAtrasadasI, DevolucoesAtrasadasEstoquesI (direct entries) and
// DevolucoesAtrasadasUmEstoqueI (the stock dialog).
void RegistraRelatoriosDevolucoes(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
