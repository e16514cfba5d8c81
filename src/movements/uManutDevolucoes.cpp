/*
 * Lists the rows of dmDevolucoes' CdsDevolucoes for non-consumable products, filtered by stock,
 * requester and product, and passes the chosen row to the fDadosDevolucoes dialog. Leaving the
 * code fields looks up the requester or the product to show its name, and rejects unknown codes
 * and consumable products. Filtrar resolves the typed codes again itself, turns them into keys for
 * dmDevolucoes()->Filtrar, and closes the list when a code names nothing. "Devolver" depends on
 * the dataset's current row. The product search screen's pick arrives in the code field through a
 * destination that the constructor registers and the destructor removes.
 */
#include "uManutDevolucoes.h"

#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleDevolucoes.h"
#include "DataModuleProdutos.h"
#include "DataModuleRequisitantes.h"
#include "DestinosBusca.h"
#include "Dicas.h"
#include "EditQ.h"
#include "GridSorting.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosDevolucoes.h"
#include "uFuncoes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <optional>

using qm::cadastros::MensagemDe;

namespace {

const QString kModulo = QStringLiteral("ManutDevolucoes");
const QString kConsumivel = QStringLiteral("O produto escolhido é um produto consumível, somente produtos não "
                                           "consumíveis podem ser devolvidos através desse módulo.");
const QString kRequisitanteNaoCadastrado = QStringLiteral("Requisitante não cadastrado, tente outro código.");
const QString kProdutoNaoCadastrado = QStringLiteral("Produto não cadastrado, tente outro código.");

// A read-only field also takes no focus, so Tab skips the description and unit.
TEditQ* novoCampo(QWidget* dono, const QString& nome, int tamanho, bool somenteLeitura = false)
{
    auto* campo = new TEditQ(dono);
    campo->setObjectName(nome);
    campo->setMaxLength(tamanho);
    if (somenteLeitura) {
        campo->setReadOnly(true);
        campo->setFocusPolicy(Qt::NoFocus);
    }
    return campo;
}

// `widget` under its caption, as one column of `linha`.
void coluna(QWidget* dono, QHBoxLayout* linha, const QString& caption, QWidget* widget, int estica = 0)
{
    auto* c = new QVBoxLayout;
    c->setSpacing(2);
    auto* rotulo = new TLabelQ(caption, dono);
    rotulo->setBuddy(widget);
    c->addWidget(rotulo);
    c->addWidget(widget);
    linha->addLayout(c, estica);
}

} // namespace

