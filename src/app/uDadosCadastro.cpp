/*
 * Base of the register edit screens. FormShow resets the screen for the mode in Operacao and loads
 * the record through the subclass hooks. btnGravarClick checks the typed texts, validates, writes
 * and logs inside one transaction, then calls AposGravar. AposGravar brings the list in line in
 * memory through AtualizaLista and either prepares the next record or closes the screen.
 * CamposEmReadOnly locks the fields for "Consultar" and marks each widget it changes with a
 * dynamic property, so that only those are unlocked later. Timer1 clears the status text that
 * MostraStatus shows.
 */
#include "uDadosCadastro.h"

#include "BitBtnQ.h"
#include "DataModuleCadastro.h"
#include "DataModuleConexao.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Marks the widgets CamposEmReadOnly changed, so that only those are given back.
const char* const kMudadoPelaConsulta = "qmMudadoPelaConsulta";

// The inner parts of a combo or a spin box (their edit, their popup list) follow their owner.
bool parteDeOutroControle(const QWidget* w, const QWidget* area)
{
    // Top-level widgets, such as a combo's popup, are never touched.
    if (w->isWindow())
        return true;
    // Walks up to the fields area. A combo or spin box on the way means w is one of its inner
    // parts, such as the line edit of an editable combo, so w is skipped and the owner is handled
    // as a whole.
    for (const QWidget* p = w->parentWidget(); p && p != area; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    }
    return false;
}

} // namespace

TfDadosCadastro::TfDadosCadastro(const Configuracao& configuracao, QWidget* parent)
    : DialogoQ(parent), cfg_(configuracao)
{
    setObjectName(cfg_.nome);
    // The width it is designed with; the fields give the height (and more width when they need
    // it). A minimum set on the window would instead squeeze the fields below their own.
    resize(440, 0);

    auto* raiz = new QVBoxLayout(this);

    lbStatus = NovaLinhaStatus(this);
    raiz->addWidget(lbStatus, 0, Qt::AlignLeft | Qt::AlignTop);

    campos_ = new QWidget(this);
    campos_->setObjectName(QStringLiteral("pnCampos"));
    layoutCampos_ = new QVBoxLayout(campos_);
    layoutCampos_->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(campos_);
    raiz->addStretch(1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(cfg_.intervaloStatus);

    connect(btnGravar, &QAbstractButton::clicked, this, &TfDadosCadastro::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfDadosCadastro::btnFecharClick);
    connect(Timer1, &QTimer::timeout, this, &TfDadosCadastro::Timer1Timer);
}

TfDadosCadastro::~TfDadosCadastro() = default;

bool TfDadosCadastro::ModoInclusao() const { return TdmCadastro::ModoInclusao(Operacao); }

bool TfDadosCadastro::ModoFora() const { return TdmCadastro::ModoFora(Operacao); }

void TfDadosCadastro::AdicionaCampo(TLabelQ* rotulo, QWidget* campo)
{
    if (rotulo) {
        rotulo->setBuddy(campo);
        layoutCampos_->addWidget(rotulo);
    }
    layoutCampos_->addWidget(campo);
}

int TfDadosCadastro::IdDaLista() const
{
    const qm::ClientDataSet* lista = cfg_.lista;
    // A closed or empty list gives 0, so CarregaRegistro is then asked for record 0.
    if (!lista || !lista->isActive() || lista->isEmpty())
        return 0;
    return lista->asInteger(cfg_.campoChave);
}

void TfDadosCadastro::FormShow()
{
    // Reset first, so a failure in LimparCampos or IniciaInclusao leaves Id at -1.
    Id = -1;
    // The same screen may be reopened in another mode, so the previous consultation's locks are
    // undone before anything else.
    CamposEmReadOnly(false);
    lbStatus->clear();
    Timer1->stop();
    // A failure while loading is shown, and the screen still opens with the buttons and focus of
    // its mode.
    try {
        LimparCampos();
        if (ModoInclusao()) {
            setWindowTitle(cfg_.captionNovo);
            IniciaInclusao();
        } else if (ModoAlterar() || ModoConsultar()) {
            setWindowTitle(ModoAlterar() ? cfg_.captionAlterar : cfg_.captionConsultar);
            Id = IdDaLista();
            CarregaRegistro();
        }
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    btnGravar->setVisible(!ModoConsultar());
    if (ModoConsultar()) {
        CamposEmReadOnly(true);
        btnFechar->setFocus();
    } else if (QWidget* campo = CampoInicial()) {
        campo->setFocus();
    }
}

void TfDadosCadastro::CamposEmReadOnly(bool somenteLeitura)
{
    const auto widgets = campos_->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (parteDeOutroControle(w, campos_))
            continue;
        const bool mudado = w->property(kMudadoPelaConsulta).toBool();
        // When unlocking, only widgets marked by an earlier lock are touched, and each mark is
        // removed.
        if (!somenteLeitura) {
            if (!mudado)
                continue;
            w->setProperty(kMudadoPelaConsulta, QVariant());
        }
        // Edits and memos stay readable and selectable; the rest cannot be used at all.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A field already read-only before the lock is left as it is and not marked, so
            // unlocking never makes it editable.
            if (somenteLeitura && edit->isReadOnly())
                continue;
            edit->setReadOnly(somenteLeitura);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            if (somenteLeitura && memo->isReadOnly())
                continue;
            memo->setReadOnly(somenteLeitura);
        } else if (auto* texto = qobject_cast<QTextEdit*>(w)) {
            if (somenteLeitura && texto->isReadOnly())
                continue;
            texto->setReadOnly(somenteLeitura);
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)
                   || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w)) {
            if (somenteLeitura && !w->isEnabled())
                continue;
            w->setEnabled(!somenteLeitura);
        } else {
            // Labels, containers and other widgets are neither changed nor marked.
            continue;
        }
        // Only what this call actually changed is marked.
        if (somenteLeitura)
            w->setProperty(kMudadoPelaConsulta, true);
    }
}

