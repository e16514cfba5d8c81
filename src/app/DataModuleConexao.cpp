/*
 * Opens the program's one connection, SQLCHA, on qm.fdb in the program folder or on a configured
 * folder. Both routes close it, take the database credentials and go through abre, which settles
 * an interrupted restore before opening. Suspending closes every registered auxiliary attachment
 * and waits for the database threads, so a restore holds SQLCHA alone.
 */
#include "DataModuleConexao.h"

#include "ConfigIni.h"
#include "FimClienteBanco.h"
#include "ProgramFolder.h"
#include "TrocaBanco.h"

TdmConexao* dmConexao()
{
    // Built on the first call; every data module then shares this one instance.
    static TdmConexao instance;
    return &instance;
}

void TdmConexao::ConectaSingle()
{
    SQLCHA.close();
    qm::ConnectionParams params = credenciaisBanco();
    params.database = programFile(QStringLiteral("qm.fdb"));
    abre(params);
}

void TdmConexao::ConectaConfigurado(const QString& pasta)
{
    SQLCHA.close();
    qm::ConnectionParams params = credenciaisBanco();
    params.database = caminhoBancoDados(pasta);
    abre(params);
}

void TdmConexao::abre(const qm::ConnectionParams& params)
{
    // A restore interrupted on this machine left the database shut down, or half swapped: it is
    // settled before anyone works on it.
    AvisoRestauracao = qm::ConcluiRestauracaoInterrompida(params);
    SQLCHA.open(params);
}

void TdmConexao::RegistraConexaoAuxiliar(std::function<void()> fecha) { fechaAuxiliares_.push_back(std::move(fecha)); }

void TdmConexao::SuspendeReconexao()
{
    ReconexaoSuspensa = true;
    for (const auto& fecha : fechaAuxiliares_)
        fecha();
    qm::AguardaLinhasDoBanco(std::chrono::seconds(30));
}

void TdmConexao::RetomaReconexao() { ReconexaoSuspensa = false; }
