/*
 * Keeps purchase orders: it fills the order list CdsPedidos and the item list CdsProdutosPedido,
 * reads single orders, and makes every change to them, from header and items through approval,
 * receipt into stock, reproval, cancellation, deletion and notes. The situation letter steers all
 * checks: A open, P approved, C cancelled, R reproved, E received. Each change first requires the
 * caller's open transaction, then locks the order row through Bloqueia and, where one item is
 * touched, that item row, so the order is always locked before its item. Refusals leave as DbError
 * carrying the message; the Recusa* methods run the same checks as plain unlocked reads, so a
 * screen can ask before it starts. A receipt posts stock entries through the stock movements
 * engine under module "PEDID", and cancellation and deletion take those entries back out.
 */
#include "DataModulePedidos.h"

#include "CamposLista.h"
#include "ConfiguracoesPedidos.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "ValoresColuna.h"
#include "uFuncoes.h"

#include <QSet>

#include <algorithm>

using qm::DbError;
using qm::Decimal;
using qm::FieldType;

using lista::aplicaMascara;
using lista::campo;
using lista::data;
using lista::numero;
using lista::oculto;

namespace {

const QString kTabela = QStringLiteral("pedidos");
// Also the name GeraNovoId gets for a new order's id, and the key column CodigoExiste leaves out.
const QString kChave = QStringLiteral("id_pedido");

// Ends in "WHERE " so each filter appends its own condition. The spelled-out situations are padded
// to 9 characters, the width of the FixedText column they fill; a letter outside the CASE gives
// null.
const QString kSQLPedidos = QStringLiteral(
    "SELECT p.id_pedido, p.codigo, p.situacao, p.data, p.data_aprovacao, p.prazo_recebimento, p.data_recebimento, "
    "p.documento, case p.situacao when 'A' then 'Aberto   ' when 'P' then 'Aprovado ' when 'C' then 'Cancelado' "
    "when 'R' then 'Reprovado' when 'E' then 'Recebido ' end as situacao_extenso, p.id_fornecedor, p.total, "
    "f.codigo AS codigo_fornecedor, f.razao AS razao_fornecedor FROM pedidos p LEFT OUTER JOIN fornecedores f ON "
    "(p.id_fornecedor = f.id_fornecedor) WHERE ");
// One parameter per situation box plus the two dates; BETWEEN includes both the first and the last
// day.
const QString kFiltroSituacoes = QStringLiteral(
    "(p.situacao = :abertos OR p.situacao = :aprovados OR p.situacao = :reprovados OR p.situacao = :cancelados OR "
    "p.situacao = :recebidos ) AND p.data BETWEEN :data_inicial AND :data_final ");
// Starts with AND, so it can only follow kFiltroSituacoes, never come straight after the bare
// WHERE of kSQLPedidos.
const QString kFiltroFornecedor = QStringLiteral("AND p.id_fornecedor = :id_fornecedor");

// In the order the items were added: the statement alone gives them in no fixed order. A null
// recebido is shown as the "N" it means.
const QString kSQLProdutosPedido = QStringLiteral(
    "SELECT pp.id_produto_pedido, pp.quantidade, pp.valor AS valor_unitario, pp.quantidade * pp.valor AS "
    "valor_total, pp.id_produto, pp.id_lote, COALESCE(pp.recebido, 'N') AS recebido, pro.codigo AS codigo_produto, "
    "pro.descricao AS descricao_produto, pro.unidade AS unidade_produto, l.descricao AS lote, l.validade FROM "
    "produtos_pedidos pp LEFT OUTER JOIN produtos pro ON (pp.id_produto = pro.id_produto) LEFT OUTER JOIN lotes l "
    "ON (pp.id_lote = l.id_lote) WHERE pp.id_pedido = :id_pedido ORDER BY pp.id_produto_pedido");

// The places of produtos_pedidos.valor (NUMERIC(18,4)); the quantity's are kCasasQuantidadePedido.
constexpr int kCasasValor = 4;

// Null counts as not received, as the COALESCE of the item list shows it; the receipt uses this
// both to mark items on condition and to decide whether the order is complete.
const QString kNaoRecebido = QStringLiteral("(recebido = 'N' OR recebido IS NULL)");

// Refusals.
const QString kNaoSelecionado = QStringLiteral("Pedido não selecionado.");
const QString kNaoEncontrado = QStringLiteral("Pedido não encontrado.");
const QString kNaoEncontradoItem = QStringLiteral(
    "Pedido de compra não encontrado. Tente novamente, caso o problema persista entre em contato com o suporte "
    "técnico.");
const QString kNaoEncontradoAprovacao = QStringLiteral("O pedido de compra não foi encontrado.");
const QString kNaoEncontradoReprovacao =
    QStringLiteral("O pedido de compra não foi encontrado, verifique se o pedido de compra não foi excluído.");
const QString kNaoAbertoItens =
    QStringLiteral("O pedido de compra não está em aberto, somente pedidos de compra em aberto podem ser continuados.");
const QString kNaoAbertoAlterar =
    QStringLiteral("O pedido de compra não está aberto, somente pedidos de compra podem ser alterados.");
const QString kJaRecebido = QStringLiteral("O pedido de compra já foi recebido.");
const QString kItemNaoSelecionado = QStringLiteral("Item não selecionado. Selecione o item que deseja excluir.");
const QString kItemNaoEncontrado =
    QStringLiteral("Item do pedido de compra não encontrado, o item pode ter sido excluído por outro usuário.");
const QString kValidadeVazia = QStringLiteral("A data da validade do lote precisa ser preenchido.");
const QString kValorNegativo = QStringLiteral("O valor unitário não pode ser negativo.");

// Every refusal leaves through this throw, so nothing after it in the method runs; whatever the
// method already wrote stays in the caller's transaction, for the caller to commit or undo.
[[noreturn]] void recusa(const QString& mensagem)
{
    throw DbError(mensagem);
}

// One item as the operations work it.
struct Item {
    int id = 0;
    int idProduto = 0;
    // Zero or below is taken as no lot by every check here.
    int idLote = 0;
    Decimal quantidade;
    Decimal valor;
    bool recebido = false;
    bool controlaLote = false;   // the product's validade is "S"
    QString codigoProduto;       // trimmed
    QString lote;                // the lot's code, empty without one
    QDate validade;
};

// The items of an order in product order: every workstation takes the products of an order in
// the same order, so two of them working orders with products in common wait for each other
// instead of each holding one product the other needs.
std::vector<Item> itensEmOrdemDeProduto(qm::Connection& conexao, int idPedido)
{
    // Ordered by product, then by item id, so two items of the same product are always locked and
    // written in the order they were added.
    qm::Query q(conexao, QStringLiteral(
        "SELECT pp.id_produto_pedido, pp.id_produto, pp.id_lote, pp.quantidade, pp.valor, pp.recebido, "
        "pro.validade, pro.codigo, l.descricao, l.validade FROM produtos_pedidos pp LEFT OUTER JOIN produtos pro ON "
        "(pp.id_produto = pro.id_produto) LEFT OUTER JOIN lotes l ON (pp.id_lote = l.id_lote) WHERE pp.id_pedido = "
        ":id_pedido ORDER BY pp.id_produto, pp.id_produto_pedido"));
    q.bind(QStringLiteral("id_pedido"), idPedido);
    q.open();
    std::vector<Item> itens;
    while (q.next()) {
        Item i;
        // Read by position, so the columns of the SELECT above must stay in this order; moving one
        // would silently shift every field after it.
        i.id = inteiroDe(q.value(0));
        i.idProduto = inteiroDe(q.value(1));
        i.idLote = inteiroDe(q.value(2));
        i.quantidade = decimalDe(q.value(3));
        i.valor = decimalDe(q.value(4));
        i.recebido = textoDe(q.value(5)) == QLatin1String("S");
        i.controlaLote = textoDe(q.value(6)) == QLatin1String("S");
        i.codigoProduto = textoDe(q.value(7));
        i.lote = textoDe(q.value(8));
        i.validade = q.value(9).toDate();
        itens.push_back(i);
    }
    return itens;
}

} // namespace

