/*
 * Serves the requisition screens. It fills two lists, requisitions and the items of one, reads
 * single requisitions, and carries out the changes (save, add or remove an item, approve, deliver,
 * reprove, cancel, delete, save notes) inside the caller's transaction. Changes to an existing
 * requisition lock its row through Bloqueia first; items, products, stock rows and lots are then
 * taken in a fixed order. Adding an item calls the stock engine's Saida with GeraMovimentacao 'N',
 * and delivery calls it again per item with 'S'. Releasing an item writes the quantities back
 * directly, while reverting a delivery goes through the engine. Two instances exist: DmRequisicoes
 * and DmReqRequisitantes, restricted to the current requisitant.
 */
#include "DataModuleRequisicoes.h"

#include "Ambiente.h"
#include "CamposLista.h"
#include "ConfiguracoesRequisicoes.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "uFuncoes.h"
#include "ValoresColuna.h"

#include <vector>

using qm::DbError;
using qm::Decimal;
using qm::Field;
using qm::FieldType;

namespace {

// Table and key names passed to the shared numbering, code-check and id helpers.
const QString kTabela = QStringLiteral("requisicoes");
const QString kChave = QStringLiteral("id_requisicao");

// Shared head of both list queries. It ends in WHERE so either filter can be appended. The CASE
// pads each situation word to nine characters, the width declared for SITUACAO_EXTENSO.
const QString kSQLRequisicoes = QStringLiteral(
    "SELECT r.id_requisicao, r.codigo, r.situacao, r.data , r.data_aprovacao,  r.data_entrega, case r.situacao "
    "when 'A' then 'Aberta   ' when 'P' then 'Aprovada ' when 'C' then 'Cancelada' when 'R' then 'Reprovada' "
    "when 'E' then 'Entregue ' end as situacao_extenso, r.id_requisitante, r.total, req.codigo AS "
    "codigo_requisitante, req.nome AS nome_requisitante FROM requisicoes r LEFT OUTER JOIN requisitantes req ON "
    "(r.id_requisitante = req.id_requisitante) WHERE ");
// Each of the five situation parameters is either its own letter or 'Z', as set by Filtrar, so one
// statement covers every combination of ticked boxes. BETWEEN includes both end dates.
const QString kFiltroSituacoes = QStringLiteral(
    "(r.situacao = :abertas OR r.situacao = :aprovadas OR r.situacao = :reprovadas OR r.situacao = :canceladas OR "
    "r.situacao = :entregues ) AND r.data BETWEEN :data_inicial AND :data_final ");
// Starts with AND so it can follow kFiltroSituacoes, which ends in a space. FiltrarCodigo adds the
// space itself after kFiltroCodigo.
const QString kFiltroRequisitante = QStringLiteral("AND r.id_requisitante = :id_requisitante");
const QString kFiltroCodigo = QStringLiteral("r.codigo = :codigo");

// In the order the items were added: the statement alone gives them in no fixed order.
const QString kSQLProdutosRequisicao = QStringLiteral(
    "SELECT pr.id_produto_requisicao, pr.quantidade, pr.valor AS valor_unitario, pr.quantidade * pr.valor AS "
    "valor_total, pr.data_devolucao, pr.id_produto, pr.id_lote, pr.id_aplicacao, pro.codigo AS codigo_produto, "
    "pro.descricao AS descricao_produto, pro.unidade AS unidade_produto, l.descricao AS lote, l.validade, "
    "a.descricao AS aplicacao FROM produtos_requisicoes pr LEFT OUTER JOIN produtos pro ON (pr.id_produto = "
    "pro.id_produto) LEFT OUTER JOIN lotes l ON (pr.id_lote = l.id_lote) LEFT OUTER JOIN aplicacoes a ON "
    "(pr.id_aplicacao = a.id_aplicacao) WHERE pr.id_requisicao = :id_requisicao ORDER BY pr.id_produto_requisicao");

// The places of produtos_requisicoes.quantidade and .valor (NUMERIC(18,3)).
constexpr int kCasasItem = 3;

// Refusals.
const QString kNaoSelecionada = QStringLiteral("Requisição não selecionada.");
// Each operation uses its own wording for the not-found and not-open cases, so several
// near-identical texts exist.
const QString kNaoEncontrada = QStringLiteral("Requisição não encontrada.");
const QString kNaoEncontradaItem = QStringLiteral(
    "Requisição não encontrada. Tente novamente, caso o problema persista entre em contato com o suporte técnico.");
const QString kNaoEncontradaAprovacao = QStringLiteral("A requisição não foi encontrada.");
const QString kNaoEncontradaReprovacao =
    QStringLiteral("A requisição não foi encontrada, verifique se a requisição não foi excluída.");
const QString kNaoAbertaItens =
    QStringLiteral("A requisição não está em aberto, somente requisições em aberto podem ser continuadas.");
const QString kNaoAbertaAlterar =
    QStringLiteral("A requisição não está aberta, somente requisições em aberto podem ser alteradas.");
const QString kItemNaoSelecionado = QStringLiteral("Item não selecionado. Selecione o item que deseja excluir.");
const QString kItemNaoEncontrado =
    QStringLiteral("Item da requisição não encontrado, o item pode ter sido excluído por outro usuário.");
const QString kExcedeEstoque =
    QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual em estoque.");

// Every refusal is a DbError thrown to the caller and stops the operation at that point. Nothing
// in this module rolls back, so writes made before the refusal stay in the caller's transaction.
[[noreturn]] void recusa(const QString& mensagem)
{
    throw DbError(mensagem);
}

using lista::aplicaMascara;
using lista::campo;
using lista::data;
using lista::numero;
using lista::oculto;
using lista::kMascaraMoeda;
using lista::kMascaraQuantidade;

// One item as the operations work it.
struct Item {
    // Fields are filled from produtos_requisicoes by itensEmOrdemDeProduto. ExcluirCancelarItem
    // fills only the product, lot and quantity.
    int id = 0;
    int idProduto = 0;
    int idLote = 0;
    int idAplicacao = 0;
    Decimal quantidade;
    Decimal valor;
    // A valid date makes the item a loan, sent to the engine as DevolucaoEmprestimo 'S'.
    QDate dataDevolucao;
};

// Runs a locking query of one row's quantity; nothing when the row does not exist (a null
// quantity counts as 0). The statement is closed again.
std::optional<Decimal> bloqueiaQuantidade(qm::Query& q)
{
    std::optional<Decimal> quantidade;
    try {
        // Only the first row is read; each caller selects by key.
        if (q.first())
            quantidade = decimalDe(q.value(0));
    } catch (...) {
        // The query is closed whether reading succeeds or throws, and the exception is passed on
        // unchanged.
        q.close();
        throw;
    }
    q.close();
    return quantidade;
}

} // namespace

