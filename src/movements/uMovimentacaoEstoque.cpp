#include "uMovimentacaoEstoque.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "DataModuleConexao.h"
#include "DestinosBusca.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "PecaLote.h"
#include "RotinasCadastro.h"
#include "TextosGravaveis.h"
#include "uDadosCadastro.h"
#include "uDadosProdutos.h"
#include "uFuncoes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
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
    cbEstoque->installEventFilter(this);

    // Product.
    QHBoxLayout* produto = NovaLinha();
    edCodigo = NovoEditQ(this, QStringLiteral("edCodigo"), 15);
    edCodigo->setAlignment(Qt::AlignRight);
    Campo(produto, QStringLiteral("Código Produto"), edCodigo, QStringLiteral("lbCodigo"));
    edCodigoBarras = NovoEditQ(this, QStringLiteral("edCodigoBarras"), 14);
    edCodigoBarras->setUpperCase(true);
    Campo(produto, QStringLiteral("Código de Barras"), edCodigoBarras, QStringLiteral("lbCodigoBarras"));
    btnBProduto = new TBitBtnQ(QStringLiteral("..."), this);
    btnBProduto->setObjectName(QStringLiteral("btnBProduto"));
    Campo(produto, QString(), btnBProduto);
    if (cfg_.novoProduto) {
        btnNProduto = new TBitBtnQ(QStringLiteral("+"), this);
        btnNProduto->setObjectName(QStringLiteral("btnNProduto"));
        Campo(produto, QString(), btnNProduto);
        connect(btnNProduto, &QAbstractButton::clicked, this, &TfMovimentacaoEstoque::btnNProdutoClick);
    }
    edDescricao = NovoEditQ(this, QStringLiteral("edDescricao"), 50);
    SomenteLeitura(edDescricao);
    edDescricao->setMinimumWidth(300);
    Campo(produto, QStringLiteral("Descrição do Produto"), edDescricao, QStringLiteral("lbDescricao"));
    edUnidade = NovoEditQ(this, QStringLiteral("edUnidade"), 3);
    SomenteLeitura(edUnidade);
    edUnidade->setFixedWidth(50);
    Campo(produto, QStringLiteral("Unidade"), edUnidade, QStringLiteral("lbUnidade"));

    // Values.
    linhaValores_ = NovaLinha();
    edQuantidadeAtual = NovoEditQ(this, QStringLiteral("edQuantidadeAtual"), 18);
    edQuantidadeAtual->setNumero(true);
    SomenteLeitura(edQuantidadeAtual);
    Campo(linhaValores_, QStringLiteral("Quantidade Atual"), edQuantidadeAtual, QStringLiteral("lbQuantidadeAtual"));
    edQuantidade = NovoEditQ(this, QStringLiteral("edQuantidade"), 18);
    edQuantidade->setNumero(true);
    Campo(linhaValores_, QStringLiteral("Quantidade"), edQuantidade, QStringLiteral("lbQuantidade"));
    edValorUnitario = NovoEditQ(this, QStringLiteral("edValorUnitario"), 18);
    edValorUnitario->setMoeda(true);
    Campo(linhaValores_, QStringLiteral("Valor Unitário"), edValorUnitario, QStringLiteral("lbValorUnitario"));
    edValorTotal = NovoEditQ(this, QStringLiteral("edValorTotal"), 18);
    edValorTotal->setMoeda(true);
    SomenteLeitura(edValorTotal);
    Campo(linhaValores_, QStringLiteral("Valor Total"), edValorTotal, QStringLiteral("lbValorTotal"));

    // Date and document.
    QHBoxLayout* documento = NovaLinha();
    edData = NovoEditQ(this, QStringLiteral("edData"), 10);
    edData->setData(true);
    edData->setDataRequerida(true);
    Campo(documento, QStringLiteral("Data"), edData, QStringLiteral("lbData"));
    edDocumento = NovoEditQ(this, QStringLiteral("edDocumento"), 10);
    edDocumento->setUpperCase(true);
    Campo(documento, QStringLiteral("Documento"), edDocumento, QStringLiteral("lbDocumento"));
    documento->addStretch(1);

    for (TEditQ* campo : {edCodigo, edCodigoBarras, edQuantidade})
        campo->installEventFilter(this);
    connect(edCodigo, &TEditQ::entered, this, [this] { AuxCodigoProduto = edCodigo->text(); });
    connect(edCodigoBarras, &TEditQ::entered, this, [this] { AuxCodigoProduto = edCodigoBarras->text(); });
    connect(edCodigo, &TEditQ::exited, this, &TfMovimentacaoEstoque::edCodigoExit);
    connect(edCodigoBarras, &TEditQ::exited, this, &TfMovimentacaoEstoque::edCodigoBarrasExit);
    connect(edQuantidade, &TEditQ::exited, this, &TfMovimentacaoEstoque::edQuantidadeExit);
    connect(edValorUnitario, &TEditQ::exited, this, [this] {
        if (!CalculaTotal())
            edValorUnitario->setFocus();
    });
    connect(btnBProduto, &QAbstractButton::clicked, this, &TfMovimentacaoEstoque::btnBProdutoClick);

    // The product list's pick lands in the code field; leaving the field looks it up.
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), cfg_.moduloBusca,
                         [this](const QVariant& codigo) { edCodigo->setText(codigo.toString()); });
    aplicaDicas();
}

