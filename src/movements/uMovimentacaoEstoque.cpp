/*
 * Builds and runs the screen every stock movement shares: the constructor stacks captioned field
 * rows in one vertical layout and wires a product row whose hooks call back into this screen's
 * virtual members for the stock key, the focus field, the refusal and what a found product shows.
 * A derived screen adds its rows with NovaLinha and calls FinalizaTela last, so the buttons come
 * after its fields. FormShow sets the decimal places, reloads the stocks and clears the fields.
 * Leaving the stock list re-reads the shown product in the new stock. Gravar checks, validates and
 * confirms, then posts and logs in one transaction; estoqueAoEntrar_ and quantidadeAvisada_ carry
 * state between these steps.
 */
#include "uMovimentacaoEstoque.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "PecaLote.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uDadosCadastro.h"
#include "uFuncoes.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

using qm::Decimal;

TfMovimentacaoEstoque::TfMovimentacaoEstoque(const Configuracao& configuracao, QWidget* parent)
    : DialogoQ(parent), cfg_(configuracao)
{
    setObjectName(cfg_.nome);
    setWindowTitle(cfg_.caption);

    raiz_ = new QVBoxLayout(this);
    lbStatus = NovaLinhaStatus(this);
    raiz_->addWidget(lbStatus, 0, Qt::AlignLeft | Qt::AlignTop);
    // Single-shot, so the status line is cleared once, 2.5 s after MostraStatus last restarted it;
    // a new message gets the full time again.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, lbStatus, &QLabel::clear);

    // Stock.
    cbEstoque = new TComboBoxQ(this);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    cbEstoque->setMinimumWidth(300);
    Campo(NovaLinha(), QStringLiteral("Estoque"), cbEstoque, QStringLiteral("lbEstoque"));
    // The combo's entering and leaving are watched in eventFilter, which records the stock on
    // entry and runs cbEstoqueExit on exit.
    cbEstoque->installEventFilter(this);

    // Product and values.
    Produto = new TLinhaProduto(this, {.moduloBusca = cfg_.moduloBusca,
                                       .novoProduto = cfg_.novoProduto,
                                       .dicaCodigo = cfg_.dicaCodigo,
                                       .dicaF7 = cfg_.dicaF7,
                                       .emprestimo = cfg_.emprestimo,
                                       .aplicacao = cfg_.aplicacao});
    // The lambdas capture this, so the product row asks the derived screen's overrides for the
    // stock, the field to focus, the inactive and refusal texts and what to show.
    Produto->ganchos = {.idEstoque = [this] { return IdEstoque(); },
                        .campoProduto = [this] { return CampoProduto(); },
                        .produtoInativo = [this](bool porCodigoBarras) { return MensagemProdutoInativo(porCodigoBarras); },
                        .recusa = [this](const TProdutoEstoque& produto) { return RecusaProduto(produto); },
                        .mostra = [this](const TProdutoEstoque& produto, bool mudou) { MostraProduto(produto, mudou); }};
    // The row's widgets are copied into this screen's members so screens and handlers reach them
    // without going through Produto.
    edCodigo = Produto->edCodigo;
    edCodigoBarras = Produto->edCodigoBarras;
    edDescricao = Produto->edDescricao;
    edUnidade = Produto->edUnidade;
    btnBProduto = Produto->btnBProduto;
    btnNProduto = Produto->btnNProduto;
    edQuantidadeAtual = Produto->edQuantidadeAtual;
    edQuantidade = Produto->edQuantidade;
    edValorUnitario = Produto->edValorUnitario;
    edValorTotal = Produto->edValorTotal;
    QHBoxLayout* produto = NovaLinha();
    Campo(produto, QStringLiteral("Código Produto"), edCodigo, QStringLiteral("lbCodigo"));
    Campo(produto, QStringLiteral("Código de Barras"), edCodigoBarras, QStringLiteral("lbCodigoBarras"));
    Campo(produto, QString(), btnBProduto);
    // Placed only when the product row made the button; the member stays null otherwise.
    if (btnNProduto)
        Campo(produto, QString(), btnNProduto);
    Campo(produto, QStringLiteral("Descrição do Produto"), edDescricao, QStringLiteral("lbDescricao"));
    // The description takes the room the window gives; the codes keep theirs. It shows a whole
    // description of the register (50 characters) whenever the screen is wide enough.
    produto->setStretch(produto->count() - 1, 1);
    edDescricao->setMinimumWidth(edDescricao->larguraPara(QString(50, u'X')));
    Campo(produto, QStringLiteral("Unidade"), edUnidade, QStringLiteral("lbUnidade"));

    // Kept so NovaPecaLote can later insert the lot fields into this row.
    linhaValores_ = NovaLinha();
    Campo(linhaValores_, QStringLiteral("Quantidade Atual"), edQuantidadeAtual, QStringLiteral("lbQuantidadeAtual"));
    Campo(linhaValores_, QStringLiteral("Quantidade"), edQuantidade, QStringLiteral("lbQuantidade"));
    Campo(linhaValores_, QStringLiteral("Valor Unitário"), edValorUnitario, QStringLiteral("lbValorUnitario"));
    Campo(linhaValores_, QStringLiteral("Valor Total"), edValorTotal, QStringLiteral("lbValorTotal"));

    // Date and document.
    QHBoxLayout* documento = NovaLinha();
    edData = NovoEditQ(this, QStringLiteral("edData"), 10);
    edData->setData(true);
    // A date is required, and LimpaCampos puts today's date back after each movement.
    edData->setDataRequerida(true);
    Campo(documento, QStringLiteral("Data"), edData, QStringLiteral("lbData"));
    edDocumento = NovoEditQ(this, QStringLiteral("edDocumento"), 10);
    edDocumento->setUpperCase(true);
    Campo(documento, QStringLiteral("Documento"), edDocumento, QStringLiteral("lbDocumento"));
    documento->addStretch(1);

    // Leaving the quantity recalculates the total and runs the screen's one-time warning.
    connect(edQuantidade, &TEditQ::exited, this, &TfMovimentacaoEstoque::edQuantidadeExit);
}

