#pragma once

// The purchase orders: their list and item datasets, and every change of an order or of its
// items. An order (table pedidos) asks one supplier for products of one stock; its items
// (produtos_pedidos) name a product, a quantity, a unit value and, for lot-controlled products,
// the lot they will enter (created at once with quantity 0 when its code is new). Receiving an
// item posts one stock entry through the movement engine (Entrada "PEDID", id_modulo = id_pedido)
// and marks the item recebido = 'S'; the order becomes "E" with its last item. Cancelling or
// deleting an order reverts those entries through the engine's Excluir.
//
// Situations (pedidos.situacao): "A" open, "P" approved, "C" cancelled, "R" reproved,
// "E" received. A null recebido counts as "N" everywhere.
//
// How the screens use it. Every operation below that changes something runs in the transaction
// the caller has open on the module's connection (the screen begins it, writes its user-log line,
// commits and shows its success text, or rolls back and shows its prefix followed by the error's
// text); none begins, commits or rolls back one, and each refuses without an open transaction. A
// refusal is a qm::DbError carrying the Portuguese text to show; the caller's rollback then undoes
// everything, engine included. Field validations (empty dates and codes, the screens' focus moves)
// stay with the screens; what needs the database is checked here, so the order screen and the
// NF-e import share it.
//
// Several workstations. Each change first locks the order row (SELECT ... FOR UPDATE WITH LOCK:
// it waits for a workstation holding it and then reads what that one committed) and checks the
// situation again under the lock, so an order is never received, cancelled or reproved twice, nor
// changed after another workstation moved it on. An item is marked received with a conditional
// update (... AND recebido = 'N') and its entry is posted only when that update changed the row;
// items are altered, split or deleted only when the row under lock says they are not received. A
// receipt, a cancellation and a deletion take their items' products in product order, so two
// workstations on overlapping products wait for each other instead of deadlocking. The global
// setting receber_so_aprovados is read from the database when a receipt runs.

#include "DataModuleCadastro.h"
#include "DataModuleConexao.h"
#include "Decimal.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class DBGrid;

// The filter of the orders list: the situations whose boxes are ticked, the period of the order
// date (both days included) and, when PorFornecedor, one supplier (IdFornecedor 0, a code that is
// not registered, lists nothing).
struct TFiltroPedidos {
    bool Abertos = true;
    bool Aprovados = true;
    bool Reprovados = true;
    bool Cancelados = true;
    bool Recebidos = true;
    QDate DataInicial;
    QDate DataFinal;
    bool PorFornecedor = false;
    int IdFornecedor = 0;
};

// One order as the editing screen loads it.
struct TDadosPedido {
    int IdPedido = 0;
    int IdEstoque = 0;
    int Codigo = 0;
    QDate Data;
    QDate DataAprovacao;
    QDate DataRecebimento;
    int IdFornecedor = 0;
    QString Situacao;
    qm::Decimal Total;
    QDate PrazoRecebimento;
    QString Documento;
    int CodigoFornecedor = 0;
    QString RazaoFornecedor;
};

// What the header save did: the order's key, the code it was saved with, and whether that code
// differs from the one asked for because another order holds it (the screen then shows its
// renumbering message with the new code, after the commit).
struct TGravacaoPedido {
    int IdPedido = 0;
    int Codigo = 0;
    bool CodigoSubstituido = false;
};

// The header of an order to save. Documento up to 10 characters; a null PrazoRecebimento is none.
struct TCabecalhoPedido {
    int IdEstoque = 0;
    int Codigo = 0;
    QDate Data;
    int IdFornecedor = 0;
    QString Documento;
    QDate PrazoRecebimento;
};

// One item to add. An empty Lote is none; a lot code new for the order's stock and product is
// created with Validade (required then) and quantity 0.
// The places an order item's quantity keeps (produtos_pedidos.quantidade is NUMERIC(18,3)): a
// quantity with more is rounded half-even to them, and one that rounds to 0 is refused. The order
// screen and the NF-e import both go by it.
constexpr int kCasasQuantidadePedido = 3;
inline qm::Decimal QuantidadeDoPedido(const qm::Decimal& quantidade) { return quantidade.rounded(kCasasQuantidadePedido); }

