/*
 * Implements the transfer screen on the movement base. The constructor relabels the base's stock
 * list as the origin, adds a lot piece and a destination list as the last field, and offers only
 * F5 in the product hints. MostraProduto shows the origin's lots for products whose Validade is
 * "S" and proposes the average cost as the unit value. Valida refuses equal origin and destination
 * and a lot-controlled product with no lot, then stores the product id. Posta sends an exit from
 * the origin and an entry into the destination with the same quantity, value, date and document,
 * both flagged as transfer.
 */
#include "uTransferenciaEstoques.h"

#include "Ambiente.h"
#include "ClientDataSet.h"
#include "ComboBoxQ.h"
#include "PecaLote.h"
#include "DataModuleConexao.h"
#include "DataModuleMovimentacoesEstoques.h"
#include "Dicas.h"
#include "EditQ.h"
#include "LabelQ.h"
#include "BitBtnQ.h"
#include "Mensagens.h"
#include "RotinasCadastro.h"
#include "uFuncoes.h"

#include <QHBoxLayout>

using qm::Decimal;

// sempreCodigo is set, and there is neither a new-product button nor an F7 hint on this screen.
TfTransferenciaEstoques::TfTransferenciaEstoques(QWidget* parent)
    : TfMovimentacaoEstoque({.nome = QStringLiteral("fTransferenciaEstoques"),
                             .caption = QStringLiteral("Transferência Entre Estoques"),
                             .moduloBusca = QStringLiteral("TransferenciaEstoques"),
                             .novoProduto = false,
                             .dicaCodigo = QStringLiteral("Digite o código do do produto ou "),
                             .dicaF7 = false,
                             .sempreCodigo = true},
                            parent)
{
    // The movement screen's stock is where the goods leave from.
    cbEstoqueOrigem = cbEstoque;
    cbEstoqueOrigem->setObjectName(QStringLiteral("cbEstoqueOrigem"));
    // The base's label is renamed only if a child with that name exists; otherwise the origin list
    // keeps whatever label it has.
    if (auto* rotulo = findChild<TLabelQ*>(QStringLiteral("lbEstoque"))) {
        rotulo->setObjectName(QStringLiteral("lbEstoqueOrigem"));
        rotulo->setText(QStringLiteral("Estoque Origem"));
    }

    // The lot, after the origin's quantity and before the quantity it limits.
    Lote = NovaPecaLote(true, 1);
    cbLote = Lote->cbLote;
    edValidade = Lote->edValidade;
    edQuantidadeLote = Lote->edQuantidadeLote;

    cbEstoqueDestino = new TComboBoxQ(this);
    cbEstoqueDestino->setObjectName(QStringLiteral("cbEstoqueDestino"));
    cbEstoqueDestino->setMinimumWidth(300);
    QHBoxLayout* destino = NovaLinha();
    Campo(destino, QStringLiteral("Estoque Destino"), cbEstoqueDestino, QStringLiteral("lbEstoqueDestino"));
    destino->addStretch(1);
    FinalizaTela();
    // The destination comes last, after the buttons.
    setTabOrder(btnFechar, cbEstoqueDestino);

    // Only F5 is offered in the product fields here.
    AplicaDica(edCodigo, QStringLiteral("Código do Produto"),
               {QStringLiteral("Digite o código do do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência, código de barras")});
    // Replaces the base's barcode hint with one that offers only F5.
    AplicaDica(edCodigoBarras, QStringLiteral("Código de Barras do Produto"),
               {QStringLiteral("Digite o código de barras do produto ou "),
                QStringLiteral("F5 - Busca o produto pela descrição, referência")});

}

void TfTransferenciaEstoques::FormShow()
{
    Lote->Mostra(false);
    TfMovimentacaoEstoque::FormShow();
    // The quantity has no hint of its own on this screen.
    edQuantidade->setProperty("Hint", QVariant());
    edQuantidade->setToolTip(QString());
    edQuantidadeLote->setCasaDecimal(ambiente().AMB_CasasDecimaisQUANTIDADE);
    // Both lists start on the same stock: Gravar refuses until another destination is chosen.
    carregaDestinos();
}