TfManutDevolucoes::TfManutDevolucoes(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fManutDevolucoes"));
    setWindowTitle(QStringLiteral("Devoluções de Produtos Não Consumíveis"));
    resize(900, 560);
    auto* raiz = new QVBoxLayout(this);

    gbFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    auto* filtro = new QVBoxLayout(gbFiltro);

    auto* linha1 = new QHBoxLayout;
    cbEstoque = new TComboBoxQ(gbFiltro);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    cbEstoque->setMinimumWidth(250);
    coluna(this, linha1, QStringLiteral("Estoque"), cbEstoque);
    // The requester's code field, name field and search button come from this TCampoCodigoCadastro
    // and are exposed under the screen's own field names.
    Requisitante = new TCampoCodigoCadastro({.nomeCodigo = QStringLiteral("edCodigoRequisitante"),
                                             .nomeNome = QStringLiteral("edNomeRequisitante"),
                                             .nomeBusca = QStringLiteral("btnBRequisitante"),
                                             .lista = QStringLiteral("fManutRequisitantes"),
                                             .telaLista = QStringLiteral("TfManutRequisitantes"),
                                             .modulo = kModulo},
                                            gbFiltro);
    edCodigoRequisitante = Requisitante->edCodigo;
    edNomeRequisitante = Requisitante->edNome;
    btnBRequisitante = Requisitante->btnBusca;
    coluna(this, linha1, QStringLiteral("Requisitante"), Requisitante, 1);
    filtro->addLayout(linha1);

    auto* linha2 = new QHBoxLayout;
    edCodigo = novoCampo(gbFiltro, QStringLiteral("edCodigo"), 15);
    edCodigo->setAlignment(Qt::AlignRight);
    coluna(this, linha2, QStringLiteral("Código Produto"), edCodigo);
    edCodigoBarras = novoCampo(gbFiltro, QStringLiteral("edCodigoBarras"), 14);
    edCodigoBarras->setUpperCase(true);
    coluna(this, linha2, QStringLiteral("Código de Barras"), edCodigoBarras);
    btnBProduto = new TBitBtnQ(QStringLiteral("..."), gbFiltro);
    btnBProduto->setObjectName(QStringLiteral("btnBProduto"));
    coluna(this, linha2, QString(), btnBProduto);
    edDescricao = novoCampo(gbFiltro, QStringLiteral("edDescricao"), 50, true);
    edDescricao->setMinimumWidth(250);
    coluna(this, linha2, QStringLiteral("Descrição do Produto"), edDescricao, 1);
    edUnidade = novoCampo(gbFiltro, QStringLiteral("edUnidade"), 3, true);
    edUnidade->setFixedWidth(50);
    coluna(this, linha2, QStringLiteral("Unidade"), edUnidade);
    btnFiltrar = new TBitBtnQ(QStringLiteral("Filtrar"), gbFiltro);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    coluna(this, linha2, QString(), btnFiltrar);
    filtro->addLayout(linha2);
    raiz->addWidget(gbFiltro);

    dbgDevolucoes = new DBGrid(this);
    dbgDevolucoes->setObjectName(QStringLiteral("dbgDevolucoes"));
    dbgDevolucoes->setDataSet(&dmDevolucoes()->CdsDevolucoes);
    LiberaAoFechar(dmDevolucoes()->CdsDevolucoes);
    raiz->addWidget(dbgDevolucoes, 1);

    auto* botoes = new QHBoxLayout;
    btnDevolver = new TBitBtnQ(QStringLiteral("Devolver"), this);
    btnDevolver->setObjectName(QStringLiteral("btnDevolver"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnDevolver);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    AplicaDica(btnBRequisitante, QStringLiteral("Busca Requisitante"),
               {QStringLiteral("Abre a tela de busca de requisitantes por nome.")});
    AplicaDica(btnBProduto, QStringLiteral("Busca Produto"),
               {QStringLiteral("Abre a tela de busca de produtos por descrição, código de barras ou referência.")});
    AplicaDica(edCodigoBarras, QStringLiteral("Código de Barras do Produto"),
               {QStringLiteral("Digite o código de barras do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência")});
    AplicaDica(edCodigo, QStringLiteral("Código do Produto"),
               {QStringLiteral("Digite o código do do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência, código de barras")});
    AplicaDica(edCodigoRequisitante, QStringLiteral("Código do Requisitante"),
               {QStringLiteral("Digite o código do requisitante ou "),
                QStringLiteral("F5 - Abre a tela de busca de requisitantes por nome")});

    // F5 on either product field is caught in eventFilter and opens the product search.
    edCodigo->installEventFilter(this);
    edCodigoBarras->installEventFilter(this);
    connect(edCodigo, &TEditQ::exited, this, &TfManutDevolucoes::edCodigoExit);
    connect(edCodigoBarras, &TEditQ::exited, this, &TfManutDevolucoes::edCodigoBarrasExit);
    connect(edCodigoRequisitante, &TEditQ::exited, this, &TfManutDevolucoes::edCodigoRequisitanteExit);
    connect(btnBProduto, &QAbstractButton::clicked, this, &TfManutDevolucoes::btnBProdutoClick);
    connect(btnFiltrar, &QAbstractButton::clicked, this, &TfManutDevolucoes::btnFiltrarClick);
    connect(btnDevolver, &QAbstractButton::clicked, this, &TfManutDevolucoes::btnDevolverClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfManutDevolucoes::btnFecharClick);
    connect(dbgDevolucoes, &DBGrid::titleClicked, this, &TfManutDevolucoes::dbgDevolucoesTitleClick);

    // The product list's pick lands in the code field; leaving the field looks it up.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), kModulo,
                         [this](const QVariant& codigo) { edCodigo->setText(codigo.toString()); });
}

