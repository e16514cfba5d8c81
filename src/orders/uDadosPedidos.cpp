/*
 * Implements the purchase-order dialog. Its behaviour is chosen by Operacao (Novo, Continuar,
 * Alterar, Aprovar, Receber, ReceberParcial, and consultation for anything else) and set up by
 * FormShow before each showing. A new order's header must be written by gravaCabecalho, which
 * yields IdPedido, before the item fields open. Items are then added, removed, changed or split
 * one at a time, each in its own transaction, and the grid over DmPedidos()->CdsProdutosPedido is
 * reopened afterwards. Aprovar and Receber ask the data module for a refusal first and then write
 * in one transaction. situacao_ holds the loaded order's state letter and decides which dates and
 * buttons show.
 */
#include "uDadosPedidos.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "ConfiguracoesPedidos.h"
#include "DBGrid.h"
#include "DataModuleConexao.h"
#include "DataModuleFornecedores.h"
#include "DataModulePedidos.h"
#include "DataModuleProdutos.h"
#include "Dicas.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "LabelQ.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "PecaLoteDigitado.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uDadosCadastro.h"
#include "uDadosFornecedores.h"
#include "uFuncoes.h"
#include "uItensPedido.h"
#include "uMotivosPedidos.h"
#include "uMovimentacaoEstoque.h"
#include "uObsPedidos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <set>
#include <utility>

using qm::Decimal;
using qm::cadastros::GeraLog;
using qm::cadastros::GravaNaTransacao;
using qm::cadastros::MensagemDe;

namespace {

// The RECEBIDO column marks a received item with "S"; ID_PRODUTO_PEDIDO is the item key that the
// item buttons and the partial receipt pass on.
const QString kRecebido = QStringLiteral("RECEBIDO");
const QString kChaveItem = QStringLiteral("ID_PRODUTO_PEDIDO");

// Compares Operacao or a state letter with a literal, keeping the many tests below short.
bool eh(const QString& texto, const char* valor) { return texto == QLatin1String(valor); }

} // namespace

