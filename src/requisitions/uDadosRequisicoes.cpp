/*
 * Runs the requisition data dialog for the operation named in Operacao before exec: Nova,
 * Continuar, Alterar, Aprovar, Entregar or Consultar. FormShow clears and unlocks the screen each
 * time, because the instance is reused. Except for Nova, it then loads the requisition through the
 * data module and locks or unlocks header and item fields for the operation. A new requisition
 * must first save its header in gravaCabecalho, which yields IdRequisicao, before any item can be
 * added. Items come through TLinhaProduto and its lot part and are checked against available
 * stock. The data module then writes them in a transaction, after which abreItens reopens the grid
 * and the total label is refreshed. Approval and delivery re-read the requisition's status from
 * the database and refuse by status code before writing.
 */
#include "uDadosRequisicoes.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "ConfiguracoesRequisicoes.h"
#include "DBGrid.h"
#include "DataModuleConexao.h"
#include "DataModuleProdutos.h"
#include "DataModuleRequisicoes.h"
#include "DataModuleRequisitantes.h"
#include "Dicas.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "LabelQ.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "PecaLote.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uDadosCadastro.h"
#include "uDadosRequisitantes.h"
#include "uFuncoes.h"
#include "uMovimentacaoEstoque.h"
#include "uMotivosRequisicoes.h"
#include "uObsRequisicoes.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

using qm::Decimal;
using qm::cadastros::GeraLog;
using qm::cadastros::GravaNaTransacao;
using qm::cadastros::MensagemDe;

namespace {

// Shared by the requester exit check and the stock change check, so both refuse with the same
// text.
const QString kNaoPodeEstoque = QStringLiteral("Esse requisitante não realizar saídas de produtos desse estoque.");

// "Valor Total R$ 1.234,56": the total as money with `casas` decimals.
QString textoTotal(const QString& inicio, Decimal total, int casas)
{
    return inicio + TEditQ::formataNumero(total, casas, true, false);
}

} // namespace

