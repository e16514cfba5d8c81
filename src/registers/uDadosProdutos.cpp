/*
 * Product edit screen built on TfDadosCadastro. The constructor lays out the product fields in a
 * grid, places a stock grid inside a scroll area, and adds a label for the last code. FormShow
 * rebuilds one row per stock from dmProdutos()->Estoques() and refills the group and subgroup
 * combos before the base showing. The subgroup list follows the selected group through
 * grupoDosSubgrupos_, and is refreshed on activation, on focus loss and when a record loads.
 * CarregaRegistro fills the fields from the product and from each stock row. When a stock row is
 * missing it sets fechar_, and FormShow then closes the screen. Grava sends the product and one
 * TEstoqueProduto per row to dmProdutos()->Gravar.
 */
#include "uDadosProdutos.h"

#include "Ambiente.h"
#include "MensagensCadastros.h"
#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleGruposProdutos.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "MemoQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosGruposProdutos.h"
#include "uDadosSubgruposProdutos.h"
#include "uFuncoes.h"
#include "uManutProdutos.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using qm::cadastros::ChaveSelecionada;
using qm::cadastros::MensagemDe;
using qm::cadastros::SelecionaChave;

namespace {

// These are the items of the yes/no combos and also the texts that sim() compares against, so
// changing them changes what reads as true.
const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NÃO");
// Only the exact text kInativo counts as inactive in cbAtivoInativoChange, DadosDaTela and
// ValoresLista; any other text counts as active.
const QString kAtivo = QStringLiteral("Ativo");
const QString kInativo = QStringLiteral("Inativo");

TfDadosCadastro::Configuracao configuracaoTela()
{
    TfDadosCadastro::Configuracao c;
    c.nome = QStringLiteral("fDadosProdutos");
    c.captionNovo = QStringLiteral("Inclusão de Produtos");
    c.captionAlterar = QStringLiteral("Alteração de Produtos");
    c.captionConsultar = QStringLiteral("Consulta de Produtos");
    c.sucessoNovo = QStringLiteral("Produto cadastrado com sucesso.");
    c.sucessoAlterar = QStringLiteral("Produto alterado com sucesso.");
    c.prefixoErroNovo = QStringLiteral("Não foi possível cadastrar o produto. Tente novamente, caso o problema persista "
                                       "entre em contato com o suporte técnico, mensagem:");
    c.prefixoErroAlterar = QStringLiteral("Não foi possível alterar o produto. Tente novamente, caso o problema persista "
                                          "entre em contato com o suporte técnico, mensagem:");
    c.intervaloStatus = 5000;
    c.logFora = true;
    c.falhaComoAviso = true;
    // Grava reads the old CODIGO from this dataset before saving.
    c.lista = &dmProdutos()->CdsProdutos;
    c.campoChave = QStringLiteral("ID_PRODUTO");
    return c;
}

// Upper-case text field limited to tamanho characters, for example 15 for the product code.
TEditQ* campoTexto(QWidget* pai, const QString& nome, int tamanho)
{
    auto* ed = new TEditQ(pai);
    ed->setObjectName(nome);
    ed->setUpperCase(true);
    ed->setMaxLength(tamanho);
    return ed;
}

// A number field: quantities with the quantity decimals, money with the value decimals.
TEditQ* campoNumero(QWidget* pai, const QString& nome, bool moeda)
{
    auto* ed = new TEditQ(pai);
    ed->setObjectName(nome);
    if (moeda)
        ed->setMoeda(true);
    else
        ed->setNumero(true);
    // Decimals are read when the field is created. The stock-row fields are rebuilt at every
    // showing, so they pick up current values, while FormShow resets the two product fields by
    // hand.
    ed->setCasaDecimal(moeda ? ambiente().AMB_CasasDecimaisVALOR : ambiente().AMB_CasasDecimaisQUANTIDADE);
    // 18 characters at most, whatever the number of decimals.
    ed->setMaxLength(18);
    ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return ed;
}

TComboBoxQ* comboSimNao(QWidget* pai, const QString& nome)
{
    auto* cb = new TComboBoxQ(pai);
    cb->setObjectName(nome);
    cb->addItems({kSim, kNao});
    return cb;
}

TLabelQ* rotulo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* lb = new TLabelQ(texto, pai);
    lb->setObjectName(nome);
    return lb;
}