void TfTransferenciaEstoques::carregaDestinos()
{
    // Lists every stock by name. On a query error the message is shown and the destination list
    // keeps its previous contents.
    qm::ClientDataSet estoques;
    try {
        estoques.open(dmConexao()->SQLCHA, QStringLiteral("SELECT * FROM estoques ORDER BY nome"));
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return;
    }
    // Each entry's data is the stock's ID_ESTOQUE, which IdEstoqueDestino reads back.
    qm::cadastros::PreencheCombo(*cbEstoqueDestino, estoques, QStringLiteral("ID_ESTOQUE"), QStringLiteral("NOME"));
}

int TfTransferenciaEstoques::IdEstoqueDestino() const
{
    // An empty list or no selection gives index -1, which is answered as 0.
    return cbEstoqueDestino->currentIndex() < 0 ? 0 : cbEstoqueDestino->currentData().toInt();
}

void TfTransferenciaEstoques::LimpaCamposProprios()
{
    // Only the lot is hidden; the chosen destination stays for the next transfer.
    Lote->Mostra(false);
}

QString TfTransferenciaEstoques::MensagemProdutoInativo(bool) const
{
    // The same text is used whether the product came by code or by barcode.
    return QStringLiteral("O produto está inativo, produtos inativos não pode gerar novas saídas do estoque.");
}

void TfTransferenciaEstoques::MostraProduto(const TProdutoEstoque& produto, bool mudou)
{
    if (mudou)
        edQuantidade->setValor(Decimal());
    // Validade "S" marks a lot-controlled product. Its lots are loaded for the origin stock when
    // the product changed or the piece was hidden, so showing the same product again keeps the
    // chosen lot.
    if (produto.Validade != QLatin1String("S")) {
        Lote->Mostra(false);
    } else {
        const bool jaVisivel = Lote->Visivel();
        Lote->Mostra(true);
        if (mudou || !jaVisivel)
            Lote->Carrega(produto.IdProduto, IdEstoque());
    }
    // The origin's cost is what the goods are worth; the user may value them otherwise.
    edValorUnitario->setValor(produto.CustoMedio);
}

void TfTransferenciaEstoques::EstoqueMudou(const std::optional<TProdutoEstoque>& produto)
{
    // As on the exit screen, a new origin voids the quantity and the total, and reloads the lots
    // only while they are shown.
    edQuantidade->setValor(Decimal());
    CalculaTotal();
    if (Lote->Visivel())
        Lote->Carrega(produto ? produto->IdProduto : 0, IdEstoque());
}

bool TfTransferenciaEstoques::ConfereQuantidade()
{
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    if (quantidade == Decimal())
        return false;
    const bool porLote = Lote->Visivel();
    // The limit is read from the text on screen: the lot's quantity while the lot is shown,
    // otherwise the origin's current quantity. For example, with a lot showing 3, typing 4 warns.
    const Decimal limite = TextoParaValor((porLote ? edQuantidadeLote : edQuantidadeAtual)->text());
    if (quantidade <= limite)
        return false;
    MensagemInformacao(porLote ? QStringLiteral("A quantidade que está sendo transferida deve ser menor ou igual a "
                                                "quantidade atual do lote.")
                               : QStringLiteral("A quantidade que está sendo transferida deve ser menor ou igual a "
                                                "quantidade atual em estoque."));
    edQuantidade->setFocus();
    return true;
}

