/*
 * Builds and drives the reorder suggestion screen. Carrega asks dmSugestaoReposicao for the chosen
 * stock's items and keeps them in itens_. Each item goes into one of two client datasets:
 * CdsSugestao for items with a supplier, CdsSemFornecedor for the rest. Each row keeps its index
 * into itens_ in the hidden LINHA column, so a quantity edited on the grid can be written back to
 * the vector. GeraPedidosReposicao later reads the quantities from that vector, not from the grid.
 * After orders are written, the screen emits their keys and reloads the suggestion.
 */
#include "uSugestaoReposicao.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CamposLista.h"
#include "ComboBoxQ.h"
#include "DBGrid.h"
#include "DataModuleProdutos.h"
#include "EscolhaEstoque.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

using qm::Decimal;
using qm::FieldType;
using qm::cadastros::MensagemDe;

namespace {

// Decimal places of the quantity columns. Typed quantities are also rounded to this many places
// before they are stored.
constexpr int kCasasQuantidade = 3;
constexpr int kCasasValor = 4;

// The order matters: camposProduto takes the first five for both grids and the sixth, PEDIR, only
// for the supplier grid. titulos in camposProduto must stay parallel to this array.
const QString kQuantidades[] = {QStringLiteral("QUANTIDADE"), QStringLiteral("ESTOQUE_MINIMO"),
                                QStringLiteral("ESTOQUE_MAXIMO"), QStringLiteral("PENDENTE"), QStringLiteral("SUGERIDA"),
                                QStringLiteral("PEDIR")};

// Defines the columns of one grid and then creates the empty dataset. With comPedido true, it adds
// the supplier name, the quantity to order and the unit value, which is the CdsSugestao layout.
// With comPedido false, only the five shared quantity columns are added. LINHA is always added,
// hidden, for the write-back to itens_.
void camposProduto(qm::ClientDataSet& cds, bool comPedido)
{
    if (comPedido)
        lista::campo(cds, QStringLiteral("RAZAO_FORNECEDOR"), FieldType::Text, 50, QStringLiteral("Fornecedor"));
    lista::campo(cds, QStringLiteral("CODIGO_PRODUTO"), FieldType::Text, 15, QStringLiteral("Cód.Produto")).alignment =
        Qt::AlignRight;
    lista::campo(cds, QStringLiteral("DESCRICAO_PRODUTO"), FieldType::Text, 50, QStringLiteral("Descrição do Produto"));
    lista::campo(cds, QStringLiteral("UNIDADE_PRODUTO"), FieldType::Text, 3, QStringLiteral("Unid."));
    const char* titulos[] = {"Quantidade", "Estoque Mínimo", "Estoque Máximo", "Qtde. em Pedidos", "Qtde. Sugerida",
                             "Qtde. a Pedir"};
    // For example, comPedido false gives indexes 0 to 4, stopping at SUGERIDA, so CdsSemFornecedor
    // has no PEDIR column.
    for (int i = 0; i < (comPedido ? 6 : 5); ++i)
        lista::numero(cds, kQuantidades[i], kCasasQuantidade, lista::kMascaraQuantidade, QString::fromUtf8(titulos[i]));
    if (comPedido)
        lista::numero(cds, QStringLiteral("VALOR_UNITARIO"), kCasasValor, lista::kMascaraMoeda,
                      QStringLiteral("Valor Unitário"));
    lista::oculto(cds, QStringLiteral("LINHA"));
    cds.createDataSet();
}

// Appends one item as a row and stores `linha`, its position in itens_. The caller only picks the
// dataset. Which columns to fill is decided here, from whether the dataset has PEDIR.
void preencheLinha(qm::ClientDataSet& cds, const TItemReposicao& i, int linha)
{
    const bool comPedido = cds.hasField(QStringLiteral("PEDIR"));
    cds.append();
    if (comPedido) {
        cds.setValue(QStringLiteral("RAZAO_FORNECEDOR"), i.RazaoFornecedor);
        cds.setValue(QStringLiteral("PEDIR"), QVariant::fromValue(i.Pedir));
        cds.setValue(QStringLiteral("VALOR_UNITARIO"), QVariant::fromValue(i.ValorUnitario));
    }
    cds.setValue(QStringLiteral("CODIGO_PRODUTO"), i.CodigoProduto);
    cds.setValue(QStringLiteral("DESCRICAO_PRODUTO"), i.DescricaoProduto);
    cds.setValue(QStringLiteral("UNIDADE_PRODUTO"), i.UnidadeProduto);
    cds.setValue(QStringLiteral("QUANTIDADE"), QVariant::fromValue(i.Quantidade));
    cds.setValue(QStringLiteral("ESTOQUE_MINIMO"), QVariant::fromValue(i.EstoqueMinimo));
    cds.setValue(QStringLiteral("ESTOQUE_MAXIMO"), QVariant::fromValue(i.EstoqueMaximo));
    cds.setValue(QStringLiteral("PENDENTE"), QVariant::fromValue(i.Pendente));
    cds.setValue(QStringLiteral("SUGERIDA"), QVariant::fromValue(i.Sugerida));
    cds.setValue(QStringLiteral("LINHA"), linha);
    cds.post();
}

} // namespace