// findText gives -1 for a text that is not an item, which clears the selection; comboSimNao adds
// both texts, so this does not happen there.
void selecionaSimNao(TComboBoxQ* cb, bool sim) { cb->setCurrentIndex(cb->findText(sim ? kSim : kNao)); }

// Anything other than kSim, including no selection, reads as false.
bool sim(const TComboBoxQ* cb) { return cb->currentText() == kSim; }

} // namespace

TfDadosProdutos::TfDadosProdutos(QWidget* parent) : TfDadosCadastro(configuracaoTela(), parent)
{
    resize(820, 0);
    auto* area = new QWidget(Campos());
    area->setObjectName(QStringLiteral("pnProduto"));
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);

    // A caption over its field (and the field's buttons) at a cell of the grid.
    auto coloca = [g](TLabelQ* lb, QWidget* campo, int linha, int coluna, int colunas = 1, QWidget* botao = nullptr) {
        // Makes the caption's mnemonic move focus to the field.
        lb->setBuddy(campo);
        g->addWidget(lb, linha, coluna, 1, colunas);
        if (!botao) {
            g->addWidget(campo, linha + 1, coluna, 1, colunas);
            return;
        }
        auto* linhaCampo = new QHBoxLayout;
        linhaCampo->addWidget(campo, 1);
        linhaCampo->addWidget(botao);
        g->addLayout(linhaCampo, linha + 1, coluna, 1, colunas);
    };

    lbCodigo = rotulo(area, QStringLiteral("lbCodigo"), QStringLiteral("Código"));
    edCodigo = campoTexto(area, QStringLiteral("edCodigo"), 15);
    lbCodigoBarras = rotulo(area, QStringLiteral("lbCodigoBarras"), QStringLiteral("Código de Barras"));
    edCodigoBarras = campoTexto(area, QStringLiteral("edCodigoBarras"), 14);
    btnGerarCodigoBarras = new TBitBtnQ(QStringLiteral("..."), area);
    btnGerarCodigoBarras->setObjectName(QStringLiteral("btnGerarCodigoBarras"));
    AplicaDica(btnGerarCodigoBarras, QStringLiteral("Gera um Novo Código de Barras"),
               {QStringLiteral("Faz a geração de um código de barras para o produto.")});
    lbReferencia = rotulo(area, QStringLiteral("lbReferencia"), QStringLiteral("Referência"));
    edReferencia = campoTexto(area, QStringLiteral("edReferencia"), 20);
    coloca(lbCodigo, edCodigo, 0, 0);
    coloca(lbCodigoBarras, edCodigoBarras, 0, 1, 1, btnGerarCodigoBarras);
    coloca(lbReferencia, edReferencia, 0, 2);

    lbDescricao = rotulo(area, QStringLiteral("lbDescricao"), QStringLiteral("Descrição"));
    edDescricao = campoTexto(area, QStringLiteral("edDescricao"), 50);
    lbUnidade = rotulo(area, QStringLiteral("lbUnidade"), QStringLiteral("Unidade"));
    edUnidade = campoTexto(area, QStringLiteral("edUnidade"), 3);
    coloca(lbDescricao, edDescricao, 2, 0, 2);
    coloca(lbUnidade, edUnidade, 2, 2);

    lbGrupoProdutos = rotulo(area, QStringLiteral("lbGrupoProdutos"), QStringLiteral("Grupo de Produtos"));
    cbGrupoProdutos = new TComboBoxQ(area);
    cbGrupoProdutos->setObjectName(QStringLiteral("cbGrupoProdutos"));
    btnNGrupoProdutos = new TBitBtnQ(QStringLiteral("..."), area);
    btnNGrupoProdutos->setObjectName(QStringLiteral("btnNGrupoProdutos"));
    AplicaDica(btnNGrupoProdutos, QStringLiteral("Novo Grupo de Produtos"),
               {QStringLiteral("Abre a tela de cadastro de novos grupos de produtos para cadastrar um novo grupo de "
                               "produtos.")});
    lbSubgrupoProdutos = rotulo(area, QStringLiteral("lbSubgrupoProdutos"), QStringLiteral("Subgrupo de Produtos"));
    cbSubgrupoProdutos = new TComboBoxQ(area);
    cbSubgrupoProdutos->setObjectName(QStringLiteral("cbSubgrupoProdutos"));
    btnNSubgrupoProdutos = new TBitBtnQ(QStringLiteral("..."), area);
    btnNSubgrupoProdutos->setObjectName(QStringLiteral("btnNSubgrupoProdutos"));
    AplicaDica(btnNSubgrupoProdutos, QStringLiteral("Novo Subgrupo de Produtos"),
               {QStringLiteral("Abre a tela de cadastro de novos subgrupos de produtos para cadastrar um novo subgrupo "
                               "de produtos.")});
    coloca(lbGrupoProdutos, cbGrupoProdutos, 4, 0, 1, btnNGrupoProdutos);
    coloca(lbSubgrupoProdutos, cbSubgrupoProdutos, 4, 1, 1, btnNSubgrupoProdutos);

    lbCustoMedio = rotulo(area, QStringLiteral("lbCustoMedio"), QStringLiteral("Custo Médio"));
    edCustoMedio = campoNumero(area, QStringLiteral("edCustoMedio"), true);
    lbQuantidade = rotulo(area, QStringLiteral("lbQuantidade"), QStringLiteral("Quantidade Total"));
    edQuantidade = campoNumero(area, QStringLiteral("edQuantidade"), false);
    // Read-only and left out of the tab chain. Click focus still lets the user select its text.
    // FormShow shows it only in consulta mode.
    edQuantidade->setReadOnly(true);
    edQuantidade->setFocusPolicy(Qt::ClickFocus);
    coloca(lbCustoMedio, edCustoMedio, 4, 2);
    coloca(lbQuantidade, edQuantidade, 6, 2);

    lbConsumivel = rotulo(area, QStringLiteral("lbConsumivel"), QStringLiteral("Consumível"));
    cbConsumivel = comboSimNao(area, QStringLiteral("cbConsumivel"));
    lbAplicacao = rotulo(area, QStringLiteral("lbAplicacao"), QStringLiteral("Aplicação Obrigatória ?"));
    cbAplicacao = comboSimNao(area, QStringLiteral("cbAplicacao"));
    lbValidade = rotulo(area, QStringLiteral("lbValidade"), QStringLiteral("Possui Lote e Validade ?"));
    cbValidade = comboSimNao(area, QStringLiteral("cbValidade"));
    coloca(lbConsumivel, cbConsumivel, 6, 0);
    coloca(lbAplicacao, cbAplicacao, 6, 1);
    coloca(lbValidade, cbValidade, 8, 0);

    lbAtivoInativo = rotulo(area, QStringLiteral("lbAtivoInativo"), QStringLiteral("Ativo/Inativo"));
    cbAtivoInativo = new TComboBoxQ(area);
    cbAtivoInativo->setObjectName(QStringLiteral("cbAtivoInativo"));
    cbAtivoInativo->addItems({kAtivo, kInativo});
    lbMotivoInatividade = rotulo(area, QStringLiteral("lbMotivoInatividade"), QStringLiteral("Motivo da Inatividade"));
    edMotivoInatividade = campoTexto(area, QStringLiteral("edMotivoInatividade"), 50);
    coloca(lbAtivoInativo, cbAtivoInativo, 8, 1);
    coloca(lbMotivoInatividade, edMotivoInatividade, 8, 2);

    lbObservacoes = rotulo(area, QStringLiteral("lbObservacoes"), QStringLiteral("Observações"));
    mmObservacoes = new TMemoQ(area);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    mmObservacoes->setUpperCase(true);
    mmObservacoes->setFixedHeight(60);
    coloca(lbObservacoes, mmObservacoes, 10, 0, 3);
    AdicionaCampo(nullptr, area);

    gbEstoques = new QGroupBox(QStringLiteral("Estoques"), Campos());
    gbEstoques->setObjectName(QStringLiteral("gbEstoques"));
    auto* layoutEstoques = new QVBoxLayout(gbEstoques);
    // widgetResizable lets the panel set by MontaEstoques follow the width of the area.
    sbEstoques = new QScrollArea(gbEstoques);
    sbEstoques->setObjectName(QStringLiteral("sbEstoques"));
    sbEstoques->setWidgetResizable(true);
    sbEstoques->setMinimumHeight(150);
    layoutEstoques->addWidget(sbEstoques);
    AdicionaCampo(nullptr, gbEstoques);

    lbUltimoCodigo = new TLabelQ(Campos());
    lbUltimoCodigo->setObjectName(QStringLiteral("lbUltimoCodigo"));
    AdicionaCampo(nullptr, lbUltimoCodigo);

    // Lets eventFilter see the combo's focus loss and refresh the subgroups.
    cbGrupoProdutos->installEventFilter(this);

    connect(edCodigo, &TEditQ::exited, this, &TfDadosProdutos::edCodigoExit);
    connect(cbAtivoInativo, &QComboBox::currentIndexChanged, this, &TfDadosProdutos::cbAtivoInativoChange);
    connect(btnGerarCodigoBarras, &QAbstractButton::clicked, this, &TfDadosProdutos::btnGerarCodigoBarrasClick);
    connect(btnNGrupoProdutos, &QAbstractButton::clicked, this, &TfDadosProdutos::btnNGrupoProdutosClick);
    connect(btnNSubgrupoProdutos, &QAbstractButton::clicked, this, &TfDadosProdutos::btnNSubgrupoProdutosClick);
    // A group picked from the list shows its subgroups at once, as leaving the combo would.
    connect(cbGrupoProdutos, &QComboBox::activated, this, [this] {
        // Comparing with grupoDosSubgrupos_ avoids a reload when the group already shown is picked
        // again.
        if (ChaveSelecionada(*cbGrupoProdutos) != grupoDosSubgrupos_)
            cbGrupoProdutosExit();
    });
}

