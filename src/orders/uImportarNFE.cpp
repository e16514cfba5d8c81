/*
 * Runs the NF-e import screen. Choosing an XML file reads it and asks PlanejaImportacaoNFe for a
 * plan on the chosen stock, and MostraPlano copies that plan row by row into CdsItens; the hidden
 * LINHA field keeps each row's index into plano_->Linhas. Pointing a line to a product goes
 * through EscolheProdutoNFe and redraws the grid on that line, while changing the stock or
 * confirming rebuilds the plan from the note and the choices already kept in it. plano_ is the
 * shared state: when it is empty there is nothing to show, and LimpaPlano resets it together with
 * the grid, labels and buttons. Confirmar refreshes the plan, refuses while a line still has to be
 * chosen, asks about a repeated note, then calls ImportaNFe and emits nfeImportada with the new
 * order's key.
 */
#include "uImportarNFE.h"

#include "BitBtnQ.h"
#include "CamposLista.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModulePedidos.h"
#include "DataModuleProdutos.h"
#include "EscolhaEstoque.h"
#include "Dicas.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "MotorRelatorio.h"
#include "RotinasCadastro.h"
#include "uBuscaProdutos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using qm::FieldType;
using qm::cadastros::MensagemDe;

// Lays out, top to bottom, the stock row, the file button, the two labels, the grid over CdsItens,
// the read-only observations and the button row. CdsItens gets all its columns before
// createDataSet.
TfImportarNFE::TfImportarNFE(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fImportarNFE"));
    setWindowTitle(QStringLiteral("Importação de NFE"));
    resize(980, 600);
    auto* raiz = new QVBoxLayout(this);

    cbEstoque = LinhaEstoque(this, raiz);

    BitBtnQ4 = new TBitBtnQ(QStringLiteral("Clique aqui e escolha o arquivo XML da NF-e que deseja importar"), this);
    BitBtnQ4->setObjectName(QStringLiteral("BitBtnQ4"));
    BitBtnQ4->setMinimumHeight(60);
    raiz->addWidget(BitBtnQ4);

    lbFornecedor = new TLabelQ(this);
    lbFornecedor->setObjectName(QStringLiteral("lbFornecedor"));
    lbNota = new TLabelQ(this);
    lbNota->setObjectName(QStringLiteral("lbNota"));
    raiz->addWidget(lbNota);
    raiz->addWidget(lbFornecedor);

    // Quantities, values and item numbers are stored as text already formatted by MostraPlano, so
    // right alignment has to be set on those columns by hand.
    lista::campo(CdsItens, QStringLiteral("ITEM"), FieldType::Text, 6, QStringLiteral("Item"))
        .alignment = Qt::AlignRight;
    lista::campo(CdsItens, QStringLiteral("CPROD"), FieldType::Text, 60, QStringLiteral("Cód.Fornecedor"));
    lista::campo(CdsItens, QStringLiteral("CODIGO_BARRAS"), FieldType::Text, 14, QStringLiteral("Cód.Barras"));
    lista::campo(CdsItens, QStringLiteral("XPROD"), FieldType::Text, 120, QStringLiteral("Descrição na NF-e"));
    lista::campo(CdsItens, QStringLiteral("UNIDADE"), FieldType::Text, 6, QStringLiteral("Unid."));
    lista::campo(CdsItens, QStringLiteral("QUANTIDADE"), FieldType::Text, 24, QStringLiteral("Quantidade"))
        .alignment = Qt::AlignRight;
    lista::campo(CdsItens, QStringLiteral("VALOR_UNITARIO"), FieldType::Text, 24, QStringLiteral("Valor Unitário"))
        .alignment = Qt::AlignRight;
    lista::campo(CdsItens, QStringLiteral("ORIGEM"), FieldType::Text, 20, QStringLiteral("Produto por"));
    lista::campo(CdsItens, QStringLiteral("CODIGO_PRODUTO"), FieldType::Text, 15, QStringLiteral("Cód.Produto"))
        .alignment = Qt::AlignRight;
    lista::campo(CdsItens, QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50, QStringLiteral("Produto"));
    {
        // LINHA is the only link from a grid row back to its line in the plan. It is an integer so
        // that locate and asInteger can use it, and it is hidden from the user.
        qm::Field linha = qm::Field::data(QStringLiteral("LINHA"), FieldType::Integer);
        linha.visible = false;
        CdsItens.addField(linha);
    }
    // Creates the empty data set for the first showing; LimpaPlano and MostraPlano close it and
    // create it again to empty it.
    CdsItens.createDataSet();

    dbgItens = new DBGrid(this);
    dbgItens->setObjectName(QStringLiteral("dbgItens"));
    dbgItens->setDataSet(&CdsItens);
    raiz->addWidget(dbgItens, 1);

    auto* lbObservacoes = new TLabelQ(QStringLiteral("Observações"), this);
    raiz->addWidget(lbObservacoes);
    mmObservacoes = new QPlainTextEdit(this);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    mmObservacoes->setReadOnly(true);
    mmObservacoes->setMaximumHeight(90);
    lbObservacoes->setBuddy(mmObservacoes);
    raiz->addWidget(mmObservacoes);

    auto* botoes = new QHBoxLayout;
    btnEscolherProduto = new TBitBtnQ(QStringLiteral("Escolher Produto"), this);
    btnEscolherProduto->setObjectName(QStringLiteral("btnEscolherProduto"));
    btnProdutoNovo = new TBitBtnQ(QStringLiteral("Produto Novo"), this);
    btnProdutoNovo->setObjectName(QStringLiteral("btnProdutoNovo"));
    btnConfirmar = new TBitBtnQ(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnEscolherProduto);
    botoes->addWidget(btnProdutoNovo);
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    AplicaDica(btnEscolherProduto, QStringLiteral("Escolher Produto"),
               {QStringLiteral("Abre a busca de produtos para escolher o produto do sistema que corresponde ao item "),
                QStringLiteral("selecionado da NF-e; a escolha é lembrada nas próximas NF-e deste fornecedor.")});
    AplicaDica(btnProdutoNovo, QStringLiteral("Produto Novo"),
               {QStringLiteral("Cadastra um produto novo para o item selecionado da NF-e, em vez do produto "),
                QStringLiteral("encontrado.")});
    AplicaDica(btnConfirmar, QStringLiteral("Confirmar"),
               {QStringLiteral("Cria o pedido de compra em aberto com os itens da NF-e.")});

    connect(BitBtnQ4, &QAbstractButton::clicked, this, &TfImportarNFE::BitBtnQ4Click);
    connect(cbEstoque, &QComboBox::currentIndexChanged, this, &TfImportarNFE::cbEstoqueChange);
    connect(btnEscolherProduto, &QAbstractButton::clicked, this, &TfImportarNFE::btnEscolherProdutoClick);
    connect(btnProdutoNovo, &QAbstractButton::clicked, this, &TfImportarNFE::btnProdutoNovoClick);
    connect(btnConfirmar, &QAbstractButton::clicked, this, &TfImportarNFE::btnConfirmarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfImportarNFE::btnFecharClick);
}