// The order row as read under its lock.
struct TDmPedidos::Bloqueado {
    // Compared with the situation letters; the checks take this value, read under lock, rather
    // than the list's copy.
    QString situacao;
    // The stock the order was created in: its lots are looked up and created there and its receipt
    // enters it. The header UPDATE never changes it.
    int idEstoque = 0;
    int codigo = 0;
    int idFornecedor = 0;
    QDate data;
    QDate dataAprovacao;
};

TDmPedidos::TDmPedidos(qm::Connection& conexao) : TdmCadastro(conexao)
{
    // Declared in the order of the grid's columns; keys and the situation letter stay hidden.
    campo(CdsPedidos, QStringLiteral("CODIGO"), FieldType::Integer, 0, QStringLiteral("Código"));
    data(CdsPedidos, QStringLiteral("DATA"), QStringLiteral("Data"));
    data(CdsPedidos, QStringLiteral("DATA_APROVACAO"), QStringLiteral("Data Aprovação"));
    data(CdsPedidos, QStringLiteral("PRAZO_RECEBIMENTO"), QStringLiteral("Prazo Recebimento"));
    data(CdsPedidos, QStringLiteral("DATA_RECEBIMENTO"), QStringLiteral("Data Recebimento"));
    campo(CdsPedidos, QStringLiteral("DOCUMENTO"), FieldType::Text, 10, QStringLiteral("Documento"));
    campo(CdsPedidos, QStringLiteral("SITUACAO_EXTENSO"), FieldType::FixedText, 9, QStringLiteral("Situação"));
    campo(CdsPedidos, QStringLiteral("CODIGO_FORNECEDOR"), FieldType::Integer, 0, QStringLiteral("Cód.Fornecedor"));
    campo(CdsPedidos, QStringLiteral("RAZAO_FORNECEDOR"), FieldType::Text, 50,
          QStringLiteral("Razão Social/Nome do Fornecedor"));
    numero(CdsPedidos, QStringLiteral("TOTAL"), kCasasValor, lista::kMascaraMoeda, QStringLiteral("Valor Total"));
    oculto(CdsPedidos, QStringLiteral("ID_PEDIDO"));
    oculto(CdsPedidos, QStringLiteral("SITUACAO"), FieldType::FixedText, 1);
    oculto(CdsPedidos, QStringLiteral("ID_FORNECEDOR"));
    // Marks the list's key field; the situation letter and the supplier id stay hidden next to it.
    CdsPedidos.field(QStringLiteral("ID_PEDIDO")).flags = qm::ProviderFlags::key();

    campo(CdsProdutosPedido, QStringLiteral("RECEBIDO"), FieldType::FixedText, 1, QStringLiteral("Recebido"));
    // Right-aligned to match the code as stored, right-aligned in 15 characters.
    campo(CdsProdutosPedido, QStringLiteral("CODIGO_PRODUTO"), FieldType::FixedText, 15, QStringLiteral("Cód.Produto"))
        .alignment = Qt::AlignRight;
    campo(CdsProdutosPedido, QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50,
          QStringLiteral("Descrição do Produto"));
    campo(CdsProdutosPedido, QStringLiteral("UNIDADE_PRODUTO"), FieldType::Text, 3, QStringLiteral("Unid."));
    numero(CdsProdutosPedido, QStringLiteral("QUANTIDADE"), kCasasQuantidadePedido, lista::kMascaraQuantidade,
           QStringLiteral("Quantidade"));
    numero(CdsProdutosPedido, QStringLiteral("VALOR_UNITARIO"), kCasasValor, lista::kMascaraMoeda,
           QStringLiteral("Valor Unitário"));
    // quantity (3 places) x unit value (4 places): 7 places, kept as the Decimal holds them.
    numero(CdsProdutosPedido, QStringLiteral("VALOR_TOTAL"), Decimal::kScale, lista::kMascaraMoeda,
           QStringLiteral("Valor Total"));
    campo(CdsProdutosPedido, QStringLiteral("LOTE"), FieldType::Text, 15, QStringLiteral("Lote"));
    data(CdsProdutosPedido, QStringLiteral("VALIDADE"), QStringLiteral("Validade"));
    oculto(CdsProdutosPedido, QStringLiteral("ID_PRODUTO_PEDIDO"));
    oculto(CdsProdutosPedido, QStringLiteral("ID_PRODUTO"));
    oculto(CdsProdutosPedido, QStringLiteral("ID_LOTE"));
    CdsProdutosPedido.field(QStringLiteral("ID_PRODUTO_PEDIDO")).flags = qm::ProviderFlags::key();
}

// ---- lists ------------------------------------------------------------------------------------

void TDmPedidos::Filtrar(const TFiltroPedidos& filtro, DBGrid* grid)
{
    // The mask is applied again at each filter, so a change of MascaraValor shows at the next
    // refresh.
    aplicaMascara(CdsPedidos, QStringLiteral("TOTAL"), MascaraValor);
    // Example: with only Abertos ticked, :abertos is "A" and the other four are "Z", so only open
    // orders in the date range come back.
    auto situacao = [](bool marcada, const char* codigo) {
        // "Z" is no situation: an unticked box matches nothing.
        return QString::fromLatin1(marcada ? codigo : "Z");
    };
    QString sql = kSQLPedidos + kFiltroSituacoes;
    QVariantHash parametros{{QStringLiteral("abertos"), situacao(filtro.Abertos, "A")},
                            {QStringLiteral("aprovados"), situacao(filtro.Aprovados, "P")},
                            {QStringLiteral("reprovados"), situacao(filtro.Reprovados, "R")},
                            {QStringLiteral("cancelados"), situacao(filtro.Cancelados, "C")},
                            {QStringLiteral("recebidos"), situacao(filtro.Recebidos, "E")},
                            {QStringLiteral("data_inicial"), filtro.DataInicial},
                            {QStringLiteral("data_final"), filtro.DataFinal}};
    // Without PorFornecedor, IdFornecedor is ignored and orders of every supplier are listed.
    if (filtro.PorFornecedor) {
        sql += kFiltroFornecedor;
        parametros.insert(QStringLiteral("id_fornecedor"), filtro.IdFornecedor);
    }
    ReabreLista(CdsPedidos, grid, sql, parametros);
}

