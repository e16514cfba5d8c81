#pragma once

// Requisitions: one requisition printed as a document ("Requisição"), with or without values;
// the lists of the requisitions of a period, all or those in one situation, for every stock,
// grouped by stock, of one stock or of one requester; and the products of the open requisitions.
//
// The requisition lists' "Imprimir" buttons, the requester's module and the "Imprime uma
// Requisição" dialogs print through GeraRequisicao; the lists run by their catalogue keys
// (RequisicoesDataI ... RequisicoesUmRequisitanteCI, ProdutosRequisicoesA).

#include "RelatorioDefinicao.h"

#include <optional>

class CatalogoRelatorios;

// Prints the requisition `id_requisicao` in the preview, with its unit values and totals when
// `ComValor`, else without them (the signature line stays). A requisition that is not there:
// "Requisição não encontrada." and nothing shown. The callers refuse cancelled and reproved
// requisitions before calling. A failing query reaches the error box.
void GeraRequisicao(int id_requisicao, bool ComValor);

namespace qm::relatorios {

// The document of one requisition; nullopt when it is not there.
std::optional<DefinicaoRelatorio> Requisicao(int idRequisicao, bool comValor);

// The keys RequisicaoComValor and RequisicaoSemValor (the print-by-code dialogs), the 24 lists by
// period and ProdutosRequisicoesA.
void RegistraRelatoriosRequisicoes(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
