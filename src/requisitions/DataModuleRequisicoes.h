#pragma once

// The requisitions: their list and item datasets, and every change of a requisition or of its
// items. A requisition (table requisicoes) asks for products of one stock for one requester; its
// items (produtos_requisicoes) reserve their quantities as they are added: the movement engine
// deducts them from the stock row, the lot and the product at once (Saida "REQUI" without a
// journal row) and each item row is stored with baixado = 'S'. Delivery writes the journal rows
// ("SS", module "REQUI", id_modulo = id_requisicao) without deducting again; reproval,
// cancellation and deletion give the reservations back, and cancelling or deleting a delivered
// requisition reverts its journal rows through the engine's Excluir.
//
// Situations (requisicoes.situacao): "A" open, "P" approved, "R" reproved, "C" cancelled,
// "E" delivered.
//
// How the screens use it. Every operation below that changes something runs in the transaction
// the caller has open on the module's connection (the screen begins it, writes its user-log
// line, commits and shows its success text, or rolls back and shows its prefix followed by the
// error's text); none begins, commits or rolls back one, and each refuses without an open
// transaction. A refusal is a qm::DbError carrying the Portuguese text to show; the caller's
// rollback then undoes everything, engine included. Field validations (empty dates, empty code,
// a product or lot not chosen, the screen's quantity check) stay with the screens; what needs the
// database is checked here, so the stock-keeper's screens and the requester module share it.
//
// Several workstations. Each change first locks the requisition row (SELECT ... FOR UPDATE WITH
// LOCK: it waits for a workstation that holds it and then reads what that one committed) and
// checks the situation again under that lock, so a requisition is never delivered, cancelled or
// reproved twice, nor changed after another workstation moved it on. An item is released at most
// once: its row is locked before any quantity goes back. The balance rows are taken in the
// engine's order (product, stock row, lot) and a requisition's items are worked in product order,
// so two workstations on overlapping products wait for each other instead of deadlocking.
// The two global settings (entregar_so_aprovadas, requisitar_produto_zerado) are read from the
// database inside the operation that needs them, so a change made on one workstation holds on
// every other at once.

#include "DataModuleCadastro.h"
#include "DataModuleConexao.h"
#include "Decimal.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class DBGrid;

// The list filter of the requisitions list screens: the situations whose boxes are ticked, the
// period of the issue date (both days included) and, when IdRequisitante > 0, one requester
// (the requester module always passes its own).
struct TFiltroRequisicoes {
    bool Abertas = true;
    bool Aprovadas = true;
    bool Reprovadas = true;
    bool Canceladas = true;
    bool Entregues = true;
    QDate DataInicial;
    QDate DataFinal;
    int IdRequisitante = 0;
};

// One requisition as the editing screens load it (the columns of LeRequisicao's statement).
struct TDadosRequisicao {
    int IdRequisicao = 0;
    int IdEstoque = 0;
    int Codigo = 0;
    QDate Data;
    QDate DataAprovacao;
    QDate DataEntrega;
    int IdRequisitante = 0;
    QString Situacao;
    qm::Decimal Total;
    int IdDepartamento = 0;
    int CodigoRequisitante = 0;
    QString NomeRequisitante;
    QString Departamento;
};

// What the header save did: the requisition's key, the code it was saved with, and whether that
// code differs from the one asked for because another requisition holds it (the screen then shows
// its renumbering message with the new code, after the commit).
struct TGravacaoRequisicao {
    int IdRequisicao = 0;
    int Codigo = 0;
    bool CodigoSubstituido = false;
};

// One item to reserve. 0 / a null date mean none.
struct TItemRequisicao {
    int IdRequisicao = 0;
    int IdProduto = 0;
    int IdLote = 0;
    int IdAplicacao = 0;
    qm::Decimal Quantidade;
    qm::Decimal ValorUnitario;
    QDate DataDevolucao;  // planned return of a non-consumable: the item is a loan
};

class TDmRequisicoes : public TdmCadastro {
public:
    // The program's module works on the shared connection; a test may make one on another
    // attachment, as another workstation would have.
    explicit TDmRequisicoes(qm::Connection& conexao = dmConexao()->SQLCHA);

    // Serves only the logged-in requester (ambiente().IdRequisitante): every change takes
    // another requester's requisition, under its row lock, as one that does not exist, and a
    // header is saved only in his name. The requester module's instance works this way.
    void setSomenteDoRequisitante(bool somente) { somenteDoRequisitante_ = somente; }

    // ---- lists ---------------------------------------------------------------------------------