TfImportarNFE::~TfImportarNFE() = default;

// btnConfirmarClick treats a key of 0 or less as "no stock chosen".
int TfImportarNFE::IdEstoque() const
{
    return EstoqueEscolhido(cbEstoque);
}

// The screen is a single instance reused across showings, so each showing starts fresh. Importou
// is reset so it reports only this showing's imports.
void TfImportarNFE::FormShow()
{
    Importou = false;
    // The plan is cleared before the stocks are loaded, so any stock-change signal fired while
    // loading finds no plan and does not replan.
    LimpaPlano();
    CarregaEstoques(cbEstoque);
    BitBtnQ4->setFocus();
}

void TfImportarNFE::LimpaPlano()
{
    // close followed by createDataSet empties the grid. disableControls/enableControls bracket the
    // steps so the grid only follows the final state.
    plano_.reset();
    CdsItens.disableControls();
    CdsItens.close();
    CdsItens.createDataSet();
    CdsItens.enableControls();
    lbNota->clear();
    lbFornecedor->clear();
    mmObservacoes->clear();
    // Without a plan these buttons stay off; MostraPlano turns them on again.
    btnEscolherProduto->setEnabled(false);
    btnProdutoNovo->setEnabled(false);
    btnConfirmar->setEnabled(false);
}