void TDmPedidos::FiltrarCodigo(int Codigo, DBGrid* grid)
{
    aplicaMascara(CdsPedidos, QStringLiteral("TOTAL"), MascaraValor);
    // Only the code is matched: the situation boxes and the dates play no part in this search, nor
    // in the document search below.
    ReabreLista(CdsPedidos, grid, kSQLPedidos + QStringLiteral("p.codigo = :codigo"),
                {{QStringLiteral("codigo"), Codigo}});
}

void TDmPedidos::FiltrarDocumento(const QString& Documento, DBGrid* grid)
{
    aplicaMascara(CdsPedidos, QStringLiteral("TOTAL"), MascaraValor);
    ReabreLista(CdsPedidos, grid, kSQLPedidos + QStringLiteral("p.documento = :documento"),
                {{QStringLiteral("documento"), Documento}});
}

// Taken from the current row of the order list, not from the database.
int TDmPedidos::IdAtual() const
{
    return lista::inteiroAtual(CdsPedidos, QStringLiteral("ID_PEDIDO"));
}

QString TDmPedidos::SituacaoAtual() const
{
    return lista::textoAtual(CdsPedidos, QStringLiteral("SITUACAO"));
}

void TDmPedidos::AbreCdsProdutosPedido(int IdPedido)
{
    aplicaMascara(CdsProdutosPedido, QStringLiteral("QUANTIDADE"), MascaraQuantidade);
    aplicaMascara(CdsProdutosPedido, QStringLiteral("VALOR_UNITARIO"), MascaraValor);
    aplicaMascara(CdsProdutosPedido, QStringLiteral("VALOR_TOTAL"), MascaraValor);
    // Closed first, so opening with another order replaces the rows instead of adding to them.
    CdsProdutosPedido.close();
    CdsProdutosPedido.open(Conexao(), kSQLProdutosPedido, {{QStringLiteral("id_pedido"), IdPedido}});
}

// ---- reading ----------------------------------------------------------------------------------

std::optional<TDadosPedido> TDmPedidos::LePedido(int IdPedido)
{
    // Comando returns a query held by the data module, so every path closes it before returning
    // and it is free for the next call.
    qm::Query& q = Comando(
        QStringLiteral("SELECT p.id_estoque, p.codigo, p.data, p.data_aprovacao, p.data_recebimento, p.id_fornecedor, "
                       "p.situacao, p.total, p.prazo_recebimento, p.documento, f.codigo AS codigo_fornecedor, f.razao "
                       "AS razao_fornecedor FROM pedidos p LEFT OUTER JOIN fornecedores f ON (p.id_fornecedor = "
                       "f.id_fornecedor) WHERE p.id_pedido = :id_pedido"),
        {{QStringLiteral("id_pedido"), IdPedido}});
    // Stays empty when no order has that id.
    std::optional<TDadosPedido> dados;
    if (q.first()) {
        TDadosPedido p;
        p.IdPedido = IdPedido;
        p.IdEstoque = inteiroDe(q.value(0));
        p.Codigo = inteiroDe(q.value(1));
        p.Data = q.value(2).toDate();
        p.DataAprovacao = q.value(3).toDate();
        p.DataRecebimento = q.value(4).toDate();
        p.IdFornecedor = inteiroDe(q.value(5));
        p.Situacao = textoDe(q.value(6));
        p.Total = decimalDe(q.value(7));
        p.PrazoRecebimento = q.value(8).toDate();
        p.Documento = textoDe(q.value(9));
        p.CodigoFornecedor = inteiroDe(q.value(10));
        p.RazaoFornecedor = textoDe(q.value(11));
        dados = p;
    }
    q.close();
    return dados;
}

std::optional<QString> TDmPedidos::Situacao(int IdPedido)
{
    qm::Query& q = Comando(QStringLiteral("SELECT situacao FROM pedidos WHERE id_pedido = :id_pedido"),
                           {{QStringLiteral("id_pedido"), IdPedido}});
    std::optional<QString> situacao;
    if (q.first())
        situacao = textoDe(q.value(0));
    q.close();
    return situacao;
}

std::optional<TDadosItemPedido> TDmPedidos::LeItem(int IdProdutoPedido)
{
    // On Conexao(), so inside the module's transaction when one is open; the outer joins keep an
    // item whose product or lot is gone.
    qm::Query q(Conexao(),
                QStringLiteral("SELECT pp.id_produto_pedido, pp.id_pedido, pp.id_produto, pp.quantidade, pp.valor, "
                               "pp.recebido, pro.codigo, pro.descricao, pro.unidade, pro.validade AS controla_lote, "
                               "l.descricao AS lote, l.validade FROM produtos_pedidos pp LEFT OUTER JOIN produtos pro "
                               "ON (pp.id_produto = pro.id_produto) LEFT OUTER JOIN lotes l ON (pp.id_lote = l.id_lote) "
                               "WHERE pp.id_produto_pedido = :id_produto_pedido"));
    q.bind(QStringLiteral("id_produto_pedido"), IdProdutoPedido);
    if (!q.first())
        return std::nullopt;
    TDadosItemPedido item;
    item.IdProdutoPedido = q.value(QStringLiteral("ID_PRODUTO_PEDIDO")).toInt();
    item.IdPedido = q.value(QStringLiteral("ID_PEDIDO")).toInt();
    item.IdProduto = q.value(QStringLiteral("ID_PRODUTO")).toInt();
    item.CodigoProduto = q.value(QStringLiteral("CODIGO")).toString();
    item.DescricaoProduto = q.value(QStringLiteral("DESCRICAO")).toString();
    item.UnidadeProduto = q.value(QStringLiteral("UNIDADE")).toString();
    item.Quantidade = q.value(QStringLiteral("QUANTIDADE")).value<Decimal>();
    item.ValorUnitario = q.value(QStringLiteral("VALOR")).value<Decimal>();
    item.Lote = q.value(QStringLiteral("LOTE")).toString().trimmed();
    item.Validade = q.value(QStringLiteral("VALIDADE")).toDate();
    // Only "S" counts as received; null and "N" both give false.
    item.Recebido = q.value(QStringLiteral("RECEBIDO")).toString().trimmed() == QLatin1String("S");
    item.ProdutoComLote = q.value(QStringLiteral("CONTROLA_LOTE")).toString().trimmed() == QLatin1String("S");
    return item;
}

bool TDmPedidos::TemItemRecebido(int IdPedido)
{
    // Only items marked "S" count; null and "N" are both still to receive.
    return Existe(QStringLiteral("SELECT id_produto_pedido FROM produtos_pedidos WHERE id_pedido = :id_pedido AND "
                                 "recebido = 'S'"),
                  {{QStringLiteral("id_pedido"), IdPedido}});
}

// Gravar takes this before choosing an order code.
void TDmPedidos::TravaNumeracao() { TravaOperacao(Conexao(), QStringLiteral("numeracao_pedidos")); }

int TDmPedidos::NovoCodigo()
{
    return MaiorValor(Conexao(), kTabela, QStringLiteral("codigo"));
}

bool TDmPedidos::CodigoExiste(int Codigo, int IdPedido)
{
    // Gravar passes 0 here for a new order and the order's own id otherwise, with kChave naming
    // the key column.
    return ::CodigoExiste(Conexao(), kTabela, Codigo, kChave, IdPedido);
}

