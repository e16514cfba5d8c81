#pragma once

// The lists of purchase orders and of requisitions of a period: one definition with its
// variants. A list covers every stock (by date), every stock grouped by stock, one stock, or one
// supplier (orders) or requester (requisitions); and every situation, with one total per
// situation and the overall one, or a single situation with its total.

#include "RelatorioDefinicao.h"
#include "Relatorios.h"

#include <QString>

class CatalogoRelatorios;

namespace qm::relatorios {

enum class AssuntoLista { Pedidos, Requisicoes };

// "Data", "Estoques", "UmEstoque", and "UmFornecedor" (orders) or "UmRequisitante"
// (requisitions): the word of the catalogue keys.
enum class RecorteLista { Data, Estoques, UmEstoque, UmParticipante };

// The list of `assunto` over the period of `escolhas` (and its stock, supplier or requester, by
// `recorte`), of situation `situacao` ("A", "P", "E", "R", "C"; empty: every situation).
DefinicaoRelatorio ListaDocumentos(AssuntoLista assunto, RecorteLista recorte, const QString& situacao,
                                   const EscolhasRelatorio& escolhas);

// The 24 keys of `assunto`: prefix ("Pedidos", "Requisicoes") + recorte word + situation letter
// (none for every situation) + "I".
void RegistraListasDocumentos(CatalogoRelatorios& catalogo, AssuntoLista assunto);

} // namespace qm::relatorios
