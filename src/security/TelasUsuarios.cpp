/*
 * Registers the users' screens under their class names and gives the system routines the login.
 * Each registered routine reuses the screen's single instance. The login lambda runs only when the
 * start sequence calls it.
 */
#include "TelasUsuarios.h"

#include "Telas.h"
#include "uConfiguracoesLogin.h"
#include "uLogin.h"
#include "uManutUsuarios.h"

void RegistraTelasUsuarios()
{
    RegistroTelas& telas = registroTelas();
    telas.registra(QStringLiteral("TfManutUsuarios"), [](const QString& operacao) {
        TfManutUsuarios* f = fManutUsuarios();
        f->Operacao = operacao.isEmpty() ? QStringLiteral("Manutencao") : operacao;
        f->Modulo.clear();
        f->exec();
    });
    telas.registra(QStringLiteral("TfConfiguracoesLogin"), [](const QString&) { fConfiguracoesLogin()->exec(); });
    rotinasSistema().Login = [] { return ExecutaLogin(); };
}
