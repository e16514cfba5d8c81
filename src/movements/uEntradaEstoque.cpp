/*
 * Builds the manual stock-entry screen on top of the shared movement screen TfMovimentacaoEstoque
 * by adding an optional supplier picker and a lot/validity row, and by overriding its hooks for
 * showing a product, clearing, validating, posting and the log and message texts. Valida checks
 * the typed fields in order and stores the product and supplier ids in idProduto_ and
 * idFornecedor_. Posta reads those ids, so it relies on a successful Valida having run first, and
 * sends a TVOEntrada with module "ENT" to dmMovimentacoesEstoques()->Entrada. The lot row is shown
 * only for products whose Validade flag is "S". Leaving the lot field looks the lot up, and an
 * existing lot's validity is then copied in and locked.
 */
#include "uEntradaEstoque.h"

#include "BitBtnQ.h"
#include "CampoCodigoCadastro.h"
#include "DataModuleFornecedores.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "Lotes.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uDadosCadastro.h"
#include "uDadosFornecedores.h"
#include "uFuncoes.h"

#include <QHBoxLayout>

namespace {

const QString kInativo =
    QStringLiteral("O produto está inativo, produtos inativos não pode gerar novas entradas no estoque.");

} // namespace

TfEntradaEstoque::TfEntradaEstoque(QWidget* parent)
    : TfMovimentacaoEstoque({.nome = QStringLiteral("fEntradaEstoque"),
                             .caption = QStringLiteral("Entrada no Estoque"),
                             .moduloBusca = QStringLiteral("Entrada"),
                             .dicaQuantidade = QStringLiteral("Digite a quantidade que está entrando ou ")},
                            parent)
{
    // The supplier is one composite of code, name, search and new buttons. Its new button opens
    // the supplier registration dialog through AbreInclusaoFora.
    Fornecedor = new TCampoCodigoCadastro({.nomeCodigo = QStringLiteral("edCodigoFornecedor"),
                                           .nomeNome = QStringLiteral("edRazaoFornecedor"),
                                           .nomeBusca = QStringLiteral("btnBFornecedor"),
                                           .nomeNovo = QStringLiteral("btnNFornecedor"),
                                           .lista = QStringLiteral("fManutFornecedores"),
                                           .telaLista = QStringLiteral("TfManutFornecedores"),
                                           .modulo = QStringLiteral("Entrada"),
                                           .abreNovo = [] { AbreInclusaoFora(fDadosFornecedores(), QStringLiteral("01.02.01")); }},
                                          this);
    // The composite's widgets are aliased so that this screen's hints, connections and lookups can
    // reach them directly.
    edCodigoFornecedor = Fornecedor->edCodigo;
    edRazaoFornecedor = Fornecedor->edNome;
    btnBFornecedor = Fornecedor->btnBusca;
    btnNFornecedor = Fornecedor->btnNovo;
    QHBoxLayout* linhaFornecedor = NovaLinha();
    Campo(linhaFornecedor, QStringLiteral("Fornecedor"), Fornecedor, QStringLiteral("lbFornecedor"));

    QHBoxLayout* linhaLote = NovaLinha();
    edLote = new TEditQ(this);
    edLote->setObjectName(QStringLiteral("edLote"));
    edLote->setUpperCase(true);
    edLote->setMaxLength(15);
    lbLote = Campo(linhaLote, QStringLiteral("Lote"), edLote, QStringLiteral("lbLote"));
    edValidade = new TEditQ(this);
    edValidade->setObjectName(QStringLiteral("edValidade"));
    edValidade->setData(true);
    edValidade->setDataRequerida(false);  // asked by Gravar, and only of a new lot
    lbValidade = Campo(linhaLote, QStringLiteral("Validade"), edValidade, QStringLiteral("lbValidade"));
    linhaLote->addStretch(1);
    FinalizaTela();

    AplicaDica(btnNFornecedor, QStringLiteral("Novo Fornecedor"),
               {QStringLiteral("Abre a tela de cadastro de fornecedores para cadastrar um novo fornecedor.")});
    AplicaDica(btnBFornecedor, QStringLiteral("Busca Fornecedor"),
               {QStringLiteral("Abre a tela de busca de fornecedores por razão social, cnpj ou nome fantasia.")});
    AplicaDica(edCodigoFornecedor, QStringLiteral("Código do Fornecedor"),
               {QStringLiteral("Digite o código do fornecedor ou "),
                QStringLiteral("F5 - Abre a tela de busca de fornecedores por razão social, cnpj ou nome fantasia"),
                QStringLiteral("F7 - Cadastra um novo fornecedor")});

    // Leaving the supplier code shows the supplier's name at once, and leaving the lot decides
    // whether its validity can be typed.
    connect(edCodigoFornecedor, &TEditQ::exited, this, &TfEntradaEstoque::edCodigoFornecedorExit);
    connect(edLote, &TEditQ::exited, this, &TfEntradaEstoque::edLoteExit);
}

