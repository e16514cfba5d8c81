/*
 * Keeps the permission catalogue as one constant array of code and description pairs and answers
 * three questions about it: the whole list in its stored order, the description of one code, and
 * whether a code is present. Both lookups walk the array from the start and compare the given text
 * with each code, so the cost grows with the catalogue and the first matching row decides. Nothing
 * here is mutable or built at run time, so the functions need no setup and can be called in any
 * order.
 */
#include "CatalogoPermissoes.h"

namespace {

// Grouped by the main menu: 01 registers, 02 stock movements, 03 requisitions, 04 purchase
// orders, 05 reports, 06 utilities. The order is the creation order of a profile's rows, so a
// code added by a later version goes at the end of its group here and is added to existing
// profiles by that version's schema upgrade.
constexpr ItemCatalogoPermissoes kCatalogo[] = {
    {"01", "Cadastros"},
    {"01.01", "Cadastros->Grupos de Fornecedores"},
    {"01.01.01", "Cadastros->Grupos de Fornecedores->Novo"},
    {"01.01.02", "Cadastros->Grupos de Fornecedores->Alterar"},
    {"01.01.03", "Cadastros->Grupos de Fornecedores->Excluir"},
    {"01.02", "Cadastros->Fornecedores"},
    {"01.02.01", "Cadastros->Fornecedores->Novo"},
    {"01.02.02", "Cadastros->Fornecedores->Alterar"},
    {"01.02.03", "Cadastros->Fornecedores->Consultar"},
    {"01.02.04", "Cadastros->Fornecedores->Excluir"},
    {"01.03", "Cadastros->Locais"},
    {"01.03.01", "Cadastros->Locais->Novo"},
    {"01.03.02", "Cadastros->Locais->Alterar"},
    {"01.03.03", "Cadastros->Locais->Excluir"},
    {"01.04", "Cadastros->Departamentos"},
    {"01.04.01", "Cadastros->Departamentos->Novo"},
    {"01.04.02", "Cadastros->Departamentos->Alterar"},
    {"01.04.03", "Cadastros->Departamentos->Excluir"},
    {"01.05", "Cadastros->Estoques"},
    {"01.05.01", "Cadastros->Estoques->Novo"},
    {"01.05.02", "Cadastros->Estoques->Alterar"},
    {"01.05.03", "Cadastros->Estoques->Excluir"},
    {"01.06", "Cadastros->Requisitantes"},
    {"01.06.01", "Cadastros->Requisitantes->Novo"},
    {"01.06.02", "Cadastros->Requisitantes->Alterar"},
    {"01.06.03", "Cadastros->Requisitantes->Consultar"},
    {"01.06.04", "Cadastros->Requisitantes->Excluir"},
    {"01.07", "Cadastros->Grupos de Produtos"},
    {"01.07.01", "Cadastros->Grupos de Produtos->Novo"},
    {"01.07.02", "Cadastros->Grupos de Produtos->Alterar"},
    {"01.07.03", "Cadastros->Grupos de Produtos->Excluir"},
    {"01.08", "Cadastros->Subgrupos de Produtos"},
    {"01.08.01", "Cadastros->Subgrupos de Produtos->Novo"},
    {"01.08.02", "Cadastros->Subgrupos de Produtos->Alterar"},
    {"01.08.03", "Cadastros->Subgrupos de Produtos->Excluir"},
    {"01.09", "Cadastros->Produtos"},
    {"01.09.01", "Cadastros->Produtos->Novo"},
    {"01.09.02", "Cadastros->Produtos->Alterar"},
    {"01.09.03", "Cadastros->Produtos->Consultar"},
    {"01.09.04", "Cadastros->Produtos->Excluir"},
    {"01.10", "Cadastros->Aplicações"},
    {"01.10.01", "Cadastros->Aplicações->Novo"},
    {"01.10.02", "Cadastros->Aplicações->Alterar"},
    {"01.10.03", "Cadastros->Aplicações->Excluir"},
    {"02", "Movimentação de Estoque"},
    {"02.01", "Movimentação de Estoque->Entrada no Estoque"},
    {"02.02", "Movimentação de Estoque->Saída do Estoque"},
    {"02.03", "Movimentação de Estoque->Devolução de Produtos Não Consumíveis"},
    {"02.04", "Movimentação de Estoque->Saída Definitiva de Produtos Não Consumíveis"},
    {"02.05", "Movimentação de Estoque->Excluir/Reverter uma Movimentação de Estoque"},
    {"02.06", "Movimentação de Estoque->Transferência entre Estoques"},
    {"03", "Requisições"},
    {"03.01", "Requisições->Nova"},
    {"03.02", "Requisições->Alterar Dados"},
    {"03.03", "Requisições->Continuar"},
    {"03.04", "Requisições->Aprovar"},
    {"03.05", "Requisições->Entregar"},
    {"03.06", "Requisições->Reprovar"},
    {"03.07", "Requisições->Cancelar"},
    {"03.08", "Requisições->Excluir"},
    {"03.09", "Requisições->Consultar"},
    {"03.10", "Requisições->Imprimir"},
    {"03.11", "Requisições->Imprimir(Sem Valores)"},
    {"04", "Pedidos de Compra"},
    {"04.01", "Pedidos de Compra->Novo"},
    {"04.02", "Pedidos de Compra->Alterar Dados"},
    {"04.03", "Pedidos de Compra->Continuar"},
    {"04.04", "Pedidos de Compra->Aprovar"},
    {"04.05", "Pedidos de Compra->Receber"},
    {"04.06", "Pedidos de Compra->Reprovar"},
    {"04.07", "Pedidos de Compra->Cancelar"},
    {"04.08", "Pedidos de Compra->Excluir"},
    {"04.09", "Pedidos de Compra->Consultar"},
    {"04.10", "Pedidos de Compra->Imprimir"},
    {"04.11", "Pedidos de Compra->Importar NFE"},
    {"04.12", "Pedidos de Compra->Receber Parcialmente"},
    {"05", "Relatórios"},
    {"05.01", "Relatórios->Itens nos Estoques"},
    {"05.02", "Relatórios->Itens Abaixo do Estoque Mínimo"},
    {"05.03", "Relatórios->Movimentações de Estoque"},
    {"05.04", "Relatórios->Devoluções em Atraso"},
    {"05.05", "Relatórios->Requisições"},
    {"05.06", "Relatórios->Pedidos de Compra"},
    {"05.07", "Relatórios->Produtos"},
    {"05.08", "Relatórios->Impressão de Código de Barras(EAN13)"},
    {"06", "Utilitários"},
    {"06.01", "Utilitários->Backup"},
    {"06.02", "Utilitários->Restaurar Backup"},
    {"06.03", "Utilitários->Configurações de Casas Decimais"},
    {"06.04", "Utilitários->Usuários"},
    {"06.04.01", "Utilitários->Usuários->Perfis de Usuários"},
    {"06.04.01.01", "Utilitários->Usuários->Perfis de Usuários->Novo"},
    {"06.04.01.02", "Utilitários->Usuários->Perfis de Usuários->Alterar"},
    {"06.04.01.03", "Utilitários->Usuários->Perfis de Usuários->Excluir"},
    {"06.04.02", "Utilitários->Usuários->Cadastro de Usuários"},
    {"06.04.02.01", "Utilitários->Usuários->Cadastro de Usuários->Novo"},
    {"06.04.02.02", "Utilitários->Usuários->Cadastro de Usuários->Alterar"},
    {"06.04.02.03", "Utilitários->Usuários->Cadastro de Usuários->Excluir"},
    {"06.04.03", "Utilitários->Usuários->Configurações de Login de Usuários"},
    {"06.04.04", "Utilitários->Usuários->Consultar de Log de Usuários"},
    {"06.04.05", "Utilitários->Usuários->Define as Permissões dos Perfis de Usuários"},
    {"06.05", "Utilitários->Configurações do Cabeçalho dos Relatórios"},
    {"06.06", "Utilitários->Configurações da Tela Principal"},
    {"06.07", "Utilitários->Configurações de Movimentação de Estoques"},
    {"06.08", "Utilitários->Configurações de Requisições"},
    {"06.09", "Utilitários->Configurações da Pedidos de Compra"},
    {"04.13", "Pedidos de Compra->Sugestão de Reposição"},
    {"05.09", "Relatórios->Visão Geral"},
    {"06.10", "Utilitários->Verificação dos Saldos"},
    {"02.07", "Movimentação de Estoque->Inventário"},
    {"06.11", "Utilitários->Importação de Planilhas"},
};

} // namespace