// plano_ must hold a plan. The grid is rebuilt, one row per plan line in order, with LINHA set to
// the line's index. first() comes before locate; for example, after a rebuild with linhaAtual 3
// the row with LINHA 3 (the fourth line) is selected again.
void TfImportarNFE::MostraPlano(int linhaAtual)
{
    const TPlanoImportacao& p = *plano_;
    const TNFe& nota = p.Nota;
    // The count goes through a separate arg because the multi-argument arg used for the first
    // three placeholders takes strings only.
    lbNota->setText(QStringLiteral("NF-e número %1, emitida em %2, layout %3, %4 item(ns) a importar.")
                        .arg(nota.Numero,
                             nota.Emissao.isValid() ? nota.Emissao.toString(QStringLiteral("dd/MM/yyyy"))
                                                    : QStringLiteral("(sem data)"),
                             nota.Versao)
                        .arg(p.Linhas.size()));
    const QString documento = nota.Emitente.DocumentoFormatado();
    // An existing supplier is shown with its code; otherwise the text says it will be created.
    lbFornecedor->setText(p.FornecedorNovo()
                              ? QStringLiteral("Fornecedor: %1, CNPJ/CPF %2, será cadastrado (novo).")
                                    .arg(p.RazaoFornecedor, documento)
                              : QStringLiteral("Fornecedor: %1, CNPJ/CPF %2, cadastrado com o código %3.")
                                    .arg(p.RazaoFornecedor, documento)
                                    .arg(p.CodigoFornecedor));
    mmObservacoes->setPlainText(p.Observacoes.join(u'\n'));

    CdsItens.disableControls();
    CdsItens.close();
    CdsItens.createDataSet();
    for (std::size_t i = 0; i < p.Linhas.size(); ++i) {
        const TLinhaImportacao& l = p.Linhas[i];
        CdsItens.append();
        CdsItens.setValue(QStringLiteral("ITEM"), QString::number(l.Item.NumeroItem));
        CdsItens.setValue(QStringLiteral("CPROD"), l.Item.CodigoProduto);
        CdsItens.setValue(QStringLiteral("CODIGO_BARRAS"), l.Item.CodigoBarras);
        CdsItens.setValue(QStringLiteral("XPROD"), l.Item.Descricao);
        CdsItens.setValue(QStringLiteral("UNIDADE"), l.Item.Unidade);
        // The quantity uses kCasasQuantidadePedido decimal places and the unit value uses 4.
        CdsItens.setValue(QStringLiteral("QUANTIDADE"), l.Quantidade.format(kCasasQuantidadePedido));
        CdsItens.setValue(QStringLiteral("VALOR_UNITARIO"), l.ValorUnitario.format(4));
        CdsItens.setValue(QStringLiteral("ORIGEM"), TextoOrigemProduto(l.Origem));
        CdsItens.setValue(QStringLiteral("CODIGO_PRODUTO"), l.CodigoProduto.trimmed());
        CdsItens.setValue(QStringLiteral("DESCRICAO_PRODUTO"), l.Descricao);
        CdsItens.setValue(QStringLiteral("LINHA"), int(i));
        CdsItens.post();
    }
    CdsItens.first();
    CdsItens.locate(QStringLiteral("LINHA"), linhaAtual);
    CdsItens.enableControls();
    btnEscolherProduto->setEnabled(true);
    btnProdutoNovo->setEnabled(true);
    btnConfirmar->setEnabled(true);
}

// An empty path means the file dialog was given up, and the current plan stays. Otherwise the old
// plan is cleared before reading, so a file that cannot be read or planned leaves an empty screen
// and a warning.
void TfImportarNFE::BitBtnQ4Click()
{
    const QString arquivo = qm::relatorios::apresentacaoRelatorios().arquivoParaAbrir(
        this, QStringLiteral("Escolha o arquivo XML da NF-e"), QString());
    if (arquivo.isEmpty())
        return;  // the user gave up: nothing to say
    LimpaPlano();
    try {
        // A new file is planned on the stock chosen right now, with no earlier choices.
        plano_ = PlanejaImportacaoNFe(LeArquivoNFe(arquivo), IdEstoque());
    } catch (const std::exception& e) {
        plano_.reset();
        MensagemAviso(kFalhaImportacaoNFe + MensagemDe(e));
        return;
    }
    MostraPlano();
    dbgItens->setFocus();
}

// Without a plan there is nothing to redo.
void TfImportarNFE::cbEstoqueChange()
{
    if (!plano_)
        return;
    // Products are found among those of the stock chosen.
    RefazPlano();
}

bool TfImportarNFE::RefazPlano()
{
    const int atual = CdsItens.isEmpty() ? 0 : CdsItens.asInteger(QStringLiteral("LINHA"));
    try {
        // The same note and the choices made so far are passed in, so only the stock and the
        // current database can change the result.
        plano_ = PlanejaImportacaoNFe(plano_->Nota, IdEstoque(), plano_->Escolhas);
    } catch (const std::exception& e) {
        // On failure the whole screen is cleared, not just the plan, so the grid never shows rows
        // without a plan behind them.
        LimpaPlano();
        MensagemAviso(kFalhaImportacaoNFe + MensagemDe(e));
        return false;
    }
    MostraPlano(atual);
    return true;
}

// Writes the LINHA of the selected row into *linha and returns true only when a plan is shown.
bool TfImportarNFE::LinhaAtual(int* linha)
{
    if (!plano_ || CdsItens.isEmpty()) {
        MensagemInformacao(QStringLiteral("Escolha primeiro o arquivo XML da NF-e."));
        return false;
    }
    *linha = CdsItens.asInteger(QStringLiteral("LINHA"));
    return true;
}

