#pragma once

// The movement reports: the stock journal (movimentacoes_estoques) of a period, every movement,
// only entries or only exits, listed by date or grouped by stock, product group, application,
// supplier, requester, department; one stock, one subject or both; the movements of one product;
// the summary by product and operation; the entries of one supplier document.
//
// Each catalogue key (MovEstoqueGeralI ... MovEstoqueDocumentoEI) is one row of a table: its
// subject, kind, layout, restrictions and texts. One routine turns a row and the dialog's choices
// into a report definition.
//
// Transfers: both halves of a transfer are journal rows (an exit from one stock, an entry into
// another, both marked transferencia = 'S'). They are listed as any movement, but a total that
// spans every stock leaves them out of its entries and exits (nothing entered or left the
// organisation) and totals them on a line of its own, "Transferências: ", printed only where the
// band holds one; totals confined to one stock (a one-stock report, a stock's group) keep them.

#include "Relatorios.h"
#include "RelatorioDefinicao.h"

#include <QString>

#include <optional>
#include <vector>

class CatalogoRelatorios;

namespace qm::relatorios {

// The subject a movement report lists, groups or restricts by.
enum class AssuntoMov { Geral, Estoque, Grupo, Aplicacao, Fornecedor, Requisitante, Departamento, Produto, Resumo, Documento };
enum class TipoMov { Todos, Entradas, Saidas };

// Restrictions and grouping of a key.
enum RecorteMov : unsigned {
    kUmEstoque = 1,  // the dialog's stock only
    kUmAssunto = 2,  // the dialog's group, application, supplier, requester or department only
    kAgrupa = 4,     // grouped by the subject (by stock in the product reports)
};

struct VarianteMov {
    const char* chave;
    AssuntoMov assunto;
    TipoMov tipo;
    int layout;  // 1, 2, 3: the roman numeral of the key
    unsigned recorte;
    const char* titulo;
    const char* vazio;
    // Labels of the group footers and of the report totals: one per kind (entries then exits),
    // or in the product reports a quantity and a value label per kind.
    std::vector<const char*> totaisGrupo;
    std::vector<const char*> totaisRelatorio;
};

// Every movement report key.
const std::vector<VarianteMov>& VariantesMovimentacoes();

// The report of `chave` with the choices of its dialog; nullopt for a key not of this family.
std::optional<DefinicaoRelatorio> MovimentacaoEstoque(const QString& chave, const EscolhasRelatorio& escolhas);
DefinicaoRelatorio MovimentacaoEstoque(const VarianteMov& variante, const EscolhasRelatorio& escolhas);

void RegistraRelatoriosMovimentacoes(CatalogoRelatorios& catalogo);

} // namespace qm::relatorios