bool TfDadosProdutos::eventFilter(QObject* watched, QEvent* event)
{
    // Focus losses that focoApenasSuspenso reports are ignored, so the subgroups are not reloaded
    // for them.
    if (watched == cbGrupoProdutos && event->type() == QEvent::FocusOut
        && !qm::controles::focoApenasSuspenso(static_cast<QFocusEvent*>(event))) {
        if (ChaveSelecionada(*cbGrupoProdutos) != grupoDosSubgrupos_)
            cbGrupoProdutosExit();
    }
    // Always forwards the event, so this filter never swallows it.
    return TfDadosCadastro::eventFilter(watched, event);
}

void TfDadosProdutos::MontaEstoques()
{
    // setWidget below deletes the previous panel along with its fields. The pointers in estoques_
    // would then dangle, so they are dropped first.
    estoques_.clear();
    // Has no parent until sbEstoques takes it at setWidget.
    auto* painel = new QWidget;
    painel->setObjectName(QStringLiteral("pnEstoques"));
    auto* g = new QGridLayout(painel);
    const QStringList titulos{QStringLiteral("Estoque"),        QStringLiteral("Localização"),
                              QStringLiteral("Estoque Mínimo"), QStringLiteral("Estoque Máximo"),
                              QStringLiteral("Custo Médio"),    QStringLiteral("Quantidade")};
    // Row 0 holds the headers; stock rows start at 1.
    for (int c = 0; c < titulos.size(); ++c)
        g->addWidget(new TLabelQ(titulos.at(c), painel), 0, c);

    const std::vector<TEstoqueProduto> estoques = dmProdutos()->Estoques();
    int linha = 1;
    for (const TEstoqueProduto& e : estoques) {
        // A 1-based row number that makes object names unique, for example edLocalizacao2 for the
        // second stock.
        const QString n = QString::number(linha);
        LinhaEstoque l;
        l.IdEstoque = e.IdEstoque;
        l.edEstoque = new TEditQ(painel);
        l.edEstoque->setObjectName(QStringLiteral("edEstoque") + n);
        l.edEstoque->setText(e.Nome);
        // The stock's whole name, up to a width that leaves room for the figures beside it.
        l.edEstoque->setMinimumWidth(
            qMin(l.edEstoque->larguraPara(e.Nome.trimmed()), l.edEstoque->larguraPara(QString(30, u'X'))));
        l.edEstoque->setReadOnly(true);
        l.edEstoque->setFocusPolicy(Qt::ClickFocus);
        l.edLocalizacao = campoTexto(painel, QStringLiteral("edLocalizacao") + n, 20);
        // The row's fields have no caption of their own, so the accessible name carries the
        // stock's name.
        l.edLocalizacao->setAccessibleName(QStringLiteral("Localização (%1)").arg(e.Nome.trimmed()));
        l.edEstoqueMinimo = campoNumero(painel, QStringLiteral("edEstoqueMinimo") + n, false);
        l.edEstoqueMaximo = campoNumero(painel, QStringLiteral("edEstoqueMaximo") + n, false);
        l.edCustoMedio = campoNumero(painel, QStringLiteral("edCustoMedioEstoque") + n, true);
        l.edQuantidade = campoNumero(painel, QStringLiteral("edQuantidadeEstoque") + n, false);
        l.edQuantidade->setReadOnly(true);
        l.edQuantidade->setFocusPolicy(Qt::ClickFocus);
        AplicaDica(l.edQuantidade, QStringLiteral("Quantidade"),
                   {QStringLiteral("A quantidade é atualizada automaticamente quando é realizada uma entrada ou saída "
                                   "do estoque.")});
        // The order must match titulos, since column c of a row sits under header c.
        const QList<QWidget*> campos{l.edEstoque,       l.edLocalizacao, l.edEstoqueMinimo,
                                     l.edEstoqueMaximo, l.edCustoMedio,  l.edQuantidade};
        for (int c = 0; c < campos.size(); ++c)
            g->addWidget(campos.at(c), linha, c);
        estoques_.push_back(l);
        ++linha;
    }
    // Stretch on the row after the last one keeps the rows at the top. With no stocks, linha is 1,
    // just under the headers.
    g->setRowStretch(linha, 1);
    g->setColumnStretch(0, 1);  // the names take the room the figures leave
    // The panel of the previous showing goes with its fields.
    sbEstoques->setWidget(painel);
    painelEstoques_ = painel;

    // Tab runs along each row, then to the next one.
    QWidget* anterior = mmObservacoes;
    for (const LinhaEstoque& l : estoques_) {
        for (QWidget* w : {static_cast<QWidget*>(l.edLocalizacao), static_cast<QWidget*>(l.edEstoqueMinimo),
                           static_cast<QWidget*>(l.edEstoqueMaximo), static_cast<QWidget*>(l.edCustoMedio)}) {
            setTabOrder(anterior, w);
            anterior = w;
        }
    }
}

