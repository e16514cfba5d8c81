/*
 * Turns a table of stock-movement report variants into report definitions. Each variant names its
 * subject, kind of movement, layout, restriction bits, title, empty message and total labels.
 * MovimentacaoEstoque builds a Consulta step by step (deduplicated columns, joins in dependency
 * order, filters joined with AND), then adds the subject's band, subtitles, columns sized to the
 * page and totals, and finally joins it all into one SELECT. Summary variants leave that path
 * early through resumo, which writes a GROUP BY query of its own. The key overload scans the table
 * for a match, and registration binds each key to a lambda that builds the definition and hands it
 * to ProduzRelatorio.
 */
#include "RelatoriosMovimentacoes.h"

#include "TextoSemAcento.h"

#include "ColunasRelatorios.h"
#include "FormularioDocumento.h"
#include "MotorRelatorio.h"

#include <algorithm>

namespace qm::relatorios {

using qm::SemAcento;

namespace {

using A = AssuntoMov;
using T = TipoMov;

// Texts repeated by many keys.
const char* const kVazio = "Nenhuma movimentação de estoque nesse período.";
// Total labels shared by many variants, kept with their trailing space so every total that uses
// them prints the same text.
const char* const kEntradas = "Valor Total de Entradas: ";
const char* const kSaidas = "Valor Total de Saídas: ";
// Titles shared by the entry-only and exit-only variants of layouts II and III across several
// subjects.
const char* const kSomenteEntradas = "Relatório de Movimentações de Estoques(Somente Entradas)";
const char* const kSomenteSaidas = "Relatório de Movimentações de Estoques(Somente Saídas)";

} // namespace

// The table is a function-local static, so it is built on the first call and lives until the
// program ends. That lifetime lets RegistraRelatoriosMovimentacoes capture references to its rows.
const std::vector<VarianteMov>& VariantesMovimentacoes()
{
    // Restriction bits of a variant, combined with |. For example, E | G
    // (MovEstoqueUmEstoqueAplicacoesI) means one chosen stock with rows banded by application, and
    // E | U means one stock and one chosen subject.
    constexpr unsigned E = kUmEstoque, U = kUmAssunto, G = kAgrupa;
    static const std::vector<VarianteMov> variantes = {
        // ---- by date, every stock ----
        {"MovEstoqueGeralI", A::Geral, T::Todos, 1, 0, "Relatório de Movimentações de Estoques", kVazio, {},
         {"Valor Total de Entradas:", "Valor Total de Saídas:"}},
        {"MovEstoqueGeralII", A::Geral, T::Todos, 2, 0, "Relatório de Movimentações de Estoques", kVazio, {},
         {"Valor Total de Entradas:", "Valor Total de Saídas:"}},
        {"MovEstoqueEI", A::Geral, T::Entradas, 1, 0, "Movimentações de Estoque(Somente Entradas)",
         "Nenhuma entrada de estoque nesse período.", {}, {"Valor Total de Entradas:"}},
        {"MovEstoqueSI", A::Geral, T::Saidas, 1, 0, "Movimentações de Estoque(Somente Saídas)",
         "Nenhuma saída de estoque nesse período.", {}, {"Valor Total de Saídas:"}},
        {"MovEstoqueEII", A::Geral, T::Entradas, 2, 0, kSomenteEntradas, "Nenhuma entrada no estoque nesse período.", {},
         {"Valor Total de Entradas nos Estoques: "}},
        {"MovEstoqueEIII", A::Geral, T::Entradas, 3, 0, kSomenteEntradas, "Nenhuma entrada no estoque nesse período.", {},
         {"Valor Total de Entradas nos Estoques: "}},
        {"MovEstoqueSII", A::Geral, T::Saidas, 2, 0, kSomenteSaidas, "Nenhuma saída do estoque nesse período.", {},
         {"Valor Total de Saídas nos Estoques: "}},
        {"MovEstoqueSIII", A::Geral, T::Saidas, 3, 0, kSomenteSaidas, "Nenhuma saída do estoque nesse período.", {},
         {"Valor Total de Saídas dos Estoques: "}},
        {"MovEstoqueResumidoDataI", A::Resumo, T::Todos, 1, 0, "Resumo de Movimentações de Estoques", kVazio, {},
         {"Valor Total de Entradas nos Estoques: ", "Valor Total de Saídas nos Estoques: "}},
        {"MovEstoqueResumidoDataEI", A::Resumo, T::Entradas, 1, 0, "Resumo de Movimentações de Estoques(Somente Entradas)",
         "Nenhuma entrada no estoque nesse período.", {}, {"Valor Total de Entradas nos Estoques: "}},
        {"MovEstoqueResumidoDataSI", A::Resumo, T::Saidas, 1, 0, "Resumo de Movimentações de Estoques(Somente Saídas)",
         "Nenhuma saída do estoque nesse período.", {}, {"Valor Total de Saídas nos Estoques: "}},
        {"MovEstoqueDocumentoEI", A::Documento, T::Entradas, 1, U, "Relatório de Movimentações de Estoques de um Documento",
         "Nenhuma movimentação de estoque nesse período com esse documento.", {},
         {kEntradas, "Quantidade Total de Entradas: "}},

        // ---- by stock ----
        {"MovEstoqueEstoquesI", A::Estoque, T::Todos, 1, G, "Relatório de Movimentações de Estoques", kVazio,
         {"Valor Total de Entradas nesse Estoque: ", "Valor Total de Saídas nesse Estoque: "}, {kEntradas, kSaidas}},
        {"MovEstoqueEstoquesII", A::Estoque, T::Todos, 2, G, "Relatório de Movimentações de Estoques", kVazio,
         {"Valor Total de Entradas nesse Estoque: ", "Valor Total de Saídas nesse Estoque: "}, {kEntradas, kSaidas}},
        {"MovEstoqueEstoquesEI", A::Estoque, T::Entradas, 1, G, "Movimentações de Estoque(Somente Entradas)",
         "Nenhuma entrada de estoque nesse período.", {"Valor Total de Entradas nesse Estoque:"}, {"Valor Total de Entradas:"}},
        {"MovEstoqueEstoquesSI", A::Estoque, T::Saidas, 1, G, "Movimentações de Estoque(Somente Saídas)",
         "Nenhuma saída de estoque nesse período.", {"Valor Total de Saídas nesse Estoque:"}, {"Valor Total de Saídas:"}},
        {"MovEstoqueEstoquesEII", A::Estoque, T::Entradas, 2, G, kSomenteEntradas, "Nenhuma entrada no estoque nesse período.",
         {"Valor Total de Entradas nesse Estoque:"}, {"Valor Total de Entradas nos Estoques:"}},
        {"MovEstoqueEstoquesEIII", A::Estoque, T::Entradas, 3, G, kSomenteEntradas, "Nenhuma entrada no estoque nesse período.",
         {"Valor Total de Entradas nesse Estoque:"}, {"Valor Total de Entradas nos Estoques:"}},
        {"MovEstoqueEstoquesSII", A::Estoque, T::Saidas, 2, G, kSomenteSaidas, "Nenhuma saída no estoque nesse período.",
         {"Valor Total de Saídas nesse estoque: "}, {"Valor Total de Saídas nos Estoques: "}},
        {"MovEstoqueEstoquesSIII", A::Estoque, T::Saidas, 3, G, kSomenteSaidas, "Nenhuma saída no estoque nesse período.",
         {"Valor Total de Saídas dos Estoques: "}, {"Valor Total de Saídas dos Estoques: "}},
        {"MovEstoqueUmEstoqueI", A::Estoque, T::Todos, 1, E, "Relatório de Movimentações de um Estoque",
         "Nenhuma movimentação de estoque nesse período nesse estoque.", {}, {kEntradas, kSaidas}},
        {"MovEstoqueUmEstoqueII", A::Estoque, T::Todos, 2, E, "Relatório de Movimentações de um Estoque",
         "Nenhuma movimentação de estoque nesse período nesse esoque.", {}, {kEntradas, kSaidas}},
        {"MovEstoqueUmEstoqueEI", A::Estoque, T::Entradas, 1, E, "Movimentações de um Estoque(Somente Entradas)",
         "Nenhuma entrada de estoque nesse período nesse estoque.", {}, {"Valor Total de Entradas:"}},
        {"MovEstoqueUmEstoqueSI", A::Estoque, T::Saidas, 1, E, "Movimentações de um Estoque(Somente Saídas)",
         "Nenhuma saída de estoque nesse período nesse estoque.", {}, {"Valor Total de Saídas:"}},
        {"MovEstoqueUmEstoqueEII", A::Estoque, T::Entradas, 2, E, "Relatório de Movimentações de um Estoque(Somente Entradas)",
         "Nenhuma entrada no estoque nesse período nesse estoque.", {}, {"Valor Total de Entradas nesse Estoque:"}},
        {"MovEstoqueUmEstoqueEIII", A::Estoque, T::Entradas, 3, E, "Relatório de Movimentações de um Estoque(Somente Entradas)",
         "Nenhuma entrada no estoque nesse período nesse estoque.", {}, {"Valor Total de Entradas nesse Estoque:"}},
        {"MovEstoqueUmEstoqueSII", A::Estoque, T::Saidas, 2, E, "Relatório de Movimentações de um Estoque(Somente Saídas)",
         "Nenhuma saída nesse estoque nesse período.", {}, {"Valor Total de Saídas no Estoque: "}},
        {"MovEstoqueUmEstoqueSIII", A::Estoque, T::Saidas, 3, E, "Relatório de Movimentações de um Estoque(Somente Saídas)",
         "Nenhuma saída nesse estoque nesse período.", {}, {"Valor Total de Saídas do Estoque: "}},

        // ---- by product group ----
        {"MovEstoqueGruposI", A::Grupo, T::Todos, 1, G, "Relatório de Movimentações de Estoques", kVazio,
         {"Valor Total de Entradas nesse Grupo de Produtos: ", "Valor Total de Saídas nesse Grupo de Produtos: "},
         {kEntradas, kSaidas}},
        {"MovEstoqueGruposII", A::Grupo, T::Todos, 2, G, "Relatório de Movimentações de Estoques", kVazio,
         {"Valor Total de Entradas nesse Grupo de Produtos: ", "Valor Total de Saídas nesse Grupo de Produtos: "},
         {kEntradas, kSaidas}},
        {"MovEstoqueGruposEI", A::Grupo, T::Entradas, 1, G, "Movimentações de Estoque(Somente Entradas)",
         "Nenhuma entrada de estoque nesse período.", {"Valor Total de Entradas nesse Grupo de Produtos:"},
         {"Valor Total de Entradas:"}},
        {"MovEstoqueGruposSI", A::Grupo, T::Saidas, 1, G, "Movimentações de Estoque(Somente Saídas)",
         "Nenhuma saída de estoque nesse período.", {"Valor Total de Saídas nesse Grupo de Produtos:"},
         {"Valor Total de Saídas:"}},
        {"MovEstoqueGruposEII", A::Grupo, T::Entradas, 2, G, kSomenteEntradas, "Nenhuma entrada no estoque nesse período.",
         {"Valor Total de Entradas nesse Grupo de Produtos:"}, {"Valor Total de Entradas no Estoque:"}},
        {"MovEstoqueGruposEIII", A::Grupo, T::Entradas, 3, G, kSomenteEntradas, "Nenhuma entrada no estoque nesse período.",
         {"Valor Total de Entradas nesse Grupo de Produtos:"}, {"Valor Total de Entradas nos Estoques: "}},
        {"MovEstoqueGruposSII", A::Grupo, T::Saidas, 2, G, kSomenteSaidas, "Nenhuma saída no estoque nesse período.",
         {"Valor Total de Saídas desse Grupo de Produtos: "}, {"Valor Total de Saídas nos Estoques: "}},
        {"MovEstoqueGruposSIII", A::Grupo, T::Saidas, 3, G, kSomenteSaidas, "Nenhuma saída no estoque nesse período.",
         {"Valor Total de Saídas nesse Grupo de Produtos: "}, {"Valor Total de Saídas dos Estoques: "}},
        {"MovEstoqueUmGrupoI", A::Grupo, T::Todos, 1, U, "Relatório de Movimentações de Estoque de um Grupo de Produtos",
         "Nenhuma movimentação de estoque desse grupo de produtos nesse período.", {}, {kEntradas, kSaidas}},
        {"MovEstoqueUmGrupoII", A::Grupo, T::Todos, 2, U, "Relatório de Movimentações de Estoques de um Grupo de Produtos",
         "Nenhuma movimentação de estoque desse grupo de produtos nesse período.", {}, {kEntradas, kSaidas}},
        {"MovEstoqueUmGrupoEI", A::Grupo, T::Entradas, 1, U, "Movimentações de Estoque de um Grupo de Produtos(Somente Entradas)",
         "Nenhuma entrada de estoque nesse grupo de produtos nesse período.", {}, {"Valor Total de Entradas:"}},
        {"MovEstoqueUmGrupoSI", A::Grupo, T::Saidas, 1, U, "Movimentações de Estoque de um Grupo de Produtos(Somente Saídas)",
         "Nenhuma saída de estoque nesse grupo de produtos nesse período.", {}, {"Valor Total de Saídas:"}},
        {"MovEstoqueUmGrupoEII", A::Grupo, T::Entradas, 2, U,
         "Relatório de Movimentações de Estoque de um Grupo de Produtos(Somente Entradas)",
         "Nenhuma entrada no estoque nesse grupo de produtos nesse período.", {},
         {"Valor Total de Entradas no Estoque desse Grupo de Produtos: "}},
        {"MovEstoqueUmGrupoEIII", A::Grupo, T::Entradas, 3, U,
         "Relatório de Movimentações de Estoque de um Grupo de Produtos(Somente Entradas)",
         "Nenhuma entrada no estoque nesse grupo de produtos nesse período.", {},
         {"Valor Total de Entradas nesse Grupo de Produtos: "}},
        {"MovEstoqueUmGrupoSII", A::Grupo, T::Saidas, 2, U,
         "Relatório de Movimentações de Estoque de um Grupo de Produtos(Somente Saídas)",
         "Nenhuma saída no estoque nesse grupo de produtos nesse período.", {},
         {"Valor Total de Saídas nesse Grupo de Produtos: "}},
        {"MovEstoqueUmGrupoSIII", A::Grupo, T::Saidas, 3, U,
         "Relatório de Movimentações de Estoque de Um Grupo de Produtos(Somente Saídas)",
         "Nenhuma saída no estoque nesse grupo de produtos nesse período.", {}, {"Valor Total de Saídas dos Estoques: "}},

        // ---- by application (exits) ----
        {"MovEstoqueAplicacoesI", A::Aplicacao, T::Saidas, 1, G, "Relatório de Movimentações de Estoques por Aplicações",
         kVazio, {"Valor Total de Saídas com essa Aplicação: "}, {kSaidas}},
        {"MovEstoqueUmaAplicacaoI", A::Aplicacao, T::Saidas, 1, U, "Relatório de Movimentações de Estoques de uma  Aplicação",
         "Nenhuma movimentação de estoque com essa aplicação nesse período.", {},
         {"Valor Total de Saídas com essa Aplicação: "}},
        {"MovEstoqueUmEstoqueAplicacoesI", A::Aplicacao, T::Saidas, 1, E | G,
         "Relatório de Movimentações de um Estoque por Aplicações",
         "Nenhuma movimentação de estoque nesse estoque nesse período.", {"Valor Total de Saídas com essa Aplicação: "},
         {kSaidas}},

        // ---- by supplier (entries) ----
        {"MovEstoqueFornecedoresI", A::Fornecedor, T::Entradas, 1, G, kSomenteEntradas, kVazio,
         {"Valor Total de Entradas desse Fornecedor: "}, {kEntradas}},
        {"MovEstoqueFornecedoresII", A::Fornecedor, T::Entradas, 2, G, kSomenteEntradas, kVazio,
         {"Valor Total de Entradas desse Fornecedor: "}, {kEntradas}},
        {"MovEstoqueUmFornecedorI", A::Fornecedor, T::Entradas, 1, U,
         "Relatório de Movimentações de Estoques de um Fornecedor(Somente Entradas)",
         "Nenhuma movimentação de estoque nesse período com esse fornecedor.", {}, {"Valor Total de Entradas desse Fornecedor: "}},
        {"MovEstoqueUmFornecedorII", A::Fornecedor, T::Entradas, 2, U,
         "Relatório de Movimentações de Estoques de um Fornecedor(Somente Entradas)",
         "Nenhuma movimentação de estoque nesse período com esse fornecedor.", {}, {"Valor Total de Entradas desse Fornecedor: "}},
        {"MovEstoqueUmEstoqueFornecedoresI", A::Fornecedor, T::Entradas, 1, E | G,
         "Relatório de Movimentações de um Estoque(Somente Entradas)", "Nenhuma movimentação nesse estoque nesse período.",
         {"Valor Total de Entradas desse Fornecedor: "}, {kEntradas}},
        {"MovEstoqueUmEstoqueFornecedoresII", A::Fornecedor, T::Entradas, 2, E | G,
         "Relatório de Movimentações de um Estoque(Somente Entradas)", "Nenhuma movimentação nesse estoque nesse período.",
         {"Valor Total de Entradas desse Fornecedor: "}, {kEntradas}},
        {"MovEstoqueUmEstoqueUmFornecedorI", A::Fornecedor, T::Entradas, 1, E | U,
         "Relatório de Movimentações de um Estoque e de um Fornecedor(Somente Entradas)",
         "Nenhuma movimentação nesse estoque com esse fornecedor nesse período.", {}, {kEntradas}},
        {"MovEstoqueUmEstoqueUmFornecedorII", A::Fornecedor, T::Entradas, 2, E | U,
         "Relatório de Movimentações de um Estoque e de um Fornecedor(Somente Entradas)",
         "Nenhuma movimentação nesse estoque com esse fornecedor nesse período.", {}, {kEntradas}},

        // ---- by requester (exits) ----
        {"MovEstoqueRequisitantesI", A::Requisitante, T::Saidas, 1, G, kSomenteSaidas, kVazio,
         {"Valor Total de Saídas desse Requisitante: "}, {kSaidas}},
        {"MovEstoqueRequisitantesII", A::Requisitante, T::Saidas, 2, G, kSomenteSaidas, kVazio,
         {"Valor Total de Saídas desse Requisitante: "}, {kSaidas}},
        {"MovEstoqueRequisitantesIII", A::Requisitante, T::Saidas, 3, G, kSomenteSaidas, kVazio,
         {"Valor Total de Saídas desse Requisitante: "}, {kSaidas}},
        {"MovEstoqueUmRequisitanteI", A::Requisitante, T::Saidas, 1, U,
         "Relatório de Movimentações de Estoques de um Requisitante(Somente Saídas)",
         "Nenhuma movimentação de estoque com esse requisitante nesse período.", {},
         {"Valor Total de Saídas desse Requisitante: "}},
        {"MovEstoqueUmRequisitanteII", A::Requisitante, T::Saidas, 2, U,
         "Relatório de Movimentações de Estoques de um Requisitante(Somente Saídas)",
         "Nenhuma movimentação de estoque com esse requisitante nesse período.", {},
         {"Valor Total de Saídas de um Requisitante: "}},
        {"MovEstoqueUmRequisitanteIII", A::Requisitante, T::Saidas, 3, U,
         "Relatório de Movimentações de Estoques de um Requisitante(Somente Saídas)",
         "Nenhuma movimentação de estoque com esse requisitante nesse período.", {}, {kSaidas}},
        {"MovEstoqueUmEstoqueRequisitantesI", A::Requisitante, T::Saidas, 1, E | G,
         "Relatório de Movimentações de um Estoque(Somente Saídas)",
         "Nenhuma movimentação de estoque nesse estoque nesse período.", {"Valor Total de Saídas desse Requisitante: "},
         {kSaidas}},
        {"MovEstoqueUmEstoqueRequisitantesII", A::Requisitante, T::Saidas, 2, E | G,
         "Relatório de Movimentações de um Estoque(Somente Saídas)",
         "Nenhuma movimentação de estoque nesse estoque nesse período.", {"Valor Total de Saídas desse Requisitante: "},
         {kSaidas}},
        {"MovEstoqueUmEstoqueRequisitantesIII", A::Requisitante, T::Saidas, 3, E | G,
         "Relatório de Movimentações de um Estoque(Somente Saídas)",
         "Nenhuma movimentação de estoque nesse estoque nesse período.", {"Valor Total de Saídas desse Requisitante: "},
         {kSaidas}},
        {"MovEstoqueUmEstoqueUmRequisitanteI", A::Requisitante, T::Saidas, 1, E | U,
         "Relatório de Movimentações de um Estoque e de um Requisitante(Somente Saídas)",
         "Nenhuma movimentação de estoque nesse estoque desse requisitante nesse período.", {},
         {"Valor Total de Saídas desse Estoque e Requisitante: "}},
        {"MovEstoqueUmEstoqueUmRequisitanteII", A::Requisitante, T::Saidas, 2, E | U,
         "Relatório de Movimentações de um Estoque e de um Requisitante(Somente Saídas)",
         "Nenhuma movimentação de estoque nesse estoque desse requisitante nesse período.", {},
         {"Valor Total de Saídas desse Estoque e Requisitante: "}},
        {"MovEstoqueUmEstoqueUmRequisitanteIII", A::Requisitante, T::Saidas, 3, E | U,
         "Relatório de Movimentações de um Estoque e de um Requisitante(Somente Saídas)",
         "Nenhuma movimentação de estoque nesse estoque desse requisitante nesse período.", {},
         {"Valor Total de Saída desse Estoque e Requisitante: "}},

        // ---- by department (exits; the requester's current department) ----
        {"MovEstoqueDepartamentosI", A::Departamento, T::Saidas, 1, G, kSomenteSaidas, kVazio,
         {"Valor Total de Saídas desse Departamento: "}, {kSaidas}},
        {"MovEstoqueDepartamentosII", A::Departamento, T::Saidas, 2, G, kSomenteSaidas, kVazio,
         {"Valor Total de Saídas desse Departamento: "}, {kSaidas}},
        {"MovEstoqueDepartamentosIII", A::Departamento, T::Saidas, 3, G, kSomenteSaidas, kVazio,
         {"Valor Total de Saídas desse Departamento: "}, {kSaidas}},
        {"MovEstoqueUmDepartamentoI", A::Departamento, T::Saidas, 1, U,
         "Relatório de Movimentações de Estoques de um Departamento(Somente Saídas)",
         "Nenhuma movimentação de estoque desse departamento nesse período.", {}, {"Valor Total de Saídas desse Departamento: "}},
        {"MovEstoqueUmDepartamentoII", A::Departamento, T::Saidas, 2, U,
         "Relatório de Movimentações de Estoques de um Departamento(Somente Saídas)",
         "Nenhuma movimentação de estoque desse departamento nesse período.", {}, {"Valor Total de Saídas desse Departamento: "}},
        {"MovEstoqueUmDepartamentoIII", A::Departamento, T::Saidas, 3, U,
         "Relatório de Movimentações de Estoques de um Departamento(Somente Saídas)",
         "Nenhuma movimentação de estoque desse departamento nesse período.", {}, {"Valor Total de Saídas desse Departamento: "}},
        {"MovEstoqueUmEstoqueDepartamentosI", A::Departamento, T::Saidas, 1, E | G,
         "Relatório de Movimentações de um Estoque(Somente Saídas)", "Nenhuma movimentação nesse estoque nesse período.",
         {"Valor Total de Saídas desse Departamento: "}, {kSaidas}},
        {"MovEstoqueUmEstoqueDepartamentosII", A::Departamento, T::Saidas, 2, E | G,
         "Relatório de Movimentações de um Estoque(Somente Saídas)", "Nenhuma movimentação nesse estoque nesse período.",
         {"Valor Total de Saídas desse Departamento: "}, {kSaidas}},
        {"MovEstoqueUmEstoqueDepartamentosIII", A::Departamento, T::Saidas, 3, E | G,
         "Relatório de Movimentações de um Estoque(Somente Saídas)", "Nenhuma movimentação nesse estoque nesse período.",
         {"Valor Total de Saídas desse Departamento: "}, {kSaidas}},
        {"MovEstoqueUmEstoqueUmDepartamentoI", A::Departamento, T::Saidas, 1, E | U,
         "Relatório de Movimentações de um Estoque e de um Departamento(Somente Saídas)",
         "Nenhuma movimentação nesse estoque, nesse departamento e nesse período.", {},
         {"Valor Total de Saídas desse Estoque e Departamento: "}},
        {"MovEstoqueUmEstoqueUmDepartamentoII", A::Departamento, T::Saidas, 2, E | U,
         "Relatório de Movimentações de um Estoque e de um Departamento(Somente Saídas)",
         "Nenhuma movimentação nesse estoque, nesse departamento e nesse período.", {},
         {"Valor Total de Saídas desse Estoque e Departamento: "}},
        {"MovEstoqueUmEstoqueUmDepartamentoIII", A::Departamento, T::Saidas, 3, E | U,
         "Relatório de Movimentações de Estoques de um Departamento(Somente Saídas)",
         "Nenhuma movimentação nesse estoque, nesse departamento e nesse período.", {},
         {"Valor Total de Saídas desse Estoque e Departamento: "}},

        // ---- one product (quantity and value totals) ----
        {"MovEstoqueUmProdutoI", A::Produto, T::Todos, 1, U, "Relatório de Movimentações de Estoques de um Produto",
         "Nenhuma movimentação de estoque com esse produto nesse período.", {},
         {"Quantidade Total de Entradas: ", kEntradas, "Quantidade Total de Saídas: ", kSaidas}},
        {"MovEstoqueUmProdutoEstoquesI", A::Produto, T::Todos, 1, U | G, "Relatório de Movimentações de Estoques de um Produto",
         "Nenhuma movimentação de estoque com esse produto nesse período.",
         {"Quantidade Total de Entradas nesse Estoque: ", "Valor Total de Entradas nesse Estoque: ",
          "Quantidade Total de Saídas nesse Estoque: ", "Valor Total de Saídas nesse Estoque: "},
         {"Quantidade Total de Entradas: ", "Valor Total de Entradas desse Produto: ", "Quantidade Total de Saídas: ",
          "Valor Total de Saídas desse Produto: "}},
        {"MovEstoqueUmProdutoUmEstoqueI", A::Produto, T::Todos, 1, U | E,
         "Relatório de Movimentações de Estoques de um Produto e de um Estoque",
         "Nenhuma movimentação de estoque com esse produto nesse estoque nesse período.", {},
         {"Quantidade Total de Entradas: ", "Valor Total de Entradas desse Produto: ", "Quantidade Total de Saídas: ",
          "Valor Total de Saídas desse Produto: "}},
        {"MovEstoqueUmProdutoEntradasI", A::Produto, T::Entradas, 1, U,
         "Relatório de Movimentações de Estoques de um Produto(Somente Entradas)",
         "Nenhuma entrada no estoque com esse produto nesse período.", {}, {"Quantidade Total de Entradas: ", kEntradas}},
        {"MovEstoqueUmProdutoEstoquesEntradasI", A::Produto, T::Entradas, 1, U | G,
         "Relatório de Movimentações de Estoques de um Produto(Somente Entradas)",
         "Nenhuma entrada no estoque com esse produto nesse período.",
         {"Quantidade Total de Entradas nesse Estoque: ", "Valor Total de Entradas nesse Estoque: "},
         {"Quantidade Total de Entradas: ", kEntradas}},
        {"MovEstoqueUmProdutoUmEstoqueEntradasI", A::Produto, T::Entradas, 1, U | E,
         "Relatório de Movimentações de um Estoque e de um Produto(Somente Entradas)",
         "Nenhuma entrada nesse estoque com esse produto nesse período.", {}, {"Quantidade Total de Entradas: ", kEntradas}},
        {"MovEstoqueUmProdutoSaidasI", A::Produto, T::Saidas, 1, U,
         "Relatório de Movimentações de Estoques de um Produto(Somente Saídas)",
         "Nenhuma saída do estoque com esse produto nesse período.", {}, {"Quantidade Total de Saídas: ", kSaidas}},
        {"MovEstoqueUmProdutoEstoquesSaidasI", A::Produto, T::Saidas, 1, U | G,
         "Relatório de Movimentações de Estoques de um Produto(Somente Saídas)",
         "Nenhuma saída do estoque com esse produto nesse período.",
         {"Quantidade Total de Saídas nesse Estoque: ", kSaidas}, {"Quantidade Total de Saídas: ", kSaidas}},
        {"MovEstoqueUmProdutoUmEstoqueSaidasI", A::Produto, T::Saidas, 1, U | E,
         "Relatório de Movimentações de um Estoque e de um Produto(Somente Saídas)",
         "Nenhuma saída desse estoque com esse produto nesse período.", {}, {"Quantidade Total de Saídas: ", kSaidas}},
    };
    // Returned by reference; the registered lambdas hold references into this same vector.
    return variantes;
}

namespace {

// The query of a detail report as it is put together: the columns, joins and filters its
// columns, groups, subtitles and restrictions need (a long report reads only those).
struct Consulta {
    // The SELECT list. coluna compares whole strings, so a field asked for by two helpers appears
    // once, in the position of its first request.
    QStringList colunas;
    // Each ON clause names an alias joined earlier: g needs p, d needs r, and loc needs d. A
    // duplicate keeps its first position, so a join added again later never moves ahead of the
    // joins it depends on.
    QStringList juncoes;  // in the order they depend on each other
    // Joined with AND. MovimentacaoEstoque always adds either the date range or the three document
    // filters, so the WHERE clause is never empty.
    QStringList filtros;
    QString ordem;

