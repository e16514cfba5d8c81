/*
 * Builds the requester's own versions of the requisition list, editing screen, cancellation dialog
 * and observations dialog on top of the stock-room ones. They hide the requester selection, the
 * values and the stock-room actions, and work through DmReqRequisitantes() and the logged-in
 * user's requester. Ownership is checked again before printing, on reading a cancellation, on
 * opening the observations and inside the cancellation itself. The editing screen's reason and
 * observations buttons open the requester's dialogs, and those in turn look up
 * fDadosReqRequisitantes(). Each screen is a single instance, created on first use.
 */
#include "uReqRequisitantes.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DataModuleRequisicoes.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "RelatoriosRequisicoes.h"
#include "RotinasCadastro.h"
#include "Telas.h"
#include "uFuncoes.h"

#include <QLabel>

using qm::cadastros::MensagemDe;

namespace {

// Whose requisitions may be seen and changed here: the logged-in user's requester, never a code
// shown on a screen.
int requisitanteLogado() { return ambiente().IdRequisitante; }

// Whether `IdRequisicao` is the logged-in requester's, as the data module reads it now.
bool doRequisitante(int IdRequisicao)
{
    // Gives false when the requisition is not found or belongs to another requester. Exceptions
    // from the read are not caught here, so every caller wraps the call in try.
    const auto dados = DmReqRequisitantes()->LeRequisicao(IdRequisicao);
    return dados && dados->IdRequisitante == requisitanteLogado();
}

} // namespace

// ---- list ------------------------------------------------------------------------------------

TfManutReqRequisitantes::TfManutReqRequisitantes(QWidget* parent) : TfManutRequisicoes(parent, DmReqRequisitantes())
{
    setObjectName(QStringLiteral("fManutReqRequisitantes"));
    // He is the requester: no requester filter, no stock-room action.
    Requisitante->hide();
    // Labels whose buddy is one of the requester fields are hidden as well, so no caption is left
    // without its field.
    for (QLabel* rotulo : findChildren<QLabel*>())
        if (rotulo->buddy() == Requisitante || rotulo->buddy() == edCodigoRequisitante)
            rotulo->hide();
    // Of the header's buttons, Nova, Continuar, Cancelar, Consultar, Imprimir and Fechar stay
    // visible after this.
    for (TBitBtnQ* b : {btnAprovar, btnEntregar, btnReprovar, btnExcluir, btnAlterarDados, btnImprimirSemValor})
        b->hide();
}

// Overrides the base filter so that both the quick search and the normal filter always carry this
// list's IdRequisitante. Any error is shown as a message.
void TfManutReqRequisitantes::Filtrar()
{
    try {
        // No requester, nothing to show: an unset one never widens the list to everybody's.
        if (IdRequisitante <= 0) {
            // Closing the dataset leaves the grid empty instead of showing the last result.
            dm_->CdsRequisicoes.close();
            return;
        }
        if (Filtro == QLatin1String("Codigo")) {
            // The typed code goes through SomenteNumeros and then toInt, which yields 0 when the
            // text is not a number.
            dm_->FiltrarCodigo(SomenteNumeros(edBuscaCodigo->text()).toInt(), IdRequisitante, dbgRequisicoes);
            return;
        }
        // Starts from the screen's situation boxes and period, then forces the requester. The
        // requester field is hidden, so the user cannot widen the list through it.
        TFiltroRequisicoes filtro = filtroDaTela();
        filtro.IdRequisitante = IdRequisitante;
        dm_->Filtrar(filtro, dbgRequisicoes);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
}

void TfManutReqRequisitantes::abreDados(const QString& operacao, int idRequisicao)
{
    // The single editing screen gets its operation, requisition and requester before the modal
    // exec. The list is refreshed only after exec returns.
    TfDadosReqRequisitantes* dados = fDadosReqRequisitantes();
    dados->Operacao = operacao;
    dados->IdRequisicao = idRequisicao;
    dados->IdRequisitante = IdRequisitante;
    dados->exec();
    Filtrar();
}

void TfManutReqRequisitantes::btnCancelarClick()
{
    const QString naoAberta =
        QStringLiteral("A requisição não está em aberto. Somente uma requisição em aberto pode ser cancelada.");
    // No permission name is passed, and the four listed situation letters are refused with the
    // same text. A row in any other situation goes on to the dialog.
    if (!confere(QString(),
                 QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que deseja cancelar e "
                                "clique no botão \"Cancelar\"."),
                 {{QStringLiteral("P"), naoAberta},
                  {QStringLiteral("R"), naoAberta},
                  {QStringLiteral("C"), naoAberta},
                  {QStringLiteral("E"), naoAberta}}))
        return;
    // The singleton dialog keeps its values between uses, so both fields are set before every
    // exec; IdAtual is the current grid row.
    fCancelarReqRequisitantes()->Operacao = QStringLiteral("Cancelar");
    fCancelarReqRequisitantes()->IdRequisicao = dm_->IdAtual();
    fCancelarReqRequisitantes()->exec();
    Filtrar();
}