void TfEntradaEstoque::FormShow()
{
    // The lot row is hidden and emptied, with an editable validity, before the base showing runs,
    // so a lot typed for an earlier entry does not carry over.
    validadeEditavel(true);
    mostraLote(false);
    TfMovimentacaoEstoque::FormShow();
}

void TfEntradaEstoque::mostraLote(bool sim)
{
    // When the row is hidden it is also emptied, so Posta sends an empty lot for a product without
    // lot control.
    for (QWidget* w : std::initializer_list<QWidget*>{lbLote, edLote, lbValidade, edValidade})
        w->setVisible(sim);
    if (!sim) {
        edLote->clear();
        edValidade->clear();
    }
}

void TfEntradaEstoque::validadeEditavel(bool sim)
{
    // A locked validity is also taken out of the focus chain, so tabbing skips it.
    edValidade->setReadOnly(!sim);
    edValidade->setFocusPolicy(sim ? Qt::StrongFocus : Qt::NoFocus);
}

void TfEntradaEstoque::LimpaCamposProprios()
{
    Fornecedor->Limpa();
    edLote->clear();
    edValidade->clear();
}

// The same message is used whether the product was reached by code or by barcode.
QString TfEntradaEstoque::MensagemProdutoInativo(bool) const { return kInativo; }

// mudou marks a different product. Only then are the lot and validity reset, so showing the same
// product again keeps what was typed. A product without lot control hides and empties the row
// whatever mudou is.
void TfEntradaEstoque::MostraProduto(const TProdutoEstoque& produto, bool mudou)
{
    if (produto.Validade != QLatin1String("S")) {
        mostraLote(false);
    } else {
        mostraLote(true);
        if (mudou) {
            edLote->clear();
            edValidade->clear();
            validadeEditavel(true);
        }
    }
    // The current average cost is proposed as the unit value.
    edValorUnitario->setValor(produto.CustoMedio);
}

