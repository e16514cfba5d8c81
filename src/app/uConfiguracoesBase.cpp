/*
 * Base of the settings dialogs. It stacks the screen's rows above a stretch and a right-aligned
 * row holding "Gravar" and "Fechar". NovoGrupo and NovaLista add the rows, and two members
 * remember where the next row goes and which widget owns it. "Gravar" runs the subclass hooks
 * inside one transaction and calls AtualizaAmbiente only after a commit. The SIM/NÃO helpers
 * convert between stored "S"/"N" values and list indexes.
 */
#include "uConfiguracoesBase.h"

#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

const QString kSimNao_Sim = QStringLiteral("SIM");
const QString kSimNao_Nao = QStringLiteral("NÃO");

// Any value except "N" maps to 1: "S", "" and "X" all select "SIM", and only "N" selects "NÃO".
int IndiceSimNao(const QString& valor) { return valor == QLatin1String("N") ? 0 : 1; }

QString ValorSimNao(const TComboBoxQ& lista)
{
    // Compares the shown text, so any item other than exactly "SIM" is stored as "N".
    return lista.currentText() == kSimNao_Sim ? QStringLiteral("S") : QStringLiteral("N");
}

TfConfiguracoesBase::TfConfiguracoesBase(const QString& nome, const QString& caption, QWidget* parent)
    : DialogoQ(parent)
{
    setObjectName(nome);
    setWindowTitle(caption);

    auto* raiz = new QVBoxLayout(this);
    conteudo_ = new QVBoxLayout;
    raiz->addLayout(conteudo_);
    // Until NovoGrupo is called, rows go straight into the content layout and are owned by the
    // dialog.
    linhas_ = conteudo_;
    donoLinhas_ = this;

    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    raiz->addStretch(1);
    raiz->addLayout(botoes);

    connect(btnGravar, &QAbstractButton::clicked, this, &TfConfiguracoesBase::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfConfiguracoesBase::btnFecharClick);
}

QGroupBox* TfConfiguracoesBase::NovoGrupo(const QString& titulo)
{
    auto* grupo = new QGroupBox(titulo, this);
    conteudo_->addWidget(grupo);
    // Later rows go inside this group; a second NovoGrupo adds its group below this one in the
    // content layout, not inside it.
    linhas_ = new QVBoxLayout(grupo);
    donoLinhas_ = grupo;
    return grupo;
}

TComboBoxQ* TfConfiguracoesBase::NovaLista(const QString& nomeLabel, const QString& caption, const QString& nomeCombo,
                                           const QStringList& itens)
{
    auto* rotulo = new TLabelQ(caption, donoLinhas_);
    rotulo->setObjectName(nomeLabel);
    auto* lista = new TComboBoxQ(donoLinhas_);
    lista->setObjectName(nomeCombo);
    lista->addItems(itens);
    rotulo->setBuddy(lista);
    linhas_->addWidget(rotulo);
    linhas_->addWidget(lista);
    return lista;
}

void TfConfiguracoesBase::btnGravarClick()
{
    // Checked before the transaction opens; false stops the save with nothing written.
    if (!TextosGravaveis(this))
        return;
    // The order is the database, then the log line, then Local.ini, all in one transaction; an
    // error text comes back when any step fails.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        GravaBanco();
        qm::cadastros::GeraLog(TextoLog());
        GravaLocal();
    });
    if (erro) {
        MensagemErro(QStringLiteral("Não foi possível gravar as configurações, mensagem:") + *erro);
        return;
    }
    // Reached only after a commit, so a failed save leaves the environment fields unchanged.
    AtualizaAmbiente();
    MensagemInformacao(QStringLiteral("Configurações gravadas com sucesso."));
}

void TfConfiguracoesBase::btnFecharClick() { QDialog::done(QDialog::Rejected); }
