/*
 * Builds and runs the product row of a movement screen: code and barcode fields, search and
 * new-product buttons, read-only description, unit and current quantity, the quantity, unit value
 * and total, and, when the configuration asks, loan fields, an application combo and a lot piece.
 * The owning screen supplies the callbacks in ganchos (stock id, inactive text, extra refusal,
 * display, product field), which Busca calls when a code field is left; a product that passes is
 * shown and encontrado is emitted. For an exit, MostraSaida shapes the lot, loan and application
 * parts from the product, ValidaSaida checks them, and DataDevolucao, IdAplicacao and IdLote read
 * the choices back.
 */
#include "LinhaProduto.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ComboBoxQ.h"
#include "DataModuleAplicacoes.h"
#include "DestinosBusca.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "PecaLote.h"
#include "RotinasCadastro.h"
#include "uBuscaProdutos.h"
#include "uDadosAplicacoes.h"
#include "uDadosCadastro.h"
#include "uDadosProdutos.h"
#include "uFuncoes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <stdexcept>

using qm::Decimal;

// Optional parts are created only when the configuration asks for them; the other methods test
// these pointers before use, so a row without loans or applications never touches those widgets.
TLinhaProduto::TLinhaProduto(QWidget* tela, const Configuracao& configuracao)
    : QObject(tela), tela_(tela), cfg_(configuracao)
{
    edCodigo = NovoEditQ(tela, cfg_.nomeCodigo, 15);
    edCodigo->setAlignment(Qt::AlignRight);
    edCodigoBarras = NovoEditQ(tela, QStringLiteral("edCodigoBarras"), 14);
    edCodigoBarras->setUpperCase(true);
    btnBProduto = new TBitBtnQ(QStringLiteral("..."), tela);
    btnBProduto->setObjectName(QStringLiteral("btnBProduto"));
    if (cfg_.novoProduto) {
        btnNProduto = new TBitBtnQ(QStringLiteral("+"), tela);
        btnNProduto->setObjectName(QStringLiteral("btnNProduto"));
        connect(btnNProduto, &QAbstractButton::clicked, this, &TLinhaProduto::btnNProdutoClick);
    }
    edDescricao = NovoEditQ(tela, cfg_.nomeDescricao, 50);
    SomenteLeitura(edDescricao);
    edDescricao->setMinimumWidth(300);
    edUnidade = NovoEditQ(tela, cfg_.nomeUnidade, 3);
    SomenteLeitura(edUnidade);
    edUnidade->setFixedWidth(50);

    edQuantidadeAtual = NovoEditQ(tela, QStringLiteral("edQuantidadeAtual"), 18);
    edQuantidadeAtual->setNumero(true);
    SomenteLeitura(edQuantidadeAtual);
    edQuantidade = NovoEditQ(tela, QStringLiteral("edQuantidade"), 18);
    edQuantidade->setNumero(true);
    edValorUnitario = NovoEditQ(tela, QStringLiteral("edValorUnitario"), 18);
    edValorUnitario->setMoeda(true);
    edValorTotal = NovoEditQ(tela, QStringLiteral("edValorTotal"), 18);
    edValorTotal->setMoeda(true);
    SomenteLeitura(edValorTotal);

    if (cfg_.emprestimo) {
        edConsumivel = NovoEditQ(tela, QStringLiteral("edConsumivel"), 3);
        edConsumivel->setUpperCase(true);
        SomenteLeitura(edConsumivel);
        edConsumivel->setFixedWidth(60);
        edDataDevolucao = NovoEditQ(tela, QStringLiteral("edDataDevolucao"), 10);
        edDataDevolucao->setData(true);
        edDataDevolucao->setDataRequerida(false);  // asked by the recording, and only of a loan
    }
    if (cfg_.aplicacao) {
        cbAplicacao = new TComboBoxQ(tela);
        cbAplicacao->setObjectName(QStringLiteral("cbAplicacao"));
        cbAplicacao->setMinimumWidth(200);
        btnNAplicacao = new TBitBtnQ(QStringLiteral("+"), tela);
        btnNAplicacao->setObjectName(QStringLiteral("btnNAplicacao"));
        connect(btnNAplicacao, &QAbstractButton::clicked, this, &TLinhaProduto::btnNAplicacaoClick);
        AplicaDica(btnNAplicacao, QStringLiteral("Nova Aplicação"),
                   {QStringLiteral("Abre a tela de cadastro de aplicações para cadastrar uma nova aplicação.")});
    }

    // The F7 line is added to both tips only when the configuration says F7 is offered.
    const QString f4 = QStringLiteral("F4 - Para pular para o campo da quantidade");
    const QString f7 = QStringLiteral("F7 - Cadastra um novo produto");
    QStringList codigo{cfg_.dicaCodigo, QStringLiteral("F5 - Busca o produto pela descrição, referência, código de barras"),
                       f4};
    QStringList barras{QStringLiteral("Digite o código de barras do produto ou "),
                       QStringLiteral("F5 - Busca o produto pela descrição, referência"), f4};
    if (cfg_.dicaF7) {
        codigo << f7;
        barras << f7;
    }
    AplicaDica(edCodigo, QStringLiteral("Código do Produto"), codigo);
    AplicaDica(edCodigoBarras, QStringLiteral("Código de Barras do Produto"), barras);
    AplicaDica(btnBProduto, QStringLiteral("Busca Produto"),
               {QStringLiteral("Abre a tela de busca de produtos por descrição, código de barras ou referência.")});
    if (btnNProduto)
        AplicaDica(btnNProduto, QStringLiteral("Novo Produto"),
                   {QStringLiteral("Abre a tela de cadastro de produtos para cadastrar um novo produto.")});

    // The filter gives these three fields the F4, F5, F7, Return and Enter handling of
    // eventFilter.
    for (TEditQ* campo : {edCodigo, edCodigoBarras, edQuantidade})
        campo->installEventFilter(this);
    // The text held on entering is what Busca compares with afterwards to tell whether the product
    // changed.
    connect(edCodigo, &TEditQ::entered, this, [this] { AuxCodigoProduto = edCodigo->text(); });
    connect(edCodigoBarras, &TEditQ::entered, this, [this] { AuxCodigoProduto = edCodigoBarras->text(); });
    connect(edCodigo, &TEditQ::exited, this, [this] { Busca(false); });
    // An empty barcode is not looked up; an empty code field still goes through Busca, which
    // clears the shown product and returns false without a message.
    connect(edCodigoBarras, &TEditQ::exited, this, [this] {
        if (!edCodigoBarras->text().trimmed().isEmpty())
            Busca(true);
    });
    // A unit value whose total overflows keeps the cursor in the field until it is corrected.
    connect(edValorUnitario, &TEditQ::exited, this, [this] {
        if (!CalculaTotal())
            edValorUnitario->setFocus();
    });
    connect(btnBProduto, &QAbstractButton::clicked, this, &TLinhaProduto::btnBProdutoClick);

    // The product list's pick lands in the code field; leaving the field looks it up.
    RegistraDestinoBusca(listaBusca_, cfg_.moduloBusca,
                         [this](const QVariant& codigo) { edCodigo->setText(codigo.toString()); });
}

