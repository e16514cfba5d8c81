/*
 * Registers each purchase-order screen under its class name. The handler ignores the text it
 * receives and opens that screen's single shared instance modally.
 */
#include "TelasPedidos.h"

#include "Telas.h"
#include "uConfiguracoesPedidos.h"
#include "uManutPedidos.h"
#include "uSugestaoReposicao.h"

void RegistraTelasPedidos()
{
    registroTelas().registra(QStringLiteral("TfConfiguracoesPedidos"),
                             [](const QString&) { fConfiguracoesPedidos()->exec(); });
    registroTelas().registra(QStringLiteral("TfManutPedidos"), [](const QString&) { fManutPedidos()->exec(); });
    registroTelas().registra(QStringLiteral("TfSugestaoReposicao"),
                             [](const QString&) { fSugestaoReposicao()->exec(); });
}