void TfDadosCadastro::MostraStatus(const QString& texto)
{
    lbStatus->setText(texto);
    // start() restarts a running timer, so after two quick saves the text stays the full interval
    // from the second one.
    Timer1->start();
}

void TfDadosCadastro::Timer1Timer()
{
    lbStatus->clear();
    Timer1->stop();
}

void TfDadosCadastro::btnFecharClick()
{
    Timer1->stop();
    QDialog::done(QDialog::Rejected);
}

void TfDadosCadastro::MostraFalha(const QString& texto) const
{
    if (cfg_.falhaComoAviso)
        MensagemAviso(texto);
    else
        MensagemInformacao(texto);
}

void TfDadosCadastro::btnGravarClick()
{
    // Checked even though "Gravar" is hidden in this mode, so a direct call writes nothing.
    if (ModoConsultar())
        return;
    const bool inclusao = ModoInclusao();
    const QString& prefixo = inclusao ? cfg_.prefixoErroNovo : cfg_.prefixoErroAlterar;
    // Before the checks, which look the typed texts up in the database too.
    if (!TextosGravaveis(this))
        return;
    try {
        // false means the check has already shown its message and moved the focus.
        if (!ValidaCampos())
            return;
    } catch (const std::exception& e) {
        // The checks read the database too; their failure is a failure of the save.
        MostraFalha(prefixo + qm::cadastros::MensagemDe(e));
        return;
    }

    int id = Id;
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        id = Grava();
        QString log;
        // A new record from the list is always logged, one from another screen only when logFora
        // is set, and a change uses the change text. The log is built before AposGravar touches
        // the list, so TextoLogAlteracao still reads the old row.
        if (inclusao && (!ModoFora() || cfg_.logFora))
            log = TextoLogInclusao();
        else if (ModoAlterar())
            log = TextoLogAlteracao();
        if (!log.isEmpty())
            qm::cadastros::GeraLog(log);
    });
    if (erro) {
        MostraFalha(prefixo + *erro);
        return;
    }

    try {
        // Runs after the commit, so a failure here is shown but the record stays written.
        AposGravar(id);
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
}

void TfDadosCadastro::AtualizaLista(int id)
{
    qm::ClientDataSet* lista = cfg_.lista;
    if (!lista || !lista->isActive())
        return;
    // A new row gets the key and then ValoresLista. "Alterar" edits the current row. In any other
    // case, including an empty list in "Alterar", nothing is changed.
    if (ModoInclusao()) {
        lista->append();
        lista->setValue(cfg_.campoChave, id);
    } else if (ModoAlterar() && !lista->isEmpty()) {
        lista->edit();
    } else {
        return;
    }
    const QVariantHash valores = ValoresLista();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        lista->setValue(it.key(), it.value());
    lista->post();
    // The change log is merged, so the changes count as applied and are not sent again.
    lista->mergeChangeLog();
}

void TfDadosCadastro::AposGravar(int id)
{
    // The mode is read before anything else; "_Fora" modes leave the list alone.
    const bool inclusao = ModoInclusao();
    if (!ModoFora())
        AtualizaLista(id);
    // Reset so that the next record saved is a new one.
    Id = -1;
    LimparCampos();
    if (inclusao) {
        IniciaInclusao();
        if (QWidget* campo = CampoAposInclusao())
            campo->setFocus();
        MostraStatus(cfg_.sucessoNovo);
    } else {
        if (QWidget* campo = CampoInicial())
            campo->setFocus();
        // In "Alterar" the box is shown, the timer is stopped and the screen closes as Accepted.
        MensagemInformacao(cfg_.sucessoAlterar);
        Timer1->stop();
        QDialog::done(QDialog::Accepted);
    }
}

bool AbreInclusaoFora(TfDadosCadastro* tela, const QString& permissaoNovo, const QString& modo)
{
    // An empty permission skips the check; a refusal returns false without opening the screen.
    if (!permissaoNovo.isEmpty() && !qm::cadastros::TemPermissao(permissaoNovo))
        return false;
    tela->Operacao = modo;
    // Returns true however the screen was closed, so the caller reloads its lookup list even when
    // nothing was saved.
    tela->exec();
    return true;
}
