/*
 * Lists requisitions and starts every action on the selected one. The filter row and the grid work
 * through dm_, which is the program's DmRequisicoes() when none is given. Filtro chooses between
 * the quick search by code and the full filter built from the situation boxes, the period and the
 * requester. Each action button first passes confere, which checks the permission, that a row is
 * selected and that the row's situation is not refused. It then opens the data screen with an
 * operation and the row's id, or the reprove or cancel dialog, or the report. After a dialog
 * closes, Filtrar runs again so the grid shows the row's new situation.
 */
#include "uManutRequisicoes.h"

#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "CheckBoxQ.h"
#include "ConfirmaExclusao.h"
#include "DBGrid.h"
#include "DataModuleRequisicoes.h"
#include "DataModuleRequisitantes.h"
#include "Dicas.h"
#include "EditQ.h"
#include "FiltrosLista.h"
#include "GridSorting.h"
#include "Mensagens.h"
#include "RelatoriosRequisicoes.h"
#include "RotinasCadastro.h"
#include "uDadosRequisicoes.h"
#include "uMotivosRequisicoes.h"
#include "uFuncoes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;
using qm::cadastros::TemPermissao;

namespace {

// The module name handed to the filter's requester field, one per screen.
const QString kModulo = QStringLiteral("ManutRequisicoes");

} // namespace

