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
    qm::Query q(conexao(), QStringLiteral("UPDATE configuracoes SET login = :login"));
    q.bind(QStringLiteral("login"), Login);
    q.exec();
}

void TdmConfiguracoes::DesabilitaLogin()
{
    conexao().execute(QStringLiteral("UPDATE configuracoes SET login = 'N' "));
    ambiente().AMB_Login = QStringLiteral("N");
}

TdmConfiguracoes* dmConfiguracoes()
{
    static TdmConfiguracoes instancia;
    return &instancia;
}
