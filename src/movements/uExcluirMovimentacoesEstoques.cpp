/*
 * Deletes or reverts single stock movements. The user filters dmExclusoes()->CdsExcluir by stock,
 * date range and optionally a product, picks a row in the grid and confirms. Only movements whose
 * module is empty, MOVNCONSU, ENT or SAI are deleted here. The deletion and its log line are run
 * together through GravaNaTransacao, and then the list is filtered again. A product can be given
 * by code or by barcode, each filling the other. It can also be picked from the product list,
 * whose choice reaches the code field through the search destination registered under
 * kModuloBusca. One instance is kept by fExcluirMovimentacoesEstoques().
 */
#include "uExcluirMovimentacoesEstoques.h"

#include "BitBtnQ.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "ConfirmaExclusao.h"
#include "DBGrid.h"
#include "DataModuleConexao.h"
#include "DataModuleExclusoes.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModuleProdutos.h"
#include "DestinosBusca.h"
#include "Dicas.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using qm::cadastros::MensagemDe;

namespace {

// The search list hands its pick to this screen under this name.
const QString kModuloBusca = QStringLiteral("ExcluirMovEstoque");

// The current row as the deletion's question names it: operation, date, product, quantity, lot
// and document.
QString descricaoMovimentacao()
{
    // Each pair is a caption and the CdsExcluir field shown after it, read from the grid's current
    // row.
    return DescreveLinhaAtual(dmExclusoes()->CdsExcluir, {{QStringLiteral("Operação"), QStringLiteral("OPERACAO_EXTENSO")},
                                                          {QStringLiteral("Data"), QStringLiteral("DATA")},
                                                          {QStringLiteral("Cód.Produto"), QStringLiteral("CODIGO_PRODUTO")},
                                                          {QStringLiteral("Produto"), QStringLiteral("DESCRICAO_PRODUTO")},
                                                          {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE")},
                                                          {QStringLiteral("Lote"), QStringLiteral("DESCRICAO_LOTE")},
                                                          {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO")}});
}

} // namespace

TfExcluirMovimentacoesEstoques::TfExcluirMovimentacoesEstoques(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fExcluirMovimentacoesEstoques"));
    setWindowTitle(QStringLiteral("Excluir/Reverter Movimentações de Estoques"));
    resize(900, 560);
    auto* raiz = new QVBoxLayout(this);

    gbFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    auto* filtro = new QVBoxLayout(gbFiltro);
    auto* linhaEstoque = new QHBoxLayout;
    filtro->addLayout(linhaEstoque);
    cbEstoque = new TComboBoxQ(gbFiltro);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    cbEstoque->setMinimumWidth(300);
    ColunaRotulada(gbFiltro, linhaEstoque, QStringLiteral("Estoque"), cbEstoque, QStringLiteral("lbEstoque"));
    edDataInicial = NovoEditQ(gbFiltro, QStringLiteral("edDataInicial"), 10);
    edDataInicial->setData(true);
    ColunaRotulada(gbFiltro, linhaEstoque, QStringLiteral("Data Inicial"), edDataInicial,
                   QStringLiteral("lbDataInicial"));
    edDataFinal = NovoEditQ(gbFiltro, QStringLiteral("edDataFinal"), 10);
    edDataFinal->setData(true);
    ColunaRotulada(gbFiltro, linhaEstoque, QStringLiteral("Data Final"), edDataFinal,
                   QStringLiteral("lbDataFinal"));
    linhaEstoque->addStretch(1);

    auto* linhaProduto = new QHBoxLayout;
    filtro->addLayout(linhaProduto);
    edCodigo = NovoEditQ(gbFiltro, QStringLiteral("edCodigo"), 15);
    edCodigo->setAlignment(Qt::AlignRight);
    ColunaRotulada(gbFiltro, linhaProduto, QStringLiteral("Código Produto"), edCodigo,
                   QStringLiteral("lbCodigo"));
    edCodigoBarras = NovoEditQ(gbFiltro, QStringLiteral("edCodigoBarras"), 14);
    edCodigoBarras->setUpperCase(true);
    ColunaRotulada(gbFiltro, linhaProduto, QStringLiteral("Código de Barras"), edCodigoBarras,
                   QStringLiteral("lbCodigoBarras"));
    edDescricao = NovoEditQ(gbFiltro, QStringLiteral("edDescricao"), 50);
    SomenteLeitura(edDescricao);
    edDescricao->setMinimumWidth(300);
    ColunaRotulada(gbFiltro, linhaProduto, QStringLiteral("Descrição do Produto"), edDescricao,
                   QStringLiteral("lbDescricao"));
    edUnidade = NovoEditQ(gbFiltro, QStringLiteral("edUnidade"), 3);
    SomenteLeitura(edUnidade);
    edUnidade->setFixedWidth(50);
    ColunaRotulada(gbFiltro, linhaProduto, QStringLiteral("Unidade"), edUnidade, QStringLiteral("lbUnidade"));
    btnBProduto = new TBitBtnQ(QStringLiteral("..."), gbFiltro);
    btnBProduto->setObjectName(QStringLiteral("btnBProduto"));
    ColunaRotulada(gbFiltro, linhaProduto, QString(), btnBProduto);
    btnFiltrar = new TBitBtnQ(QStringLiteral("Filtrar"), gbFiltro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    ColunaRotulada(gbFiltro, linhaProduto, QString(), btnFiltrar);
    linhaProduto->addStretch(1);
    raiz->addWidget(gbFiltro);

    dbgExcluir = new DBGrid(this);
    dbgExcluir->setObjectName(QStringLiteral("dbgExcluir"));
    // The grid shows the data set owned by dmExclusoes, which is the same one that Filtrar refills
    // and btnExcluirClick reads.
    dbgExcluir->setDataSet(&dmExclusoes()->CdsExcluir);
    LiberaAoFechar(dmExclusoes()->CdsExcluir);
    raiz->addWidget(dbgExcluir, 1);

    auto* botoes = new QHBoxLayout;
    btnExcluir = new TBitBtnQ(QStringLiteral("Excluir/Reverter"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnExcluir);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    setTabOrder(cbEstoque, edDataInicial);
    setTabOrder(edDataInicial, edDataFinal);
    setTabOrder(edDataFinal, edCodigo);
    setTabOrder(edCodigo, edCodigoBarras);
    setTabOrder(edCodigoBarras, btnBProduto);
    setTabOrder(btnBProduto, btnFiltrar);

    AplicaDica(btnBProduto, QStringLiteral("Busca Produto"),
               {QStringLiteral("Abre a tela de busca de produtos por descrição, código de barras ou referência.")});
    AplicaDica(edCodigoBarras, QStringLiteral("Código de Barras do Produto"),
               {QStringLiteral("Digite o código de barras do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência")});
    AplicaDica(edCodigo, QStringLiteral("Código do Produto"),
               {QStringLiteral("Digite o código do do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência, código de barras")});

    // Both code fields are filtered so that F5 on either one opens the product search.
    for (TEditQ* c : {edCodigo, edCodigoBarras})
        c->installEventFilter(this);
    connect(edCodigo, &TEditQ::exited, this, &TfExcluirMovimentacoesEstoques::edCodigoExit);
    connect(edCodigoBarras, &TEditQ::exited, this, &TfExcluirMovimentacoesEstoques::edCodigoBarrasExit);
    connect(btnBProduto, &QAbstractButton::clicked, this, &TfExcluirMovimentacoesEstoques::btnBProdutoClick);
    connect(btnFiltrar, &QAbstractButton::clicked, this, &TfExcluirMovimentacoesEstoques::btnFiltrarClick);
    connect(btnExcluir, &QAbstractButton::clicked, this, &TfExcluirMovimentacoesEstoques::btnExcluirClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfExcluirMovimentacoesEstoques::btnFecharClick);
    // Clicking a column title re-sorts the list through dbgExcluirTitleClick.
    connect(dbgExcluir, &DBGrid::titleClicked, this, &TfExcluirMovimentacoesEstoques::dbgExcluirTitleClick);

    // The product list's pick lands in the code field; leaving the field looks it up.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), kModuloBusca,
                         [this](const QVariant& codigo) { edCodigo->setText(codigo.toString()); });
}

TfExcluirMovimentacoesEstoques::~TfExcluirMovimentacoesEstoques()
{
    // The registered callback captures this, so the destination is replaced with nullptr when the
    // screen is destroyed.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), kModuloBusca, nullptr);
}

int TfExcluirMovimentacoesEstoques::IdEstoque() const
{
    // With no stock selected (index -1) this answers 0. Otherwise it answers the current item's
    // data as an int.
    return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt();
}

void TfExcluirMovimentacoesEstoques::FormShow()
{
    // Each showing starts from today to today with no product. The stock combo is then reloaded
    // and the list is filtered with the combo's resulting selection.
    edDataInicial->setDate(QDate::currentDate());
    edDataFinal->setDate(QDate::currentDate());
    for (TEditQ* c : {edCodigo, edCodigoBarras, edDescricao, edUnidade})
        c->clear();
    carregaEstoques();
    Filtrar();

    // Every opening starts by date, ascending: an index of that column left from an earlier
    // showing would otherwise come back with the direction it had then.
    qm::ClientDataSet& lista = dmExclusoes()->CdsExcluir;
    if (lista.isActive()) {
        // The sort key is the first visible column. Its index carries that column's field name, so
        // it is dropped unless it is the active one.
        const int campo = lista.visibleFieldIndex(0);
        if (campo >= 0) {
            const QString nome = lista.field(campo).name;
            if (lista.hasIndex(nome) && lista.activeIndex().compare(nome, Qt::CaseInsensitive) != 0)
                lista.deleteIndex(nome);
        }
        OrdenaGrid(lista, *dbgExcluir, 0, Qt::AscendingOrder);
        lista.first();
    }
    cbEstoque->setFocus();
}

void TfExcluirMovimentacoesEstoques::carregaEstoques()
{
    qm::ClientDataSet estoques;
    try {
        // The stocks are read in name order. On a failure the error is shown and the combo keeps
        // its previous items.
        estoques.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM estoques ORDER BY nome"));
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbEstoque, estoques, QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME"));
}

void TfExcluirMovimentacoesEstoques::edCodigoExit() { buscaProduto(false); }

void TfExcluirMovimentacoesEstoques::edCodigoBarrasExit() { buscaProduto(true); }

// The field that was left drives the lookup, and an empty field does nothing. Before the lookup,
// the description, the unit and the other code field are cleared, so a failed lookup leaves no
// mismatched pair. The product is looked up in the selected stock.
void TfExcluirMovimentacoesEstoques::buscaProduto(bool porCodigoBarras)
{
    TEditQ* origem = porCodigoBarras ? edCodigoBarras : edCodigo;
    if (origem->text().trimmed().isEmpty())
        return;
    edDescricao->clear();
    edUnidade->clear();
    if (porCodigoBarras) {
        edCodigo->clear();
    } else {
        edCodigoBarras->clear();
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
    }
    std::optional<TProdutoEstoque> produto;
    try {
        produto = porCodigoBarras ? dmProdutos()->SqlProdutoCodigoBarras(IdEstoque(), edCodigoBarras->text())
                                  : dmProdutos()->SqlProdutoCodigo(IdEstoque(), edCodigo->text());
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        origem->setFocus();
        return;
    }
    // Inactive and non-consumable products have movements to revert too: any product will do.
    if (!produto) {
        MensagemInformacao(porCodigoBarras ? QStringLiteral("Produto não cadastrado, tente outro código de barras.")
                                           : QStringLiteral("Produto não cadastrado, tente outro código."));
        origem->setFocus();
        return;
    }
    edDescricao->setText(produto->Descricao);
    edUnidade->setText(produto->Unidade);
    if (porCodigoBarras)
        edCodigo->setText(produto->Codigo);
    else
        edCodigoBarras->setText(produto->CodigoBarras);
}

void TfExcluirMovimentacoesEstoques::btnBProdutoClick()
{
    // The list's pick arrives through the registered destination. The focus moves to the code
    // field so that leaving it looks the picked code up.
    AbreBusca(QStringLiteral("TfManutProdutos"), kModuloBusca);
    edCodigo->setFocus();
}

// With an empty code, idProduto stays empty and the filter has no product condition. Errors from
// the lookup or the filter are shown as information.
void TfExcluirMovimentacoesEstoques::Filtrar()
{
    try {
        std::optional<int> idProduto;
        if (!edCodigo->text().trimmed().isEmpty()) {
            // A code not registered in the stock filters on no product: the list comes out empty.
            const auto produto = dmProdutos()->SqlProdutoCodigo(IdEstoque(), edCodigo->text());
            idProduto = produto ? produto->IdProduto : 0;
        }
        dmExclusoes()->Filtrar(IdEstoque(), edDataInicial->date(), edDataFinal->date(), idProduto, dbgExcluir);
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

void TfExcluirMovimentacoesEstoques::btnFiltrarClick() { Filtrar(); }

void TfExcluirMovimentacoesEstoques::dbgExcluirTitleClick(int coluna)
{
    qm::ClientDataSet& lista = dmExclusoes()->CdsExcluir;
    if (!lista.isActive())
        return;
    // The list must be open. InverteOrdemColuna decides the direction for the clicked column, so
    // repeated clicks on one title alternate the order.
    OrdenaGrid(lista, *dbgExcluir, coluna, InverteOrdemColuna(lista, coluna));
}

void TfExcluirMovimentacoesEstoques::btnExcluirClick()
{
    qm::ClientDataSet& lista = dmExclusoes()->CdsExcluir;
    // The id is read before the question. It is 0 when the list is closed or empty, and in that
    // case the user is told to choose a movement only after confirming.
    const int idMovimentacao =
        lista.isActive() && !lista.isEmpty() ? lista.asInteger(QStringLiteral("ID_MOVIMENTACAO_ESTOQUE")) : 0;
    if (!ConfirmaExclusao(QStringLiteral("Confirma a exclusão dessa movimentação ?"), descricaoMovimentacao()))
        return;
    if (idMovimentacao == 0) {
        MensagemInformacao(QStringLiteral("Escolha a movimentação que deseja excluir."));
        return;
    }

    // The movements of a requisition or an order are undone with them, which keeps those
    // records consistent with the journal.
    const QString modulo = lista.asString(QStringLiteral("MODULO")).trimmed();
    if (modulo == QLatin1String("REQUI")) {
        MensagemInformacao(QStringLiteral("Essa movimentação de estoque pertence ao módulo de requisições exclua a "
                                          "requisição vinculada a essa movimentação para excluir a movimentação."));
        return;
    }
    if (modulo == QLatin1String("PEDID")) {
        MensagemInformacao(QStringLiteral("Essa movimentação de estoque pertence ao módulo de pedidos exclua o pedido "
                                          "vinculado essa movimentação para excluir a movimentação."));
        return;
    }
    if (!modulo.isEmpty() && modulo != QLatin1String("MOVNCONSU") && modulo != QLatin1String("ENT")
        && modulo != QLatin1String("SAI")) {
        MensagemInformacao(QStringLiteral("Essa movimentação de estoque pertence ao módulo: ") + modulo +
                           QStringLiteral(", a exclusão dessa ") +
                           QStringLiteral("movimentação deve ser feita no módulo correspondente."));
        return;
    }

    // Read before the list is re-opened.
    const QString quantidade = qm::fieldDisplayText(lista.field(QStringLiteral("QUANTIDADE")),
                                                    lista.value(QStringLiteral("QUANTIDADE")));
    const QString log = QStringLiteral("Exclui/Reverteu a mov.estoque: cód.produto:") +
                        lista.asString(QStringLiteral("CODIGO_PRODUTO")).trimmed() + QStringLiteral(", ") +
                        QStringLiteral("quantidade:") + quantidade + QStringLiteral(", operacao:") +
                        lista.asString(QStringLiteral("OPERACAO_EXTENSO")).trimmed() + QStringLiteral(", documento:") +
                        lista.asString(QStringLiteral("DOCUMENTO"));

    // The deletion and the log line run in one call to GravaNaTransacao. A failure comes back as a
    // message that is shown as a warning, and the list is then left unfiltered.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        dmMovimentacoesEstoques()->Excluir(idMovimentacao);
        qm::cadastros::GeraLog(log);
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível excluir a movimentação de estoque. Mensagem:") + *erro);
        return;
    }
    // Filtering again with the same criteria takes the deleted row out of the grid.
    Filtrar();
}

// Closing ends the dialog as rejected.
void TfExcluirMovimentacoesEstoques::btnFecharClick() { QDialog::done(QDialog::Rejected); }

bool TfExcluirMovimentacoesEstoques::eventFilter(QObject* watched, QEvent* event)
{
    // F5 on either code field clicks the search button only when it is enabled, and it consumes
    // the key. Every other event goes to the base filter.
    if (event->type() == QEvent::KeyPress && (watched == edCodigo || watched == edCodigoBarras)) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 && btnBProduto->isEnabled()) {
            btnBProduto->click();
            return true;
        }
    }
    return DialogoQ::eventFilter(watched, event);
}

TfExcluirMovimentacoesEstoques* fExcluirMovimentacoesEstoques()
{
    // One instance is made on the first call and returned from then on.
    static auto* instancia = new TfExcluirMovimentacoesEstoques;
    return instancia;
}