TfManutDevolucoes::~TfManutDevolucoes()
{
    // Removes the destination so the product list no longer writes into this screen's field
    // through the captured pointer.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), kModulo, nullptr);
}

int TfManutDevolucoes::CodigoRequisitante() const
{
    // The digits-only field shows "0" once left empty; no requester has code 0.
    return edCodigoRequisitante->text().trimmed().toInt();
}

int TfManutDevolucoes::IdEstoque() const
{
    return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt();
}

// Each showing clears the requester and product filters, then runs Filtrar, so the list first
// shows only the stock filter selected after the combo is reloaded.
void TfManutDevolucoes::FormShow()
{
    Requisitante->Limpa();
    for (TEditQ* campo : {edCodigo, edCodigoBarras, edDescricao, edUnidade})
        campo->clear();
    carregaEstoques();
    Filtrar();

    // Every opening starts on the date, ascending.
    OrdenaAoAbrir(dmDevolucoes()->CdsDevolucoes, *dbgDevolucoes, 0);
    cbEstoque->setFocus();
}

// If loading the stocks fails, the error is shown and the combo keeps its previous items.
void TfManutDevolucoes::carregaEstoques()
{
    try {
        dmDevolucoes()->AbreCdsEstoques();
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbEstoque, dmDevolucoes()->cdsEstoques, QStringLiteral("ID_ESTOQUE"),
                                 QStringLiteral("NOME"));
}

// Clears the other code field, the description and the unit before the lookup, so a failed search
// never leaves a mix of two products on show. A typed code is first normalised by
// FormataCodigoProduto, and the lookup is scoped to the chosen stock.
bool TfManutDevolucoes::buscaProduto(bool porCodigoBarras)
{
    TEditQ* campo = porCodigoBarras ? edCodigoBarras : edCodigo;
    edDescricao->clear();
    edUnidade->clear();
    if (porCodigoBarras) {
        edCodigo->clear();
    } else {
        edCodigoBarras->clear();
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
    }
    std::optional<TProdutoEstoque> produto;
    QString recusa;
    try {
        produto = porCodigoBarras ? dmProdutos()->SqlProdutoCodigoBarras(IdEstoque(), edCodigoBarras->text())
                                  : dmProdutos()->SqlProdutoCodigo(IdEstoque(), edCodigo->text());
        // Three refusals: not found (with a different message for barcodes), consumable
        // (Consumivel "S"), or an exception. In each case the message is shown, the searched field
        // regains focus and false is returned.
        if (!produto)
            recusa = porCodigoBarras ? QStringLiteral("Produto não cadastrado, tente outro código de barras.")
                                     : kProdutoNaoCadastrado;
        else if (produto->Consumivel == QLatin1String("S"))
            recusa = kConsumivel;
    } catch (const std::exception& e) {
        recusa = MensagemDe(e);
    }
    if (!recusa.isEmpty()) {
        MensagemInformacao(recusa);
        campo->setFocus();
        return false;
    }
    edDescricao->setText(produto->Descricao);
    edUnidade->setText(produto->Unidade);
    // On success, the code not used for the search is filled in from the product found, so both
    // code fields agree.
    if (porCodigoBarras)
        edCodigo->setText(produto->Codigo);
    else
        edCodigoBarras->setText(produto->CodigoBarras);
    return true;
}

void TfManutDevolucoes::edCodigoExit()
{
    if (edCodigo->text().trimmed().isEmpty()) {
        // No product filter any more: nothing of the former product stays on show.
        for (TEditQ* campo : {edCodigoBarras, edDescricao, edUnidade})
            campo->clear();
        return;
    }
    buscaProduto(false);
}

void TfManutDevolucoes::edCodigoBarrasExit()
{
    // An emptied barcode field changes nothing: the product found by code stays.
    if (edCodigoBarras->text().trimmed().isEmpty())
        return;
    buscaProduto(true);
}

