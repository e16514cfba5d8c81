#include "uSaidaDefinitivaEstoque.h"

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "ComboBoxQ.h"
#include "DataModuleAplicacoes.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModuleRequisitantes.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosAplicacoes.h"
#include "uDadosCadastro.h"
#include "uDadosRequisitantes.h"
#include "uFuncoes.h"

#include <QHBoxLayout>

using qm::Decimal;

namespace {

const QString kModulo = QStringLiteral("SaidaDefinitiva");
const QString kNaoPodeEstoque = QStringLiteral("Esse requisitante não realizar saídas de produtos desse estoque.");
const QString kConsumivel = QStringLiteral("Este módulo é somente para saída de produtos não consumíveis, para saída "
                                           "de produtos consumíveis utilize o módulo de Saída no Estoque.");

void somenteLeitura(TEditQ* campo)
{
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
}

} // namespace

TfSaidaDefinitivaEstoque::TfSaidaDefinitivaEstoque(QWidget* parent)
    : TfMovimentacaoEstoque({.nome = QStringLiteral("fSaidaDefinitivaEstoque"),
                             .caption = QStringLiteral("Saída Definitiva de Produtos Não Consumíveis do Estoque"),
                             .moduloBusca = kModulo,
                             .novoProduto = false,
                             .dicaCodigo = QStringLiteral("Digite o código do do produto ou "),
                             .dicaQuantidade = QStringLiteral("Digite a quantidade que está saindo do estoque ou "),
                             .dicaF7 = false},
                            parent)
{
    // The lot comes before the quantities it limits.
    cbLote = new TComboBoxQ(this);
    cbLote->setObjectName(QStringLiteral("cbLote"));
    cbLote->setMinimumWidth(150);
    edValidade = new TEditQ(this);
    edValidade->setObjectName(QStringLiteral("edValidade"));
    edValidade->setData(true);
    somenteLeitura(edValidade);
    edQuantidadeLote = new TEditQ(this);
    edQuantidadeLote->setObjectName(QStringLiteral("edQuantidadeLote"));
    edQuantidadeLote->setNumero(true);
    somenteLeitura(edQuantidadeLote);
    {
        auto* lote = new QHBoxLayout;
        lbLote = Campo(lote, QStringLiteral("Lote"), cbLote, QStringLiteral("lbLote"));
        lbValidade = Campo(lote, QStringLiteral("Validade"), edValidade, QStringLiteral("lbValidade"));
        lbQuantidadeLote = Campo(lote, QStringLiteral("Quant.no Lote"), edQuantidadeLote, QStringLiteral("lbQuantidadeLote"));
        LinhaValores()->insertLayout(0, lote);
    }
    setTabOrder(edCodigoBarras, cbLote);
    setTabOrder(cbLote, edQuantidade);

    Requisitante = new TCampoCodigoCadastro({.nomeCodigo = QStringLiteral("edCodigoRequisitante"),
                                             .nomeNome = QStringLiteral("edNomeRequisitante"),
                                             .nomeBusca = QStringLiteral("btnBRequisitante"),
                                             .nomeNovo = QStringLiteral("btnNRequisitante"),
                                             .lista = QStringLiteral("fManutRequisitantes"),
                                             .telaLista = QStringLiteral("TfManutRequisitantes"),
                                             .modulo = kModulo,
                                             .abreNovo = [] { AbreInclusaoFora(fDadosRequisitantes(), QStringLiteral("01.06.01")); }},
                                            this);
    edCodigoRequisitante = Requisitante->edCodigo;
    edNomeRequisitante = Requisitante->edNome;
    btnBRequisitante = Requisitante->btnBusca;
    btnNRequisitante = Requisitante->btnNovo;
    edDepartamento = new TEditQ(this);
    edDepartamento->setObjectName(QStringLiteral("edDepartamento"));
    edDepartamento->setMaxLength(50);
    somenteLeitura(edDepartamento);
    QHBoxLayout* linhaRequisitante = NovaLinha();
    Campo(linhaRequisitante, QStringLiteral("Requisitante"), Requisitante, QStringLiteral("lbRequisitante"));
    Campo(linhaRequisitante, QStringLiteral("Departamento"), edDepartamento, QStringLiteral("lbDepartamento"));

    QHBoxLayout* linhaAplicacao = NovaLinha();
    cbAplicacao = new TComboBoxQ(this);
    cbAplicacao->setObjectName(QStringLiteral("cbAplicacao"));
    cbAplicacao->setMinimumWidth(200);
    lbAplicacao = Campo(linhaAplicacao, QStringLiteral("Aplicação"), cbAplicacao, QStringLiteral("lbAplicacao"));
    btnNAplicacao = new TBitBtnQ(QStringLiteral("+"), this);
    btnNAplicacao->setObjectName(QStringLiteral("btnNAplicacao"));
    Campo(linhaAplicacao, QString(), btnNAplicacao);
    linhaAplicacao->addStretch(1);
    FinalizaTela();

    AplicaDica(btnNRequisitante, QStringLiteral("Novo Requisitante"),
               {QStringLiteral("Abre a tela de cadastro de requisitantes para cadastrar um novo requisitante.")});
    AplicaDica(btnBRequisitante, QStringLiteral("Busca Requisitante"),
               {QStringLiteral("Abre a tela de busca de requisitantes por nome.")});
    AplicaDica(btnNAplicacao, QStringLiteral("Nova Aplicação"),
               {QStringLiteral("Abre a tela de cadastro de aplicações para cadastrar uma nova aplicação.")});
    AplicaDica(edCodigoRequisitante, QStringLiteral("Código do Requisitante"),
               {QStringLiteral("Digite o código do requisitante ou "),
                QStringLiteral("F5 - Abre a tela de busca de requisitantes por nome"),
                QStringLiteral("F7 - Cadastra um novo requisitante")});

    connect(cbLote, &QComboBox::currentIndexChanged, this, &TfSaidaDefinitivaEstoque::cbLoteChange);
    connect(edCodigoRequisitante, &TEditQ::exited, this, &TfSaidaDefinitivaEstoque::edCodigoRequisitanteExit);
    connect(edQuantidade, &TEditQ::exited, this, &TfSaidaDefinitivaEstoque::edQuantidadeExit);
    connect(btnNAplicacao, &QAbstractButton::clicked, this, &TfSaidaDefinitivaEstoque::btnNAplicacaoClick);
}

