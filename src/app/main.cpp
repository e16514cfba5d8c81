// Quelmar Almoxarifado: the start-up. The single-instance check comes first (the embedded engine
// holds qm.fdb for the process that opened it), then the connection step, then the main window,
// whose show handler runs the rest of the start sequence.
#include "Cadastros.h"
#include "InstanciaUnica.h"
#include "Mensagens.h"
#include "Relatorios.h"
#include "Seguranca.h"
#include "TelasMovimentacoes.h"
#include "TelasRequisicoes.h"
#include "TelasSeguranca.h"
#include "TelasUsuarios.h"
#include "uAbertura.h"
#include "uPrincipal.h"

#include <QApplication>

#ifdef QM_SAIR_QUANDO_OCIOSO
#include <QAbstractEventDispatcher>
#include <cstdio>
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmar Almoxarifado"));
    TraduzDialogos();
    RegistraRotinasSeguranca();
    RegistraTelasSeguranca();
    RegistraTelasUsuarios();
    RegistraTelasCadastros();
    RegistraTelasMovimentacoes();
    RegistraTelasRequisicoes();
    RegistraRelatorios();
    RegistraTelasRelatorios();

    if (!VerificaInstanciaUnica())
        return 0;
    if (!ConectaBancoDados())
        return 0;

    TfPrincipal* principal = fPrincipal();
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
    return app.exec();
}