Decimal TDmPedidos::RetornaValorTotal(int IdPedido)
{
    // Each item's total rounded once to the money places, then summed: the stored total is the sum
    // of the lines the printed order shows.
    return TotalDosItens(Conexao(), QStringLiteral("SELECT quantidade, valor FROM produtos_pedidos WHERE id_pedido = "
                                                   ":id_pedido"),
                         {{QStringLiteral("id_pedido"), IdPedido}});
}

QString TDmPedidos::LeObservacoes(int IdPedido)
{
    // Only the first value of the first row is used; an order that is gone reads through textoDe
    // like an empty note.
    return textoDe(PrimeiroValor(QStringLiteral("SELECT observacoes FROM pedidos WHERE id_pedido = :id_pedido"),
                                 {{QStringLiteral("id_pedido"), IdPedido}}));
}

std::pair<QDate, QString> TDmPedidos::LeReprovacao(int IdPedido)
{
    qm::Query& q = Comando(
        QStringLiteral("SELECT data_reprovacao, motivo_reprovacao FROM pedidos WHERE id_pedido = :id_pedido"),
        {{QStringLiteral("id_pedido"), IdPedido}});
    // An order that is gone gives an invalid date and empty text.
    std::pair<QDate, QString> r;
    if (q.first())
        r = {q.value(0).toDate(), textoDe(q.value(1))};
    q.close();
    return r;
}

std::pair<QDate, QString> TDmPedidos::LeCancelamento(int IdPedido)
{
    qm::Query& q = Comando(
        QStringLiteral("SELECT data_cancelamento, motivo_cancelamento FROM pedidos WHERE id_pedido = :id_pedido"),
        {{QStringLiteral("id_pedido"), IdPedido}});
    std::pair<QDate, QString> r;
    if (q.first())
        r = {q.value(0).toDate(), textoDe(q.value(1))};
    q.close();
    return r;
}

// ---- the pieces of every change ---------------------------------------------------------------

// The changes belong to the caller's transaction: without one each statement would commit on its
// own, the row lock would end with its statement and a refusal half-way would leave its first
// writes behind.
void TDmPedidos::exigeTransacao()
{
    // The first step of every change, before any lock or read.
    if (!Conexao().inTransaction())
        recusa(QStringLiteral("Não há transação ativa."));
}

