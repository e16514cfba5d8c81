/*
 * Builds the printable document of one requisition and the list of products in open requisitions,
 * then ties both to the report catalogue. Requisicao reads the header row, then counts the items
 * with a lot and with a return date to decide which optional columns the form gets. It fills five
 * header lines and hands the item query to FormularioDocumento with narrower widths.
 * GeraRequisicao wraps it, turning a missing row into a message and a thrown error into the error
 * box before producing the report.
 */
#include "RelatoriosRequisicoes.h"
#include "TextoSemAcento.h"

#include "ColunasRelatorios.h"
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

// The CASE pads each situation word to nine characters, the width of "Reprovada" and "Cancelada",
// and Requisicao trims it before showing it; a code outside the five gives NULL. The LEFT joins
// keep the requisition when its requester, department or stock row is absent, leaving those names
// null.
const QString kSqlRequisicao = QStringLiteral(
    "SELECT r.codigo, r.data, r.data_aprovacao, r.data_entrega, r.situacao, r.observacoes, r.total, "
    "CASE r.situacao WHEN 'A' THEN 'Aberta   ' WHEN 'P' THEN 'Aprovada ' WHEN 'E' THEN 'Entregue ' "
    "WHEN 'R' THEN 'Reprovada' WHEN 'C' THEN 'Cancelada' END AS situacao_extenso, "
    "req.codigo AS codigo_requisitante, req.nome AS nome_requisitante, d.nome AS nome_departamento, "
    "e.nome AS nome_estoque "
    "FROM requisicoes r "
    "LEFT OUTER JOIN requisitantes req ON (r.id_requisitante = req.id_requisitante) "
    "LEFT OUTER JOIN departamentos d ON (r.id_departamento = d.id_departamento) "
    "LEFT OUTER JOIN estoques e ON (r.id_estoque = e.id_estoque) "
    "WHERE r.id_requisicao = :id_requisicao");

// The item totals are computed by the form (FormularioDocumento.h), not by the query.
const QString kSqlItens = QStringLiteral(
    "SELECT pr.id_lote, pr.quantidade, pr.valor AS valor_unitario, pr.data_devolucao, pro.codigo AS codigo_produto, "
    "pro.descricao AS descricao_produto, pro.unidade AS unidade_produto, l.validade, l.descricao AS lote "
    "FROM produtos_requisicoes pr "
    "LEFT OUTER JOIN produtos pro ON (pr.id_produto = pro.id_produto) "
    "LEFT OUTER JOIN lotes l ON (pr.id_lote = l.id_lote) "
    "WHERE pr.id_requisicao = :id_requisicao "
    "ORDER BY pr.id_produto_requisicao");

// The first COUNT counts only items whose lot id is above zero, and COUNT(data_devolucao) counts
// only non-null return dates. Three items with lots 7, 0 and NULL give 1, so the lot column is
// shown.
const QString kSqlColunas = QStringLiteral(
    "SELECT COUNT(CASE WHEN id_lote > 0 THEN 1 END), COUNT(data_devolucao) FROM produtos_requisicoes "
    "WHERE id_requisicao = :id_requisicao");

// The INNER JOIN drops items whose requisition row is gone, and only situation 'A' is kept.
// Sorting by the stock id right after its name keeps each stock's rows together even when two
// stocks share a name, because the groups break on ID_ESTOQUE. The product id is the last
// tie-break between equal descriptions.
DefinicaoRelatorio ProdutosRequisicoesAbertas()
{
    DefinicaoRelatorio d;
    d.sql = QStringLiteral(
        "SELECT r.codigo AS codigo_requisicao, pro.codigo AS codigo_produto, pro.descricao AS descricao_produto, "
        "pro.unidade AS unidade_produto, pr.quantidade, r.id_estoque, e.nome AS nome_estoque "
        "FROM produtos_requisicoes pr "
        "INNER JOIN requisicoes r ON (pr.id_requisicao = r.id_requisicao) "
        "LEFT OUTER JOIN produtos pro ON (pr.id_produto = pro.id_produto) "
        "LEFT OUTER JOIN estoques e ON (r.id_estoque = e.id_estoque) "
        "WHERE r.situacao = 'A' "
        "ORDER BY e.nome, r.id_estoque, ") + qm::SemAcento(QStringLiteral("pro.descricao")) + QStringLiteral(", pr.id_produto");
    d.titulo = QStringLiteral("Produtos de Requisições em Aberto");
    d.paisagem = false;
    d.colunas = {{QStringLiteral("CODIGO_REQUISICAO"), QStringLiteral("Cód.Requisição"), 25, Qt::AlignRight,
                  FormatoColuna::Texto},
                 {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Código Produto"), 30, Qt::AlignRight,
                  FormatoColuna::Texto},
                 colunas::Descricao(91, QStringLiteral("DESCRICAO_PRODUTO")),
                 {QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("Und."), 14, Qt::AlignHCenter, FormatoColuna::Texto},
                 colunas::Quantidade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 30)};
    d.grupos = {{QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME_ESTOQUE"), QStringLiteral("Estoque: "), {}, {}}};
    d.mensagemVazio = QStringLiteral("Nenhum produto em requisições em aberto.");
    return d;
}

} // namespace