void TfDadosProdutos::FormShow()
{
    // Reset at each showing; CarregaRegistro may set it, and it is checked after the base
    // FormShow.
    fechar_ = false;
    // The decimals may have changed since the last showing.
    edCustoMedio->setCasaDecimal(ambiente().AMB_CasasDecimaisVALOR);
    edQuantidade->setCasaDecimal(ambiente().AMB_CasasDecimaisQUANTIDADE);
    // Runs before the base showing, so any filling of the stock fields finds this showing's rows
    // in estoques_.
    try {
        MontaEstoques();
        AbreCdsComboGrupoProdutos();
    } catch (const std::exception& e) {
        // A failure is only reported, and the showing goes on with whatever was built.
        MensagemInformacao(MensagemDe(e));
    }
    TfDadosCadastro::FormShow();
    // The total quantity is shown only in consulta mode.
    const bool consulta = ModoConsultar();
    lbQuantidade->setVisible(consulta);
    edQuantidade->setVisible(consulta);
    if (fechar_) {
        // Closing from inside the showing would leave the modal loop running on a hidden screen.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
    }
}

void TfDadosProdutos::AbreCdsComboGrupoProdutos()
{
    TdmGruposProdutos* dm = dmGruposProdutos();
    dm->AbreCdsComboGruposProdutos(true);
    // Fills the combo with ID_GRUPO_PRODUTOS keys and DESCRICAO texts, then reloads the subgroups
    // for whichever group is now selected.
    qm::cadastros::PreencheCombo(*cbGrupoProdutos, dm->cdsComboGruposProdutos, QStringLiteral("ID_GRUPO_PRODUTOS"),
                                 QStringLiteral("DESCRICAO"));
    AbreCdsComboSubgrupoProdutos();
}

