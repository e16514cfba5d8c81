/*
 * Implements the stock-exit screen on the movement base. The constructor adds a lot piece, a
 * requester field with a read-only department, and the product row's exit fields. Valida checks
 * the form, looks up the product and requester, and stores their ids in idProduto_ and
 * idRequisitante_. Posta builds one TVOSaida from those ids and the fields, so it must only follow
 * a successful Valida. The requester is checked against the current stock in three places: on
 * leaving its code field, on a stock change (ConfereEstoque) and in Valida. Opcoes carries every
 * switch and text that differs between the plain and the definitive exit.
 */
#include "uSaidaEstoque.h"

#include "Ambiente.h"
#include "CampoCodigoCadastro.h"
#include "ComboBoxQ.h"
#include "PecaLote.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "DataModuleRequisitantes.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "LinhaProduto.h"
#include "BitBtnQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosCadastro.h"
#include "uDadosRequisitantes.h"
#include "uFuncoes.h"

#include <QHBoxLayout>

using qm::Decimal;

namespace {

// Shared by ConfereEstoque, edCodigoRequisitanteExit and Valida, so all three refuse with the same
// words.
const QString kNaoPodeEstoque = QStringLiteral("Esse requisitante não realizar saídas de produtos desse estoque.");

} // namespace

// The plain exit: non-consumables leave as a loan, the requester is required, and the empty
// recusaConsumivel lets consumable products through.
TfSaidaEstoque::TfSaidaEstoque(QWidget* parent)
    : TfSaidaEstoque(
          {.configuracao = ConfiguracaoSaida(QStringLiteral("fSaidaEstoque"), QStringLiteral("Saída do Estoque"),
                                             QStringLiteral("Saida")),
           .emprestaNaoConsumivel = true,
           .requisitanteObrigatorio = true,
           .produtoInativoCodigo =
               QStringLiteral("O produto está inativo, produtos inativos não pode gerar novas saídas no estoque."),
           .produtoInativoGravar = QStringLiteral("Produto inativo, um produto inativo não pode gerar saídas do estoque"),
           .recusaConsumivel = {},
           .assuntoLog = QStringLiteral("Saída do estoque"),
           .textoSucesso = QStringLiteral("Saída do estoque efetuada com sucesso"),
           .prefixoErro = QStringLiteral("Não foi possível efetuar a saída do estoque. Mensagem:")},
          parent)
{
}

// Members not named here keep Configuracao's defaults. emprestimo and aplicacao are set afterwards
// by comSaida from the options.
TfMovimentacaoEstoque::Configuracao TfSaidaEstoque::ConfiguracaoSaida(const QString& nome, const QString& caption,
                                                                   const QString& moduloBusca)
{
    return {.nome = nome,
            .caption = caption,
            .moduloBusca = moduloBusca,
            .novoProduto = false,
            .dicaCodigo = QStringLiteral("Digite o código do do produto ou "),
            .dicaQuantidade = QStringLiteral("Digite a quantidade que está saindo do estoque ou "),
            .dicaF7 = false};
}

namespace {

// The product row of an exit hands goods out: the application list, and the loan fields where a
// non-consumable leaves as a loan.
TfMovimentacaoEstoque::Configuracao comSaida(TfMovimentacaoEstoque::Configuracao configuracao, bool emprestimo)
{
    // True for the plain exit and false for the definitive one; aplicacao is on for both.
    configuracao.emprestimo = emprestimo;
    configuracao.aplicacao = true;
    return configuracao;
}

} // namespace

