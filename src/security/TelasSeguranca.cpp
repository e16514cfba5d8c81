/*
 * Binds three screen names in the shared screen registry to routines that open each screen's
 * single instance modally.
 */
#include "TelasSeguranca.h"

#include "Telas.h"
#include "uConsultaLogsUsuarios.h"
#include "uManutPerfis.h"
#include "uManutPermissoes.h"

void RegistraTelasSeguranca()
{
    RegistroTelas& telas = registroTelas();
    telas.registra(QStringLiteral("TfManutPerfis"), [](const QString&) {
        TfManutPerfis* tela = fManutPerfis();
        // The instance lives for the whole run and keeps whatever Operacao and Modulo were last
        // set, so each opening resets it to plain maintenance with no module.
        tela->Operacao = QStringLiteral("Manutencao");
        tela->Modulo.clear();
        tela->exec();
    });
    telas.registra(QStringLiteral("TfManutPermissoes"), [](const QString&) { fManutPermissoes()->exec(); });
    telas.registra(QStringLiteral("TfConsultaLogsUsuarios"), [](const QString&) { fConsultaLogsUsuarios()->exec(); });
}