// Returns nullopt when the header query finds no row. If the count query returns no row, the lot
// and return columns keep their ColunasDocumento defaults.
std::optional<DefinicaoRelatorio> Requisicao(int idRequisicao, bool comValor)
{
    Connection& c = dmConexao()->SQLCHA;
    Query q(c, kSqlRequisicao);
    q.bind(QStringLiteral("id_requisicao"), idRequisicao);
    if (!q.first())
        return std::nullopt;

    Query itens(c, kSqlColunas);
    itens.bind(QStringLiteral("id_requisicao"), idRequisicao);
    ColunasDocumento colunas;
    colunas.valores = comValor;
    if (itens.first()) {
        colunas.lotes = itens.value(0).toInt() > 0;
        colunas.devolucoes = itens.value(1).toInt() > 0;
    }
    itens.close();

    std::vector<LinhaBloco> bloco(5);
    bloco[0] = {{QStringLiteral("Cód.Requisição:"), q.value(QStringLiteral("CODIGO")).toString(), 0},
                {QStringLiteral("Situação:"), q.value(QStringLiteral("SITUACAO_EXTENSO")).toString().trimmed(), 65},
                {QStringLiteral("D.Emissão:"), TextoData(q.value(QStringLiteral("DATA"))), 130}};
    AdicionaSePreenchido(bloco[1], QStringLiteral("D.Aprovação:"), TextoData(q.value(QStringLiteral("DATA_APROVACAO"))), 0);
    AdicionaSePreenchido(bloco[1], QStringLiteral("D.Entrega:"), TextoData(q.value(QStringLiteral("DATA_ENTREGA"))), 65);
    bloco[2] = {{QStringLiteral("Estoque:"), q.value(QStringLiteral("NOME_ESTOQUE")).toString().trimmed(), 0}};
    bloco[3] = {{QStringLiteral("Requisitante:"),
                 CodigoENome(q.value(QStringLiteral("CODIGO_REQUISITANTE")), q.value(QStringLiteral("NOME_REQUISITANTE"))),
                 0}};
    bloco[4] = {{QStringLiteral("Departamento/Setor:"), q.value(QStringLiteral("NOME_DEPARTAMENTO")).toString().trimmed(), 0}};
    // These values are read before q.close(), which ends access to the row.
    const QString observacoes = q.value(QStringLiteral("OBSERVACOES")).toString();
    const QString requisitante = q.value(QStringLiteral("NOME_REQUISITANTE")).toString().trimmed();
    q.close();

    // Narrower lot and quantity columns than an order's: with all nine columns the description
    // keeps room for its caption.
    LargurasDocumento larguras;
    larguras.lote = 20;
    larguras.quantidade = 20;
    DefinicaoRelatorio d = FormularioDocumento(QStringLiteral("Requisição"), kSqlItens,
                                               {{QStringLiteral("id_requisicao"), idRequisicao}}, std::move(bloco), colunas,
                                               larguras, observacoes, CasasDecimaisValor());
    // The signature line carries the requester's trimmed name, or is blank when the requisition
    // has none.
    d.assinatura = true;
    d.nomeAssinatura = requisitante;
    return d;
}

// The two print keys differ only in the value flag passed to GeraRequisicao; the requisition lists
// are registered by the shared document-list routine.
void RegistraRelatoriosRequisicoes(CatalogoRelatorios& catalogo)
{
    catalogo.registra(QStringLiteral("RequisicaoComValor"),
                      [](const EscolhasRelatorio& e) { GeraRequisicao(e.idRequisicao, true); });
    catalogo.registra(QStringLiteral("RequisicaoSemValor"),
                      [](const EscolhasRelatorio& e) { GeraRequisicao(e.idRequisicao, false); });
    RegistraListasDocumentos(catalogo, AssuntoLista::Requisicoes);
    catalogo.registra(QStringLiteral("ProdutosRequisicoesA"),
                      [](const EscolhasRelatorio&) { ProduzRelatorio(ProdutosRequisicoesAbertas()); });
}

} // namespace qm::relatorios

// Only building the definition is inside the try: an exception thrown by ProduzRelatorio is not
// caught here.
void GeraRequisicao(int id_requisicao, bool ComValor)
{
    std::optional<qm::relatorios::DefinicaoRelatorio> requisicao;
    try {
        requisicao = qm::relatorios::Requisicao(id_requisicao, ComValor);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (!requisicao) {
        MensagemInformacao(QStringLiteral("Requisição não encontrada."));
        return;
    }
    qm::relatorios::ProduzRelatorio(*requisicao);
}