TfDadosRequisicoes::TfDadosRequisicoes(QWidget* parent, TDmRequisicoes* dm, const QString& modulo)
    : DialogoQ(parent), dm_(dm ? dm : DmRequisicoes())
{
    setObjectName(QStringLiteral("fDadosRequisicoes"));
    setWindowTitle(QStringLiteral("Dados de Requisições"));
    resize(1000, 680);
    auto* raiz = new QVBoxLayout(this);

    // ---- header --------------------------------------------------------------------------------
    gbDadosRequisicao = new QGroupBox(QStringLiteral("Dados da Requisição"), this);
    gbDadosRequisicao->setObjectName(QStringLiteral("gbDadosRequisicao"));
    auto* cabecalho = new QVBoxLayout(gbDadosRequisicao);
    auto* linha1 = new QHBoxLayout;
    cbEstoque = new TComboBoxQ(this);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    cbEstoque->setMinimumWidth(250);
    ColunaRotulada(this, linha1, QStringLiteral("Estoque"), cbEstoque, QStringLiteral("lbEstoque"));
    edCodigo = NovoEditQ(this, QStringLiteral("edCodigo"), 9);
    edCodigo->setNumero(true);
    edCodigo->setFixedWidth(90);
    ColunaRotulada(this, linha1, QStringLiteral("Código"), edCodigo, QStringLiteral("lbCodigo"));
    edData = NovoEditQ(this, QStringLiteral("edData"), 10);
    edData->setData(true);
    edData->setFixedWidth(110);
    ColunaRotulada(this, linha1, QStringLiteral("Data"), edData, QStringLiteral("lbData"));
    linha1->addStretch(1);
    cabecalho->addLayout(linha1);

    auto* linha2 = new QHBoxLayout;
    Requisitante = new TCampoCodigoCadastro(
        {.nomeCodigo = QStringLiteral("edCodigoRequisitante"),
         .nomeNome = QStringLiteral("edNomeRequisitante"),
         .nomeBusca = QStringLiteral("btnBRequisitante"),
         .nomeNovo = QStringLiteral("btnNRequisitante"),
         .lista = QStringLiteral("fManutRequisitantes"),
         .telaLista = QStringLiteral("TfManutRequisitantes"),
         .modulo = modulo,
         .abreNovo = [] { AbreInclusaoFora(fDadosRequisitantes(), QStringLiteral("01.06.01")); }},
        this);
    // Aliases to the widgets the requester composite built, so the handlers and locks below can
    // address them directly.
    edCodigoRequisitante = Requisitante->edCodigo;
    edNomeRequisitante = Requisitante->edNome;
    btnBRequisitante = Requisitante->btnBusca;
    btnNRequisitante = Requisitante->btnNovo;
    ColunaRotulada(this, linha2, QStringLiteral("Requisitante"), Requisitante, QStringLiteral("lbRequisitante"));
    edDepartamento = NovoEditQ(this, QStringLiteral("edDepartamento"), 50);
    // The department is never typed. It is filled from the requester lookup in
    // edCodigoRequisitanteExit.
    SomenteLeitura(edDepartamento);
    ColunaRotulada(this, linha2, QStringLiteral("Departamento"), edDepartamento, QStringLiteral("lbDepartamento"));
    edDataAprovacao = NovoEditQ(this, QStringLiteral("edDataAprovacao"), 10);
    edDataAprovacao->setData(true);
    edDataAprovacao->setDataRequerida(false);  // asked by the approval and the delivery
    edDataAprovacao->setFixedWidth(110);
    lbDataAprovacao = ColunaRotulada(this, linha2, QStringLiteral("Data da Aprovação"), edDataAprovacao,
                                     QStringLiteral("lbDataAprovacao"));
    edDataEntrega = NovoEditQ(this, QStringLiteral("edDataEntrega"), 10);
    edDataEntrega->setData(true);
    edDataEntrega->setDataRequerida(false);
    edDataEntrega->setFixedWidth(110);
    lbDataEntrega =
        ColunaRotulada(this, linha2, QStringLiteral("Data da Entrega"), edDataEntrega, QStringLiteral("lbDataEntrega"));
    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    ColunaRotulada(this, linha2, QString(), btnGravar);
    cabecalho->addLayout(linha2);
    raiz->addWidget(gbDadosRequisicao);

    // ---- items ---------------------------------------------------------------------------------
    gbProdutosRequisicao = new QGroupBox(QStringLiteral("Produtos da Requisição"), this);
    gbProdutosRequisicao->setObjectName(QStringLiteral("gbProdutosRequisicao"));
    auto* produtos = new QVBoxLayout(gbProdutosRequisicao);
    Produto = new TLinhaProduto(this, {.moduloBusca = modulo,
                                       .novoProduto = false,
                                       .nomeCodigo = QStringLiteral("edCodigoProduto"),
                                       .nomeDescricao = QStringLiteral("edDescricaoProduto"),
                                       .nomeUnidade = QStringLiteral("edUnidadeProduto"),
                                       .dicaCodigo = QStringLiteral("Digite o código do do produto ou "),
                                       .dicaF7 = false,
                                       .naoCadastradoBarras = QStringLiteral("Produto não cadastrado, tente outro código."),
                                       .emprestimo = true,
                                       .aplicacao = true});
    // Hooks the product row calls back into. It asks the screen which stock is selected and which
    // field should take focus, and hands each product it finds to mostraProduto.
    Produto->ganchos = {
        .idEstoque = [this] { return IdEstoque(); },
        .campoProduto = [this] { return campoProduto(); },
        .produtoInativo =
            [](bool) { return QStringLiteral("O produto está inativo, produtos inativos não podem ser requisitados."); },
        .recusa = {},
        .mostra = [this](const TProdutoEstoque& produto, bool mudou) { mostraProduto(produto, mudou); }};
    // Aliases to the product row's widgets, used by the lock, clear and check code below.
    edCodigoProduto = Produto->edCodigo;
    edCodigoBarras = Produto->edCodigoBarras;
    edDescricaoProduto = Produto->edDescricao;
    edUnidadeProduto = Produto->edUnidade;
    btnBProduto = Produto->btnBProduto;
    edQuantidadeAtual = Produto->edQuantidadeAtual;
    edQuantidade = Produto->edQuantidade;
    edValorUnitario = Produto->edValorUnitario;
    edValorTotal = Produto->edValorTotal;
    edConsumivel = Produto->edConsumivel;
    edDataDevolucao = Produto->edDataDevolucao;
    cbAplicacao = Produto->cbAplicacao;
    btnNAplicacao = Produto->btnNAplicacao;
    Lote = Produto->CriaLote(false);
    cbLote = Lote->cbLote;
    edValidade = Lote->edValidade;
    edQuantidadeLote = Lote->edQuantidadeLote;

    auto* p1 = new QHBoxLayout;
    ColunaRotulada(this, p1, QStringLiteral("Código Produto"), edCodigoProduto, QStringLiteral("lbCodigoProduto"));
    ColunaRotulada(this, p1, QStringLiteral("Código de Barras"), edCodigoBarras, QStringLiteral("lbCodigoBarras"));
    ColunaRotulada(this, p1, QString(), btnBProduto);
    ColunaRotulada(this, p1, QStringLiteral("Descrição do Produto"), edDescricaoProduto,
                   QStringLiteral("lbDescricaoProduto"));
    ColunaRotulada(this, p1, QStringLiteral("Unidade"), edUnidadeProduto, QStringLiteral("lbUnidadeProduto"));
    produtos->addLayout(p1);
    auto* p2 = new QHBoxLayout;
    ColunaRotulada(this, p2, QStringLiteral("Quantidade Atual"), edQuantidadeAtual, QStringLiteral("lbQuantidadeAtual"));
    {
        // One statement each: the order of a call's arguments is not the order they are placed in.
        TLabelQ* lote = ColunaRotulada(this, p2, QStringLiteral("Lote"), cbLote, QStringLiteral("lbLote"));
        TLabelQ* validade = ColunaRotulada(this, p2, QStringLiteral("Validade"), edValidade, QStringLiteral("lbValidade"));
        TLabelQ* quantidade = ColunaRotulada(this, p2, QStringLiteral("Quantidade no Lote"), edQuantidadeLote,
                                             QStringLiteral("lbQuantidadeLote"));
        Lote->Rotulos(lote, validade, quantidade);
    }
    ColunaRotulada(this, p2, QStringLiteral("Quantidade"), edQuantidade, QStringLiteral("lbQuantidade"));
    ColunaRotulada(this, p2, QStringLiteral("Valor Unitário"), edValorUnitario, QStringLiteral("lbValorUnitario"));
    ColunaRotulada(this, p2, QStringLiteral("Valor Total"), edValorTotal, QStringLiteral("lbValorTotal"));
    p2->addStretch(1);
    produtos->addLayout(p2);
    auto* p3 = new QHBoxLayout;
    Produto->ColocaSaida(p3);
    btnIncluirItem = new TBitBtnQ(QStringLiteral("Incluir Item"), this);
    btnIncluirItem->setObjectName(QStringLiteral("btnIncluirItem"));
    ColunaRotulada(this, p3, QString(), btnIncluirItem);
    p3->addStretch(1);
    produtos->addLayout(p3);
    dbgProdutosRequisicao = new DBGrid(this);
    dbgProdutosRequisicao->setObjectName(QStringLiteral("dbgProdutosRequisicao"));
    // The grid shows the data module's item dataset directly. Reopening that dataset in abreItens
    // is what refreshes it.
    dbgProdutosRequisicao->setDataSet(&dm_->CdsProdutosRequisicao);
    produtos->addWidget(dbgProdutosRequisicao, 1);
    auto* p4 = new QHBoxLayout;
    btnExcluirItem = new TBitBtnQ(QStringLiteral("Excluir Item"), this);
    btnExcluirItem->setObjectName(QStringLiteral("btnExcluirItem"));
    p4->addWidget(btnExcluirItem);
    p4->addStretch(1);
    lbTotal = new TLabelQ(QStringLiteral("Valor Total: R$ 0,00"), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    p4->addWidget(lbTotal);
    produtos->addLayout(p4);
    raiz->addWidget(gbProdutosRequisicao, 1);

    // ---- buttons -------------------------------------------------------------------------------
    auto* botoes = new QHBoxLayout;
    btnMotivo = new TBitBtnQ(QStringLiteral("Motivo da Reprovação"), this);
    btnMotivo->setObjectName(QStringLiteral("btnMotivo"));
    // Hidden on each show. Only Consultar of a reproved or cancelled requisition shows it again.
    btnMotivo->hide();
    btnObservacoes = new TBitBtnQ(QStringLiteral("Observações"), this);
    btnObservacoes->setObjectName(QStringLiteral("btnObservacoes"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnMotivo);
    botoes->addWidget(btnObservacoes);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    OrdemTabDoLayout();

    AplicaDica(btnNRequisitante, QStringLiteral("Novo Requisitante"),
               {QStringLiteral("Abre a tela de cadastro de requisitantes para cadastrar um novo requisitante.")});
    AplicaDica(btnBRequisitante, QStringLiteral("Busca Requisitante"),
               {QStringLiteral("Abre a tela de busca de requisitantes por nome.")});
    AplicaDica(edCodigoRequisitante, QStringLiteral("Código do Requisitante"),
               {QStringLiteral("Digite o código do requisitante ou "),
                QStringLiteral("F5 - Abre a tela de busca de requisitantes por nome"),
                QStringLiteral("F7 - Cadastra um novo requisitante")});

    // The stock combo's focus events drive estoqueAoEntrar_ and cbEstoqueExit through eventFilter.
    cbEstoque->installEventFilter(this);
    // Installed after the product row's own filter, so it sees Enter in the quantity first.
    edQuantidade->installEventFilter(this);
    connect(edCodigo, &TEditQ::exited, this, &TfDadosRequisicoes::edCodigoExit);
    connect(edCodigoRequisitante, &TEditQ::exited, this, &TfDadosRequisicoes::edCodigoRequisitanteExit);
    connect(edQuantidade, &TEditQ::exited, this, &TfDadosRequisicoes::edQuantidadeExit);
    // Fires for any lookup, but only a barcode scan with the local auto-include setting at "S"
    // leads to an automatic add.
    connect(Produto, &TLinhaProduto::encontrado, this, [this](bool porCodigoBarras) {
        // Scanning is enough: the item goes in with quantity 1 once the lookup has finished.
        if (porCodigoBarras && ambiente().AMB_REQ_GravarItemCodBar == QLatin1String("S"))
            QTimer::singleShot(0, this, [this] {
                // By the time the timer fires, the items may have been locked or the dialog
                // closed. Either case drops the automatic add.
                if (btnIncluirItem->isEnabled() && isVisible())
                    btnIncluirItemClick();
            });
    });
    connect(btnGravar, &QAbstractButton::clicked, this, &TfDadosRequisicoes::btnGravarClick);
    connect(btnIncluirItem, &QAbstractButton::clicked, this, &TfDadosRequisicoes::btnIncluirItemClick);
    connect(btnExcluirItem, &QAbstractButton::clicked, this, &TfDadosRequisicoes::btnExcluirItemClick);
    connect(btnMotivo, &QAbstractButton::clicked, this, &TfDadosRequisicoes::btnMotivoClick);
    connect(btnObservacoes, &QAbstractButton::clicked, this, &TfDadosRequisicoes::btnObservacoesClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfDadosRequisicoes::btnFecharClick);
    connect(dbgProdutosRequisicao, &DBGrid::titleClicked, this, &TfDadosRequisicoes::dbgProdutosRequisicaoTitleClick);
}

int TfDadosRequisicoes::IdEstoque() const
{
    // 0 when nothing is selected, for instance if carregaEstoques failed on an empty list.
    // Otherwise it is the ID_ESTOQUE stored as the item's data.
    return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt();
}

TEditQ* TfDadosRequisicoes::campoProduto() const
{
    // Only an explicit "N" sends focus to the product code. Any other stored value picks the
    // barcode field.
    return ambiente().AMB_REQ_FocoCodBar == QLatin1String("N") ? edCodigoProduto : edCodigoBarras;
}

// Normalises the typed code for log texts: " 0042 " gives "42", and text that is not a number
// gives "0".
QString TfDadosRequisicoes::codigoTexto() const { return QString::number(edCodigo->text().trimmed().toInt()); }

void TfDadosRequisicoes::carregaEstoques()
{
    qm::ClientDataSet estoques;
    try {
        // On a failed query the combo is left as it was and the error is shown. The dialog still
        // opens.
        estoques.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM estoques ORDER BY nome"));
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbEstoque, estoques, QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME"));
}

void TfDadosRequisicoes::limpaProduto()
{
    Produto->Limpa();
    Lote->Mostra(false);
    Produto->MostraDevolucao(false);
    Produto->MostraAplicacao(false);
    // A cleared row starts at quantity 1, so a scan with Enter adds one unit. It also forgets any
    // quantity already warned about.
    edQuantidade->setValor(Decimal(1));
    quantidadeAvisada_.reset();
}

void TfDadosRequisicoes::limpaCampos()
{
    edCodigo->clear();
    Requisitante->Limpa();
    edDepartamento->clear();
    // A cleared header dates the requisition today.
    edData->setDate(QDate::currentDate());
    edDataAprovacao->clear();
    edDataEntrega->clear();
    lbTotal->setText(QStringLiteral("Valor Total R$ 0,00"));
    limpaProduto();
}

// The edits become read-only rather than disabled, so their values stay visible. The combo and the
// requester buttons are disabled instead.
void TfDadosRequisicoes::travaCabecalho(bool trava)
{
    cbEstoque->setEnabled(!trava);
    for (TEditQ* campo : {edCodigo, edData, edCodigoRequisitante})
        campo->setReadOnly(trava);
    btnBRequisitante->setEnabled(!trava);
    btnNRequisitante->setEnabled(!trava);
}

// Locks only the entry of a new item. The delete button and the grid are set separately by each
// operation.
void TfDadosRequisicoes::travaProdutos(bool trava)
{
    for (TEditQ* campo : {edCodigoProduto, edCodigoBarras, edQuantidade, edValorUnitario})
        campo->setReadOnly(trava);
    btnBProduto->setEnabled(!trava);
    btnIncluirItem->setEnabled(!trava);
}

void TfDadosRequisicoes::mostraDatas(bool aprovacao, bool entrega)
{
    lbDataAprovacao->setVisible(aprovacao);
    edDataAprovacao->setVisible(aprovacao);
    lbDataEntrega->setVisible(entrega);
    edDataEntrega->setVisible(entrega);
}

void TfDadosRequisicoes::FormShow()
{
    const Ambiente& amb = ambiente();
    Produto->DicaQuantidade(QStringLiteral("Digite a quantidade que deseja requisitar ou "));
    btnMotivo->hide();
    // Decimals are read from the environment on each show, so a change to the settings applies the
    // next time the dialog opens.
    for (TEditQ* campo : {edQuantidadeAtual, edQuantidade, edQuantidadeLote})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisQUANTIDADE);
    for (TEditQ* campo : {edValorUnitario, edValorTotal})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisVALOR);
    // Every show starts blank and unlocked; the branches below then lock what their operation
    // needs.
    limpaCampos();
    carregaEstoques();
    // Cleared so that a new requisition has no status until its header is saved, which sets "A".
    situacao_.clear();

    travaCabecalho(false);
    travaProdutos(false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnGravar, btnExcluirItem, btnObservacoes})
        w->setEnabled(true);
    edDataAprovacao->setReadOnly(false);
    edDataEntrega->setReadOnly(false);
    mostraDatas(false, false);

    // A new requisition has no id yet. The items are locked and the dataset is closed until
    // gravaCabecalho saves the header.
    if (Operacao == QLatin1String("Nova")) {
        setWindowTitle(QStringLiteral("Inclusão de Requisições"));
        IdRequisicao = 0;
        IdRequisitante = 0;
        dm_->CdsProdutosRequisicao.close();
        try {
            // If reading the next code fails, the field stays empty and gravaCabecalho later
            // refuses it.
            edCodigo->setText(QString::number(dm_->NovoCodigo()));
        } catch (const std::exception& e) {
            MensagemErro(MensagemDe(e));
        }
        travaProdutos(true);
        btnExcluirItem->setEnabled(false);
        btnObservacoes->setEnabled(false);
        // Records the starting stock, so leaving the combo without a change skips cbEstoqueExit's
        // checks.
        estoqueAoEntrar_ = IdEstoque();
        cbEstoque->setFocus();
        return;
    }

    // carregaRequisicao has already queued the dialog's closing on failure, so nothing more is set
    // up.
    if (!carregaRequisicao())
        return;
    // A loaded requisition starts fully locked. Each branch unlocks only what its operation edits.
    travaCabecalho(true);
    travaProdutos(true);
    // Continuing adds items to an open requisition. The header stays locked and its save button
    // off.
    if (Operacao == QLatin1String("Continuar")) {
        setWindowTitle(QStringLiteral("Inclusão de Requisições"));
        travaProdutos(false);
        btnGravar->setEnabled(false);
        campoProduto()->setFocus();
    } else if (Operacao == QLatin1String("Alterar")) {
        setWindowTitle(QStringLiteral("Alteração de Requisição"));
        travaCabecalho(false);
        cbEstoque->setEnabled(false);
        btnExcluirItem->setEnabled(false);
        edCodigo->setFocus();
    } else if (Operacao == QLatin1String("Aprovar")) {
        setWindowTitle(QStringLiteral("Aprovação de Requisição"));
        mostraDatas(true, false);
        edDataAprovacao->setDate(QDate::currentDate());
        btnObservacoes->setEnabled(false);
        edDataAprovacao->setFocus();
    } else if (Operacao == QLatin1String("Entregar")) {
        setWindowTitle(QStringLiteral("Entrega de Requisição"));
        mostraDatas(true, true);
        // An approved requisition keeps the date it was approved on.
        if (situacao_ != QLatin1String("P"))
            edDataAprovacao->setDate(QDate::currentDate());
        // An approved ("P") requisition shows its stored approval date read-only. Otherwise
        // delivery also sends an approval date, which the user may edit.
        edDataAprovacao->setReadOnly(situacao_ == QLatin1String("P"));
        edDataEntrega->setDate(QDate::currentDate());
        btnExcluirItem->setEnabled(false);
        edDataEntrega->setFocus();
    } else {  // "Consultar"
        setWindowTitle(QStringLiteral("Consulta de Requisição"));
        // Dates appear only as far as the status reached: approval for "P" and "E", delivery for
        // "E" only.
        mostraDatas(situacao_ == QLatin1String("P") || situacao_ == QLatin1String("E"), situacao_ == QLatin1String("E"));
        edDataAprovacao->setReadOnly(true);
        edDataEntrega->setReadOnly(true);
        btnGravar->setEnabled(false);
        btnExcluirItem->setEnabled(false);
        // Only reproved ("R") and cancelled ("C") requisitions have a reason to show. The button's
        // text names which one.
        if (situacao_ == QLatin1String("R") || situacao_ == QLatin1String("C")) {
            btnMotivo->setText(situacao_ == QLatin1String("R") ? QStringLiteral("Motivo da Reprovação")
                                                               : QStringLiteral("Motivo do Cancelamento"));
            btnMotivo->show();
        }
        btnFechar->setFocus();
    }
}