// The requisition row as read under its lock.
struct TDmRequisicoes::Bloqueada {
    // Only the columns the changes need. The situation drives the state checks; stock, code,
    // requisitant and date build stock exits; dataAprovacao is used by Entregar.
    QString situacao;
    int idEstoque = 0;
    int codigo = 0;
    int idRequisitante = 0;
    QDate data;
    QDate dataAprovacao;
};

TDmRequisicoes::TDmRequisicoes(qm::Connection& conexao) : TdmCadastro(conexao)
{
    // Declared in the order of the grid's columns; keys and the situation letter stay hidden.
    campo(CdsRequisicoes, QStringLiteral("CODIGO"), FieldType::Integer, 0, QStringLiteral("Código"));
    data(CdsRequisicoes, QStringLiteral("DATA"), QStringLiteral("D.Emissão"));
    data(CdsRequisicoes, QStringLiteral("DATA_APROVACAO"), QStringLiteral("D.Aprovação"));
    data(CdsRequisicoes, QStringLiteral("DATA_ENTREGA"), QStringLiteral("D.Entrega"));
    campo(CdsRequisicoes, QStringLiteral("SITUACAO_EXTENSO"), FieldType::FixedText, 9, QStringLiteral("Situação"));
    campo(CdsRequisicoes, QStringLiteral("CODIGO_REQUISITANTE"), FieldType::Integer, 0,
          QStringLiteral("Cód.Requisitante"));
    campo(CdsRequisicoes, QStringLiteral("NOME_REQUISITANTE"), FieldType::Text, 50,
          QStringLiteral("Nome do Requisitante"));
    // TOTAL is declared with 4 places and the money mask. Filtrar and FiltrarCodigo reapply
    // MascaraValor before every reopen.
    numero(CdsRequisicoes, QStringLiteral("TOTAL"), 4, kMascaraMoeda, QStringLiteral("Valor Total"));
    oculto(CdsRequisicoes, QStringLiteral("ID_REQUISICAO"));
    oculto(CdsRequisicoes, QStringLiteral("SITUACAO"), FieldType::FixedText, 1);
    oculto(CdsRequisicoes, QStringLiteral("ID_REQUISITANTE"));
    // Marks the id as the list's key field; the other hidden ids carry no key flag.
    CdsRequisicoes.field(QStringLiteral("ID_REQUISICAO")).flags = qm::ProviderFlags::key();

    // Fixed text, but right-aligned like a number in the grid.
    campo(CdsProdutosRequisicao, QStringLiteral("CODIGO_PRODUTO"), FieldType::FixedText, 15,
          QStringLiteral("Cód.Produto"))
        .alignment = Qt::AlignRight;
    campo(CdsProdutosRequisicao, QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50,
          QStringLiteral("Descrição do Produto"));
    campo(CdsProdutosRequisicao, QStringLiteral("UNIDADE_PRODUTO"), FieldType::Text, 3, QStringLiteral("Unid."));
    numero(CdsProdutosRequisicao, QStringLiteral("QUANTIDADE"), 3, kMascaraQuantidade, QStringLiteral("Quantidade"));
    numero(CdsProdutosRequisicao, QStringLiteral("VALOR_UNITARIO"), 3, kMascaraMoeda, QStringLiteral("Valor Unitário"));
    numero(CdsProdutosRequisicao, QStringLiteral("VALOR_TOTAL"), 4, kMascaraMoeda, QStringLiteral("Valor Total"));
    campo(CdsProdutosRequisicao, QStringLiteral("LOTE"), FieldType::Text, 15, QStringLiteral("Lote"));
    data(CdsProdutosRequisicao, QStringLiteral("VALIDADE"), QStringLiteral("Validade"));
    data(CdsProdutosRequisicao, QStringLiteral("DATA_DEVOLUCAO"), QStringLiteral("D.Devolução"));
    campo(CdsProdutosRequisicao, QStringLiteral("APLICACAO"), FieldType::Text, 50, QStringLiteral("Aplicação"));
    oculto(CdsProdutosRequisicao, QStringLiteral("ID_PRODUTO_REQUISICAO"));
    oculto(CdsProdutosRequisicao, QStringLiteral("ID_PRODUTO"));
    oculto(CdsProdutosRequisicao, QStringLiteral("ID_LOTE"));
    oculto(CdsProdutosRequisicao, QStringLiteral("ID_APLICACAO"));
    // The item id is the key of the items list.
    CdsProdutosRequisicao.field(QStringLiteral("ID_PRODUTO_REQUISICAO")).flags = qm::ProviderFlags::key();
}

// ---- lists ------------------------------------------------------------------------------------

void TDmRequisicoes::Filtrar(const TFiltroRequisicoes& filtro, DBGrid* grid)
{
    // Applied on every filter, so a change of MascaraValor shows on the next reopen.
    aplicaMascara(CdsRequisicoes, QStringLiteral("TOTAL"), MascaraValor);
    auto situacao = [](bool marcada, const char* codigo) {
        // "Z" is no situation: an unticked box matches nothing.
        return QString::fromLatin1(marcada ? codigo : "Z");
    };
    QString sql = kSQLRequisicoes + kFiltroSituacoes;
    // Example: with only Abertas and Entregues ticked, the situation parameters are A, Z, Z, Z, E,
    // so only rows in situation A or E dated between the two dates come back.
    QVariantHash parametros{{QStringLiteral("abertas"), situacao(filtro.Abertas, "A")},
                            {QStringLiteral("aprovadas"), situacao(filtro.Aprovadas, "P")},
                            {QStringLiteral("reprovadas"), situacao(filtro.Reprovadas, "R")},
                            {QStringLiteral("canceladas"), situacao(filtro.Canceladas, "C")},
                            {QStringLiteral("entregues"), situacao(filtro.Entregues, "E")},
                            {QStringLiteral("data_inicial"), filtro.DataInicial},
                            {QStringLiteral("data_final"), filtro.DataFinal}};
    // 0 or a negative id adds no requisitant filter.
    if (filtro.IdRequisitante > 0) {
        sql += kFiltroRequisitante;
        parametros.insert(QStringLiteral("id_requisitante"), filtro.IdRequisitante);
    }
    ReabreLista(CdsRequisicoes, grid, sql, parametros);
}

