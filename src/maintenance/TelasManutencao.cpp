/*
 * Ties the maintenance and general settings screens to the program's screen registry by their
 * names, and hands the update check to the system routines.
 */
#include "TelasManutencao.h"

#include "Telas.h"
#include "uAtualizacoes.h"
#include "uBackup.h"
#include "uConfiguracoesGerais.h"
#include "uVerificaSaldos.h"

// Each registered routine ignores its string argument and opens the screen its accessor returns
// with exec, waiting until the screen closes.
void RegistraTelasManutencao()
{
    rotinasSistema().ChecaAtualizacoes = ChecaAtualizacoes;
    registroTelas().registra(QStringLiteral("TfBackup"), [](const QString&) { fBackup()->exec(); });
    registroTelas().registra(QStringLiteral("TfRestauraBackup"), [](const QString&) { fRestauraBackup()->exec(); });
    registroTelas().registra(QStringLiteral("TfConfiguracoesCasasDecimais"),
                             [](const QString&) { fConfiguracoesCasasDecimais()->exec(); });
    registroTelas().registra(QStringLiteral("TfConfiguracoesTelaPrincipal"),
                             [](const QString&) { fConfiguracoesTelaPrincipal()->exec(); });
    registroTelas().registra(QStringLiteral("TfVerificaSaldos"), [](const QString&) { fVerificaSaldos()->exec(); });
}
