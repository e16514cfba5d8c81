#include "uMotivosRequisicoes.h"

#include "BitBtnQ.h"
#include "DataModuleRequisicoes.h"
#include "EditQ.h"
#include "LinhaProduto.h"
#include "MemoQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kNaoEncontrada =
    QStringLiteral("A requisição não foi encontrada, verifique se a requisição não foi excluída.");

} // namespace

TfMotivoRequisicoes::TfMotivoRequisicoes(const Textos& textos, QWidget* parent) : DialogoQ(parent), textos_(textos)
{
    setObjectName(textos_.nome);
    setWindowTitle(textos_.caption);
    resize(520, 300);
    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    edData = NovoEditQ(this, textos_.nomeData, 10);
    edData->setData(true);
    edData->setDataRequerida(false);  // an empty date is the action's to refuse
    edData->setFixedWidth(110);
    ColunaRotulada(this, linha, textos_.captionData, edData);
    linha->addStretch(1);
    raiz->addLayout(linha);
    edMotivo = new TMemoQ(this);
    edMotivo->setObjectName(QStringLiteral("edMotivo"));
    edMotivo->setUpperCase(true);
    edMotivo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* rotulo = new QLabel(textos_.captionMotivo, this);
    rotulo->setBuddy(edMotivo);
    raiz->addWidget(rotulo);
    raiz->addWidget(edMotivo, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnAcao = new TBitBtnQ(textos_.captionBotao, this);
    btnAcao->setObjectName(textos_.nomeBotao);
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnAcao);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    OrdemTabDoLayout();
    connect(btnAcao, &QAbstractButton::clicked, this, &TfMotivoRequisicoes::btnAcaoClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfMotivoRequisicoes::btnFecharClick);
}

void TfMotivoRequisicoes::FormShow()
{
    if (IdRequisicao == 0) {
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    const bool consulta = Operacao == QLatin1String("Consultar");
    btnAcao->setVisible(!consulta);
    edData->setReadOnly(consulta);
    edMotivo->setReadOnly(consulta);
    if (!consulta) {
        edData->setDate(QDate::currentDate());
        edMotivo->clear();
        edData->setFocus();
        return;
    }
    try {
        const auto [data, motivo] = Le();
        edData->setDate(data);
        edMotivo->setPlainText(motivo);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    btnFechar->setFocus();
}

void TfMotivoRequisicoes::btnAcaoClick()
{
    if (!SaiDoCampo() || !TextosGravaveis(this))
        return;
    if (edData->text().trimmed().isEmpty()) {
        MensagemInformacao(textos_.dataVazia);
        edData->setFocus();
        return;
    }
    std::optional<TDadosRequisicao> dados;
    try {
        dados = DmRequisicoes()->LeRequisicao(IdRequisicao);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (!dados || !Aceita(*dados)) {
        MensagemInformacao(kNaoEncontrada);
        return;
    }
    for (const auto& [situacao, texto] : textos_.recusas)
        if (dados->Situacao.trimmed() == situacao) {
            MensagemInformacao(texto);
            QDialog::done(QDialog::Rejected);
            return;
        }
    // The data module checks the situation again under the requisition's lock.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        Executa(edData->date(), edMotivo->toPlainText());
        qm::cadastros::GeraLog(textos_.log + QString::number(dados->Codigo));
    });
    if (erro) {
        MensagemAviso(textos_.prefixoErro + *erro);
        return;
    }
    MensagemInformacao(textos_.sucesso);
    QDialog::done(QDialog::Accepted);
}

void TfMotivoRequisicoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

// ---- reproval --------------------------------------------------------------------------------

TfReprovarRequisicoes::TfReprovarRequisicoes(QWidget* parent)
    : TfMotivoRequisicoes(
          {.nome = QStringLiteral("fReprovarRequisicoes"),
           .caption = QStringLiteral("Reprovação de Requisições"),
           .nomeData = QStringLiteral("edDataReprovacao"),
           .captionData = QStringLiteral("Data da Reprovação"),
           .captionMotivo = QStringLiteral("Motivo da Reprovacao"),
           .nomeBotao = QStringLiteral("btnReprovar"),
           .captionBotao = QStringLiteral("Reprovar"),
           .dataVazia = QStringLiteral("A data da reprovação precisa ser preenchida. Preencha a data da reprovação e "
                                       "tente novamente."),
           .recusas = {{QStringLiteral("R"), QStringLiteral("A requisição já foi reprovada.")},
                       {QStringLiteral("C"),
                        QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser reprovada.")},
                       {QStringLiteral("E"),
                        QStringLiteral("A requisição já foi entregue. Uma requisição entregue não pode ser reprovada.")}},
           .log = QStringLiteral("Reprovação da requisição, código:"),
           .sucesso = QStringLiteral("Requisição reprovada com sucesso."),
           .prefixoErro = QStringLiteral("Não foi possível fazer a reprovação da requisição. Mensagem:")},
          parent)
{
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
    return {.nome = QStringLiteral("fCancelarRequisicoes"),
           .caption = QStringLiteral("Cancelamento de Requisições"),
           .nomeData = QStringLiteral("edDataCancelamento"),
           .captionData = QStringLiteral("Data do Cancelamento"),
           .captionMotivo = QStringLiteral("Motivo do Cancelamento"),
           .nomeBotao = QStringLiteral("btnCancelar"),
           .captionBotao = QStringLiteral("Cancelar"),
           .dataVazia = QStringLiteral("A data do cancelamento precisa ser preenchida. Preencha a data do cancelamento "
                                       "e tente novamente."),
           .recusas = {{QStringLiteral("C"), QStringLiteral("A requisição já foi cancelada.")}},
           .log = QStringLiteral("Requisição cancelada, código:"),
           .sucesso = QStringLiteral("Requisição cancelada com sucesso."),
           .prefixoErro = QStringLiteral("Não foi possível fazer o cancelamento da requisição. Mensagem:")};
}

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
    static auto* instancia = new TfReprovarRequisicoes;
    return instancia;
}

TfCancelarRequisicoes* fCancelarRequisicoes()
{
    static auto* instancia = new TfCancelarRequisicoes;
    return instancia;
}
