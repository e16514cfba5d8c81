#pragma once

// The purchase-order screen, opened by the orders list with `Operacao` and `IdPedido` set:
// "Novo" (the header first; once saved, the items at once), "Continuar" (the items of an open
// order), "Alterar" (its header), "Aprovar", "Receber" (every item still to receive),
// "ReceberParcial" (the items chosen in the grid) and "Consultar". Every change goes through the
// orders data module in one transaction of the screen's, which the data module checks again
// under the order's lock; the screen checks the fields first and keeps what was typed when a
// write is refused.
//
// The product row is the one the movement and requisition screens use (TLinhaProduto): code or
// barcode in the order's stock, the average cost proposed as the unit value. The lot is typed
// (TPecaLoteDigitado): a new lot gets its validity typed and is created when the item is added.
//
// Keys: F5/F7 in the supplier code press its search / new buttons; those of the product row
// (F5/F7, Enter or F4 to the quantity, Enter or F4 in the quantity back to the barcode or the
// code, as AMB_PED_FocoCodBar says). With AMB_PED_GravarItemCodBar "S" a barcode found adds the
// item at once with quantity 1. Alt+G presses "Gravar" (header, approval or receipt).

#include "DialogoQ.h"
#include "Decimal.h"

#include <QString>

#include <vector>

class DBGrid;
class QGroupBox;
class QItemSelection;
class TBitBtnQ;
class TCampoCodigoCadastro;
class TComboBoxQ;
class TEditQ;
class TfItemPedido;
class TLabelQ;
class TLinhaProduto;
class TPecaLoteDigitado;
struct TDadosPedido;
struct TProdutoEstoque;

class TfDadosPedidos : public DialogoQ {
    Q_OBJECT

public:
    explicit TfDadosPedidos(QWidget* parent = nullptr);

    // Set by the caller before showing: "Novo", "Alterar", "Continuar", "Aprovar", "Receber",
    // "ReceberParcial", "Consultar".
    QString Operacao = QStringLiteral("Novo");
    int IdPedido = 0;
    // The order's supplier (once loaded or saved).
    int IdFornecedor = 0;

    QGroupBox* gbDadosPedido;
    TComboBoxQ* cbEstoque;
    TEditQ* edCodigo;
    TEditQ* edData;
    TCampoCodigoCadastro* Fornecedor;
    TEditQ* edCodigoFornecedor;
    TEditQ* edRazaoFornecedor;
    TBitBtnQ* btnBFornecedor;
    TBitBtnQ* btnNFornecedor;
    TEditQ* edDocumento;
    TEditQ* edPrazoRecebimento;
    TLabelQ* lbDataAprovacao;
    TEditQ* edDataAprovacao;
    TLabelQ* lbDataRecebimento;
    TEditQ* edDataRecebimento;
    TBitBtnQ* btnGravar;

    QGroupBox* gbProdutosPedido;
    TLinhaProduto* Produto;
    TEditQ* edCodigoProduto;
    TEditQ* edCodigoBarras;
    TBitBtnQ* btnBProduto;
    TBitBtnQ* btnNProduto;
    TEditQ* edDescricaoProduto;
    TEditQ* edUnidadeProduto;
    TEditQ* edQuantidadeAtual;
    TEditQ* edQuantidade;
    TEditQ* edValorUnitario;
    TEditQ* edValorTotal;
    TPecaLoteDigitado* Lote;
    TEditQ* edLote;
    TEditQ* edValidade;
    TEditQ* edQuantidadeLote;
    TBitBtnQ* btnIncluirItem;
    DBGrid* dbgProdutosPedido;
    TBitBtnQ* btnExcluirItem;
    TBitBtnQ* btnAlterarItem;
    TBitBtnQ* btnDividir;
    TLabelQ* lbTotal;

    TBitBtnQ* btnObservacoes;
    TBitBtnQ* btnMotivo;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnGravarClick();
    void btnIncluirItemClick();
    void btnExcluirItemClick();
    void btnAlterarItemClick();
    void btnDividirClick();
    void btnObservacoesClick();
    void btnMotivoClick();
    void btnFecharClick();
    void edCodigoExit();
    void edCodigoFornecedorExit();
    void edLoteExit();
    void dbgProdutosPedidoTitleClick(int coluna);

    // Gravar in "Aprovar" and in "Receber" / "ReceberParcial".
    void Aprovar();
    void Receber();

    // The chosen stock's key; 0 when none.
    int IdEstoque() const;
    // The keys of the items chosen in the grid, top to bottom.
    std::vector<int> ItensSelecionados() const;

private:
    void gravaCabecalho();
    void limpaCampos();
    void limpaProduto();
    void carregaEstoques();
    bool carregaPedido();
    void abreItens();
    void travaCabecalho(bool trava);
    void travaProdutos(bool trava);
    void habilitaItens(bool sim);
    void mostraDatas(bool aprovacao, bool recebimento);
    // Where the cursor goes after an item and from the quantity: barcode unless the setting is "N".
    TEditQ* campoProduto() const;
    void mostraProduto(const TProdutoEstoque& produto, bool mudou);
    // The current item for the item buttons: its key, or 0 (message shown) when there is none or
    // it was received (`recebido`: the refusal of that button).
    int itemAlteravel(const QString& semItem, const QString& recebido);
    void abreDialogoItem(TfItemPedido* dialogo, int idItem);
    // ReceberParcial: a received row chosen in the grid is let go again, and said so.
    void dbgProdutosPedidoSelecao(const QItemSelection& selecionadas);
    void mostraColunaRecebido();
    // Closes the screen once it is up (also from the show handler).
    void fecha();

    QString situacao_;
    // The grid's selection is being set by the program, not chosen by the user.
    bool selecaoDoPrograma_ = false;
};

TfDadosPedidos* fDadosPedidos();