TfMovimentacaoEstoque::~TfMovimentacaoEstoque()
{
    RegistraDestinoBusca(QStringLiteral("fManutProdutos"), cfg_.moduloBusca, nullptr);
}

QHBoxLayout* TfMovimentacaoEstoque::NovaLinha()
{
    auto* linha = new QHBoxLayout;
    raiz_->addLayout(linha);
    return linha;
}

TLabelQ* TfMovimentacaoEstoque::Campo(QHBoxLayout* linha, const QString& caption, QWidget* widget,
                                       const QString& nomeLabel)
{
    auto* coluna = new QVBoxLayout;
    coluna->setSpacing(2);
    auto* rotulo = new TLabelQ(caption, this);
    if (!nomeLabel.isEmpty())
        rotulo->setObjectName(nomeLabel);
    rotulo->setBuddy(widget);
    coluna->addWidget(rotulo);
    coluna->addWidget(widget);
    linha->addLayout(coluna);
    return rotulo;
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
    raiz_->addLayout(botoes);
    connect(btnGravar, &QAbstractButton::clicked, this, &TfMovimentacaoEstoque::btnGravarClick);
    connect(btnFechar, &QAbstractButton::clicked, this, &TfMovimentacaoEstoque::btnFecharClick);
    OrdemTabDoLayout();
}

TPecaLote* TfMovimentacaoEstoque::NovaPecaLote(bool validadeEditavel, int posicao)
{
    auto* peca = new TPecaLote(this, validadeEditavel);
    auto* linha = new QHBoxLayout;
    // One statement each: the order of a call's arguments is not the order they are placed in.
    TLabelQ* lote = Campo(linha, QStringLiteral("Lote"), peca->cbLote, QStringLiteral("lbLote"));
    TLabelQ* validade = Campo(linha, QStringLiteral("Validade"), peca->edValidade, QStringLiteral("lbValidade"));
    TLabelQ* quantidade =
        Campo(linha, QStringLiteral("Quant.no Lote"), peca->edQuantidadeLote, QStringLiteral("lbQuantidadeLote"));
    peca->Rotulos(lote, validade, quantidade);
    linhaValores_->insertLayout(posicao, linha);
    return peca;
}

void TfMovimentacaoEstoque::edQuantidadeExit()
{
    if (!CalculaTotal()) {
        edQuantidade->setFocus();
        return;
    }
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidadeAvisada_ && *quantidadeAvisada_ == quantidade)
        return;
    quantidadeAvisada_.reset();
    if (ConfereQuantidade())
        quantidadeAvisada_ = quantidade;
}

void TfMovimentacaoEstoque::aplicaDicas()
{
    const QString f5Codigo = QStringLiteral("F5 - Busca o produto pela descrição, referência, código de barras");
    const QString f5Barras = QStringLiteral("F5 - Busca o produto pela descrição, referência");
    const QString f4 = QStringLiteral("F4 - Para pular para o campo da quantidade");
    const QString f7 = QStringLiteral("F7 - Cadastra um novo produto");
    QStringList codigo{cfg_.dicaCodigo, f5Codigo, f4};
    QStringList barras{QStringLiteral("Digite o código de barras do produto ou "), f5Barras, f4};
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
}