// Closes as rejected, so a caller waiting on exec sees the dialog as cancelled. It is used by
// every failure path of carregaRequisicao.
void TfDadosRequisicoes::fecha()
{
    // Also from the show handler: the screen closes once it is up.
    QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
}

bool TfDadosRequisicoes::carregaRequisicao()
{
    std::optional<TDadosRequisicao> dados;
    try {
        dados = dm_->LeRequisicao(IdRequisicao);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        fecha();
        return false;
    }
    // A requisition that aceitaRequisicao refuses is reported as not found, the same as a missing
    // one.
    if (!dados || !aceitaRequisicao(*dados)) {
        // Nothing of an earlier requisition stays on show behind the message.
        dm_->CdsProdutosRequisicao.close();
        MensagemInformacao(QStringLiteral("Requisição não encontrada."));
        fecha();
        return false;
    }
    situacao_ = dados->Situacao.trimmed();
    // Only an open requisition ("A") can be continued or altered. Approval and delivery re-check
    // the status when saving, and Consultar accepts any.
    if ((Operacao == QLatin1String("Continuar") || Operacao == QLatin1String("Alterar")) && situacao_ != QLatin1String("A")) {
        MensagemInformacao(
            QStringLiteral("A requisição não está em aberto, somente requisições em aberto podem ser continuadas."));
        fecha();
        return false;
    }
    // The loaded stock becomes the baseline, so the first real change on the combo is detected.
    qm::cadastros::SelecionaChave(*cbEstoque, dados->IdEstoque);
    estoqueAoEntrar_ = IdEstoque();
    edCodigo->setText(QString::number(dados->Codigo));
    edData->setDate(dados->Data);
    edCodigoRequisitante->setText(QString::number(dados->CodigoRequisitante));
    edNomeRequisitante->setText(dados->NomeRequisitante);
    edDepartamento->setText(dados->Departamento);
    IdRequisitante = dados->IdRequisitante;
    // Stored dates are filled only for the statuses that have them. Otherwise the fields stay as
    // limpaCampos left them.
    if (situacao_ == QLatin1String("P") || situacao_ == QLatin1String("E"))
        edDataAprovacao->setDate(dados->DataAprovacao);
    if (situacao_ == QLatin1String("E"))
        edDataEntrega->setDate(dados->DataEntrega);
    // Items open once IdRequisicao is known. The total is taken from the loaded data, not summed
    // from the grid.
    abreItens();
    lbTotal->setText(textoTotal(QStringLiteral("Valor Total "), dados->Total, ambiente().AMB_CasasDecimaisVALOR));
    return true;
}

