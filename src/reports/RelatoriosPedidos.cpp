/*
 * Builds the printable purchase order and registers the order reports. Pedido reads the order's
 * header, refuses an order that is missing, cancelled or reproved, and checks whether any item
 * carries a lot. It then hands a four-line header block, the column choices and the item query to
 * FormularioDocumento. GeraPedido wraps Pedido: a thrown exception goes to the error box, a
 * refusal to an information message, and a definition to ProduzRelatorio.
 * RegistraRelatoriosPedidos binds the key "Pedido" to GeraPedido and adds the period lists.
 */
#include "RelatoriosPedidos.h"

#include "DataModuleConexao.h"
#include "FormularioDocumento.h"
#include "ListasDocumentos.h"
#include "Mensagens.h"
#include "MotorRelatorio.h"
#include "Relatorios.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"

namespace qm::relatorios {

namespace {

// The spelled-out situation is padded to nine characters in SQL, and the header trims it again. A
// code outside A, P, E, R, C matches no WHEN, so the CASE yields NULL.
const QString kSqlPedido = QStringLiteral(
    "SELECT p.codigo, p.situacao, p.data, p.data_aprovacao, p.prazo_recebimento, p.data_recebimento, p.documento, "
    "p.observacoes, CASE p.situacao WHEN 'A' THEN 'Aberto   ' WHEN 'P' THEN 'Aprovado ' WHEN 'E' THEN 'Recebido ' "
    "WHEN 'R' THEN 'Reprovado' WHEN 'C' THEN 'Cancelado' END AS situacao_extenso, p.total, "
    "f.codigo AS codigo_fornecedor, f.razao AS razao_fornecedor, e.nome AS nome_estoque "
    "FROM pedidos p "
    "LEFT OUTER JOIN fornecedores f ON (p.id_fornecedor = f.id_fornecedor) "
    "LEFT OUTER JOIN estoques e ON (p.id_estoque = e.id_estoque) "
    "WHERE p.id_pedido = :id_pedido");

// The item totals are computed by the form (FormularioDocumento.h), not by the query.
const QString kSqlItens = QStringLiteral(
    "SELECT pp.quantidade, pp.valor AS valor_unitario, pp.id_lote, pro.codigo AS codigo_produto, "
    "pro.descricao AS descricao_produto, pro.unidade AS unidade_produto, l.descricao AS lote, l.validade "
    "FROM produtos_pedidos pp "
    "LEFT OUTER JOIN produtos pro ON (pp.id_produto = pro.id_produto) "
    "LEFT OUTER JOIN lotes l ON (pp.id_lote = l.id_lote) "
    "WHERE pp.id_pedido = :id_pedido "
    "ORDER BY pp.id_produto_pedido");

// Counts the items tied to a lot, where id_lote > 0; this count alone decides whether the document
// gets lot columns.
const QString kSqlLotes = QStringLiteral(
    "SELECT COUNT(*) FROM produtos_pedidos WHERE id_pedido = :id_pedido AND id_lote > 0");

} // namespace

DocumentoPedido Pedido(int idPedido)
{
    Connection& c = dmConexao()->SQLCHA;
    Query q(c, kSqlPedido);
    q.bind(QStringLiteral("id_pedido"), idPedido);
    // A missing order is a refusal with a message, not an exception, so GeraPedido shows it as
    // information.
    if (!q.first())
        return {std::nullopt, QStringLiteral("Pedido de compra não encontrado.")};
    // The situation is compared trimmed, so a padded 'C' or 'R' still triggers the refusal.
    const QString situacao = q.value(QStringLiteral("SITUACAO")).toString().trimmed();
    if (situacao == QLatin1String("C"))
        return {std::nullopt, QStringLiteral("O pedido de compra está cancelado. Um pedido de compra cancelado não pode "
                                             "ser impresso.")};
    if (situacao == QLatin1String("R"))
        return {std::nullopt, QStringLiteral("O pedido de compra está reprovado. Um pedido de compra reprovado não pode "
                                             "ser impresso.")};

    Query lotes(c, kSqlLotes);
    lotes.bind(QStringLiteral("id_pedido"), idPedido);
    ColunasDocumento colunas;
    // Lot columns appear only if the count query returns a row and the count is above zero.
    colunas.lotes = lotes.first() && lotes.value(0).toInt() > 0;
    lotes.close();

    // The header has four lines: code, situation and issue date; the approval and receipt dates
    // plus the deadline; document and stock; supplier.
    std::vector<LinhaBloco> bloco(4);
    bloco[0] = {{QStringLiteral("Pedido:"), q.value(QStringLiteral("CODIGO")).toString(), 0},
                {QStringLiteral("Situação:"), q.value(QStringLiteral("SITUACAO_EXTENSO")).toString().trimmed(), 65},
                {QStringLiteral("D.Emissão:"), TextoData(q.value(QStringLiteral("DATA"))), 130}};
    AdicionaSePreenchido(bloco[1], QStringLiteral("D.Aprovação:"), TextoData(q.value(QStringLiteral("DATA_APROVACAO"))), 0);
    AdicionaSePreenchido(bloco[1], QStringLiteral("D.Recebimento:"), TextoData(q.value(QStringLiteral("DATA_RECEBIMENTO"))),
                         65);
    // The deadline is pushed directly instead of through AdicionaSePreenchido, so it keeps its
    // place even when the two dates before it are left out.
    bloco[1].push_back({QStringLiteral("Prazo Recebimento:"), TextoData(q.value(QStringLiteral("PRAZO_RECEBIMENTO"))), 130});
    bloco[2] = {{QStringLiteral("Documento:"), q.value(QStringLiteral("DOCUMENTO")).toString().trimmed(), 0},
                {QStringLiteral("Estoque:"), q.value(QStringLiteral("NOME_ESTOQUE")).toString().trimmed(), 65}};
    bloco[3] = {{QStringLiteral("Fornecedor:"),
                 CodigoENome(q.value(QStringLiteral("CODIGO_FORNECEDOR")), q.value(QStringLiteral("RAZAO_FORNECEDOR"))), 0}};
    // The observations are read before q.close(), the last value taken from the header row.
    const QString observacoes = q.value(QStringLiteral("OBSERVACOES")).toString();
    q.close();

    // The columns' left edges: without lots the description takes their room.
    LargurasDocumento larguras;
    // These widths replace the defaults only when there are no lot columns, so the description
    // widens into the freed room.
    if (!colunas.lotes) {
        larguras.quantidade = 24;
        larguras.valorUnitario = 28;
        larguras.valorTotal = 21;
    }
    // The item query gets its own id_pedido binding. The empty second member means there is no
    // refusal.
    return {FormularioDocumento(QStringLiteral("Pedido de Compra"), kSqlItens, {{QStringLiteral("id_pedido"), idPedido}},
                                std::move(bloco), colunas, larguras, observacoes, CasasDecimaisValor()),
            {}};
}

void RegistraRelatoriosPedidos(CatalogoRelatorios& catalogo)
{
    // Of the dialog's choices only idPedido is used; the refusal rules live in Pedido.
    catalogo.registra(QStringLiteral("Pedido"), [](const EscolhasRelatorio& e) { GeraPedido(e.idPedido); });
    RegistraListasDocumentos(catalogo, AssuntoLista::Pedidos);
}

} // namespace qm::relatorios

void GeraPedido(int id_pedido)
{
    qm::relatorios::DocumentoPedido pedido;
    // Query failures in Pedido are caught here and reach the user as an error message, not as a
    // crash.
    try {
        pedido = qm::relatorios::Pedido(id_pedido);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (!pedido.definicao) {
        MensagemInformacao(pedido.recusa);
        return;
    }
    qm::relatorios::ProduzRelatorio(*pedido.definicao);
}
