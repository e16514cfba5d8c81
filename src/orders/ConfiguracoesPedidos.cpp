#include "ConfiguracoesPedidos.h"

#include "DataModuleConexao.h"

QString LeReceberSoAprovados(qm::Connection& conexao)
{
    qm::Query q(conexao, QStringLiteral("SELECT * FROM configuracoes_pedidos"));
    if (!q.first())
        return {};
    return q.value(QStringLiteral("RECEBER_SO_APROVADOS")).toString().trimmed();
}

void GravaReceberSoAprovados(const QString& valor)
{
    const QVariantHash parametros{{QStringLiteral("receber_so_aprovados"), valor}};
    qm::Connection& conexao = dmConexao()->SQLCHA;
    // One row, hence no WHERE; without it nothing would be kept and the screen would still say
    // the settings were saved.
    if (conexao.execute(QStringLiteral("UPDATE configuracoes_pedidos SET receber_so_aprovados = :receber_so_aprovados "),
                        parametros)
        == 0)
        conexao.execute(QStringLiteral("INSERT INTO configuracoes_pedidos (receber_so_aprovados) VALUES "
                                       "(:receber_so_aprovados)"),
                        parametros);
}