void TfSaidaDefinitivaEstoque::FormShow()
{
    mostraLote(false);
    mostraAplicacao(false);
    TfMovimentacaoEstoque::FormShow();
    edQuantidadeLote->setCasaDecimal(ambiente().AMB_CasasDecimaisQUANTIDADE);
}

void TfSaidaDefinitivaEstoque::mostraLote(bool sim)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lbLote, cbLote, lbValidade, edValidade, lbQuantidadeLote,
                                                      edQuantidadeLote})
        w->setVisible(sim);
    if (!sim) {
        // Hidden lot fields name no lot: a lot of an earlier product must never reach Gravar.
        lotes_.clear();
        const QSignalBlocker bloqueio(cbLote);
        cbLote->clear();
        edValidade->clear();
        edQuantidadeLote->setValor(Decimal());
    }
}

void TfSaidaDefinitivaEstoque::carregaLotes(int idProduto)
{
    lotes_.clear();
    try {
        lotes_ = LotesComSaldo(idProduto, IdEstoque());
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
    }
    {
        const QSignalBlocker bloqueio(cbLote);
        cbLote->clear();
        for (const TLote& lote : lotes_)
            cbLote->addItem(lote.Descricao, lote.IdLote);
        cbLote->setCurrentIndex(lotes_.empty() ? -1 : 0);
    }
    cbLoteChange();
}

void TfSaidaDefinitivaEstoque::cbLoteChange()
{
    const int i = cbLote->currentIndex();
    if (i < 0 || i >= int(lotes_.size())) {
        edValidade->clear();
        edQuantidadeLote->setValor(Decimal());
        return;
    }
    edValidade->setDate(lotes_[i].Validade);
    edQuantidadeLote->setValor(lotes_[i].Quantidade);
}

void TfSaidaDefinitivaEstoque::mostraAplicacao(bool sim)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lbAplicacao, cbAplicacao, btnNAplicacao})
        w->setVisible(sim);
}

void TfSaidaDefinitivaEstoque::carregaAplicacoes()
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

void TfSaidaDefinitivaEstoque::btnNAplicacaoClick()
{
    if (AbreInclusaoFora(fDadosAplicacoes(), QStringLiteral("01.10.01"), QStringLiteral("Nova_Fora")))
        carregaAplicacoes();
}