TfDadosPedidos::TfDadosPedidos(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fDadosPedidos"));
    setWindowTitle(QStringLiteral("Dados de Pedidos de Compra"));
    resize(1100, 700);
    auto* raiz = new QVBoxLayout(this);

    // ---- header --------------------------------------------------------------------------------
    gbDadosPedido = new QGroupBox(QStringLiteral("Dados do Pedido de Compra"), this);
    gbDadosPedido->setObjectName(QStringLiteral("gbDadosPedido"));
    auto* cabecalho = new QVBoxLayout(gbDadosPedido);
    auto* linha1 = new QHBoxLayout;
    cbEstoque = new TComboBoxQ(this);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    cbEstoque->setMinimumWidth(250);
    ColunaRotulada(this, linha1, QStringLiteral("Estoque"), cbEstoque, QStringLiteral("lbEstoque"));
    edCodigo = NovoEditQ(this, QStringLiteral("edCodigo"), 9);
    // Digits only, and empty stays empty.
    edCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edCodigo));
    edCodigo->setAlignment(Qt::AlignRight);
    edCodigo->setFixedWidth(100);
    ColunaRotulada(this, linha1, QStringLiteral("Código"), edCodigo, QStringLiteral("lbCodigo"));
    edData = NovoEditQ(this, QStringLiteral("edData"), 10);
    edData->setData(true);
    edData->setFixedWidth(110);
    ColunaRotulada(this, linha1, QStringLiteral("Data"), edData, QStringLiteral("lbData"));
    // Groups the supplier's code, name, search and new buttons; the four members assigned below
    // are aliases to its parts, used throughout the class.
    Fornecedor = new TCampoCodigoCadastro(
        {.nomeCodigo = QStringLiteral("edCodigoFornecedor"),
         .nomeNome = QStringLiteral("edRazaoFornecedor"),
         .nomeBusca = QStringLiteral("btnBFornecedor"),
         .nomeNovo = QStringLiteral("btnNFornecedor"),
         .lista = QStringLiteral("fManutFornecedores"),
         .telaLista = QStringLiteral("TfManutFornecedores"),
         .modulo = QStringLiteral("DadosPedidos"),
         .abreNovo = [] { AbreInclusaoFora(fDadosFornecedores(), QStringLiteral("01.02.01")); }},
        this);
    edCodigoFornecedor = Fornecedor->edCodigo;
    edRazaoFornecedor = Fornecedor->edNome;
    btnBFornecedor = Fornecedor->btnBusca;
    btnNFornecedor = Fornecedor->btnNovo;
    ColunaRotulada(this, linha1, QStringLiteral("Fornecedor"), Fornecedor, QStringLiteral("lbFornecedor"));
    cabecalho->addLayout(linha1);

    auto* linha2 = new QHBoxLayout;
    edDocumento = NovoEditQ(this, QStringLiteral("edDocumento"), 10);
    edDocumento->setUpperCase(true);
    edDocumento->setFixedWidth(120);
    ColunaRotulada(this, linha2, QStringLiteral("Documento"), edDocumento, QStringLiteral("lbDocumento"));
    edPrazoRecebimento = NovoEditQ(this, QStringLiteral("edPrazoRecebimento"), 10);
    edPrazoRecebimento->setData(true);
    edPrazoRecebimento->setDataRequerida(false);
    edPrazoRecebimento->setFixedWidth(110);
    ColunaRotulada(this, linha2, QStringLiteral("Prazo do Recebimento"), edPrazoRecebimento,
                   QStringLiteral("lbPrazoRecebimento"));
    edDataAprovacao = NovoEditQ(this, QStringLiteral("edDataAprovacao"), 10);
    edDataAprovacao->setData(true);
    edDataAprovacao->setDataRequerida(false);  // asked by the approval and the receipt
    edDataAprovacao->setFixedWidth(110);
    lbDataAprovacao = ColunaRotulada(this, linha2, QStringLiteral("Data da Aprovação"), edDataAprovacao,
                                     QStringLiteral("lbDataAprovacao"));
    edDataRecebimento = NovoEditQ(this, QStringLiteral("edDataRecebimento"), 10);
    edDataRecebimento->setData(true);
    edDataRecebimento->setDataRequerida(false);
    edDataRecebimento->setFixedWidth(110);
    lbDataRecebimento = ColunaRotulada(this, linha2, QStringLiteral("Data do Recebimento"), edDataRecebimento,
                                       QStringLiteral("lbDataRecebimento"));
    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    ColunaRotulada(this, linha2, QString(), btnGravar);
    linha2->addStretch(1);
    cabecalho->addLayout(linha2);
    raiz->addWidget(gbDadosPedido);

    // ---- items ---------------------------------------------------------------------------------
    gbProdutosPedido = new QGroupBox(QStringLiteral("Produtos do Pedido de Compra"), this);
    gbProdutosPedido->setObjectName(QStringLiteral("gbProdutosPedido"));
    auto* produtos = new QVBoxLayout(gbProdutosPedido);
    // TLinhaProduto owns the product fields and their lookup. The hooks below give it this
    // screen's stock, the field the cursor returns to, the text refusing an inactive product, and
    // mostraProduto, which it calls with each product found.
    Produto = new TLinhaProduto(this, {.moduloBusca = QStringLiteral("DadosPedidos"),
                                       .novoProduto = true,
                                       .nomeCodigo = QStringLiteral("edCodigoProduto"),
                                       .nomeDescricao = QStringLiteral("edDescricaoProduto"),
                                       .nomeUnidade = QStringLiteral("edUnidadeProduto"),
                                       .dicaCodigo = QStringLiteral("Digite o código do produto ou "),
                                       .dicaF7 = true,
                                       .naoCadastradoBarras = QStringLiteral("Produto não cadastrado, tente outro código.")});
    Produto->ganchos = {
        .idEstoque = [this] { return IdEstoque(); },
        .campoProduto = [this] { return campoProduto(); },
        .produtoInativo =
            [](bool) { return QStringLiteral("O produto está inativo, produtos inativos não podem ser pedidos."); },
        .recusa = {},
        .mostra = [this](const TProdutoEstoque& produto, bool mudou) { mostraProduto(produto, mudou); }};
    edCodigoProduto = Produto->edCodigo;
    edCodigoBarras = Produto->edCodigoBarras;
    btnBProduto = Produto->btnBProduto;
    btnNProduto = Produto->btnNProduto;
    edDescricaoProduto = Produto->edDescricao;
    edUnidadeProduto = Produto->edUnidade;
    edQuantidadeAtual = Produto->edQuantidadeAtual;
    edQuantidade = Produto->edQuantidade;
    edValorUnitario = Produto->edValorUnitario;
    edValorTotal = Produto->edValorTotal;
    // Only the quantity field is named; the lot and validity take the default names in Nomes,
    // edLote and edValidade.
    Lote = new TPecaLoteDigitado(this, {.quantidade = QStringLiteral("edQuantidadeLote")});
    edLote = Lote->edLote;
    edValidade = Lote->edValidade;
    edQuantidadeLote = Lote->edQuantidadeLote;

    auto* p1 = new QHBoxLayout;
    ColunaRotulada(this, p1, QStringLiteral("Código Produto"), edCodigoProduto, QStringLiteral("lbCodigoProduto"));
    ColunaRotulada(this, p1, QStringLiteral("Código de Barras"), edCodigoBarras, QStringLiteral("lbCodigoBarras"));
    ColunaRotulada(this, p1, QString(), btnBProduto);
    ColunaRotulada(this, p1, QString(), btnNProduto);
    ColunaRotulada(this, p1, QStringLiteral("Descrição do Produto"), edDescricaoProduto,
                   QStringLiteral("lbDescricaoProduto"));
    ColunaRotulada(this, p1, QStringLiteral("Unidade"), edUnidadeProduto, QStringLiteral("lbUnidadeProduto"));
    p1->addStretch(1);
    produtos->addLayout(p1);
    auto* p2 = new QHBoxLayout;
    ColunaRotulada(this, p2, QStringLiteral("Quantidade Atual"), edQuantidadeAtual, QStringLiteral("lbQuantidadeAtual"));
    ColunaRotulada(this, p2, QStringLiteral("Quantidade"), edQuantidade, QStringLiteral("lbQuantidade"));
    ColunaRotulada(this, p2, QStringLiteral("Valor Unitário"), edValorUnitario, QStringLiteral("lbValorUnitario"));
    ColunaRotulada(this, p2, QStringLiteral("Valor Total"), edValorTotal, QStringLiteral("lbValorTotal"));
    {
        // One statement each: the order of a call's arguments is not the order they are placed in.
        TLabelQ* lote = ColunaRotulada(this, p2, QStringLiteral("Lote"), edLote, QStringLiteral("lbLote"));
        TLabelQ* validade = ColunaRotulada(this, p2, QStringLiteral("Validade"), edValidade, QStringLiteral("lbValidade"));
        TLabelQ* quantidade = ColunaRotulada(this, p2, QStringLiteral("Quantidade no Lote"), edQuantidadeLote,
                                             QStringLiteral("lbQuantidadeLote"));
        Lote->Rotulos(lote, validade, quantidade);
    }
    btnIncluirItem = new TBitBtnQ(QStringLiteral("Incluir Item"), this);
    btnIncluirItem->setObjectName(QStringLiteral("btnIncluirItem"));
    ColunaRotulada(this, p2, QString(), btnIncluirItem);
    p2->addStretch(1);
    produtos->addLayout(p2);
    dbgProdutosPedido = new DBGrid(this);
    dbgProdutosPedido->setObjectName(QStringLiteral("dbgProdutosPedido"));
    // The grid shows the data module's shared items dataset, so every reopening of that dataset
    // (abreItens, the item dialogs) refreshes this grid.
    dbgProdutosPedido->setDataSet(&DmPedidos()->CdsProdutosPedido);
    produtos->addWidget(dbgProdutosPedido, 1);
    auto* p4 = new QHBoxLayout;
    btnExcluirItem = new TBitBtnQ(QStringLiteral("Excluir Item"), this);
    btnExcluirItem->setObjectName(QStringLiteral("btnExcluirItem"));
    btnAlterarItem = new TBitBtnQ(QStringLiteral("Alterar Item"), this);
    btnAlterarItem->setObjectName(QStringLiteral("btnAlterarItem"));
    btnDividir = new TBitBtnQ(QStringLiteral("Dividir Item"), this);
    btnDividir->setObjectName(QStringLiteral("btnDividir"));
    for (TBitBtnQ* b : {btnExcluirItem, btnAlterarItem, btnDividir})
        p4->addWidget(b);
    p4->addStretch(1);
    lbTotal = new TLabelQ(QStringLiteral("Valor Total: R$ 0,00"), this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    p4->addWidget(lbTotal);
    produtos->addLayout(p4);
    raiz->addWidget(gbProdutosPedido, 1);

    // ---- buttons -------------------------------------------------------------------------------
    auto* botoes = new QHBoxLayout;
    btnObservacoes = new TBitBtnQ(QStringLiteral("Observações"), this);
    btnObservacoes->setObjectName(QStringLiteral("btnObservacoes"));
    btnMotivo = new TBitBtnQ(QStringLiteral("Motivo da Reprovação"), this);
    btnMotivo->setObjectName(QStringLiteral("btnMotivo"));
    // Shown only when a rejected or cancelled order is consulted; FormShow hides it again at each
    // opening.
    btnMotivo->hide();
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnObservacoes);
    botoes->addWidget(btnMotivo);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    // Must follow the placement of every widget, because the tab order is taken from the layouts.
    OrdemTabDoLayout();

    AplicaDica(btnNFornecedor, QStringLiteral("Novo Fornecedor"),
               {QStringLiteral("Abre a tela de cadastro de fornecedores para cadastrar um novo fornecedor.")});
    AplicaDica(btnBFornecedor, QStringLiteral("Busca Fornecedor"),
               {QStringLiteral("Abre a tela de busca de fornecedores por razao, nome fantasia, cnpj.")});
    AplicaDica(edCodigoFornecedor, QStringLiteral("Código do Fornecedor"),
               {QStringLiteral("Digite o código do fornecedor ou "),
                QStringLiteral("F5 - Abre a tela de busca de fornecedores por razao, nome fantasia, cnpj"),
                QStringLiteral("F7 - Cadastra um novo fornecedor")});
    AplicaDica(btnNProduto, QStringLiteral("Novo Produto"),
               {QStringLiteral("Abre a tela de cadastro de produto para cadastrar um novo produto.")});

    connect(edCodigo, &TEditQ::exited, this, &TfDadosPedidos::edCodigoExit);
    connect(edCodigoFornecedor, &TEditQ::exited, this, &TfDadosPedidos::edCodigoFornecedorExit);
    connect(edLote, &TEditQ::exited, this, &TfDadosPedidos::edLoteExit);
    // Leaving the quantity recomputes the total. A refused quantity takes the cursor back, except
    // when the field is read-only, so a locked screen never holds the cursor there.
    connect(edQuantidade, &TEditQ::exited, this, [this] {
        if (!edQuantidade->isReadOnly() && !Produto->CalculaTotal())
            edQuantidade->setFocus();
    });
    connect(Produto, &TLinhaProduto::encontrado, this, [this](bool porCodigoBarras) {
        // Scanning is enough: the item goes in with quantity 1 once the lookup has finished (and
        // only once, should Incluir Item have been pressed meanwhile).
        if (porCodigoBarras && ambiente().AMB_PED_GravarItemCodBar == QLatin1String("S"))
            QTimer::singleShot(0, this, [this] {
                // Tested when the timer fires rather than when the code is scanned: by then the
                // screen may have closed, or Incluir Item may already have written the item and
                // cleared the code, which stops a second inclusion.
                if (btnIncluirItem->isEnabled() && isVisible() && !edCodigoProduto->text().trimmed().isEmpty())
                    btnIncluirItemClick();
            });
    });
    connect(btnGravar, &QAbstractButton::clicked, this, &TfDadosPedidos::btnGravarClick);
    connect(btnIncluirItem, &QAbstractButton::clicked, this, &TfDadosPedidos::btnIncluirItemClick);
    connect(btnExcluirItem, &QAbstractButton::clicked, this, &TfDadosPedidos::btnExcluirItemClick);
    connect(btnAlterarItem, &QAbstractButton::clicked, this, &TfDadosPedidos::btnAlterarItemClick);
    connect(btnDividir, &QAbstractButton::clicked, this, &TfDadosPedidos::btnDividirClick);
    connect(btnObservacoes, &QAbstractButton::clicked, this, &TfDadosPedidos::btnObservacoesClick);
    connect(btnMotivo, &QAbstractButton::clicked, this, &TfDadosPedidos::btnMotivoClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfDadosPedidos::btnFecharClick);
    connect(dbgProdutosPedido, &DBGrid::titleClicked, this, &TfDadosPedidos::dbgProdutosPedidoTitleClick);
    // In ReceberParcial, each user selection is passed to dbgProdutosPedidoSelecao, which takes
    // already received rows out of it.
    connect(dbgProdutosPedido->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selecionadas, const QItemSelection&) { dbgProdutosPedidoSelecao(selecionadas); });
    // Re-opening the items resets the grid's columns.
    connect(dbgProdutosPedido->model(), &QAbstractItemModel::modelReset, this, &TfDadosPedidos::mostraColunaRecebido);
}

