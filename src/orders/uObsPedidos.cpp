#include "uObsPedidos.h"

TfObsPedidos::TfObsPedidos(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fObsPedidos"));
    setWindowTitle(QStringLiteral("Observações de Pedido de Compra"));
}

TfObsPedidos* fObsPedidos()
{
    static auto* tela = new TfObsPedidos;
    return tela;
}
