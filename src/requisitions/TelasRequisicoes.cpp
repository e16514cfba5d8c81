/*
 * Binds each requisition screen's class name to an action the main window's screen registry runs.
 * Two screens are just shown modally. The requesters' screen first takes its requester id from the
 * string argument.
 */
#include "TelasRequisicoes.h"

#include "Telas.h"
#include "uConfiguracoesRequisicoes.h"
#include "uManutRequisicoes.h"
#include "uReqRequisitantes.h"

void RegistraTelasRequisicoes()
{
    registroTelas().registra(QStringLiteral("TfConfiguracoesRequisicoes"),
                             [](const QString&) { fConfiguracoesRequisicoes()->exec(); });
    registroTelas().registra(QStringLiteral("TfManutRequisicoes"), [](const QString&) { fManutRequisicoes()->exec(); });
    // A requester's own module, with his requester as the argument.
    registroTelas().registra(QStringLiteral("TfManutReqRequisitantes"), [](const QString& requisitante) {
        // toInt gives 0 for an argument that is not a number, so the screen then opens with
        // requester 0.
        fManutReqRequisitantes()->IdRequisitante = requisitante.toInt();
        fManutReqRequisitantes()->exec();
    });
}
