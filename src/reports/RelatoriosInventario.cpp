/*
 * Builds the report of one stock-take and registers it under "Inventario", which also backs the
 * stock-take screen's print button. The count's state chooses the query. An open count reads its
 * lines from TDmInventarios::SqlLinhas and values each difference at the average cost. A closed
 * count rebuilds its lines from the counted items and the movements its close posted. The subtitle
 * comes from the stock-take record read through DmInventarios.
 */
#include "RelatoriosInventario.h"

#include "ColunasRelatorios.h"
#include "DataModuleInventarios.h"
#include "MotorRelatorio.h"
#include "Relatorios.h"
#include "uInventario.h"

namespace qm::relatorios {

namespace {

// An open count: its lines (as the screen shows them) against the balances held now.
QString sqlAberto()
{
    // Wraps the screen's query as a subquery aliased linhas so its columns can be reused. The
    // value of the difference is difference × average cost: −3 × 4.00 gives −12.00. id_produto
    // sits between description and lot so that two products with the same description don't mix
    // their lots.
    return QStringLiteral("SELECT codigo, descricao, unidade, lote, contada, sistema, diferenca, diferenca * custo_medio AS "
                          "valor_diferenca FROM (")
           + TDmInventarios::SqlLinhas() + QStringLiteral(") linhas ORDER BY descricao, id_produto, lote");
}

// A closed count: the lines counted and the movements its close posted (a line zeroed has only
// its movement, a line counted as held only its count); held = counted - posted.
const QString kSqlFechado = QStringLiteral(
    "SELECT p.codigo, p.descricao, p.unidade, l.descricao AS lote, COALESCE(it.quantidade, 0) AS contada, "
    "COALESCE(it.quantidade, 0) - COALESCE(m.quantidade, 0) AS sistema, COALESCE(m.quantidade, 0) AS diferenca, "
    "COALESCE(m.valor, 0) AS valor_diferenca FROM (SELECT id_produto, id_lote, quantidade FROM itens_inventario WHERE "
    "id_inventario = :id_inventario) it FULL OUTER JOIN (SELECT id_produto, COALESCE(id_lote, 0) AS id_lote, CASE "
    "operacao WHEN 'EE' THEN quantidade ELSE -quantidade END AS quantidade, CASE operacao WHEN 'EE' THEN valor ELSE "
    "-valor END AS valor FROM movimentacoes_estoques WHERE modulo = 'INV' AND id_modulo = :id_inventario) m ON "
    "(m.id_produto = it.id_produto AND m.id_lote = it.id_lote) JOIN produtos p ON (p.id_produto = "
    "COALESCE(it.id_produto, m.id_produto)) LEFT OUTER JOIN lotes l ON (l.id_lote = COALESCE(it.id_lote, m.id_lote)) "
    "ORDER BY p.descricao, p.id_produto, l.descricao");

// Formats subtitle dates as day/month/four-digit year.
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

DefinicaoRelatorio Inventario(int idInventario)
{
    DefinicaoRelatorio d;
    d.paisagem = true;
    d.colunas = {colunas::Codigo(),
                 colunas::Descricao(90),
                 colunas::Unidade(),
                 colunas::Texto(QStringLiteral("LOTE"), QStringLiteral("Lote"), 28),
                 colunas::Quantidade(QStringLiteral("CONTADA"), QStringLiteral("Contado")),
                 colunas::Quantidade(QStringLiteral("SISTEMA"), QStringLiteral("Sistema")),
                 colunas::Quantidade(QStringLiteral("DIFERENCA"), QStringLiteral("Diferença")),
                 colunas::Valor(QStringLiteral("VALOR_DIFERENCA"), QStringLiteral("Valor da Diferença"))};
    // The total is taken over VALOR_DIFERENCA, whose values are negative for losses.
    d.campoTotal = QStringLiteral("VALOR_DIFERENCA");
    d.textoTotal = QStringLiteral("Valor Total das Diferenças: ");
    d.parametros = {{QStringLiteral("id_inventario"), idInventario}};
    d.titulo = QStringLiteral("Inventário (Contagem Física) nº %1").arg(idInventario);
    d.mensagemVazio = QStringLiteral("Nenhum produto nesse inventário.");
    // The record is read before the SQL is set because its state decides between the two queries.
    const std::optional<TInventario> inv = DmInventarios()->LeInventario(idInventario);
    // When no such stock-take exists, the open-count query is kept and the empty message becomes
    // the not-found text. No subtitle is set.
    if (!inv) {
        d.sql = sqlAberto();
        d.mensagemVazio = QStringLiteral("Inventário não encontrado.");
        return d;
    }
    // Only situation "A" counts as open. Any other value takes the closed-count query, which finds
    // the close's movements by modulo 'INV' and id_modulo = :id_inventario.
    const bool aberto = inv->Situacao == QLatin1String("A");
    // In the closed query a movement with operation 'EE' is positive and any other operation is
    // negative. Example: a line counted at 8 whose close posted a non-'EE' movement of 2 shows
    // sistema 8 − (−2) = 10 and diferenca −2. A line with only a movement shows 0 counted. A line
    // with only a count shows no difference. The FULL OUTER JOIN keeps both kinds.
    d.sql = aberto ? sqlAberto() : kSqlFechado;
    QString sub = QStringLiteral("Estoque: ") + inv->NomeEstoque;
    if (!inv->DescricaoGrupo.isEmpty())
        sub += QStringLiteral("   Grupo de Produtos: ") + inv->DescricaoGrupo;
    sub += QStringLiteral("   Aberto em: ") + data(inv->DataAbertura);
    // An open count notes that it is compared with current balances. A closed count adds its
    // closing date and its reason.
    sub += aberto ? QStringLiteral("   (em aberto: comparado com o saldo atual)")
                  : QStringLiteral("   Fechado em: ") + data(inv->DataFechamento) + QStringLiteral("   Motivo: ")
                        + inv->Motivo;
    d.subtitulo = sub;
    return d;
}

void RegistraRelatoriosInventario(CatalogoRelatorios& catalogo)
{
    // This routine reads only idInventario from the choices.
    catalogo.registra(QStringLiteral("Inventario"),
                      [](const EscolhasRelatorio& e) { ProduzRelatorio(Inventario(e.idInventario)); });
    // The print button looks up "Inventario" in the catalog on each use, so it runs whatever is
    // registered under that key at that moment. If the key was removed, gera returns false and
    // nothing runs.
    RegistraImpressaoInventario([](int idInventario) {
        EscolhasRelatorio e;
        e.idInventario = idInventario;
        catalogoRelatorios().gera(QStringLiteral("Inventario"), e);
    });
}

} // namespace qm::relatorios