void TfEntradaEstoque::edLoteExit()
{
    // Nothing is looked up without both a lot and a product code. An unknown product returns
    // silently, and the validity is left as it was.
    if (edLote->text().trimmed().isEmpty() || edCodigo->text().trimmed().isEmpty())
        return;
    std::optional<TLote> lote;
    try {
        const std::optional<TProdutoEstoque> produto = ProdutoDoCodigo();
        if (!produto)
            return;
        lote = RetornaLote(edLote->text(), IdEstoque(), produto->IdProduto);
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    // A lot already in this stock for this product supplies the validity. An unknown lot is new:
    // its validity is cleared, made editable and focused, so it is the next thing typed.
    if (lote) {
        // An existing lot keeps its validity.
        edValidade->setDate(lote->Validade);
        validadeEditavel(false);
    } else {
        edValidade->clear();
        validadeEditavel(true);
        edValidade->setFocus();
    }
}

// The name is cleared before the lookup so that a failed lookup leaves no stale name. An error, an
// unknown code or an inactive supplier keeps the focus on the code.
void TfEntradaEstoque::edCodigoFornecedorExit()
{
    if (edCodigoFornecedor->text().trimmed().isEmpty())
        return;
    edRazaoFornecedor->clear();
    std::optional<TFornecedor> fornecedor;
    try {
        fornecedor = dmFornecedores()->RetornaFornecedorPorCodigo(edCodigoFornecedor->text().trimmed().toInt());
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        edCodigoFornecedor->setFocus();
        return;
    }
    if (!fornecedor) {
        MensagemInformacao(QStringLiteral("Fornecedor não cadastrado, tente outro código."));
        edCodigoFornecedor->setFocus();
        return;
    }
    if (!fornecedor->Ativo) {
        MensagemInformacao(
            QStringLiteral("O fornecedor está inativo, fornecedores inativos não pode gerar novas entradas no estoque."));
        edCodigoFornecedor->setFocus();
        return;
    }
    edRazaoFornecedor->setText(fornecedor->Razao);
}

// The checks run in a fixed order (date, product code, quantity, product, lot, validity,
// supplier), and the first failure refuses. recusa shows the message, focuses the field when one
// is given, and returns false.
bool TfEntradaEstoque::Valida()
{
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        if (campo)
            campo->setFocus();
        return false;
    };
    if (edData->text().trimmed().isEmpty())
        return recusa(QStringLiteral("A data da entrada no estoque precisa ser preenchida, preencha a data e tente "
                                     "novamente."),
                      edData);
    if (edCodigo->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo do código do produto precisa ser preenchido, preencha o campo do código "
                                     "e tente novamente."),
                      edCodigo);
    // The typed quantity is parsed the same way Posta parses it. For example, 0 or a negative
    // amount is refused here.
    if (TextoParaValor(edQuantidade->text()) <= qm::Decimal())
        return recusa(QStringLiteral("A quantidade que está entrando deve ser maior que 0, preecha o campo da "
                                     "quantidade e tente novamente."),
                      edQuantidade);

    try {
        // The code is rewritten in its formatted form before the lookup, so the lookup, the
        // posting and TextoLog all see the same code.
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
        const std::optional<TProdutoEstoque> produto = ProdutoDoCodigo();
        if (!produto)
            return recusa(QStringLiteral("Produto não cadatrado, tente outro código."), nullptr);
        if (!produto->Ativo())
            return recusa(QStringLiteral("Produto inativo, um produto inativo não pode gerar entradas no estoque"), nullptr);
        // For a lot-controlled product both the lot and the validity are required. For an existing
        // lot, edLoteExit has already filled in the validity.
        if (produto->Validade == QLatin1String("S")) {
            if (edLote->text().trimmed().isEmpty())
                return recusa(QStringLiteral("Para esse produto é obrigatório o preenchimento do lote, preencha o lote e "
                                             "tente novamente."),
                              edLote);
            if (edValidade->text().trimmed().isEmpty())
                return recusa(QStringLiteral("Para esse produto é obrigatório o preenchimento da validade, preencha a "
                                             "validade e tente novamente."),
                              edValidade);
            // A lot past its validity goes in only when the user says so: Enter answers "Não".
            const QDate validade = edValidade->date();
            // Only a valid date earlier than today asks the question. Any answer but Yes refuses.
            // The focus then goes to the lot when the validity is locked, since only another lot
            // can change it, and otherwise to the validity.
            if (validade.isValid() && validade < QDate::currentDate()
                && MensagemConfirmacao(QStringLiteral("O lote %1 está vencido desde %2, confirma a entrada do produto "
                                                      "nesse lote ?")
                                           .arg(edLote->text().trimmed(), validade.toString(QStringLiteral("dd/MM/yyyy"))),
                                       QMessageBox::No)
                       != QMessageBox::Yes) {
                (edValidade->isReadOnly() ? static_cast<QWidget*>(edLote) : edValidade)->setFocus();
                return false;
            }
        }
        // The id is kept for Posta, which does not look the product up again.
        idProduto_ = produto->IdProduto;

        // It is reset on every validation, so an empty supplier field posts 0. This lookup refuses
        // only an unknown code; inactivity is checked on leaving the field.
        idFornecedor_ = 0;
        if (!edCodigoFornecedor->text().trimmed().isEmpty()) {
            const std::optional<TFornecedor> fornecedor =
                dmFornecedores()->RetornaFornecedorPorCodigo(edCodigoFornecedor->text().trimmed().toInt());
            if (!fornecedor)
                return recusa(QStringLiteral("Fornecedor não encontrado."), nullptr);
            idFornecedor_ = fornecedor->IdFornecedor;
        }
    } catch (const std::exception& e) {
        // Any failure in the product or supplier lookups refuses the entry with the exception's
        // message.
        MensagemErro(qm::cadastros::MensagemDe(e));
        return false;
    }
    return true;
}

// Every value comes from the fields as they were when Valida passed. The quantity and unit value
// are parsed with TextoParaValor, and the lot is empty when the lot row is hidden.
void TfEntradaEstoque::Posta()
{
    TVOEntrada vo;
    vo.IdEstoque = IdEstoque();
    vo.IdProduto = idProduto_;
    vo.ValorUnitario = TextoParaValor(edValorUnitario->text());
    vo.Quantidade = TextoParaValor(edQuantidade->text());
    vo.Data = edData->date();
    vo.Documento = edDocumento->text();
    vo.Lote = edLote->text();
    vo.Validade = edValidade->date();
    vo.Modulo = QStringLiteral("ENT");
    vo.IdFornecedor = idFornecedor_;
    dmMovimentacoesEstoques()->Entrada(vo);
}

// The code is logged trimmed, while the quantity and document are logged as typed.
QString TfEntradaEstoque::TextoLog() const
{
    return QStringLiteral("Entrada no estoque: cód.produto:") + edCodigo->text().trimmed() + QStringLiteral(", ") +
           QStringLiteral("quantidade:") + edQuantidade->text() + QStringLiteral(", documento:") + edDocumento->text();
}

QString TfEntradaEstoque::TextoSucesso() const { return QStringLiteral("Entrada no estoque efetuada com sucesso"); }

QString TfEntradaEstoque::PrefixoErro() const
{
    return QStringLiteral("Não foi possível efetuar a entrada no estoque. Mensagem:");
}

// One instance is made on the first call and returned from then on; it is created without a
// parent.
TfEntradaEstoque* fEntradaEstoque()
{
    static auto* instancia = new TfEntradaEstoque;
    return instancia;
}
