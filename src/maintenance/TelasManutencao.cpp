#include "TelasManutencao.h"

#include "Telas.h"
#include "uBackup.h"

void RegistraTelasManutencao()
{
    registroTelas().registra(QStringLiteral("TfBackup"), [](const QString&) { fBackup()->exec(); });
    registroTelas().registra(QStringLiteral("TfRestauraBackup"), [](const QString&) { fRestauraBackup()->exec(); });
}