    // The requisitions list. Shown, in this order: CODIGO "Código", DATA "D.Emissão",
    // DATA_APROVACAO "D.Aprovação", DATA_ENTREGA "D.Entrega", SITUACAO_EXTENSO "Situação"
    // ("Aberta   ", "Aprovada ", "Reprovada", "Cancelada", "Entregue "), CODIGO_REQUISITANTE
    // "Cód.Requisitante", NOME_REQUISITANTE "Nome do Requisitante", TOTAL "Valor Total"
    // (currency, value decimals); hidden: ID_REQUISICAO (key), SITUACAO (the letter, for the red
    // cancelled rows and the buttons' checks), ID_REQUISITANTE. Closed until a Filtrar.
    qm::ClientDataSet CdsRequisicoes;
    // The items of one requisition (AbreCdsProdutosRequisicao). Shown, in this order:
    // CODIGO_PRODUTO "Cód.Produto" (right-aligned), DESCRICAO_PRODUTO "Descrição do Produto",
    // UNIDADE_PRODUTO "Unid.", QUANTIDADE "Quantidade" (quantity decimals), VALOR_UNITARIO
    // "Valor Unitário", VALOR_TOTAL "Valor Total" (currency), LOTE "Lote", VALIDADE "Validade",
    // DATA_DEVOLUCAO "D.Devolução", APLICACAO "Aplicação"; hidden: ID_PRODUTO_REQUISICAO (key),
    // ID_PRODUTO, ID_LOTE, ID_APLICACAO. In the order the items were added.
    qm::ClientDataSet CdsProdutosRequisicao;

    // Re-opens CdsRequisicoes with the list statement and `filtro`, keeping the sort of `grid`
    // (when it shows the list); the first row is current. The masks follow the decimal places
    // configured now.
    void Filtrar(const TFiltroRequisicoes& filtro, DBGrid* grid = nullptr);
    // The quick search: the requisition(s) with code `Codigo`, whatever their situation and date;
    // of one requester only when IdRequisitante > 0.
    void FiltrarCodigo(int Codigo, int IdRequisitante = 0, DBGrid* grid = nullptr);
    // ID_REQUISICAO / SITUACAO of the list's current row; 0 / "" when the list is closed or empty.
    int IdAtual() const;
    QString SituacaoAtual() const;

    // Re-opens CdsProdutosRequisicao with the items of the requisition `AuxIDRequisicao`.
    void AbreCdsProdutosRequisicao(int AuxIDRequisicao);

    // ---- reading -------------------------------------------------------------------------------

    // The requisition as the editing screen loads it; nothing when it does not exist.
    std::optional<TDadosRequisicao> LeRequisicao(int IdRequisicao);
    // The highest requisition code plus one (1 when there is none): the code a new one proposes.
    int NovoCodigo();
    // Whether an item may reserve more than the stock holds (requisitar_produto_zerado "S"), as
    // stored now: the screens' quantity check and IncluirItem both ask here, so they agree.
    bool RequisitaProdutoZerado();
    // Whether a requisition other than `IdRequisicao` (0 for a new one) has the code.
    bool CodigoExiste(int Codigo, int IdRequisicao);
    // The observations; the reproval date and reason; the cancellation date and reason (for the
    // dialogs in "Consultar"). Empty values when the requisition does not exist.
    QString LeObservacoes(int IdRequisicao);
    std::pair<QDate, QString> LeReprovacao(int IdRequisicao);
    std::pair<QDate, QString> LeCancelamento(int IdRequisicao);

    // ---- changes (inside the caller's transaction) ---------------------------------------------

    // The header save. `Operacao` "Nova" (or "Nova_Fora") creates a requisition in situation
    // "A" (key from the counter "id_requisicao"); "Alterar" changes code, date, requester and
    // department of the open requisition `IdRequisicao` ("Requisição não encontrada."; not open:
    // "A requisição não está aberta, somente requisições em aberto podem ser alteradas.").
    // When another requisition holds `Codigo` the highest code plus one is taken instead (see
    // TGravacaoRequisicao). New codes are given out one workstation at a time (the single row of
    // configuracoes_requisicoes is locked until the caller's commit), so two workstations saving
    // at once always end with different codes.
    TGravacaoRequisicao Gravar(const QString& Operacao, int IdRequisicao, int IdEstoque, int Codigo, const QDate& Data,
                               int IdRequisitante, int IdDepartamento);

    // Adds and reserves one item of an open requisition: the engine's Saida "REQUI" with the
    // requisition's stock, requester, code (as document) and date, then the item row and the new
    // total. Refusals: the requisition missing ("Requisição não encontrada. Tente novamente, caso
    // o problema persista entre em contato com o suporte técnico."), not open ("A requisição não
    // está em aberto, somente requisições em aberto podem ser continuadas."), every refusal of the
    // engine (product, requester, stock permission, lot, application, return date), and, unless
    // requisitar_produto_zerado is "S", a reservation that takes the stock row below zero ("A
    // quantidade que está saindo deve ser menor ou igual a quantidade atual em estoque.": another
    // workstation reserved the same units since the screen read them). Returns the new item's key;
    // the new total is TotalRequisicao's.
    int IncluirItem(const TItemRequisicao& item);
    // Removes one item of an open requisition and gives its reservation back; refusals as
    // IncluirItem's for the requisition, ExcluirCancelarItem's for the item. Returns nothing; the
    // new total is TotalRequisicao's.
    void ExcluirItem(int IdProdutoRequisicao);
    // The stored total of a requisition (0 when it does not exist).
    qm::Decimal TotalRequisicao(int IdRequisicao);