// Unregistering stops a later pick in the search list from reaching this destroyed row.
TLinhaProduto::~TLinhaProduto() { RegistraDestinoBusca(listaBusca_, cfg_.moduloBusca, nullptr); }

// The old destination is removed under the old list name before the name changes, then the same
// callback is registered for the stock-bound list fBuscaProdutos; buscaNoEstoque_ also switches
// btnBProdutoClick to that search.
void TLinhaProduto::BuscaNoEstoque()
{
    RegistraDestinoBusca(listaBusca_, cfg_.moduloBusca, nullptr);
    buscaNoEstoque_ = true;
    listaBusca_ = QStringLiteral("fBuscaProdutos");
    RegistraDestinoBusca(listaBusca_, cfg_.moduloBusca,
                         [this](const QVariant& codigo) { edCodigo->setText(codigo.toString()); });
}

// Lote, once set, is what PorLote, Disponivel, IdLote, MostraSaida and ValidaSaida consult.
TPecaLote* TLinhaProduto::CriaLote(bool validadeEditavel)
{
    Lote = new TPecaLote(tela_, validadeEditavel);
    return Lote;
}

// The labels returned here are kept so MostraDevolucao and MostraAplicacao can hide them together
// with their fields.
void TLinhaProduto::ColocaSaida(QHBoxLayout* linha)
{
    if (edConsumivel) {
        ColunaRotulada(tela_, linha, QStringLiteral("Consumível ?"), edConsumivel, QStringLiteral("lbConsumivel"));
        lbDataDevolucao = ColunaRotulada(tela_, linha, QStringLiteral("Data Prevista para Devolução"), edDataDevolucao,
                                         QStringLiteral("lbDataDevolucao"));
    }
    if (cbAplicacao) {
        lbAplicacao = ColunaRotulada(tela_, linha, QStringLiteral("Aplicação"), cbAplicacao, QStringLiteral("lbAplicacao"));
        ColunaRotulada(tela_, linha, QString(), btnNAplicacao);
    }
}