TfMovimentacaoEstoque::~TfMovimentacaoEstoque() = default;

QHBoxLayout* TfMovimentacaoEstoque::NovaLinha()
{
    // Rows are appended in call order, so a screen's rows appear, and are tabbed, in the order it
    // creates them.
    auto* linha = new QHBoxLayout;
    raiz_->addLayout(linha);
    return linha;
}

TLabelQ* TfMovimentacaoEstoque::Campo(QHBoxLayout* linha, const QString& caption, QWidget* widget,
                                       const QString& nomeLabel)
{
    return ColunaRotulada(this, linha, caption, widget, nomeLabel);
}

void TfMovimentacaoEstoque::FinalizaTela()
{
    btnGravar = new TBitBtnQ(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnFechar);
    raiz_->addStretch(1);
    // The stretch before the buttons keeps them at the bottom whatever height the screen's rows
    // take.
    raiz_->addLayout(botoes);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfMovimentacaoEstoque::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfMovimentacaoEstoque::btnFecharClick);
    // Run after every field exists, so the tab order covers the whole screen in layout order.
    OrdemTabDoLayout();
}

TPecaLote* TfMovimentacaoEstoque::NovaPecaLote(bool validadeEditavel, int posicao)
{
    TPecaLote* peca = Produto->CriaLote(validadeEditavel);
    auto* linha = new QHBoxLayout;
    // One statement each: the order of a call's arguments is not the order they are placed in.
    TLabelQ* lote = Campo(linha, QStringLiteral("Lote"), peca->cbLote, QStringLiteral("lbLote"));
    TLabelQ* validade = Campo(linha, QStringLiteral("Validade"), peca->edValidade, QStringLiteral("lbValidade"));
    TLabelQ* quantidade =
        Campo(linha, QStringLiteral("Quant.no Lote"), peca->edQuantidadeLote, QStringLiteral("lbQuantidadeLote"));
    peca->Rotulos(lote, validade, quantidade);
    // `posicao` counts the items already in the values row, so a small index puts the lot before
    // the quantities it limits.
    linhaValores_->insertLayout(posicao, linha);
    return peca;
}

