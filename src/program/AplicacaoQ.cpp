/*
 * Delivers each event through QApplication::notify, wrapped in EntregaProtegida, whose result
 * notify returns.
 */
#include "AplicacaoQ.h"

#include "GuardaEventos.h"

AplicacaoQ::AplicacaoQ(int& argc, char** argv) : QApplication(argc, argv) {}

bool AplicacaoQ::notify(QObject* receptor, QEvent* evento)
{
    return EntregaProtegida([&] { return QApplication::notify(receptor, evento); });
}
