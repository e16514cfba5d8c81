/*
 * Holds the two dialogs that change one item of a purchase order. TfAlterarItemPedido changes the
 * item's quantity, unit value and lot; TfDividirItemPedido splits off a new quantity with a lot of
 * its own. Both derive from TfItemPedido, which lays out the product row and the buttons, reads
 * the item on show, and runs the write. Each subclass adds its rows with NovaLinha, ends its
 * constructor with FinalizaTela, and supplies Preenche, Valida, Grava and PrefixoErro. The caller
 * sets IdProdutoPedido, IdPedido and IdEstoque before showing; Gravar checks, writes and reads the
 * order total in one transaction, and closes as accepted only when all of that succeeds.
 */
#include "uItensPedido.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "DataModulePedidos.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "LinhaProduto.h"
#include "Mensagens.h"
#include "PecaLoteDigitado.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uFuncoes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <stdexcept>

using qm::Decimal;
using qm::cadastros::GravaNaTransacao;
using qm::cadastros::MensagemDe;

// Appends the total to inicio, formatted with casas decimal places; btnGravarClick passes "Valor
// Total: " and 2.
QString TextoTotalPedido(const QString& inicio, Decimal total, int casas)
{
    return inicio + TEditQ::formataNumero(total, casas, true, false);
}

// Zero is accepted and only a negative value is refused; on refusal the cursor goes back to the
// field.
bool ValorUnitarioAceito(TEditQ* campo)
{
    if (TextoParaValor(campo->text()) >= Decimal())
        return true;
    MensagemInformacao(QStringLiteral("O valor unitário não pode ser negativo."));
    campo->setFocus();
    return false;
}

// ---- the base ----------------------------------------------------------------------------------

TfItemPedido::TfItemPedido(const QString& nome, const QString& caption, QWidget* parent) : DialogoQ(parent)
{
    setObjectName(nome);
    setWindowTitle(caption);
    auto* raiz = new QVBoxLayout(this);
    campos_ = new QVBoxLayout;
    raiz->addLayout(campos_);

    edCodigoProduto = NovoEditQ(this, QStringLiteral("edCodigoProduto"), 15);
    edCodigoProduto->setAlignment(Qt::AlignRight);
    SomenteLeitura(edCodigoProduto);
    edDescricaoProduto = NovoEditQ(this, QStringLiteral("edDescricaoProduto"), 50);
    SomenteLeitura(edDescricaoProduto);
    edDescricaoProduto->setMinimumWidth(300);
    edUnidadeProduto = NovoEditQ(this, QStringLiteral("edUnidadeProduto"), 3);
    SomenteLeitura(edUnidadeProduto);
    edUnidadeProduto->setFixedWidth(50);
    QHBoxLayout* produto = NovaLinha();
    ColunaRotulada(this, produto, QStringLiteral("Código Produto"), edCodigoProduto, QStringLiteral("lbCodigoProduto"));
    ColunaRotulada(this, produto, QStringLiteral("Descrição do Produto"), edDescricaoProduto,
                   QStringLiteral("lbDescricaoProduto"));
    ColunaRotulada(this, produto, QStringLiteral("Unidade"), edUnidadeProduto, QStringLiteral("lbUnidadeProduto"));

    btnGravar = new TBitBtnQ(QStringLiteral("Gravar Alteração"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    // Alt+G saves from any field; btnGravarClick first makes the current field run its exit
    // checks.
    btnGravar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnGravar, &QAbstractButton::clicked, this, &TfItemPedido::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfItemPedido::btnFecharClick);
}

// Rows appear in the order of the calls, each below the previous one.
QHBoxLayout* TfItemPedido::NovaLinha()
{
    auto* linha = new QHBoxLayout;
    campos_->addLayout(linha);
    return linha;
}

// Must be the last step of each subclass constructor. It adds a trailing stretch to every row
// added so far, puts the buttons below them, and only then takes the tab order from the layout.
// The static_cast relies on the QVBoxLayout made in the base constructor.
void TfItemPedido::FinalizaTela()
{
    for (int i = 0; i < campos_->count(); ++i)
        if (auto* linha = qobject_cast<QHBoxLayout*>(campos_->itemAt(i)->layout()))
            linha->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnGravar);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    static_cast<QVBoxLayout*>(layout())->addLayout(botoes);
    OrdemTabDoLayout();
}