// Returns 0 when no stock is selected, for example after carregaEstoques could not read the table.
int TfDadosPedidos::IdEstoque() const
{
    return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt();
}

// Only "N" chooses the product code field; "S", or any other or unset value, chooses the barcode.
TEditQ* TfDadosPedidos::campoProduto() const
{
    return ambiente().AMB_PED_FocoCodBar == QLatin1String("N") ? edCodigoProduto : edCodigoBarras;
}

// On a read failure the error is shown and the list keeps what it held before.
void TfDadosPedidos::carregaEstoques()
{
    qm::ClientDataSet estoques;
    try {
        estoques.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM estoques ORDER BY nome"));
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbEstoque, estoques, QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME"));
}

// Leaves the item line ready for the next product: fields empty, lot fields hidden and emptied by
// Mostra(false), quantity 1.
void TfDadosPedidos::limpaProduto()
{
    Produto->Limpa();
    Lote->Mostra(false);
    edQuantidade->setValor(Decimal(1));
}

void TfDadosPedidos::limpaCampos()
{
    edCodigo->clear();
    edData->setDate(QDate::currentDate());
    Fornecedor->Limpa();
    IdFornecedor = 0;
    edDocumento->clear();
    edPrazoRecebimento->clear();
    edDataAprovacao->clear();
    edDataRecebimento->clear();
    lbTotal->setText(QStringLiteral("Valor Total R$ 0,00"));
    limpaProduto();
}

// The approval and receipt dates are not locked here; FormShow sets their editability for each
// operation.
void TfDadosPedidos::travaCabecalho(bool trava)
{
    cbEstoque->setEnabled(!trava);
    for (TEditQ* campo : {edCodigo, edData, edCodigoFornecedor, edDocumento, edPrazoRecebimento})
        campo->setReadOnly(trava);
    btnBFornecedor->setEnabled(!trava);
    btnNFornecedor->setEnabled(!trava);
}

// The validity is left out: its editability follows the lot lookup through Lote->ValidadeEditavel.
void TfDadosPedidos::travaProdutos(bool trava)
{
    for (TEditQ* campo : {edCodigoProduto, edCodigoBarras, edQuantidade, edValorUnitario, edLote})
        campo->setReadOnly(trava);
    for (TBitBtnQ* botao : {btnBProduto, btnNProduto, btnIncluirItem})
        botao->setEnabled(!trava);
}

void TfDadosPedidos::habilitaItens(bool sim)
{
    for (TBitBtnQ* botao : {btnExcluirItem, btnAlterarItem, btnDividir})
        botao->setEnabled(sim);
}

void TfDadosPedidos::mostraDatas(bool aprovacao, bool recebimento)
{
    lbDataAprovacao->setVisible(aprovacao);
    edDataAprovacao->setVisible(aprovacao);
    lbDataRecebimento->setVisible(recebimento);
    edDataRecebimento->setVisible(recebimento);
}

// Looked up by name each time, since reopening the items resets the grid's columns. A column that
// is missing gives a negative index and is left alone. The flag is shown only while receiving.
void TfDadosPedidos::mostraColunaRecebido()
{
    const int coluna = dbgProdutosPedido->dataSetModel()->columnOf(kRecebido);
    if (coluna >= 0)
        dbgProdutosPedido->setColumnHidden(coluna,
                                           !eh(Operacao, "Receber") && !eh(Operacao, "ReceberParcial"));
}

// Resets every field, lock and visibility first, because the dialog is a single shared instance
// and nothing of its previous opening may survive. Each operation then unlocks or shows its own
// part. Operacao, and IdPedido for every operation except Novo, must be set before the dialog is
// shown.
void TfDadosPedidos::FormShow()
{
    const Ambiente& amb = ambiente();
    Produto->DicaQuantidade(QStringLiteral("Digite a quantidade que deseja pedir ou "));
    const bool parcial = eh(Operacao, "ReceberParcial");
    // Only a partial receipt lets several items be chosen at once; ItensSelecionados reads that
    // choice.
    dbgProdutosPedido->setSelectionMode(parcial ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    mostraColunaRecebido();
    btnMotivo->hide();
    Lote->ValidadeEditavel(true);
    for (TEditQ* campo : {edQuantidadeAtual, edQuantidade, edQuantidadeLote})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisQUANTIDADE);
    for (TEditQ* campo : {edValorUnitario, edValorTotal})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisVALOR);
    limpaCampos();
    carregaEstoques();
    // Cleared before loading, so Novo starts with no state letter and carregaPedido sets it for
    // the rest.
    situacao_.clear();

    travaCabecalho(false);
    travaProdutos(false);
    habilitaItens(true);
    for (QWidget* w : std::initializer_list<QWidget*>{btnGravar, btnObservacoes})
        w->setEnabled(true);
    edDataAprovacao->setReadOnly(false);
    edDataRecebimento->setReadOnly(false);
    mostraDatas(false, false);

    // For a new order the data module proposes the next code. The items stay locked and
    // Observações stays off, because both need the IdPedido that gravaCabecalho produces.
    if (eh(Operacao, "Novo")) {
        setWindowTitle(QStringLiteral("Inclusão de Pedidos de Compra"));
        IdPedido = 0;
        try {
            edCodigo->setText(QString::number(DmPedidos()->NovoCodigo()));
            DmPedidos()->AbreCdsProdutosPedido(0);  // the columns, no items
        } catch (const std::exception& e) {
            MensagemErro(MensagemDe(e));
        }
        habilitaItens(false);
        travaProdutos(true);
        btnObservacoes->setEnabled(false);
        cbEstoque->setFocus();
        return;
    }

    // carregaPedido has already shown the reason and queued the close, so nothing more is set up.
    if (!carregaPedido())
        return;
    // Everything is locked first; each branch below unlocks only what its operation may change.
    travaCabecalho(true);
    travaProdutos(true);
    // Continuar: the header is already written and stays locked; only items may be added, so
    // Gravar is off.
    if (eh(Operacao, "Continuar")) {
        setWindowTitle(QStringLiteral("Inclusão de Pedidos de Compra"));
        travaProdutos(false);
        btnGravar->setEnabled(false);
        campoProduto()->setFocus();
    } else if (eh(Operacao, "Alterar")) {
        setWindowTitle(QStringLiteral("Alteração de Pedido de Compra"));
        travaCabecalho(false);
        cbEstoque->setEnabled(false);
        habilitaItens(false);
        edCodigo->setFocus();
    } else if (eh(Operacao, "Aprovar")) {
        setWindowTitle(QStringLiteral("Aprovação de Pedido de Compra"));
        mostraDatas(true, false);
        edDataAprovacao->setDate(QDate::currentDate());
        btnObservacoes->setEnabled(false);
        habilitaItens(false);
        edDataAprovacao->setFocus();
    } else if (eh(Operacao, "Receber") || parcial) {
        setWindowTitle(parcial ? QStringLiteral("Recebimento Parcial de Pedido de Compra")
                               : QStringLiteral("Recebimento de Pedido de Compra"));
        // The supplier's invoice number is known now.
        edDocumento->setReadOnly(false);
        mostraDatas(true, true);
        // An approved order keeps the date it was approved on.
        if (!eh(situacao_, "P"))
            edDataAprovacao->setDate(QDate::currentDate());
        edDataAprovacao->setReadOnly(eh(situacao_, "P"));
        edDataRecebimento->setDate(QDate::currentDate());
        // Items cannot be removed while receiving; Alterar and Dividir stay on, and itemAlteravel
        // refuses those already received.
        btnExcluirItem->setEnabled(false);
        edDataRecebimento->setFocus();
    } else {  // "Consultar"
        setWindowTitle(QStringLiteral("Consulta de Pedido de Compra"));
        // The approval date exists for states P and E, the receipt date only for E; carregaPedido
        // loaded just those.
        mostraDatas(eh(situacao_, "P") || eh(situacao_, "E"), eh(situacao_, "E"));
        edDataAprovacao->setReadOnly(true);
        edDataRecebimento->setReadOnly(true);
        btnGravar->setEnabled(false);
        habilitaItens(false);
        // Only rejected (R) and cancelled (C) orders have a reason to show; the button's caption
        // names which.
        if (eh(situacao_, "R") || eh(situacao_, "C")) {
            btnMotivo->setText(eh(situacao_, "R") ? QStringLiteral("Motivo da Reprovação")
                                                  : QStringLiteral("Motivo do Cancelamento"));
            btnMotivo->show();
        }
        btnFechar->setFocus();
    }
}