struct TItemPedido {
    int IdPedido = 0;
    int IdProduto = 0;
    qm::Decimal Quantidade;
    qm::Decimal ValorUnitario;
    QString Lote;
    QDate Validade;
};

// One item as the item dialogs show it, with what they need of its product.
struct TDadosItemPedido {
    int IdProdutoPedido = 0;
    int IdPedido = 0;
    int IdProduto = 0;
    QString CodigoProduto;  // as stored: right-aligned in 15 characters
    QString DescricaoProduto;
    QString UnidadeProduto;
    qm::Decimal Quantidade;
    qm::Decimal ValorUnitario;
    QString Lote;    // empty without a lot
    QDate Validade;  // the lot's
    bool Recebido = false;
    bool ProdutoComLote = false;  // the product is kept in lots (produtos.validade "S")
};

// How a receipt ended: Completo when no item is left to receive (the order is "E" now).
struct TRecebimentoPedido {
    bool Completo = false;
    int Codigo = 0;  // the order's number, for the log line
};

class TDmPedidos : public TdmCadastro {
public:
    // The program's module works on the shared connection; a test may make one on another
    // attachment, as another workstation would have.
    explicit TDmPedidos(qm::Connection& conexao = dmConexao()->SQLCHA);

    // ---- lists ---------------------------------------------------------------------------------

    // The orders list. Shown, in this order: CODIGO "Código", DATA "Data", DATA_APROVACAO "Data
    // Aprovação", PRAZO_RECEBIMENTO "Prazo Recebimento", DATA_RECEBIMENTO "Data Recebimento",
    // DOCUMENTO "Documento", SITUACAO_EXTENSO "Situação" ("Aberto   ", "Aprovado ", "Cancelado",
    // "Reprovado", "Recebido "), CODIGO_FORNECEDOR "Cód.Fornecedor", RAZAO_FORNECEDOR "Razão
    // Social/Nome do Fornecedor", TOTAL "Valor Total" (currency, value decimals); hidden:
    // ID_PEDIDO (key), SITUACAO (the letter: red cancelled rows, the buttons' checks),
    // ID_FORNECEDOR. Closed until a Filtrar.
    qm::ClientDataSet CdsPedidos;
    // The items of one order (AbreCdsProdutosPedido). Shown, in this order: RECEBIDO "Recebido",
    // CODIGO_PRODUTO "Cód.Produto" (right-aligned), DESCRICAO_PRODUTO "Descrição do Produto",
    // UNIDADE_PRODUTO "Unid.", QUANTIDADE "Quantidade" (quantity decimals), VALOR_UNITARIO "Valor
    // Unitário", VALOR_TOTAL "Valor Total" (currency), LOTE "Lote", VALIDADE "Validade"; hidden:
    // ID_PRODUTO_PEDIDO (key), ID_PRODUTO, ID_LOTE. In the order the items were added.
    qm::ClientDataSet CdsProdutosPedido;

    // Re-opens CdsPedidos with the list statement and `filtro`, keeping the sort of `grid` (when
    // it shows the list); the first row is current.
    void Filtrar(const TFiltroPedidos& filtro, DBGrid* grid = nullptr);
    // The quick searches: the order(s) with number `Codigo`, or with document exactly `Documento`,
    // whatever their situation and date.
    void FiltrarCodigo(int Codigo, DBGrid* grid = nullptr);
    void FiltrarDocumento(const QString& Documento, DBGrid* grid = nullptr);
    // ID_PEDIDO / SITUACAO of the list's current row; 0 / "" when the list is closed or empty.
    int IdAtual() const;
    QString SituacaoAtual() const;

    // Re-opens CdsProdutosPedido with the items of the order `IdPedido`.
    void AbreCdsProdutosPedido(int IdPedido);

    // ---- reading -------------------------------------------------------------------------------