std::optional<TProdutoEstoque> TLinhaProduto::ProdutoDoCodigo()
{
    return dmProdutos()->SqlProdutoCodigo(ganchos.idEstoque(), edCodigo->text());
}

// Description, unit and the other code field are cleared first, so a refused or failed lookup
// never leaves the previous product on screen.
bool TLinhaProduto::Busca(bool porCodigoBarras)
{
    TEditQ* campo = porCodigoBarras ? edCodigoBarras : edCodigo;
    edDescricao->clear();
    edUnidade->clear();
    if (porCodigoBarras) {
        edCodigo->clear();
    } else {
        edCodigoBarras->clear();
        if (edCodigo->text().trimmed().isEmpty())
            return false;
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
    }

    // Each refusal shows an information message, puts the cursor back in the field searched and
    // returns false.
    auto recusa = [&](const QString& texto) {
        MensagemInformacao(texto);
        campo->setFocus();
        return false;
    };
    std::optional<TProdutoEstoque> produto;
    try {
        produto = porCodigoBarras ? dmProdutos()->SqlProdutoCodigoBarras(ganchos.idEstoque(), edCodigoBarras->text())
                                  : ProdutoDoCodigo();
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        campo->setFocus();
        return false;
    }
    // Refusals are checked in this order: not found, inactive, then the screen's own check, whose
    // empty text means accepted.
    if (!produto)
        return recusa(porCodigoBarras ? cfg_.naoCadastradoBarras
                                      : QStringLiteral("Produto não cadastrado, tente outro código."));
    if (!produto->Ativo())
        return recusa(ganchos.produtoInativo(porCodigoBarras));
    if (ganchos.recusa) {
        if (const QString texto = ganchos.recusa(*produto); !texto.isEmpty())
            return recusa(texto);
    }

    // Codes are compared trimmed, barcodes as typed: entering a code field holding "00012" and
    // leaving it unchanged on product "00012" gives mudou false, so MostraSaida keeps the chosen
    // lot instead of reloading the lots.
    const bool mudou = porCodigoBarras ? edCodigoBarras->text() != AuxCodigoProduto
                                       : produto->Codigo.trimmed() != AuxCodigoProduto.trimmed();
    ganchos.mostra(*produto, mudou);
    edDescricao->setText(produto->Descricao);
    edUnidade->setText(produto->Unidade);
    if (porCodigoBarras)
        edCodigo->setText(produto->Codigo);
    else
        edCodigoBarras->setText(produto->CodigoBarras);
    edQuantidadeAtual->setValor(produto->Quantidade);
    // The total is recomputed here because the display callback may have set a new unit value.
    CalculaTotal();
    // What the field holds now is the product shown: leaving it again changes nothing.
    AuxCodigoProduto = campo->text();
    emit encontrado(porCodigoBarras);
    return true;
}

// The unit value times the quantity is rounded to AMB_CasasDecimaisVALOR places: 2.50 times 4
// gives 10.00 with two places.
bool TLinhaProduto::CalculaTotal()
{
    try {
        const Decimal total = (TextoParaValor(edValorUnitario->text()) * TextoParaValor(edQuantidade->text()))
                                  .rounded(ambiente().AMB_CasasDecimaisVALOR);
        edValorTotal->setValor(total);
        return true;
    } catch (const std::overflow_error&) {
        // A total nothing can hold: no total shown, and the quantity or the value is to be
        // corrected before anything is written.
        edValorTotal->setValor(Decimal());
        MensagemInformacao(TEditQ::mensagemForaDoLimite());
        return false;
    }
}