// Ignores situations and dates, so a code lookup finds the requisition in any state. It is limited
// to one requisitant only when IdRequisitante > 0.
void TDmRequisicoes::FiltrarCodigo(int Codigo, int IdRequisitante, DBGrid* grid)
{
    aplicaMascara(CdsRequisicoes, QStringLiteral("TOTAL"), MascaraValor);
    QString sql = kSQLRequisicoes + kFiltroCodigo;
    QVariantHash parametros{{QStringLiteral("codigo"), Codigo}};
    if (IdRequisitante > 0) {
        sql += QLatin1Char(' ') + kFiltroRequisitante;
        parametros.insert(QStringLiteral("id_requisitante"), IdRequisitante);
    }
    ReabreLista(CdsRequisicoes, grid, sql, parametros);
}

// Taken from the list's current row, the one the grid is on.
int TDmRequisicoes::IdAtual() const
{
    return lista::inteiroAtual(CdsRequisicoes, QStringLiteral("ID_REQUISICAO"));
}

QString TDmRequisicoes::SituacaoAtual() const
{
    return lista::textoAtual(CdsRequisicoes, QStringLiteral("SITUACAO"));
}

// Masks first, then close and reopen, so the items always come from a new query for the
// requisition given.
void TDmRequisicoes::AbreCdsProdutosRequisicao(int AuxIDRequisicao)
{
    aplicaMascara(CdsProdutosRequisicao, QStringLiteral("QUANTIDADE"), MascaraQuantidade);
    aplicaMascara(CdsProdutosRequisicao, QStringLiteral("VALOR_UNITARIO"), MascaraValor);
    aplicaMascara(CdsProdutosRequisicao, QStringLiteral("VALOR_TOTAL"), MascaraValor);
    CdsProdutosRequisicao.close();
    CdsProdutosRequisicao.open(Conexao(), kSQLProdutosRequisicao, {{QStringLiteral("id_requisicao"), AuxIDRequisicao}});
}

// ---- reading ----------------------------------------------------------------------------------

std::optional<TDadosRequisicao> TDmRequisicoes::LeRequisicao(int IdRequisicao)
{
    // Columns are read by position below, so the order of this SELECT must match indexes 0 to 11.
    qm::Query& q = Comando(
        QStringLiteral("SELECT r.id_estoque, r.codigo, r.data, r.data_aprovacao, r.data_entrega, r.id_requisitante, "
                       "r.situacao, r.total, r.id_departamento, req.codigo AS codigo_requisitante, req.nome AS "
                       "nome_requisitante, d.nome AS departamento  FROM requisicoes r LEFT OUTER JOIN requisitantes "
                       "req ON (r.id_requisitante = req.id_requisitante) LEFT OUTER JOIN departamentos d ON "
                       "(r.id_departamento = d.id_departamento) WHERE r.id_requisicao = :id_requisicao"),
        {{QStringLiteral("id_requisicao"), IdRequisicao}});
    // Left empty when no row has that id. The query is closed afterwards in both cases.
    std::optional<TDadosRequisicao> dados;
    if (q.first()) {
        TDadosRequisicao r;
        r.IdRequisicao = IdRequisicao;
        r.IdEstoque = inteiroDe(q.value(0));
        r.Codigo = inteiroDe(q.value(1));
        r.Data = q.value(2).toDate();
        r.DataAprovacao = q.value(3).toDate();
        r.DataEntrega = q.value(4).toDate();
        r.IdRequisitante = inteiroDe(q.value(5));
        r.Situacao = textoDe(q.value(6));
        r.Total = decimalDe(q.value(7));
        r.IdDepartamento = inteiroDe(q.value(8));
        r.CodigoRequisitante = inteiroDe(q.value(9));
        r.NomeRequisitante = textoDe(q.value(10));
        r.Departamento = textoDe(q.value(11));
        dados = r;
    }
    q.close();
    return dados;
}

// MaiorValor's result for the codigo column. Gravar calls it only while holding the numbering
// lock.
int TDmRequisicoes::NovoCodigo()
{
    return MaiorValor(Conexao(), kTabela, QStringLiteral("codigo"));
}

// Gravar passes 0 while saving a new requisition and the requisition's own id when saving an
// existing one.
bool TDmRequisicoes::CodigoExiste(int Codigo, int IdRequisicao)
{
    return ::CodigoExiste(Conexao(), kTabela, Codigo, kChave, IdRequisicao);
}

bool TDmRequisicoes::RequisitaProdutoZerado()
{
    // Read on this connection on each call, not cached. Only an exact "S" counts as yes; an empty
    // or missing row counts as no.
    return LeConfiguracoesRequisicoes(Conexao()).requisitarProdutoZerado == QLatin1String("S");
}

QString TDmRequisicoes::LeObservacoes(int IdRequisicao)
{
    return textoDe(PrimeiroValor(QStringLiteral("SELECT observacoes FROM requisicoes WHERE id_requisicao = :id_requisicao"),
                                 {{QStringLiteral("id_requisicao"), IdRequisicao}}));
}

std::pair<QDate, QString> TDmRequisicoes::LeReprovacao(int IdRequisicao)
{
    // With no row, the default pair comes back: an invalid date and empty text.
    qm::Query& q = Comando(
        QStringLiteral("SELECT data_reprovacao, motivo_reprovacao FROM requisicoes WHERE id_requisicao = :id_requisicao"),
        {{QStringLiteral("id_requisicao"), IdRequisicao}});
    std::pair<QDate, QString> r;
    if (q.first())
        r = {q.value(0).toDate(), textoDe(q.value(1))};
    q.close();
    return r;
}