void TfDadosRequisicoes::abreItens()
{
    // Reopening the dataset drops the user's sort, so the sorted column and direction are read
    // first and reapplied afterwards. "DEFAULT_ORDER", or a closed dataset, means there is no sort
    // to restore.
    qm::ClientDataSet& itens = dm_->CdsProdutosRequisicao;
    try {
        const int coluna = ColunaOrdenada(*dbgProdutosRequisicao);
        const Qt::SortOrder ordem = OrdemColuna(itens, coluna);
        const bool ordenada = itens.isActive() && itens.activeIndex() != QLatin1String("DEFAULT_ORDER");
        dm_->AbreCdsProdutosRequisicao(IdRequisicao);
        if (ordenada)
            OrdenaGrid(itens, *dbgProdutosRequisicao, coluna, ordem);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
}

// ---- header ----------------------------------------------------------------------------------

void TfDadosRequisicoes::edCodigoExit()
{
    // Skipped when the header is locked or the field is empty. gravaCabecalho refuses an empty
    // code on saving.
    if (edCodigo->isReadOnly() || edCodigo->text().trimmed().isEmpty())
        return;
    try {
        if (!dm_->CodigoExiste(edCodigo->text().trimmed().toInt(), IdRequisicao))
            return;
        MensagemAviso(QStringLiteral("O código digitado pertence a outra requisição já cadastrada, tente outro código."));
        // A new requisition is given the next free code. When altering, the typed code stays for
        // the user to change. In both cases, and on a database error, focus returns here.
        if (Operacao != QLatin1String("Alterar"))
            edCodigo->setText(QString::number(dm_->NovoCodigo()));
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
    edCodigo->setFocus();
}

void TfDadosRequisicoes::edCodigoRequisitanteExit()
{
    if (edCodigoRequisitante->isReadOnly() || edCodigoRequisitante->text().trimmed().isEmpty())
        return;
    // Cleared first, so a refused code leaves nothing of the previous requester on screen.
    edNomeRequisitante->clear();
    edDepartamento->clear();
    QString recusa;
    try {
        // Checks run in this order: the requester exists, is active, and may take from the
        // selected stock. The first failure, or a database error, becomes the message, and focus
        // returns to the code.
        const auto requisitante =
            dmRequisitantes()->SqlRequisitanteCodigo(edCodigoRequisitante->text().trimmed().toInt());
        if (!requisitante.encontrado)
            recusa = QStringLiteral("Requisitante não cadastrado, tente outro código.");
        else if (!requisitante.ativo())
            recusa = QStringLiteral("O requisitante está inativo, requisitantes inativos não pode gerar requisições.");
        else if (!dmRequisitantes()->PodeRequisitarEstoque(requisitante.id, IdEstoque()))
            recusa = kNaoPodeEstoque;
        else {
            edNomeRequisitante->setText(requisitante.nome);
            edDepartamento->setText(requisitante.departamento);
            return;
        }
    } catch (const std::exception& e) {
        recusa = MensagemDe(e);
    }
    MensagemInformacao(recusa);
    edCodigoRequisitante->setFocus();
}

void TfDadosRequisicoes::cbEstoqueExit()
{
    // Only a real change of stock does anything. eventFilter sets estoqueAoEntrar_ on each focus
    // in.
    if (IdEstoque() == estoqueAoEntrar_)
        return;
    estoqueAoEntrar_ = IdEstoque();
    try {
        // A product already typed is re-read for the new stock. It gets its current quantity (0 if
        // not found there), quantity reset to 1, a new total and, when shown, that stock's lots.
        if (!edCodigoProduto->text().trimmed().isEmpty()) {
            const auto produto = Produto->ProdutoDoCodigo();
            edQuantidadeAtual->setValor(produto ? produto->Quantidade : Decimal());
            edQuantidade->setValor(Decimal(1));
            quantidadeAvisada_.reset();
            Produto->CalculaTotal();
            if (Lote->Visivel())
                Lote->Carrega(produto ? produto->IdProduto : 0, IdEstoque());
        }
        // A requester already chosen is checked against the new stock. The field keeps its value
        // and only focus moves there.
        const int codigo = edCodigoRequisitante->text().trimmed().toInt();
        if (codigo != 0) {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(codigo);
            if (requisitante.encontrado && !dmRequisitantes()->PodeRequisitarEstoque(requisitante.id, IdEstoque())) {
                MensagemInformacao(kNaoPodeEstoque);
                edCodigoRequisitante->setFocus();
            }
        }
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
}

void TfDadosRequisicoes::btnGravarClick()
{
    // The field being left runs its own checks first (Alt+G comes with the cursor in a field).
    if (!SaiDoCampo())
        return;
    // Returns without saving when TextosGravaveis refuses the screen's texts.
    if (!TextosGravaveis(this))
        return;
    // Continuar and Consultar have the button disabled and would reach no branch here.
    if (Operacao == QLatin1String("Entregar"))
        Entregar();
    else if (Operacao == QLatin1String("Aprovar"))
        Aprovar();
    else if (Operacao == QLatin1String("Nova") || Operacao == QLatin1String("Alterar"))
        gravaCabecalho();
}

void TfDadosRequisicoes::gravaCabecalho()
{
    // Shows the refusal and moves focus, optionally. Returning its call ends the method at the
    // first failed check.
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        if (campo)
            campo->setFocus();
    };
    if (edData->text().trimmed().isEmpty())
        return recusa(QStringLiteral("A data da requisição precisa ser preenchida, preencha a data e tente novamente."),
                      edData);
    // A code of 0 or below, or text that is not a number (toInt gives 0), is refused.
    if (edCodigo->text().trimmed().isEmpty() || edCodigo->text().trimmed().toInt() <= 0)
        return recusa(QStringLiteral("O campo do código da requisição precisa ser preenchida, preencha o campo do código "
                                     "da requisição e tente novamente."),
                      edCodigo);
    if (edCodigoRequisitante->text().trimmed().isEmpty() || edCodigoRequisitante->text().trimmed().toInt() == 0)
        return recusa(QStringLiteral("O campo do requisitante precisa ser preenchido, preencha o campo do código do "
                                     "requisitante e tente novamente."),
                      edCodigoRequisitante);
    int idDepartamento = 0;
    try {
        // The requester is read again rather than relying on the exit handler, since the stock may
        // have changed after that handler ran.
        const auto requisitante =
            dmRequisitantes()->SqlRequisitanteCodigo(edCodigoRequisitante->text().trimmed().toInt());
        if (!requisitante.encontrado)
            return recusa(QStringLiteral("Requisitante não encontrado."), edCodigoRequisitante);
        if (!dmRequisitantes()->PodeRequisitarEstoque(requisitante.id, IdEstoque()))
            return recusa(QStringLiteral("Esse requisitante não fazer requisições de produtos desse estoque."),
                          edCodigoRequisitante);
        IdRequisitante = requisitante.id;
        idDepartamento = requisitante.idDepartamento;
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }

    // Another workstation may take the code first: the data module then gives the next free one,
    // one workstation at a time.
    const bool nova = Operacao == QLatin1String("Nova");
    TGravacaoRequisicao gravada;
    // The write and its log entry run inside GravaNaTransacao. A failure comes back as the message
    // in erro, and the screen is left unchanged.
    const auto erro = GravaNaTransacao([&] {
        gravada = dm_->Gravar(Operacao, IdRequisicao, IdEstoque(), edCodigo->text().trimmed().toInt(),
                                          edData->date(), IdRequisitante, idDepartamento);
        GeraLog((nova ? logNovaRequisicao() : QStringLiteral("Alterou requisição, código:"))
                + QString::number(gravada.Codigo));
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível gravar a requisição. Mensagem:") + *erro);
        return;
    }
    // The code from the data module wins over the typed one. For example, a typed 15 taken
    // meanwhile comes back as the next free code, with CodigoSubstituido set.
    IdRequisicao = gravada.IdRequisicao;
    edCodigo->setText(QString::number(gravada.Codigo));
    if (gravada.CodigoSubstituido)
        MensagemInformacao(QStringLiteral("O código utilizado para gerar a nova requisição já estava sendo utilizado em "
                                          "outra requisição, o sistema gerou automaticamente um novo código, o código:")
                           + QString::number(gravada.Codigo));
    // An altered header is final: the dialog closes as accepted.
    if (!nova) {
        MensagemInformacao(QStringLiteral("A requisição foi alterada com sucesso."));
        QDialog::done(QDialog::Accepted);
        return;
    }
    // The header is kept; the items come now.
    situacao_ = QStringLiteral("A");
    abreItens();
    travaProdutos(false);
    travaCabecalho(true);
    btnGravar->setEnabled(false);
    btnExcluirItem->setEnabled(true);
    btnObservacoes->setEnabled(true);
    campoProduto()->setFocus();
}

// ---- approval and delivery -------------------------------------------------------------------

void TfDadosRequisicoes::Aprovar()
{
    // Fields are checked before the database is touched: an approval date, and at least one item
    // in the open dataset.
    if (edDataAprovacao->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A data de aprovação precisa ser preenchida. Preencha a data da aprovação e "
                                          "tente novamente."));
        edDataAprovacao->setFocus();
        return;
    }
    if (dm_->CdsProdutosRequisicao.isEmpty()) {
        MensagemInformacao(QStringLiteral("Não existe nenhum item na requisição, para aprovar uma requisição é necesário "
                                          "ter pelo menos um item."));
        return;
    }
    // The status is read fresh from the database rather than from situacao_, since it may have
    // changed after the screen opened.
    std::optional<TDadosRequisicao> dados;
    try {
        dados = dm_->LeRequisicao(IdRequisicao);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    if (!dados) {
        MensagemInformacao(QStringLiteral("A requisição não foi encontrada."));
        return;
    }
    const QString situacao = dados->Situacao.trimmed();
    // Each status with a refusal here stops the approval. Only a status outside this table, such
    // as "A", reaches the write.
    const std::pair<const char*, QString> recusas[] = {
        {"E", QStringLiteral("A requisição já foi entregue, uma requisição entregue já foi aprovada.")},
        {"C", QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser aprovada.")},
        {"P", QStringLiteral("A requisição já foi aprovada.")},
        {"R", QStringLiteral("A requisição foi reprovada, uma requisição reprovada não pode ser aprovada.")}};
    for (const auto& [codigo, texto] : recusas)
        if (situacao == QLatin1String(codigo)) {
            MensagemInformacao(texto);
            return;
        }
    // Checked again by the data module under the requisition's lock: another workstation may
    // have moved it on since.
    const auto erro = GravaNaTransacao([&] {
        dm_->Aprovar(IdRequisicao, edDataAprovacao->date());
        GeraLog(QStringLiteral("Requisição aprovada, código:") + codigoTexto());
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível fazer a aprovação da requisição. Mensagem:") + *erro);
        return;
    }
    MensagemInformacao(QStringLiteral("Requisição aprovada com sucesso."));
    QDialog::done(QDialog::Accepted);
}

void TfDadosRequisicoes::Entregar()
{
    // Both dates are required. For an approved requisition, the approval date is the stored one,
    // shown read-only.
    if (edDataAprovacao->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A data de aprovação precisa ser preenchida. Preencha a data da aprovação e "
                                          "tente novamente."));
        edDataAprovacao->setFocus();
        return;
    }
    if (edDataEntrega->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A data da entrega precisa ser preenchida. Preencha a data da entrega e tente "
                                          "novamente."));
        edDataEntrega->setFocus();
        return;
    }
    if (dm_->CdsProdutosRequisicao.isEmpty()) {
        MensagemInformacao(QStringLiteral("Não existe nenhum item na requisição, para entregar uma requisição é necesário "
                                          "ter pelo menos um item."));
        return;
    }
    std::optional<TDadosRequisicao> dados;
    QString soAprovadas;
    try {
        dados = dm_->LeRequisicao(IdRequisicao);
        // As stored now: another workstation may have changed the policy since this one started.
        soAprovadas = LeConfiguracoesRequisicoes().entregarSoAprovadas;
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    if (!dados) {
        MensagemInformacao(QStringLiteral("A requisição não foi encontrada."));
        return;
    }
    const QString situacao = dados->Situacao.trimmed();
    // "P" is not refused here: approved requisitions are the normal case for delivery.
    const std::pair<const char*, QString> recusas[] = {
        {"E", QStringLiteral("A requisição já foi entregue.")},
        {"C", QStringLiteral("A requisição está cancelada, uma requisição cancelada não pode ser entregue.")},
        {"R", QStringLiteral("A requisição foi reprovada, uma requisição reprovada não pode ser aprovada.")}};
    for (const auto& [codigo, texto] : recusas)
        if (situacao == QLatin1String(codigo)) {
            MensagemInformacao(texto);
            return;
        }
    // An open requisition is delivered directly unless the shared setting read above is "S". For
    // example, status "A" with "N" goes on and passes the screen's approval date along.
    if (situacao == QLatin1String("A") && soAprovadas == QLatin1String("S")) {
        MensagemInformacao(
            QStringLiteral("A requisição não está aprovada, somente requisições aprovadas podem ser entregues."));
        return;
    }
    const auto erro = GravaNaTransacao([&] {
        dm_->Entregar(IdRequisicao, edDataAprovacao->date(), edDataEntrega->date());
        GeraLog(QStringLiteral("Requisição entregue, código:") + codigoTexto());
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível fazer a entrega da requisição. Mensagem:") + *erro);
        return;
    }
    MensagemInformacao(QStringLiteral("Requisição entregue com sucesso."));
    QDialog::done(QDialog::Accepted);
}

// ---- items -----------------------------------------------------------------------------------

void TfDadosRequisicoes::mostraProduto(const TProdutoEstoque& produto, bool mudou)
{
    // Only a different product resets the quantity to 1. Showing the same one again keeps what was
    // typed.
    if (mudou) {
        edQuantidade->setValor(Decimal(1));
        quantidadeAvisada_.reset();
    }
    Produto->MostraSaida(produto, mudou);
}

bool TfDadosRequisicoes::confereQuantidade()
{
    // Zero passes here; btnIncluirItemClick refuses zero or less on its own.
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidade == Decimal())
        return true;
    // The setting as the reservation will read it, not as this workstation loaded it at start:
    // the screen and the data module answer alike.
    try {
        if (dm_->RequisitaProdutoZerado())
            return true;
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        edQuantidade->setFocus();
        return false;
    }
    // Examples: with 3 available, a quantity of 5 gets the "menor ou igual" text, worded for the
    // lot when PorLote is set. With -2 available, a quantity of 1 is refused as no stock.
    const Decimal disponivel = Produto->Disponivel();
    QString recusa;
    if (disponivel < Decimal() && quantidade > Decimal())
        recusa = QStringLiteral("Produto sem estoque.");
    else if (quantidade > disponivel)
        recusa = Produto->PorLote()
                     ? QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual do lote.")
                     : QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual em "
                                      "estoque.");
    if (recusa.isEmpty())
        return true;
    MensagemInformacao(recusa);
    edQuantidade->setFocus();
    return false;
}

