#include "uDadosPedidos.h"

TfDadosPedidos::TfDadosPedidos(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fDadosPedidos"));
    setWindowTitle(QStringLiteral("Dados de Pedidos de Compra"));
}

TfDadosPedidos* fDadosPedidos()
{
    static auto* tela = new TfDadosPedidos;
    return tela;
}