    // The order as the editing screen loads it; nothing when it does not exist.
    std::optional<TDadosPedido> LePedido(int IdPedido);
    // The order's situation as stored now (a plain read, for the screens' guards); nothing when
    // the order does not exist.
    std::optional<QString> Situacao(int IdPedido);
    // The item `IdProdutoPedido`; nothing when it is gone.
    std::optional<TDadosItemPedido> LeItem(int IdProdutoPedido);
    // Whether any item of the order was received.
    bool TemItemRecebido(int IdPedido);
    // The highest order number plus one (1 when there is none): the number a new order proposes.
    int NovoCodigo();
    // Makes the caller's transaction the only one giving out numbers until it ends: the order
    // numbering lock (TravaOperacao) is held, so another workstation waits here and then sees
    // what this one saved. Gravar takes it for order numbers; the NF-e import takes it first, for the
    // supplier it may create.
    void TravaNumeracao();
    // Whether an order other than `IdPedido` (0 for a new one) has the number.
    bool CodigoExiste(int Codigo, int IdPedido);
    // The order's total: each item's quantity x unit value rounded once to the money places
    // configured (ValorTotalItem), summed; 0 without items. What the printed order adds up to.
    qm::Decimal RetornaValorTotal(int IdPedido);
    // The observations; the reproval date and reason; the cancellation date and reason (for the
    // dialogs in "Consultar"). Empty values when the order does not exist.
    QString LeObservacoes(int IdPedido);
    std::pair<QDate, QString> LeReprovacao(int IdPedido);
    std::pair<QDate, QString> LeCancelamento(int IdPedido);

    // ---- checks before a change ----------------------------------------------------------------

    // The refusal Aprovar / Receber / Reprovar would give for the order as it stands now (a plain read: the
    // screens show it before they write); empty when it may go on. The operations run the same
    // checks again under the order's lock.
    QString RecusaAprovacao(int IdPedido);
    QString RecusaRecebimento(int IdPedido, bool Parcial, const std::vector<int>& Selecionados = {});
    QString RecusaReprovacao(int IdPedido);

    // ---- changes (inside the caller's transaction) ---------------------------------------------

    // The header save. `Operacao` "Novo" creates an order in situation "A" with total 0 (key from
    // the counter "id_pedido"); "Alterar" changes number, date, supplier, document and delivery
    // date of the open order `IdPedido` ("Pedido não encontrado."; not open: "O pedido de compra
    // não está aberto, somente pedidos de compra podem ser alterados."); the stock never changes.
    // When another order holds the number the highest number plus one is taken instead (see
    // TGravacaoPedido). Numbers are given out one workstation at a time (the single row of
    // configuracoes_pedidos is locked until the caller's commit), so two workstations saving at
    // once end with different numbers.
    TGravacaoPedido Gravar(const QString& Operacao, int IdPedido, const TCabecalhoPedido& cabecalho);

    // Adds one item to an open order (lot found or created in the order's stock) and stores the
    // new total. Refusals: the order missing ("Pedido de compra não encontrado. Tente novamente,
    // caso o problema persista entre em contato com o suporte técnico."), not open ("O pedido de
    // compra não está em aberto, somente pedidos de compra em aberto podem ser continuados."), a
    // quantity not above 0, a unit value below 0, a new lot without validity ("A data da validade
    // do lote precisa ser preenchido."). Returns the new item's key.
    int IncluirItem(const TItemPedido& item);
    // Removes one item of an open order and stores the new total. Refusals: no key ("Item não
    // selecionado. Selecione o item que deseja excluir."), the item gone, the order not open, the
    // item received ("Esse produto já foi recebido, não é possível excluir um produto já
    // recebido.").
    void ExcluirItem(int IdProdutoPedido);
    // Changes quantity, unit value and lot of an item not received of an open or approved order
    // (an empty lot takes the lot away) and stores the new total.
    void AlterarItem(int IdProdutoPedido, const qm::Decimal& Quantidade, const qm::Decimal& ValorUnitario,
                     const QString& Lote, const QDate& Validade);
    // Splits an item not received of an open or approved order: the new item takes NovaQuantidade
    // (above 0 and below the item's current quantity, checked on the stored row) at the same unit
    // value, with NovoLote (empty: none); the item keeps the rest and its lot. The total does not
    // change (it is stored again all the same). Returns the new item's key.
    int DividirItem(int IdProdutoPedido, const qm::Decimal& NovaQuantidade, const QString& NovoLote,
                    const QDate& NovaValidade);