TfSugestaoReposicao::TfSugestaoReposicao(QWidget* parent) : DialogoQ(parent)
{
    setObjectName(QStringLiteral("fSugestaoReposicao"));
    setWindowTitle(QStringLiteral("Sugestão de Reposição"));
    resize(1000, 640);
    auto* raiz = new QVBoxLayout(this);

    cbEstoque = LinhaEstoque(this, raiz);

    auto* lbSugestao = new TLabelQ(QStringLiteral("Produtos com quantidade igual ou abaixo do estoque mínimo, por "
                                                  "fornecedor da última entrada"),
                                   this);
    raiz->addWidget(lbSugestao);
    // Columns and dataset are created before the grid is given the dataset.
    camposProduto(CdsSugestao, true);
    dbgSugestao = new DBGrid(this);
    dbgSugestao->setObjectName(QStringLiteral("dbgSugestao"));
    dbgSugestao->setDataSet(&CdsSugestao);
    // The stretch factors 3 and 1 give the suggestion grid three parts of the spare height and the
    // supplier-less grid one part.
    raiz->addWidget(dbgSugestao, 3);

    auto* linhaQuantidade = new QHBoxLayout;
    edQuantidade = NovoEditQ(this, QStringLiteral("edQuantidade"), 18);
    edQuantidade->setNumero(true);
    ColunaRotulada(this, linhaQuantidade, QStringLiteral("Qtde. a Pedir"), edQuantidade, QStringLiteral("lbQuantidade"));
    btnAlterarQuantidade = new TBitBtnQ(QStringLiteral("Alterar Quantidade"), this);
    btnAlterarQuantidade->setObjectName(QStringLiteral("btnAlterarQuantidade"));
    btnRetirar = new TBitBtnQ(QStringLiteral("Retirar do Pedido"), this);
    btnRetirar->setObjectName(QStringLiteral("btnRetirar"));
    linhaQuantidade->addWidget(btnAlterarQuantidade, 0, Qt::AlignBottom);
    linhaQuantidade->addWidget(btnRetirar, 0, Qt::AlignBottom);
    linhaQuantidade->addStretch(1);
    raiz->addLayout(linhaQuantidade);

    auto* lbSemFornecedor = new TLabelQ(QStringLiteral("Produtos sem fornecedor conhecido (não serão pedidos)"), this);
    lbSemFornecedor->setObjectName(QStringLiteral("lbSemFornecedor"));
    raiz->addWidget(lbSemFornecedor);
    camposProduto(CdsSemFornecedor, false);
    dbgSemFornecedor = new DBGrid(this);
    dbgSemFornecedor->setObjectName(QStringLiteral("dbgSemFornecedor"));
    dbgSemFornecedor->setDataSet(&CdsSemFornecedor);
    raiz->addWidget(dbgSemFornecedor, 1);

    lbResumo = new TLabelQ(this);
    lbResumo->setObjectName(QStringLiteral("lbResumo"));
    raiz->addWidget(lbResumo);

    auto* botoes = new QHBoxLayout;
    btnGerarPedidos = new TBitBtnQ(QStringLiteral("Gerar Pedidos"), this);
    btnGerarPedidos->setObjectName(QStringLiteral("btnGerarPedidos"));
    btnFechar = new TBitBtnQ(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch(1);
    botoes->addWidget(btnGerarPedidos);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    AplicaDica(edQuantidade, QStringLiteral("Quantidade a Pedir"),
               {QStringLiteral("Digite a quantidade que deseja pedir do produto selecionado e tecle Enter;"),
                QStringLiteral("0 retira o produto dos pedidos.")});
    AplicaDica(btnGerarPedidos, QStringLiteral("Gerar Pedidos"),
               {QStringLiteral("Cria um pedido de compra em aberto para cada fornecedor, com os produtos e as "
                               "quantidades da lista.")});

    // Enter in edQuantidade and the "Alterar Quantidade" button both run
    // btnAlterarQuantidadeClick. Moving the grid's current row refreshes the edit with that row's
    // quantity to order.
    connect(cbEstoque, &QComboBox::currentIndexChanged, this, &TfSugestaoReposicao::cbEstoqueChange);
    connect(dbgSugestao->dataSetModel(), &qm::DataSetModel::currentRowChanged, this,
            &TfSugestaoReposicao::MostraLinhaAtual);
    connect(edQuantidade, &QLineEdit::returnPressed, this, &TfSugestaoReposicao::btnAlterarQuantidadeClick);
    connect(btnAlterarQuantidade, &QAbstractButton::clicked, this, &TfSugestaoReposicao::btnAlterarQuantidadeClick);
    connect(btnRetirar, &QAbstractButton::clicked, this, &TfSugestaoReposicao::btnRetirarClick);
    connect(btnGerarPedidos, &QAbstractButton::clicked, this, &TfSugestaoReposicao::btnGerarPedidosClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfSugestaoReposicao::btnFecharClick);
}

// A value of 0 or less means no stock is chosen. Carrega then loads nothing, and generating is
// refused.
int TfSugestaoReposicao::IdEstoque() const
{
    return EstoqueEscolhido(cbEstoque);
}

// Masks are applied on each show. The hasField test skips PEDIR on CdsSemFornecedor, which has no
// such column. The stock list is then filled and the suggestion reloaded, so any quantities edited
// before the screen was closed are lost.
void TfSugestaoReposicao::FormShow()
{
    edQuantidade->setCasaDecimal(ambiente().AMB_CasasDecimaisQUANTIDADE);
    for (qm::ClientDataSet* cds : {&CdsSugestao, &CdsSemFornecedor}) {
        for (const QString& campo : kQuantidades)
            if (cds->hasField(campo))
                lista::aplicaMascara(*cds, campo, MascaraQuantidade);
    }
    lista::aplicaMascara(CdsSugestao, QStringLiteral("VALOR_UNITARIO"), MascaraValor);
    CarregaEstoques(cbEstoque);
    Carrega();
    cbEstoque->setFocus();
}

void TfSugestaoReposicao::cbEstoqueChange() { Carrega(); }

// Rebuilds both lists from scratch. If no stock is chosen, or the query throws, itens_ stays
// empty, both grids end empty and the summary reports nothing to order.
void TfSugestaoReposicao::Carrega()
{
    itens_.clear();
    if (IdEstoque() > 0) {
        try {
            itens_ = dmSugestaoReposicao()->Sugestao(IdEstoque());
        } catch (const std::exception& e) {
            MensagemErro(MensagemDe(e));
        }
    }
    for (qm::ClientDataSet* cds : {&CdsSugestao, &CdsSemFornecedor}) {
        cds->disableControls();
        // Closing and creating again empties the rows and keeps the column definitions. Controls
        // stay disabled so the grids are not redrawn row by row.
        cds->close();
        cds->createDataSet();
    }
    // LINHA counts across both lists. For example, items A (supplier 3), B (no supplier) and C
    // (supplier 5) give CdsSugestao the rows A with LINHA 0 and C with LINHA 2, and
    // CdsSemFornecedor the row B with LINHA 1.
    for (std::size_t i = 0; i < itens_.size(); ++i)
        preencheLinha(itens_[i].IdFornecedor > 0 ? CdsSugestao : CdsSemFornecedor, itens_[i], int(i));
    for (qm::ClientDataSet* cds : {&CdsSugestao, &CdsSemFornecedor}) {
        // Moving to the first row makes MostraLinhaAtual show the top product's quantity.
        cds->first();
        cds->enableControls();
    }
    MostraLinhaAtual();
    MostraResumo();
}

// Puts the current suggestion row's PEDIR into the edit. With no row, it shows an empty Decimal
// and disables the edit and both buttons, so nothing can be applied to a missing row.
void TfSugestaoReposicao::MostraLinhaAtual()
{
    const bool temLinha = CdsSugestao.isActive() && !CdsSugestao.isEmpty();
    edQuantidade->setValor(temLinha ? CdsSugestao.asDecimal(QStringLiteral("PEDIR")) : Decimal());
    for (QWidget* w : std::initializer_list<QWidget*>{edQuantidade, btnAlterarQuantidade, btnRetirar})
        w->setEnabled(temLinha);
}

// The "none" text appears only when the stock has no items at all. When items exist but every one
// is set to 0, the label reads "0 produto(s)" and the generate button is disabled.
void TfSugestaoReposicao::MostraResumo()
{
    const int produtos = ItensAPedir(itens_);
    if (itens_.empty())
        lbResumo->setText(QStringLiteral("Nenhum produto com quantidade igual ou abaixo do estoque mínimo nesse estoque."));
    else
        lbResumo->setText(QStringLiteral("%1 produto(s) a pedir de %2 fornecedor(es).")
                              .arg(produtos)
                              .arg(FornecedoresAPedir(itens_)));
    btnGerarPedidos->setEnabled(produtos > 0);
}

// The quantity is written to the item at LINHA and to the visible row. The vector feeds
// GeraPedidosReposicao and MostraResumo; the row only shows the value. at() throws on an index
// outside itens_.
void TfSugestaoReposicao::AlteraPedir(const Decimal& quantidade)
{
    if (!CdsSugestao.isActive() || CdsSugestao.isEmpty())
        return;
    const int linha = CdsSugestao.asInteger(QStringLiteral("LINHA"));
    itens_.at(std::size_t(linha)).Pedir = quantidade;
    CdsSugestao.edit();
    CdsSugestao.setValue(QStringLiteral("PEDIR"), QVariant::fromValue(quantidade));
    CdsSugestao.post();
    MostraLinhaAtual();
    MostraResumo();
}

void TfSugestaoReposicao::btnAlterarQuantidadeClick()
{
    if (!CdsSugestao.isActive() || CdsSugestao.isEmpty()) {
        MensagemInformacao(QStringLiteral("Selecione o produto cuja quantidade deseja alterar."));
        return;
    }
    // The typed text is rounded to three places, so a value with four decimals keeps three. Zero
    // is accepted and leaves the product out of the orders.
    const Decimal quantidade = TextoParaValor(edQuantidade->text()).rounded(kCasasQuantidade);
    if (quantidade < Decimal(0)) {
        MensagemInformacao(QStringLiteral("A quantidade a pedir não pode ser negativa, corrija a quantidade e tente "
                                          "novamente."));
        edQuantidade->setFocus();
        return;
    }
    AlteraPedir(quantidade);
    // Focus returns to the grid, so the user can move to the next product.
    dbgSugestao->setFocus();
}

void TfSugestaoReposicao::btnRetirarClick()
{
    if (!CdsSugestao.isActive() || CdsSugestao.isEmpty()) {
        MensagemInformacao(QStringLiteral("Selecione o produto que deseja retirar do pedido."));
        return;
    }
    // Removing a product is the same as giving it quantity 0. The row stays in the list and can be
    // given a quantity again later.
    AlteraPedir(Decimal());
    dbgSugestao->setFocus();
}

// The checks run in order: leaving the focused field, a chosen stock, at least one item to order,
// then a confirmation that defaults to No. Only after all four pass is anything written.
void TfSugestaoReposicao::btnGerarPedidosClick()
{
    if (!SaiDoCampo())
        return;
    if (IdEstoque() <= 0) {
        MensagemInformacao(QStringLiteral("Selecione o estoque que receberá os produtos."));
        cbEstoque->setFocus();
        return;
    }
    const int produtos = ItensAPedir(itens_);
    if (produtos == 0) {
        MensagemInformacao(QStringLiteral("Nenhum produto a pedir: informe a quantidade de pelo menos um produto com "
                                          "fornecedor."));
        return;
    }
    // The number of orders announced is the number of suppliers with something to order, since one
    // order is written per supplier.
    const QString pergunta = QStringLiteral("Serão gerados %1 pedido(s) de compra em aberto com %2 produto(s). Deseja "
                                            "gerar os pedidos de compra ?")
                                 .arg(FornecedoresAPedir(itens_))
                                 .arg(produtos);
    if (MensagemConfirmacao(pergunta, QMessageBox::No) != QMessageBox::Yes)
        return;

    std::vector<TPedidoReposicao> gerados;
    // A returned text means the orders were not generated. The text is shown, and the list keeps
    // the user's edits, so the user can try again.
    if (const auto falha = GeraPedidosReposicao(IdEstoque(), itens_, QDate::currentDate(), gerados)) {
        MensagemAviso(*falha);
        return;
    }
    QStringList codigos;
    std::vector<int> ids;
    for (const TPedidoReposicao& p : gerados) {
        codigos << QString::number(p.Codigo);
        ids.push_back(p.IdPedido);
    }
    // The keys are emitted before the modal message, so an open orders list refreshes while the
    // message is still on screen.
    emit pedidosGerados(ids);
    MensagemInformacao(QStringLiteral("Pedidos de compra gerados com sucesso, códigos: %1.")
                           .arg(codigos.join(QStringLiteral(", "))));
    // Reloading brings the suggestion back from the database and drops the quantities the user
    // set.
    Carrega();
    cbEstoque->setFocus();
}

// Closing writes nothing. The edited quantities exist only in itens_ and are replaced on the next
// show.
void TfSugestaoReposicao::btnFecharClick() { QDialog::done(QDialog::Rejected); }

// A single dialog without a parent is created on the first call. Every later call returns that
// same dialog.
TfSugestaoReposicao* fSugestaoReposicao()
{
    static auto* tela = new TfSugestaoReposicao;
    return tela;
}