// The base receives the configuration as adjusted by comSaida, and the options are kept in opcoes_
// for the overrides below.
TfSaidaEstoque::TfSaidaEstoque(const Opcoes& opcoes, QWidget* parent)
    : TfMovimentacaoEstoque(comSaida(opcoes.configuracao, opcoes.emprestaNaoConsumivel), parent), opcoes_(opcoes)
{
    // The lot comes before the quantities it limits.
    Lote = NovaPecaLote(false, 0);
    // These aliases let code outside the lot piece reach its widgets as members of the screen.
    cbLote = Lote->cbLote;
    edValidade = Lote->edValidade;
    edQuantidadeLote = Lote->edQuantidadeLote;

    // modulo is the screen's moduloBusca ("Saida" or "SaidaDefinitiva"), so each screen calls the
    // requester list under its own name. The new button opens the requester registration screen
    // for inclusion.
    Requisitante = new TCampoCodigoCadastro({.nomeCodigo = QStringLiteral("edCodigoRequisitante"),
                                             .nomeNome = QStringLiteral("edNomeRequisitante"),
                                             .nomeBusca = QStringLiteral("btnBRequisitante"),
                                             .nomeNovo = QStringLiteral("btnNRequisitante"),
                                             .lista = QStringLiteral("fManutRequisitantes"),
                                             .telaLista = QStringLiteral("TfManutRequisitantes"),
                                             .modulo = opcoes.configuracao.moduloBusca,
                                             .abreNovo = [] { AbreInclusaoFora(fDadosRequisitantes(), QStringLiteral("01.06.01")); }},
                                            this);
    edCodigoRequisitante = Requisitante->edCodigo;
    edNomeRequisitante = Requisitante->edNome;
    btnBRequisitante = Requisitante->btnBusca;
    btnNRequisitante = Requisitante->btnNovo;
    // The department is never typed. It is filled only by a successful lookup in
    // edCodigoRequisitanteExit and cleared with the requester.
    edDepartamento = new TEditQ(this);
    edDepartamento->setObjectName(QStringLiteral("edDepartamento"));
    edDepartamento->setReadOnly(true);
    edDepartamento->setFocusPolicy(Qt::NoFocus);
    edDepartamento->setMaxLength(50);
    QHBoxLayout* linhaRequisitante = NovaLinha();
    Campo(linhaRequisitante, QStringLiteral("Requisitante"), Requisitante, QStringLiteral("lbRequisitante"));
    Campo(linhaRequisitante, QStringLiteral("Departamento"), edDepartamento, QStringLiteral("lbDepartamento"));

    edConsumivel = Produto->edConsumivel;
    edDataDevolucao = Produto->edDataDevolucao;
    cbAplicacao = Produto->cbAplicacao;
    btnNAplicacao = Produto->btnNAplicacao;
    QHBoxLayout* linhaProduto = NovaLinha();
    Produto->ColocaSaida(linhaProduto);
    lbDataDevolucao = Produto->lbDataDevolucao;
    lbAplicacao = Produto->lbAplicacao;
    linhaProduto->addStretch(1);
    FinalizaTela();

    AplicaDica(btnNRequisitante, QStringLiteral("Novo Requisitante"),
               {QStringLiteral("Abre a tela de cadastro de requisitantes para cadastrar um novo requisitante.")});
    AplicaDica(btnBRequisitante, QStringLiteral("Busca Requisitante"),
               {QStringLiteral("Abre a tela de busca de requisitantes por nome.")});
    AplicaDica(edCodigoRequisitante, QStringLiteral("Código do Requisitante"),
               {QStringLiteral("Digite o código do requisitante ou "),
                QStringLiteral("F5 - Abre a tela de busca de requisitantes por nome"),
                QStringLiteral("F7 - Cadastra um novo requisitante")});

    // Leaving the code field triggers the lookup that fills the name and department.
    connect(edCodigoRequisitante, &TEditQ::exited, this, &TfSaidaEstoque::edCodigoRequisitanteExit);
}

void TfSaidaEstoque::FormShow()
{
    TfMovimentacaoEstoque::FormShow();
    // Runs after the base FormShow and shows the lot quantity with the environment's number of
    // decimal places for quantities.
    edQuantidadeLote->setCasaDecimal(ambiente().AMB_CasasDecimaisQUANTIDADE);
}

void TfSaidaEstoque::btnNAplicacaoClick() { Produto->btnNAplicacaoClick(); }

void TfSaidaEstoque::LimpaCamposProprios()
{
    // The lots and applications belong to the product just cleared: figures of a lot the posting
    // has changed must not stay on screen.
    Lote->Mostra(false);
    Produto->MostraAplicacao(false);
    // The department is a separate edit, so it is cleared by hand after the requester field.
    Requisitante->Limpa();
    edDepartamento->clear();
}

QString TfSaidaEstoque::MensagemProdutoInativo(bool porCodigoBarras) const
{
    // A barcode lookup always gets the fixed "do estoque" text; only the code lookup uses the
    // screen's own text.
    return porCodigoBarras
               ? QStringLiteral("O produto está inativo, produtos inativos não pode gerar novas saídas do estoque.")
               : opcoes_.produtoInativoCodigo;
}

QString TfSaidaEstoque::RecusaProduto(const TProdutoEstoque& produto) const
{
    // An empty answer accepts the product. A consumable ("S") is refused only where
    // recusaConsumivel is non-empty, so the plain exit accepts every product here.
    return produto.Consumivel == QLatin1String("S") ? opcoes_.recusaConsumivel : QString();
}

void TfSaidaEstoque::MostraProduto(const TProdutoEstoque& produto, bool mudou)
{
    // The typed quantity is reset only when the product changed, so showing the same product again
    // keeps it.
    if (mudou)
        edQuantidade->setValor(Decimal());
    Produto->MostraSaida(produto, mudou);
}

