/*
 * Registers each stock-movement screen in the screen registry under its class name. Each
 * registered function ignores its text argument and runs the dialog returned by that screen's
 * accessor, modally, with exec().
 */
#include "TelasMovimentacoes.h"

#include "Telas.h"
#include "uConfiguracoesMovEstoque.h"
#include "uEntradaEstoque.h"
#include "uExcluirMovimentacoesEstoques.h"
#include "uInventario.h"
#include "uManutDevolucoes.h"
#include "uSaidaDefinitivaEstoque.h"
#include "uSaidaEstoque.h"
#include "uTransferenciaEstoques.h"

void RegistraTelasMovimentacoes()
{
    // The accessor is called inside the lambda, so a screen's dialog is reached only when that
    // name is opened, not when it is registered.
    registroTelas().registra(QStringLiteral("TfEntradaEstoque"), [](const QString&) { fEntradaEstoque()->exec(); });
    registroTelas().registra(QStringLiteral("TfSaidaEstoque"), [](const QString&) { fSaidaEstoque()->exec(); });
    registroTelas().registra(QStringLiteral("TfManutDevolucoes"), [](const QString&) { fManutDevolucoes()->exec(); });
    registroTelas().registra(QStringLiteral("TfSaidaDefinitivaEstoque"),
                             [](const QString&) { fSaidaDefinitivaEstoque()->exec(); });
    registroTelas().registra(QStringLiteral("TfTransferenciaEstoques"),
                             [](const QString&) { fTransferenciaEstoques()->exec(); });
    registroTelas().registra(QStringLiteral("TfExcluirMovimentacoesEstoques"),
                             [](const QString&) { fExcluirMovimentacoesEstoques()->exec(); });
    registroTelas().registra(QStringLiteral("TfInventario"), [](const QString&) { fInventario()->exec(); });
    registroTelas().registra(QStringLiteral("TfConfiguracoesMovEstoque"),
                             [](const QString&) { fConfiguracoesMovEstoque()->exec(); });
}
