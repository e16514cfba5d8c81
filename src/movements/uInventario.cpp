/*
 * Runs a physical stock count from the keyboard or a scanner. "Abrir/Continuar" either finds the
 * chosen stock's open count through DmInventarios or opens a new one. mostraInventario then loads
 * that count's header and its items into the shared CdsItens grid, and sets idInventario_,
 * idEstoqueInventario_ and aberto_, which every later step checks. The product row (TLinhaProduto)
 * looks products up and calls back mostraProduto, which records the product and whether it is
 * lot-controlled. eventFilter routes Enter, F4 and F8 into leituraConfirmada and conta, each of
 * which writes one count change in its own transaction and reloads the line through mostraLinha.
 * Closing posts the differences through DmInventarios()->Fechar, and printing goes through a
 * callback registered from outside.
 */
#include "uInventario.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CheckBoxQ.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleInventarios.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "PecaLote.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"
#include "uMovimentacaoEstoque.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

using qm::Decimal;

namespace {

// Function-local static holding the print callback, empty until RegistraImpressaoInventario sets
// it; btnImprimirClick tests it for emptiness before calling.
std::function<void(int)>& impressao()
{
    static std::function<void(int)> imprime;
    return imprime;
}

// True only for a key press whose key is one of `teclas`; any other event type gives false. So a
// KeyRelease of Enter yields false, and callers can test several key sets against one event
// without checking its type themselves.
bool tecla(QEvent* event, std::initializer_list<int> teclas)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(event)->key();
    for (int t : teclas)
        if (k == t)
            return true;
    return false;
}

} // namespace

// Replaces any earlier callback; registering an empty function makes "Imprimir" report the report
// unavailable again.
void RegistraImpressaoInventario(std::function<void(int IdInventario)> imprime) { impressao() = std::move(imprime); }