void TfSaidaEstoque::EstoqueMudou(const std::optional<TProdutoEstoque>& produto)
{
    // A new stock voids the typed quantity and the total. The lot list is reloaded for the new
    // stock only while it is shown, with product id 0 when there is no product.
    edQuantidade->setValor(Decimal());
    CalculaTotal();
    if (Lote->Visivel())
        Lote->Carrega(produto ? produto->IdProduto : 0, IdEstoque());
}

void TfSaidaEstoque::ConfereEstoque()
{
    // Only informs the user and moves focus; the requester stays typed for Valida to refuse. An
    // unknown code passes silently here, and lookup errors are shown as errors.
    if (!semRequisitante()) {
        try {
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
            if (requisitante.encontrado && !requisitantePodeEstoque(requisitante.id)) {
                MensagemInformacao(kNaoPodeEstoque);
                edCodigoRequisitante->setFocus();
            }
        } catch (const std::exception& e) {
            MensagemErro(qm::cadastros::MensagemDe(e));
        }
    }
}

bool TfSaidaEstoque::requisitantePodeEstoque(int idRequisitante)
{
    return dmRequisitantes()->PodeRequisitarEstoque(idRequisitante, IdEstoque());
}

// QString::toInt answers 0 for empty or non-numeric text, so "" and "abc" both give 0.
int TfSaidaEstoque::CodigoRequisitante() const { return edCodigoRequisitante->text().trimmed().toInt(); }

bool TfSaidaEstoque::semRequisitante() const
{
    // With "0" typed, a required requester still counts as named and goes to lookup as code 0,
    // while an optional one counts as none.
    return edCodigoRequisitante->text().trimmed().isEmpty() ||
           (!opcoes_.requisitanteObrigatorio && CodigoRequisitante() == 0);
}

void TfSaidaEstoque::edCodigoRequisitanteExit()
{
    const bool nenhum = semRequisitante();
    // A required requester left empty is Gravar's to refuse; an optional one names nobody.
    if (nenhum && opcoes_.requisitanteObrigatorio)
        return;
    // Cleared before the lookup, so any refusal leaves the name and department blank.
    edNomeRequisitante->clear();
    edDepartamento->clear();
    // An optional requester left empty ends here with the fields cleared and no message.
    if (nenhum)
        return;
    QString recusa;
    try {
        const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
        // Refusals are checked in this order: not registered, inactive, not allowed in the current
        // stock. Only a requester passing all three fills the name and department and returns
        // without a message.
        if (!requisitante.encontrado)
            recusa = QStringLiteral("Requisitante não cadastrado, tente outro código.");
        else if (!requisitante.ativo())
            recusa = QStringLiteral("O requisitante está inativo, requisitantes inativos não pode gerar saídas do estoque.");
        else if (!requisitantePodeEstoque(requisitante.id))
            recusa = kNaoPodeEstoque;
        else {
            edNomeRequisitante->setText(requisitante.nome);
            edDepartamento->setText(requisitante.departamento);
            return;
        }
    } catch (const std::exception& e) {
        // A failed lookup is reported like a refusal, with the exception's text.
        recusa = qm::cadastros::MensagemDe(e);
    }
    // Every refusal returns focus to the code field so the user corrects it before moving on.
    MensagemInformacao(recusa);
    edCodigoRequisitante->setFocus();
}

bool TfSaidaEstoque::ConfereQuantidade()
{
    // An empty or zero quantity gives no warning. For example, with Disponivel 5, typing 5 passes
    // and typing 7 warns, moves focus to the quantity and returns true. The text names the lot
    // when the product row is by lot.
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidade == Decimal())
        return false;
    if (quantidade <= Produto->Disponivel())
        return false;
    MensagemInformacao(Produto->PorLote()
                           ? QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual do lote.")
                           : QStringLiteral("A quantidade que está saindo deve ser menor ou igual a quantidade atual em "
                                            "estoque."));
    edQuantidade->setFocus();
    return true;
}