int TfMovimentacaoEstoque::IdEstoque() const
{
    return cbEstoque->currentIndex() < 0 ? 0 : cbEstoque->currentData().toInt();
}

TEditQ* TfMovimentacaoEstoque::CampoProduto() const
{
    if (cfg_.sempreCodigo || ambiente().AMB_MOVESTOQUE_CODIGOCODBAR == QLatin1String("CODIGO"))
        return edCodigo;
    return edCodigoBarras;
}

void TfMovimentacaoEstoque::FormShow()
{
    const bool codigo = CampoProduto() == edCodigo;
    AplicaDica(edQuantidade, QStringLiteral("Quantidade"),
               {cfg_.dicaQuantidade, codigo ? QStringLiteral("F4 - Para pular para o campo do código")
                                            : QStringLiteral("F4 - Para pular para o campo do código de barras")});
    lbStatus->clear();
    const Ambiente& amb = ambiente();
    for (TEditQ* campo : {edQuantidadeAtual, edQuantidade})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisQUANTIDADE);
    for (TEditQ* campo : {edValorUnitario, edValorTotal})
        campo->setCasaDecimal(amb.AMB_CasasDecimaisVALOR);
    carregaEstoques();
    LimpaCampos();
    estoqueAoEntrar_ = IdEstoque();
    cbEstoque->setFocus();
}

void TfMovimentacaoEstoque::carregaEstoques()
{
    qm::ClientDataSet estoques;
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
    for (TEditQ* campo : {edCodigo, edCodigoBarras, edDescricao, edUnidade, edDocumento})
        campo->clear();
    edQuantidadeAtual->setValor(Decimal());
    edQuantidade->setValor(Decimal());
    edValorUnitario->setValor(Decimal());
    edValorTotal->setValor(Decimal());
    edData->setDate(QDate::currentDate());
    quantidadeAvisada_.reset();
    LimpaCamposProprios();
}

void TfMovimentacaoEstoque::MostraStatus(const QString& texto)
{
    lbStatus->setText(texto);
    Timer1->start();
}

std::optional<TProdutoEstoque> TfMovimentacaoEstoque::ProdutoDoCodigo()
{
    return dmProdutos()->SqlProdutoCodigo(IdEstoque(), edCodigo->text());
}

void TfMovimentacaoEstoque::edCodigoExit() { buscaProduto(false); }

void TfMovimentacaoEstoque::edCodigoBarrasExit()
{
    if (edCodigoBarras->text().trimmed().isEmpty())
        return;
    buscaProduto(true);
}

void TfMovimentacaoEstoque::buscaProduto(bool porCodigoBarras)
{
    TEditQ* campo = porCodigoBarras ? edCodigoBarras : edCodigo;
    edDescricao->clear();
    edUnidade->clear();
    if (porCodigoBarras) {
        edCodigo->clear();
    } else {
        edCodigoBarras->clear();
        if (edCodigo->text().trimmed().isEmpty())
            return;
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
    }

    std::optional<TProdutoEstoque> produto;
    try {
        produto = porCodigoBarras ? dmProdutos()->SqlProdutoCodigoBarras(IdEstoque(), edCodigoBarras->text())
                                  : ProdutoDoCodigo();
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        campo->setFocus();
        return;
    }
    if (!produto) {
        MensagemInformacao(porCodigoBarras ? QStringLiteral("Produto não cadastrado, tente outro código de barras.")
                                           : QStringLiteral("Produto não cadastrado, tente outro código."));
        campo->setFocus();
        return;
    }
    if (!produto->Ativo()) {
        MensagemInformacao(MensagemProdutoInativo(porCodigoBarras));
        campo->setFocus();
        return;
    }
    if (const QString recusa = RecusaProduto(*produto); !recusa.isEmpty()) {
        MensagemInformacao(recusa);
        campo->setFocus();
        return;
    }

    const bool mudou = porCodigoBarras ? edCodigoBarras->text() != AuxCodigoProduto
                                       : produto->Codigo.trimmed() != AuxCodigoProduto.trimmed();
    MostraProduto(*produto, mudou);
    edDescricao->setText(produto->Descricao);
    edUnidade->setText(produto->Unidade);
    if (porCodigoBarras)
        edCodigo->setText(produto->Codigo);
    else
        edCodigoBarras->setText(produto->CodigoBarras);
    edQuantidadeAtual->setValor(produto->Quantidade);
    CalculaTotal();
    // What the field holds now is the product shown: leaving it again changes nothing.
    AuxCodigoProduto = campo->text();
}