void TfSaidaDefinitivaEstoque::LimpaCamposProprios()
{
    quantidadeAvisada_.reset();
    Requisitante->Limpa();
    edDepartamento->clear();
}

int TfSaidaDefinitivaEstoque::CodigoRequisitante() const
{
    // The digits-only field shows "0" once left empty; no requester has code 0.
    return edCodigoRequisitante->text().trimmed().toInt();
}

QString TfSaidaDefinitivaEstoque::MensagemProdutoInativo(bool) const
{
    return QStringLiteral("O produto está inativo, produtos inativos não pode gerar novas saídas do estoque.");
}

QString TfSaidaDefinitivaEstoque::RecusaProduto(const TProdutoEstoque& produto) const
{
    return produto.Consumivel == QLatin1String("S") ? kConsumivel : QString();
}

void TfSaidaDefinitivaEstoque::MostraProduto(const TProdutoEstoque& produto, bool mudou)
{
    if (mudou)
        edQuantidade->setValor(Decimal());
    if (produto.Validade != QLatin1String("S")) {
        mostraLote(false);
    } else {
        mostraLote(true);
        if (mudou)
            carregaLotes(produto.IdProduto);
    }
    // What the product is worth in this stock is proposed; the user may value it otherwise.
    edValorUnitario->setValor(produto.CustoMedio);
    const bool aplicacao = produto.Aplicacao == QLatin1String("S");
    mostraAplicacao(aplicacao);
    if (aplicacao)
        carregaAplicacoes();
}

void TfSaidaDefinitivaEstoque::EstoqueMudou(const std::optional<TProdutoEstoque>& produto)
{
    edQuantidade->setValor(Decimal());
    CalculaTotal();
    if (!cbLote->isHidden())
        carregaLotes(produto ? produto->IdProduto : 0);
    if (CodigoRequisitante() != 0) {
        try {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
            if (requisitante.encontrado && !dmRequisitantes()->PodeRequisitarEstoque(requisitante.id, IdEstoque())) {
                MensagemInformacao(kNaoPodeEstoque);
                edCodigoRequisitante->setFocus();
            }
        } catch (const std::exception& e) {
            MensagemErro(qm::cadastros::MensagemDe(e));
        }
    }
}

void TfSaidaDefinitivaEstoque::edCodigoRequisitanteExit()
{
    edNomeRequisitante->clear();
    edDepartamento->clear();
    if (CodigoRequisitante() == 0)
        return;
    QString recusa;
    try {
        const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
        if (!requisitante.encontrado)
            recusa = QStringLiteral("Requisitante não cadastrado, tente outro código.");
        else if (!requisitante.ativo())
            recusa = QStringLiteral("O requisitante está inativo, requisitantes inativos não pode gerar saídas do estoque.");
        else if (!dmRequisitantes()->PodeRequisitarEstoque(requisitante.id, IdEstoque()))
            recusa = kNaoPodeEstoque;
        else {
            edNomeRequisitante->setText(requisitante.nome);
            edDepartamento->setText(requisitante.departamento);
            return;
        }
    } catch (const std::exception& e) {
        recusa = qm::cadastros::MensagemDe(e);
    }
    MensagemInformacao(recusa);
    edCodigoRequisitante->setFocus();
}

bool TfSaidaDefinitivaEstoque::ConfereQuantidade()
{
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidade == Decimal())
        return false;
    const bool porLote = !cbLote->isHidden();
    const Decimal limite = TextoParaValor((porLote ? edQuantidadeLote : edQuantidadeAtual)->text());
    if (quantidade <= limite)
        return false;
    MensagemInformacao(porLote
                           ? QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual do lote.")
                           : QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual em "
                                            "estoque."));
    edQuantidade->setFocus();
    return true;
}

void TfSaidaDefinitivaEstoque::edQuantidadeExit()
{
    // Warned once per quantity: the cursor goes back for a correction, and leaving again with
    // the same quantity goes on (the check only warns; the engine decides).
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidadeAvisada_ && *quantidadeAvisada_ == quantidade)
        return;
    quantidadeAvisada_.reset();
    if (ConfereQuantidade())
        quantidadeAvisada_ = quantidade;
}