std::pair<QDate, QString> TDmRequisicoes::LeCancelamento(int IdRequisicao)
{
    qm::Query& q = Comando(QStringLiteral("SELECT data_cancelamento, motivo_cancelamento FROM requisicoes WHERE "
                                          "id_requisicao = :id_requisicao"),
                           {{QStringLiteral("id_requisicao"), IdRequisicao}});
    std::pair<QDate, QString> r;
    if (q.first())
        r = {q.value(0).toDate(), textoDe(q.value(1))};
    q.close();
    return r;
}

// The total as stored by AtualizaTotal, not summed again here.
Decimal TDmRequisicoes::TotalRequisicao(int IdRequisicao)
{
    return decimalDe(PrimeiroValor(QStringLiteral("SELECT total FROM requisicoes WHERE id_requisicao = :id_requisicao"),
                                   {{QStringLiteral("id_requisicao"), IdRequisicao}}));
}

// ---- the pieces of every change ---------------------------------------------------------------

// The changes belong to the caller's transaction: without one each statement would commit on its
// own, the row lock would end with its statement and a refusal half-way would leave its first
// writes behind.
void TDmRequisicoes::exigeTransacao()
{
    if (!Conexao().inTransaction())
        recusa(QStringLiteral("Não há transação ativa."));
}

// Locks the requisition row until the caller's transaction ends: a workstation holding it is
// waited for, and what it committed is what is read. Nothing when the requisition is gone.
std::optional<TDmRequisicoes::Bloqueada> TDmRequisicoes::Bloqueia(int IdRequisicao)
{
    qm::Query& q = Comando(QStringLiteral("SELECT situacao, id_estoque, codigo, id_requisitante, data, data_aprovacao "
                                          "FROM requisicoes WHERE id_requisicao = :id_requisicao FOR UPDATE WITH LOCK"),
                           {{QStringLiteral("id_requisicao"), IdRequisicao}});
    std::optional<Bloqueada> r;
    try {
        if (q.first()) {
            Bloqueada b;
            b.situacao = textoDe(q.value(0));
            b.idEstoque = inteiroDe(q.value(1));
            b.codigo = inteiroDe(q.value(2));
            b.idRequisitante = inteiroDe(q.value(3));
            b.data = q.value(4).toDate();
            b.dataAprovacao = q.value(5).toDate();
            // A restricted instance treats another requisitant's requisition as missing, so every
            // caller of Bloqueia refuses it with its not-found text.
            if (!somenteDoRequisitante_ || b.idRequisitante == ambiente().IdRequisitante)
                r = b;
        }
    } catch (...) {
        // Closed and rethrown on failure, the same as on the normal path, so Comando's query is
        // never left open.
        q.close();
        throw;
    }
    q.close();
    return r;
}

namespace {

// The items of a requisition in product order: every workstation takes the products of a
// requisition in the same order, so two of them working requisitions with products in common
// wait for each other instead of each holding one product the other needs.
std::vector<Item> itensEmOrdemDeProduto(qm::Connection& conexao, int idRequisicao)
{
    // A local query, released when the function returns. The vector is filled completely before
    // any item is processed.
    qm::Query q(conexao, QStringLiteral(
        "SELECT id_produto_requisicao, id_produto, id_lote, id_aplicacao, quantidade, valor, data_devolucao "
        "FROM produtos_requisicoes WHERE id_requisicao = :id_requisicao ORDER BY id_produto, id_produto_requisicao"));
    q.bind(QStringLiteral("id_requisicao"), idRequisicao);
    q.open();
    std::vector<Item> itens;
    while (q.next()) {
        Item i;
        i.id = inteiroDe(q.value(0));
        i.idProduto = inteiroDe(q.value(1));
        i.idLote = inteiroDe(q.value(2));
        i.idAplicacao = inteiroDe(q.value(3));
        i.quantidade = decimalDe(q.value(4));
        i.valor = decimalDe(q.value(5));
        i.dataDevolucao = q.value(6).toDate();
        itens.push_back(i);
    }
    return itens;
}

} // namespace

// Operacao goes straight to ExcluirCancelarItem. 'Excluir' also deletes each item row; 'Cancelar'
// only returns the quantities and keeps the rows.
void TDmRequisicoes::LiberaItens(int IdRequisicao, int IdEstoque, const QString& Operacao)
{
    for (const Item& item : itensEmOrdemDeProduto(Conexao(), IdRequisicao))
        ExcluirCancelarItem(Operacao, item.id, IdEstoque);
}

// Reverts the delivery's journal rows through the engine, in product order: the quantities go
// back, and the loans of non-consumables disappear with their returns.
void TDmRequisicoes::ReverteEntrega(int IdRequisicao)
{
    std::vector<int> movimentacoes;
    {
        // Ids are collected and this query closed at the end of the block, before any lock or
        // engine call runs.
        qm::Query q(Conexao(), QStringLiteral(
            "SELECT id_movimentacao_estoque FROM movimentacoes_estoques WHERE modulo = 'REQUI' AND id_modulo = :id_modulo "
            "ORDER BY id_produto, id_movimentacao_estoque"));
        q.bind(QStringLiteral("id_modulo"), IdRequisicao);
        q.open();
        while (q.next())
            movimentacoes.push_back(inteiroDe(q.value(0)));
    }
    // Every loan of the delivery is taken before any product. A return holds its loan and then
    // takes the product; reverting two loans of one product one after the other would hold the
    // product (from the first) while waiting for the second loan, which a return holds while it
    // waits for that product.
    for (int id : movimentacoes) {
        qm::Query& q = Comando(QStringLiteral("SELECT id_mov_nao_consumivel FROM movimentacoes_nao_consumiveis "
                                              "WHERE id_movimentacao_estoque = :id_movimentacao_estoque FOR UPDATE WITH LOCK"),
                               {{QStringLiteral("id_movimentacao_estoque"), id}});
        // Rows are fetched only so that their locks are taken; nothing is read from them.
        q.open();
        while (q.next()) {
        }
        q.close();
    }
    // The engine's Excluir, undoing one journal row at a time on this connection.
    for (int id : movimentacoes)
        dmMovimentacoesEstoques()->Excluir(id, Conexao());
}

