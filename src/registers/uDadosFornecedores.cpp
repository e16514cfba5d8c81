/*
 * Supplier edit screen, derived directly from the generic register base. The constructor lays
 * every field out in a four-column grid, with each caption above its field. The code field is
 * guarded three times: a key filter that lets only digits through, a check deferred until the
 * field loses focus, and a final check in ValidaCampos. ValidaCampos stores the typed, written and
 * previous codes in four members. Grava uses them for the log line and the record, and AposGravar
 * uses them to tell the user a replaced code. The group combo is filled on show, and its list is
 * closed on hide.
 */
#include "uDadosFornecedores.h"

#include "BitBtnQ.h"
#include "MensagensCadastros.h"
#include "ComboBoxQ.h"
#include "DataModuleGruposFornecedores.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "MemoQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosGruposFornecedores.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

using qm::cadastros::ChaveSelecionada;
using qm::cadastros::MensagemDe;
using qm::cadastros::SelecionaChave;

namespace {

// The state is decided by comparing the combo text with these, so they must stay the same strings
// the combo is given.
const QString kAtivo = QStringLiteral("Ativo");
const QString kInativo = QStringLiteral("Inativo");

// The empty error prefixes leave Grava's own message as the whole text shown on a failed save.
TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosFornecedores");
    c.captionNovo = QStringLiteral("Inclusão de Fornecedores");
    c.captionAlterar = QStringLiteral("Alteração de Fornecedor");
    c.captionConsultar = QStringLiteral("Consulta de Fornecedor");
    c.sucessoNovo = QStringLiteral("Fornecedor cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Fornecedor alterado com sucesso.");
    // A failed save shows its whole text (Grava gives it), never the database's own.
    c.prefixoErroNovo = QString();
    c.prefixoErroAlterar = QString();
    c.intervaloStatus = 5000;
    c.logFora = true;
    c.falhaComoAviso = true;
    c.lista = &dmFornecedores()->CdsFornecedores;
    c.campoChave = QStringLiteral("ID_FORNECEDOR");
    return c;
}