// Locks the order row until the caller's transaction ends: a workstation holding it is waited
// for, and what it committed is what is read. Nothing when the order is gone. Without `trava`,
// a plain read (the screens' checks before they write).
std::optional<TDmPedidos::Bloqueado> TDmPedidos::Bloqueia(int IdPedido, bool trava)
{
    // The plain read asks for the same columns as the locked one, so the Recusa* checks and the
    // changes see the same fields.
    qm::Query& q = Comando(QStringLiteral("SELECT situacao, id_estoque, codigo, id_fornecedor, data, data_aprovacao "
                                          "FROM pedidos WHERE id_pedido = :id_pedido")
                               + (trava ? QStringLiteral(" FOR UPDATE WITH LOCK") : QString()),
                           {{QStringLiteral("id_pedido"), IdPedido}});
    std::optional<Bloqueado> r;
    // The held query is closed on every path, thrown ones included, so a failed read or lock wait
    // does not leave it open for its next user.
    try {
        if (q.first()) {
            Bloqueado b;
            b.situacao = textoDe(q.value(0));
            b.idEstoque = inteiroDe(q.value(1));
            b.codigo = inteiroDe(q.value(2));
            b.idFornecedor = inteiroDe(q.value(3));
            b.data = q.value(4).toDate();
            b.dataAprovacao = q.value(5).toDate();
            // Stays empty when no row has that id, so each caller words its own refusal.
            r = b;
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    return r;
}

// Takes the order's entries back out of stock through the engine, in product order.
void TDmPedidos::ReverteEntradas(int IdPedido)
{
    std::vector<int> movimentacoes;
    {
        // Only the entries this order's receipts made, tagged "PEDID" with the order id; in
        // product order, like the receipt, for the same lock order.
        qm::Query q(Conexao(), QStringLiteral(
            "SELECT id_movimentacao_estoque FROM movimentacoes_estoques WHERE modulo = 'PEDID' AND id_modulo = :id_modulo "
            "ORDER BY id_produto, id_movimentacao_estoque"));
        q.bind(QStringLiteral("id_modulo"), IdPedido);
        q.open();
        while (q.next())
            movimentacoes.push_back(inteiroDe(q.value(0)));
    }
    for (int id : movimentacoes)
        dmMovimentacoesEstoques()->Excluir(id, Conexao());
}

void TDmPedidos::AtualizaTotal(int IdPedido)
{
    // Summed on the same connection, so it already counts the item just written in this
    // transaction.
    Executa(QStringLiteral("UPDATE pedidos SET total = :total WHERE id_pedido = :id_pedido"),
            {{QStringLiteral("total"), decimal(RetornaValorTotal(IdPedido))}, {QStringLiteral("id_pedido"), IdPedido}});
}

// The lot an item names in the order's stock: found by its code, or created with the validity and
// quantity 0 (the quantity arrives with the receipt). 0 without a lot code.
int TDmPedidos::LoteDoItem(int IdEstoque, int IdProduto, const QString& Lote, const QDate& Validade)
{
    // Example: "  L1 " is looked up as "L1"; only spaces means no lot, and the item stores a null
    // id_lote.
    const QString descricao = Lote.trimmed();
    if (descricao.isEmpty())
        return 0;
    const QVariantHash chave{{QStringLiteral("descricao"), descricao},
                             {QStringLiteral("id_estoque"), IdEstoque},
                             {QStringLiteral("id_produto"), IdProduto}};
    // A lot is matched by code, stock and product together; the same code under another product or
    // stock is a different lot. Only the first column, id_lote, is used.
    const int existente = inteiroDe(PrimeiroValor(
        QStringLiteral("SELECT id_lote, validade FROM lotes WHERE descricao = :descricao AND id_estoque = :id_estoque "
                       "AND id_produto = :id_produto"),
        chave));
    // An existing lot is reused as it stands: the validity passed in is ignored, and is only
    // needed to create one.
    if (existente > 0)
        return existente;
    if (!Validade.isValid())
        recusa(kValidadeVazia);
    // The new lot is inserted here, before the item row that will name it.
    const int id = GeraNovoId(Conexao(), QStringLiteral("id_lote"));
    QVariantHash novo = chave;
    novo.insert(QStringLiteral("id_lote"), id);
    novo.insert(QStringLiteral("validade"), Validade);
    novo.insert(QStringLiteral("quantidade"), decimal(Decimal(0)));
    Executa(QStringLiteral("INSERT INTO lotes (id_lote, id_estoque, descricao, id_produto, validade, quantidade) VALUES "
                           "(:id_lote, :id_estoque, :descricao, :id_produto, :validade, :quantidade)"),
            novo);
    return id;
}

namespace {

// The item under lock, for a change of the item itself: gone, or received, it is refused.
Item itemBloqueado(qm::Query& q, const QString& recebidoRecusa)
{
    // The caller has already built the query, with its row lock; this reads it, closes it on every
    // path and then refuses.
    Item item;
    bool achou = false;
    try {
        if (q.first()) {
            achou = true;
            item.id = inteiroDe(q.value(0));
            item.idProduto = inteiroDe(q.value(1));
            item.idLote = inteiroDe(q.value(2));
            item.quantidade = decimalDe(q.value(3));
            item.valor = decimalDe(q.value(4));
            item.recebido = textoDe(q.value(5)) == QLatin1String("S");
        }
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    // A missing item is refused before the received check, and recebidoRecusa lets each caller
    // word its own refusal.
    if (!achou)
        recusa(kItemNaoEncontrado);
    if (item.recebido)
        recusa(recebidoRecusa);
    return item;
}

} // namespace

// ---- changes ----------------------------------------------------------------------------------

TGravacaoPedido TDmPedidos::Gravar(const QString& Operacao, int IdPedido, const TCabecalhoPedido& cabecalho)
{
    exigeTransacao();
    // A new order has no row to lock or check yet; an existing one must still be open.
    const bool novo = ModoInclusao(Operacao);
    if (!novo) {
        const auto p = Bloqueia(IdPedido);
        if (!p)
            recusa(kNaoEncontrado);
        if (p->situacao != QLatin1String("A"))
            recusa(kNaoAbertoAlterar);
    }

    // Numbers are given out one workstation at a time, so the check below sees every number saved
    // before this one, and the next workstation sees this one. Without it two workstations would
    // both find a number free and both take it.
    TravaNumeracao();

    TGravacaoPedido resultado;
    // 0 for a new order, so CodigoExiste below compares against every saved order.
    resultado.IdPedido = novo ? 0 : IdPedido;
    resultado.Codigo = cabecalho.Codigo;
    // A code of 0 or below, or one another order holds, is replaced by NovoCodigo, and
    // CodigoSubstituido tells the screen the code it showed was not the one kept.
    if (cabecalho.Codigo <= 0 || CodigoExiste(cabecalho.Codigo, resultado.IdPedido)) {
        resultado.Codigo = NovoCodigo();
        resultado.CodigoSubstituido = true;
    }

    const QVariantHash comuns{{QStringLiteral("codigo"), resultado.Codigo},
                              {QStringLiteral("data"), dataOuNula(cabecalho.Data)},
                              {QStringLiteral("id_fornecedor"), idOuNulo(cabecalho.IdFornecedor)},
                              {QStringLiteral("documento"), cabecalho.Documento},
                              {QStringLiteral("prazo_recebimento"), dataOuNula(cabecalho.PrazoRecebimento)}};
    QVariantHash parametros = comuns;
    if (novo) {
        // The id is generated only after the code is settled, just before the insert.
        resultado.IdPedido = GeraNovoId(Conexao(), kChave);
        parametros.insert(QStringLiteral("id_pedido"), resultado.IdPedido);
        parametros.insert(QStringLiteral("id_estoque"), cabecalho.IdEstoque);
        // A new order starts open with total 0; id_estoque is written only here, so later saves
        // never move the order to another stock.
        Executa(QStringLiteral("INSERT INTO pedidos (id_pedido, id_estoque, codigo, data, id_fornecedor, documento, "
                               "prazo_recebimento, situacao, total) VALUES (:id_pedido, :id_estoque, :codigo, :data, "
                               ":id_fornecedor, :documento, :prazo_recebimento, 'A', 0)"),
                parametros);
    } else {
        parametros.insert(QStringLiteral("id_pedido"), IdPedido);
        // Situation, total and stock are left as they are: they change only through the items and
        // the steps below.
        Executa(QStringLiteral("UPDATE pedidos SET codigo = :codigo, data = :data, id_fornecedor = :id_fornecedor, "
                               "documento = :documento, prazo_recebimento = :prazo_recebimento WHERE id_pedido = "
                               ":id_pedido"),
                parametros);
    }
    return resultado;
}

int TDmPedidos::IncluirItem(const TItemPedido& item)
{
    exigeTransacao();
    // An id of 0 or below, for an order not yet saved, is refused before any read.
    if (item.IdPedido <= 0)
        recusa(kNaoEncontradoItem);
    // The order is locked before the item is written, so an approval, cancellation or receipt of
    // it started elsewhere waits for this transaction to end.
    const auto p = Bloqueia(item.IdPedido);
    if (!p)
        recusa(kNaoEncontradoItem);
    if (p->situacao != QLatin1String("A"))
        recusa(kNaoAbertoItens);

    const Decimal quantidade = QuantidadeDoPedido(item.Quantidade);
    const Decimal valor = item.ValorUnitario.rounded(kCasasValor);
    // Written as a negation so that zero is refused as well as any negative quantity.
    if (!(quantidade > Decimal(0)))
        recusa(QStringLiteral("A quantidade que está sendo pedida deve ser maior que 0, preencha o campo da quantidade "
                              "e tente novamente."));
    // A unit value of zero is accepted; only one below zero is refused.
    if (valor < Decimal(0))
        recusa(kValorNegativo);

    // The lot is found or created in the order's stock before the item that names it is inserted.
    const int idLote = LoteDoItem(p->idEstoque, item.IdProduto, item.Lote, item.Validade);
    const int id = GeraNovoId(Conexao(), QStringLiteral("id_produto_pedido"));
    Executa(QStringLiteral("INSERT INTO produtos_pedidos (id_produto_pedido, id_produto, id_lote, quantidade, valor, "
                           "id_pedido, recebido) VALUES (:id_produto_pedido, :id_produto, :id_lote, :quantidade, "
                           ":valor, :id_pedido, 'N')"),
            {{QStringLiteral("id_produto_pedido"), id},
             {QStringLiteral("id_produto"), item.IdProduto},
             {QStringLiteral("id_lote"), idOuNulo(idLote)},
             {QStringLiteral("quantidade"), decimal(quantidade)},
             {QStringLiteral("valor"), decimal(valor)},
             {QStringLiteral("id_pedido"), item.IdPedido}});
    // The stored total is summed again after every item change, so it stays equal to the sum of
    // the item lines.
    AtualizaTotal(item.IdPedido);
    return id;
}

namespace {

// Columns in the order itemBloqueado reads them by position.
const QString kSQLItemBloqueado = QStringLiteral(
    "SELECT id_produto_pedido, id_produto, id_lote, quantidade, valor, recebido FROM produtos_pedidos "
    "WHERE id_produto_pedido = :id_produto_pedido FOR UPDATE WITH LOCK");

} // namespace

void TDmPedidos::ExcluirItem(int IdProdutoPedido)
{
    exigeTransacao();
    if (IdProdutoPedido <= 0)
        recusa(kItemNaoSelecionado);
    // The item's order is looked up unlocked only to find which order to lock; the item itself is
    // read again, under its own lock, after the order's lock is held.
    const int idPedido = inteiroDe(PrimeiroValor(
        QStringLiteral("SELECT id_pedido FROM produtos_pedidos WHERE id_produto_pedido = :id_produto_pedido"),
        {{QStringLiteral("id_produto_pedido"), IdProdutoPedido}}));
    if (idPedido <= 0)
        recusa(kItemNaoEncontrado);
    const auto p = Bloqueia(idPedido);
    if (!p)
        recusa(kNaoEncontradoItem);
    // Deleting is allowed only on an open order, while changing or splitting an item is also
    // allowed on an approved one.
    if (p->situacao != QLatin1String("A"))
        recusa(kNaoAbertoItens);
    const QVariantHash chave{{QStringLiteral("id_produto_pedido"), IdProdutoPedido}};
    itemBloqueado(Comando(kSQLItemBloqueado, chave),
                  QStringLiteral("Esse produto já foi recebido, não é possível excluir um produto já recebido."));
    // Any count other than one means the row changed between the lock and the delete, and the item
    // is refused as not found.
    if (Executa(QStringLiteral("DELETE FROM produtos_pedidos WHERE id_produto_pedido = :id_produto_pedido"), chave) != 1)
        recusa(kItemNaoEncontrado);
    AtualizaTotal(idPedido);
}

namespace {

// The order of an item to alter or split, which must still be open or approved (received items
// are refused on the item row itself).
void exigeAbertoOuAprovado(const QString& situacao)
{
    // Received, cancelled and reproved orders each get their own message; any other letter outside
    // A and P gets the generic one.
    if (situacao == QLatin1String("E"))
        recusa(kJaRecebido);
    if (situacao == QLatin1String("C"))
        recusa(QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser alterado."));
    if (situacao == QLatin1String("R"))
        recusa(QStringLiteral("O pedido de compra está reprovado, um pedido de compra reprovado não pode ser alterado."));
    if (situacao != QLatin1String("A") && situacao != QLatin1String("P"))
        recusa(kNaoAbertoItens);
}

} // namespace

void TDmPedidos::AlterarItem(int IdProdutoPedido, const Decimal& Quantidade, const Decimal& ValorUnitario,
                             const QString& Lote, const QDate& Validade)
{
    exigeTransacao();
    if (IdProdutoPedido <= 0)
        recusa(kItemNaoSelecionado);
    const int idPedido = inteiroDe(PrimeiroValor(
        QStringLiteral("SELECT id_pedido FROM produtos_pedidos WHERE id_produto_pedido = :id_produto_pedido"),
        {{QStringLiteral("id_produto_pedido"), IdProdutoPedido}}));
    if (idPedido <= 0)
        recusa(kItemNaoEncontrado);
    const auto p = Bloqueia(idPedido);
    if (!p)
        recusa(kNaoEncontradoItem);
    exigeAbertoOuAprovado(p->situacao);
    const Item item =
        itemBloqueado(Comando(kSQLItemBloqueado, {{QStringLiteral("id_produto_pedido"), IdProdutoPedido}}),
                      QStringLiteral("Esse produto já foi recebido, não é possível alterar um produto já recebido."));

    const Decimal quantidade = QuantidadeDoPedido(Quantidade);
    const Decimal valor = ValorUnitario.rounded(kCasasValor);
    if (!(quantidade > Decimal(0)))
        recusa(QStringLiteral("A quantidade deve ser maior que 0."));
    if (valor < Decimal(0))
        recusa(kValorNegativo);

    // An empty lot code clears the item's lot; the lot it named stays in the lots table.
    const int idLote = LoteDoItem(p->idEstoque, item.idProduto, Lote, Validade);
    // The product is never changed here, only the lot, the quantity and the unit value.
    Executa(QStringLiteral("UPDATE produtos_pedidos SET id_lote = :id_lote, quantidade = :quantidade, valor = :valor "
                           "WHERE id_produto_pedido = :id_produto_pedido"),
            {{QStringLiteral("id_lote"), idOuNulo(idLote)},
             {QStringLiteral("quantidade"), decimal(quantidade)},
             {QStringLiteral("valor"), decimal(valor)},
             {QStringLiteral("id_produto_pedido"), IdProdutoPedido}});
    AtualizaTotal(idPedido);
}

int TDmPedidos::DividirItem(int IdProdutoPedido, const Decimal& NovaQuantidade, const QString& NovoLote,
                            const QDate& NovaValidade)
{
    exigeTransacao();
    if (IdProdutoPedido <= 0)
        recusa(kItemNaoSelecionado);
    const int idPedido = inteiroDe(PrimeiroValor(
        QStringLiteral("SELECT id_pedido FROM produtos_pedidos WHERE id_produto_pedido = :id_produto_pedido"),
        {{QStringLiteral("id_produto_pedido"), IdProdutoPedido}}));
    if (idPedido <= 0)
        recusa(kItemNaoEncontrado);
    const auto p = Bloqueia(idPedido);
    if (!p)
        recusa(kNaoEncontradoItem);
    exigeAbertoOuAprovado(p->situacao);
    // The item is read under lock, and its stored quantity is what the new quantity is checked
    // against.
    const Item item =
        itemBloqueado(Comando(kSQLItemBloqueado, {{QStringLiteral("id_produto_pedido"), IdProdutoPedido}}),
                      QStringLiteral("Esse produto já foi recebido, não é possível dividir um produto já recebido."));

    // Checked on the stored row: the dialog's copy may be stale, and a split at or beyond the
    // whole would leave an item of 0 or below.
    const Decimal nova = QuantidadeDoPedido(NovaQuantidade);
    if (!(nova > Decimal(0)))
        recusa(QStringLiteral("A nova quantidade deve ser maior que 0."));
    // Example: an item of 10 units split with 4 gives a new item of 4 units, with the same unit
    // value and the chosen lot, and leaves 6 on the original with its own lot.
    if (!(nova < item.quantidade))
        recusa(QStringLiteral("A nova quantidade deve ser menor que a quantidade atual."));

    const int idLote = LoteDoItem(p->idEstoque, item.idProduto, NovoLote, NovaValidade);
    const int id = GeraNovoId(Conexao(), QStringLiteral("id_produto_pedido"));
    // The insert names no recebido; every read here takes a null recebido as not received.
    Executa(QStringLiteral("INSERT INTO produtos_pedidos (id_produto_pedido, id_produto, id_lote, quantidade, valor, "
                           "id_pedido) VALUES (:id_produto_pedido, :id_produto, :id_lote, :quantidade, :valor, "
                           ":id_pedido)"),
            {{QStringLiteral("id_produto_pedido"), id},
             {QStringLiteral("id_produto"), item.idProduto},
             {QStringLiteral("id_lote"), idOuNulo(idLote)},
             {QStringLiteral("quantidade"), decimal(nova)},
             {QStringLiteral("valor"), decimal(item.valor)},
             {QStringLiteral("id_pedido"), idPedido}});
    // The original's quantity drops by the new item's, and the unit value is copied, so the two
    // quantities still sum to the stored whole before the split.
    Executa(QStringLiteral("UPDATE produtos_pedidos SET quantidade = :quantidade WHERE id_produto_pedido = "
                           ":id_produto_pedido"),
            {{QStringLiteral("quantidade"), decimal(item.quantidade - nova)},
             {QStringLiteral("id_produto_pedido"), IdProdutoPedido}});
    AtualizaTotal(idPedido);
    return id;
}

namespace {

// The approval's refusal for an order in `situacao` (null: not found); empty when it may go on.
QString recusaAprovacao(const QString* situacao, bool temItens)
{
    if (!situacao)
        return kNaoEncontradoAprovacao;
    if (*situacao == QLatin1String("E"))
        return kJaRecebido;
    if (*situacao == QLatin1String("C"))
        return QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser aprovado.");
    if (*situacao == QLatin1String("P"))
        return QStringLiteral("O pedido de compra já foi aprovado.");
    if (*situacao == QLatin1String("R"))
        return QStringLiteral("O pedido de compra foi reprovado, um pedido de compra reprovado não pode ser aprovado.");
    if (!temItens)
        return QStringLiteral("Não existe nenhum item no pedido, para aprovar um pedido é necesário ter pelo menos um "
                              "item.");
    return {};
}

// The receipt's refusal for an order in `situacao` (null: not found) with `itens` (in product
// order); empty when it may go on.
QString recusaRecebimento(const QString* situacao, const std::vector<Item>& itens, const QString& soAprovados,
                          bool parcial, const std::vector<int>& selecionados)
{
    // Situations are checked before items, so an order with no items that is cancelled gets the
    // cancellation message.
    if (!situacao)
        return kNaoEncontradoAprovacao;
    if (*situacao == QLatin1String("E"))
        return kJaRecebido;
    if (*situacao == QLatin1String("C"))
        return QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser recebido.");
    if (*situacao == QLatin1String("R"))
        return QStringLiteral("O pedido de compra está reprovado, pedidos de compra reprovados não podem ser recebidos.");
    // Any letter other than A or P that reaches this point gets the not-found message.
    if (*situacao != QLatin1String("A") && *situacao != QLatin1String("P"))
        return kNaoEncontradoAprovacao;
    if (itens.empty())
        return QStringLiteral("Não existe nenhum item no pedido de compra, para receber um pedido é necesário ter pelo "
                              "menos um item.");
    // Only an open order is held back by the setting, and only when it reads "S"; an empty
    // setting, from a table with no row, lets open orders be received.
    if (*situacao == QLatin1String("A") && soAprovados == QLatin1String("S"))
        return QStringLiteral("O pedido não está aprovado. Somente pedidos de compra aprovados podem ser recebidos.");
    // A full receipt lists every unreceived lot-controlled item with no lot, sorted by item id
    // because the items arrive in product order. Example: items 7 and 5 both lacking lots are
    // named 5 first, then 7.
    if (!parcial) {
        // Every item that still lacks its lot, named by product code in the order the items were added.
        std::vector<const Item*> semLote;
        for (const Item& item : itens)
            if (!item.recebido && item.controlaLote && item.idLote <= 0)
                semLote.push_back(&item);
        if (semLote.empty())
            return {};
        std::sort(semLote.begin(), semLote.end(), [](const Item* a, const Item* b) { return a->id < b->id; });
        QStringList codigos;
        for (const Item* item : semLote)
            codigos << item->codigoProduto;
        return QStringLiteral("Para o(s) produto(s) de código:") + codigos.join(QStringLiteral(", "))
            + QStringLiteral(" é necessário preencher o lote e validade. Faça a alteração desses itens e ")
            + QStringLiteral("tente novamente.");
    }
    // A partial receipt needs at least one selected item.
    if (selecionados.empty())
        return QStringLiteral("Nenhum produto foi selecionado para ser recebido.");
    const QSet<int> escolhidos(selecionados.begin(), selecionados.end());
    // Only the first selected item without a lot is named, in product order; selected ids that are
    // not items of this order are ignored.
    for (const Item& item : itens)
        if (escolhidos.contains(item.id) && !item.recebido && item.controlaLote && item.idLote <= 0)
            return QStringLiteral("O produto de código:") + item.codigoProduto + QStringLiteral(" precisa que o ")
                + QStringLiteral("lote esteja preenchido, preencha o lote e tente novamente.");
    return {};
}

} // namespace

QString TDmPedidos::RecusaAprovacao(int IdPedido)
{
    // A plain read with no lock, so the answer can change before Aprovar, which runs the same
    // check again under the lock.
    const auto p = Bloqueia(IdPedido, false);
    return recusaAprovacao(p ? &p->situacao : nullptr, temItens(IdPedido));
}

QString TDmPedidos::RecusaRecebimento(int IdPedido, bool Parcial, const std::vector<int>& Selecionados)
{
    const auto p = Bloqueia(IdPedido, false);
    // The setting is read on the module's connection, so within its transaction when one is open.
    return recusaRecebimento(p ? &p->situacao : nullptr, itensEmOrdemDeProduto(Conexao(), IdPedido),
                             LeReceberSoAprovados(Conexao()), Parcial, Selecionados);
}

bool TDmPedidos::temItens(int IdPedido)
{
    return Existe(QStringLiteral("SELECT id_produto_pedido FROM produtos_pedidos WHERE id_pedido = :id_pedido"),
                  {{QStringLiteral("id_pedido"), IdPedido}});
}

int TDmPedidos::Aprovar(int IdPedido, const QDate& DataAprovacao)
{
    exigeTransacao();
    // The items are counted after the lock, so the check sees the items as they stand while no one
    // else can change the order.
    const auto p = Bloqueia(IdPedido);
    const QString recusada = recusaAprovacao(p ? &p->situacao : nullptr, temItens(IdPedido));
    if (!recusada.isEmpty())
        recusa(recusada);
    Executa(QStringLiteral("UPDATE pedidos SET data_aprovacao = :data_aprovacao, situacao = :situacao WHERE id_pedido = "
                           ":id_pedido"),
            {{QStringLiteral("data_aprovacao"), dataOuNula(DataAprovacao)},
             {QStringLiteral("situacao"), QStringLiteral("P")},
             {QStringLiteral("id_pedido"), IdPedido}});
    // The order is known to exist here: a missing one was refused above.
    return p->codigo;
}

TRecebimentoPedido TDmPedidos::Receber(int IdPedido, const QDate& DataAprovacao, const QDate& DataRecebimento,
                                       const QString& Documento, bool Parcial, const std::vector<int>& Selecionados)
{
    exigeTransacao();
    const auto p = Bloqueia(IdPedido);
    // Read after the order lock, so a receipt of the same order on another workstation has
    // finished, or waits, before these items are read.
    const std::vector<Item> itens = itensEmOrdemDeProduto(Conexao(), IdPedido);
    const QString recusada = recusaRecebimento(p ? &p->situacao : nullptr, itens, LeReceberSoAprovados(Conexao()),
                                               Parcial, Selecionados);
    if (!recusada.isEmpty())
        recusa(recusada);

    // What this receipt takes: every item still to receive, or the selected ones.
    const QSet<int> selecionados(Selecionados.begin(), Selecionados.end());
    std::vector<const Item*> aReceber;
    for (const Item& item : itens)
        if (!item.recebido && (!Parcial || selecionados.contains(item.id)))
            aReceber.push_back(&item);

    TdmMovimentacoesEstoques& engine = *dmMovimentacoesEstoques();
    for (const Item* item : aReceber) {
        // Marked first, on condition: an item another workstation received meanwhile changes no
        // row here and gets no second entry.
        if (Executa(QStringLiteral("UPDATE produtos_pedidos SET recebido = 'S' WHERE id_produto_pedido = "
                                   ":id_produto_pedido AND ")
                        + kNaoRecebido,
                    {{QStringLiteral("id_produto_pedido"), item->id}})
            != 1)
            continue;
        // The entry carries the order's own date, not DataRecebimento, and the supplier and stock
        // of the order.
        TVOEntrada vo;
        vo.IdEstoque = p->idEstoque;
        vo.IdProduto = item->idProduto;
        vo.ValorUnitario = item->valor;
        vo.Quantidade = item->quantidade;
        vo.Data = p->data;
        vo.Documento = Documento;
        vo.Lote = item->lote;
        // Only an item with a lot passes a validity; without one the entry gets an invalid date.
        vo.Validade = item->idLote > 0 ? item->validade : QDate();
        vo.Modulo = QStringLiteral("PEDID");
        vo.IdModulo = IdPedido;
        vo.IdFornecedor = p->idFornecedor;
        engine.Entrada(vo, Conexao());
    }

    TRecebimentoPedido resultado;
    resultado.Codigo = p->codigo;
    // Complete when no item of the order is left unreceived after this receipt, so a partial
    // receipt that takes the last items also completes it.
    resultado.Completo = !Existe(QStringLiteral("SELECT id_produto_pedido FROM produtos_pedidos WHERE id_pedido = "
                                                ":id_pedido AND ")
                                     + kNaoRecebido,
                                 {{QStringLiteral("id_pedido"), IdPedido}});
    // An incomplete receipt leaves the order in its situation, open or approved, with its dates
    // and document as they were.
    if (resultado.Completo) {
        // An approved order keeps the date it was approved on; an open one is approved now.
        const QDate aprovacao =
            p->situacao == QLatin1String("P") && p->dataAprovacao.isValid() ? p->dataAprovacao : DataAprovacao;
        Executa(QStringLiteral("UPDATE pedidos SET data_aprovacao = :data_aprovacao, situacao = :situacao, "
                               "data_recebimento = :data_recebimento, documento = :documento WHERE id_pedido = "
                               ":id_pedido"),
                {{QStringLiteral("data_aprovacao"), dataOuNula(aprovacao)},
                 {QStringLiteral("situacao"), QStringLiteral("E")},
                 {QStringLiteral("data_recebimento"), dataOuNula(DataRecebimento)},
                 {QStringLiteral("documento"), Documento},
                 {QStringLiteral("id_pedido"), IdPedido}});
    }
    return resultado;
}

namespace {

// The reproval's refusal for an order in `situacao` (null: not found); empty when it may go on.
QString recusaReprovacao(const QString* situacao, bool temItemRecebido)
{
    // An open or approved order with no received item gives empty text.
    if (!situacao)
        return kNaoEncontradoReprovacao;
    if (*situacao == QLatin1String("R"))
        return QStringLiteral("O pedido de compra já foi reprovado.");
    if (*situacao == QLatin1String("C"))
        return QStringLiteral("O pedido de compra está cancelado, um pedido de compra cancelado não pode ser reprovado.");
    if (*situacao == QLatin1String("E"))
        return QStringLiteral("O pedido de compra já foi recebido. Um pedido de compra recebido não pode ser reprovado.");
    // An item received and left in stock under a reproved order would never be reverted.
    if (temItemRecebido)
        return QStringLiteral("Esse pedido já foi parcialmente recebido, um pedido parcialmente recebido não pode ser "
                              "reprovado.");
    return {};
}

} // namespace

QString TDmPedidos::RecusaReprovacao(int IdPedido)
{
    // A plain read with no lock; Reprovar checks again under the lock.
    const auto p = Bloqueia(IdPedido, false);
    return recusaReprovacao(p ? &p->situacao : nullptr, TemItemRecebido(IdPedido));
}

int TDmPedidos::Reprovar(int IdPedido, const QDate& Data, const QString& Motivo)
{
    exigeTransacao();
    // The received-item check runs after the lock, so a receipt running elsewhere has finished
    // before it is counted.
    const auto p = Bloqueia(IdPedido);
    const QString recusada = recusaReprovacao(p ? &p->situacao : nullptr, TemItemRecebido(IdPedido));
    if (!recusada.isEmpty())
        recusa(recusada);
    Executa(QStringLiteral("UPDATE pedidos SET data_reprovacao = :data_reprovacao, situacao = :situacao, "
                           "motivo_reprovacao = :motivo_reprovacao WHERE id_pedido = :id_pedido"),
            {{QStringLiteral("data_reprovacao"), dataOuNula(Data)},
             {QStringLiteral("situacao"), QStringLiteral("R")},
             {QStringLiteral("motivo_reprovacao"), Motivo},
             {QStringLiteral("id_pedido"), IdPedido}});
    return p->codigo;
}

int TDmPedidos::Cancelar(int IdPedido, const QString& Motivo, const QDate& Data)
{
    // Any situation other than cancelled may be cancelled, received and reproved ones included.
    exigeTransacao();
    if (IdPedido < 1)
        recusa(kNaoSelecionado);
    const auto p = Bloqueia(IdPedido);
    if (!p)
        recusa(kNaoEncontrado);
    if (p->situacao == QLatin1String("C"))
        recusa(QStringLiteral("O pedido já está cancelado."));
    // Stock entries are taken out before the situation changes; an order that was never received
    // has none, and this does nothing. The items are kept.
    ReverteEntradas(IdPedido);
    Executa(QStringLiteral("UPDATE pedidos SET situacao = 'C', data_cancelamento = :data_cancelamento, "
                           "motivo_cancelamento = :motivo_cancelamento WHERE id_pedido = :id_pedido"),
            {{QStringLiteral("data_cancelamento"), dataOuNula(Data)},
             {QStringLiteral("motivo_cancelamento"), Motivo},
             {QStringLiteral("id_pedido"), IdPedido}});
    return p->codigo;
}

int TDmPedidos::Excluir(int IdPedido)
{
    // Any situation may be deleted; a cancelled order's entries were already taken out, so the
    // revert finds none.
    exigeTransacao();
    if (IdPedido < 1)
        recusa(kNaoSelecionado);
    const auto p = Bloqueia(IdPedido);
    if (!p)
        recusa(kNaoEncontrado);
    ReverteEntradas(IdPedido);
    const QVariantHash chave{{QStringLiteral("id_pedido"), IdPedido}};
    // The items are deleted before the order row; lots created for them stay in the lots table.
    Executa(QStringLiteral("DELETE FROM produtos_pedidos WHERE id_pedido = :id_pedido"), chave);
    Executa(QStringLiteral("DELETE FROM pedidos WHERE id_pedido = :id_pedido"), chave);
    return p->codigo;
}

void TDmPedidos::GravarObservacoes(int IdPedido, const QString& Observacoes)
{
    exigeTransacao();
    // Locked only to be sure the order exists and to wait for any other change; notes may be
    // written in any situation.
    if (!Bloqueia(IdPedido))
        recusa(kNaoEncontrado);
    qm::Query& q = Comando(QStringLiteral("UPDATE pedidos SET observacoes = :observacoes WHERE id_pedido = :id_pedido"));
    // Bound as a text blob, so notes of any length go in whole.
    q.bindTextBlob(QStringLiteral("observacoes"), Observacoes);
    q.bind(QStringLiteral("id_pedido"), IdPedido);
    q.exec();
}

// Built on the first call, and the language runs that initialization once even when the first
// calls come together.
TDmPedidos* DmPedidos()
{
    // Lives for the whole run; never destroyed, so a grid never outlives its list at exit.
    static auto* instancia = new TDmPedidos;
    return instancia;
}