// The chosen code is then checked again by ProdutoEscolhido before the line is pointed to it.
void TfImportarNFE::btnEscolherProdutoClick()
{
    int linha = 0;
    if (!LinhaAtual(&linha))
        return;
    // The search offers the stock's active products only: an order of an inactive one could never
    // be received.
    const QString codigo = BuscaProduto(IdEstoque());
    // An empty code means the search was closed without a choice; the plan stays as it was.
    if (!codigo.isEmpty())
        ProdutoEscolhido(linha, codigo);
    dbgItens->setFocus();
}

// kProdutoNovoNFe goes in place of a product key, marking the line to get a new product.
void TfImportarNFE::btnProdutoNovoClick()
{
    int linha = 0;
    if (!LinhaAtual(&linha))
        return;
    EscolheProduto(linha, kProdutoNovoNFe);
    dbgItens->setFocus();
}

// Looks the code up in the stock chosen now. The line is pointed to the product only when it
// exists there and is active; a read failure, a missing product or an inactive one leaves the plan
// unchanged.
void TfImportarNFE::ProdutoEscolhido(int linha, const QString& codigo)
{
    std::optional<TProdutoEstoque> produto;
    try {
        produto = dmProdutos()->SqlProdutoCodigo(IdEstoque(), codigo);
    } catch (const std::exception& e) {
        MensagemAviso(kFalhaImportacaoNFe + MensagemDe(e));
        return;
    }
    if (!produto) {
        MensagemInformacao(QStringLiteral("O produto escolhido não foi encontrado no estoque %1.")
                               .arg(cbEstoque->currentText()));
        return;
    }
    if (!produto->Ativo()) {
        MensagemInformacao(QStringLiteral("O produto escolhido está inativo."));
        return;
    }
    EscolheProduto(linha, produto->IdProduto);
}

// The choice is made on plano_ in place. A failure clears the plan and grid, so the user starts
// again from the file; success redraws with the same line selected.
void TfImportarNFE::EscolheProduto(int linha, int IdProduto)
{
    try {
        EscolheProdutoNFe(*plano_, linha, IdProduto);
    } catch (const std::exception& e) {
        LimpaPlano();
        MensagemAviso(kFalhaImportacaoNFe + MensagemDe(e));
        return;
    }
    MostraPlano(linha);
}

// Order of checks: a stock must be chosen, the plan is refreshed, no line may still need a choice,
// a repeated note must be confirmed, and only then is anything written.
void TfImportarNFE::btnConfirmarClick()
{
    if (!plano_)
        return;
    if (IdEstoque() <= 0) {
        MensagemInformacao(QStringLiteral("Selecione o estoque que receberá os produtos da NF-e."));
        cbEstoque->setFocus();
        return;
    }
    // The preview may be minutes old: a product made inactive since, on this workstation or
    // another, is shown and pointed out here rather than only refused by the write.
    if (!RefazPlano())
        return;
    // LinhaAEscolher gives the index and the message of a line still to be chosen; the grid is
    // moved to that line before the message is shown.
    if (const auto escolher = LinhaAEscolher(*plano_)) {
        CdsItens.locate(QStringLiteral("LINHA"), escolher->first);
        MensagemInformacao(escolher->second);
        dbgItens->setFocus();
        return;
    }
    // An empty text means the note raises no question. Otherwise No is the default answer, and
    // anything but Yes stops.
    const QString repetida = PerguntaNotaRepetida(*plano_);
    if (!repetida.isEmpty() && MensagemConfirmacao(repetida, QMessageBox::No) != QMessageBox::Yes)
        return;

    TImportacaoNFe resultado;
    // ImportaNFe returns a message only on failure; the plan stays shown so the user can correct
    // it or try again.
    if (const auto falha = ImportaNFe(*plano_, resultado)) {
        MensagemAviso(*falha);
        return;
    }
    // Importou is set before the signal and the screen is cleared. With Confirmar disabled, the
    // same plan cannot be written a second time without choosing the file again.
    Importou = true;
    LimpaPlano();
    emit nfeImportada(resultado.IdPedido);
    MensagemInformacao(MensagemSucessoNFe(resultado));
    BitBtnQ4->setFocus();
}

// Closes as rejected; Importou keeps whatever earlier confirmations set.
void TfImportarNFE::btnFecharClick() { QDialog::done(QDialog::Rejected); }

// Created on the first call without a parent and kept from then on, which is why FormShow resets
// its state.
TfImportarNFE* fImportarNFE()
{
    static auto* tela = new TfImportarNFE;
    return tela;
}