void TDmRequisicoes::AtualizaTotal(int IdRequisicao)
{
    // Each item's total rounded once to the money places, then summed: the stored total is the
    // sum of the lines the printed requisition shows.
    const Decimal total = TotalDosItens(Conexao(),
                                        QStringLiteral("SELECT quantidade, valor FROM produtos_requisicoes "
                                                       "WHERE id_requisicao = :id_requisicao"),
                                        {{QStringLiteral("id_requisicao"), IdRequisicao}});
    // Stored through decimal(), the same conversion used for the item values.
    Executa(QStringLiteral("UPDATE requisicoes SET total = :total WHERE id_requisicao = :id_requisicao"),
            {{QStringLiteral("total"), decimal(total)}, {QStringLiteral("id_requisicao"), IdRequisicao}});
}

// ---- changes ----------------------------------------------------------------------------------

TGravacaoRequisicao TDmRequisicoes::Gravar(const QString& Operacao, int IdRequisicao, int IdEstoque, int Codigo,
                                           const QDate& Data, int IdRequisitante, int IdDepartamento)
{
    exigeTransacao();
    // A restricted instance may only save a requisition for the current requisitant.
    if (somenteDoRequisitante_ && IdRequisitante != ambiente().IdRequisitante)
        recusa(QStringLiteral("Requisitante não encontrado."));
    // ModoInclusao decides from Operacao whether this creates a requisition. An existing one must
    // be found under lock and still open (A).
    const bool nova = ModoInclusao(Operacao);
    if (!nova) {
        const auto r = Bloqueia(IdRequisicao);
        if (!r)
            recusa(kNaoEncontrada);
        if (r->situacao != QLatin1String("A"))
            recusa(kNaoAbertaAlterar);
    }

    // Codes are given out one workstation at a time: the numbering lock is held until the caller
    // commits, so the check below sees every code saved before this one, and the next
    // workstation sees this one. Without it two workstations would both find a code free and
    // both take it (and the database would refuse the second).
    TravaOperacao(Conexao(), QStringLiteral("numeracao_requisicoes"));

    TGravacaoRequisicao resultado;
    // 0 is used for the code check while a new requisition has no id yet.
    resultado.IdRequisicao = nova ? 0 : IdRequisicao;
    resultado.Codigo = Codigo;
    // A code of 0 or less, or one already taken by another requisition, is replaced by
    // NovoCodigo's value, and CodigoSubstituido tells the caller so the screen can show the code
    // actually used.
    if (Codigo <= 0 || CodigoExiste(Codigo, resultado.IdRequisicao)) {
        resultado.Codigo = NovoCodigo();
        resultado.CodigoSubstituido = true;
    }

    if (nova) {
        // The id is generated after the code is settled, still under the numbering lock.
        resultado.IdRequisicao = GeraNovoId(Conexao(), kChave);
        // A new requisition starts in situation A. Total is not set here; AtualizaTotal sets it as
        // items are added.
        Executa(QStringLiteral("INSERT INTO requisicoes (id_requisicao, id_estoque, codigo, data, id_requisitante, "
                               "id_departamento, situacao) VALUES (:id_requisicao, :id_estoque, :codigo, :data, "
                               ":id_requisitante, :id_departamento, 'A')"),
                {{QStringLiteral("id_requisicao"), resultado.IdRequisicao},
                 {QStringLiteral("id_estoque"), IdEstoque},
                 {QStringLiteral("codigo"), resultado.Codigo},
                 {QStringLiteral("data"), dataOuNula(Data)},
                 {QStringLiteral("id_requisitante"), idOuNulo(IdRequisitante)},
                 {QStringLiteral("id_departamento"), idOuNulo(IdDepartamento)}});
    } else {
        // id_estoque is not updated, so the items already reserved stay on the stock chosen at
        // creation.
        Executa(QStringLiteral("UPDATE requisicoes SET codigo = :codigo, data = :data, id_requisitante = "
                               ":id_requisitante, id_departamento = :id_departamento WHERE id_requisicao = "
                               ":id_requisicao"),
                {{QStringLiteral("codigo"), resultado.Codigo},
                 {QStringLiteral("data"), dataOuNula(Data)},
                 {QStringLiteral("id_requisitante"), idOuNulo(IdRequisitante)},
                 {QStringLiteral("id_departamento"), idOuNulo(IdDepartamento)},
                 {QStringLiteral("id_requisicao"), IdRequisicao}});
    }
    return resultado;
}

int TDmRequisicoes::IncluirItem(const TItemRequisicao& item)
{
    exigeTransacao();
    // A zero or negative id is refused before any lock is taken.
    if (item.IdRequisicao <= 0)
        recusa(kNaoEncontradaItem);
    const auto r = Bloqueia(item.IdRequisicao);
    if (!r)
        recusa(kNaoEncontradaItem);
    if (r->situacao != QLatin1String("A"))
        recusa(kNaoAbertaItens);

    // The item keeps three places; the reservation takes exactly what the item says.
    const Decimal quantidade = item.Quantidade.rounded(kCasasItem);
    const Decimal valor = item.ValorUnitario.rounded(kCasasItem);
    // A valid return date makes the item a loan.
    const bool emprestimo = item.DataDevolucao.isValid();

    // The data, code, stock and requisitant come from the locked requisition row, not from the
    // screen, so the reservation matches what is stored.
    TVOSaida vo;
    vo.IdEstoque = r->idEstoque;
    vo.IdProduto = item.IdProduto;
    vo.Quantidade = quantidade;
    vo.ValorUnitario = valor;
    vo.Data = r->data;
    vo.Documento = QString::number(r->codigo);
    vo.IdRequisitante = r->idRequisitante;
    vo.IdLote = item.IdLote;
    vo.DevolucaoEmprestimo = emprestimo ? QStringLiteral("S") : QStringLiteral("N");
    vo.DataDevolucao = item.DataDevolucao;
    vo.IdAplicacao = item.IdAplicacao;
    vo.IdModulo = item.IdRequisicao;
    vo.Modulo = QStringLiteral("REQUI");
    vo.Transferencia = QStringLiteral("N");
    // 'N' here and 'S' in Entregar, which sends the same items to the engine again at delivery.
    vo.GeraMovimentacao = QStringLiteral("N");
    vo.Baixado = QStringLiteral("N");
    // The engine takes the stock row, so the balance read below already includes this reservation.
    dmMovimentacoesEstoques()->Saida(vo, Conexao());

    // The screen compared the quantity with the balance it read when the product was chosen;
    // another workstation may have reserved the same units since. The stock row is locked now
    // (the engine took it), so what it holds is what this reservation left.
    if (!RequisitaProdutoZerado()) {
        const Decimal saldo = decimalDe(PrimeiroValor(
            QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_estoque = :id_estoque AND "
                           "id_produto = :id_produto"),
            {{QStringLiteral("id_estoque"), r->idEstoque}, {QStringLiteral("id_produto"), item.IdProduto}}));
        // Example: balance 5 and an item of 7 leave -2, and the item is refused. With the setting
        // at 'S', the check is skipped and a negative balance stays.
        if (saldo < Decimal(0))
            recusa(kExcedeEstoque);
    }

    const int id = GeraNovoId(Conexao(), QStringLiteral("id_produto_requisicao"));
    // Stores the rounded quantity given to the engine, so releasing the item later returns exactly
    // what was taken.
    Executa(QStringLiteral("INSERT INTO produtos_requisicoes (id_produto_requisicao, id_produto, id_lote, "
                           "id_aplicacao, quantidade, valor, id_requisicao, baixado, data_devolucao) VALUES "
                           "(:id_produto_requisicao, :id_produto, :id_lote, :id_aplicacao, :quantidade, :valor, "
                           ":id_requisicao, 'S', :data_devolucao)"),
            {{QStringLiteral("id_produto_requisicao"), id},
             {QStringLiteral("id_produto"), item.IdProduto},
             {QStringLiteral("id_lote"), idOuNulo(item.IdLote)},
             {QStringLiteral("id_aplicacao"), idOuNulo(item.IdAplicacao)},
             {QStringLiteral("quantidade"), decimal(quantidade)},
             {QStringLiteral("valor"), decimal(valor)},
             {QStringLiteral("id_requisicao"), item.IdRequisicao},
             {QStringLiteral("data_devolucao"), dataOuNula(item.DataDevolucao)}});
    // Recomputed from every item, not adjusted by this one item.
    AtualizaTotal(item.IdRequisicao);
    return id;
}