TfInventario::TfInventario(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fInventario"));
    setWindowTitle(QStringLiteral("Inventário (Contagem Física)"));
    auto* raiz = new QVBoxLayout(this);
    auto novaLinha = [raiz] {
        auto* linha = new QHBoxLayout;
        raiz->addLayout(linha);
        return linha;
    };
    auto campo = [this](QHBoxLayout* linha, const QString& caption, QWidget* w, const QString& nome = {}) {
        return ColunaRotulada(this, linha, caption, w, nome);
    };

    lbStatus = NovaLinhaStatus(this);
    raiz->addWidget(lbStatus, 0, Qt::AlignLeft | Qt::AlignTop);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot and restarted by each mostraStatus, so the status text clears 2.5 s after the
    // latest message, not the first.
    Timer1->setInterval(2500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, lbStatus, &QLabel::clear);

    // The count.
    QHBoxLayout* inventario = novaLinha();
    cbEstoque = new TComboBoxQ(this);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    cbEstoque->setMinimumWidth(250);
    campo(inventario, QStringLiteral("Estoque"), cbEstoque, QStringLiteral("lbEstoque"));
    cbGrupoProdutos = new TComboBoxQ(this);
    cbGrupoProdutos->setObjectName(QStringLiteral("cbGrupoProdutos"));
    cbGrupoProdutos->setMinimumWidth(200);
    campo(inventario, QStringLiteral("Grupo de Produtos"), cbGrupoProdutos, QStringLiteral("lbGrupoProdutos"));
    btnAbrir = new TBitBtnQ(QStringLiteral("Abrir/Continuar"), this);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    campo(inventario, QString(), btnAbrir);
    lbInventario = new TLabelQ(this);
    lbInventario->setObjectName(QStringLiteral("lbInventario"));
    campo(inventario, QString(), lbInventario);
    inventario->addStretch(1);
    AplicaDica(btnAbrir, QStringLiteral("Abrir/Continuar"),
               {QStringLiteral("Continua o inventário aberto do estoque escolhido ou abre um novo inventário desse "
                               "estoque (do grupo de produtos escolhido).")});

    // The product read or typed.
    Produto = new TLinhaProduto(this, {.moduloBusca = QStringLiteral("Inventario"), .novoProduto = false, .dicaF7 = false});
    // While a count is loaded, lookups use the count's own stock, so changing the stock combo
    // mid-count does not change where products and system quantities are read; before any count is
    // loaded, the combo's stock is used.
    Produto->ganchos = {
        .idEstoque = [this] { return idEstoqueInventario_ > 0 ? idEstoqueInventario_ : idEstoque(); },
        .campoProduto = [this] { return campoProduto(); },
        .produtoInativo =
            [](bool) { return QStringLiteral("O produto está inativo, produtos inativos não são contados no inventário."); },
        .recusa = {},
        .mostra = [this](const TProdutoEstoque& produto, bool mudou) { mostraProduto(produto, mudou); }};
    edCodigo = Produto->edCodigo;
    edCodigoBarras = Produto->edCodigoBarras;
    edDescricao = Produto->edDescricao;
    edUnidade = Produto->edUnidade;
    btnBProduto = Produto->btnBProduto;
    edQuantidadeAtual = Produto->edQuantidadeAtual;
    edQuantidade = Produto->edQuantidade;
    // A count has no values: what the close posts is valued at the average cost.
    Produto->edValorUnitario->hide();
    Produto->edValorTotal->hide();
    QHBoxLayout* produto = novaLinha();
    campo(produto, QStringLiteral("Código de Barras"), edCodigoBarras, QStringLiteral("lbCodigoBarras"));
    campo(produto, QStringLiteral("Código Produto"), edCodigo, QStringLiteral("lbCodigo"));
    campo(produto, QString(), btnBProduto);
    campo(produto, QStringLiteral("Descrição do Produto"), edDescricao, QStringLiteral("lbDescricao"));
    campo(produto, QStringLiteral("Unidade"), edUnidade, QStringLiteral("lbUnidade"));

    QHBoxLayout* contagem = novaLinha();
    Lote = Produto->CriaLote(false);
    TLabelQ* lbLote = campo(contagem, QStringLiteral("Lote"), Lote->cbLote, QStringLiteral("lbLote"));
    TLabelQ* lbValidade = campo(contagem, QStringLiteral("Validade"), Lote->edValidade, QStringLiteral("lbValidade"));
    TLabelQ* lbQuantidadeLote =
        campo(contagem, QStringLiteral("Quant.no Lote"), Lote->edQuantidadeLote, QStringLiteral("lbQuantidadeLote"));
    Lote->Rotulos(lbLote, lbValidade, lbQuantidadeLote);
    campo(contagem, QStringLiteral("Sistema"), edQuantidadeAtual, QStringLiteral("lbQuantidadeAtual"));
    // Read-only: only mostraLinha fills the counted and difference fields, from the stored count
    // line.
    edContado = NovoEditQ(this, QStringLiteral("edContado"), 18);
    edContado->setNumero(true);
    SomenteLeitura(edContado);
    campo(contagem, QStringLiteral("Contado"), edContado, QStringLiteral("lbContado"));
    edDiferenca = NovoEditQ(this, QStringLiteral("edDiferenca"), 18);
    edDiferenca->setNumero(true);
    SomenteLeitura(edDiferenca);
    campo(contagem, QStringLiteral("Diferença"), edDiferenca, QStringLiteral("lbDiferenca"));
    campo(contagem, QStringLiteral("Quantidade"), edQuantidade, QStringLiteral("lbQuantidade"));
    contagem->addStretch(1);
    AplicaDica(edQuantidade, QStringLiteral("Quantidade"),
               {QStringLiteral("Digite a quantidade contada e Enter (soma à contagem) ou "),
                QStringLiteral("F8 - Retira essa quantidade da contagem (corrige uma contagem a mais)")});

    dbgItens = new DBGrid(this);
    dbgItens->setObjectName(QStringLiteral("dbgItens"));
    dbgItens->setDataSet(&DmInventarios()->CdsItens);
    dbgItens->setFocusPolicy(Qt::NoFocus);  // read, never typed in: Tab stays in the fields
    raiz->addWidget(dbgItens, 1);

    // The close.
    QHBoxLayout* fechamento = novaLinha();
    cbZerarNaoContados = new TCheckBoxQ(QStringLiteral("Zerar os produtos não contados"), this);
    cbZerarNaoContados->setObjectName(QStringLiteral("cbZerarNaoContados"));
    campo(fechamento, QString(), cbZerarNaoContados);
    edMotivo = NovoEditQ(this, QStringLiteral("edMotivo"), 100);
    edMotivo->setUpperCase(true);
    edMotivo->setMinimumWidth(300);
    campo(fechamento, QStringLiteral("Motivo do Ajuste"), edMotivo, QStringLiteral("lbMotivo"));
    fechamento->addStretch(1);

    btnFecharInventario = new TBitBtnQ(QStringLiteral("Fechar Inventário"), this);
    btnFecharInventario->setObjectName(QStringLiteral("btnFecharInventario"));
    btnImprimir = new TBitBtnQ(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = novaLinha();
    botoes->addStretch(1);
    for (TBitBtnQ* b : {btnFecharInventario, btnImprimir, btnFechar})
        botoes->addWidget(b);

    connect(btnAbrir, &QAbstractButton::clicked, this, &TfInventario::btnAbrirClick);
    connect(btnFecharInventario, &QAbstractButton::clicked, this, &TfInventario::btnFecharInventarioClick);
    connect(btnImprimir, &QAbstractButton::clicked, this, &TfInventario::btnImprimirClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfInventario::btnFecharClick);
    // A new product and another lot both reload the line shown, because the system quantity and
    // the count are kept per product and lot.
    connect(Produto, &TLinhaProduto::encontrado, this, [this] { mostraLinha(); });
    connect(Lote->cbLote, &QComboBox::currentIndexChanged, this, [this] { mostraLinha(); });
    // Installed after the product row's own: these see the keys first.
    for (QWidget* w : std::initializer_list<QWidget*>{edCodigoBarras, edCodigo, edQuantidade, Lote->cbLote})
        w->installEventFilter(this);
    OrdemTabDoLayout();
}

TfInventario::~TfInventario() = default;

TfInventario* fInventario()
{
    // One instance for the application's lifetime, created on first call; FormShow resets its
    // state on each showing.
    static auto* instancia = new TfInventario;
    return instancia;
}

// 0 when nothing is chosen; otherwise the item's data, which PreencheCombo filled with ID_ESTOQUE.
int TfInventario::idEstoque() const { return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt(); }

// The scanner's field, whatever the movement setting says: a count is read, not typed.
TEditQ* TfInventario::campoProduto() const { return edCodigoBarras; }

void TfInventario::mostraStatus(const QString& texto)
{
    lbStatus->setText(texto);
    Timer1->start();
}

// Each showing starts with no count loaded: decimals come from the settings, lists are reloaded,
// the state keys are zeroed and the items grid is closed. A count from an earlier showing must be
// reached again through "Abrir/Continuar".
void TfInventario::FormShow()
{
    lbStatus->clear();
    const int casas = ambiente().AMB_CasasDecimaisQUANTIDADE;
    for (TEditQ* c : {edQuantidadeAtual, edContado, edDiferenca, edQuantidade})
        c->setCasaDecimal(casas);
    carregaListas();
    idInventario_ = 0;
    idEstoqueInventario_ = 0;
    aberto_ = false;
    DmInventarios()->CdsItens.close();
    lbInventario->setText(QStringLiteral("Nenhum inventário aberto."));
    cbZerarNaoContados->setChecked(false);
    edMotivo->clear();
    limpaProduto();
    cbEstoque->setFocus();
}

// Both queries run before either combo is filled, so if either one throws, neither combo is
// refilled and both keep their previous items.
void TfInventario::carregaListas()
{
    qm::ClientDataSet estoques;
    qm::ClientDataSet grupos;
    try {
        estoques.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM estoques ORDER BY nome"));
        grupos.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM grupos_produtos ORDER BY descricao"));
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbEstoque, estoques, QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME"));
    qm::cadastros::PreencheCombo(*cbGrupoProdutos, grupos, QStringLiteral("ID_GRUPO_PRODUTOS"), QStringLiteral("DESCRICAO"));
    // The first entry carries key 0 and is selected by default, so a count opened without choosing
    // a group is opened with group 0.
    cbGrupoProdutos->insertItem(0, QStringLiteral("(Todos os grupos)"), 0);
    cbGrupoProdutos->setCurrentIndex(0);
}

void TfInventario::limpaProduto()
{
    Produto->Limpa();
    Lote->Mostra(false);
    edContado->clear();
    edDiferenca->clear();
    idProduto_ = 0;
    controlaLote_ = false;
}

// If reading or opening the items throws, the error is shown and the state keys keep their
// previous values. A missing count (empty optional) also leaves them untouched.
void TfInventario::mostraInventario(int idInventario)
{
    std::optional<TInventario> inv;
    try {
        inv = DmInventarios()->LeInventario(idInventario);
        DmInventarios()->AbreCdsItens(idInventario);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (!inv)
        return;
    idInventario_ = inv->IdInventario;
    idEstoqueInventario_ = inv->IdEstoque;
    // Only situation "A" counts as open. A closed count still sets idInventario_, so eventFilter
    // can tell "closed" (idInventario_ > 0, !aberto_) from "none loaded" (idInventario_ == 0).
    aberto_ = inv->Situacao == QLatin1String("A");
    qm::cadastros::SelecionaChave(*cbEstoque, inv->IdEstoque);
    qm::cadastros::SelecionaChave(*cbGrupoProdutos, inv->IdGrupoProdutos);
    QString texto = QStringLiteral("Inventário nº %1 - %2").arg(inv->IdInventario).arg(inv->NomeEstoque);
    if (!inv->DescricaoGrupo.isEmpty())
        texto += QStringLiteral(", grupo %1").arg(inv->DescricaoGrupo);
    texto += aberto_ ? QStringLiteral(" - aberto em %1").arg(inv->DataAbertura.toString(QStringLiteral("dd/MM/yyyy")))
                     : QStringLiteral(" - fechado em %1").arg(inv->DataFechamento.toString(QStringLiteral("dd/MM/yyyy")));
    lbInventario->setText(texto);
    limpaProduto();
}

// Three outcomes. With no stock chosen, the user is asked to choose one. If the stock has an open
// count, it is continued without any question. Otherwise, after confirmation, a new count is
// opened with today's date and the current user, inside one transaction with its log entry. If
// that fails, the returned message is shown and nothing is loaded.
void TfInventario::btnAbrirClick()
{
    const int estoque = idEstoque();
    if (estoque <= 0) {
        MensagemInformacao(QStringLiteral("Nenhum estoque foi selecionado, selecione um estoque e tente novamente."));
        cbEstoque->setFocus();
        return;
    }
    std::optional<TInventario> aberto;
    try {
        aberto = DmInventarios()->Aberto(estoque);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (aberto) {
        mostraInventario(aberto->IdInventario);
        mostraStatus(QStringLiteral("Inventário nº %1 continuado").arg(aberto->IdInventario));
        campoProduto()->setFocus();
        return;
    }
    if (MensagemConfirmacao(QStringLiteral("Não há inventário aberto para o estoque %1. Deseja abrir um novo "
                                           "inventário?")
                                .arg(cbEstoque->currentText()))
        != QMessageBox::Yes)
        return;
    const int grupo = qm::cadastros::ChaveSelecionada(*cbGrupoProdutos);
    int id = 0;
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        id = DmInventarios()->Abrir(estoque, grupo, QDate::currentDate(), ambiente().AMB_IdUsuario);
        qm::cadastros::GeraLog(QStringLiteral("Abriu o inventário nº %1, estoque:%2").arg(id).arg(cbEstoque->currentText()));
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível abrir o inventário. Mensagem:") + *erro);
        return;
    }
    mostraInventario(id);
    mostraStatus(QStringLiteral("Inventário nº %1 aberto com sucesso").arg(id));
    campoProduto()->setFocus();
}

// mudou is forced true whenever the product differs from the last one shown, so a new product
// always reloads its lots.
void TfInventario::mostraProduto(const TProdutoEstoque& produto, bool mudou)
{
    if (produto.IdProduto != idProduto_)
        mudou = true;
    idProduto_ = produto.IdProduto;
    controlaLote_ = produto.Validade == QLatin1String("S");
    Lote->Mostra(controlaLote_);
    // Every lot of the product here, those the system holds nothing of too: goods may be found
    // on them.
    if (controlaLote_ && mudou) {
        Lote->Carrega(produto.IdProduto, idEstoqueInventario_, false);
        loteEscolhido_ = false;
    }
}

// The counted and difference fields are cleared first so no stale figures stay on show. A closed
// count still shows its lines: only the "no count loaded" case returns here.
void TfInventario::mostraLinha()
{
    edContado->clear();
    edDiferenca->clear();
    if (!aberto_ && idInventario_ == 0)
        return;
    const int lote = controlaLote_ ? Lote->cbLote->currentData().toInt() : 0;
    // Nothing to show without a product, or for a lot-controlled product with no lot chosen. When
    // no line is found, the system quantity keeps whatever the product row put there.
    if (idProduto_ == 0 || (controlaLote_ && lote <= 0))
        return;
    std::optional<TLinhaInventario> linha;
    try {
        linha = DmInventarios()->Linha(idInventario_, idProduto_, lote);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    if (!linha)
        return;
    edQuantidadeAtual->setValor(linha->Sistema);
    // Counted and difference are filled only for a line that was actually counted, so an uncounted
    // line shows blanks rather than zero.
    if (linha->Contado) {
        edContado->setValor(linha->Contada);
        edDiferenca->setValor(linha->Diferenca());
    }
}

// The quantity may be negative (F8 takes it back). Contar returns the product's new counted total
// on that lot, written in its own transaction. MostraContagem and mostraLinha then show it; for
// example, reading a product twice gives a status such as "DESCRIÇÃO: 2 contado(s)".
bool TfInventario::conta(const Decimal& quantidade)
{
    const int lote = controlaLote_ ? Lote->cbLote->currentData().toInt() : 0;
    if (controlaLote_ && lote <= 0) {
        MensagemInformacao(QStringLiteral("Para esse produto é obrigatório selecionar o lote, selecione o lote e tente "
                                          "novamente."));
        Lote->cbLote->setFocus();
        return false;
    }
    Decimal contada;
    const auto erro = qm::cadastros::GravaNaTransacao(
        [&] { contada = DmInventarios()->Contar(idInventario_, idProduto_, lote, quantidade); });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível gravar a contagem. Mensagem:") + *erro);
        return false;
    }
    DmInventarios()->MostraContagem(idProduto_, lote, contada);
    mostraLinha();
    mostraStatus(QStringLiteral("%1: %2 contado(s)").arg(edDescricao->text(), contada.toString()));
    return true;
}

// Decision order: a lot-controlled product goes to the lot list unless this is a scanner reading
// with a lot already confirmed; a typed code goes to the quantity; a reading counts one unit and
// reselects the barcode field for the next. For example, the first reading of a lot product stops
// at the lot list, Enter there sets loteEscolhido_, and the next reading of the same product
// counts 1 on that lot.
void TfInventario::leituraConfirmada(bool umaUnidade)
{
    if (controlaLote_ && !(umaUnidade && loteEscolhido_)) {
        Lote->cbLote->setFocus();
        return;
    }
    if (!umaUnidade) {
        edQuantidade->setFocus();
        return;
    }
    if (conta(Decimal(1))) {
        edCodigoBarras->setFocus();
        edCodigoBarras->selectAll();
    }
}

bool TfInventario::eventFilter(QObject* watched, QEvent* event)
{
    // The checks run in order and each one swallows the key. A closed count is tested first, so it
    // gets its own message (and also blocks the quantity field); the "no count" test covers only
    // the two code fields.
    const bool enter = tecla(event, {Qt::Key_Return, Qt::Key_Enter});
    const bool f4 = tecla(event, {Qt::Key_F4});
    if ((enter || f4) && (watched == edCodigoBarras || watched == edCodigo || watched == edQuantidade)
        && idInventario_ > 0 && !aberto_) {
        MensagemInformacao(QStringLiteral("Esse inventário já foi fechado, abra ou continue um inventário para "
                                          "contar."));
        return true;
    }
    if ((enter || f4) && (watched == edCodigoBarras || watched == edCodigo) && !aberto_) {
        MensagemInformacao(QStringLiteral("Nenhum inventário aberto, escolha o estoque e clique em \"Abrir/Continuar\"."));
        cbEstoque->setFocus();
        return true;
    }
    if (enter && watched == edCodigoBarras) {
        // A reading: one unit at once.
        if (!edCodigoBarras->text().trimmed().isEmpty() && Produto->Busca(true))
            leituraConfirmada(true);
        return true;
    }
    if ((enter || f4) && watched == edCodigo) {
        if (Produto->Busca(false))
            leituraConfirmada(false);
        return true;
    }
    if (enter && watched == Lote->cbLote) {
        // Confirmed only when a lot is actually selected; a later product change resets it in
        // mostraProduto.
        loteEscolhido_ = Lote->cbLote->currentIndex() >= 0;
        edQuantidade->setFocus();
        return true;
    }
    const bool retira = tecla(event, {Qt::Key_F8});
    if ((enter || f4 || retira) && watched == edQuantidade) {
        // F8 negates the typed value: 3 with F8 becomes -3, taking three readings off the count.
        const Decimal quantidade = retira ? -TextoParaValor(edQuantidade->text()) : TextoParaValor(edQuantidade->text());
        // A zero quantity, or no open count, counts nothing and just returns the cursor to the
        // product field.
        if (quantidade != Decimal() && aberto_) {
            if (idProduto_ == 0) {
                MensagemInformacao(QStringLiteral("Leia ou digite o código do produto antes da quantidade."));
                campoProduto()->setFocus();
                return true;
            }
            // Only additions go through ConfirmaQuantidade. If it refuses, the cursor stays on the
            // quantity.
            if (!retira && !TfMovimentacaoEstoque::ConfirmaQuantidade(quantidade)) {
                edQuantidade->setFocus();
                return true;
            }
            if (!conta(quantidade))
                return true;
            // Zeroed only after a successful count, so a refused quantity stays typed for
            // correction.
            edQuantidade->setValor(Decimal());
        }
        campoProduto()->setFocus();
        campoProduto()->selectAll();
        return true;
    }
    return DialogoQ::eventFilter(watched, event);
}

// Closing requires an open count and a reason. The confirmation defaults to No and its text says
// whether uncounted products will be zeroed.
void TfInventario::btnFecharInventarioClick()
{
    if (!aberto_) {
        MensagemInformacao(QStringLiteral("Nenhum inventário aberto, escolha o estoque e clique em \"Abrir/Continuar\"."));
        return;
    }
    if (edMotivo->text().trimmed().isEmpty()) {
        MensagemInformacao(QStringLiteral("O motivo do ajuste precisa ser preenchido, preencha o motivo e tente novamente."));
        edMotivo->setFocus();
        return;
    }
    const bool zera = cbZerarNaoContados->isChecked();
    const QString pergunta =
        QStringLiteral("Confirma o fechamento do inventário nº %1? As diferenças serão lançadas no estoque").arg(idInventario_)
        + (zera ? QStringLiteral(" e os produtos não contados serão zerados.") : QStringLiteral("; os produtos não contados ficam como estão."));
    if (MensagemConfirmacao(pergunta, QMessageBox::No) != QMessageBox::Yes)
        return;
    TFechamentoInventario r;
    // Fechar and the log run in one transaction; the log entry reads r's entries and exits, so it
    // must come after Fechar.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        r = DmInventarios()->Fechar(idInventario_, zera, QDate::currentDate(), edMotivo->text());
        qm::cadastros::GeraLog(QStringLiteral("Fechou o inventário nº %1, estoque:%2, entradas:%3, saídas:%4, "
                                              "zerou não contados:%5")
                                   .arg(idInventario_)
                                   .arg(cbEstoque->currentText())
                                   .arg(r.Entradas)
                                   .arg(r.Saidas)
                                   .arg(zera ? QStringLiteral("S") : QStringLiteral("N")));
    });
    if (erro) {
        MensagemAviso(QStringLiteral("Não foi possível fechar o inventário. Mensagem:") + *erro);
        return;
    }
    const int id = idInventario_;
    // Reloading marks the count as closed (aberto_ false), which blocks further readings in
    // eventFilter while still allowing printing.
    mostraInventario(id);
    edMotivo->clear();
    cbZerarNaoContados->setChecked(false);
    mostraStatus(QStringLiteral("Inventário fechado com sucesso"));
    if (MensagemConfirmacao(QStringLiteral("Inventário fechado com sucesso: %1 entrada(s) e %2 saída(s) lançadas. Deseja "
                                           "imprimir o relatório do inventário?")
                                .arg(r.Entradas)
                                .arg(r.Saidas),
                            QMessageBox::No)
        == QMessageBox::Yes)
        btnImprimirClick();
}

// Tests idInventario_ rather than aberto_, so a count that was just closed can still be printed.
void TfInventario::btnImprimirClick()
{
    if (idInventario_ == 0) {
        MensagemInformacao(QStringLiteral("Nenhum inventário aberto, escolha o estoque e clique em \"Abrir/Continuar\"."));
        return;
    }
    if (!impressao()) {
        MensagemInformacao(QStringLiteral("Esse relatório não está disponível nesta versão do sistema."));
        return;
    }
    impressao()(idInventario_);
}

void TfInventario::btnFecharClick() { QDialog::done(QDialog::Rejected); }
