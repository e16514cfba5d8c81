/*
 * Binds the shared date-and-reason dialog of TfMotivosBase to requisitions. TfMotivoRequisicoes
 * reads the requisition's situation and code through DmRequisicoes(). The reproval and
 * cancellation dialogs each supply their texts, read the stored date and reason with Le, and run
 * the data module's operation with Executa. Each dialog is a single instance, built on the first
 * call of its accessor and kept for the whole run.
 */
#include "uMotivosRequisicoes.h"

#include "DataModuleRequisicoes.h"

namespace {

// The "not found" text that both dialogs share.
const QString kNaoEncontrada =
    QStringLiteral("A requisição não foi encontrada, verifique se a requisição não foi excluída.");

} // namespace

TfMotivoRequisicoes::TfMotivoRequisicoes(const Textos& textos, QWidget* parent) : TfMotivosBase(textos, parent) {}

// A missing requisition and one that Aceita refuses both give nullopt, so a subclass's refusal
// looks exactly like a deleted row. Otherwise the result is the situation letter and the code.
std::optional<TfMotivosBase::Estado> TfMotivoRequisicoes::LeEstado()
{
    const std::optional<TDadosRequisicao> dados = DmRequisicoes()->LeRequisicao(IdRequisicao);
    if (!dados || !Aceita(*dados))
        return std::nullopt;
    return Estado{dados->Situacao, dados->Codigo};
}

// ---- reproval --------------------------------------------------------------------------------

TfReprovarRequisicoes::TfReprovarRequisicoes(QWidget* parent)
    : TfMotivoRequisicoes(
          DeReprovacao(
              {.nome = QStringLiteral("fReprovarRequisicoes"),
               .caption = QStringLiteral("Reprovação de Requisições"),
               .naoEncontrado = kNaoEncontrada,
               .recusas = {{QStringLiteral("R"), QStringLiteral("A requisição já foi reprovada.")},
                           {QStringLiteral("C"), QStringLiteral("A requisição está cancelada, uma requisição "
                                                                "cancelada não pode ser reprovada.")},
                           {QStringLiteral("E"), QStringLiteral("A requisição já foi entregue. Uma requisição "
                                                                "entregue não pode ser reprovada.")}},
               .log = QStringLiteral("Reprovação da requisição, código:"),
               .sucesso = QStringLiteral("Requisição reprovada com sucesso."),
               .prefixoErro = QStringLiteral("Não foi possível fazer a reprovação da requisição. Mensagem:")}),
          parent)
{
    // These are aliases of the base's generic date edit and action button under the names this
    // screen uses; no new widget is made.
    edDataReprovacao = edData;
    btnReprovar = btnAcao;
}

std::pair<QDate, QString> TfReprovarRequisicoes::Le() { return DmRequisicoes()->LeReprovacao(IdRequisicao); }

void TfReprovarRequisicoes::Executa(const QDate& data, const QString& motivo)
{
    DmRequisicoes()->Reprovar(IdRequisicao, data, motivo);
}

// ---- cancellation ----------------------------------------------------------------------------

TfMotivoRequisicoes::Textos TfCancelarRequisicoes::TextosCancelamento()
{
    // The only refusal here is "C". A requisition in any other situation passes this dialog's
    // situation check; TfCancelarReqRequisitantes adds more letters.
    return DeCancelamento(
        {.nome = QStringLiteral("fCancelarRequisicoes"),
         .caption = QStringLiteral("Cancelamento de Requisições"),
         .naoEncontrado = kNaoEncontrada,
         .recusas = {{QStringLiteral("C"), QStringLiteral("A requisição já foi cancelada.")}},
         .log = QStringLiteral("Requisição cancelada, código:"),
         .sucesso = QStringLiteral("Requisição cancelada com sucesso."),
         .prefixoErro = QStringLiteral("Não foi possível fazer o cancelamento da requisição. Mensagem:")});
}

// Delegates to the protected constructor, so a subclass can pass altered texts while this one
// keeps the stock-keeper's.
TfCancelarRequisicoes::TfCancelarRequisicoes(QWidget* parent) : TfCancelarRequisicoes(TextosCancelamento(), parent) {}

TfCancelarRequisicoes::TfCancelarRequisicoes(const Textos& textos, QWidget* parent) : TfMotivoRequisicoes(textos, parent)
{
    edDataCancelamento = edData;
    btnCancelar = btnAcao;
}

std::pair<QDate, QString> TfCancelarRequisicoes::Le() { return DmRequisicoes()->LeCancelamento(IdRequisicao); }

void TfCancelarRequisicoes::Executa(const QDate& data, const QString& motivo)
{
    DmRequisicoes()->Cancelar(IdRequisicao, data, motivo);
}

TfReprovarRequisicoes* fReprovarRequisicoes()
{
    // A function-local static is built once on the first call and never deleted. The same dialog,
    // including its IdRequisicao, is reused, so callers set IdRequisicao before each exec.
    static auto* instancia = new TfReprovarRequisicoes;
    return instancia;
}

TfCancelarRequisicoes* fCancelarRequisicoes()
{
    static auto* instancia = new TfCancelarRequisicoes;
    return instancia;
}
