#include "uObsRequisicoes.h"

#include "BitBtnQ.h"
#include "DataModuleRequisicoes.h"
#include "MemoQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uDadosRequisicoes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfObsRequisicoes::TfObsRequisicoes(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fObsRequisicoes"));
    setWindowTitle(QStringLiteral("Observações da Requisição"));
    resize(560, 320);
    auto* raiz = new QVBoxLayout(this);
    edObservacoes = new TMemoQ(this);
    edObservacoes->setObjectName(QStringLiteral("edObservacoes"));
    edObservacoes->setUpperCase(true);
    edObservacoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edObservacoes->setAccessibleName(QStringLiteral("Observações"));
    raiz->addWidget(edObservacoes, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfObsRequisicoes::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfObsRequisicoes::btnFecharClick);
}

void TfObsRequisicoes::FormShow()
{
    idRequisicao_ = Tela()->IdRequisicao;
    if (idRequisicao_ == 0) {
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    try {
        edObservacoes->setPlainText(DmRequisicoes()->LeObservacoes(idRequisicao_));
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    // Only a requisition on show for consultation is read-only here: whoever works on one may
    // note something on it.
    const bool consulta = Tela()->Operacao == QLatin1String("Consultar");
    edObservacoes->setReadOnly(consulta);
    btnGravar->setVisible(!consulta);
    if (consulta)
        btnFechar->setFocus();
    else
        edObservacoes->setFocus();
}

void TfObsRequisicoes::btnGravarClick()
{
    if (!TextosGravaveis(this))
        return;
    const auto erro = qm::cadastros::GravaNaTransacao(
        [&] { DmRequisicoes()->GravarObservacoes(idRequisicao_, edObservacoes->toPlainText()); });
    if (erro) {
        MensagemInformacao(QStringLiteral("Não foi possível gravar as observações."));
        return;
    }
    MensagemInformacao(QStringLiteral("Observações gravadas com sucesso."));
}

TfDadosRequisicoes* TfObsRequisicoes::Tela() const { return fDadosRequisicoes(); }

void TfObsRequisicoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfObsRequisicoes* fObsRequisicoes()
{
    static auto* instancia = new TfObsRequisicoes;
    return instancia;
}