// The code field takes digits only.
bool soDigitos(const QString& texto)
{
    // An empty text counts as digits only, so it is never blocked.
    for (const QChar c : texto)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

TfDadosFornecedores::TfDadosFornecedores(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    // A height of 0 lets Qt raise the height to the layout's minimum.
    resize(760, 0);
    auto* area = new QWidget(Campos());
    area->setObjectName(QStringLiteral("pnFornecedor"));
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);
    // No caption for the grid as a whole: each of its cells carries its own.
    AdicionaCampo(nullptr, area);

    // A caption over its field, `colunas` columns of the grid wide.
    auto poe = [area, grade](TLabelQ*& rotulo, const QString& nomeRotulo, const QString& texto, QWidget* campo, int linha,
                             int coluna, int colunas = 1) {
        rotulo = new TLabelQ(texto, area);
        rotulo->setObjectName(nomeRotulo);
        rotulo->setBuddy(campo);
        auto* celula = new QVBoxLayout;
        celula->setSpacing(1);
        celula->addWidget(rotulo);
        celula->addWidget(campo);
        // The caption and its field share one grid cell spanning `colunas` columns.
        grade->addLayout(celula, linha, coluna, 1, colunas);
    };
    // An edit of at most `tamanho` characters, in upper case unless told otherwise.
    auto edit = [area](const QString& nome, int tamanho, bool maiusculas = true) {
        auto* e = new TEditQ(area);
        e->setObjectName(nome);
        e->setMaxLength(tamanho);
        e->setUpperCase(maiusculas);
        // Wide enough for what it accepts, within reason.
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * std::min(tamanho + 1, 40) + 8);
        return e;
    };

    edCodigo = edit(QStringLiteral("edCodigo"), 6);
    edCodigo->setAlignment(Qt::AlignRight);
    // The filter lets eventFilter see this field's key presses before the field does.
    edCodigo->installEventFilter(this);
    edRazao = edit(QStringLiteral("edRazao"), 50);
    edFanta = edit(QStringLiteral("edFanta"), 50);
    edCNPJ = edit(QStringLiteral("edCNPJ"), 18);
    edInscricao = edit(QStringLiteral("edInscricao"), 20);
    edEndereco = edit(QStringLiteral("edEndereco"), 40);
    edNumero = edit(QStringLiteral("edNumero"), 10);
    edComplemento = edit(QStringLiteral("edComplemento"), 30);
    edBairro = edit(QStringLiteral("edBairro"), 30);
    edCidade = edit(QStringLiteral("edCidade"), 30);
    edEstado = edit(QStringLiteral("edEstado"), 2);
    edEstado->setAlignment(Qt::AlignHCenter);
    edCep = edit(QStringLiteral("edCep"), 10);
    edTelefone1 = edit(QStringLiteral("edTelefone1"), 15);
    edTelefone2 = edit(QStringLiteral("edTelefone2"), 15);
    edTelefone3 = edit(QStringLiteral("edTelefone3"), 15);
    edContato = edit(QStringLiteral("edContato"), 30);
    edEmail = edit(QStringLiteral("edEmail"), 80, false);
    edSite = edit(QStringLiteral("edSite"), 80, false);
    edDataCadastramento = edit(QStringLiteral("edDataCadastramento"), 10, false);
    edDataCadastramento->setData(true);
    edMotivoInatividade = edit(QStringLiteral("edMotivoInatividade"), 50);

    edObservacoes = new TMemoQ(area);
    edObservacoes->setObjectName(QStringLiteral("edObservacoes"));
    edObservacoes->setUpperCase(true);
    edObservacoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edObservacoes->setMinimumHeight(70);

    auto* linhaGrupo = new QWidget(area);
    auto* layoutGrupo = new QHBoxLayout(linhaGrupo);
    layoutGrupo->setContentsMargins(0, 0, 0, 0);
    cbGruposFornecedores = new TComboBoxQ(linhaGrupo);
    cbGruposFornecedores->setObjectName(QStringLiteral("cbGruposFornecedores"));
    cbGruposFornecedores->setMinimumWidth(200);
    btnNGrupoFornecedores = new TBitBtnQ(QStringLiteral("..."), linhaGrupo);
    btnNGrupoFornecedores->setObjectName(QStringLiteral("btnNGrupoFornecedores"));
    AplicaDica(btnNGrupoFornecedores, QStringLiteral("Novo Grupo de Fornecedores"),
               {QStringLiteral("Abre a tela de cadastro de grupos de fornecedores para cadastrar um novo grupo de "
                               "fornecedores.")});
    layoutGrupo->addWidget(cbGruposFornecedores, 1);
    layoutGrupo->addWidget(btnNGrupoFornecedores);

    cbAtivoInativo = new TComboBoxQ(area);
    cbAtivoInativo->setObjectName(QStringLiteral("cbAtivoInativo"));
    // Index 0 is "Ativo" and 1 is "Inativo"; LimparCampos and CarregaRegistro choose the state by
    // these indexes.
    cbAtivoInativo->addItems({kAtivo, kInativo});

    // Row 0: the code, then the company name over the remaining three columns.
    poe(lbCodigo, QStringLiteral("lbCodigo"), QStringLiteral("Código"), edCodigo, 0, 0);
    poe(lbRazao, QStringLiteral("lbRazao"), QStringLiteral("Razão Social"), edRazao, 0, 1, 3);
    poe(lbFanta, QStringLiteral("lbFanta"), QStringLiteral("Nome Fantasia"), edFanta, 1, 0, 2);
    poe(lbCNPJ, QStringLiteral("lbCNPJ"), QStringLiteral("CNPJ/CPF"), edCNPJ, 1, 2);
    poe(lbInscricao, QStringLiteral("lbInscricao"), QStringLiteral("Inscrição Estadual"), edInscricao, 1, 3);
    poe(lbEndereco, QStringLiteral("lbEndereco"), QStringLiteral("Endereço"), edEndereco, 2, 0, 2);
    poe(lbNumero, QStringLiteral("lbNumero"), QStringLiteral("Número"), edNumero, 2, 2);
    poe(lbComplemento, QStringLiteral("lbComplemento"), QStringLiteral("Complemento"), edComplemento, 2, 3);
    poe(lbBairro, QStringLiteral("lbBairro"), QStringLiteral("Bairro"), edBairro, 3, 0);
    poe(lbCidade, QStringLiteral("lbCidade"), QStringLiteral("Cidade"), edCidade, 3, 1);
    poe(lbEstado, QStringLiteral("lbEstado"), QStringLiteral("Estado"), edEstado, 3, 2);
    poe(lbCep, QStringLiteral("lbCep"), QStringLiteral("CEP"), edCep, 3, 3);
    poe(lbTelefone1, QStringLiteral("lbTelefone1"), QStringLiteral("Telefone 1"), edTelefone1, 4, 0);
    poe(lbTelefone2, QStringLiteral("lbTelefone2"), QStringLiteral("Telefone 2"), edTelefone2, 4, 1);
    poe(lbTelefone3, QStringLiteral("lbTelefone3"), QStringLiteral("Telefone 3"), edTelefone3, 4, 2);
    poe(lbContato, QStringLiteral("lbContato"), QStringLiteral("Contato"), edContato, 4, 3);
    poe(lbEmail, QStringLiteral("lbEmail"), QStringLiteral("Email"), edEmail, 5, 0, 2);
    poe(lbSite, QStringLiteral("lbSite"), QStringLiteral("Home Page"), edSite, 5, 2, 2);
    poe(lbGruposFornecedores, QStringLiteral("lbGruposFornecedores"), QStringLiteral("Grupo de Fornecedores"), linhaGrupo,
        6, 0, 2);
    // poe pointed the caption at the row widget; it is moved to the combo inside it.
    lbGruposFornecedores->setBuddy(cbGruposFornecedores);
    poe(lbDataCadastramento, QStringLiteral("lbDataCadastramento"), QStringLiteral("Data do Cadastramento"),
        edDataCadastramento, 6, 2);
    poe(lbAtivoInativo, QStringLiteral("lbAtivoInativo"), QStringLiteral("Ativo/Inativo"), cbAtivoInativo, 6, 3);
    poe(lbMotivoInatividade, QStringLiteral("lbMotivoInatividade"), QStringLiteral("Motivo da Inatividade"),
        edMotivoInatividade, 7, 2, 2);
    // Observations take the whole width of the last row.
    poe(lbObservacoes, QStringLiteral("lbObservacoes"), QStringLiteral("Observações"), edObservacoes, 8, 0, 4);

    // The check runs once the focus has settled where the user sent it: a box opened in the
    // middle of a focus change would let the widget that was getting the focus take part in it.
    connect(edCodigo, &TEditQ::exited, this, [this] { QTimer::singleShot(0, this, &TfDadosFornecedores::edCodigoExit); });
    // The combo signal only fires on a real change of index, so code that sets the index calls
    // cbAtivoInativoChange itself.
    connect(cbAtivoInativo, &QComboBox::currentIndexChanged, this, &TfDadosFornecedores::cbAtivoInativoChange);
    connect(btnNGrupoFornecedores, &QAbstractButton::clicked, this, &TfDadosFornecedores::btnNGrupoFornecedoresClick);
}