void TfManutReqRequisitantes::btnImprimirClick()
{
    // The base checks come first (selection, not cancelled, not reproved). An error while reading
    // ownership is reported and nothing is printed.
    if (!podeImprimir(QString()))
        return;
    // Another requester's requisition is taken as missing, as the print would say of a gone one.
    const int id = dm_->IdAtual();
    try {
        if (!doRequisitante(id)) {
            MensagemInformacao(QStringLiteral("Requisição não encontrada."));
            return;
        }
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    GeraRequisicao(id, false);
}

void TfManutReqRequisitantes::btnFecharClick()
{
    // The dialog is closed as rejected, then the program is ended through EncerraSistema.
    QDialog::done(QDialog::Rejected);
    EncerraSistema();
}

// ---- requisition -----------------------------------------------------------------------------

TfDadosReqRequisitantes::TfDadosReqRequisitantes(QWidget* parent)
    : TfDadosRequisicoes(parent, DmReqRequisitantes(), QStringLiteral("DadosReqRequisitantes"))
{
    setObjectName(QStringLiteral("fDadosReqRequisitantes"));
    // No value is shown to a requester; the unit value is still proposed behind the scenes (the
    // average cost of a consumable), so the requisition's total stays right for the stock room.
    for (QWidget* valor : {static_cast<QWidget*>(edValorUnitario), static_cast<QWidget*>(edValorTotal),
                           static_cast<QWidget*>(lbTotal)})
        valor->hide();
    // These labels are found by object name; one that does not exist is simply skipped.
    for (const char* nome : {"lbValorUnitario", "lbValorTotal"})
        if (auto* rotulo = findChild<QWidget*>(QLatin1String(nome)))
            rotulo->hide();
    btnBRequisitante->hide();
    btnNRequisitante->hide();
    // He picks among what he may take from the chosen stock, never from the product register; and
    // he has no profile, so nothing here asks a permission.
    Produto->BuscaNoEstoque();
    Produto->PermissaoNovaAplicacao.clear();
    // The code is given by the system; the requester is himself.
    edCodigo->setFocusPolicy(Qt::NoFocus);
    edCodigoRequisitante->setFocusPolicy(Qt::NoFocus);
}

// Fills the stock combo only with stocks linked to the logged-in requester in
// estoques_requisitantes. The outer join keeps a link whose stock row is missing, with an empty
// name. If the query fails, the message is shown and the combo is left as it was.
void TfDadosReqRequisitantes::carregaEstoques()
{
    qm::ClientDataSet estoques;
    try {
        estoques.open(dmConexao()->SQLCHA,
                      QStringLiteral("SELECT er.id_estoque, er.id_requisitante, e.nome AS nome_estoque\n"
                                     "FROM estoques_requisitantes ER\n"
                                     "LEFT OUTER JOIN estoques e ON (er.id_estoque = e.id_estoque)\n"
                                     "WHERE er.id_requisitante = :id_requisitante\n"
                                     "ORDER BY nome_estoque"),
                      {{QStringLiteral("id_requisitante"), requisitanteLogado()}});
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbEstoque, estoques, QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME_ESTOQUE"));
}

bool TfDadosReqRequisitantes::aceitaRequisicao(const TDadosRequisicao& dados) const
{
    // Refuses any requisition whose requester is not the logged-in one, whatever the screen was
    // asked to open.
    return dados.IdRequisitante == requisitanteLogado();
}

QString TfDadosReqRequisitantes::logNovaRequisicao() const { return QStringLiteral("Nova requisição gerada:"); }

void TfDadosReqRequisitantes::FormShow()
{
    // The base runs first, and then the code and requester fields and both requester buttons are
    // locked again, whatever the base enabled. Only "Nova" goes on to fill in the requester.
    TfDadosRequisicoes::FormShow();
    for (TEditQ* campo : {edCodigo, edCodigoRequisitante})
        campo->setReadOnly(true);
    btnBRequisitante->setEnabled(false);
    btnNRequisitante->setEnabled(false);
    if (Operacao != QLatin1String("Nova"))
        return;
    try {
        qm::ClientDataSet requisitante;
        requisitante.open(dmConexao()->SQLCHA,
                          QStringLiteral("SELECT r.codigo, r.nome AS nome_requisitante, d.nome as nome_departamento "
                                         "FROM requisitantes r LEFT OUTER JOIN departamentos d ON (r.id_departamento = "
                                         "d.id_departamento) WHERE r.id_requisitante = :id_requisitante "),
                          {{QStringLiteral("id_requisitante"), requisitanteLogado()}});
        // A logged-in user with no requester row cannot open a new requisition: the message is
        // shown and the screen closes.
        if (requisitante.isEmpty()) {
            MensagemInformacao(QStringLiteral("Requisitante não encontrado."));
            fecha();
            return;
        }
        // IdRequisitante is set only after the requester row has been found. This is the same id
        // the query used, not a value taken from a field.
        IdRequisitante = requisitanteLogado();
        edCodigoRequisitante->setText(requisitante.asString(QStringLiteral("CODIGO")));
        edNomeRequisitante->setText(requisitante.asString(QStringLiteral("NOME_REQUISITANTE")));
        edDepartamento->setText(requisitante.asString(QStringLiteral("NOME_DEPARTAMENTO")));
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        fecha();
    }
}

void TfDadosReqRequisitantes::btnMotivoClick()
{
    // Any situation but "C" goes to the base's reason button. A cancelled requisition opens the
    // requester's cancellation dialog in "Consultar" mode, which shows the stored date and reason
    // read-only.
    if (situacao_ != QLatin1String("C")) {
        TfDadosRequisicoes::btnMotivoClick();  // the stock room's reproval, to read
        return;
    }
    fCancelarReqRequisitantes()->Operacao = QStringLiteral("Consultar");
    fCancelarReqRequisitantes()->IdRequisicao = IdRequisicao;
    fCancelarReqRequisitantes()->exec();
}

void TfDadosReqRequisitantes::btnObservacoesClick() { fObsReqRequisitantes()->exec(); }

// ---- cancellation ----------------------------------------------------------------------------

TfMotivoRequisicoes::Textos TfCancelarReqRequisitantes::TextosDoRequisitante()
{
    // Starts from the stock-keeper's texts, which refuse "C", and adds P, R and E with the same
    // text the list's cancel button uses. The two checks therefore refuse the same four letters.
    // The name is changed so this instance has its own object name.
    Textos textos = TextosCancelamento();
    textos.nome = QStringLiteral("fCancelarReqRequisitantes");
    const QString naoAberta =
        QStringLiteral("A requisição não está em aberto. Somente uma requisição em aberto pode ser cancelada.");
    textos.recusas.push_back({QStringLiteral("P"), naoAberta});
    textos.recusas.push_back({QStringLiteral("R"), naoAberta});
    textos.recusas.push_back({QStringLiteral("E"), naoAberta});
    return textos;
}

TfCancelarReqRequisitantes::TfCancelarReqRequisitantes(QWidget* parent)
    : TfCancelarRequisicoes(TextosDoRequisitante(), parent)
{
}

std::pair<QDate, QString> TfCancelarReqRequisitantes::Le()
{
    // Another requester's requisition gives an empty pair: a null date and an empty reason.
    // Exceptions from doRequisitante reach this method's caller.
    if (!doRequisitante(IdRequisicao))
        return {};
    return TfCancelarRequisicoes::Le();
}

bool TfCancelarReqRequisitantes::Aceita(const TDadosRequisicao& dados) const
{
    // Read through LeEstado, this makes another requester's requisition look as if it were gone.
    return dados.IdRequisitante == requisitanteLogado();
}

void TfCancelarReqRequisitantes::Executa(const QDate& data, const QString& motivo)
{
    // Owner and situation again under the requisition's lock: the stock room may have approved
    // it since the list was read.
    DmRequisicoes()->Cancelar(IdRequisicao, data, motivo, requisitanteLogado());
}

// ---- observations ----------------------------------------------------------------------------

TfObsReqRequisitantes::TfObsReqRequisitantes(QWidget* parent) : TfObsRequisicoes(parent)
{
    setObjectName(QStringLiteral("fObsReqRequisitantes"));
}

TfDadosRequisicoes* TfObsReqRequisitantes::Tela() const { return fDadosReqRequisitantes(); }

void TfObsReqRequisitantes::FormShow()
{
    // The dialog closes itself when the screen has no saved requisition yet (id 0), when the
    // requisition is another requester's, or when the ownership read fails (after showing the
    // error).
    const int id = Tela()->IdRequisicao;
    bool dele = false;
    try {
        dele = id != 0 && doRequisitante(id);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
    if (!dele) {
        // The queued call runs only after control returns to the event loop. The dialog is
        // therefore rejected once showing has finished, not from inside FormShow.
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    TfObsRequisicoes::FormShow();
}

// ---- instances -------------------------------------------------------------------------------

TfManutReqRequisitantes* fManutReqRequisitantes()
{
    // Like the other accessors, this builds the instance on the first call and reuses it for the
    // whole run, so each screen keeps its fields between uses.
    static auto* instancia = new TfManutReqRequisitantes;
    return instancia;
}

TfDadosReqRequisitantes* fDadosReqRequisitantes()
{
    static auto* instancia = new TfDadosReqRequisitantes;
    return instancia;
}

TfCancelarReqRequisitantes* fCancelarReqRequisitantes()
{
    static auto* instancia = new TfCancelarReqRequisitantes;
    return instancia;
}

TfObsReqRequisitantes* fObsReqRequisitantes()
{
    static auto* instancia = new TfObsReqRequisitantes;
    return instancia;
}