void TfDadosProdutos::AbreCdsComboSubgrupoProdutos()
{
    // The group whose subgroups are about to be loaded.
    const int grupo = ChaveSelecionada(*cbGrupoProdutos);
    dmProdutos()->AbreCdsComboSubgruposProdutos(grupo, true);
    qm::cadastros::PreencheCombo(*cbSubgrupoProdutos, dmProdutos()->CdsComboSubgruposProdutos,
                                 QStringLiteral("ID_SUBGRUPO_PRODUTOS"), QStringLiteral("DESCRICAO"));
    // Set only after the fill succeeds. If the query throws, the old value stays, and the next
    // activation or focus loss sees a difference and tries again.
    grupoDosSubgrupos_ = grupo;
}

void TfDadosProdutos::cbGrupoProdutosExit()
{
    // Errors are shown as information, so leaving the combo never throws.
    try {
        AbreCdsComboSubgrupoProdutos();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

void TfDadosProdutos::LimparCampos()
{
    for (TEditQ* ed : {edCodigo, edDescricao, edUnidade, edCodigoBarras, edReferencia, edMotivoInatividade})
        ed->clear();
    mmObservacoes->clear();
    edCustoMedio->setValor(qm::Decimal());
    edQuantidade->setValor(qm::Decimal());
    // CarregaRegistro may have disabled these for a product already moved; each clear enables them
    // again.
    for (TComboBoxQ* cb : {cbConsumivel, cbAplicacao, cbValidade})
        cb->setEnabled(true);
    // Defaults: consumable SIM, application and lot/validity NÃO.
    selecionaSimNao(cbConsumivel, true);
    selecionaSimNao(cbAplicacao, false);
    selecionaSimNao(cbValidade, false);
    cbAtivoInativo->setCurrentIndex(cbAtivoInativo->findText(kAtivo));
    // Called directly because setCurrentIndex to the index already selected emits no change, and
    // the motive field must still be hidden.
    cbAtivoInativoChange();
    // Only when the group is not already first is it reset to the first item and the subgroups
    // reloaded. Otherwise, including when the group combo is empty, only the subgroup selection
    // goes back to its first item.
    if (cbGrupoProdutos->count() > 0 && cbGrupoProdutos->currentIndex() != 0) {
        cbGrupoProdutos->setCurrentIndex(0);
        cbGrupoProdutosExit();
    } else if (cbSubgrupoProdutos->count() > 0) {
        cbSubgrupoProdutos->setCurrentIndex(0);
    }
    lbUltimoCodigo->clear();
    for (const LinhaEstoque& l : estoques_) {
        l.edLocalizacao->clear();
        l.edEstoqueMinimo->setValor(qm::Decimal());
        l.edEstoqueMaximo->setValor(qm::Decimal());
        l.edCustoMedio->setValor(qm::Decimal());
        l.edQuantidade->setValor(qm::Decimal());
    }
    // Cleared so no old code reaches a later log text.
    codigoAntigo_.clear();
}

void TfDadosProdutos::IniciaInclusao()
{
    // The label is left blank when no last code is returned.
    const QString ultimo = dmProdutos()->UltimoCodigo();
    if (!ultimo.isEmpty())
        lbUltimoCodigo->setText(QStringLiteral("Último código cadastrado: ") + ultimo);
}

void TfDadosProdutos::CarregaRegistro()
{
    // When no product is found, the fields keep what they held.
    const std::optional<TDadosProduto> produto = dmProdutos()->RetornaProduto(Id);
    if (!produto)
        return;
    const TDadosProduto& p = *produto;
    edCodigo->setText(p.Codigo);
    edDescricao->setText(p.Descricao);
    edUnidade->setText(p.Unidade);
    edCodigoBarras->setText(p.CodigoBarras);
    edReferencia->setText(p.Referencia);
    mmObservacoes->setPlainText(p.Observacoes);
    // A group not listed in the combo falls back to key -1.
    if (!SelecionaChave(*cbGrupoProdutos, p.IdGrupoProdutos))
        SelecionaChave(*cbGrupoProdutos, -1);
    // Must run between the two selections. The subgroup is looked up in the list of the group just
    // selected, not in the list of the previous one.
    AbreCdsComboSubgrupoProdutos();
    if (!SelecionaChave(*cbSubgrupoProdutos, p.IdSubgrupoProdutos))
        SelecionaChave(*cbSubgrupoProdutos, -1);
    selecionaSimNao(cbConsumivel, p.Consumivel);
    selecionaSimNao(cbAplicacao, p.Aplicacao);
    selecionaSimNao(cbValidade, p.Validade);
    cbAtivoInativo->setCurrentIndex(cbAtivoInativo->findText(p.Ativo ? kAtivo : kInativo));
    cbAtivoInativoChange();
    edMotivoInatividade->setText(p.MotivoInatividade);
    edQuantidade->setValor(p.Quantidade);
    edCustoMedio->setValor(p.CustoMedio);

    for (const LinhaEstoque& l : estoques_) {
        const std::optional<TEstoqueProduto> e = dmProdutos()->RetornaEstoqueProduto(Id, l.IdEstoque);
        // The first missing stock stops the filling. Later rows keep their previous values, and
        // fechar_ makes FormShow close the screen.
        if (!e) {
            MensagemAviso(QStringLiteral("Estoque do produto não encontrado, tente novamente, caso o problema persista "
                                         "entre em contato com o suporte técnico."));
            fechar_ = true;
            return;
        }
        l.edLocalizacao->setText(e->Localizacao);
        l.edCustoMedio->setValor(e->CustoMedio);
        l.edEstoqueMinimo->setValor(e->EstoqueMinimo);
        l.edEstoqueMaximo->setValor(e->EstoqueMaximo);
        l.edQuantidade->setValor(e->Quantidade);
    }

    // A product already used keeps its consumable, application and lot behaviour.
    if (ModoAlterar() && dmProdutos()->ProdutoMovimentado(Id)) {
        for (TComboBoxQ* cb : {cbConsumivel, cbAplicacao, cbValidade})
            cb->setEnabled(false);
    }
}

QWidget* TfDadosProdutos::CampoInicial() const { return edCodigo; }

void TfDadosProdutos::edCodigoExit()
{
    // Not checked in consulta mode or while the field is empty.
    if (ModoConsultar() || edCodigo->text().isEmpty())
        return;
    // The formatted text is written back. A code of blanks only comes back empty, and no lookup
    // follows.
    edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
    if (edCodigo->text().isEmpty())
        return;
    try {
        // On a duplicate, focus goes back to the code. ValidaCampos checks again before saving, so
        // a duplicate cannot be saved by leaving the field.
        if (CodigoProdutoExiste()) {
            MensagemAviso(QStringLiteral("O código digitado pertence a outro produto já cadastrado, tente outro código."));
            edCodigo->setFocus();
        }
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

// Passes the screen's Id along with the typed code; used both on exit from the code field and in
// ValidaCampos.
bool TfDadosProdutos::CodigoProdutoExiste() { return dmProdutos()->CodigoProdutoExiste(Id, edCodigo->text()); }

void TfDadosProdutos::cbAtivoInativoChange()
{
    const bool inativo = cbAtivoInativo->currentText() == kInativo;
    lbMotivoInatividade->setVisible(inativo);
    edMotivoInatividade->setVisible(inativo);
}

// Replaces any barcode already typed.
void TfDadosProdutos::btnGerarCodigoBarrasClick() { edCodigoBarras->setText(GeraCodigoBarras()); }

void TfDadosProdutos::btnNGrupoProdutosClick()
{
    // When the group screen reports no inclusion, the combos are left as they are.
    if (!AbreInclusaoFora(fDadosGruposProdutos(), QStringLiteral("01.07.01")))
        return;
    try {
        // Reloading the groups also reloads the subgroups for the group then selected.
        AbreCdsComboGrupoProdutos();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

void TfDadosProdutos::btnNSubgrupoProdutosClick()
{
    if (!AbreInclusaoFora(fDadosSubgruposProdutos(), QStringLiteral("01.08.01")))
        return;
    try {
        // Reloads groups, and through them subgroups, so a subgroup just created appears if it
        // belongs to the selected group.
        AbreCdsComboGrupoProdutos();
    } catch (const std::exception& e) {
        MensagemInformacao(MensagemDe(e));
    }
}

bool TfDadosProdutos::ValidaCampos()
{
    // A code of blanks only is no code.
    const QString codigo = FormataCodigoProduto(edCodigo->text());
    if (codigo.isEmpty()) {
        edCodigo->clear();
        MensagemInformacao(qm::cadastros::MensagemCodigoVazio());
        edCodigo->setFocus();
        return false;
    }
    // Writes the formatted code back before the duplicate check, so the check and the save use the
    // same text.
    edCodigo->setText(codigo);
    if (CodigoProdutoExiste()) {
        MensagemInformacao(QStringLiteral("Já existe um outro produto com esse mesmo código, tente outro código."));
        edCodigo->setFocus();
        return false;
    }
    // Only the emptiness test trims; the description is saved as typed.
    if (edDescricao->text().trimmed().isEmpty()) {
        MensagemInformacao(qm::cadastros::MensagemDescricaoProdutoVazia());
        edDescricao->setFocus();
        return false;
    }
    return true;
}

TDadosProduto TfDadosProdutos::DadosDaTela() const
{
    TDadosProduto p;
    p.IdProduto = Id;
    p.Codigo = edCodigo->text();
    p.Descricao = edDescricao->text();
    p.Unidade = edUnidade->text();
    p.CodigoBarras = edCodigoBarras->text();
    p.Referencia = edReferencia->text();
    p.IdGrupoProdutos = ChaveSelecionada(*cbGrupoProdutos);
    p.IdSubgrupoProdutos = ChaveSelecionada(*cbSubgrupoProdutos);
    // TextoParaValor converts the field's text into the decimal value.
    p.CustoMedio = TextoParaValor(edCustoMedio->text());
    p.Consumivel = sim(cbConsumivel);
    p.Aplicacao = sim(cbAplicacao);
    p.Validade = sim(cbValidade);
    p.Observacoes = mmObservacoes->toPlainText();
    p.Ativo = cbAtivoInativo->currentText() != kInativo;
    // The motive is dropped for an active product, so a motive typed before switching to Ativo is
    // not saved.
    p.MotivoInatividade = p.Ativo ? QString() : edMotivoInatividade->text();
    return p;
}

int TfDadosProdutos::Grava()
{
    // Reads the code still held in the list row before Gravar, for TextoLogAlteracao. It is empty
    // on inclusion.
    codigoAntigo_ = ModoAlterar() ? Cfg().lista->asString(QStringLiteral("CODIGO")) : QString();
    TDadosProduto produto = DadosDaTela();
    std::vector<TEstoqueProduto> estoques;
    estoques.reserve(estoques_.size());
    for (const LinhaEstoque& l : estoques_) {
        // Each row's quantity is not sent; only location, minimum, maximum and average cost go to
        // Gravar.
        TEstoqueProduto e;
        e.IdEstoque = l.IdEstoque;
        e.Localizacao = l.edLocalizacao->text();
        e.EstoqueMinimo = TextoParaValor(l.edEstoqueMinimo->text());
        e.EstoqueMaximo = TextoParaValor(l.edEstoqueMaximo->text());
        e.CustoMedio = TextoParaValor(l.edCustoMedio->text());
        estoques.push_back(e);
    }
    return dmProdutos()->Gravar(produto, estoques, Operacao);
}

QString TfDadosProdutos::TextoLogInclusao() const
{
    // With code " A1 " and description "PARAFUSO" this gives "Novo produto cadastrado, código:A1
    // descrição:PARAFUSO".
    return QStringLiteral("Novo produto cadastrado, código:") + edCodigo->text().trimmed() + QLatin1Char(' ')
        + QStringLiteral("descrição:") + edDescricao->text();
}

QString TfDadosProdutos::TextoLogAlteracao() const
{
    // The codes are compared trimmed. "A1" against "A2" gives "Produto alterado, código antigo:A1
    // Novo código:A2"; equal codes give "Produto de código A1 alterado.".
    const QString antigo = codigoAntigo_.trimmed();
    const QString novo = edCodigo->text().trimmed();
    if (antigo != novo)
        return QStringLiteral("Produto alterado, código antigo:") + antigo + QLatin1Char(' ') + QStringLiteral("Novo código:")
            + novo;
    return QStringLiteral("Produto de código ") + novo + QStringLiteral(" alterado.");
}

QVariantHash TfDadosProdutos::ValoresLista() const
{
    // ATIVO_INATIVO is stored as "I" or "A", following the same kInativo test as DadosDaTela.
    QVariantHash v{{QStringLiteral("CODIGO"), edCodigo->text()},
                   {QStringLiteral("DESCRICAO"), edDescricao->text()},
                   {QStringLiteral("UNIDADE"), edUnidade->text()},
                   {QStringLiteral("CODIGO_BARRAS"), edCodigoBarras->text()},
                   {QStringLiteral("REFERENCIA"), edReferencia->text()},
                   {QStringLiteral("ATIVO_INATIVO"),
                    cbAtivoInativo->currentText() == kInativo ? QStringLiteral("I") : QStringLiteral("A")}};
    // Only a new row gets a zero quantity; an altered row keeps the quantity it had in the list.
    if (ModoInclusao())
        v.insert(QStringLiteral("QUANTIDADE"), QVariant::fromValue(qm::Decimal()));
    return v;
}

void TfDadosProdutos::AtualizaLista(int id)
{
    // In alteration the product list is reloaded with its last full load instead of having the
    // single row updated.
    if (ModoAlterar()) {
        TfManutProdutos* lista = fManutProdutos();
        lista->Carrega(lista->UltimaCargaTodos);
        return;
    }
    TfDadosCadastro::AtualizaLista(id);
}

TfDadosProdutos* fDadosProdutos()
{
    // Created once and kept for the run, as every screen.
    static auto* instancia = new TfDadosProdutos;
    return instancia;
}