// Decimal places are applied again on each showing. Moeda is tested first, so a currency field
// gets AMB_CasasDecimaisVALOR and any other numeric field gets AMB_CasasDecimaisQUANTIDADE.
void TfItemPedido::FormShow()
{
    for (TEditQ* campo : findChildren<TEditQ*>()) {
        if (campo->Moeda())
            campo->setCasaDecimal(ambiente().AMB_CasasDecimaisVALOR);
        else if (campo->Numero())
            campo->setCasaDecimal(ambiente().AMB_CasasDecimaisQUANTIDADE);
    }
    std::optional<TDadosItemPedido> item;
    try {
        item = DmPedidos()->LeItem(IdProdutoPedido);
    } catch (const std::exception& e) {
        // After a read error, item stays empty, so the not-found path below closes the dialog as
        // well.
        MensagemErro(MensagemDe(e));
    }
    // An item belonging to another order counts as not found, so IdPedido and IdProdutoPedido must
    // agree.
    if (!item || item->IdPedido != IdPedido) {
        MensagemInformacao(QStringLiteral("O item do pedido de compra não foi encontrado."));
        // Closed once it is up (this runs from the show).
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    item_ = *item;
    edCodigoProduto->setText(item_.CodigoProduto);
    edDescricaoProduto->setText(item_.DescricaoProduto);
    edUnidadeProduto->setText(item_.UnidadeProduto);
    Preenche();
}

// Checks run in order: the field being left, the texts, then the subclass's Valida; the first
// refusal stops everything.
void TfItemPedido::btnGravarClick()
{
    // The field being left runs its own checks first (Alt+G comes with the cursor in a field).
    if (!SaiDoCampo() || !TextosGravaveis(this) || !Valida())
        return;
    Decimal total;
    // Grava and the total read share one transaction, so the total shown is the one that includes
    // this change.
    const auto erro = GravaNaTransacao([&] {
        Grava();
        total = DmPedidos()->RetornaValorTotal(IdPedido);
    });
    if (erro) {
        // What was typed stays, to be corrected or given up with Fechar.
        MensagemAviso(PrefixoErro() + *erro);
        return;
    }
    // The order screen's total label is updated only when one was set.
    if (lbTotalPedido)
        lbTotalPedido->setText(TextoTotalPedido(QStringLiteral("Valor Total: "), total, 2));
    QDialog::done(QDialog::Accepted);
}

void TfItemPedido::btnFecharClick() { QDialog::done(QDialog::Rejected); }

// ---- altering ------------------------------------------------------------------------------------

TfAlterarItemPedido::TfAlterarItemPedido(QWidget* parent)
    : TfItemPedido(QStringLiteral("fAlterarItemPedido"), QStringLiteral("Alteração de um Item do Pedido de Compra"),
                   parent)
{
    edQuantidade = NovoEditQ(this, QStringLiteral("edQuantidade"), 18);
    edQuantidade->setNumero(true);
    edValorUnitario = NovoEditQ(this, QStringLiteral("edValorUnitario"), 18);
    edValorUnitario->setMoeda(true);
    edValorTotal = NovoEditQ(this, QStringLiteral("edValorTotal"), 18);
    edValorTotal->setMoeda(true);
    SomenteLeitura(edValorTotal);
    // The lot piece uses its default field names; the split dialog gives its own piece other
    // names.
    Lote = new TPecaLoteDigitado(this, {});
    edLote = Lote->edLote;
    edValidade = Lote->edValidade;

    QHBoxLayout* valores = NovaLinha();
    ColunaRotulada(this, valores, QStringLiteral("Quantidade"), edQuantidade, QStringLiteral("lbQuantidade"));
    ColunaRotulada(this, valores, QStringLiteral("Valor Unitário"), edValorUnitario, QStringLiteral("lbValorUnitario"));
    ColunaRotulada(this, valores, QStringLiteral("Valor Total"), edValorTotal, QStringLiteral("lbValorTotal"));
    {
        // One statement each: the order of a call's arguments is not the order they are placed in.
        TLabelQ* lote = ColunaRotulada(this, valores, QStringLiteral("Lote"), edLote, QStringLiteral("lbLote"));
        TLabelQ* validade = ColunaRotulada(this, valores, QStringLiteral("Validade"), edValidade,
                                           QStringLiteral("lbValidade"));
        Lote->Rotulos(lote, validade);
    }
    FinalizaTela();

    // Leaving quantity or unit value recomputes the total. On overflow the cursor returns to the
    // field just left.
    for (TEditQ* campo : {edQuantidade, edValorUnitario})
        connect(campo, &TEditQ::exited, this, [this, campo] {
            if (!calculaTotal())
                campo->setFocus();
        });
    // The typed lot is looked up for this item's product in the order's stock.
    connect(edLote, &TEditQ::exited, this, [this] { Lote->Procura(item_.IdProduto, IdEstoque); });
}

bool TfAlterarItemPedido::calculaTotal()
{
    try {
        edValorTotal->setValor((TextoParaValor(edValorUnitario->text()) * TextoParaValor(edQuantidade->text()))
                                   .rounded(ambiente().AMB_CasasDecimaisVALOR));
        return true;
    } catch (const std::overflow_error&) {
        edValorTotal->setValor(Decimal());
        MensagemInformacao(TEditQ::mensagemForaDoLimite());
        return false;
    }
}

// The lot fields show only for a product with lots, and are filled only when the item already has
// a lot. The total is recomputed from the values just loaded.
void TfAlterarItemPedido::Preenche()
{
    Lote->Mostra(item_.ProdutoComLote);
    Lote->ValidadeEditavel(false);
    if (item_.ProdutoComLote && !item_.Lote.isEmpty())
        Lote->Preenche(item_.Lote, item_.Validade);
    edQuantidade->setValor(item_.Quantidade);
    edValorUnitario->setValor(item_.ValorUnitario);
    calculaTotal();
    edQuantidade->setFocus();
}

// The first failure stops and puts the cursor on its field: a quantity above 0, then a unit value
// that is not negative, then a total that fits, then the lot validity.
bool TfAlterarItemPedido::Valida()
{
    if (TextoParaValor(edQuantidade->text()) <= Decimal()) {
        MensagemInformacao(QStringLiteral("A quantidade deve ser maior que 0."));
        edQuantidade->setFocus();
        return false;
    }
    return ValorUnitarioAceito(edValorUnitario) && calculaTotal() && Lote->ConfereValidade();
}

// Runs inside the transaction opened by btnGravarClick, with the values already checked by Valida.
void TfAlterarItemPedido::Grava()
{
    DmPedidos()->AlterarItem(IdProdutoPedido, TextoParaValor(edQuantidade->text()),
                             TextoParaValor(edValorUnitario->text()), Lote->Codigo(), Lote->Validade());
}

QString TfAlterarItemPedido::PrefixoErro() const
{
    return QStringLiteral("Não foi possível alterar o item do pedido de compra. Mensagem:");
}

// ---- splitting -----------------------------------------------------------------------------------

TfDividirItemPedido::TfDividirItemPedido(QWidget* parent)
    : TfItemPedido(QStringLiteral("fDividirItemPedido"), QStringLiteral("Divide em Dois um Item do Pedido de Compra"),
                   parent)
{
    // The item's current quantity, lot and validity are shown read-only as the base for the split.
    edQuantidade = NovoEditQ(this, QStringLiteral("edQuantidade"), 18);
    edQuantidade->setNumero(true);
    SomenteLeitura(edQuantidade);
    edLote = NovoEditQ(this, QStringLiteral("edLote"), 15);
    SomenteLeitura(edLote);
    edValidade = NovoEditQ(this, QStringLiteral("edValidade"), 10);
    edValidade->setData(true);
    edValidade->setDataRequerida(false);
    edValidade->setFixedWidth(110);
    SomenteLeitura(edValidade);
    QHBoxLayout* atual = NovaLinha();
    ColunaRotulada(this, atual, QStringLiteral("Quantidade"), edQuantidade, QStringLiteral("lbQuantidade"));
    lbLote_ = ColunaRotulada(this, atual, QStringLiteral("Lote"), edLote, QStringLiteral("lbLote"));
    lbValidade_ = ColunaRotulada(this, atual, QStringLiteral("Validade"), edValidade, QStringLiteral("lbValidade"));

    edNovaQuantidade = NovoEditQ(this, QStringLiteral("edNovaQuantidade"), 18);
    edNovaQuantidade->setNumero(true);
    // Named apart from edLote and edValidade above, so the two lot rows do not share object names.
    NovoLote = new TPecaLoteDigitado(this, {.lote = QStringLiteral("edNovoLote"),
                                            .validade = QStringLiteral("edNovaValidade")});
    edNovoLote = NovoLote->edLote;
    edNovaValidade = NovoLote->edValidade;
    QHBoxLayout* nova = NovaLinha();
    ColunaRotulada(this, nova, QStringLiteral("Nova Quantidade"), edNovaQuantidade, QStringLiteral("lbNovaQuantidade"));
    {
        TLabelQ* lote = ColunaRotulada(this, nova, QStringLiteral("Lote"), edNovoLote, QStringLiteral("lbNovoLote"));
        TLabelQ* validade = ColunaRotulada(this, nova, QStringLiteral("Validade"), edNovaValidade,
                                           QStringLiteral("lbNovaValidade"));
        NovoLote->Rotulos(lote, validade);
    }
    FinalizaTela();

    connect(edNovaQuantidade, &TEditQ::exited, this, &TfDividirItemPedido::edNovaQuantidadeExit);
    connect(edNovoLote, &TEditQ::exited, this, [this] { NovoLote->Procura(item_.IdProduto, IdEstoque); });
}

// For a product without lots, both the current lot fields and the new lot piece are hidden. The
// new quantity starts at 0, so it has to be typed.
void TfDividirItemPedido::Preenche()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lbLote_, edLote, lbValidade_, edValidade})
        w->setVisible(item_.ProdutoComLote);
    NovoLote->Mostra(item_.ProdutoComLote);
    NovoLote->ValidadeEditavel(false);
    edQuantidade->setValor(item_.Quantidade);
    edLote->setText(item_.Lote);
    edValidade->setDate(item_.Validade);
    edNovaQuantidade->setValor(Decimal());
    edNovaQuantidade->setFocus();
}