// Numeric fields are reset through setValor with a default Decimal so they keep their numeric
// form; the lot piece and the application combo are left as they are.
void TLinhaProduto::Limpa()
{
    for (TEditQ* campo : {edCodigo, edCodigoBarras, edDescricao, edUnidade})
        campo->clear();
    for (TEditQ* campo : {edQuantidadeAtual, edQuantidade, edValorUnitario, edValorTotal})
        campo->setValor(Decimal());
    if (edConsumivel)
        edConsumivel->clear();
    if (edDataDevolucao)
        edDataDevolucao->clear();
}

// The F4 text names the field that eventFilter sends the cursor to from the quantity, as
// ganchos.campoProduto returns it.
void TLinhaProduto::DicaQuantidade(const QString& primeiraLinha)
{
    const bool codigo = ganchos.campoProduto() == edCodigo;
    AplicaDica(edQuantidade, QStringLiteral("Quantidade"),
               {primeiraLinha, codigo ? QStringLiteral("F4 - Para pular para o campo do código")
                                      : QStringLiteral("F4 - Para pular para o campo do código de barras")});
}

// Hiding the return date also clears it, so a consumable product shown after a loan carries no
// stale date.
void TLinhaProduto::MostraDevolucao(bool sim)
{
    if (!edDataDevolucao)
        return;
    if (lbDataDevolucao)
        lbDataDevolucao->setVisible(sim);
    edDataDevolucao->setVisible(sim);
    if (!sim)
        edDataDevolucao->clear();
}

// lbAplicacao stays null until ColocaSaida has placed it, hence the check on each widget.
void TLinhaProduto::MostraAplicacao(bool sim)
{
    if (!cbAplicacao)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{lbAplicacao, cbAplicacao, btnNAplicacao})
        if (w)
            w->setVisible(sim);
}

// On a load error the combo keeps its previous items; otherwise it is refilled with ID_APLICACAO
// as the item data that IdAplicacao reads.
void TLinhaProduto::carregaAplicacoes()
{
    try {
        dmAplicacoes()->AbreCdsComboAplicacoes(false);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    qm::cadastros::PreencheCombo(*cbAplicacao, dmAplicacoes()->cdsComboAplicacoes, QStringLiteral("ID_APLICACAO"),
                                 QStringLiteral("DESCRICAO"));
}

// The lot piece appears only for a product with Validade "S", and its lots are reloaded only when
// the product changed.
void TLinhaProduto::MostraSaida(const TProdutoEstoque& produto, bool mudou)
{
    if (Lote) {
        if (produto.Validade != QLatin1String("S")) {
            Lote->Mostra(false);
        } else {
            Lote->Mostra(true);
            if (mudou)
                Lote->Carrega(produto.IdProduto, ganchos.idEstoque());
        }
    }
    // A loan leaves at no value; anything else proposes what the product is worth in this
    // stock, and the user may value it otherwise.
    const bool emprestimo = edConsumivel && produto.Consumivel != QLatin1String("S");
    // For a loan the unit value is locked and skipped by the Tab key, since it is forced to the
    // default Decimal below.
    if (edConsumivel) {
        // "Sim" or "Não", shown in the field's upper case.
        edConsumivel->setText(emprestimo ? QStringLiteral("NÃO") : QStringLiteral("SIM"));
        MostraDevolucao(emprestimo);
        edValorUnitario->setReadOnly(emprestimo);
        edValorUnitario->setFocusPolicy(emprestimo ? Qt::NoFocus : Qt::StrongFocus);
    }
    edValorUnitario->setValor(emprestimo ? Decimal() : produto.CustoMedio);
    const bool aplicacao = cbAplicacao && produto.Aplicacao == QLatin1String("S");
    MostraAplicacao(aplicacao);
    if (aplicacao)
        carregaAplicacoes();
}

// A visible lot piece means the product shown is lot-controlled, so quantity and lot come from the
// piece.
bool TLinhaProduto::PorLote() const { return Lote && Lote->Visivel(); }

// The quantity available is that of the selected lot when the product goes by lot, else the
// product's quantity in the stock.
Decimal TLinhaProduto::Disponivel() const
{
    return TextoParaValor((PorLote() ? Lote->edQuantidadeLote : edQuantidadeAtual)->text());
}

// Checks run in order lot, return date, application; the first failure shows its text and puts the
// cursor on the offending control.
bool TLinhaProduto::ValidaSaida(const TProdutoEstoque& produto, const QString& semAplicacao)
{
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        campo->setFocus();
        return false;
    };
    // A lot id of zero or less means no lot is selected.
    if (Lote && produto.Validade == QLatin1String("S") && Lote->cbLote->currentData().toInt() <= 0)
        return recusa(QStringLiteral("Para esse produto é obrigatório selecionar o lote, selecione o lote e tente "
                                     "novamente."),
                      Lote->cbLote);
    // The return date is required only when Consumivel is exactly "N".
    if (edDataDevolucao && produto.Consumivel == QLatin1String("N") && edDataDevolucao->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Para produtos não consumíveis é obrigatório o preenchimento da data prevista "
                                     "para devolução, preencha a data prevista para devolução e tente novamente."),
                      edDataDevolucao);
    if (cbAplicacao && produto.Aplicacao == QLatin1String("S") && cbAplicacao->currentData().toInt() <= 0)
        return recusa(semAplicacao, cbAplicacao);
    return true;
}