    // Exact-text check. "m.id_estoque" requested both by the one-stock filter and by the product
    // columns is selected once.
    void coluna(const QString& c)
    {
        if (!colunas.contains(c))
            colunas << c;
    }
    // Same rule for joins: kJuncaoRequisitante added by both pedeRequisitante and pedeDepartamento
    // appears once.
    void junta(const QString& j)
    {
        if (!juncoes.contains(j))
            juncoes << j;
    }
};

// Every join is LEFT OUTER, so a movement with no supplier, requester, lot or application still
// yields a row, with nulls in those fields. The product join must be added before kJuncaoGrupo,
// whose ON clause uses p.
const QString kJuncaoProduto = QStringLiteral("LEFT OUTER JOIN produtos p ON (p.id_produto = m.id_produto)");
const QString kJuncaoLote = QStringLiteral("LEFT OUTER JOIN lotes l ON (l.id_lote = m.id_lote)");
const QString kJuncaoEstoque = QStringLiteral("LEFT OUTER JOIN estoques e ON (e.id_estoque = m.id_estoque)");
const QString kJuncaoFornecedor = QStringLiteral("LEFT OUTER JOIN fornecedores f ON (f.id_fornecedor = m.id_fornecedor)");
const QString kJuncaoRequisitante =
    QStringLiteral("LEFT OUTER JOIN requisitantes r ON (r.id_requisitante = m.id_requisitante)");
const QString kJuncaoAplicacao = QStringLiteral("LEFT OUTER JOIN aplicacoes a ON (a.id_aplicacao = m.id_aplicacao)");
// Depends on the alias p from kJuncaoProduto, which MovimentacaoEstoque adds first.
const QString kJuncaoGrupo =
    QStringLiteral("LEFT OUTER JOIN grupos_produtos g ON (g.id_grupo_produtos = p.id_grupo_produtos)");
// Reaches the department through the requester alias r, and kJuncaoLocal then goes through d.
// pedeDepartamento adds the three joins in that order.
const QString kJuncaoDepartamento =
    QStringLiteral("LEFT OUTER JOIN departamentos d ON (d.id_departamento = r.id_departamento)");
const QString kJuncaoLocal = QStringLiteral("LEFT OUTER JOIN locais loc ON (loc.id_local = d.id_local)");

// The filter and totals field: the operation, with "T" in front of the first letter for a half
// of a transfer ("EE", "SS", "TE", "TS").
const QString kTipo = QStringLiteral(
    "CASE WHEN m.transferencia = 'S' THEN 'T' || SUBSTRING(m.operacao FROM 1 FOR 1) ELSE m.operacao END AS tipo");

// The fields each subject adds to the query, and how it groups and restricts.
void pedeEstoque(Consulta& c)
{
    c.junta(kJuncaoEstoque);
    c.coluna(QStringLiteral("m.id_estoque"));
    c.coluna(QStringLiteral("e.nome AS nome_estoque"));
}
// The code and razao feed the CampoCodigoENome fields (FORNECEDOR, FORNECEDOR_PRODUTO,
// FORNECEDOR_DOCUMENTO), which read them back as CODIGO_FORNECEDOR and RAZAO.
void pedeFornecedor(Consulta& c)
{
    c.junta(kJuncaoFornecedor);
    c.coluna(QStringLiteral("m.id_fornecedor"));
    c.coluna(QStringLiteral("f.codigo AS codigo_fornecedor"));
    c.coluna(QStringLiteral("f.razao"));
}
// Selects the requester code and name under aliases that the REQUISITANTE calculated fields read
// back.
void pedeRequisitante(Consulta& c)
{
    c.junta(kJuncaoRequisitante);
    c.coluna(QStringLiteral("m.id_requisitante"));
    c.coluna(QStringLiteral("r.codigo AS codigo_requisitante"));
    c.coluna(QStringLiteral("r.nome AS nome_requisitante"));
}
// Used both for the application subject and for the application column of layout III requester and
// department reports.
void pedeAplicacao(Consulta& c)
{
    c.junta(kJuncaoAplicacao);
    c.coluna(QStringLiteral("m.id_aplicacao"));
    c.coluna(QStringLiteral("a.descricao AS descricao_aplicacao"));
}
// The band key is p.id_grupo_produtos, the product's group, so a movement is banded by the group
// of its product.
void pedeGrupo(Consulta& c)
{
    c.junta(kJuncaoGrupo);
    c.coluna(QStringLiteral("p.id_grupo_produtos"));
    c.coluna(QStringLiteral("g.descricao AS descricao_grupo"));
}
// The department is taken from the requester row, not from the movement. Its id is therefore
// r.id_departamento, and the band, filter and sort use that field too.
void pedeDepartamento(Consulta& c)
{
    c.junta(kJuncaoRequisitante);
    c.junta(kJuncaoDepartamento);
    c.junta(kJuncaoLocal);
    c.coluna(QStringLiteral("r.id_departamento"));
    c.coluna(QStringLiteral("d.nome AS nome_departamento"));
    c.coluna(QStringLiteral("loc.nome AS nome_local"));
}
// Used only for the lot and validity columns of layouts II and III.
void pedeLote(Consulta& c)
{
    c.junta(kJuncaoLote);
    c.coluna(QStringLiteral("l.descricao AS descricao_lote"));
    c.coluna(QStringLiteral("l.validade"));
}

// "place  - Departamento: department", after "Local: " in the group header and the subtitle.
CampoCalculado CampoDepartamento()
{
    // The values arrive in the order the input fields are listed, and both are trimmed. For
    // example, NOME_LOCAL "Sede " and NOME_DEPARTAMENTO " Compras" give "Sede  - Departamento:
    // Compras".
    return {QStringLiteral("LOCAL_DEPARTAMENTO"), {QStringLiteral("NOME_LOCAL"), QStringLiteral("NOME_DEPARTAMENTO")},
            [](const std::vector<QVariant>& v) -> QVariant {
                return v[0].toString().trimmed() + QStringLiteral("  - Departamento: ") + v[1].toString().trimmed();
            }};
}

// The subject's group band, ORDER BY start and restriction.
struct Assunto {
    // Band keyed by an id field, printing a text field after its header. Its totals are filled in
    // later by MovimentacaoEstoque.
    GrupoRelatorio grupo;
    // Each value ends with ", " so MovimentacaoEstoque can append the date sort directly. Sorting
    // by name and then id keeps two subjects with equal names in separate bands.
    QString ordem;
    QString filtro;        // with its parameter
    QString parametro;     // the parameter's name
    // Added under the title only when the variant restricts to one chosen subject; campoSubtitulo
    // names the field printed after it.
    QString subtitulo;     // the line of a report restricted to one subject
    QString campoSubtitulo;
};

// Adds the subject's joins and columns to c and any calculated field to d, then returns its band,
// sort, filter and subtitle. Estoque and Produto share the stock band and have no filter, because
// the one-stock restriction goes through kUmEstoque. Geral, Documento and Resumo get an empty
// Assunto.
Assunto assunto(AssuntoMov a, Consulta& c, DefinicaoRelatorio& d)
{
    // The header is decoded as UTF-8 because some contain accents ("Aplicação: "); the key and
    // text field names are ASCII. The remaining members are left empty.
    auto grupo = [](const char* chave, const char* texto, const char* cabecalho) {
        return GrupoRelatorio{QString::fromLatin1(chave), QString::fromLatin1(texto), QString::fromUtf8(cabecalho), {}, {}};
    };
    switch (a) {
    case A::Estoque:
    case A::Produto:
        pedeEstoque(c);
        // Empty filter, parameter and subtitle: the check before restricting skips them, so a U
        // bit on a product variant restricts nothing here. The product itself is filtered by
        // id_produto instead.
        return {grupo("ID_ESTOQUE", "NOME_ESTOQUE", "Estoque: "), QStringLiteral("e.nome, m.id_estoque, "), {}, {}, {}, {}};
    case A::Grupo:
        pedeGrupo(c);
        // The sort key is the description passed through SemAcento. This matches the ordering used
        // for the other named subjects.
        return {grupo("ID_GRUPO_PRODUTOS", "DESCRICAO_GRUPO", "Grupo de Produtos: "),
                SemAcento(QStringLiteral("g.descricao")) + QStringLiteral(", p.id_grupo_produtos, "),
                QStringLiteral("p.id_grupo_produtos = :id_grupo_produtos"),
                QStringLiteral("id_grupo_produtos"),
                QStringLiteral("Grupo de Produtos: "),
                QStringLiteral("DESCRICAO_GRUPO")};
    case A::Aplicacao:
        pedeAplicacao(c);
        return {grupo("ID_APLICACAO", "DESCRICAO_APLICACAO", "Aplicação: "), SemAcento(QStringLiteral("a.descricao")) + QStringLiteral(", m.id_aplicacao, "),
                QStringLiteral("m.id_aplicacao = :id_aplicacao"), QStringLiteral("id_aplicacao"),
                QStringLiteral("Aplicação: "), QStringLiteral("DESCRICAO_APLICACAO")};
    case A::Fornecedor:
        pedeFornecedor(c);
        // The band text is a calculated code-and-name field, so the FORNECEDOR field must be
        // registered in d before the band that prints it.
        d.calculados.push_back(
            CampoCodigoENome(QStringLiteral("FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("RAZAO")));
        return {grupo("ID_FORNECEDOR", "FORNECEDOR", "Fornecedor: "), SemAcento(QStringLiteral("f.razao")) + QStringLiteral(", m.id_fornecedor, "),
                QStringLiteral("m.id_fornecedor = :id_fornecedor"), QStringLiteral("id_fornecedor"),
                QStringLiteral("Fornecedor: "), QStringLiteral("FORNECEDOR")};
    case A::Requisitante:
        pedeRequisitante(c);
        d.calculados.push_back(CampoCodigoENome(QStringLiteral("REQUISITANTE"), QStringLiteral("CODIGO_REQUISITANTE"),
                                                QStringLiteral("NOME_REQUISITANTE")));
        return {grupo("ID_REQUISITANTE", "REQUISITANTE", "Requisitante: "), SemAcento(QStringLiteral("r.nome")) + QStringLiteral(", m.id_requisitante, "),
                QStringLiteral("m.id_requisitante = :id_requisitante"), QStringLiteral("id_requisitante"),
                QStringLiteral("Requisitante: "), QStringLiteral("REQUISITANTE")};
    case A::Departamento:
        pedeDepartamento(c);
        // With the band header "Local: " this prints "Local: place  - Departamento: department".
        // The same field serves as the subtitle of a one-department report.
        d.calculados.push_back(CampoDepartamento());
        return {grupo("ID_DEPARTAMENTO", "LOCAL_DEPARTAMENTO", "Local: "),
                SemAcento(QStringLiteral("loc.nome")) + QStringLiteral(", ") + SemAcento(QStringLiteral("d.nome"))
                    + QStringLiteral(", r.id_departamento, "),
                QStringLiteral("r.id_departamento = :id_departamento"), QStringLiteral("id_departamento"),
                QStringLiteral("Local: "), QStringLiteral("LOCAL_DEPARTAMENTO")};
    // Geral, Documento and Resumo add no joins. Their empty sort means a variant must not set
    // kAgrupa with them, or the ORDER BY would hold only the date.
    default:
        return {};
    }
}

// Maps a subject's parameter name to the id chosen in the dialog. A name not listed gives an
// invalid QVariant; callers only pass a non-empty parametro.
QVariant escolha(const EscolhasRelatorio& e, const QString& parametro)
{
    if (parametro == QLatin1String("id_grupo_produtos"))
        return e.idGrupo;
    if (parametro == QLatin1String("id_aplicacao"))
        return e.idAplicacao;
    if (parametro == QLatin1String("id_fornecedor"))
        return e.idFornecedor;
    if (parametro == QLatin1String("id_requisitante"))
        return e.idRequisitante;
    if (parametro == QLatin1String("id_departamento"))
        return e.idDepartamento;
    return {};
}

// The totals of a band: the labels of the entries and then of the exits (one per kind, or a
// quantity and a value one in the product reports). Over every stock, transfers are summed
// apart; within one stock they count as the stock's entries and exits.
std::vector<TotalRelatorio> totais(const std::vector<const char*>& rotulos, TipoMov tipo, bool comQuantidade,
                                   bool todosEstoques, bool resumo)
{
    std::vector<TotalRelatorio> r;
    std::vector<QString> operacoes;
    if (tipo != T::Saidas)
        operacoes.push_back(QStringLiteral("EE"));
    if (tipo != T::Entradas)
        operacoes.push_back(QStringLiteral("SS"));
    const size_t porTipo = comQuantidade ? 2 : 1;
    for (size_t k = 0; k < operacoes.size(); ++k) {
        for (size_t i = 0; i < porTipo; ++i) {
            const size_t n = k * porTipo + i;
            // Missing labels stop filling. The break ends only the inner loop, but n keeps
            // growing, so no later slot adds anything. With one label, only the first slot is
            // made.
            if (n >= rotulos.size())
                break;
            TotalRelatorio t;
            t.texto = QString::fromUtf8(rotulos[n]);
            // Only the first slot of each operation sums QUANTIDADE. The value slots keep the
            // default campoSoma of TotalRelatorio.
            const bool quantidade = comQuantidade && i == 0;
            if (quantidade) {
                t.campoSoma = QStringLiteral("QUANTIDADE");
                t.formato = FormatoTotal::Quantidade;
            }
            // Within one stock the raw operation is used, so the entry and exit halves of a
            // transfer count as ordinary EE and SS there.
            if (!todosEstoques) {
                t.campoFiltro = QStringLiteral("OPERACAO");
                t.valorFiltro = operacoes[k];
            } else if (resumo) {
                // A summary row sums a product's movements of one operation, transfers with the rest.
                t.campoFiltro = QStringLiteral("OPERACAO");
                t.valorFiltro = operacoes[k];
                t.campoSoma = QStringLiteral("VALOR_EXTERNO");
            } else {
                t.campoFiltro = QStringLiteral("TIPO");
                t.valorFiltro = operacoes[k];
            }
            r.push_back(t);
        }
    }
    if (todosEstoques) {
        TotalRelatorio t;
        t.texto = QStringLiteral("Transferências: ");
        t.campoFiltro = QStringLiteral("TIPO");
        // The entry halves where entries are listed, else the exit halves.
        t.valorFiltro = tipo == T::Saidas ? QStringLiteral("TS") : QStringLiteral("TE");
        // Summary rows have TIPO 'T' plus the operation's first letter when their group holds any
        // transfer. Such a row's transfer value is summed from VALOR_TRANSFERENCIAS, not from the
        // whole row value.
        if (resumo)
            t.campoSoma = QStringLiteral("VALOR_TRANSFERENCIAS");
        t.somenteSeHouver = true;
        r.push_back(t);
    }
    return r;
}

// Names a raw operation for display. Any value other than 'EE' or 'SS' gives NULL, and a transfer
// keeps its own operation.
QString textoOperacao(const QString& entrada, const QString& saida)
{
    return QStringLiteral("CASE m.operacao WHEN 'EE' THEN '%1' WHEN 'SS' THEN '%2' END AS operacao_extenso").arg(entrada, saida);
}

// Fixed column widths in the report's page units. A column given width 0 instead takes the space
// the others leave.
constexpr double kCodigo = 28, kUnidade = 12, kData = 20, kOperacao = 14, kDocumento = 22, kQuantidade = 26,
                 kValor = 30, kParticipante = 52, kLote = 30, kValidade = 20, kAplicacao = 40, kEstoque = 40;

// Centered date column of fixed width kData, used for the movement date and the lot validity.
ColunaRelatorio colunaData(const QString& campo, const QString& titulo)
{
    return {campo, titulo, kData, Qt::AlignHCenter, FormatoColuna::Data};
}

// The summary by product and operation.
void resumo(const VarianteMov& v, const EscolhasRelatorio& e, DefinicaoRelatorio& d)
{
    const bool todos = v.tipo == T::Todos;
    d.sql = QStringLiteral(
                "SELECT p.id_produto, p.codigo AS codigo_produto, p.descricao AS descricao_produto, p.unidade, m.operacao, %1"
                "SUM(m.quantidade) AS quantidade, SUM(m.valor) AS valor, "
                "SUM(CASE WHEN m.transferencia = 'S' THEN 0 ELSE m.valor END) AS valor_externo, "
                "SUM(CASE WHEN m.transferencia = 'S' THEN m.valor ELSE 0 END) AS valor_transferencias, "
                "CASE WHEN SUM(CASE WHEN m.transferencia = 'S' THEN 1 ELSE 0 END) > 0 THEN 'T' ELSE 'X' END "
                "|| SUBSTRING(m.operacao FROM 1 FOR 1) AS tipo "
                "FROM movimentacoes_estoques m %2 "
                "WHERE m.data BETWEEN :data_inicial AND :data_final %3"
                "GROUP BY p.id_produto, p.codigo, p.descricao, p.unidade, m.operacao "
                "ORDER BY %4, p.id_produto, m.operacao")
                .arg(todos ? textoOperacao(QStringLiteral("Entr. "), QStringLiteral("Saída ")) + QStringLiteral(", ")
                           : QString(),
                     kJuncaoProduto,
                     todos ? QString() : QStringLiteral("AND m.operacao = :operacao "), SemAcento(QStringLiteral("p.descricao")));
    d.parametros.insert(QStringLiteral("operacao"), v.tipo == T::Entradas ? QStringLiteral("EE") : QStringLiteral("SS"));
    const double largura = MedidasRelatorio::kLarguraPapel - 2 * MedidasRelatorio::kMargem;
    double descricao = largura - kCodigo - kUnidade - kQuantidade - kValor - (todos ? kOperacao : 0);
    d.colunas = {colunas::Codigo(QStringLiteral("CODIGO_PRODUTO"), kCodigo),
                 colunas::Descricao(descricao, QStringLiteral("DESCRICAO_PRODUTO")), colunas::Unidade()};
    if (todos)
        d.colunas.push_back(colunas::Texto(QStringLiteral("OPERACAO_EXTENSO"), QStringLiteral("Oper."), kOperacao));
    d.colunas.push_back(colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), kQuantidade));
    d.colunas.push_back(colunas::Valor(QStringLiteral("VALOR"), QStringLiteral("Valor Total"), kValor));
    // Summary totals filter on OPERACAO and sum VALOR_EXTERNO, followed by a transfer line summing
    // VALOR_TRANSFERENCIAS on TIPO TE (TS for exits only).
    d.totais = totais(v.totaisRelatorio, v.tipo, false, true, true);
    d.periodo = TextoPeriodo(e.dataInicial, e.dataFinal);
}

} // namespace

// Builds a detail definition from a variant and the dialog's choices. Each step adds to the same
// Consulta, so later steps can ask again for fields already joined.
DefinicaoRelatorio MovimentacaoEstoque(const VarianteMov& v, const EscolhasRelatorio& e)
{
    DefinicaoRelatorio d;
    d.titulo = QString::fromUtf8(v.titulo);
    d.mensagemVazio = QString::fromUtf8(v.vazio);
    d.campoTotal = QStringLiteral("VALOR");
    // Date parameters bound by default; the document branch replaces this map entirely.
    d.parametros = {{QStringLiteral("data_inicial"), e.dataInicial}, {QStringLiteral("data_final"), e.dataFinal}};
    const bool produto = v.assunto == A::Produto;
    const bool documento = v.assunto == A::Documento;
    // Product, document and summary reports are portrait; every other subject is landscape and has
    // more page width for its columns.
    d.paisagem = !(produto || documento || v.assunto == A::Resumo);
    if (v.assunto == A::Resumo) {
        resumo(v, e, d);
        return d;
    }

    // Decoded restriction bits: one chosen stock, one chosen subject, and rows banded by subject.
    const bool umEstoque = v.recorte & kUmEstoque;
    const bool umAssunto = v.recorte & kUmAssunto;
    const bool agrupa = v.recorte & kAgrupa;
    const bool todos = v.tipo == T::Todos;

    Consulta c;
    // Joined first because kJuncaoGrupo, and the product columns below, need alias p.
    c.junta(kJuncaoProduto);
    for (const char* campo : {"m.id_movimentacao_estoque", "m.data", "m.documento", "m.quantidade", "m.valor", "m.operacao",
                              "p.codigo AS codigo_produto", "p.descricao AS descricao_produto", "p.unidade"})
        c.coluna(QString::fromLatin1(campo));
    c.coluna(kTipo);
    // Product reports use a wider operation column (18) and spell the operation out. The others
    // use the 14-unit column with "Entr. " and "Saída ".
    if (todos)
        c.coluna(produto ? textoOperacao(QStringLiteral("Entrada"), QStringLiteral("Saída"))
                         : textoOperacao(QStringLiteral("Entr. "), QStringLiteral("Saída ")));

    // Rows.
    if (documento) {
        // A document report lists one supplier's entries for one document number, with no date
        // range. The parameter map is replaced, dropping the dates, which these filters do not
        // use.
        c.filtros << QStringLiteral("m.operacao = 'EE'") << QStringLiteral("m.id_fornecedor = :id_fornecedor")
                  << QStringLiteral("m.documento = :documento");
        d.parametros = {{QStringLiteral("id_fornecedor"), e.idFornecedor}, {QStringLiteral("documento"), e.documento}};
    } else {
        c.filtros << QStringLiteral("m.data BETWEEN :data_inicial AND :data_final");
        d.periodo = TextoPeriodo(e.dataInicial, e.dataFinal);
    }
    // Entry-only or exit-only variants bind :operacao to EE or SS. Document reports already filter
    // on EE.
    if (v.tipo != T::Todos && !documento) {
        c.filtros << QStringLiteral("m.operacao = :operacao");
        d.parametros.insert(QStringLiteral("operacao"), v.tipo == T::Entradas ? QStringLiteral("EE") : QStringLiteral("SS"));
    }
    // Also selects the stock name, which the subtitle below prints.
    if (umEstoque) {
        c.filtros << QStringLiteral("m.id_estoque = :id_estoque");
        d.parametros.insert(QStringLiteral("id_estoque"), e.idEstoque);
        pedeEstoque(c);
    }
    // Product variants filter on the chosen product here, since the product subject itself carries
    // no filter.
    if (produto) {
        c.filtros << QStringLiteral("m.id_produto = :id_produto");
        d.parametros.insert(QStringLiteral("id_produto"), e.idProduto);
    }

    // Subject: group band, restriction and the lines under the title.
    const Assunto s = assunto(v.assunto, c, d);
    // Restricts only when the subject has a filter. For Estoque, Produto and Documento variants
    // the U bit adds nothing here.
    if (umAssunto && !s.filtro.isEmpty()) {
        c.filtros << s.filtro;
        d.parametros.insert(s.parametro, escolha(e, s.parametro));
    }
    // Code and description joined with "/" and printed under the title as "Produto:".
    if (produto) {
        d.calculados.push_back(CampoCodigoENome(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO_PRODUTO"),
                                                QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("/")));
        d.subtitulos.push_back({QStringLiteral("Produto:"), QStringLiteral("PRODUTO")});
    }
    // Assigns the subtitle list instead of adding to it. The "Data: " line prints the DATA field,
    // and the document number is printed as plain text.
    if (documento) {
        pedeFornecedor(c);
        d.calculados.push_back(CampoCodigoENome(QStringLiteral("FORNECEDOR_DOCUMENTO"), QStringLiteral("CODIGO_FORNECEDOR"),
                                                QStringLiteral("RAZAO"), QStringLiteral("/")));
        d.subtitulos = {{QStringLiteral("Fornecedor:"), QStringLiteral("FORNECEDOR_DOCUMENTO")},
                        {QStringLiteral("Documento:") + e.documento, {}},
                        {QStringLiteral("Data: "), QStringLiteral("DATA")}};
    }
    // A stock restriction is named under the title unless the rows are grouped by stock; a
    // report grouped by another subject names it as its dialog does ("Estoque:" + name).
    const bool agrupaPorEstoque = agrupa && (v.assunto == A::Estoque || produto);
    // For example, MovEstoqueUmEstoqueAplicacoesI (E | G, banded by application) prints
    // "Estoque:". MovEstoqueUmEstoqueI and MovEstoqueUmProdutoUmEstoqueI, which are not banded,
    // print "Estoque: ".
    if (umEstoque && !agrupaPorEstoque)
        d.subtitulos.push_back({agrupa ? QStringLiteral("Estoque:") : QStringLiteral("Estoque: "), QStringLiteral("NOME_ESTOQUE")});
    // Names the chosen subject under the title, e.g. "Requisitante: " followed by the REQUISITANTE
    // field for a one-requester report.
    if (umAssunto && !s.subtitulo.isEmpty())
        d.subtitulos.push_back({s.subtitulo, s.campoSubtitulo});

    // Order: by the group (the one-stock-and-department reports keep it too), then by date.
    QString ordem;
    // The department case covers E | U variants such as MovEstoqueUmEstoqueUmDepartamentoI. They
    // are sorted by place, department and id before the date, although they print no band.
    if (agrupa || (v.assunto == A::Departamento && umEstoque && umAssunto))
        ordem = s.ordem;
    // Document rows have a single date, so they are ordered by accent-free product description
    // instead.
    ordem += documento ? SemAcento(QStringLiteral("p.descricao")) + QStringLiteral(", m.id_movimentacao_estoque")
                       : QStringLiteral("m.data, m.id_movimentacao_estoque");

    // Columns.
    if (produto) {
        // Added even when the one-stock filter already asked for it; deduplication keeps one copy.
        pedeEstoque(c);
        d.colunas = {colunaData(QStringLiteral("DATA"), QStringLiteral("Data")),
                     colunas::Texto(QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque"), kEstoque)};
        if (todos) {
            d.colunas.push_back(colunas::Texto(QStringLiteral("OPERACAO_EXTENSO"), QStringLiteral("Operação"), 18));
        } else if (v.tipo == T::Entradas) {
            pedeFornecedor(c);
            d.calculados.push_back(CampoCodigoENome(QStringLiteral("FORNECEDOR_PRODUTO"), QStringLiteral("CODIGO_FORNECEDOR"),
                                                    QStringLiteral("RAZAO"), QStringLiteral(" /")));
            d.colunas.push_back(colunas::Texto(QStringLiteral("FORNECEDOR_PRODUTO"), QStringLiteral("Fornecedor"), 0));
        } else {
            pedeRequisitante(c);
            d.calculados.push_back(CampoCodigoENome(QStringLiteral("REQUISITANTE_PRODUTO"),
                                                    QStringLiteral("CODIGO_REQUISITANTE"),
                                                    QStringLiteral("NOME_REQUISITANTE"), QStringLiteral(" /")));
            d.colunas.push_back(colunas::Texto(QStringLiteral("REQUISITANTE_PRODUTO"), QStringLiteral("Requisitante"), 0));
        }
    } else {
        // The description has width 0, so it takes the remaining width below.
        d.colunas = {colunas::Codigo(QStringLiteral("CODIGO_PRODUTO"), kCodigo),
                     colunas::Descricao(0, QStringLiteral("DESCRICAO_PRODUTO")), colunas::Unidade(),
                     };
        if (!documento)
            d.colunas.push_back(colunaData(QStringLiteral("DATA"), QStringLiteral("Data")));
        if (todos)
            d.colunas.push_back(colunas::Texto(QStringLiteral("OPERACAO_EXTENSO"), QStringLiteral("Oper."), kOperacao));
    }
    if (!documento)
        d.colunas.push_back(colunas::Texto(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), kDocumento));

    // The columns of the layout II and III variants, by subject and kind.
    bool participante = false, lote = false, aplicacao = false;
    switch (v.assunto) {
    case A::Geral:
    case A::Estoque:
    case A::Grupo:
        if (todos) {
            lote = v.layout >= 2;
        } else {
            participante = v.layout >= 2;
            lote = v.layout >= 3;
        }
        break;
    case A::Fornecedor: lote = v.layout >= 2; break;
    case A::Requisitante:
        lote = v.layout >= 2;
        aplicacao = v.layout >= 3;
        break;
    case A::Departamento:
        // Department variants are all exits, so this always adds the requester column.
        participante = true;
        lote = v.layout >= 2;
        aplicacao = v.layout >= 3;
        break;
    default: break;
    }
    // The supplier of the entries or the requester of the exits (never the reports' own subject).
    if (participante) {
        if (v.tipo == T::Entradas) {
            pedeFornecedor(c);
            d.calculados.push_back(
                CampoCodigoENome(QStringLiteral("FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("RAZAO")));
            d.colunas.push_back(colunas::Texto(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), kParticipante));
        } else {
            pedeRequisitante(c);
            d.calculados.push_back(CampoCodigoENome(QStringLiteral("REQUISITANTE"), QStringLiteral("CODIGO_REQUISITANTE"),
                                                    QStringLiteral("NOME_REQUISITANTE")));
            d.colunas.push_back(colunas::Texto(QStringLiteral("REQUISITANTE"), QStringLiteral("Requisitante"), kParticipante));
        }
    }
    // Lot description and validity come from the lot joined to the movement. A movement with no
    // lot shows empty cells.
    if (lote) {
        pedeLote(c);
        d.colunas.push_back(colunas::Texto(QStringLiteral("DESCRICAO_LOTE"), QStringLiteral("Lote"), kLote));
        d.colunas.push_back(colunaData(QStringLiteral("VALIDADE"), QStringLiteral("Validade")));
    }
    // Application column of layout III requester and department reports.
    if (aplicacao) {
        pedeAplicacao(c);
        d.colunas.push_back(colunas::Texto(QStringLiteral("DESCRICAO_APLICACAO"), QStringLiteral("Aplicação"), kAplicacao));
    }
    d.colunas.push_back(colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), kQuantidade));
    d.colunas.push_back(colunas::Valor(QStringLiteral("VALOR"), QStringLiteral("Valor Total"), kValor));
    // The column left without a width (the description, or the product reports' supplier or
    // requester) takes what the others leave of the page.
    double livre = (d.paisagem ? MedidasRelatorio::kAlturaPapel : MedidasRelatorio::kLarguraPapel) - 2 * MedidasRelatorio::kMargem;
    // The usable width is the page's height in landscape or its width in portrait, minus both
    // margins. Every fixed column is taken away from it.
    for (const ColunaRelatorio& coluna : d.colunas)
        livre -= coluna.largura;
    // Each zero-width column gets the full remainder, but never less than 40. For example, if 100
    // units are left the description gets 100; if only 25 are left it still gets 40.
    for (ColunaRelatorio& coluna : d.colunas)
        if (coluna.largura == 0)
            coluna.largura = std::max(livre, 40.0);

    // Groups and totals.
    const bool todosEstoques = !umEstoque;
    // For MovEstoqueEstoquesI, a stock band filters on OPERACAO, so transfers count in that stock.
    // The report totals over all stocks filter on TIPO and add the transfer line. A band of
    // another subject keeps the all-stocks split.
    if (agrupa) {
        GrupoRelatorio g = s.grupo;
        // A stock's own totals count its transfers: they did enter or leave that stock.
        g.totais = totais(v.totaisGrupo, v.tipo, produto, todosEstoques && !agrupaPorEstoque, false);
        // One band per report; all grouped variants band by their single subject.
        d.grupos.push_back(g);
    }
    // Product reports add quantity totals, so their label lists hold pairs.
    if (!documento) {
        d.totais = totais(v.totaisRelatorio, v.tipo, produto, todosEstoques, false);
    } else {
        // A quantity total over different units means nothing: printed only for one unit.
        d.totais = totais({v.totaisRelatorio[0]}, v.tipo, false, true, false);
        // Quantity of the document's entries, on TIPO EE, so transfer entries marked TE stay out.
        // campoUniforme ties it to a single UNIDADE. It is inserted after the value total and
        // ahead of the transfer line.
        TotalRelatorio q;
        q.texto = QString::fromUtf8(v.totaisRelatorio[1]);
        q.campoFiltro = QStringLiteral("TIPO");
        q.valorFiltro = QStringLiteral("EE");
        q.campoSoma = QStringLiteral("QUANTIDADE");
        q.formato = FormatoTotal::Quantidade;
        q.campoUniforme = QStringLiteral("UNIDADE");
        d.totais.insert(d.totais.begin() + 1, q);
    }

    // For example, MovEstoqueGeralI gives the base columns with TIPO and the operation text, the
    // product join, the date filter, and ORDER BY m.data, m.id_movimentacao_estoque, since it has
    // no band.
    d.sql = QStringLiteral("SELECT ") + c.colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM movimentacoes_estoques m ")
            + c.juncoes.join(QLatin1Char(' ')) + QStringLiteral(" WHERE ") + c.filtros.join(QStringLiteral(" AND "))
            + QStringLiteral(" ORDER BY ") + ordem;
    return d;
}

// Linear scan that returns the first row whose key matches. An unknown key gives std::nullopt.
std::optional<DefinicaoRelatorio> MovimentacaoEstoque(const QString& chave, const EscolhasRelatorio& escolhas)
{
    for (const VarianteMov& v : VariantesMovimentacoes())
        if (chave == QLatin1String(v.chave))
            return MovimentacaoEstoque(v, escolhas);
    return std::nullopt;
}

// Registers every row under its key. Each lambda captures a reference into the static table and
// builds a fresh definition from the choices on each run.
void RegistraRelatoriosMovimentacoes(CatalogoRelatorios& catalogo)
{
    for (const VarianteMov& v : VariantesMovimentacoes())
        catalogo.registra(QString::fromLatin1(v.chave),
                          [&v](const EscolhasRelatorio& e) { ProduzRelatorio(MovimentacaoEstoque(v, e)); });
}

} // namespace qm::relatorios