// Strictly less: with a current quantity of 10, typing 10 is refused and the field reset to 0,
// while 4 is accepted.
bool TfDividirItemPedido::novaQuantidadeMenor()
{
    if (TextoParaValor(edNovaQuantidade->text()) < item_.Quantidade)
        return true;
    MensagemInformacao(QStringLiteral("A nova quantidade deve ser menor que a quantidade atual."));
    edNovaQuantidade->setValor(Decimal());
    edNovaQuantidade->setFocus();
    return false;
}

void TfDividirItemPedido::edNovaQuantidadeExit() { novaQuantidadeMenor(); }

// Testing above 0 first means a 0 gets its own message instead of passing the "smaller" check.
bool TfDividirItemPedido::Valida()
{
    if (TextoParaValor(edNovaQuantidade->text()) <= Decimal()) {
        MensagemInformacao(QStringLiteral("A nova quantidade deve ser maior que 0."));
        edNovaQuantidade->setFocus();
        return false;
    }
    // Asked again here: the field may not have been left since the quantity was typed (Alt+G).
    return novaQuantidadeMenor() && NovoLote->ConfereValidade();
}

// Sends only the new part's quantity and lot; the item's current values are read from the database
// by its key.
void TfDividirItemPedido::Grava()
{
    DmPedidos()->DividirItem(IdProdutoPedido, TextoParaValor(edNovaQuantidade->text()), NovoLote->Codigo(),
                             NovoLote->Validade());
}

QString TfDividirItemPedido::PrefixoErro() const
{
    return QStringLiteral("Não foi possível dividir o item do pedido de compra. Mensagem:");
}

// A single instance is created on the first call and reused, with FormShow filling it again each
// time.
TfAlterarItemPedido* fAlterarItemPedido()
{
    static auto* instancia = new TfAlterarItemPedido;
    return instancia;
}

TfDividirItemPedido* fDividirItemPedido()
{
    static auto* instancia = new TfDividirItemPedido;
    return instancia;
}
