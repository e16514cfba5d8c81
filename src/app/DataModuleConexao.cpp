#include "DataModuleConexao.h"

#include "ConfigIni.h"
#include "ProgramFolder.h"

TdmConexao* dmConexao()
{
    static TdmConexao instance;
    return &instance;
}

void TdmConexao::ConectaSingle()
{
    SQLCHA.close();
    qm::ConnectionParams params = credenciaisBanco();
    params.database = programFile(QStringLiteral("qm.fdb"));
    SQLCHA.open(params);
}

void TdmConexao::ConectaConfigurado(const QString& pasta)
{
    SQLCHA.close();
    qm::ConnectionParams params = credenciaisBanco();
    params.database = caminhoBancoDados(pasta);
    SQLCHA.open(params);
}