// No date is returned when the row has no loan fields or the field is hidden, as it is for a
// consumable product.
std::optional<QDate> TLinhaProduto::DataDevolucao() const
{
    if (edDataDevolucao && !edDataDevolucao->isHidden())
        return edDataDevolucao->date();
    return std::nullopt;
}

// Zero stands for no application: no combo, a hidden combo, or an item without an id.
int TLinhaProduto::IdAplicacao() const
{
    return cbAplicacao && !cbAplicacao->isHidden() ? cbAplicacao->currentData().toInt() : 0;
}

// Zero when the product does not go by lot.
int TLinhaProduto::IdLote() const { return PorLote() ? Lote->cbLote->currentData().toInt() : 0; }

// Without the stock-bound search, the product maintenance list is opened instead; either way the
// cursor ends in the code field.
void TLinhaProduto::btnBProdutoClick()
{
    if (buscaNoEstoque_) {
        // The cursor waits in the code field, where the pick lands and is looked up on leaving.
        edCodigo->setFocus();
        BuscaProduto(ganchos.idEstoque(), cfg_.moduloBusca);
    } else {
        AbreBusca(QStringLiteral("TfManutProdutos"), cfg_.moduloBusca);
    }
    edCodigo->setFocus();
}

void TLinhaProduto::btnNProdutoClick() { AbreInclusaoFora(fDadosProdutos(), QStringLiteral("01.09.01")); }

// The combo is reloaded only when the inclusion call reports success.
void TLinhaProduto::btnNAplicacaoClick()
{
    if (AbreInclusaoFora(fDadosAplicacoes(), PermissaoNovaAplicacao, QStringLiteral("Nova_Fora")))
        carregaAplicacoes();
}

// F5 and F7 act only while their buttons are enabled (F7 only when the button exists); Return,
// Enter and F4 move from a code field to the quantity and from the quantity back to the field
// ganchos chooses. Keys handled here return true, so the field never sees them.
bool TLinhaProduto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        const bool avanca = tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_F4;
        if (watched == edCodigo || watched == edCodigoBarras) {
            if (tecla == Qt::Key_F5 && btnBProduto->isEnabled()) {
                btnBProduto->click();
                return true;
            }
            if (tecla == Qt::Key_F7 && btnNProduto && btnNProduto->isEnabled()) {
                btnNProduto->click();
                return true;
            }
            if (avanca) {
                edQuantidade->setFocus();
                return true;
            }
        } else if (watched == edQuantidade && avanca) {
            ganchos.campoProduto()->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
