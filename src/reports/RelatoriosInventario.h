#pragma once

// The report of one stock-take: every line with what was counted, what the system held, the
// difference and its value at the stock's average cost. An open count compares with the balances
// held now (the lines not counted show no count and no difference); a closed one shows what its
// close found and posted (the lines not counted and not zeroed are not on it).

#include "RelatorioDefinicao.h"

class CatalogoRelatorios;

namespace qm::relatorios {

DefinicaoRelatorio Inventario(int idInventario);

// "Inventario" (escolhas.idInventario), and the print button of the stock-take screen.
void RegistraRelatoriosInventario(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