TfManutRequisicoes::TfManutRequisicoes(QWidget* parent, TDmRequisicoes* dm)
    : DialogoQ(parent), dm_(dm ? dm : DmRequisicoes())
{
    setObjectName(QStringLiteral("fManutRequisicoes"));
    setWindowTitle(QStringLiteral("Requisições"));
    resize(1050, 620);
    auto* raiz = new QVBoxLayout(this);
    const TFiltrosLista filtros(this, {.caixas = {{QStringLiteral("cbAbertas"), QStringLiteral("Abertas")},
                                                  {QStringLiteral("cbAprovadas"), QStringLiteral("Aprovadas")},
                                                  {QStringLiteral("cbReprovadas"), QStringLiteral("Reprovadas")},
                                                  {QStringLiteral("cbCanceladas"), QStringLiteral("Canceladas")},
                                                  {QStringLiteral("cbEntregues"), QStringLiteral("Entregues")}},
                                       .captionCadastro = QStringLiteral("Requisitante"),
                                       .cadastro = {.nomeCodigo = QStringLiteral("edCodigoRequisitante"),
                                                    .nomeNome = QStringLiteral("edNomeRequisitante"),
                                                    .nomeBusca = QStringLiteral("btnBRequisitante"),
                                                    .lista = QStringLiteral("fManutRequisitantes"),
                                                    .telaLista = QStringLiteral("TfManutRequisitantes"),
                                                    .modulo = kModulo},
                                       .buscas = {{.nomeCampo = QStringLiteral("edBuscaCodigo"),
                                                   .caption = QStringLiteral("Código"),
                                                   .nomeBotao = QStringLiteral("btnFiltrarCodigo")}}});
    // The boxes come back in the order they are listed above, so index 0 is Abertas and index 4 is
    // Entregues. Reordering that list means changing these five lines too.
    gbMostrar = filtros.gbMostrar;
    cbAbertas = filtros.caixas[0];
    cbAprovadas = filtros.caixas[1];
    cbReprovadas = filtros.caixas[2];
    cbCanceladas = filtros.caixas[3];
    cbEntregues = filtros.caixas[4];
    gbFiltro = filtros.gbFiltro;
    edDataInicial = filtros.edDataInicial;
    edDataFinal = filtros.edDataFinal;
    Requisitante = filtros.Cadastro;
    edCodigoRequisitante = Requisitante->edCodigo;
    edNomeRequisitante = Requisitante->edNome;
    btnBRequisitante = Requisitante->btnBusca;
    btnFiltrar = filtros.btnFiltrar;
    gbBuscaRapida = filtros.gbBuscaRapida;
    edBuscaCodigo = filtros.buscas[0];
    btnFiltrarCodigo = filtros.botoesBusca[0];
    raiz->addLayout(filtros.linha);

    dbgRequisicoes = new DBGrid(this);
    dbgRequisicoes->setObjectName(QStringLiteral("dbgRequisicoes"));
    // The grid shows dm_->CdsRequisicoes, and both the filters and the title-click sorting act on
    // that same data set.
    dbgRequisicoes->setDataSet(&dm_->CdsRequisicoes);
    // A cancelled requisition stands out in red.
    dbgRequisicoes->dataSetModel()->setRedRows(QStringLiteral("SITUACAO"), QStringLiteral("C"));
    raiz->addWidget(dbgRequisicoes, 1);

    auto* botoes1 = new QHBoxLayout;
    btnNova = BotaoNaLinha(this, botoes1, QStringLiteral("btnNova"), QStringLiteral("Nova"));
    btnContinuar = BotaoNaLinha(this, botoes1, QStringLiteral("btnContinuar"), QStringLiteral("Continuar"));
    btnAprovar = BotaoNaLinha(this, botoes1, QStringLiteral("btnAprovar"), QStringLiteral("Aprovar"));
    btnEntregar = BotaoNaLinha(this, botoes1, QStringLiteral("btnEntregar"), QStringLiteral("Entregar"));
    btnReprovar = BotaoNaLinha(this, botoes1, QStringLiteral("btnReprovar"), QStringLiteral("Reprovar"));
    btnCancelar = BotaoNaLinha(this, botoes1, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));
    btnExcluir = BotaoNaLinha(this, botoes1, QStringLiteral("btnExcluir"), QStringLiteral("Excluir"));
    botoes1->addStretch(1);
    raiz->addLayout(botoes1);
    auto* botoes2 = new QHBoxLayout;
    btnConsultar = BotaoNaLinha(this, botoes2, QStringLiteral("btnConsultar"), QStringLiteral("Consultar"));
    btnImprimir = BotaoNaLinha(this, botoes2, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    btnImprimirSemValor =
        BotaoNaLinha(this, botoes2, QStringLiteral("btnImprimirSemValor"), QStringLiteral("Imprimir(Sem Valores)"));
    btnAlterarDados = BotaoNaLinha(this, botoes2, QStringLiteral("btnAlterarDados"), QStringLiteral("Alterar Dados"));
    botoes2->addStretch(1);
    btnFechar = BotaoNaLinha(this, botoes2, QStringLiteral("btnFechar"), QStringLiteral("Fechar"));
    raiz->addLayout(botoes2);
    OrdemTabDoLayout();

    AplicaDica(btnBRequisitante, QStringLiteral("Busca Requisitante"),
               {QStringLiteral("Abre a tela de busca de requisitantes por nome.")});
    AplicaDica(edCodigoRequisitante, QStringLiteral("Código do Requisitante"),
               {QStringLiteral("Digite o código do requisitante ou "),
                QStringLiteral("F5 - Abre a tela de busca de requisitantes por nome")});

    // The requester name is filled only on leaving the code field, so typing alone leaves the old
    // name until the cursor moves on.
    connect(edCodigoRequisitante, &TEditQ::exited, this, &TfManutRequisicoes::edCodigoRequisitanteExit);
    connect(btnFiltrar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnFiltrarClick);
    connect(btnFiltrarCodigo, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnFiltrarCodigoClick);
    connect(dbgRequisicoes, &DBGrid::titleClicked, this, &TfManutRequisicoes::dbgRequisicoesTitleClick);
    connect(btnNova, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnNovaClick);
    connect(btnAlterarDados, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnAlterarDadosClick);
    connect(btnContinuar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnContinuarClick);
    connect(btnAprovar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnAprovarClick);
    connect(btnEntregar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnEntregarClick);
    connect(btnReprovar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnReprovarClick);
    connect(btnCancelar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnCancelarClick);
    connect(btnExcluir, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnExcluirClick);
    connect(btnConsultar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnConsultarClick);
    connect(btnImprimir, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnImprimirClick);
    connect(btnImprimirSemValor, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnImprimirSemValorClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfManutRequisicoes::btnFecharClick);
}

// The default period is set before the first Filtrar so that query already uses it. The initial
// sort comes after filtering, because it orders the rows just loaded.
void TfManutRequisicoes::FormShow()
{
    PeriodoPadrao(edDataInicial, edDataFinal);
    Filtrar();
    // Every opening starts on the issue date, ascending.
    OrdenaAoAbrir(dm_->CdsRequisicoes, *dbgRequisicoes, 1);
    dbgRequisicoes->setFocus();
}

