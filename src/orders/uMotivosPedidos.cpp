/*
 * Adapts the shared reason dialog TfMotivosBase to purchase orders: cancellation and reproval each
 * supply their texts, read the stored date and reason, and write through DmPedidos(). LeEstado
 * gives the base class the order's situation and code, or nothing when the order no longer exists.
 * Each dialog is one shared instance, and the list screen sets Operacao and IdPedido on it before
 * exec.
 */
#include "uMotivosPedidos.h"

#include "DataModulePedidos.h"

// One text used by the list screen and by both dialogs for an order that no longer exists.
QString PedidoNaoEncontrado()
{
    return QStringLiteral("O pedido de compra não foi encontrado, verifique se o pedido de compra não foi excluído.");
}

TfMotivoPedidos::TfMotivoPedidos(const Textos& textos, QWidget* parent) : TfMotivosBase(textos, parent) {}

std::optional<TfMotivosBase::Estado> TfMotivoPedidos::LeEstado()
{
    // An order that no longer exists returns nothing instead of a state.
    const std::optional<TDadosPedido> pedido = DmPedidos()->LePedido(IdPedido);
    if (!pedido)
        return std::nullopt;
    return Estado{pedido->Situacao, pedido->Codigo};
}

// ---- cancellation ----------------------------------------------------------------------------

TfCancelarPedidos::TfCancelarPedidos(QWidget* parent)
    : TfMotivoPedidos(
          DeCancelamento(
              {.nome = QStringLiteral("fCancelarPedidos"),
               .caption = QStringLiteral("Cancelamento de Pedidos de Compra"),
               .naoEncontrado = PedidoNaoEncontrado(),
               .recusas = {{QStringLiteral("C"), QStringLiteral("O pedido de compra já foi cancelado.")}},
               .log = QStringLiteral("Pedido cancelado, código:"),
               .sucesso = QStringLiteral("Pedido de compra cancelado com sucesso."),
               .prefixoErro = QStringLiteral("Não foi possível fazer o cancelamento do pedido de compra. Mensagem:")}),
          parent)
{
    // The base class's generic date field and action button are also kept under this dialog's own
    // names.
    Operacao = QStringLiteral("Cancelar");
    edDataCancelamento = edData;
    btnCancelar = btnAcao;
}

std::pair<QDate, QString> TfCancelarPedidos::Le() { return DmPedidos()->LeCancelamento(IdPedido); }

void TfCancelarPedidos::Executa(const QDate& data, const QString& motivo)
{
    // Cancelar takes the reason before the date, while Reprovar below takes the date first.
    DmPedidos()->Cancelar(IdPedido, motivo, data);
}

// ---- reproval --------------------------------------------------------------------------------

TfReprovarPedidos::TfReprovarPedidos(QWidget* parent)
    : TfMotivoPedidos(
          DeReprovacao(
              {.nome = QStringLiteral("fReprovarPedidos"),
               .caption = QStringLiteral("Reprovação de Pedidos de Compra"),
               .naoEncontrado = PedidoNaoEncontrado(),
               .log = QStringLiteral("Pedido reprovado, código:"),
               .sucesso = QStringLiteral("Pedido de compra reprovado com sucesso."),
               .prefixoErro = QStringLiteral("Não foi possível fazer a reprovação do pedido de compra. Mensagem:")}),
          parent)
{
    Operacao = QStringLiteral("Reprovar");
    edDataReprovacao = edData;
    btnReprovar = btnAcao;
}

std::pair<QDate, QString> TfReprovarPedidos::Le() { return DmPedidos()->LeReprovacao(IdPedido); }

void TfReprovarPedidos::Executa(const QDate& data, const QString& motivo)
{
    DmPedidos()->Reprovar(IdPedido, data, motivo);
}

QString TfReprovarPedidos::Recusa(const Estado& estado)
{
    const QString situacao = estado.Situacao.trimmed();
    // Only R, C or E asks the data module for a reason. Any other letter, or a value that is not
    // one character after trimming, returns empty text. Example: "A" gives empty text, and "C"
    // gives the data module's text.
    if (situacao.size() != 1 || !QStringLiteral("RCE").contains(situacao))
        return {};
    return DmPedidos()->RecusaReprovacao(IdPedido);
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