// The span views the namespace-scope array, which has static storage, so it stays valid for the
// whole run. The rows are not sorted by code: "04.13", "05.09", "06.10", "02.07" and "06.11" come
// after "06.09". A caller that needs the menu's numeric order must sort the rows itself. A caller
// that creates rows from this span gets them in exactly the order shown.
std::span<const ItemCatalogoPermissoes> CatalogoPermissoes() { return kCatalogo; }

// The match is exact and case-sensitive. For example, "03.11" gives "Requisições->Imprimir(Sem
// Valores)", while "3.11" or "03.11 " with a trailing space find nothing.
QString DescricaoPermissao(const QString& codigo)
{
    // A linear scan: with about a hundred rows, every call for an unknown code makes one
    // comparison per row before giving up.
    for (const ItemCatalogoPermissoes& item : kCatalogo) {
        // Codes are plain ASCII digits and dots, so reading them as Latin-1 gives the same text as
        // UTF-8. The descriptions carry accented letters and must be converted from UTF-8.
        if (codigo == QLatin1String(item.codigo))
            return QString::fromUtf8(item.modulo);
    }
    // A miss gives an empty QString. No row has an empty description, so an empty result always
    // means an unknown code.
    return {};
}

// Uses the same scan and comparison as DescricaoPermissao, but only presence matters, so it stops
// at the first match and builds no text.
bool CodigoPermissaoExiste(const QString& codigo)
{
    for (const ItemCatalogoPermissoes& item : kCatalogo) {
        if (codigo == QLatin1String(item.codigo))
            return true;
    }
    // Reached only after every row failed to match, which includes an empty `codigo`.
    return false;
}
