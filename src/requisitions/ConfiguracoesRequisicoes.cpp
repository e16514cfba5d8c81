#include "ConfiguracoesRequisicoes.h"

#include "DataModuleConexao.h"

ConfiguracoesRequisicoesGlobais LeConfiguracoesRequisicoes()
{
    return LeConfiguracoesRequisicoes(dmConexao()->SQLCHA);
}

ConfiguracoesRequisicoesGlobais LeConfiguracoesRequisicoes(qm::Connection& conexao)
{
    qm::Query q(conexao, QStringLiteral("SELECT * FROM configuracoes_requisicoes"));
    if (!q.first())
        return {};
    return {q.value(QStringLiteral("ENTREGAR_SO_APROVADAS")).toString(),
            q.value(QStringLiteral("REQUISITAR_PRODUTO_ZERADO")).toString()};
}

void GravaConfiguracoesRequisicoes(const ConfiguracoesRequisicoesGlobais& valores)
{
    // One row, hence no WHERE.
    qm::Query q(dmConexao()->SQLCHA,
                QStringLiteral("UPDATE configuracoes_requisicoes SET entregar_so_aprovadas = :entregar_so_aprovadas, "
                               "requisitar_produto_zerado = :requisitar_produto_zerado "));
    q.bind(QStringLiteral("entregar_so_aprovadas"), valores.entregarSoAprovadas);
    q.bind(QStringLiteral("requisitar_produto_zerado"), valores.requisitarProdutoZerado);
    q.exec();
}
