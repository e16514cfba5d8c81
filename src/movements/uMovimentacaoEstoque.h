#pragma once

// The screen every manual movement is posted from (entry, exit, definitive exit, transfer): the
// stock list, the product found by its code or its barcode in the chosen stock, the current,
// moved and valued quantities, the date and document, a green status line cleared after 2.5 s,
// and "Gravar" that validates, posts through the movement engine inside one transaction with its
// user-log line, and clears the product for the next movement.
//
// Keys: those of the product row (LinhaProduto.h); Enter or F4 in the quantity goes back to the
// code or the barcode field as the movement setting says (the transfer always to the code). Alt+G
// presses "Gravar", so a scanner user never needs the mouse: scan, type the quantity, Alt+G.
//
// A screen derives from TfMovimentacaoEstoque, adds its own fields between the values and the
// buttons, and supplies the texts, what a found product changes on it, the validations and the
// posting.

#include "DataModuleProdutos.h"
#include "DialogoQ.h"

#include <QString>

#include <optional>
#include <stdexcept>

class QBoxLayout;
class TLinhaProduto;
class TPecaLote;
class QHBoxLayout;
class QTimer;
class QVBoxLayout;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;

class TfMovimentacaoEstoque : public DialogoQ {
    Q_OBJECT

public:
    struct Configuracao {
        QString nome;        // objectName: "fEntradaEstoque"
        QString caption;     // "Entrada no Estoque"
        QString moduloBusca; // the name this screen gives the product list in "Busca": "Entrada"
        bool novoProduto = true;  // whether it has the new-product button
        // First body line of the hints of the code field and of the quantity.
        QString dicaCodigo = QStringLiteral("Digite o código do produto ou ");
        QString dicaQuantidade;
        // The F5 line of the barcode hint, and whether the hints name F7.
        bool dicaF7 = true;
        // After Gravar and on Enter/F4 in the quantity: the code field whatever the setting.
        bool sempreCodigo = false;
        // The loan fields and the application list of the product row (TLinhaProduto).
        bool emprestimo = false;
        bool aplicacao = false;
    };

    TfMovimentacaoEstoque(const Configuracao& configuracao, QWidget* parent = nullptr);
    ~TfMovimentacaoEstoque() override;

    TLabelQ* lbStatus;
    QTimer* Timer1;
    TComboBoxQ* cbEstoque;
    TEditQ* edCodigo;
    TEditQ* edCodigoBarras;
    TEditQ* edDescricao;
    TEditQ* edUnidade;
    TBitBtnQ* btnBProduto;
    TBitBtnQ* btnNProduto = nullptr;
    TEditQ* edQuantidadeAtual;
    TEditQ* edQuantidade;
    TEditQ* edValorUnitario;
    TEditQ* edValorTotal;
    TEditQ* edData;
    TEditQ* edDocumento;
    TBitBtnQ* btnGravar = nullptr;
    TBitBtnQ* btnFechar = nullptr;
    // The product row the fields above (code to total) belong to.
    TLinhaProduto* Produto;

    void FormShow() override;
    void LimpaCampos();
    void edCodigoExit();
    void edCodigoBarrasExit();
    void cbEstoqueExit();
    // Shows unit value x quantity; a total beyond what the system holds is said ("Valor fora do
    // limite") and answers false.
    bool CalculaTotal();
    void btnBProdutoClick();
    void btnNProdutoClick();
    void btnGravarClick();
    void btnFecharClick();

    // The chosen stock's key; 0 when none.
    int IdEstoque() const;

    // Whether `quantidade` may be posted: one that looks like a barcode (a scanner read into the
    // quantity field) is asked about first, "Não" being the default. Every screen that takes a
    // quantity to post asks it before writing.
    static bool ConfirmaQuantidade(qm::Decimal quantidade);

protected:
    const Configuracao& Cfg() const { return cfg_; }
    // A new row of fields under the values; the screen's own fields go there, in tab order.
    QHBoxLayout* NovaLinha();
    // `widget` under its caption in `linha`; returns the caption (named `nomeLabel` when given).
    TLabelQ* Campo(QHBoxLayout* linha, const QString& caption, QWidget* widget, const QString& nomeLabel = {});
    // The row of the values, for a screen that puts fields before them (the exit's lot).
    QHBoxLayout* LinhaValores() const { return linhaValores_; }
    // Ends the construction: the buttons, after every field of the screen; Tab then follows the
    // fields as they are laid out.
    void FinalizaTela();
    // The lot piece of a screen that takes goods from a lot, placed in the row of the values at
    // `posicao` (before the quantities it limits), hidden until a lot-controlled product is found.
    TPecaLote* NovaPecaLote(bool validadeEditavel, int posicao);

    // The field the cursor goes to after a movement and from the quantity.
    TEditQ* CampoProduto() const;
    void MostraStatus(const QString& texto);
    // Looks the product of the code field up in the chosen stock (padding the code); nothing
    // when it is not registered there.
    std::optional<TProdutoEstoque> ProdutoDoCodigo();

    // ---- what a movement screen supplies -----------------------------------------------------
    virtual QString MensagemProdutoInativo(bool porCodigoBarras) const = 0;
    // An active product this screen does not move (the definitive exit takes non-consumables
    // only): the refusal shown before the cursor goes back to the field; empty accepts it.
    virtual QString RecusaProduto(const TProdutoEstoque& /*produto*/) const { return {}; }
    // A product was found on leaving the code or barcode field (`mudou`: another product than
    // the field held when it was entered); runs before description, unit, barcode and current
    // quantity are shown.
    virtual void MostraProduto(const TProdutoEstoque& produto, bool mudou) = 0;
    // After the chosen stock changed with a product shown (current quantity already refreshed).
    virtual void EstoqueMudou(const std::optional<TProdutoEstoque>& /*produto*/) {}
    // After the chosen stock changed, with or without a product: the screen's own checks against
    // the new stock (the exit's requester).
    virtual void ConfereEstoque() {}
    // Empties the screen's own fields.
    virtual void LimpaCamposProprios() {}
    // Leaving the quantity: a warning of the screen's own (a quantity above what the stock or the
    // lot holds), shown with the cursor put back; answers whether it was shown. A quantity is
    // warned about once: leaving again with the same quantity goes on, since the check only
    // warns and the engine decides.
    virtual bool ConfereQuantidade() { return false; }
    // The checks before anything is written: shows its message, puts the cursor and answers false.
    virtual bool Valida() = 0;
    // Inside the transaction: posts through the engine.
    virtual void Posta() = 0;
    virtual QString TextoLog() const = 0;
    virtual QString TextoSucesso() const = 0;
    virtual QString PrefixoErro() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buscaProduto(bool porCodigoBarras);
    void edQuantidadeExit();
    void carregaEstoques();

    Configuracao cfg_;
    QVBoxLayout* raiz_;
    QHBoxLayout* linhaValores_;
    int estoqueAoEntrar_ = 0;
    std::optional<qm::Decimal> quantidadeAvisada_;  // the quantity whose warning was shown on leaving
};