void TDmRequisicoes::ExcluirItem(int IdProdutoRequisicao)
{
    exigeTransacao();
    if (IdProdutoRequisicao <= 0)
        recusa(kItemNaoSelecionado);
    // Which requisition the item belongs to (an item never moves to another one); the item itself
    // is locked by ExcluirCancelarItem, after its requisition.
    const int idRequisicao = inteiroDe(
        PrimeiroValor(QStringLiteral("SELECT id_requisicao FROM produtos_requisicoes "
                                     "WHERE id_produto_requisicao = :id_produto_requisicao"),
                      {{QStringLiteral("id_produto_requisicao"), IdProdutoRequisicao}}));
    // 0 or less is taken to mean no item row has that id.
    if (idRequisicao <= 0)
        recusa(kItemNaoEncontrado);
    // The requisition is locked before the item, the order every other change uses.
    const auto r = Bloqueia(idRequisicao);
    if (!r)
        recusa(kNaoEncontradaItem);
    if (r->situacao != QLatin1String("A"))
        recusa(kNaoAbertaItens);
    // 'Excluir' returns the quantity and deletes the row; the total is then recomputed without it.
    ExcluirCancelarItem(QStringLiteral("Excluir"), IdProdutoRequisicao, r->idEstoque);
    AtualizaTotal(idRequisicao);
}

void TDmRequisicoes::ExcluirCancelarItem(const QString& Operacao, int IdProdutoRequisicao, int IdEstoque)
{
    exigeTransacao();
    // Called directly by LiberaItens and ExcluirItem, which have already locked the requisition.
    // It does not lock the requisition itself.
    if (IdProdutoRequisicao <= 0)
        recusa(kItemNaoSelecionado);

    // The item first, under lock: a second release of the same item waits here and then finds it
    // gone (removed) instead of giving its quantity back once more.
    Item item;
    {
        qm::Query& q = Comando(QStringLiteral("SELECT id_produto, id_lote, quantidade FROM produtos_requisicoes "
                                              "WHERE id_produto_requisicao = :id_produto_requisicao FOR UPDATE WITH LOCK"),
                               {{QStringLiteral("id_produto_requisicao"), IdProdutoRequisicao}});
        const bool achou = q.first();
        if (achou) {
            item.idProduto = inteiroDe(q.value(0));
            item.idLote = inteiroDe(q.value(1));
            item.quantidade = decimalDe(q.value(2));
        }
        // Closed before any refusal, so recusa never leaves the query open.
        q.close();
        if (!achou)
            recusa(kItemNaoEncontrado);
    }

    // Then product, stock row and lot, the order in which the engine takes them.
    const QVariantHash produto{{QStringLiteral("id_produto"), item.idProduto}};
    const auto quantidadeProduto = bloqueiaQuantidade(
        Comando(QStringLiteral("SELECT quantidade FROM produtos WHERE id_produto = :id_produto FOR UPDATE WITH LOCK"),
                produto));
    // A missing product stops the release before any quantity is written.
    if (!quantidadeProduto)
        recusa(QStringLiteral("O produto não foi encontrado."));

    const QVariantHash estoque{{QStringLiteral("id_produto"), item.idProduto}, {QStringLiteral("id_estoque"), IdEstoque}};
    const auto quantidadeEstoque = bloqueiaQuantidade(
        Comando(QStringLiteral("SELECT quantidade FROM estoques_produtos WHERE id_produto = :id_produto "
                               "AND id_estoque = :id_estoque FOR UPDATE WITH LOCK"),
                estoque));
    if (!quantidadeEstoque)
        recusa(QStringLiteral("Estoque não encontrado."));

    const QVariantHash lote{{QStringLiteral("id_lote"), item.idLote}};
    std::optional<Decimal> quantidadeLote;
    // A lot is locked and updated only when the item has one (id > 0).
    if (item.idLote > 0) {
        quantidadeLote = bloqueiaQuantidade(
            Comando(QStringLiteral("SELECT quantidade FROM lotes WHERE id_lote = :id_lote FOR UPDATE WITH LOCK"), lote));
        if (!quantidadeLote)
            recusa(QStringLiteral("Lote não encontrado."));
    }

    QVariantHash novoEstoque = estoque;
    // New quantities are computed from the values read under lock. Example: stock row 10 and item
    // 3 set the row to 13; product and lot each get their own value plus 3.
    novoEstoque.insert(QStringLiteral("quantidade"), decimal(*quantidadeEstoque + item.quantidade));
    Executa(QStringLiteral("UPDATE estoques_produtos SET quantidade = :quantidade WHERE id_estoque = :id_estoque "
                           "AND id_produto = :id_produto"),
            novoEstoque);
    if (item.idLote > 0)
        Executa(QStringLiteral("UPDATE lotes SET quantidade = :quantidade WHERE id_lote = :id_lote"),
                {{QStringLiteral("quantidade"), decimal(*quantidadeLote + item.quantidade)},
                 {QStringLiteral("id_lote"), item.idLote}});
    Executa(QStringLiteral("UPDATE produtos SET quantidade = :quantidade WHERE id_produto = :id_produto"),
            {{QStringLiteral("quantidade"), decimal(*quantidadeProduto + item.quantidade)},
             {QStringLiteral("id_produto"), item.idProduto}});

    // Only 'Excluir' deletes, and exactly one row must go. Otherwise the refusal comes after the
    // three updates, which stay in the transaction until the caller rolls back.
    if (Operacao == QLatin1String("Excluir")
        && Executa(QStringLiteral("DELETE FROM produtos_requisicoes WHERE id_produto_requisicao = :id_produto_requisicao"),
                   {{QStringLiteral("id_produto_requisicao"), IdProdutoRequisicao}})
            != 1)
        recusa(kItemNaoEncontrado);
}

