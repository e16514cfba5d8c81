#include "TelasRequisicoes.h"

#include "Telas.h"
#include "uConfiguracoesRequisicoes.h"
#include "uManutRequisicoes.h"

void RegistraTelasRequisicoes()
{
    registroTelas().registra(QStringLiteral("TfConfiguracoesRequisicoes"),
                             [](const QString&) { fConfiguracoesRequisicoes()->exec(); });
    registroTelas().registra(QStringLiteral("TfManutRequisicoes"), [](const QString&) { fManutRequisicoes()->exec(); });
}