void TfMovimentacaoEstoque::cbEstoqueExit()
{
    if (IdEstoque() == estoqueAoEntrar_)
        return;
    estoqueAoEntrar_ = IdEstoque();
    if (!edCodigo->text().trimmed().isEmpty()) {
        std::optional<TProdutoEstoque> produto;
        try {
            produto = ProdutoDoCodigo();
        } catch (const std::exception& e) {
            MensagemErro(qm::cadastros::MensagemDe(e));
            return;
        }
        quantidadeAvisada_.reset();
        // No message when the product has no row in the new stock: Gravar says so.
        edQuantidadeAtual->setValor(produto ? produto->Quantidade : Decimal());
        EstoqueMudou(produto);
    }
    ConfereEstoque();
}

bool TfMovimentacaoEstoque::CalculaTotal()
{
    try {
        const Decimal total = (TextoParaValor(edValorUnitario->text()) * TextoParaValor(edQuantidade->text()))
                                  .rounded(ambiente().AMB_CasasDecimaisVALOR);
        edValorTotal->setValor(total);
        return true;
    } catch (const std::overflow_error&) {
        // A total no movement can hold: no total shown, and the quantity or the value is to be
        // corrected before anything is posted.
        edValorTotal->setValor(Decimal());
        MensagemInformacao(TEditQ::mensagemForaDoLimite());
        return false;
    }
}

bool TfMovimentacaoEstoque::ConfirmaQuantidade(Decimal quantidade)
{
    // A scanner reading into the quantity field types a product's code there, which would post
    // millions of units: a whole quantity whose digits make a valid EAN-8 or EAN-13 code is taken
    // only when the user says so.
    if (quantidade.rounded(0) != quantidade || !CodigoBarrasValido(QString::number(quantidade.toInt64())))
        return true;
    return MensagemConfirmacao(QStringLiteral("A quantidade digitada parece um código de barras. Deseja mesmo gravar "
                                              "essa quantidade?"),
                               QMessageBox::No)
           == QMessageBox::Yes;
}

void TfMovimentacaoEstoque::btnBProdutoClick()
{
    AbreBusca(QStringLiteral("TfManutProdutos"), cfg_.moduloBusca);
    edCodigo->setFocus();
}

void TfMovimentacaoEstoque::btnNProdutoClick() { AbreInclusaoFora(fDadosProdutos(), QStringLiteral("01.09.01")); }

void TfMovimentacaoEstoque::btnGravarClick()
{
    // A field being left runs its own handling first (the scanner's Alt+G comes with the cursor
    // still in the quantity).
    if (!SaiDoCampo())
        return;
    if (!TextosGravaveis(this))
        return;
    if (!CalculaTotal()) {
        edQuantidade->setFocus();
        return;
    }
    if (!Valida())
        return;
    if (!ConfirmaQuantidade(TextoParaValor(edQuantidade->text()))) {
        edQuantidade->setFocus();
        return;
    }

    const auto erro = qm::cadastros::GravaNaTransacao([&] {
        Posta();
        qm::cadastros::GeraLog(TextoLog());
    });
    if (erro) {
        MensagemAviso(PrefixoErro() + *erro);
        return;
    }
    MostraStatus(TextoSucesso());
    LimpaCampos();
    CampoProduto()->setFocus();
}

void TfMovimentacaoEstoque::btnFecharClick() { QDialog::done(QDialog::Rejected); }

bool TfMovimentacaoEstoque::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == cbEstoque) {
        estoqueAoEntrar_ = IdEstoque();
    } else if (event->type() == QEvent::FocusOut && watched == cbEstoque) {
        const auto* foco = static_cast<QFocusEvent*>(event);
        if (!qm::controles::focoApenasSuspenso(foco) && !qm::controles::focoVaiFecharATela(foco))
            cbEstoqueExit();
    } else if (event->type() == QEvent::KeyPress) {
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
            CampoProduto()->setFocus();
            return true;
        }
    }
    return DialogoQ::eventFilter(watched, event);
}