// Filtrar is the only place the list is queried. It uses the quick-search path while Filtro is
// "Codigo" and the full filter otherwise. Any exception from either path becomes an error message,
// so the refresh that every action makes after its dialog never breaks that action.
void TfManutRequisicoes::Filtrar()
{
    try {
        if (Filtro == QLatin1String("Codigo")) {
            // Only the digits are kept. For example, "RQ-0012" becomes "0012" and then 12, while
            // an entry with no digits becomes 0.
            dm_->FiltrarCodigo(SomenteNumeros(edBuscaCodigo->text()).toInt(), 0, dbgRequisicoes);
            return;
        }
        TFiltroRequisicoes filtro = filtroDaTela();
        // A non-numeric or empty code gives 0, which leaves the requester out of the filter. For
        // example, code 57 not found gives IdRequisitante -1 and turns all five situations off.
        if (const int codigo = edCodigoRequisitante->text().trimmed().toInt(); codigo != 0) {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(codigo);
            // A requester that is not there asks for nobody's requisitions.
            filtro.IdRequisitante = requisitante.encontrado ? requisitante.id : -1;
            if (!requisitante.encontrado)
                filtro.Abertas = filtro.Aprovadas = filtro.Reprovadas = filtro.Canceladas = filtro.Entregues = false;
        }
        dm_->Filtrar(filtro, dbgRequisicoes);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
}

// Reads only the situation boxes and the period. Filtrar adds the requester afterwards, and the
// quick search by code never uses this.
TFiltroRequisicoes TfManutRequisicoes::filtroDaTela() const
{
    TFiltroRequisicoes filtro;
    filtro.Abertas = cbAbertas->isChecked();
    filtro.Aprovadas = cbAprovadas->isChecked();
    filtro.Reprovadas = cbReprovadas->isChecked();
    filtro.Canceladas = cbCanceladas->isChecked();
    filtro.Entregues = cbEntregues->isChecked();
    filtro.DataInicial = edDataInicial->date();
    filtro.DataFinal = edDataFinal->date();
    return filtro;
}

// Clearing Filtro also makes every later refresh after an action use the full filter again.
void TfManutRequisicoes::btnFiltrarClick()
{
    Filtro.clear();
    Filtrar();
}

void TfManutRequisicoes::btnFiltrarCodigoClick()
{
    // Stays set after the click, so the refreshes that follow Nova, Aprovar and the other actions
    // keep the quick search until Filtrar is clicked.
    Filtro = QStringLiteral("Codigo");
    Filtrar();
}

// The name is cleared first so a stale name never stays beside a new code. Code 0 (empty or
// non-numeric) stops here without a message. An unknown code shows a message and puts the cursor
// back in the field. A query error shows only the error and leaves the cursor where it went.
void TfManutRequisicoes::edCodigoRequisitanteExit()
{
    edNomeRequisitante->clear();
    const int codigo = edCodigoRequisitante->text().trimmed().toInt();
    if (codigo == 0)
        return;
    try {
        const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(codigo);
        if (requisitante.encontrado) {
            edNomeRequisitante->setText(requisitante.nome);
            return;
        }
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    MensagemInformacao(QStringLiteral("Requisitante não cadastrado, tente outro código."));
    edCodigoRequisitante->setFocus();
}

void TfManutRequisicoes::dbgRequisicoesTitleClick(int coluna)
{
    qm::ClientDataSet& lista = dm_->CdsRequisicoes;
    // Sorting is skipped while the data set is not active, for example when the list has not been
    // loaded yet.
    if (lista.isActive())
        OrdenaGrid(lista, *dbgRequisicoes, coluna, InverteOrdemColuna(lista, coluna));
}

// Every permission check of this screen passes through here, both directly and from confere.
bool TfManutRequisicoes::permite(const QString& permissao) { return TemPermissao(permissao); }

// The checks run in a fixed order. Without the permission, nothing else is checked or shown. Id 0
// means no row is selected. The row's situation is then compared with each refusal in turn, and
// the first match shows its text. With no refusals, any situation passes; Cancelar, Excluir and
// Consultar call it that way. For example, Entregar on a row in situation "E" shows "A requisição
// já foi entregue." and opens nothing.
bool TfManutRequisicoes::confere(const QString& permissao, const QString& naoSelecionada,
                                 const std::vector<std::pair<QString, QString>>& recusas)
{
    if (!permite(permissao))
        return false;
    if (dm_->IdAtual() == 0) {
        MensagemInformacao(naoSelecionada);
        return false;
    }
    const QString situacao = dm_->SituacaoAtual();
    for (const auto& [codigo, texto] : recusas)
        if (situacao == codigo) {
            MensagemInformacao(texto);
            return false;
        }
    return true;
}

// Operacao and IdRequisicao are set before exec because the data screen reads them when shown. The
// list is refreshed whatever the screen's result, since items may have been reserved even without
// Gravar.
void TfManutRequisicoes::abreDados(const QString& operacao, int idRequisicao)
{
    TfDadosRequisicoes* dados = fDadosRequisicoes();
    dados->Operacao = operacao;
    dados->IdRequisicao = idRequisicao;
    dados->exec();
    Filtrar();
}

namespace {

// The situations other than open, each refused with `texto`.
std::vector<std::pair<QString, QString>> soAbertas(const QString& texto)
{
    // These four codes are refused, so Alterar, Continuar and Aprovar pass only a row whose
    // situation is none of them.
    return {{QStringLiteral("P"), texto}, {QStringLiteral("R"), texto}, {QStringLiteral("C"), texto},
            {QStringLiteral("E"), texto}};
}

} // namespace

// Needs no selected row. Id 0 with "Nova" makes the data screen start a requisition from its
// header.
void TfManutRequisicoes::btnNovaClick()
{
    if (permite(QStringLiteral("03.01")))
        abreDados(QStringLiteral("Nova"), 0);
}

void TfManutRequisicoes::btnAlterarDadosClick()
{
    if (confere(QStringLiteral("03.02"), QStringLiteral("É necessário selecionar a requisição que deseja alterar."),
                soAbertas(QStringLiteral("A requisição não está aberta, somente requisições em aberto podem ser "
                                         "alteradas."))))
        abreDados(QStringLiteral("Alterar"), dm_->IdAtual());
}

void TfManutRequisicoes::btnContinuarClick()
{
    if (confere(QStringLiteral("03.03"), QStringLiteral("É necessário selecionar a requisição que deseja continuar."),
                soAbertas(QStringLiteral("A requisição não está aberta, somente requisições em aberto podem ser "
                                         "continuadas."))))
        abreDados(QStringLiteral("Continuar"), dm_->IdAtual());
}

void TfManutRequisicoes::btnAprovarClick()
{
    if (confere(QStringLiteral("03.04"), QStringLiteral("É necessário selecionar a requisição que deseja aprovar."),
                soAbertas(QStringLiteral("A requisição não está em aberto, somente requisições em aberto podem ser "
                                         "aprovadas."))))
        abreDados(QStringLiteral("Aprovar"), dm_->IdAtual());
}

// Only "C", "E" and "R" are refused. A row in "P", which soAbertas refuses, is accepted here along
// with the rows soAbertas lets through.
void TfManutRequisicoes::btnEntregarClick()
{
    if (confere(QStringLiteral("03.05"), QStringLiteral("É necessário selecionar a requisição que deseja entregar."),
                {{QStringLiteral("C"),
                  QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser entregues")},
                 {QStringLiteral("E"), QStringLiteral("A requisição já foi entregue.")},
                 {QStringLiteral("R"),
                  QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser entregues.")}}))
        abreDados(QStringLiteral("Entregar"), dm_->IdAtual());
}

// Refuses "R", "C" and "E", so a row in "P" can still be reprovada. The dialog gets its operation
// and id before exec, and the list is refreshed after it closes.
void TfManutRequisicoes::btnReprovarClick()
{
    if (!confere(QStringLiteral("03.06"), QStringLiteral("É necessário selecionar a requisição que deseja reprovar."),
                 {{QStringLiteral("R"), QStringLiteral("A requisição já foi reprovada.")},
                  {QStringLiteral("C"),
                   QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser reprovada.")},
                  {QStringLiteral("E"),
                   QStringLiteral("A requisição já foi entregue. Uma requisição entregue não pode ser reprovada.")}}))
        return;
    fReprovarRequisicoes()->Operacao = QStringLiteral("Reprovar");
    fReprovarRequisicoes()->IdRequisicao = dm_->IdAtual();
    fReprovarRequisicoes()->exec();
    Filtrar();
}

// No situation is refused here. Any selected row reaches the dialog, whose own checks are not part
// of this screen.
void TfManutRequisicoes::btnCancelarClick()
{
    if (!confere(QStringLiteral("03.07"),
                 QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que deseja cancelar e "
                                "clique no botão \"Cancelar\".")))
        return;
    fCancelarRequisicoes()->Operacao = QStringLiteral("Cancelar");
    fCancelarRequisicoes()->IdRequisicao = dm_->IdAtual();
    fCancelarRequisicoes()->exec();
    Filtrar();
}

void TfManutRequisicoes::btnExcluirClick()
{
    if (!confere(QStringLiteral("03.08"),
                 QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que deseja excluir e "
                                "clique no botão \"Excluir\".")))
        return;
    // The confirmation describes the current row by code, date and requester, so it names the row
    // about to go.
    if (!ConfirmaExclusao(QStringLiteral("Confirma a exclusão desta requisição ?"),
                          DescreveLinhaAtual(dm_->CdsRequisicoes,
                                             {{QStringLiteral("Código"), QStringLiteral("CODIGO")},
                                              {QStringLiteral("Data"), QStringLiteral("DATA")},
                                              {QStringLiteral("Requisitante"), QStringLiteral("NOME_REQUISITANTE")}})))
        return;
    // The id and code are read before the work starts, so the log line names this row whatever
    // Excluir does to the current record.
    const int id = dm_->IdAtual();
    const QString codigo = dm_->CdsRequisicoes.asString(QStringLiteral("CODIGO"));
    // The log line and the deletion run inside the same GravaNaTransacao call. A returned message
    // means the deletion failed; it is shown after the fixed text and the list is not refreshed.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        qm::cadastros::GeraLog(QStringLiteral("Exclusão de requisição, código:") + codigo);
        dm_->Excluir(id);
    });
    if (erro) {
        MensagemInformacao(QStringLiteral("Não foi possível excluir a requisição, mensagem:") + *erro);
        return;
    }
    // Refreshing before the success message means the deleted row is already gone from the grid
    // when the message appears.
    Filtrar();
    MensagemInformacao(QStringLiteral("Requisição excluída com sucesso."));
}

void TfManutRequisicoes::btnConsultarClick()
{
    // Consulting accepts every situation, including cancelled and delivered rows.
    if (confere(QStringLiteral("03.09"), QStringLiteral("É necessário selecionar a requisição que deseja consultar.")))
        abreDados(QStringLiteral("Consultar"), dm_->IdAtual());
}

// Both print buttons share these checks, each with its own permission. Cancelled and reproved rows
// are refused, and every other situation prints.
bool TfManutRequisicoes::podeImprimir(const QString& permissao)
{
    return confere(permissao,
                   QStringLiteral("Nenhuma requisição foi selecionada. Selecione a requisição que deseja imprimir e "
                                  "clique no botão \"Imprimir\"."),
                   {{QStringLiteral("C"),
                     QStringLiteral("A requisição está cancelada, requisições canceladas não podem ser impressas")},
                    {QStringLiteral("R"),
                     QStringLiteral("A requisição está reprovada, requisições reprovadas não podem ser impressas.")}});
}

void TfManutRequisicoes::btnImprimirClick()
{
    // true prints the requisition with its values.
    if (podeImprimir(QStringLiteral("03.10")))
        GeraRequisicao(dm_->IdAtual(), true);
}

void TfManutRequisicoes::btnImprimirSemValorClick()
{
    // false prints the same requisition without values.
    if (podeImprimir(QStringLiteral("03.11")))
        GeraRequisicao(dm_->IdAtual(), false);
}

// Closing always ends the dialog as Rejected, so a caller never sees an accepted result from this
// screen.
void TfManutRequisicoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfManutRequisicoes* fManutRequisicoes()
{
    // Created on the first call with no parent and returned on every later call. Its filters, sort
    // and Filtro therefore carry over between openings.
    static auto* instancia = new TfManutRequisicoes;
    return instancia;
}
