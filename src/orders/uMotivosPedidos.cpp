#include "uMotivosPedidos.h"

TfCancelarPedidos::TfCancelarPedidos(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fCancelarPedidos"));
    setWindowTitle(QStringLiteral("Cancelamento de Pedidos de Compra"));
}

TfReprovarPedidos::TfReprovarPedidos(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fReprovarPedidos"));
    setWindowTitle(QStringLiteral("Reprovação de Pedidos de Compra"));
}

TfCancelarPedidos* fCancelarPedidos()
{
    static auto* tela = new TfCancelarPedidos;
    return tela;
}

TfReprovarPedidos* fReprovarPedidos()
{
    static auto* tela = new TfReprovarPedidos;
    return tela;
}
