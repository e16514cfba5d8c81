#pragma once

// Products: the list of the register's list screen, the list of the search dialog of one stock,
// the lookups by code and by barcode in one stock that the movement, requisition and order
// screens call, and the register's operations. A product owns one row of estoques_produtos per
// stock, written in the same transaction as the product. Quantities and costs are kept by the
// movement engine; this module only creates the rows and sets the costs and limits typed on the
// product screen.
//
// None of the operations begins or ends a transaction: the calling screen does.

#include "DataModuleCadastroLista.h"
#include "Decimal.h"

#include <optional>
#include <vector>

// What the product lookups give: the product's flags and, for the stock asked, its quantity and
// average cost (an empty quantity or cost reads 0).
struct TProdutoEstoque {
    int IdProduto = 0;
    QString Codigo;        // as stored: right-aligned in 15 characters
    QString CodigoBarras;
    QString Descricao;
    QString AtivoInativo;  // "A" or "I"
    QString Validade;      // "S": kept in lots with a validity date
    QString Unidade;
    QString Consumivel;    // "N": every exit is a loan to be returned
    QString Aplicacao;     // "S": every exit names an application
    qm::Decimal Quantidade;
    qm::Decimal CustoMedio;

    bool Ativo() const { return AtivoInativo == QLatin1String("A"); }
};

// The fields of the product screen, as written to produtos.
struct TDadosProduto {
    int IdProduto = 0;
    QString Codigo;  // padded by Gravar
    QString Descricao;
    QString Unidade;
    QString CodigoBarras;
    QString Referencia;
    int IdGrupoProdutos = -1;     // stored as null when not above 0
    int IdSubgrupoProdutos = -1;  // stored as null when not above 0
    qm::Decimal CustoMedio;
    bool Consumivel = true;
    bool Aplicacao = false;
    bool Validade = false;
    QString Observacoes;
    bool Ativo = true;
    QString MotivoInatividade;  // stored only for an inactive product
    qm::Decimal Quantidade;     // read only: kept by the movement engine
};

// One stock's row of a product: where it lies, its limits and its cost in that stock.
struct TEstoqueProduto {
    int IdEstoque = 0;
    QString Nome;  // the stock's name
    QString Localizacao;
    qm::Decimal EstoqueMinimo;
    qm::Decimal EstoqueMaximo;
    qm::Decimal CustoMedio;
    qm::Decimal Quantidade;  // read only: kept by the movement engine
};

// The kinds of filter of the product lists.
enum class TFiltroProdutos { Codigo, Descricao, Referencia, CodigoBarras };

class TDmProdutos : public TdmCadastroLista {
public:
    TDmProdutos();

    // The list screen's list: ID_PRODUTO (hidden key), CODIGO "Código", CODIGO_BARRAS
    // "Cód.Barras", REFERENCIA "Referência", DESCRICAO "Descrição do Produto", UNIDADE "Unidade",
    // QUANTIDADE "Quantidade Total" (quantity mask), ATIVO_INATIVO (hidden). Deleted through by
    // key. Empty and closed until Filtrar runs.
    qm::ClientDataSet CdsProdutos;
    // The search dialog's list: the same columns without ATIVO_INATIVO, QUANTIDADE "Quantidade"
    // being the quantity in the dialog's stock.
    qm::ClientDataSet CdsBuscaProdutos;
    // The subgroups of one group for the product screen's combo; see AbreCdsComboSubgruposProdutos.
    qm::ClientDataSet CdsComboSubgruposProdutos;

    // ---- lookups of other screens -----------------------------------------------------------
    // The product of code `Codigo` (padded here with FormataCodigoProduto) in the stock
    // `IdEstoque`; nothing when there is no such product or it has no row in that stock.
    std::optional<TProdutoEstoque> SqlProdutoCodigo(int IdEstoque, const QString& Codigo);
    // The same by barcode (not padded); when several products share it, the first row.
    std::optional<TProdutoEstoque> SqlProdutoCodigoBarras(int IdEstoque, const QString& CodigoBarras);
    // The code of the most recently registered product, as stored; empty when there is none.
    QString UltimoCodigo();
    // Whether the product is kept in lots with a validity date; false when it does not exist.
    bool TemValidade(int IdProduto);

    // ---- the register ------------------------------------------------------------------------
    // Re-opens the list screen's list: every product, or those matching `Filtro` by `Tipo`
    // (code padded and exact, description contained, reference and barcode exact), keeping the
    // sort of `grid`.
    void Filtrar(bool Todos, TFiltroProdutos Tipo = TFiltroProdutos::Descricao, const QString& Filtro = {},
                 DBGrid* grid = nullptr);
    // Re-opens the search list: the active products with a row in `IdEstoque`, all or filtered
    // as Filtrar does, with the quantity in that stock.
    void FiltrarBusca(int IdEstoque, bool Todos, TFiltroProdutos Tipo = TFiltroProdutos::Descricao,
                      const QString& Filtro = {}, DBGrid* grid = nullptr);

    // Whether a product other than `IdProduto` has the code `Codigo` (padded here).
    bool CodigoProdutoExiste(int IdProduto, const QString& Codigo);
    // Whether the product occurs in a stock movement, a purchase-order item or a requisition
    // item: from then on its consumable, application and lot flags stay as they are.
    bool ProdutoMovimentado(int IdProduto);
    // Stock movements, purchase-order items and requisition items of the product; empty when
    // none.
    QString PreExclusao(int IdProduto);
    // The product's stock rows and lots, then the product itself through the list (its current
    // row must be the product). When the list's delete fails it is undone in memory and the
    // error says "tente novamente caso o problema persista entre em contato com o suporte
    // técnico.".
    bool Delete(int IdProduto);

    // The stocks by name, one row for each on the product screen.
    std::vector<TEstoqueProduto> Estoques();
    // The product as stored; nothing when it does not exist.
    std::optional<TDadosProduto> RetornaProduto(int IdProduto);
    // The product's row in one stock; nothing when it has none.
    std::optional<TEstoqueProduto> RetornaEstoqueProduto(int IdProduto, int IdEstoque);

    // Writes the product and its stock rows; returns its identifier.
    //  - inclusion modes: a new identifier from "ID_PRODUTO", the product inserted, then, when the
    //    stocks registered now are exactly those of `Estoques` (by identifier), one row per stock
    //    with a key from "id_estoque_produto" and the typed location, limits and cost (no
    //    quantity); otherwise the stock-count message is raised;
    //  - "Alterar": the product and each of its stock rows updated.
    // An empty code (blanks only included) or description is refused with the screen's message.
    // `EstoquesConferidos`: the caller has run ConfereEstoques in this transaction already (a bulk
    // inclusion checks the stocks once, not once per product).
    int Gravar(TDadosProduto& Produto, const std::vector<TEstoqueProduto>& Estoques, const QString& Operacao,
               bool EstoquesConferidos = false);
    // The stock guard of an inclusion: raises MensagemEstoquesDiferentes unless the stocks
    // registered now are exactly those of `Estoques` (by identifier).
    void ConfereEstoques(const std::vector<TEstoqueProduto>& Estoques);

    // Re-opens the subgroups of `IdGrupo` by description, with a row of key -1 and empty
    // description at the top when `RegistroEmBranco` (never written to the database).
    void AbreCdsComboSubgruposProdutos(int IdGrupo, bool RegistroEmBranco);

    static QString MensagemEstoquesDiferentes();

private:
    std::optional<TProdutoEstoque> ProdutoEstoque(const QString& condicao, const QVariantHash& parametros);
};

// The program's single TDmProdutos.
TDmProdutos* dmProdutos();