    // Gives one item's reserved quantity back to the stock row, its lot and the product; with
    // `Operacao` "Excluir" the item row is deleted too, with "Cancelar" it stays. The caller holds
    // the requisition (ExcluirItem, Reprovar, Cancelar and Excluir do). Refusals: "Item não
    // selecionado. Selecione o item que deseja excluir." (no key), "Item da requisição não
    // encontrado, o item pode ter sido excluído por outro usuário.", "O produto não foi
    // encontrado.", "Estoque não encontrado.", "Lote não encontrado.".
    void ExcluirCancelarItem(const QString& Operacao, int IdProdutoRequisicao, int IdEstoque);

    // Approval: "A" to "P" with the approval date. Refusals: "A requisição não foi encontrada.";
    // by situation "A requisição já foi entregue, uma requisição entregue já foi aprovada." (E),
    // "A requisição está cancelada, uma requisição cancelada não pode ser aprovada." (C), "A
    // requisição já foi aprovada." (P), "A requisição foi reprovada, uma requisição reprovada não
    // pode ser aprovada." (R); no item: "Não existe nenhum item na requisição, para aprovar uma
    // requisição é necesário ter pelo menos um item.".
    void Aprovar(int IdRequisicao, const QDate& DataAprovacao);

    // Delivery, all or nothing: one journal row "SS" "REQUI" per item (and a loan row for an item
    // with a return date) without touching the balances again, then "E" with both dates (an
    // approved requisition keeps its stored approval date). Refusals: "A requisição não foi
    // encontrada."; "A requisição já foi entregue." (E), "A requisição está cancelada, uma
    // requisição cancelada não pode ser entregue." (C), "A requisição foi reprovada, uma requisição
    // reprovada não pode ser aprovada." (R); no item: "Não existe nenhum item na requisição, para
    // entregar uma requisição é necesário ter pelo menos um item."; an open one while
    // entregar_so_aprovadas is "S": "A requisição não está aprovada, somente requisições aprovadas
    // podem ser entregues."; and every refusal of the engine.
    void Entregar(int IdRequisicao, const QDate& DataAprovacao, const QDate& DataEntrega);

    // Reproval of an open or approved requisition: the reservations go back (the items stay), then
    // "R" with the date and the reason. Refusals: "A requisição não foi encontrada, verifique se a
    // requisição não foi excluída."; "A requisição já foi reprovada." (R), "A requisição está
    // cancelada, uma requisição cancelada não pode ser reprovada." (C), "A requisição já foi
    // entregue. Uma requisição entregue não pode ser reprovada." (E).
    void Reprovar(int IdRequisicao, const QDate& Data, const QString& Motivo);

    // Cancellation: an open or approved requisition gives its reservations back (items stay), a
    // delivered one has its journal rows reverted (loans and their returns go with them), a
    // reproved one only changes situation; then "C" with the date and the reason. Refusals:
    // "Requisição não selecionada." (no key), "Requisição não encontrada.", "A requisição já está
    // cancelada.", and the engine's when a reversal fails.
    // With `IdRequisitante` (the requester module's cancellation) only an open requisition of
    // that requester is cancelled, checked under the lock: another requester's is "Requisição não
    // encontrada.", one the stock room moved on meanwhile "A requisição não está em aberto.
    // Somente uma requisição em aberto pode ser cancelada.".
    void Cancelar(int IdRequisicao, const QDate& Data, const QString& Motivo, int IdRequisitante = 0);

    // Deletion in any situation: reservations given back (A, P) or delivery reverted (E) first,
    // then the items and the requisition go. Refusals: "Requisição não selecionada.",
    // "Requisição não encontrada.", and the engine's.
    void Excluir(int IdRequisicao);

    // Writes the observations ("Requisição não encontrada." when it is gone). Allowed in any
    // situation.
    void GravarObservacoes(int IdRequisicao, const QString& Observacoes);

private:
    bool somenteDoRequisitante_ = false;
    struct Bloqueada;
    std::optional<Bloqueada> Bloqueia(int IdRequisicao);
    void exigeTransacao();
    void LiberaItens(int IdRequisicao, int IdEstoque, const QString& Operacao);
    void ReverteEntrega(int IdRequisicao);
    void AtualizaTotal(int IdRequisicao);
};

// The program's single TDmRequisicoes.
TDmRequisicoes* DmRequisicoes();
// The requester module's own lists on the same connection: the requester never sees a value
// (TOTAL, VALOR_UNITARIO, VALOR_TOTAL hidden) nor the requester columns of his own list.
TDmRequisicoes* DmReqRequisitantes();
