// Quelmar Almoxarifado: the start-up. The single-instance check comes first (the embedded engine
// holds qm.fdb for the process that opened it), then the connection step, then the main window,
// whose show handler runs the rest of the start sequence.
#include "AplicacaoQ.h"
#include "DataModuleConexao.h"
#include "FimClienteBanco.h"
#include "InstanciaUnica.h"
#include "Mensagens.h"
#include "RegistraTelas.h"
#include "Seguranca.h"
#include "SinaisEncerramento.h"
#include "Telas.h"
#include "uAbertura.h"
#include "uPrincipal.h"

#include <QApplication>

#ifdef QM_SAIR_QUANDO_OCIOSO
#include <QAbstractEventDispatcher>
#include <cstdio>
#endif

int main(int argc, char** argv)
{
    AplicacaoQ app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmar Almoxarifado"));
    // A signal ends the run as "Saída" does once the main window exists, and at once before.
    TfPrincipal* principal = nullptr;
    const auto encerraPorSinal = [&principal] {
        if (SistemaEncerrando())
            return;
        if (principal)
            principal->mSaidaClick();
        else
            EncerraSistema();
    };
    InstalaEncerramentoPorSinal(encerraPorSinal);
    TraduzDialogos();
    RegistraRotinasSeguranca();
    RegistraTelasDoPrograma();

    if (!VerificaInstanciaUnica())
        return 0;
    const bool conectado = ConectaBancoDados();
    InstalaEncerramentoPorSinal(encerraPorSinal);  // over the database client's own handlers
    if (!conectado || SistemaEncerrando()) {
        dmConexao()->SQLCHA.close();
        qm::EncerraClienteBanco();
        return 0;
    }

    principal = fPrincipal();
#ifdef QM_SAIR_QUANDO_OCIOSO
    // Start-up benchmark build only: report and end once the main window is shown and idle.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, principal, [principal] {
        static bool feito = false;
        if (feito || !principal->isVisible())
            return;
        feito = true;
        std::fputs("ocioso\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
#endif
    principal->showMaximized();
    const int codigo = app.exec();
    // Whatever a screen left open is rolled back and the database detached; then the client
    // library is shut down while the application and every library still stand, the background
    // threads' attachments closed and the threads waited for.
    dmConexao()->SQLCHA.close();
    qm::EncerraClienteBanco();
    return codigo;
}