bool TfSaidaEstoque::Valida()
{
    // Shows the text, focuses the field when one is given, and answers false so each check can end
    // with return recusa(...).
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        if (campo)
            campo->setFocus();
        return false;
    };
    // The cheap field checks come first, then the warning, then the database lookups inside the
    // try.
    if (edData->text().trimmed().isEmpty())
        return recusa(QStringLiteral("A data da saída do estoque precisa ser preenchida, preencha a data e tente "
                                     "novamente."),
                      edData);
    if (edCodigo->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo do código do produto precisa ser preenchido, preencha o campo do código "
                                     "e tente novamente."),
                      edCodigo);
    // Zero and negative quantities are refused; an unparsable text counts as whatever
    // TextoParaValor yields for it.
    if (TextoParaValor(edQuantidade->text()) <= Decimal())
        return recusa(QStringLiteral("A quantidade que está saindo deve ser maior que 0, preencha o campo da quantidade "
                                     "e tente novamente."),
                      edQuantidade);
    // Only a warning: the engine decides whether the stock or the lot may give that much.
    ConfereQuantidade();

    try {
        // The code is normalised before lookup, so ProdutoDoCodigo reads, and the field shows, the
        // formatted code.
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
        const std::optional<TProdutoEstoque> produto = ProdutoDoCodigo();
        if (!produto)
            return recusa(QStringLiteral("Produto não cadatrado, tente outro código."), nullptr);
        if (!produto->Ativo())
            return recusa(opcoes_.produtoInativoGravar, nullptr);
        if (const QString consumivel = RecusaProduto(*produto); !consumivel.isEmpty())
            return recusa(consumivel, nullptr);
        // ValidaSaida receives the missing-application text. Its false answer ends Valida without
        // a further message here.
        if (!Produto->ValidaSaida(*produto, QStringLiteral("Na saída do estoque desse produto é obrigatório ter uma "
                                                           "aplicação, selecione uma aplicação ou cadastre uma nova e "
                                                           "tente novamente.")))
            return false;
        // Stored only after every product check has passed.
        idProduto_ = produto->IdProduto;

        // Reset on every Gravar, so a requester from an earlier exit is never posted with an exit
        // that names none.
        idRequisitante_ = 0;
        if (semRequisitante()) {
            // Where it is optional, nobody may be taking the product.
            if (opcoes_.requisitanteObrigatorio)
                return recusa(QStringLiteral("O requisitante precisa ser preenchido, preencha o campo do código do "
                                             "requisitante e tente novamente."),
                              edCodigoRequisitante);
        } else {
            // The requester must exist and be allowed in the current stock; its id is what Posta
            // sends.
            const auto requisitante = dmRequisitantes()->SqlRequisitanteCodigo(CodigoRequisitante());
            if (!requisitante.encontrado)
                return recusa(QStringLiteral("Requisitante não encontrado."), edCodigoRequisitante);
            if (!requisitantePodeEstoque(requisitante.id))
                return recusa(kNaoPodeEstoque, edCodigoRequisitante);
            idRequisitante_ = requisitante.id;
        }
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return false;
    }
    return true;
}

void TfSaidaEstoque::Posta()
{
    // Posta fills the exit from the ids stored by Valida and the current fields, then hands it to
    // the movements data module.
    TVOSaida vo;
    vo.IdEstoque = IdEstoque();
    vo.IdProduto = idProduto_;
    vo.ValorUnitario = TextoParaValor(edValorUnitario->text());
    vo.Quantidade = TextoParaValor(edQuantidade->text());
    vo.Data = edData->date();
    vo.Documento = edDocumento->text();
    // The lot comes from the product row's choice.
    vo.IdLote = Produto->IdLote();
    vo.Modulo = QStringLiteral("SAI");
    // Stays 0 when Valida found no requester.
    vo.IdRequisitante = idRequisitante_;
    // A return date from the product row makes the exit a loan that is due back on that date.
    if (const auto devolucao = Produto->DataDevolucao()) {
        vo.DataDevolucao = *devolucao;
        vo.DevolucaoEmprestimo = QStringLiteral("S");
    } else {
        vo.DevolucaoEmprestimo = QStringLiteral("N");  // no loan to come back
    }
    vo.IdAplicacao = Produto->IdAplicacao();
    // The exit generates a movement, is not written off, and is not half of a transfer, unlike the
    // transfer screen's "S".
    vo.GeraMovimentacao = QStringLiteral("S");
    vo.Baixado = QStringLiteral("N");
    vo.Transferencia = QStringLiteral("N");
    dmMovimentacoesEstoques()->Saida(vo);
}

QString TfSaidaEstoque::TextoLog() const
{
    // For example: "Saída do estoque: cód.produto:123, quantidade:2, documento:NF1". The subject
    // comes from the options, so the definitive exit logs under its own.
    return opcoes_.assuntoLog + QStringLiteral(": cód.produto:") + edCodigo->text().trimmed() +
           QStringLiteral(", quantidade:") + edQuantidade->text() + QStringLiteral(", documento:") + edDocumento->text();
}

QString TfSaidaEstoque::TextoSucesso() const { return opcoes_.textoSucesso; }

QString TfSaidaEstoque::PrefixoErro() const { return opcoes_.prefixoErro; }

TfSaidaEstoque* fSaidaEstoque()
{
    // One window per process, created on first use and reused afterwards.
    static auto* instancia = new TfSaidaEstoque;
    return instancia;
}
