#include "TelasRequisicoes.h"

#include "Telas.h"
#include "uConfiguracoesRequisicoes.h"

void RegistraTelasRequisicoes()
{
    registroTelas().registra(QStringLiteral("TfConfiguracoesRequisicoes"),
                             [](const QString&) { fConfiguracoesRequisicoes()->exec(); });
}