void TfMovimentacaoEstoque::edQuantidadeExit()
{
    // A total out of range keeps the cursor in the quantity until it is corrected.
    if (!CalculaTotal()) {
        edQuantidade->setFocus();
        return;
    }
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    // A quantity already warned about passes silently; changing it, say from 10 to 12, clears the
    // memory and lets the screen warn again.
    if (quantidadeAvisada_ && *quantidadeAvisada_ == quantidade)
        return;
    quantidadeAvisada_.reset();
    // The quantity is remembered only when a warning was actually shown.
    if (ConfereQuantidade())
        quantidadeAvisada_ = quantidade;
}

int TfMovimentacaoEstoque::IdEstoque() const
{
    // An empty list (index -1) answers 0 rather than reading data of no item.
    return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt();
}

TEditQ* TfMovimentacaoEstoque::CampoProduto() const
{
    // The code field when the screen demands it or the setting is "CODIGO"; any other setting
    // value gives the barcode field.
    if (cfg_.sempreCodigo || ambiente().AMB_MOVESTOQUE_CODIGOCODBAR == QLatin1String("CODIGO"))
        return edCodigo;
    return edCodigoBarras;
}

void TfMovimentacaoEstoque::FormShow()
{
    Produto->DicaQuantidade(cfg_.dicaQuantidade);
    lbStatus->clear();
    const Ambiente& amb = ambiente();
    // Set on every show, so a change in the environment's decimal places takes effect the next
    // time the screen opens.
    for (TEditQ* campo : {edQuantidadeAtual, edQuantidade})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisQUANTIDADE);
    for (TEditQ* campo : {edValorUnitario, edValorTotal})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisVALOR);
    carregaEstoques();
    LimpaCampos();
    // Recorded after the list is filled, so the stock shown at opening does not count as a change
    // on the first exit.
    estoqueAoEntrar_ = IdEstoque();
    // The stock stays from one movement to the next; the work starts at the product, so a
    // scanner's first reading goes where the movement setting says.
    CampoProduto()->setFocus();
}