void TfManutDevolucoes::edCodigoRequisitanteExit()
{
    // The name is cleared first, so an unknown or empty code never shows the previous requester's
    // name; code 0 means no requester filter.
    edNomeRequisitante->clear();
    if (CodigoRequisitante() == 0)
        return;
    QString recusa;
    try {
        const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
        if (requisitante.encontrado) {
            edNomeRequisitante->setText(requisitante.nome);
            return;
        }
        recusa = kRequisitanteNaoCadastrado;
    } catch (const std::exception& e) {
        recusa = MensagemDe(e);
    }
    MensagemInformacao(recusa);
    edCodigoRequisitante->setFocus();
}

void TfManutDevolucoes::btnBProdutoClick()
{
    AbreBusca(QStringLiteral("TfManutProdutos"), kModulo);
    // The focus goes to the code field, so the pick placed there is looked up when the user leaves
    // it.
    edCodigo->setFocus();
}

// Only the product code field filters: a barcode counts only after its lookup has filled the code.
// Consumable products are not re-checked here. Returns false when a code is unknown or a query
// throws; on an exception the list is left as it was.
bool TfManutDevolucoes::Filtrar()
{
    qm::ClientDataSet& lista = dmDevolucoes()->CdsDevolucoes;
    auto recusa = [&](const QString& texto, TEditQ* campo) {
        // The list shows what the filters ask for: a filter that names nothing finds nothing.
        lista.close();
        MensagemInformacao(texto);
        campo->setFocus();
        return false;
    };
    try {
        int idRequisitante = 0;
        if (CodigoRequisitante() != 0) {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
            if (!requisitante.encontrado)
                return recusa(kRequisitanteNaoCadastrado, edCodigoRequisitante);
            idRequisitante = requisitante.id;
        }
        int idProduto = 0;
        if (!edCodigo->text().trimmed().isEmpty()) {
            const auto produto = dmProdutos()->SqlProdutoCodigo(IdEstoque(), edCodigo->text());
            if (!produto)
                return recusa(kProdutoNaoCadastrado, edCodigo);
            idProduto = produto->IdProduto;
        }
        dmDevolucoes()->Filtrar(IdEstoque(), idRequisitante, idProduto, dbgDevolucoes);
    } catch (const std::exception& e) {
        MensagemErro(MensagemDe(e));
        return false;
    }
    return true;
}

void TfManutDevolucoes::btnFiltrarClick() { Filtrar(); }

void TfManutDevolucoes::dbgDevolucoesTitleClick(int coluna)
{
    qm::ClientDataSet& lista = dmDevolucoes()->CdsDevolucoes;
    // Clicks are ignored while the list is closed, for instance after Filtrar refused an unknown
    // code.
    if (!lista.isActive())
        return;
    OrdenaGrid(lista, *dbgDevolucoes, coluna, InverteOrdemColuna(lista, coluna));
}

void TfManutDevolucoes::btnDevolverClick()
{
    // IdAtual of 0 means no row is current (an empty or closed list), so the data dialog is not
    // opened.
    if (dmDevolucoes()->IdAtual() == 0) {
        MensagemInformacao(QStringLiteral("Escolha o produto que deseja devolver."));
        return;
    }
    fDadosDevolucoes()->exec();
}

void TfManutDevolucoes::btnFecharClick() { QDialog::done(QDialog::Rejected); }

bool TfManutDevolucoes::eventFilter(QObject* watched, QEvent* event)
{
    // F5 does nothing while the search button is disabled. Otherwise it clicks the button,
    // following the same path as the mouse.
    if ((watched == edCodigo || watched == edCodigoBarras) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 && btnBProduto->isEnabled()) {
        btnBProduto->click();
        return true;
    }
    return DialogoQ::eventFilter(watched, event);
}

TfManutDevolucoes* fManutDevolucoes()
{
    // One instance for the application's lifetime, created on first call; FormShow resets the
    // filters on each showing.
    static auto* instancia = new TfManutDevolucoes;
    return instancia;
}