bool TfDadosFornecedores::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCodigo && event->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent*>(event)->text();
        // Keys with no text, such as arrows, and non-printable ones, such as backspace, pass
        // through. A printable key that is not a digit is swallowed by returning true.
        if (!texto.isEmpty() && texto.at(0).isPrint() && !soDigitos(texto))
            return true;
    }
    return TfDadosCadastro::eventFilter(watched, event);
}

void TfDadosFornecedores::PreencheGrupos()
{
    // The chosen key is remembered before the refill so the same group can be chosen again
    // afterwards.
    const int grupo = ChaveSelecionada(*cbGruposFornecedores);
    dmGruposFornecedores()->AbreCdsComboGruposFornecedores(true);
    qm::cadastros::PreencheCombo(*cbGruposFornecedores, dmGruposFornecedores()->cdsComboGruposFornecedores,
                                 QStringLiteral("ID_GRUPO_FORNECEDORES"), QStringLiteral("DESCRICAO"));
    SelecionaChave(*cbGruposFornecedores, grupo);
}

void TfDadosFornecedores::FormShow()
{
    // A failure to read the groups is only shown; the base FormShow still runs.
    try {
        PreencheGrupos();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
    TfDadosCadastro::FormShow();
}

void TfDadosFornecedores::hideEvent(QHideEvent* event)
{
    // FormClose: the group list is read again at the next opening.
    dmGruposFornecedores()->cdsComboGruposFornecedores.close();
    TfDadosCadastro::hideEvent(event);
}

void TfDadosFornecedores::LimparCampos()
{
    // Every edit but the registration date, which is set to today below.
    for (TEditQ* e : {edCodigo, edRazao, edFanta, edEndereco, edNumero, edComplemento, edBairro, edCidade, edEstado, edCep,
                      edCNPJ, edInscricao, edTelefone1, edTelefone2, edTelefone3, edContato, edEmail, edSite,
                      edMotivoInatividade})
        e->clear();
    edObservacoes->clear();
    edDataCadastramento->setDate(QDate::currentDate());
    cbAtivoInativo->setCurrentIndex(0);
    // If the index was already 0, setting it emits nothing, so the reason field's visibility is
    // refreshed by hand.
    cbAtivoInativoChange();
    // The empty entry: no group.
    SelecionaChave(*cbGruposFornecedores, -1);
    // Cleared so that codes from an earlier save never reach the next one.
    CodigoDigitado = CodigoGravado = CodigoAntigo = 0;
    CodigoSubstituido = false;
}

void TfDadosFornecedores::NovoCodigo() { edCodigo->setText(QString::number(dmFornecedores()->NovoCodigo())); }

// A new supplier starts with the code NovoCodigo proposes.
void TfDadosFornecedores::IniciaInclusao() { NovoCodigo(); }

void TfDadosFornecedores::CarregaRegistro()
{
    // From the list row as it was loaded, not from the database.
    const TFornecedor f = dmFornecedores()->FornecedorAtual();
    edCodigo->setText(QString::number(f.Codigo));
    edRazao->setText(f.Razao);
    edFanta->setText(f.Fantasia);
    edEndereco->setText(f.Endereco);
    edNumero->setText(f.Numero);
    edComplemento->setText(f.Complemento);
    edBairro->setText(f.Bairro);
    edCidade->setText(f.Cidade);
    edEstado->setText(f.Estado);
    edCep->setText(f.Cep);
    edCNPJ->setText(f.CNPJ);
    edInscricao->setText(f.Inscricao);
    edTelefone1->setText(f.Fone1);
    edTelefone2->setText(f.Fone2);
    edTelefone3->setText(f.Fone3);
    edContato->setText(f.Contato);
    edEmail->setText(f.Email);
    edSite->setText(f.Site);
    edObservacoes->setPlainText(f.Observacoes);
    edDataCadastramento->setDate(f.DataCadastramento);
    // An active supplier selects index 0, "Ativo".
    cbAtivoInativo->setCurrentIndex(f.Ativo ? 0 : 1);
    cbAtivoInativoChange();
    // An active supplier shows an empty reason even if one is stored.
    edMotivoInatividade->setText(f.Ativo ? QString() : f.MotivoInatividade);
    // A stored group that the combo does not list falls back to the empty entry.
    if (!SelecionaChave(*cbGruposFornecedores, f.IdGrupoFornecedores))
        SelecionaChave(*cbGruposFornecedores, -1);
}

// Focus starts on the code, the field the exit check watches.
QWidget* TfDadosFornecedores::CampoInicial() const { return edCodigo; }

void TfDadosFornecedores::cbAtivoInativoChange()
{
    const bool inativo = cbAtivoInativo->currentText() == kInativo;
    lbMotivoInatividade->setVisible(inativo);
    edMotivoInatividade->setVisible(inativo);
}

void TfDadosFornecedores::edCodigoExit()
{
    // The deferred call may arrive after the screen is hidden or outside a mode that edits the
    // code; it does nothing then.
    if (!isVisible() || ModoConsultar() || !(ModoInclusao() || ModoAlterar()))
        return;
    // Text that is not a number, or is empty, reads as 0.
    const int codigo = edCodigo->text().trimmed().toInt();
    try {
        // A negative Id is passed as 0. A free code returns at once, leaving the focus where the
        // user sent it.
        if (!dmFornecedores()->CodigoExiste(codigo, std::max(Id, 0)))
            return;
        MensagemAviso(QStringLiteral("O código digitado pertence a outro fornecedor já cadastrado, tente outro código."));
        // Only a new supplier gets a fresh code; in "Alterar" the typed code stays for the user to
        // change.
        if (ModoInclusao())
            NovoCodigo();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
    // Reached after a taken code or after an error, so the user is brought back to the code.
    edCodigo->setFocus();
}

void TfDadosFornecedores::btnNGrupoFornecedoresClick()
{
    // A false result from AbreInclusaoFora leaves the group list unread.
    if (!AbreInclusaoFora(fDadosGruposFornecedores(), QStringLiteral("01.01.01")))
        return;
    try {
        PreencheGrupos();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

bool TfDadosFornecedores::ValidaCampos()
{
    bool numero = false;
    // An empty or non-numeric code makes toInt report failure, and the save stops at the code
    // field.
    const int codigo = edCodigo->text().trimmed().toInt(&numero);
    if (!numero) {
        MensagemInformacao(qm::cadastros::MensagemCodigoVazio());
        edCodigo->setFocus();
        return false;
    }
    CodigoDigitado = codigo;
    // The previous code comes from the list row, for the log line of a change.
    CodigoAntigo = ModoAlterar() ? dmFornecedores()->FornecedorAtual().Codigo : 0;
    // Another workstation may have taken the code since it was proposed or checked: the
    // supplier gets the next free one instead, without a word here.
    CodigoSubstituido = dmFornecedores()->CodigoExiste(codigo, std::max(Id, 0));
    // Example: 120 is typed but another supplier now holds it. CodigoSubstituido becomes true, and
    // CodigoGravado takes whatever NovoCodigo returns, such as 135. These members are set before
    // the company-name check, and every save attempt sets them again.
    CodigoGravado = CodigoSubstituido ? dmFornecedores()->NovoCodigo() : codigo;

    // The company name is the only other required field.
    if (edRazao->text().trimmed().isEmpty()) {
        MensagemInformacao(qm::cadastros::MensagemRazaoVazia());
        edRazao->setFocus();
        return false;
    }
    return true;
}

// The code is the one decided in ValidaCampos, not the field text, so a replaced code is the one
// written.
TFornecedor TfDadosFornecedores::FornecedorDosCampos() const
{
    TFornecedor f;
    f.Codigo = CodigoGravado;
    f.Razao = edRazao->text();
    f.Fantasia = edFanta->text();
    f.Endereco = edEndereco->text();
    f.Numero = edNumero->text();
    f.Complemento = edComplemento->text();
    f.Bairro = edBairro->text();
    f.Cidade = edCidade->text();
    f.Estado = edEstado->text();
    f.Cep = edCep->text();
    f.CNPJ = edCNPJ->text();
    f.Inscricao = edInscricao->text();
    f.Fone1 = edTelefone1->text();
    f.Fone2 = edTelefone2->text();
    f.Fone3 = edTelefone3->text();
    f.Contato = edContato->text();
    f.Email = edEmail->text();
    f.Site = edSite->text();
    f.Observacoes = edObservacoes->toPlainText();
    f.IdGrupoFornecedores = ChaveSelecionada(*cbGruposFornecedores);
    f.DataCadastramento = edDataCadastramento->date();
    f.Ativo = cbAtivoInativo->currentText() != kInativo;
    // The reason is dropped for an active supplier, even if the hidden field still holds text.
    f.MotivoInatividade = f.Ativo ? QString() : edMotivoInatividade->text();
    return f;
}

int TfDadosFornecedores::Grava()
{
    // The mode is read before writing, so the catch below picks the message of the operation that
    // was attempted.
    const bool inclusao = ModoInclusao();
    try {
        // The log line goes first: once the list has applied the row, nothing may fail after it
        // that the list would not know of.
        if (inclusao)
            qm::cadastros::GeraLog(QStringLiteral("Novo fornecedor cadastrado, código:") + QString::number(CodigoGravado)
                                   + QStringLiteral(" Razão Social/Nome:") + edRazao->text());
        else if (CodigoAntigo != CodigoGravado)
            qm::cadastros::GeraLog(QStringLiteral("Fornecedor alterado, código antigo:") + QString::number(CodigoAntigo)
                                   + QStringLiteral(" Novo código:") + QString::number(CodigoGravado));
        else
            qm::cadastros::GeraLog(QStringLiteral("Fornecedor código ") + QString::number(CodigoGravado)
                                   + QStringLiteral(" alterado."));
        // Example of a change: code 120 replaced by 135 logs "Fornecedor alterado, código
        // antigo:120 Novo código:135". The value Gravar returns goes back to the base.
        return dmFornecedores()->Gravar(Id, FornecedorDosCampos(), Operacao);
    } catch (const std::exception&) {
        // The user is told what failed, not how.
        throw qm::DbError(inclusao ? QStringLiteral("Não foi possível cadastrar o fornecedor. Tente novamente, caso o "
                                                    "problema persista entre em contato com o suporte técnico.")
                                   : QStringLiteral("Não foi possível alterar o fornecedor. Tente novamente, caso o "
                                                    "problema persista entre em contato com o suporte técnico."));
    }
}

void TfDadosFornecedores::AposGravar(int id)
{
    // The mode and the flag are read, and the text is built, before the base AposGravar runs, so
    // nothing the base does to the fields or the mode changes them.
    const bool avisaCodigo = ModoInclusao() && CodigoSubstituido;
    const QString aviso = QStringLiteral("Fornecedor cadastrado com sucesso, o código ") + QString::number(CodigoDigitado)
        + QStringLiteral(" que foi digitado já estava sendo utilizado por outro fornecedor, ")
        + QStringLiteral("o sistema gerou automaticamente um novo código para o novo ")
        + QStringLiteral("fornecedor cadastrado, o código ") + QString::number(CodigoGravado) + QStringLiteral(".");
    TfDadosCadastro::AposGravar(id);
    if (avisaCodigo) {
        // The user must learn the code the supplier got: a box instead of the passing status text.
        Timer1Timer();
        // The text gives both numbers, for example 120 typed and 135 given.
        MensagemInformacao(aviso);
    }
}

TfDadosFornecedores* fDadosFornecedores()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosFornecedores;
    return instancia;
}
