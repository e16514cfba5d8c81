/*
 * Builds the requester edit screen on the common register screen and replaces its save with one of
 * its own. On show the place combo, its departments and the checkable stock list are filled, and
 * CarregaRegistro then fills the fields from the list's current row and the allowed stocks from
 * the database. The save checks the fields, checks the code again, and writes the requester, its
 * stocks and a log line inside one transaction. On failure it undoes the write; on success it
 * either clears the screen for the next inclusion or closes as accepted. localDosDepartamentos_
 * keeps the departments from being reloaded needlessly, and codigoGravado_ must be set by
 * btnGravarClick before Grava reads it.
 */
#include "uDadosRequisitantes.h"

#include "BitBtnQ.h"
#include "MensagensCadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DataModuleEstoques.h"
#include "DataModuleRequisitantes.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "MemoQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uDadosDepartamentos.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

using qm::cadastros::ChaveSelecionada;
using qm::cadastros::MensagemDe;
using qm::cadastros::SelecionaChave;

namespace {

// These texts are the combo's items, and cbAtivoInativoChange and Grava compare currentText() with
// them, so they must stay equal to what is added to cbAtivoInativo.
const QString kAtivo = QStringLiteral("Ativo");
const QString kInativo = QStringLiteral("Inativo");

// Each failure text serves twice: as the common screen's error prefix, and as the whole warning
// btnGravarClick shows, which carries no exception detail.
const QString kFalhaInclusao = QStringLiteral("Não foi possível cadastrar o requisitante. Tente novamente, caso o "
                                              "problema persista entre em contato com o suporte técnico.");
const QString kFalhaAlteracao = QStringLiteral("Não foi possível alterar o requisitante. Tente novamente, caso o "
                                               "problema persista entre em contato com o suporte técnico.");
const QString kEstoqueNaoEncontrado = QStringLiteral("Não foi possível encontrar o estoque, caso o problema persista "
                                                     "entre em contato com o suporte técnico.");

// The list dataset and its key field ID_REQUISITANTE are handed to the common screen. The save
// itself does not go through the common path, because the constructor disconnects it.
TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosRequisitantes");
    c.captionNovo = QStringLiteral("Inclusão de Requisitantes");
    c.captionAlterar = QStringLiteral("Alteração de Requisitante");
    c.captionConsultar = QStringLiteral("Consulta de Requisitante");
    c.sucessoNovo = QStringLiteral("Requisitante cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Requisitante alterado com sucesso.");
    c.prefixoErroNovo = kFalhaInclusao;
    c.prefixoErroAlterar = kFalhaAlteracao;
    c.intervaloStatus = 5000;
    c.logFora = true;
    c.lista = &dmRequisitantes()->CdsRequisitantes;
    c.campoChave = QStringLiteral("ID_REQUISITANTE");
    return c;
}

// The code in a numeric field, whatever formatting leaving it gave ("1.234"); 0 when empty.
int codigoDoCampo(const TEditQ* campo) { return int(campo->valor().toInt64()); }

