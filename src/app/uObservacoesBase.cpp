/*
 * Edits a record's free-text observations in a dialog. IdRegistro and OperacaoTela are read when
 * the dialog is shown. Le fills the memo, and Grava writes it back in a transaction of its own.
 * Subclasses supply those four functions for their record type.
 */
#include "uObservacoesBase.h"

#include "BitBtnQ.h"
#include "MemoQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfObservacoesBase::TfObservacoesBase(const QString& nome, const QString& caption, QWidget* parent) : DialogoQ(parent)
{
    setObjectName(nome);
    setWindowTitle(caption);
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
    connect(btnGravar, &QAbstractButton::clicked, this, &TfObservacoesBase::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfObservacoesBase::btnFecharClick);
}

void TfObservacoesBase::FormShow()
{
    // The key is captured at show time, so "Gravar" always writes to the record that was read,
    // whatever the owning screen does afterwards.
    id_ = IdRegistro();
    if (id_ == 0) {
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    try {
        // If the read fails, the error is shown and the memo keeps what it held before. The dialog
        // still opens in its mode.
        edObservacoes->setPlainText(Le(id_));
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    // Only a record on show for consultation is read-only here: whoever works on one may note
    // something on it.
    const bool consulta = OperacaoTela() == QLatin1String("Consultar");
    edObservacoes->setReadOnly(consulta);
    btnGravar->setVisible(!consulta);
    if (consulta)
        btnFechar->setFocus();
    else
        edObservacoes->setFocus();
}

void TfObservacoesBase::btnGravarClick()
{
    if (!TextosGravaveis(this))
        return;
    // Failure shows only a fixed message, without the error's text. Either way the dialog stays
    // open, so the user can try again or close.
    const auto erro = qm::cadastros::GravaNaTransacao([&] { Grava(id_, edObservacoes->toPlainText()); });
    if (erro) {
        MensagemInformacao(QStringLiteral("Não foi possível gravar as observações."));
        return;
    }
    MensagemInformacao(QStringLiteral("Observações gravadas com sucesso."));
}

void TfObservacoesBase::btnFecharClick() { QDialog::done(QDialog::Rejected); }
