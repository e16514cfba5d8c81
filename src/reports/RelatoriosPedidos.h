#pragma once

// Purchase orders: one order printed as a document ("Pedido de Compra") and the lists of the
// orders of a period, all or those in one situation, for every stock, grouped by stock, of one
// stock or of one supplier.
//
// The order list's "Imprimir" and the "Imprimir um Pedido de Compra" dialog print through
// GeraPedido; the lists run by their catalogue keys (PedidosDataI ... PedidosUmFornecedorCI).

#include "RelatorioDefinicao.h"

#include <QDate>

#include <optional>

class CatalogoRelatorios;

// Prints the order `id_pedido` in the preview. Refuses with an information message, and shows
// nothing, an order that is not there ("Pedido de compra não encontrado."), a cancelled one and a
// reproved one, whatever the caller checked before. A failing query reaches the error box.
void GeraPedido(int id_pedido);

namespace qm::relatorios {

// The document of one order, or the refusal message when it may not be printed.
struct DocumentoPedido {
    std::optional<DefinicaoRelatorio> definicao;
    QString recusa;
};
DocumentoPedido Pedido(int idPedido);

// The key "Pedido" (the print-by-code dialog) and the 24 lists by period.
void RegistraRelatoriosPedidos(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