void TfMovimentacaoEstoque::carregaEstoques()
{
    qm::ClientDataSet estoques;
    // On a failed query the message is shown and the combo keeps whatever it held.
    try {
        estoques.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM estoques ORDER BY nome"));
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbEstoque, estoques, QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME"));
}

void TfMovimentacaoEstoque::LimpaCampos()
{
    Produto->Limpa();
    edDocumento->clear();
    edData->setDate(QDate::currentDate());
    // A cleared screen must warn again about any quantity, even the same number.
    quantidadeAvisada_.reset();
    LimpaCamposProprios();
}

void TfMovimentacaoEstoque::MostraStatus(const QString& texto)
{
    lbStatus->setText(texto);
    Timer1->start();
}

std::optional<TProdutoEstoque> TfMovimentacaoEstoque::ProdutoDoCodigo() { return Produto->ProdutoDoCodigo(); }

void TfMovimentacaoEstoque::edCodigoExit() { Produto->Busca(false); }

void TfMovimentacaoEstoque::edCodigoBarrasExit()
{
    // An empty barcode field searches nothing, unlike the code field, which always calls Busca.
    if (!edCodigoBarras->text().trimmed().isEmpty())
        Produto->Busca(true);
}

void TfMovimentacaoEstoque::cbEstoqueExit()
{
    // Leaving with the stock it was entered with does nothing.
    if (IdEstoque() == estoqueAoEntrar_)
        return;
    // Updated before the lookup, so a failed lookup is not retried on the next exit with the same
    // stock.
    estoqueAoEntrar_ = IdEstoque();
    if (!edCodigo->text().trimmed().isEmpty()) {
        std::optional<TProdutoEstoque> produto;
        try {
            // A lookup error shows its message and returns before ConfereEstoque.
            produto = ProdutoDoCodigo();
        } catch (const std::exception& e) {
            MensagemErro(qm::cadastros::MensagemDe(e));
            return;
        }
        // The current quantity changes with the stock, so any earlier warning no longer applies.
        quantidadeAvisada_.reset();
        // No message when the product has no row in the new stock: Gravar says so.
        edQuantidadeAtual->setValor(produto ? produto->Quantidade : Decimal());
        EstoqueMudou(produto);
    }
    ConfereEstoque();
}

bool TfMovimentacaoEstoque::CalculaTotal() { return Produto->CalculaTotal(); }

bool TfMovimentacaoEstoque::ConfirmaQuantidade(Decimal quantidade)
{
    // A scanner reading into the quantity field types a product's code there, which would post
    // millions of units: a whole quantity whose digits make a valid EAN-8 or EAN-13 code is taken
    // only when the user says so.
    if (quantidade.rounded(0) != quantidade || !CodigoBarrasValido(QString::number(quantidade.toInt64())))
        return true;
    // "Não" is the default button, so Enter alone refuses the quantity.
    return MensagemConfirmacao(QStringLiteral("A quantidade digitada parece um código de barras. Deseja mesmo gravar "
                                              "essa quantidade?"),
                               QMessageBox::No)
           == QMessageBox::Yes;
}

void TfMovimentacaoEstoque::btnBProdutoClick() { Produto->btnBProdutoClick(); }

void TfMovimentacaoEstoque::btnNProdutoClick() { Produto->btnNProdutoClick(); }

void TfMovimentacaoEstoque::btnGravarClick()
{
    // A field being left runs its own handling first (the scanner's Alt+G comes with the cursor
    // still in the quantity).
    if (!SaiDoCampo())
        return;
    // Stops when TextosGravaveis answers false, before any check runs.
    if (!TextosGravaveis(this))
        return;
    if (!CalculaTotal()) {
        edQuantidade->setFocus();
        return;
    }
    // Valida shows its own message and places the cursor, so nothing more is done here.
    if (!Valida())
        return;
    if (!ConfirmaQuantidade(TextoParaValor(edQuantidade->text()))) {
        edQuantidade->setFocus();
        return;
    }

    // Posta and the log line run inside one GravaNaTransacao call; a returned error text is shown
    // with the screen's prefix and the fields are kept for correction.
    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        Posta();
        qm::cadastros::GeraLog(TextoLog());
    });
    if (erro) {
        MensagemAviso(PrefixoErro() + *erro);
        return;
    }
    MostraStatus(TextoSucesso());
    // Only after success: the product is cleared for the next movement while the stock, per
    // FormShow's design, stays chosen.
    LimpaCampos();
    CampoProduto()->setFocus();
}

void TfMovimentacaoEstoque::btnFecharClick() { QDialog::done(QDialog::Rejected); }

bool TfMovimentacaoEstoque::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering the stock list records the stock so cbEstoqueExit can tell whether it
    // changed.
    if (event->type() == QEvent::FocusIn && watched == cbEstoque) {
        estoqueAoEntrar_ = IdEstoque();
    } else if (event->type() == QEvent::FocusOut && watched == cbEstoque) {
        const auto* foco = static_cast<QFocusEvent*>(event);
        // A focus loss that is only suspended (a popup) or that comes from closing the screen does
        // not run the stock checks.
        if (!qm::controles::focoApenasSuspenso(foco) && !qm::controles::focoVaiFecharATela(foco))
            cbEstoqueExit();
    }
    return DialogoQ::eventFilter(watched, event);
}