bool TfSaidaDefinitivaEstoque::Valida()
{
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        if (campo)
            campo->setFocus();
        return false;
    };
    if (edData->text().trimmed().isEmpty())
        return recusa(QStringLiteral("A data da saída do estoque precisa ser preenchida, preencha a data e tente "
                                     "novamente."),
                      edData);
    if (edCodigo->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo do código do produto precisa ser preenchido, preencha o campo do código "
                                     "e tente novamente."),
                      edCodigo);
    if (TextoParaValor(edQuantidade->text()) <= Decimal())
        return recusa(QStringLiteral("A quantidade que está saindo deve ser maior que 0, preencha o campo da quantidade "
                                     "e tente novamente."),
                      edQuantidade);
    // Only a warning: the engine decides whether the stock or the lot may give that much.
    ConfereQuantidade();

    try {
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
        const std::optional<TProdutoEstoque> produto = ProdutoDoCodigo();
        if (!produto)
            return recusa(QStringLiteral("Produto não cadatrado, tente outro código."), nullptr);
        if (!produto->Ativo())
            return recusa(QStringLiteral("Produto inativo, um produto inativo não pode gerar saídas don estoque"),
                          nullptr);
        if (const QString consumivel = RecusaProduto(*produto); !consumivel.isEmpty())
            return recusa(consumivel, nullptr);
        if (produto->Validade == QLatin1String("S") && cbLote->currentData().toInt() <= 0)
            return recusa(QStringLiteral("Para esse produto é obrigatório selecionar o lote, selecione o lote e tente "
                                         "novamente."),
                          cbLote);
        if (produto->Aplicacao == QLatin1String("S") && cbAplicacao->currentData().toInt() <= 0)
            return recusa(QStringLiteral("Na saída do estoque desse produto é obrigatório ter uma aplicação, selecione "
                                         "uma aplicação ou cadastre uma nova e tente novamente."),
                          cbAplicacao);
        idProduto_ = produto->IdProduto;

        // The requester is optional here: nobody may be taking the product.
        idRequisitante_ = 0;
        if (CodigoRequisitante() != 0) {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
            if (!requisitante.encontrado)
                return recusa(QStringLiteral("Requisitante não encontrado."), edCodigoRequisitante);
            if (!dmRequisitantes()->PodeRequisitarEstoque(requisitante.id, IdEstoque()))
                return recusa(kNaoPodeEstoque, edCodigoRequisitante);
            idRequisitante_ = requisitante.id;
        }
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return false;
    }
    return true;
}

void TfSaidaDefinitivaEstoque::Posta()
{
    TVOSaida vo;
    vo.IdEstoque = IdEstoque();
    vo.IdProduto = idProduto_;
    vo.ValorUnitario = TextoParaValor(edValorUnitario->text());
    vo.Quantidade = TextoParaValor(edQuantidade->text());
    vo.Data = edData->date();
    vo.Documento = edDocumento->text();
    if (!cbLote->isHidden())
        vo.IdLote = cbLote->currentData().toInt();
    vo.Modulo = QStringLiteral("SAI");
    vo.IdRequisitante = idRequisitante_;
    vo.DevolucaoEmprestimo = QStringLiteral("N");  // gone for good: no loan to come back
    if (!cbAplicacao->isHidden())
        vo.IdAplicacao = cbAplicacao->currentData().toInt();
    vo.GeraMovimentacao = QStringLiteral("S");
    vo.Baixado = QStringLiteral("N");
    vo.Transferencia = QStringLiteral("N");
    dmMovimentacoesEstoques()->Saida(vo);
}

QString TfSaidaDefinitivaEstoque::TextoLog() const
{
    return QStringLiteral("Saída definitiva do estoque: cód.produto:") + edCodigo->text().trimmed()
         + QStringLiteral(", quantidade:") + edQuantidade->text() + QStringLiteral(", documento:") + edDocumento->text();
}

QString TfSaidaDefinitivaEstoque::TextoSucesso() const
{
    return QStringLiteral("Saída definitiva do estoque efetuada com sucesso");
}

QString TfSaidaDefinitivaEstoque::PrefixoErro() const
{
    return QStringLiteral("Não foi possível efetuar a saída definitiva do estoque. Mensagem:");
}

TfSaidaDefinitivaEstoque* fSaidaDefinitivaEstoque()
{
    static auto* instancia = new TfSaidaDefinitivaEstoque;
    return instancia;
}