// Rejected, so the caller sees the dialog as not accepted.
void TfDadosPedidos::fecha()
{
    // Also from the show handler: the screen closes once it is up.
    QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
}

// Loads the order IdPedido into the header and grid. On a read failure, a missing order, or an
// order that is not open for Continuar or Alterar, it shows why, queues the close and returns
// false.
bool TfDadosPedidos::carregaPedido()
{
    std::optional<TDadosPedido> dados;
    try {
        // An empty result means no order has IdPedido.
        dados = DmPedidos()->LePedido(IdPedido);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        fecha();
        return false;
    }
    if (!dados) {
        // Nothing of an earlier order stays on show behind the message.
        DmPedidos()->CdsProdutosPedido.close();
        MensagemInformacao(QStringLiteral("Pedido não encontrado."));
        fecha();
        return false;
    }
    situacao_ = dados->Situacao.trimmed();
    // Continuar and Alterar accept only open orders, state "A"; any other letter closes the
    // screen.
    if ((eh(Operacao, "Continuar") || eh(Operacao, "Alterar")) && !eh(situacao_, "A")) {
        DmPedidos()->CdsProdutosPedido.close();
        MensagemInformacao(QStringLiteral("O pedido de compra não está em aberto, somente pedidos de compra em aberto "
                                          "podem ser continuados."));
        fecha();
        return false;
    }
    IdFornecedor = dados->IdFornecedor;
    // Relies on carregaEstoques having filled the list earlier in FormShow.
    qm::cadastros::SelecionaChave(*cbEstoque, dados->IdEstoque);
    edCodigo->setText(QString::number(dados->Codigo));
    edData->setDate(dados->Data);
    // A supplier code of 0 leaves the field empty rather than showing 0.
    if (dados->CodigoFornecedor != 0)
        edCodigoFornecedor->setText(QString::number(dados->CodigoFornecedor));
    edRazaoFornecedor->setText(dados->RazaoFornecedor);
    edDocumento->setText(dados->Documento);
    edPrazoRecebimento->setDate(dados->PrazoRecebimento);
    // Dates are shown only for the states that have them; in any other state the fields keep the
    // empty text limpaCampos left.
    if (eh(situacao_, "P") || eh(situacao_, "E"))
        edDataAprovacao->setDate(dados->DataAprovacao);
    if (eh(situacao_, "E"))
        edDataRecebimento->setDate(dados->DataRecebimento);
    abreItens();
    try {
        // The total is read on its own; if the read fails, the label keeps the zero that
        // limpaCampos set earlier in FormShow.
        lbTotal->setText(TextoTotalPedido(QStringLiteral("Valor Total "), DmPedidos()->RetornaValorTotal(IdPedido),
                                          ambiente().AMB_CasasDecimaisVALOR));
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
    return true;
}

// Reopens the items of IdPedido, keeping the order the user chose by clicking a column title.
void TfDadosPedidos::abreItens()
{
    qm::ClientDataSet& itens = DmPedidos()->CdsProdutosPedido;
    // Re-opening selects the first row; in "ReceberParcial" nothing is chosen until the user
    // chooses it.
    selecaoDoPrograma_ = true;
    try {
        // The sort column and direction are read before reopening, since reopening resets the
        // grid's columns and the dataset's index.
        const int coluna = ColunaOrdenada(*dbgProdutosPedido);
        const Qt::SortOrder ordem = OrdemColuna(itens, coluna);
        // Only a dataset that was open with a non-default index is sorted again, so a first
        // opening keeps the data module's own order.
        const bool ordenada = itens.isActive() && itens.activeIndex() != qm::ClientDataSet::kDefaultOrder;
        DmPedidos()->AbreCdsProdutosPedido(IdPedido);
        if (ordenada)
            OrdenaGrid(itens, *dbgProdutosPedido, coluna, ordem);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
    if (eh(Operacao, "ReceberParcial"))
        dbgProdutosPedido->selectionModel()->clearSelection();
    // Cleared afterwards, so later selections made by the user are checked by
    // dbgProdutosPedidoSelecao.
    selecaoDoPrograma_ = false;
}

// ---- header ----------------------------------------------------------------------------------

void TfDadosPedidos::edCodigoExit()
{
    // Checked only while the code can be typed and is filled, and only in the operations that
    // write a code.
    if (edCodigo->isReadOnly() || edCodigo->text().trimmed().isEmpty())
        return;
    if (!eh(Operacao, "Novo") && !eh(Operacao, "Alterar") && !eh(Operacao, "Continuar"))
        return;
    try {
        // When no other order holds the code, nothing more happens.
        if (!DmPedidos()->CodigoExiste(edCodigo->text().trimmed().toInt(), IdPedido))
            return;
        MensagemAviso(
            QStringLiteral("O código digitado pertence a outro pedido de compra já cadastrado, tente outro código."));
        // For Novo and Continuar the clashing code is replaced by a fresh one. For Alterar the
        // user must type another, because the stored code stays as it is.
        if (!eh(Operacao, "Alterar"))
            edCodigo->setText(QString::number(DmPedidos()->NovoCodigo()));
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
    }
    // Reached after the warning or after an error: either way the cursor returns to the code.
    edCodigo->setFocus();
}

void TfDadosPedidos::edCodigoFornecedorExit()
{
    if (edCodigoFornecedor->isReadOnly())
        return;
    // Cleared first, so a refused or failed lookup shows no name from an earlier supplier.
    edRazaoFornecedor->clear();
    if (edCodigoFornecedor->text().trimmed().isEmpty())
        return;
    QString recusa;
    try {
        const std::optional<TFornecedor> fornecedor =
            dmFornecedores()->RetornaFornecedorPorCodigo(edCodigoFornecedor->text().trimmed().toInt());
        if (!fornecedor)
            recusa = QStringLiteral("Fornecedor não cadastrado, tente outro código.");
        else if (!fornecedor->Ativo)
            recusa = QStringLiteral("O fornecedor está inativo, fornecedores inativos não podem fazer pedidos de "
                                    "compra.");
        else {
            edRazaoFornecedor->setText(fornecedor->Razao);
            return;
        }
    } catch (const std::exception& e) {
        // A database error takes the same path as a refusal: it is shown and the cursor returns to
        // the code.
        recusa = MensagemDe(e);
    }
    MensagemInformacao(recusa);
    edCodigoFornecedor->setFocus();
}

void TfDadosPedidos::btnGravarClick()
{
    // The field being left runs its own checks first (Alt+G comes with the cursor in a field).
    if (!SaiDoCampo())
        return;
    // Typed texts the database cannot take stop the recording here.
    if (!TextosGravaveis(this))
        return;
    // Continuar and consultation do nothing here; FormShow leaves Gravar off for both.
    if (eh(Operacao, "Aprovar"))
        Aprovar();
    else if (eh(Operacao, "Receber") || eh(Operacao, "ReceberParcial"))
        Receber();
    else if (eh(Operacao, "Novo") || eh(Operacao, "Alterar"))
        gravaCabecalho();
}

// Checks the header, finds the supplier's id, and writes the order in one transaction. A new order
// then stays open with its items unlocked; an altered one closes the dialog.
void TfDadosPedidos::gravaCabecalho()
{
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        if (campo)
            campo->setFocus();
    };
    if (edData->text().trimmed().isEmpty())
        return recusa(QStringLiteral("A data do pedido de compra precisa ser preenchido, preencha a data e tente "
                                     "novamente."),
                      edData);
    // An empty or non-numeric code reads as 0, so it is refused as well.
    if (edCodigo->text().trimmed().toInt() <= 0)
        return recusa(QStringLiteral("O campo do código do pedido de compra precisa ser preenchido, preencha o campo "
                                     "do código do pedido e tente novamente."),
                      edCodigo);
    if (edCodigoFornecedor->text().trimmed().toInt() <= 0)
        return recusa(QStringLiteral("O campo do código do fornecedor precisa ser preenchido, preencha o campo do "
                                     "código do fornecedor e tente novamente."),
                      edCodigoFornecedor);
    TCabecalhoPedido cabecalho;
    try {
        // The supplier is looked up again by the code now in the field, so the stored id is that
        // code's supplier and not the IdFornecedor loaded earlier.
        const std::optional<TFornecedor> fornecedor =
            dmFornecedores()->RetornaFornecedorPorCodigo(edCodigoFornecedor->text().trimmed().toInt());
        if (!fornecedor)
            return recusa(QStringLiteral("Fornecedor não encontrado."), edCodigoFornecedor);
        cabecalho.IdFornecedor = fornecedor->IdFornecedor;
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    cabecalho.IdEstoque = IdEstoque();
    cabecalho.Codigo = edCodigo->text().trimmed().toInt();
    cabecalho.Data = edData->date();
    cabecalho.Documento = edDocumento->text().trimmed();
    cabecalho.PrazoRecebimento = edPrazoRecebimento->date();

    // Another workstation may take the number first: the data module then gives the next free
    // one, one workstation at a time, and the user is told after the commit.
    const bool novo = eh(Operacao, "Novo");
    TGravacaoPedido gravado;
    // The log entry is written inside the same transaction as the order, so a failed write leaves
    // neither. Any failure comes back as the text in erro.
    const auto erro = GravaNaTransacao([&] {
        gravado = DmPedidos()->Gravar(Operacao, IdPedido, cabecalho);
        GeraLog((novo ? QStringLiteral("Novo pedido gerado, código:") : QStringLiteral("Pedido alterado, código:"))
                + QString::number(gravado.Codigo));
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível gravar o pedido de compra. Mensagem:") + *erro);
        return;
    }
    IdPedido = gravado.IdPedido;
    IdFornecedor = cabecalho.IdFornecedor;
    // The stored code may differ from the one typed; the field shows the code actually written.
    edCodigo->setText(QString::number(gravado.Codigo));
    if (gravado.CodigoSubstituido)
        MensagemInformacao(QStringLiteral("O código utilizado para gerar o novo pedido de compra já estava sendo "
                                          "utilizado em outro pedido, o sistema gerou automaticamente um novo código, "
                                          "o código:")
                           + QString::number(gravado.Codigo));
    if (!novo) {
        MensagemInformacao(QStringLiteral("O pedido de compra foi alterado com sucesso."));
        QDialog::done(QDialog::Accepted);
        return;
    }
    // The header is kept; the items come now.
    situacao_ = QStringLiteral("A");
    // Opens the still empty items of the new IdPedido, so the grid is bound to this order before
    // the first inclusion.
    abreItens();
    travaProdutos(false);
    travaCabecalho(true);
    habilitaItens(true);
    btnObservacoes->setEnabled(true);
    btnGravar->setEnabled(false);
    campoProduto()->setFocus();
}

// ---- approval and receipt ----------------------------------------------------------------------

void TfDadosPedidos::Aprovar()
{
    if (edDataAprovacao->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A data de aprovação precisa ser preenchida. Preencha a data da aprovação e "
                                          "tente novamente."));
        edDataAprovacao->setFocus();
        return;
    }
    QString recusa;
    try {
        // An empty text means the approval is allowed; otherwise the text is the reason shown.
        recusa = DmPedidos()->RecusaAprovacao(IdPedido);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    if (!recusa.isEmpty()) {
        MensagemInformacao(recusa);
        return;
    }
    // Checked again by the data module under the order's lock: another workstation may have
    // moved it on since.
    const auto erro = GravaNaTransacao([&] {
        // The returned code is the order's stored code, used only for the log.
        const int codigo = DmPedidos()->Aprovar(IdPedido, edDataAprovacao->date());
        GeraLog(QStringLiteral("Pedido aprovado, código:") + QString::number(codigo));
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível fazer a aprovação do pedido de compra. Mensagem:") + *erro);
        return;
    }
    MensagemInformacao(QStringLiteral("Pedido de compra aprovado com sucesso."));
    QDialog::done(QDialog::Accepted);
}

void TfDadosPedidos::Receber()
{
    const bool parcial = eh(Operacao, "ReceberParcial");
    if (edDataAprovacao->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A data de aprovação precisa ser preenchida. Preencha a data da aprovação e "
                                          "tente novamente."));
        edDataAprovacao->setFocus();
        return;
    }
    if (edDataRecebimento->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("A data de recebimento precisa ser preenchida. Preencha a data do recebimento "
                                          "e tente novamente."));
        edDataRecebimento->setFocus();
        return;
    }
    // Only a partial receipt sends item keys; a full receipt sends an empty list.
    const std::vector<int> selecionados = parcial ? ItensSelecionados() : std::vector<int>{};
    QString recusa;
    try {
        // As stored now: another workstation may have moved the order on, or changed the policy.
        recusa = DmPedidos()->RecusaRecebimento(IdPedido, parcial, selecionados);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    if (!recusa.isEmpty()) {
        MensagemInformacao(recusa);
        return;
    }

    // One transaction for every entry: a refused item (the engine's checks, a lot-controlled
    // item without its lot) takes the whole receipt back.
    const auto erro = GravaNaTransacao([&] {
        // Completo decides which text is logged: the full receipt, or a partial one that leaves
        // items still to come.
        const TRecebimentoPedido recebido =
            DmPedidos()->Receber(IdPedido, edDataAprovacao->date(), edDataRecebimento->date(),
                                 edDocumento->text().trimmed(), parcial, selecionados);
        GeraLog((recebido.Completo ? QStringLiteral("Pedido recebido, código:")
                                   : QStringLiteral("Pedido recebido parcialmente, código:"))
                + QString::number(recebido.Codigo));
    });
    if (erro) {
        // The screen stays as it is, to be corrected (Alterar Item) or left.
        MensagemAviso(QStringLiteral("Não foi possível fazer o recebimento do pedido de compra. Mensagem:") + *erro);
        return;
    }
    MensagemInformacao(parcial ? QStringLiteral("Pedido de compra recebido parcialmente com sucesso.")
                               : QStringLiteral("Pedido de compra recebido com sucesso."));
    QDialog::done(QDialog::Accepted);
}

// Gives the keys of the rows the user selected, in row order. The selection model returns one
// index per cell, so rows are first collected once each in a set: two selected rows of an 8-column
// grid give 16 indexes, then 2 rows and 2 keys. A closed dataset gives none.
std::vector<int> TfDadosPedidos::ItensSelecionados() const
{
    const qm::ClientDataSet& itens = DmPedidos()->CdsProdutosPedido;
    std::vector<int> chaves;
    if (!itens.isActive())
        return chaves;
    std::set<int> linhas;
    for (const QModelIndex& i : dbgProdutosPedido->selectionModel()->selectedIndexes())
        linhas.insert(i.row());
    const int campo = itens.fieldIndex(kChaveItem);
    for (int linha : linhas)
        chaves.push_back(itens.valueAt(linha, campo).toInt());
    return chaves;
}

void TfDadosPedidos::dbgProdutosPedidoSelecao(const QItemSelection& selecionadas)
{
    // Selections made by the program (reopening, sorting) are not checked; outside ReceberParcial
    // a selection is only a current row.
    if (selecaoDoPrograma_ || !eh(Operacao, "ReceberParcial"))
        return;
    const qm::ClientDataSet& itens = DmPedidos()->CdsProdutosPedido;
    const int campo = itens.fieldIndex(kRecebido);
    std::set<int> recebidas;
    // One index per cell, so the set records each received row once.
    for (const QModelIndex& i : selecionadas.indexes())
        if (itens.valueAt(i.row(), campo).toString().trimmed() == QLatin1String("S"))
            recebidas.insert(i.row());
    if (recebidas.empty())
        return;
    QItemSelectionModel* selecao = dbgProdutosPedido->selectionModel();
    // Deselects each whole row, so no cell of a received item stays chosen; the message is shown
    // once for all of them.
    for (int linha : recebidas)
        selecao->select(dbgProdutosPedido->model()->index(linha, 0),
                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    MensagemInformacao(QStringLiteral("Esse produto já foi recebido não pode ser recebido mais de uma vez."));
}

// ---- items -----------------------------------------------------------------------------------

void TfDadosPedidos::mostraProduto(const TProdutoEstoque& produto, bool mudou)
{
    if (mudou) {
        // Another product: its own quantity, lot and value. The same one keeps what was typed.
        edQuantidade->setValor(Decimal(1));
        Lote->Limpa();
        Lote->ValidadeEditavel(false);
        // A new product's unit value is proposed as its average cost.
        edValorUnitario->setValor(produto.CustoMedio);
    }
    // Lot fields are shown only for a product whose Validade is "S"; Mostra(false) also empties
    // them, so no lot reaches the item.
    Lote->Mostra(produto.Validade == QLatin1String("S"));
}

// Looks up the typed lot for the product of the code now typed and this order's stock, when the
// lot field is left.
void TfDadosPedidos::edLoteExit()
{
    if (edLote->isReadOnly())
        return;
    // Cleared first, so an empty code or a failed lookup leaves no data from an earlier lot;
    // edQuantidadeLote exists because the constructor named it.
    edValidade->clear();
    edQuantidadeLote->setValor(Decimal());
    if (edLote->text().trimmed().isEmpty())
        return;
    if (edCodigoProduto->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("Antes de preencher o lote é necessário preencher o código do produto"));
        Lote->Limpa();
        edCodigoProduto->setFocus();
        return;
    }
    std::optional<TProdutoEstoque> produto;
    try {
        // The product is read again from the code in the field, so the lot belongs to what is
        // typed now.
        produto = Produto->ProdutoDoCodigo();
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    if (!produto) {
        MensagemInformacao(QStringLiteral("O produto não foi encontrado. Tente novamente."));
        return;
    }
    Lote->Procura(produto->IdProduto, IdEstoque());
}

void TfDadosPedidos::btnIncluirItemClick()
{
    // Also guards the call from the barcode timer, which may fire after the items have been
    // locked.
    if (!btnIncluirItem->isEnabled())
        return;
    // The field being left runs its own checks first (a barcode still to be looked up, a lot
    // still to be found).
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
                      edCodigoProduto);
    // The quantity must be above 0: an empty or unreadable field is refused the same as a zero.
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidade <= Decimal())
        return recusa(QStringLiteral("A quantidade que está sendo pedida deve ser maior que 0, preencha o campo da "
                                     "quantidade e tente novamente."),
                      edQuantidade);
    if (!ValorUnitarioAceito(edValorUnitario))
        return;
    // Either check failing puts the cursor back in the quantity.
    if (!Produto->CalculaTotal() || !TfMovimentacaoEstoque::ConfirmaQuantidade(quantidade)) {
        edQuantidade->setFocus();
        return;
    }
    TItemPedido item;
    try {
        // The code is reformatted in the field before the lookup, so ProdutoDoCodigo reads the
        // formatted code.
        edCodigoProduto->setText(FormataCodigoProduto(edCodigoProduto->text()));
        const auto produto = Produto->ProdutoDoCodigo();
        if (!produto)
            return recusa(QStringLiteral("Produto não cadatrado, tente outro código."), nullptr);
        if (!produto->Ativo())
            return recusa(QStringLiteral("Produto inativo, um produto inativo não pode ser pedido."), nullptr);
        item.IdProduto = produto->IdProduto;
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    // IdPedido is still 0 until gravaCabecalho has written the header.
    if (IdPedido == 0)
        return recusa(QStringLiteral("Pedido de compra não encontrado. Tente novamente, caso o problema persista entre "
                                     "em contato com o suporte técnico."),
                      nullptr);
    if (!Lote->ConfereValidade())
        return;
    item.IdPedido = IdPedido;
    item.Quantidade = quantidade;
    item.ValorUnitario = TextoParaValor(edValorUnitario->text());
    // Both are empty when the product has no lot fields or no lot code was typed.
    item.Lote = Lote->Codigo();
    item.Validade = Lote->Validade();

    Decimal total;
    // Inserting and reading the total in one transaction makes the total include the new item.
    const auto erro = GravaNaTransacao([&] {
        DmPedidos()->IncluirItem(item);
        total = DmPedidos()->RetornaValorTotal(IdPedido);
    });
    if (erro) {
        // What was typed stays, to be corrected or added again.
        MensagemAviso(QStringLiteral("Não foi possível incluir o produto no pedido de compra. Mensagem:") + *erro);
        return;
    }
    abreItens();
    DmPedidos()->CdsProdutosPedido.last();
    lbTotal->setText(TextoTotalPedido(QStringLiteral("Valor Total: "), total, 2));
    // Only after a successful write is the line cleared for the next product, leaving quantity 1
    // and the lot hidden.
    limpaProduto();
    campoProduto()->setFocus();
}

// Returns the key of the dataset's current row when that item may be changed. Otherwise it shows
// the given message and returns 0, which every caller treats as no item: an empty or closed
// dataset gives semItem, a row flagged "S" gives recebido.
int TfDadosPedidos::itemAlteravel(const QString& semItem, const QString& recebido)
{
    const qm::ClientDataSet& itens = DmPedidos()->CdsProdutosPedido;
    if (!itens.isActive() || itens.isEmpty()) {
        MensagemInformacao(semItem);
        return 0;
    }
    // Reads the dataset's current row, the one the grid's cursor is on.
    if (itens.asString(kRecebido).trimmed() == QLatin1String("S")) {
        MensagemInformacao(recebido);
        return 0;
    }
    return itens.asInteger(kChaveItem);
}

void TfDadosPedidos::btnExcluirItemClick()
{
    const int idItem = itemAlteravel(QStringLiteral("Selecione o item que deseja de excluir."),
                                     QStringLiteral("Esse produto já foi recebido, não é possível excluir um produto já "
                                                    "recebido."));
    if (idItem == 0)
        return;
    Decimal total;
    // The item is removed and the total read again in one transaction, so the label shown matches
    // what remains.
    const auto erro = GravaNaTransacao([&] {
        DmPedidos()->ExcluirItem(idItem);
        total = DmPedidos()->RetornaValorTotal(IdPedido);
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível excluir o item do pedido de compra. Mensagem:") + *erro);
        return;
    }
    abreItens();
    lbTotal->setText(TextoTotalPedido(QStringLiteral("Valor Total: "), total, 2));
}

// Shared by Alterar Item and Dividir Item. It hands the dialog the order, stock, item and the
// total label, so the dialog can update the total itself. When the dialog is accepted, the items
// are reopened and the cursor goes to the first row.
void TfDadosPedidos::abreDialogoItem(TfItemPedido* dialogo, int idItem)
{
    dialogo->IdPedido = IdPedido;
    dialogo->IdEstoque = IdEstoque();
    dialogo->IdProdutoPedido = idItem;
    dialogo->lbTotalPedido = lbTotal;
    if (dialogo->exec() == QDialog::Accepted) {
        abreItens();
        DmPedidos()->CdsProdutosPedido.first();
    }
}

void TfDadosPedidos::btnAlterarItemClick()
{
    if (const int idItem = itemAlteravel(QStringLiteral("Selecione o item que deseja alterar."),
                                         QStringLiteral("Esse produto já foi recebido, não é possível alterar um "
                                                        "produto já recebido.")))
        abreDialogoItem(fAlterarItemPedido(), idItem);
}

void TfDadosPedidos::btnDividirClick()
{
    if (const int idItem = itemAlteravel(QStringLiteral("Selecione o item que deseja dividir."),
                                         QStringLiteral("Esse produto já foi recebido, não é possível dividir um "
                                                        "produto já recebido.")))
        abreDialogoItem(fDividirItemPedido(), idItem);
}

// Each click on a column title reverses that column's order.
void TfDadosPedidos::dbgProdutosPedidoTitleClick(int coluna)
{
    qm::ClientDataSet& itens = DmPedidos()->CdsProdutosPedido;
    if (!itens.isActive())
        return;
    // Sorting re-selects the current row: in "ReceberParcial" the choice starts again.
    selecaoDoPrograma_ = true;
    OrdenaGrid(itens, *dbgProdutosPedido, coluna, InverteOrdemColuna(itens, coluna));
    if (eh(Operacao, "ReceberParcial"))
        dbgProdutosPedido->selectionModel()->clearSelection();
    selecaoDoPrograma_ = false;
}

// ---- other buttons ---------------------------------------------------------------------------

void TfDadosPedidos::btnObservacoesClick()
{
    fObsPedidos()->IdPedido = IdPedido;
    // Operacao is passed on, so the observations screen follows the operation of this one.
    fObsPedidos()->Operacao = Operacao;
    fObsPedidos()->exec();
}

void TfDadosPedidos::btnMotivoClick()
{
    // Only rejected (R) and cancelled (C) orders show this button; each opens its own reason
    // screen as a consultation.
    if (eh(situacao_, "R")) {
        fReprovarPedidos()->Operacao = QStringLiteral("Consultar");
        fReprovarPedidos()->IdPedido = IdPedido;
        fReprovarPedidos()->exec();
    } else if (eh(situacao_, "C")) {
        fCancelarPedidos()->Operacao = QStringLiteral("Consultar");
        fCancelarPedidos()->IdPedido = IdPedido;
        fCancelarPedidos()->exec();
    }
}

void TfDadosPedidos::btnFecharClick() { QDialog::done(QDialog::Rejected); }

TfDadosPedidos* fDadosPedidos()
{
    // Created on the first call and reused for every operation, which is why FormShow resets
    // everything at each opening.
    static auto* tela = new TfDadosPedidos;
    return tela;
}