void TfDadosRequisicoes::edQuantidadeExit()
{
    if (edQuantidade->isReadOnly() || edCodigoProduto->text().trimmed().isEmpty())
        return;
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    // A quantity already refused once passes on the next exit if unchanged, so the user is not
    // stopped twice; only the total is recalculated. For example, refused at 5 and left again at 5
    // gives no message, while changing it to 4 checks anew.
    if (quantidadeAvisada_ && *quantidadeAvisada_ == quantidade) {
        Produto->CalculaTotal();
        return;
    }
    quantidadeAvisada_.reset();
    if (!confereQuantidade()) {
        quantidadeAvisada_ = quantidade;
        return;
    }
    // A total that fails to calculate keeps focus on the quantity.
    if (!Produto->CalculaTotal())
        edQuantidade->setFocus();
}

void TfDadosRequisicoes::btnIncluirItemClick()
{
    // Checked again because the Enter key and the scan timer call this directly, not only the
    // button.
    if (!btnIncluirItem->isEnabled())
        return;
    // The field being left runs its own checks first (a barcode still to be looked up, the
    // quantity's check).
    if (!SaiDoCampo())
        return;
    if (!TextosGravaveis(this))
        return;
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        if (campo)
            campo->setFocus();
    };
    if (edCodigoProduto->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo do código do produto precisa ser preenchido, preencha o campo do código e "
                                     "tente novamente."),
                      campoProduto());
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidade <= Decimal())
        return recusa(QStringLiteral("A quantidade que está sendo requisitado deve ser maior que 0, preencha o campo da "
                                     "quantidade e tente novamente."),
                      edQuantidade);
    // Checks the stock again even if edQuantidadeExit had let a warned quantity through.
    if (!confereQuantidade())
        return;
    // A failed total, or a quantity that ConfirmaQuantidade does not confirm, returns focus to the
    // quantity.
    if (!Produto->CalculaTotal() || !TfMovimentacaoEstoque::ConfirmaQuantidade(quantidade)) {
        edQuantidade->setFocus();
        return;
    }
    TItemRequisicao item;
    try {
        // The code is formatted before the product is read, so the lookup uses the formatted code.
        edCodigoProduto->setText(FormataCodigoProduto(edCodigoProduto->text()));
        const auto produto = Produto->ProdutoDoCodigo();
        if (!produto)
            return recusa(QStringLiteral("Produto não cadatrado, tente outro código."), nullptr);
        if (!produto->Ativo())
            return recusa(QStringLiteral("Produto inativo, um produto inativo não pode ser requisitado."), nullptr);
        if (!Produto->ValidaSaida(*produto, QStringLiteral("Para requisitar esse produto é obrigatório ter uma "
                                                          "aplicação, selecione uma aplicação ou cadastre uma nova e "
                                                          "tente novamente.")))
            return;
        item.IdProduto = produto->IdProduto;
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    // An item needs the requisition's id, which only exists once the header has been saved.
    if (IdRequisicao == 0) {
        MensagemErro(QStringLiteral("Requisição não encontrada. Tente novamente, caso o problema persista entre em "
                                    "contato com o suporte técnico."));
        return;
    }
    item.IdRequisicao = IdRequisicao;
    item.IdLote = Produto->IdLote();
    item.IdAplicacao = Produto->IdAplicacao();
    item.Quantidade = quantidade;
    item.ValorUnitario = TextoParaValor(edValorUnitario->text());
    // A return date is set only when the product row gives one.
    if (const auto devolucao = Produto->DataDevolucao())
        item.DataDevolucao = *devolucao;

    Decimal total;
    // The insert and the new total share one GravaNaTransacao call, so the label shows a total
    // that includes this item.
    const auto erro = GravaNaTransacao([&] {
        dm_->IncluirItem(item);
        total = dm_->TotalRequisicao(IdRequisicao);
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível incluir o produto na requisição. Mensagem:") + *erro);
        return;
    }
    // Reopened to show the new row, then moved to the last row. The row is cleared for the next
    // product.
    abreItens();
    dm_->CdsProdutosRequisicao.last();
    lbTotal->setText(textoTotal(QStringLiteral("Valor Total: "), total, 2));
    limpaProduto();
    campoProduto()->setFocus();
}

void TfDadosRequisicoes::btnExcluirItemClick()
{
    qm::ClientDataSet& itens = dm_->CdsProdutosRequisicao;
    if (!itens.isActive() || itens.isEmpty()) {
        MensagemInformacao(QStringLiteral("Selecione o item que deseja de excluir."));
        return;
    }
    // Deletes the grid's current row with no confirmation. The total is recomputed in the same
    // transaction.
    const int idItem = itens.asInteger(QStringLiteral("ID_PRODUTO_REQUISICAO"));
    Decimal total;
    const auto erro = GravaNaTransacao([&] {
        dm_->ExcluirItem(idItem);
        total = dm_->TotalRequisicao(IdRequisicao);
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível excluir o item da requisição. Mensagem:") + *erro);
        return;
    }
    abreItens();
    lbTotal->setText(textoTotal(QStringLiteral("Valor Total: "), total, 2));
}

void TfDadosRequisicoes::dbgProdutosRequisicaoTitleClick(int coluna)
{
    qm::ClientDataSet& itens = dm_->CdsProdutosRequisicao;
    // Each click on a title inverts that column's sort. abreItens keeps it after a reload.
    if (itens.isActive())
        OrdenaGrid(itens, *dbgProdutosRequisicao, coluna, InverteOrdemColuna(itens, coluna));
}

// ---- other buttons ---------------------------------------------------------------------------

void TfDadosRequisicoes::btnMotivoClick()
{
    // The button is only shown for "R" and "C", so anything but "R" opens the cancellation dialog.
    // Both are given Consultar and this requisition's id.
    TfMotivoRequisicoes* dialogo = situacao_ == QLatin1String("R") ? static_cast<TfMotivoRequisicoes*>(fReprovarRequisicoes())
                                                                   : fCancelarRequisicoes();
    dialogo->Operacao = QStringLiteral("Consultar");
    dialogo->IdRequisicao = IdRequisicao;
    dialogo->exec();
}

void TfDadosRequisicoes::btnObservacoesClick() { fObsRequisicoes()->exec(); }

void TfDadosRequisicoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

bool TfDadosRequisicoes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbEstoque && event->type() == QEvent::FocusIn) {
        // The stock at focus in becomes the baseline that cbEstoqueExit compares against.
        estoqueAoEntrar_ = IdEstoque();
    } else if (watched == cbEstoque && event->type() == QEvent::FocusOut) {
        const auto* foco = static_cast<QFocusEvent*>(event);
        // Focus changes that focoApenasSuspenso or focoVaiFecharATela report do not count as
        // leaving the combo.
        if (!qm::controles::focoApenasSuspenso(foco) && !qm::controles::focoVaiFecharATela(foco))
            cbEstoqueExit();
    } else if (watched == edQuantidade && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Enter adds the item (scan, quantity, Enter); F4 only goes back to the product.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && btnIncluirItem->isEnabled()) {
            btnIncluirItemClick();
            // Returning true stops the event here, so neither the product row's filter nor the
            // edit sees this Enter.
            return true;
        }
    }
    return DialogoQ::eventFilter(watched, event);
}

TfDadosRequisicoes* fDadosRequisicoes()
{
    // Created on first use and kept for the program's life. Callers share it, so they set Operacao
    // and IdRequisicao before each exec.
    static auto* instancia = new TfDadosRequisicoes;
    return instancia;
}
