#include "DataModuleConfiguracoes.h"

#include "Ambiente.h"
#include "DataModuleConexao.h"

namespace {

qm::Connection& conexao() { return dmConexao()->SQLCHA; }

} // namespace

QString TdmConfiguracoes::LeLogin()
{
    QString login;
    {
        qm::Query q(conexao(), QStringLiteral("SELECT login FROM configuracoes"));
        if (q.first())
            login = q.value(0).toString().trimmed();
        q.close();
    }
    ambiente().AMB_Login = login;
    return login;
}

void TdmConfiguracoes::GravaLogin(const QString& Login)
{
    // One row, hence no WHERE; a database that lost it gets it again (with new versions shown,
    // as a new database has), or the setting would be reported saved and not kept.
    const QVariantHash parametros{{QStringLiteral("login"), Login}};
    if (conexao().execute(QStringLiteral("UPDATE configuracoes SET login = :login"), parametros) == 0)
        conexao().execute(QStringLiteral("INSERT INTO configuracoes (login, mostrarnovasversoes) VALUES (:login, 'S')"),
                          parametros);
}

void TdmConfiguracoes::DesabilitaLogin()
{
    GravaLogin(QStringLiteral("N"));
    ambiente().AMB_Login = QStringLiteral("N");
}

TdmConfiguracoes* dmConfiguracoes()
{
    static TdmConfiguracoes instancia;
    return &instancia;
}