void TDmRequisicoes::Aprovar(int IdRequisicao, const QDate& DataAprovacao)
{
    exigeTransacao();
    // Of the five situations, only A gets past the checks below.
    const auto r = Bloqueia(IdRequisicao);
    if (!r)
        recusa(kNaoEncontradaAprovacao);
    if (r->situacao == QLatin1String("E"))
        recusa(QStringLiteral("A requisição já foi entregue, uma requisição entregue já foi aprovada."));
    if (r->situacao == QLatin1String("C"))
        recusa(QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser aprovada."));
    if (r->situacao == QLatin1String("P"))
        recusa(QStringLiteral("A requisição já foi aprovada."));
    if (r->situacao == QLatin1String("R"))
        recusa(QStringLiteral("A requisição foi reprovada, uma requisição reprovada não pode ser aprovada."));
    // At least one item is required before approval.
    if (!Existe(QStringLiteral("SELECT id_produto_requisicao FROM produtos_requisicoes WHERE id_requisicao = :id_requisicao"),
                {{QStringLiteral("id_requisicao"), IdRequisicao}}))
        recusa(QStringLiteral("Não existe nenhum item na requisição, para aprovar uma requisição é necesário ter pelo "
                              "menos um item."));
    Executa(QStringLiteral("UPDATE requisicoes SET data_aprovacao = :data_aprovacao, situacao = :situacao "
                           "WHERE id_requisicao = :id_requisicao"),
            {{QStringLiteral("data_aprovacao"), dataOuNula(DataAprovacao)},
             {QStringLiteral("situacao"), QStringLiteral("P")},
             {QStringLiteral("id_requisicao"), IdRequisicao}});
}

void TDmRequisicoes::Entregar(int IdRequisicao, const QDate& DataAprovacao, const QDate& DataEntrega)
{
    // Accepts A or P. When entregarSoAprovadas is 'S', only P is accepted.
    exigeTransacao();
    const auto r = Bloqueia(IdRequisicao);
    if (!r)
        recusa(kNaoEncontradaAprovacao);
    if (r->situacao == QLatin1String("E"))
        recusa(QStringLiteral("A requisição já foi entregue."));
    if (r->situacao == QLatin1String("C"))
        recusa(QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser entregue."));
    if (r->situacao == QLatin1String("R"))
        recusa(QStringLiteral("A requisição foi reprovada, uma requisição reprovada não pode ser aprovada."));
    // Items are read in product order before the engine runs, so products are taken in the same
    // order as in every other change.
    const std::vector<Item> itens = itensEmOrdemDeProduto(Conexao(), IdRequisicao);
    if (itens.empty())
        recusa(QStringLiteral("Não existe nenhum item na requisição, para entregar uma requisição é necesário ter pelo "
                              "menos um item."));
    // The setting is read now, on this connection, inside the transaction.
    if (r->situacao == QLatin1String("A")
        && LeConfiguracoesRequisicoes(Conexao()).entregarSoAprovadas == QLatin1String("S"))
        recusa(QStringLiteral("A requisição não está aprovada, somente requisições aprovadas podem ser entregues."));

    TdmMovimentacoesEstoques& engine = *dmMovimentacoesEstoques();
    // One engine exit per item, dated DataEntrega. These are the journal rows ReverteEntrega later
    // finds by modulo REQUI and this requisition's id.
    for (const Item& item : itens) {
        TVOSaida vo;
        vo.IdEstoque = r->idEstoque;
        vo.IdProduto = item.idProduto;
        vo.Quantidade = item.quantidade;
        vo.ValorUnitario = item.valor;
        vo.Data = DataEntrega;
        vo.Documento = QString::number(r->codigo);
        vo.IdRequisitante = r->idRequisitante;
        vo.IdLote = item.idLote;
        vo.DevolucaoEmprestimo = item.dataDevolucao.isValid() ? QStringLiteral("S") : QStringLiteral("N");
        vo.DataDevolucao = item.dataDevolucao;
        vo.IdAplicacao = item.idAplicacao;
        vo.IdModulo = IdRequisicao;
        vo.Modulo = QStringLiteral("REQUI");
        vo.Transferencia = QStringLiteral("N");
        vo.GeraMovimentacao = QStringLiteral("S");
        vo.Baixado = QStringLiteral("S");
        engine.Saida(vo, Conexao());
    }

    // An approved requisition keeps the date it was approved on; an open one is approved now.
    const QDate aprovacao = r->situacao == QLatin1String("P") && r->dataAprovacao.isValid() ? r->dataAprovacao
                                                                                           : DataAprovacao;
    // Sets situation E together with both dates in one statement.
    Executa(QStringLiteral("UPDATE requisicoes SET data_aprovacao = :data_aprovacao, situacao = :situacao, "
                           "data_entrega = :data_entrega WHERE id_requisicao = :id_requisicao"),
            {{QStringLiteral("data_aprovacao"), dataOuNula(aprovacao)},
             {QStringLiteral("situacao"), QStringLiteral("E")},
             {QStringLiteral("data_entrega"), dataOuNula(DataEntrega)},
             {QStringLiteral("id_requisicao"), IdRequisicao}});
}

void TDmRequisicoes::Reprovar(int IdRequisicao, const QDate& Data, const QString& Motivo)
{
    exigeTransacao();
    // A and P may be reproved. Their reserved quantities go back and the item rows stay.
    const auto r = Bloqueia(IdRequisicao);
    if (!r)
        recusa(kNaoEncontradaReprovacao);
    if (r->situacao == QLatin1String("R"))
        recusa(QStringLiteral("A requisição já foi reprovada."));
    if (r->situacao == QLatin1String("C"))
        recusa(QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser reprovada."));
    if (r->situacao == QLatin1String("E"))
        recusa(QStringLiteral("A requisição já foi entregue. Uma requisição entregue não pode ser reprovada."));
    // Returned before the situation changes, all within the same transaction.
    LiberaItens(IdRequisicao, r->idEstoque, QStringLiteral("Cancelar"));
    Executa(QStringLiteral("UPDATE requisicoes SET data_reprovacao = :data_reprovacao, situacao = :situacao, "
                           "motivo_reprovacao = :motivo_reprovacao WHERE id_requisicao = :id_requisicao"),
            {{QStringLiteral("data_reprovacao"), dataOuNula(Data)},
             {QStringLiteral("situacao"), QStringLiteral("R")},
             {QStringLiteral("motivo_reprovacao"), Motivo},
             {QStringLiteral("id_requisicao"), IdRequisicao}});
}

void TDmRequisicoes::Cancelar(int IdRequisicao, const QDate& Data, const QString& Motivo, int IdRequisitante)
{
    exigeTransacao();
    if (IdRequisicao < 1)
        recusa(kNaoSelecionada);
    const auto r = Bloqueia(IdRequisicao);
    // IdRequisitante > 0 means a requisitant is cancelling. Another's requisition counts as not
    // found, and only an open one may be cancelled.
    if (!r || (IdRequisitante > 0 && r->idRequisitante != IdRequisitante))
        recusa(kNaoEncontrada);
    if (IdRequisitante > 0 && r->situacao != QLatin1String("A"))
        recusa(QStringLiteral("A requisição não está em aberto. Somente uma requisição em aberto pode ser cancelada."));
    if (r->situacao == QLatin1String("C"))
        recusa(QStringLiteral("A requisição já está cancelada."));
    // With no requisitant given, any situation except C is accepted. A and P give reserved
    // quantities back, E reverts its journal rows, and R changes only the situation.
    if (r->situacao == QLatin1String("A") || r->situacao == QLatin1String("P"))
        LiberaItens(IdRequisicao, r->idEstoque, QStringLiteral("Cancelar"));
    else if (r->situacao == QLatin1String("E"))
        ReverteEntrega(IdRequisicao);
    Executa(QStringLiteral("UPDATE requisicoes SET situacao = 'C', data_cancelamento = :data_cancelamento, "
                           "motivo_cancelamento = :motivo_cancelamento WHERE id_requisicao = :id_requisicao"),
            {{QStringLiteral("data_cancelamento"), dataOuNula(Data)},
             {QStringLiteral("motivo_cancelamento"), Motivo},
             {QStringLiteral("id_requisicao"), IdRequisicao}});
}

void TDmRequisicoes::Excluir(int IdRequisicao)
{
    exigeTransacao();
    if (IdRequisicao < 1)
        recusa(kNaoSelecionada);
    // Unlike Cancelar, no situation is refused: C and R rows are deleted as they stand.
    const auto r = Bloqueia(IdRequisicao);
    if (!r)
        recusa(kNaoEncontrada);
    // A and P give back and delete each item through LiberaItens, while E reverts the delivery
    // first.
    if (r->situacao == QLatin1String("A") || r->situacao == QLatin1String("P"))
        LiberaItens(IdRequisicao, r->idEstoque, QStringLiteral("Excluir"));
    else if (r->situacao == QLatin1String("E"))
        ReverteEntrega(IdRequisicao);
    const QVariantHash chave{{QStringLiteral("id_requisicao"), IdRequisicao}};
    // Remaining item rows are deleted before the requisition row itself.
    Executa(QStringLiteral("DELETE FROM produtos_requisicoes WHERE id_requisicao = :id_requisicao"), chave);
    Executa(QStringLiteral("DELETE FROM  requisicoes WHERE id_requisicao = :id_requisicao"), chave);
}

void TDmRequisicoes::GravarObservacoes(int IdRequisicao, const QString& Observacoes)
{
    exigeTransacao();
    // Only checks that the requisition exists and locks it, so notes can be changed in any
    // situation.
    if (!Bloqueia(IdRequisicao))
        recusa(kNaoEncontrada);
    qm::Query& q = Comando(QStringLiteral("UPDATE requisicoes SET observacoes = :observacoes "
                                          "WHERE id_requisicao = :id_requisicao"));
    // Bound as a text blob, unlike the other parameters, which go through a QVariantHash.
    q.bindTextBlob(QStringLiteral("observacoes"), Observacoes);
    q.bind(QStringLiteral("id_requisicao"), IdRequisicao);
    q.exec();
}

TDmRequisicoes* DmRequisicoes()
{
    // Lives for the whole run; never destroyed, so a grid never outlives its list at exit.
    static auto* instancia = new TDmRequisicoes;
    return instancia;
}

TDmRequisicoes* DmReqRequisitantes()
{
    // A second, separate instance with its own lists. The lambda runs once, on the first call.
    static auto* instancia = [] {
        auto* dm = new TDmRequisicoes;
        // From here on, Bloqueia and Gravar refuse requisitions of other requisitants.
        dm->setSomenteDoRequisitante(true);
        // Hides the requisitant columns and every money column from its grids. The queries still
        // select them.
        for (const char* campo : {"CODIGO_REQUISITANTE", "NOME_REQUISITANTE", "TOTAL"})
            dm->CdsRequisicoes.setVisible(QLatin1String(campo), false);
        for (const char* campo : {"VALOR_UNITARIO", "VALOR_TOTAL"})
            dm->CdsProdutosRequisicao.setVisible(QLatin1String(campo), false);
        return dm;
    }();
    return instancia;
}