TLabelQ* rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new TLabelQ(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// A text field in upper case with a length limit and a fixed pixel width; edNome, for example,
// takes 50 characters in 420 pixels.
TEditQ* campoTexto(QWidget* pai, const char* nome, int tamanho, int largura)
{
    auto* e = new TEditQ(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setUpperCase(true);
    e->setMaxLength(tamanho);
    e->setFixedWidth(largura);
    return e;
}

// A caption over its field, side by side with the next pair in `linha`.
QWidget* par(QWidget* pai, TLabelQ* rotulo, QWidget* campo, QWidget* extra = nullptr)
{
    // The block stacks the caption on the field. With an extra widget, the field takes the stretch
    // (factor 1) and the extra keeps its own width to its right.
    auto* bloco = new QWidget(pai);
    auto* v = new QVBoxLayout(bloco);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    rotulo->setParent(bloco);
    campo->setParent(bloco);
    // The caption's shortcut moves the focus to its field.
    rotulo->setBuddy(campo);
    v->addWidget(rotulo);
    if (extra) {
        extra->setParent(bloco);
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(campo, 1);
        h->addWidget(extra);
        v->addLayout(h);
    } else {
        v->addWidget(campo);
    }
    return bloco;
}

// The blocks are reparented into one horizontal row, each aligned left and top.
QWidget* linha(QWidget* pai, std::initializer_list<QWidget*> blocos)
{
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* b : blocos) {
        b->setParent(w);
        h->addWidget(b, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // The trailing stretch takes the spare width, so the blocks stay packed on the left instead of
    // spreading across the row.
    h->addStretch(1);
    return w;
}

} // namespace

TfDadosRequisitantes::TfDadosRequisitantes(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    // FormCreate: the fields, their captions, sizes and case.
    QWidget* area = Campos();

    lbCodigo = rotulo(area, "lbCodigo", QStringLiteral("Código"));
    edCodigo = new TEditQ(area);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    // A numeric field, right-aligned, limited to 6 digits.
    edCodigo->setNumero(true);
    edCodigo->setMaxLength(6);
    edCodigo->setAlignment(Qt::AlignRight);
    edCodigo->setFixedWidth(80);
    lbNome = rotulo(area, "lbNome", QStringLiteral("Nome do Requisitante"));
    edNome = campoTexto(area, "edNome", 50, 420);
    // No caption goes with the row, because each block in it carries its own.
    AdicionaCampo(nullptr, linha(area, {par(area, lbCodigo, edCodigo), par(area, lbNome, edNome)}));

    lbLocal = rotulo(area, "lbLocal", QStringLiteral("Local"));
    cbLocal = new TComboBoxQ(area);
    cbLocal->setObjectName(QStringLiteral("cbLocal"));
    cbLocal->setFixedWidth(240);
    lbDepartamento = rotulo(area, "lbDepartamento", QStringLiteral("Departamento"));
    cbDepartamento = new TComboBoxQ(area);
    cbDepartamento->setObjectName(QStringLiteral("cbDepartamento"));
    cbDepartamento->setFixedWidth(240);
    btnNDepartamento = new TBitBtnQ(QStringLiteral("..."), area);
    btnNDepartamento->setObjectName(QStringLiteral("btnNDepartamento"));
    btnNDepartamento->setFixedWidth(30);
    AplicaDica(btnNDepartamento, QStringLiteral("Novo Departamento"),
               {QStringLiteral("Abre a tela de cadastro de novos departamentos para cadastrar um novo departamento.")});
    AdicionaCampo(nullptr, linha(area, {par(area, lbLocal, cbLocal),
                                        par(area, lbDepartamento, cbDepartamento, btnNDepartamento)}));

    lbObservacoes = rotulo(area, "lbObservacoes", QStringLiteral("Observações"));
    edObservacoes = new TMemoQ(area);
    edObservacoes->setObjectName(QStringLiteral("edObservacoes"));
    edObservacoes->setUpperCase(true);
    edObservacoes->setFixedHeight(70);
    AdicionaCampo(lbObservacoes, edObservacoes);

    lbAtivoInativo = rotulo(area, "lbAtivoInativo", QStringLiteral("Ativo/Inativo"));
    cbAtivoInativo = new TComboBoxQ(area);
    cbAtivoInativo->setObjectName(QStringLiteral("cbAtivoInativo"));
    // The order matters: index 0 is "Ativo" and index 1 is "Inativo". LimparCampos and
    // CarregaRegistro select by these indexes.
    cbAtivoInativo->addItems({kAtivo, kInativo});
    cbAtivoInativo->setFixedWidth(110);
    lbMotivoInatividade = rotulo(area, "lbMotivoInatividade", QStringLiteral("Motivo da Inatividade"));
    edMotivoInatividade = campoTexto(area, "edMotivoInatividade", 50, 390);
    AdicionaCampo(nullptr, linha(area, {par(area, lbAtivoInativo, cbAtivoInativo),
                                        par(area, lbMotivoInatividade, edMotivoInatividade)}));

    lbEstoques = rotulo(area, "lbEstoques", QStringLiteral("Escolha os estoques que o requisitante poderá requisitar produtos"));
    cblEstoques = new QListWidget(area);
    cblEstoques->setObjectName(QStringLiteral("cblEstoques"));
    cblEstoques->setFixedHeight(110);
    AdicionaCampo(lbEstoques, cblEstoques);

    // This register's save has its own messages and its own ending.
    disconnect(btnGravar, &QAbstractButton::clicked, this, nullptr);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfDadosRequisitantes::btnGravarClick);

    connect(edCodigo, &TEditQ::exited, this, &TfDadosRequisitantes::edCodigoExit);
    // Whatever moves the place (the list, the keyboard, the wheel, the program) brings its
    // departments; leaving the combo then has nothing left to do.
    connect(cbLocal, &QComboBox::currentIndexChanged, this, &TfDadosRequisitantes::cbLocalExit);
    connect(cbAtivoInativo, &QComboBox::currentIndexChanged, this, &TfDadosRequisitantes::cbAtivoInativoChange);
    connect(btnNDepartamento, &QAbstractButton::clicked, this, &TfDadosRequisitantes::btnNDepartamentoClick);
}

// ---- lookup lists ----------------------------------------------------------------------------

void TfDadosRequisitantes::AbreCdsComboLocal()
{
    dmRequisitantes()->AbreCdsComboLocais();
    // -2 matches no place the combo holds, so the check in cbLocalExit cannot skip the reload and
    // the departments of whatever place comes first are read.
    localDosDepartamentos_ = -2;  // whatever place comes first, its departments are read
    qm::cadastros::PreencheCombo(*cbLocal, dmRequisitantes()->cdsComboLocais, QStringLiteral("ID_LOCAL"),
                                 QStringLiteral("NOME"));
    cbLocalExit();
}

void TfDadosRequisitantes::AbreCdsComboDepartamento()
{
    // The place is recorded as the one whose departments the combo holds; cbLocalExit compares
    // against it.
    const int local = ChaveSelecionada(*cbLocal);
    localDosDepartamentos_ = local;
    dmRequisitantes()->AbreCdsComboDepartamentos(local);
    qm::cadastros::PreencheCombo(*cbDepartamento, dmRequisitantes()->cdsComboDepartamentos,
                                 QStringLiteral("ID_DEPARTAMENTO"), QStringLiteral("NOME"));
}

void TfDadosRequisitantes::cbLocalExit()
{
    // Choosing the place already loaded does nothing. Reloading would pick the first department
    // again and lose the user's choice, and the signal and the explicit calls would read the same
    // list twice.
    if (ChaveSelecionada(*cbLocal) == localDosDepartamentos_)
        return;
    // A failed read is shown as information and the screen stays as it is.
    try {
        AbreCdsComboDepartamento();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

// Each stock becomes one checkable line known only by its name, and every line starts checked. A
// new requester may therefore draw from all stocks unless lines are unchecked; CarregaRegistro
// maps the names back to ids.
void TfDadosRequisitantes::preencheEstoques()
{
    TDmRequisitantes* dm = dmRequisitantes();
    dm->AbreCdsEstoques();
    cblEstoques->clear();
    qm::ClientDataSet& estoques = dm->cdsEstoques;
    for (estoques.first(); !estoques.eof(); estoques.next()) {
        auto* item = new QListWidgetItem(estoques.asString(QStringLiteral("NOME")), cblEstoques);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

// The names of the checked lines, in list order. Grava hands these names, not ids, to
// GravarEstoques.
QStringList TfDadosRequisitantes::estoquesMarcados() const
{
    QStringList nomes;
    for (int i = 0; i < cblEstoques->count(); ++i) {
        const QListWidgetItem* item = cblEstoques->item(i);
        if (item->checkState() == Qt::Checked)
            nomes << item->text();
    }
    return nomes;
}

// ---- opening ---------------------------------------------------------------------------------

void TfDadosRequisitantes::FormShow()
{
    // The lookups are filled before the base FormShow runs, so the combos and the stock list hold
    // data by then. A failure is reported and the base FormShow still runs.
    try {
        AbreCdsComboLocal();
        preencheEstoques();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
    TfDadosCadastro::FormShow();
}

void TfDadosRequisitantes::LimparCampos()
{
    // Place, department and stocks stay: the next requester is often of the same department.
    edCodigo->clear();
    edNome->clear();
    edObservacoes->clear();
    edMotivoInatividade->clear();
    cbAtivoInativo->setCurrentIndex(0);
    // Called explicitly because setCurrentIndex(0) emits no change signal when index 0 is already
    // current, and the motive field's visibility must still be set.
    cbAtivoInativoChange();
}

void TfDadosRequisitantes::NovoCodigo() { edCodigo->setText(QString::number(dmRequisitantes()->NovoCodigo())); }

void TfDadosRequisitantes::IniciaInclusao()
{
    // Id 0 marks a new record; the code checks pass qMax(Id, 0) as the requester to leave out.
    Id = 0;
    NovoCodigo();
}

void TfDadosRequisitantes::CarregaRegistro()
{
    TDmRequisitantes* dm = dmRequisitantes();
    const qm::ClientDataSet& lista = dm->CdsRequisitantes;
    // The list row holds only the department, so the place is found from it.
    const int departamento = lista.asInteger(QStringLiteral("ID_DEPARTAMENTO"));
    SelecionaChave(*cbLocal, dm->LocalDoDepartamento(departamento));
    // The chosen place's departments must be in the combo before the department can be selected on
    // the next line.
    cbLocalExit();
    SelecionaChave(*cbDepartamento, departamento);

    edCodigo->setText(lista.asString(QStringLiteral("CODIGO")));
    edNome->setText(lista.asString(QStringLiteral("NOME")));
    edObservacoes->setPlainText(lista.asString(QStringLiteral("OBSERVACOES")));
    // Any value but "A" after trimming, an empty one included, counts as inactive. The motive is
    // read only in that case.
    if (lista.asString(QStringLiteral("ATIVO_INATIVO")).trimmed() != QLatin1String("A")) {
        cbAtivoInativo->setCurrentIndex(1);
        edMotivoInatividade->setText(lista.asString(QStringLiteral("MOTIVO_INATIVIDADE")));
    }

    // The allowed stocks come from the database, not from the list.
    const QList<int> permitidos = dm->EstoquesDoRequisitante(Id);
    // Each line's name is turned into a stock id and checked only if that id is among the allowed
    // ones. A name with no stock throws DbError, and the lines after it keep their state.
    for (int i = 0; i < cblEstoques->count(); ++i) {
        QListWidgetItem* item = cblEstoques->item(i);
        const int estoque = dmEstoques()->GetIdByNome(item->text());
        if (estoque < 0)
            throw qm::DbError(kEstoqueNaoEncontrado);
        item->setCheckState(permitidos.contains(estoque) ? Qt::Checked : Qt::Unchecked);
    }
}

QWidget* TfDadosRequisitantes::CampoInicial() const { return edCodigo; }

// ---- working ---------------------------------------------------------------------------------

void TfDadosRequisitantes::edCodigoExit()
{
    // In "Consultar" the code is not checked.
    if (!ModoInclusao() && !ModoAlterar())
        return;
    const int codigo = codigoDoCampo(edCodigo);
    // An empty code (0) is left for ValidaCampos to refuse.
    if (codigo == 0)
        return;
    try {
        // qMax(Id, 0) leaves out the requester being edited, so in "Alterar" its own code does not
        // count as taken.
        if (!dmRequisitantes()->CodigoEmUso(codigo, qMax(Id, 0)))
            return;
        MensagemAviso(QStringLiteral("O código digitado pertence a outro requisitante já cadastrado, tente outro código."));
        // Only a new requester gets a fresh code. In "Alterar" the typed code stays, for the user
        // to change.
        if (ModoInclusao())
            NovoCodigo();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
    // The focus goes back to the code both after the warning and after an error.
    edCodigo->setFocus();
}

void TfDadosRequisitantes::cbAtivoInativoChange()
{
    // Only visibility changes, so the motive typed before stays in the hidden field.
    const bool inativo = cbAtivoInativo->currentText() == kInativo;
    lbMotivoInatividade->setVisible(inativo);
    edMotivoInatividade->setVisible(inativo);
}

void TfDadosRequisitantes::btnNDepartamentoClick()
{
    // The place combo is read again only when the department screen reports a save. Through the -2
    // marker this also reloads the departments, and the first place becomes the chosen one.
    if (!AbreInclusaoFora(fDadosDepartamentos(), QStringLiteral("01.04.01")))
        return;
    try {
        AbreCdsComboLocal();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

// ---- saving ----------------------------------------------------------------------------------

bool TfDadosRequisitantes::ValidaCampos()
{
    // Shows the text, focuses the field and returns false, so each check ends in one return.
    auto recusa = [](const QString& texto, QWidget* foco) {
        MensagemInformacao(texto);
        foco->setFocus();
        return false;
    };
    // Leaving a numeric field empty writes 0 in it, which is no code either.
    if (codigoDoCampo(edCodigo) == 0)
        return recusa(qm::cadastros::MensagemCodigoVazio(), edCodigo);
    // A negative key means nothing is chosen in the combo.
    if (ChaveSelecionada(*cbLocal) < 0)
        return recusa(QStringLiteral("O local precisa ser escolhido, escolha o local e tente novamente."), cbLocal);
    if (ChaveSelecionada(*cbDepartamento) < 0)
        return recusa(qm::cadastros::MensagemDepartamentoVazio(), cbDepartamento);
    if (edNome->text().trimmed().isEmpty())
        return recusa(qm::cadastros::MensagemNomeRequisitanteVazio(), edNome);
    return true;
}

int TfDadosRequisitantes::Grava()
{
    TDmRequisitantes* dm = dmRequisitantes();
    TDmRequisitantes::TDadosRequisitante d;
    // The code is taken from codigoGravado_, not from the field, so a code replaced by
    // btnGravarClick is the one written.
    d.codigo = codigoGravado_;
    d.nome = edNome->text();
    d.observacoes = edObservacoes->toPlainText();
    d.idDepartamento = ChaveSelecionada(*cbDepartamento);
    d.nomeDepartamento = cbDepartamento->currentText();
    d.nomeLocal = cbLocal->currentText();
    d.ativo = cbAtivoInativo->currentText() != kInativo;
    d.motivoInatividade = edMotivoInatividade->text();
    const int id = dm->Gravar(Id, d, ModoInclusao() ? QStringLiteral("Novo") : QStringLiteral("Alterar"));
    // The stocks are replaced under the id Gravar returns, which is how a new requester gets its
    // stocks.
    dm->GravarEstoques(id, estoquesMarcados());
    return id;
}

void TfDadosRequisitantes::btnGravarClick()
{
    const bool inclusao = ModoInclusao();
    // In "Consultar" the button does nothing.
    if (!inclusao && !ModoAlterar())
        return;
    const QString& falha = inclusao ? kFalhaInclusao : kFalhaAlteracao;
    TDmRequisitantes* dm = dmRequisitantes();
    // When TextosGravaveis refuses the screen's texts, nothing is saved.
    if (!TextosGravaveis(this))
        return;

    // Taken before any replacement, so the message can name the code the user typed.
    const QString codigoDigitado = QString::number(codigoDoCampo(edCodigo));
    bool substituido = false;
    QString codigoAntigo;
    try {
        if (!ValidaCampos())
            return;
        // In "Alterar" the Id is read again from the list's current row, and the old code is kept
        // for the log line.
        if (ModoAlterar()) {
            Id = IdDaLista();
            codigoAntigo = dm->CdsRequisitantes.asString(QStringLiteral("CODIGO"));
        }
        codigoGravado_ = codigoDoCampo(edCodigo);
        // Taken by another requester since it was proposed or typed: the next free code, told
        // to the user only after the save.
        if (dm->CodigoEmUso(codigoGravado_, qMax(Id, 0))) {
            codigoGravado_ = dm->NovoCodigo();
            substituido = true;
        }
    } catch (const std::exception&) {
        MensagemAviso(falha);
        return;
    }

    const QString nome = edNome->text();
    const QString codigoNovo = QString::number(codigoGravado_);
    // Grava and the log line run together in the transaction. The log tells an inclusion, a
    // changed code (old and new), or a plain alteration apart.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        Grava();
        if (inclusao)
            qm::cadastros::GeraLog(QStringLiteral("Novo requisitante cadastrado, código:") + codigoNovo
                                   + QStringLiteral(" ") + QStringLiteral("Nome:") + nome);
        else if (codigoAntigo != codigoNovo)
            qm::cadastros::GeraLog(QStringLiteral("Requisitante alterado, código antigo:") + codigoAntigo
                                   + QStringLiteral(" ") + QStringLiteral("Novo código:") + codigoNovo);
        else
            qm::cadastros::GeraLog(QStringLiteral("Requisitante código ") + codigoNovo + QStringLiteral(" alterado."));
    });
    // On error the data module's write is undone before the failure is shown.
    if (erro) {
        dm->DesfazGravacao();
        MensagemAviso(falha);
        return;
    }

    if (inclusao) {
        // Example: the user typed 15, another requester took 15 meanwhile and the save wrote 16;
        // the message names both codes.
        if (substituido)
            MensagemInformacao(QStringLiteral("Requisitante cadastrado com sucesso, o código ") + codigoDigitado
                               + QStringLiteral(" ")
                               + QStringLiteral("que foi digitado já estava sendo utilizado por outro requisitante, ")
                               + QStringLiteral("o sistema gerou automaticamente um novo código para o novo ")
                               + QStringLiteral("requisitante cadastrado, o código ") + codigoNovo + QStringLiteral("."));
        else
            MostraStatus(Cfg().sucessoNovo);
        // The screen is cleared except for place, department and stocks, a new code is proposed
        // and the focus returns to the code, ready for the next requester.
        LimparCampos();
        try {
            IniciaInclusao();
        } catch (const std::exception& e) {
            MensagemInformacao(MensagemDe(e));
        }
        edCodigo->setFocus();
        return;
    }
    // An alteration ends the screen: the message is shown, Timer1 is stopped and the dialog closes
    // as accepted.
    MensagemInformacao(Cfg().sucessoAlterar);
    LimparCampos();
    Timer1->stop();
    QDialog::done(QDialog::Accepted);
}

TfDadosRequisitantes* fDadosRequisitantes()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosRequisitantes;
    return instancia;
}
