/*
 * Builds a date-and-reason dialog from a set of texts and runs it in one of two modes. Subclasses
 * supply the record's key, its current situation, its stored date and reason, and the operation
 * itself. FormShow prepares the fields for the mode set in Operacao before showing. btnAcaoClick
 * checks the date, then re-reads the record. It asks Recusa whether the situation allows the
 * action. Only then does it run Executa together with the user-log line in a single transaction.
 */
#include "uMotivosBase.h"

#include "BitBtnQ.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "MemoQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfMotivosBase::TfMotivosBase(const Textos& textos, QWidget* parent) : DialogoQ(parent), textos_(textos)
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
    connect(btnAcao, &QAbstractButton::clicked, this, &TfMotivosBase::btnAcaoClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfMotivosBase::btnFecharClick);
}

// Only the shared fields are overwritten. What the caller already set in `textos` (naoEncontrado,
// recusas, log, sucesso, prefixoErro, the window's name and caption) passes through unchanged.
TfMotivosBase::Textos TfMotivosBase::DeCancelamento(Textos textos)
{
    textos.nomeData = QStringLiteral("edDataCancelamento");
    textos.captionData = QStringLiteral("Data do Cancelamento");
    textos.captionMotivo = QStringLiteral("Motivo do Cancelamento");
    textos.nomeBotao = QStringLiteral("btnCancelar");
    textos.captionBotao = QStringLiteral("Cancelar");
    textos.dataVazia = QStringLiteral("A data do cancelamento precisa ser preenchida. Preencha a data do cancelamento e "
                                      "tente novamente.");
    return textos;
}

TfMotivosBase::Textos TfMotivosBase::DeReprovacao(Textos textos)
{
    textos.nomeData = QStringLiteral("edDataReprovacao");
    textos.captionData = QStringLiteral("Data da Reprovação");
    textos.captionMotivo = QStringLiteral("Motivo da Reprovacao");
    textos.nomeBotao = QStringLiteral("btnReprovar");
    textos.captionBotao = QStringLiteral("Reprovar");
    textos.dataVazia = QStringLiteral("A data da reprovação precisa ser preenchida. Preencha a data da reprovação e "
                                      "tente novamente.");
    return textos;
}

void TfMotivosBase::FormShow()
{
    if (Id() == 0) {
        // The close is queued, so the dialog shuts once control returns to the event loop, after
        // the show in progress, rather than in the middle of it.
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    const bool consulta = Operacao == QLatin1String("Consultar");
    btnAcao->setVisible(!consulta);
    edData->setReadOnly(consulta);
    edMotivo->setReadOnly(consulta);
    // Action modes start from today's date and an empty reason, with the cursor in the date field.
    if (!consulta) {
        edData->setDate(QDate::currentDate());
        edMotivo->clear();
        edData->setFocus();
        return;
    }
    // When reading fails the error is shown and the fields keep whatever they held; the dialog
    // stays open on "Fechar".
    try {
        const auto [data, motivo] = Le();
        edData->setDate(data);
        edMotivo->setPlainText(motivo);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    btnFechar->setFocus();
}

void TfMotivosBase::btnAcaoClick()
{
    // Either check refusing ends the action quietly; each is expected to tell the user itself.
    if (!SaiDoCampo() || !TextosGravaveis(this))
        return;
    if (edData->text().trimmed().isEmpty()) {
        MensagemInformacao(textos_.dataVazia);
        edData->setFocus();
        return;
    }
    std::optional<Estado> estado;
    try {
        estado = LeEstado();
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    // A record that is gone is reported and the dialog stays open. A refused situation, below,
    // closes it instead.
    if (!estado) {
        MensagemInformacao(textos_.naoEncontrado);
        return;
    }
    QString recusa;
    try {
        recusa = Recusa(*estado);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (!recusa.isEmpty()) {
        MensagemInformacao(recusa);
        QDialog::done(QDialog::Rejected);
        return;
    }
    // The operation and its log line commit or roll back together. The log number is the Codigo
    // read by LeEstado, not the key from Id.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        Executa(edData->date(), edMotivo->toPlainText());
        qm::cadastros::GeraLog(textos_.log + QString::number(estado->Codigo));
    });
    if (erro) {
        MensagemAviso(textos_.prefixoErro + *erro);
        return;
    }
    MensagemInformacao(textos_.sucesso);
    QDialog::done(QDialog::Accepted);
}

// The situation is trimmed and compared exactly, case included. The first matching pair wins, and
// no match means the action may go on.
QString TfMotivosBase::Recusa(const Estado& estado)
{
    for (const auto& [situacao, texto] : textos_.recusas)
        if (estado.Situacao.trimmed() == situacao)
            return texto;
    return {};
}

void TfMotivosBase::btnFecharClick() { QDialog::done(QDialog::Rejected); }