bool TfTransferenciaEstoques::Valida()
{
    auto recusa = [](const QString& texto, QWidget* campo) {
        MensagemInformacao(texto);
        if (campo)
            campo->setFocus();
        return false;
    };
    // Field checks come first, then the stock comparison, then the warning, and the product lookup
    // last.
    if (edData->text().trimmed().isEmpty())
        return recusa(QStringLiteral("A data precisa ser preenchida, preencha a data e tente novamente."), edData);
    if (edCodigo->text().trimmed().isEmpty())
        return recusa(QStringLiteral("O campo do código do produto precisa ser preenchido, preencha o campo do código "
                                     "e tente novamente."),
                      edCodigo);
    if (TextoParaValor(edQuantidade->text()) <= Decimal())
        return recusa(QStringLiteral("A quantidade que está sendo transferido deve ser maior que 0, preecha o campo da "
                                     "quantidade e tente novamente."),
                      edQuantidade);
    // Compared by id, so the same stock picked in both lists is refused before any database
    // access.
    if (IdEstoque() == IdEstoqueDestino())
        return recusa(QStringLiteral("O estoque de destino deve ser diferente do estoque de origem."), cbEstoqueDestino);
    // Only a warning: the engine decides whether the origin or its lot may give that much.
    ConfereQuantidade();

    try {
        edCodigo->setText(FormataCodigoProduto(edCodigo->text()));
        const std::optional<TProdutoEstoque> produto = ProdutoDoCodigo();
        if (!produto)
            return recusa(QStringLiteral("Produto não cadatrado, tente outro código."), nullptr);
        if (!produto->Ativo())
            return recusa(QStringLiteral("Produto inativo, um produto inativo não pode gerar saídas don estoque"), nullptr);
        // A lot-controlled product needs a selected lot with a positive id; an entry whose data is
        // 0 or less counts as no lot.
        if (produto->Validade == QLatin1String("S") && cbLote->currentData().toInt() <= 0)
            return recusa(QStringLiteral("Para esse produto é obrigatório selecionar o lote, selecione o lote e tente "
                                         "novamente."),
                          cbLote);
        // Kept for Posta, which posts both halves for this product.
        idProduto_ = produto->IdProduto;
    } catch (const std::exception& e) {
        MensagemErro(qm::cadastros::MensagemDe(e));
        return false;
    }
    return true;
}

void TfTransferenciaEstoques::Posta()
{
    // Read once, so the exit and the entry carry exactly the same quantity and unit value.
    const Decimal quantidade = TextoParaValor(edQuantidade->text());
    const Decimal valorUnitario = TextoParaValor(edValorUnitario->text());

    TVOSaida saida;
    saida.IdEstoque = IdEstoque();
    saida.IdProduto = idProduto_;
    saida.ValorUnitario = valorUnitario;
    saida.Quantidade = quantidade;
    saida.Data = edData->date();
    saida.Documento = edDocumento->text();
    // Without a shown lot, IdLote keeps TVOSaida's default.
    if (Lote->Visivel())
        saida.IdLote = cbLote->currentData().toInt();
    saida.Modulo = QStringLiteral("SAI");
    // A transfer's exit is never a loan, and Transferencia "S" marks it as the origin's half.
    saida.DevolucaoEmprestimo = QStringLiteral("N");
    saida.GeraMovimentacao = QStringLiteral("S");
    saida.Baixado = QStringLiteral("N");
    saida.Transferencia = QStringLiteral("S");
    dmMovimentacoesEstoques()->Saida(saida);

    TVOEntrada entrada;
    // The entry goes to the destination stock chosen in the last field.
    entrada.IdEstoque = IdEstoqueDestino();
    entrada.IdProduto = idProduto_;
    entrada.ValorUnitario = valorUnitario;
    entrada.Quantidade = quantidade;
    entrada.Data = edData->date();
    entrada.Documento = edDocumento->text();
    // The destination's lot of the same code: added to when it exists (keeping its validity),
    // created with the validity shown otherwise.
    if (Lote->Visivel() && !edValidade->text().trimmed().isEmpty()) {
        // The destination's lot is named by the text of the lot chosen in the origin.
        entrada.Lote = cbLote->currentText();
        entrada.Validade = edValidade->date();
    }
    // Module "ENT" with Transferencia "S" marks this as the destination's half.
    entrada.Modulo = QStringLiteral("ENT");
    entrada.Transferencia = QStringLiteral("S");
    dmMovimentacoesEstoques()->Entrada(entrada);
}

QString TfTransferenciaEstoques::TextoLog() const
{
    // The log names both stocks by their shown text, not by id.
    return QStringLiteral("Transferência entre estoques,cód.produto:") + edCodigo->text().trimmed() +
           QStringLiteral(", quantidade:") + edQuantidade->text() + QStringLiteral(", orgiem:") +
           cbEstoqueOrigem->currentText() + QStringLiteral(", destino:") + cbEstoqueDestino->currentText();
}

QString TfTransferenciaEstoques::TextoSucesso() const
{
    return QStringLiteral("Transferência de estoque efetuada com sucesso");
}

QString TfTransferenciaEstoques::PrefixoErro() const
{
    return QStringLiteral("Não foi possível efetuar a tansferência de estoque. Mensagem:");
}

TfTransferenciaEstoques* fTransferenciaEstoques()
{
    // One window per process, created on first use and reused afterwards.
    static auto* instancia = new TfTransferenciaEstoques;
    return instancia;
}
