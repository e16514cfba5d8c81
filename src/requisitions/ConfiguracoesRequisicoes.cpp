/*
 * Reads and writes the single row of configuracoes_requisicoes; the reader with no arguments goes
 * to the shared connection SQLCHA.
 */
#include "ConfiguracoesRequisicoes.h"

#include "DataModuleConexao.h"

ConfiguracoesRequisicoesGlobais LeConfiguracoesRequisicoes()
{
    return LeConfiguracoesRequisicoes(dmConexao()->SQLCHA);
}

ConfiguracoesRequisicoesGlobais LeConfiguracoesRequisicoes(qm::Connection& conexao)
{
    // Columns are read by name, so their order in the table does not matter; only the first row
    // counts.
    qm::Query q(conexao, QStringLiteral("SELECT * FROM configuracoes_requisicoes"));
    // With no row, the result is default-constructed and both texts are empty.
    if (!q.first())
        return {};
    return {q.value(QStringLiteral("ENTREGAR_SO_APROVADAS")).toString(),
            q.value(QStringLiteral("REQUISITAR_PRODUTO_ZERADO")).toString()};
}

void GravaConfiguracoesRequisicoes(const ConfiguracoesRequisicoesGlobais& valores)
{
    // One parameter set serves both statements, because the INSERT uses the same parameter names
    // as the UPDATE.
    const QVariantHash parametros{{QStringLiteral("entregar_so_aprovadas"), valores.entregarSoAprovadas},
                                  {QStringLiteral("requisitar_produto_zerado"), valores.requisitarProdutoZerado}};
    // execute's result is compared with 0 as the count of rows changed. With no row, the UPDATE
    // changes nothing and the INSERT creates the row.
    qm::Connection& conexao = dmConexao()->SQLCHA;
    // One row, hence no WHERE; a database that lost it gets it again, or nothing would be kept.
    if (conexao.execute(QStringLiteral("UPDATE configuracoes_requisicoes SET entregar_so_aprovadas = "
                                       ":entregar_so_aprovadas, requisitar_produto_zerado = :requisitar_produto_zerado "),
                        parametros)
        == 0)
        conexao.execute(QStringLiteral("INSERT INTO configuracoes_requisicoes (entregar_so_aprovadas, "
                                       "requisitar_produto_zerado) VALUES (:entregar_so_aprovadas, "
                                       ":requisitar_produto_zerado)"),
                        parametros);
}
