/*
 * Le and Grava pass an order's free text to and from DmPedidos for the base observations dialog,
 * and fObsPedidos creates the single dialog on its first call.
 */
#include "uObsPedidos.h"

#include "DataModulePedidos.h"

TfObsPedidos::TfObsPedidos(QWidget* parent)
    : TfObservacoesBase(QStringLiteral("fObsPedidos"), QStringLiteral("Observações de Pedido de Compra"), parent)
{
}

QString TfObsPedidos::Le(int id) { return DmPedidos()->LeObservacoes(id); }

void TfObsPedidos::Grava(int id, const QString& observacoes) { DmPedidos()->GravarObservacoes(id, observacoes); }

TfObsPedidos* fObsPedidos()
{
    static auto* tela = new TfObsPedidos;
    return tela;
}
