/*
 * Holds the three print-by-code configurations and checks a typed code against one of them. Each
 * configuration is a function-local static built on first use, holding the lookup query, the
 * refusal messages and the EscolhasRelatorio member that the found id belongs to. ConfereCodigo
 * trims the code, looks it up only when it reads as an integer, and turns the row's situacao into
 * either a refusal or the id.
 */
#include "ImpressaoPorCodigo.h"

#include "DataModuleConexao.h"

namespace qm::relatorios {

const ImpressaoPorCodigo& ImpressaoPorCodigo::Pedido()
{
    // Built once, on the first call, and the returned reference stays valid for the rest of the
    // program.
    static const ImpressaoPorCodigo p{
        QStringLiteral("SELECT id_pedido, situacao FROM pedidos WHERE codigo = :codigo"),
        QStringLiteral("Preencha o código do pedido de compra e clique em confirmar."),
        QStringLiteral("Pedido de compra não encontrado, tente outro código."),
        QStringLiteral("O pedido de compra está cancelado, pedidos cancelados não podem ser impressos."),
        QStringLiteral("O pedido de compra está reprovado, pedidos reprovados não podem ser impressos."),
        &EscolhasRelatorio::idPedido};
    return p;
}

const ImpressaoPorCodigo& ImpressaoPorCodigo::Requisicao()
{
    static const ImpressaoPorCodigo r{
        QStringLiteral("SELECT id_requisicao, situacao FROM requisicoes WHERE codigo = :codigo"),
        QStringLiteral("Preencha o código da requisição e clique em confirmar."),
        QStringLiteral("Requisição não encontrada, tente outro código."),
        QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser impressas"),
        QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas."),
        &EscolhasRelatorio::idRequisicao};
    return r;
}

const ImpressaoPorCodigo& ImpressaoPorCodigo::Inventario()
{
    // A count is open or closed, never cancelled nor reproved: the last two texts are not met.
    static const ImpressaoPorCodigo i{
        QStringLiteral("SELECT id_inventario, situacao FROM inventarios WHERE id_inventario = :codigo"),
        QStringLiteral("Preencha o número do inventário e clique em confirmar."),
        QStringLiteral("Inventário não encontrado, tente outro número."),
        QStringLiteral("Inventário não encontrado, tente outro número."),
        QStringLiteral("Inventário não encontrado, tente outro número."),
        &EscolhasRelatorio::idInventario};
    return i;
}

ConferenciaCodigo ConfereCodigo(const ImpressaoPorCodigo& impressao, const QString& codigo)
{
    const QString texto = codigo.trimmed();
    // An empty or blank code is refused without a query, and the cursor is sent back to the field.
    if (texto.isEmpty())
        return {0, impressao.vazio, true};
    int id = 0;
    QString situacao;
    bool numero = false;
    const int valor = texto.toInt(&numero);
    // A code that is not an integer, such as "12a", skips the query and falls through to the
    // not-found refusal.
    if (numero) {
        Query q(dmConexao()->SQLCHA, impressao.sql);
        q.bind(QStringLiteral("codigo"), valor);
        // Only the first row is read, and when there is no row id stays 0.
        if (q.first()) {
            id = q.value(0).toInt();
            situacao = q.value(1).toString().trimmed();
        }
    }
    if (id == 0)
        return {0, impressao.naoEncontrado, true};
    // A cancelled ("C") or reproved ("R") document is refused with noCampo false, since the code
    // itself was right.
    if (situacao == QLatin1String("C"))
        return {0, impressao.cancelado, false};
    if (situacao == QLatin1String("R"))
        return {0, impressao.reprovado, false};
    return {id, {}, false};
}

} // namespace qm::relatorios
