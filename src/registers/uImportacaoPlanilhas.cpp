/*
 * Builds the spreadsheet import dialog and drives it from choosing a file to writing it. Choosing
 * or previewing a file asks PlanejaImportacaoPlanilha for a plan, keeps it in plano_ and copies
 * its rows into CdsPlanilha for the grid. Confirmar hands that same plan to ImportaPlanilha.
 * Changing the kind, or the user editing the path, drops the plan through LimpaPlano, so Confirmar
 * only acts on a plan built from what is on screen. fImportacaoPlanilhas creates the dialog once
 * and reuses it.
 */
#include "uImportacaoPlanilhas.h"

#include "BitBtnQ.h"
#include "CamposLista.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using qm::FieldType;
using qm::cadastros::MensagemDe;


TfImportacaoPlanilhas::TfImportacaoPlanilhas(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fImportacaoPlanilhas"));
    setWindowTitle(QStringLiteral("Importação de Planilhas"));
    resize(900, 600);
    auto* raiz = new QVBoxLayout(this);

    auto* linhaTipo = new QHBoxLayout;
    auto* lbTipo = new TLabelQ(QStringLiteral("Importar:"), this);
    cbTipo = new TComboBoxQ(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // Tipo maps this item order back: index 0 is products, 1 suppliers and 2 requesters. Adding or
    // moving an item needs the same change there.
    cbTipo->addItems({QStringLiteral("Produtos"), QStringLiteral("Fornecedores"), QStringLiteral("Requisitantes")});
    lbTipo->setBuddy(cbTipo);
    linhaTipo->addWidget(lbTipo);
    linhaTipo->addWidget(cbTipo);
    linhaTipo->addStretch(1);
    raiz->addLayout(linhaTipo);

    auto* linhaArquivo = new QHBoxLayout;
    auto* lbArquivo = new TLabelQ(QStringLiteral("Arquivo (CSV):"), this);
    edArquivo = new TEditQ(this);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    edArquivo->setUpperCase(false);  // a path keeps its case
    lbArquivo->setBuddy(edArquivo);
    btnArquivo = new TBitBtnQ(QStringLiteral("Escolher Arquivo"), this);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    btnVisualizar = new TBitBtnQ(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    linhaArquivo->addWidget(lbArquivo);
    linhaArquivo->addWidget(edArquivo, 1);
    linhaArquivo->addWidget(btnArquivo);
    linhaArquivo->addWidget(btnVisualizar);
    raiz->addLayout(linhaArquivo);

    lbResumo = new TLabelQ(this);
    lbResumo->setObjectName(QStringLiteral("lbResumo"));
    lbResumo->setWordWrap(true);
    raiz->addWidget(lbResumo);

    // The grid's columns are declared only here. LimpaPlano and MostraPlano recreate the data set
    // with these same fields each time.
    lista::campo(CdsPlanilha, QStringLiteral("LINHA"), FieldType::Text, 8, QStringLiteral("Linha"))
        .alignment = Qt::AlignRight;
    lista::campo(CdsPlanilha, QStringLiteral("SITUACAO"), FieldType::Text, 10, QStringLiteral("Situação"));
    lista::campo(CdsPlanilha, QStringLiteral("CODIGO"), FieldType::Text, 15, QStringLiteral("Código"))
        .alignment = Qt::AlignRight;
    lista::campo(CdsPlanilha, QStringLiteral("DESCRICAO"), FieldType::Text, 50, QStringLiteral("Descrição/Nome"));
    lista::campo(CdsPlanilha, QStringLiteral("MOTIVO"), FieldType::Text, 120, QStringLiteral("Motivo da Recusa"));
    CdsPlanilha.createDataSet();
    dbgPlanilha = new DBGrid(this);
    dbgPlanilha->setObjectName(QStringLiteral("dbgPlanilha"));
    dbgPlanilha->setDataSet(&CdsPlanilha);
    // Rows whose SITUACAO holds the text of a refused action are drawn in red. This text must
    // match what MostraPlano writes for TAcaoLinha::Recusado.
    dbgPlanilha->dataSetModel()->setRedRows(QStringLiteral("SITUACAO"), TextoAcao(TAcaoLinha::Recusado));
    raiz->addWidget(dbgPlanilha, 1);

    auto* botoes = new QHBoxLayout;
    btnConfirmar = new TBitBtnQ(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    OrdemTabDoLayout();

    // This is the default file chooser. Tests may replace EscolheArquivo, and btnArquivoClick
    // checks that it is set before calling it.
    EscolheArquivo = [](QWidget* pai) {
        return QFileDialog::getOpenFileName(pai, QStringLiteral("Escolha a planilha a importar"), QString(),
                                            QStringLiteral("Planilha CSV (*.csv *.txt);;Todos os arquivos (*)"));
    };

    connect(btnArquivo, &QAbstractButton::clicked, this, &TfImportacaoPlanilhas::btnArquivoClick);
    connect(btnVisualizar, &QAbstractButton::clicked, this, &TfImportacaoPlanilhas::btnVisualizarClick);
    connect(btnConfirmar, &QAbstractButton::clicked, this, &TfImportacaoPlanilhas::btnConfirmarClick);
    // Closing accepts the dialog and writes nothing; rows are written only by a Confirmar that
    // succeeded.
    connect(btnFechar, &QAbstractButton::clicked, this, &QDialog::accept);
    // A plan made for another kind of register or another file no longer stands.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, &TfImportacaoPlanilhas::LimpaPlano);
    // textEdited fires only on typing, so the path set by btnArquivoClick does not clear the plan
    // here. The preview that btnArquivoClick starts clears the plan itself.
    connect(edArquivo, &QLineEdit::textEdited, this, &TfImportacaoPlanilhas::LimpaPlano);
}

TfImportacaoPlanilhas::~TfImportacaoPlanilhas() = default;

void TfImportacaoPlanilhas::FormShow()
{
    // Each showing starts with no plan, an empty grid and Confirmar disabled, even if an earlier
    // preview was left on screen.
    LimpaPlano();
    cbTipo->setFocus();
}

TTipoPlanilha TfImportacaoPlanilhas::Tipo() const
{
    // Any other index, including -1 for an empty combo, falls to products.
    switch (cbTipo->currentIndex()) {
    case 1: return TTipoPlanilha::Fornecedores;
    case 2: return TTipoPlanilha::Requisitantes;
    default: return TTipoPlanilha::Produtos;
    }
}

void TfImportacaoPlanilhas::LimpaPlano()
{
    // btnConfirmarClick checks plano_, so resetting it here is what disables confirming. The data
    // set is closed and recreated empty instead of having its rows deleted.
    plano_.reset();
    CdsPlanilha.close();
    CdsPlanilha.createDataSet();
    lbResumo->clear();
    btnConfirmar->setEnabled(false);
}

void TfImportacaoPlanilhas::btnArquivoClick()
{
    // An empty answer, or no chooser set, leaves the current path and plan untouched.
    const QString arquivo = EscolheArquivo ? EscolheArquivo(this) : QString();
    if (arquivo.isEmpty())
        return;  // the user gave up
    edArquivo->setText(arquivo);
    // A chosen file is previewed at once, so the user sees the plan without a second click.
    btnVisualizarClick();
}

void TfImportacaoPlanilhas::btnVisualizarClick()
{
    // The old plan is dropped first, so a failed read never leaves an outdated plan behind
    // Confirmar.
    LimpaPlano();
    if (edArquivo->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("Escolha o arquivo da planilha e tente novamente."));
        edArquivo->setFocus();
        return;
    }
    try {
        // Planning reads the file and builds the rows. Any exception from reading ends here with
        // no plan and a message.
        plano_ = PlanejaImportacaoPlanilha(Tipo(), edArquivo->text().trimmed());
    } catch (const std::exception& e) {
        plano_.reset();
        MensagemInformacao(QStringLiteral("Não foi possível ler a planilha, mensagem:") + MensagemDe(e));
        return;
    }
    MostraPlano();
    dbgPlanilha->setFocus();
}

void TfImportacaoPlanilhas::MostraPlano()
{
    // Called only after plano_ was assigned in btnVisualizarClick.
    const TPlanoPlanilha& p = *plano_;
    // Example: a plan with encoding UTF-8, separator ";", 3 new, 1 changed and 2 refused rows
    // reads Codificação UTF-8, separador ";": 3 novo(s), 1 alterado(s), 2 recusado(s).
    QString resumo = QStringLiteral("Codificação %1, separador \"%2\": %3 novo(s), %4 alterado(s), %5 recusado(s).")
                         .arg(p.Codificacao, p.Separador)
                         .arg(p.Conta(TAcaoLinha::Novo))
                         .arg(p.Conta(TAcaoLinha::Alterado))
                         .arg(p.Conta(TAcaoLinha::Recusado));
    if (!p.ColunasIgnoradas.isEmpty())
        resumo += QStringLiteral(" Colunas ignoradas: ") + p.ColunasIgnoradas.join(QStringLiteral(", ")) + u'.';
    lbResumo->setText(resumo);

    // Rows are appended between disableControls and enableControls, and the cursor goes back to
    // the first row before controls are enabled again.
    CdsPlanilha.disableControls();
    CdsPlanilha.close();
    CdsPlanilha.createDataSet();
    // Each plan row becomes one grid row in plan order. The line number is stored as text, and its
    // column setting aligns it to the right.
    for (const TLinhaPlano& l : p.Linhas) {
        CdsPlanilha.append();
        CdsPlanilha.setValue(QStringLiteral("LINHA"), QString::number(l.Linha));
        CdsPlanilha.setValue(QStringLiteral("SITUACAO"), TextoAcao(l.Acao));
        CdsPlanilha.setValue(QStringLiteral("CODIGO"), l.Codigo);
        CdsPlanilha.setValue(QStringLiteral("DESCRICAO"), l.Descricao);
        CdsPlanilha.setValue(QStringLiteral("MOTIVO"), l.Motivo);
        CdsPlanilha.post();
    }
    CdsPlanilha.first();
    CdsPlanilha.enableControls();
    // Confirmar needs at least one row to write. With 0 new, 0 changed and 4 refused it stays
    // disabled; 1 new with 4 refused enables it.
    btnConfirmar->setEnabled(p.Conta(TAcaoLinha::Novo) + p.Conta(TAcaoLinha::Alterado) > 0);
}

void TfImportacaoPlanilhas::btnConfirmarClick()
{
    // Without a plan, the same message as for an empty path is shown and nothing is written.
    if (!plano_) {
        MensagemInformacao(QStringLiteral("Escolha o arquivo da planilha e tente novamente."));
        return;
    }
    // A returned failure text is shown and the plan and grid stay as they are, so the user can
    // read the rows and try again.
    if (const auto falha = ImportaPlanilha(*plano_)) {
        MensagemAviso(*falha);
        return;
    }
    // The success text is built before LimpaPlano resets plano_, because it reads the plan.
    const QString sucesso = MensagemSucessoPlanilha(*plano_);
    // Written: the same file again would now be a change of every row.
    LimpaPlano();
    MensagemInformacao(sucesso);
}

TfImportacaoPlanilhas* fImportacaoPlanilhas()
{
    // Created on the first call with no parent and kept for the program's run.
    static auto* tela = new TfImportacaoPlanilhas;
    return tela;
}
