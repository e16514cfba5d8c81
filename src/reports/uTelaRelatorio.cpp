/*
 * Builds the modal report dialog and runs its pieces through one cycle. Each show started by
 * exec() resets every piece and puts the cursor in the first piece's first field. Confirmar checks
 * the pieces in the order they were added and stops at the first refusal; otherwise it gathers
 * every piece's choices into one EscolhasRelatorio and hands it to Gera. ExecutaRelatorio turns
 * the report key into the report actually run, settles its sort order, and shows a message when
 * the report is missing or fails.
 */
#include "uTelaRelatorio.h"

#include "BitBtnQ.h"
#include "CatalogoRelatorios.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TamanhoTelas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TfTelaRelatorio::TfTelaRelatorio(const QString& classe, const QString& caption, QWidget* parent) : QDialog(parent)
{
    // For "TfTelaDatas" these give "fTelaDatas" and "TelaDatas".
    setObjectName(classe.mid(1));
    chamador_ = classe.mid(2);
    setWindowTitle(caption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    campos_ = new QFormLayout;
    campos_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(campos_);
    layout->addStretch(1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnConfirmar = new TBitBtnQ(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &TfTelaRelatorio::btnFecharClick);
    LembraTamanho(this);
}

TfTelaRelatorio::~TfTelaRelatorio()
{
    // Before the widgets go: a piece leaves the search registry on its way out.
    for (PecaTelaRelatorio* p : pecas_)
        delete p;
}

void TfTelaRelatorio::AdicionaLinha(const QString& rotulo, QWidget* campo, const QString& nomeRotulo)
{
    auto* lb = new TLabelQ(rotulo, this);
    lb->setObjectName(nomeRotulo);
    // A row built from several widgets has its own layout and no single field to focus, so only a
    // lone field becomes the label's buddy.
    if (!campo->layout())
        lb->setBuddy(campo);
    campos_->addRow(lb, campo);
}

void TfTelaRelatorio::Abre(const QString& relatorio)
{
    Relatorio = relatorio;
    exec();
}

void TfTelaRelatorio::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized dialog; only
    // shows from exec() reset the pieces, so the choices survive a minimize.
    if (!event->spontaneous())
        FormShow();
}

void TfTelaRelatorio::FormShow()
{
    // The try covers the whole loop: when a piece throws, the pieces after it are not reset, and
    // the focus step below still runs.
    try {
        for (PecaTelaRelatorio* p : pecas_)
            p->Reinicia();
    } catch (const std::exception& e) {
        MensagemInformacao(qm::cadastros::MensagemDe(e));
    }
    if (!pecas_.empty())
        if (QWidget* primeiro = pecas_.front()->PrimeiroCampo())
            primeiro->setFocus();
}

void TfTelaRelatorio::btnConfirmarClick()
{
    for (PecaTelaRelatorio* p : pecas_)
        if (!p->Valida())
            return;
    EscolhasRelatorio escolhas;
    for (const PecaTelaRelatorio* p : pecas_)
        p->Preenche(escolhas);
    Gera(escolhas);
}

void TfTelaRelatorio::btnFecharClick() { done(QDialog::Rejected); }

void TfTelaRelatorio::Gera(EscolhasRelatorio escolhas) { ExecutaRelatorio(Relatorio, std::move(escolhas)); }

void ExecutaRelatorio(const QString& chave, EscolhasRelatorio escolhas)
{
    QString executa = chave;
    // A group product-list key picks the variant to run and also forces that variant's sort,
    // overriding any order the dialog set; other keys keep an order already set and otherwise take
    // the key's own.
    if (const auto variantes = VariantesProdutosDoGrupo(chave)) {
        executa = EscolheVarianteProdutos(variantes->ativos, variantes->comInativos);
        escolhas.ordem = variantes->ordem;
    } else if (escolhas.ordem.isEmpty()) {
        escolhas.ordem = OrdemDaChave(chave);
    }
    try {
        // False means the catalog has nothing under this key; an exception goes to the error box
        // instead.
        if (!catalogoRelatorios().gera(executa, escolhas))
            MensagemInformacao(QStringLiteral("Esse relatório não está disponível nesta versão do sistema."));
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
}