    // Approval: "A" to "P" with the approval date. Refusals: "O pedido de compra não foi
    // encontrado."; by situation "O pedido de compra já foi recebido." (E), "O pedido de compra
    // está cancelado, um pedido de compra cancelado não pode ser aprovado." (C), "O pedido de
    // compra já foi aprovado." (P), "O pedido de compra foi reprovado, um pedido de compra
    // reprovado não pode ser aprovado." (R); no item: "Não existe nenhum item no pedido, para
    // aprovar um pedido é necesário ter pelo menos um item.". Returns the order's number.
    int Aprovar(int IdPedido, const QDate& DataAprovacao);

    // Receipt of every item still to receive (`Selecionados` empty and `Parcial` false) or of the
    // selected items (`Parcial`: their keys; received ones are skipped). Each item received gets
    // one engine entry (the order's stock, supplier and date, the document given, the item's
    // lot), in product order. When no item is left the order becomes "E" with both dates and the
    // document. Refusals: "O pedido de compra não foi encontrado."; "O pedido de compra já foi
    // recebido." (E), "O pedido de compra está cancelado, um pedido de compra cancelado não pode
    // ser recebido." (C), "O pedido de compra está reprovado, pedidos de compra reprovados não
    // podem ser recebidos." (R); no item; an open order while receber_so_aprovados is "S"; a
    // lot-controlled item without a lot (both modes, with the Part's texts); every refusal of
    // the engine. An approved order keeps its stored approval date.
    TRecebimentoPedido Receber(int IdPedido, const QDate& DataAprovacao, const QDate& DataRecebimento,
                               const QString& Documento, bool Parcial, const std::vector<int>& Selecionados = {});

    // Reproval of an open or approved order with no item received: "R" with the date and the
    // reason. Refusals: "O pedido de compra não foi encontrado, verifique se o pedido de compra
    // não foi excluído."; "O pedido de compra já foi reprovado." (R), "O pedido de compra está
    // cancelado, um pedido de compra cancelado não pode ser reprovado." (C), "O pedido de compra
    // já foi recebido. Um pedido de compra recebido não pode ser reprovado." (E); "Esse pedido já
    // foi parcialmente recebido, um pedido parcialmente recebido não pode ser reprovado.". Returns
    // the order's number.
    int Reprovar(int IdPedido, const QDate& Data, const QString& Motivo);

    // Cancellation in any situation but "C": the order's entries are reverted through the engine
    // (items keep recebido), then "C" with the date and the reason. Refusals: "Pedido não
    // selecionado.", "Pedido não encontrado.", "O pedido já está cancelado.", and the engine's.
    // Returns the order's number.
    int Cancelar(int IdPedido, const QString& Motivo, const QDate& Data);

    // Deletion in any situation: entries reverted, then the items and the order go (its lots
    // stay). Refusals: "Pedido não selecionado.", "Pedido não encontrado.", and the engine's.
    // Returns the order's number.
    int Excluir(int IdPedido);

    // Writes the observations ("Pedido não encontrado." when it is gone).
    void GravarObservacoes(int IdPedido, const QString& Observacoes);

private:
    struct Bloqueado;
    std::optional<Bloqueado> Bloqueia(int IdPedido, bool trava = true);
    bool temItens(int IdPedido);
    void exigeTransacao();
    void ReverteEntradas(int IdPedido);
    void AtualizaTotal(int IdPedido);
    int LoteDoItem(int IdEstoque, int IdProduto, const QString& Lote, const QDate& Validade);
};

// The program's single TDmPedidos.
TDmPedidos* DmPedidos();
