#pragma once

// The product row of every screen that takes goods for someone (the movement screens, the
// requisition screen): the product found by its code or its barcode in the screen's stock, its
// description and unit, the search and new-product buttons, the current, asked and valued
// quantities; and, for the screens that hand goods out, the lot it comes from, whether it is a
// loan (a non-consumable leaves with its planned return date, at no value) and the application it
// goes to.
//
// The piece makes the fields (parented to the screen, named as the screens name them) and keeps
// their behaviour; the screen places them under their captions and tells the piece what only it
// knows (its stock, its refusals, what a found product changes on it) through Ganchos.
//
// Keys: F5 / F7 in the code or barcode field press the product search / new product buttons;
// Enter or F4 there moves to the quantity; Enter or F4 in the quantity goes back to the field
// the screen names (code or barcode, by its setting).

#include "DataModuleProdutos.h"
#include "LabelQ.h"  // ColunaRotulada, which the screens built on the row use

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;
class TPecaLote;

class TLinhaProduto : public QObject {
    Q_OBJECT

public:
    struct Configuracao {
        // The name this screen gives the product list in "Busca": "Saida".
        QString moduloBusca;
        bool novoProduto = false;
        // The objectNames of the code, description and unit fields.
        QString nomeCodigo = QStringLiteral("edCodigo");
        QString nomeDescricao = QStringLiteral("edDescricao");
        QString nomeUnidade = QStringLiteral("edUnidade");
        // First body line of the code field's hint, and whether the hints name F7.
        QString dicaCodigo = QStringLiteral("Digite o código do produto ou ");
        bool dicaF7 = true;
        // What a barcode that finds nothing says.
        QString naoCadastradoBarras = QStringLiteral("Produto não cadastrado, tente outro código de barras.");
        // The loan fields ("Consumível ?", planned return date) and the application list with its
        // new-application button; placed by ColocaSaida.
        bool emprestimo = false;
        bool aplicacao = false;
    };

    // What the screen answers.
    struct Ganchos {
        std::function<int()> idEstoque;
        // The field the cursor goes to from the quantity (code or barcode, by the screen's setting).
        std::function<TEditQ*()> campoProduto;
        std::function<QString(bool porCodigoBarras)> produtoInativo;
        // An active product this screen does not take: its refusal; empty accepts it.
        std::function<QString(const TProdutoEstoque&)> recusa;
        // A product was found (`mudou`: another one than the field held when it was entered); runs
        // before description, unit, barcode and current quantity are shown.
        std::function<void(const TProdutoEstoque&, bool mudou)> mostra;
    };

    TLinhaProduto(QWidget* tela, const Configuracao& configuracao);
    ~TLinhaProduto() override;

    Ganchos ganchos;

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
    // The lot the goods come from; made by CriaLote, placed by the screen.
    TPecaLote* Lote = nullptr;
    // The loan and application fields (Configuracao::emprestimo / aplicacao); null otherwise.
    TEditQ* edConsumivel = nullptr;
    TLabelQ* lbDataDevolucao = nullptr;
    TEditQ* edDataDevolucao = nullptr;
    TLabelQ* lbAplicacao = nullptr;
    TComboBoxQ* cbAplicacao = nullptr;
    TBitBtnQ* btnNAplicacao = nullptr;

    // The code or barcode text when that field was entered; another text on leaving it means
    // another product.
    QString AuxCodigoProduto;

    // The permission the new-application button asks; empty asks none (the requester's module,
    // whose user has no profile).
    QString PermissaoNovaAplicacao = QStringLiteral("01.10.01");

    // The search button offers what may be taken from the screen's stock: its active products,
    // with their quantities there (the search dialog), instead of the product register. For a
    // user who may not see the register.
    void BuscaNoEstoque();

    TPecaLote* CriaLote(bool validadeEditavel);
    // Places the loan and application fields, in this order, in `linha`.
    void ColocaSaida(QHBoxLayout* linha);

    // Looks the product of the code (or barcode) field up in the screen's stock and shows it;
    // false, with the message shown and the cursor back in the field, when it is refused.
    bool Busca(bool porCodigoBarras);
    // Looks the product of the code field up in the screen's stock (padding the code); nothing
    // when it is not registered there.
    std::optional<TProdutoEstoque> ProdutoDoCodigo();
    // Shows unit value x quantity; a total beyond what the system holds is said ("Valor fora do
    // limite") and answers false.
    bool CalculaTotal();
    // Empties the product: code, barcode, description, unit, the loan flag and return date; the
    // quantities and values 0.
    void Limpa();
    // Shows or hides the return date (hidden, it is emptied) and the application list.
    void MostraDevolucao(bool sim);
    void MostraAplicacao(bool sim);
    // The quantity hint, naming where F4 goes.
    void DicaQuantidade(const QString& primeiraLinha);

    // What a found product shows on a screen that hands goods out: the lot list (reloaded when
    // the product changed), "Sim"/"Não" and the return date of a loan, the unit value (a loan is
    // worth 0 and read-only, anything else proposes the stock's average cost), the application list.
    void MostraSaida(const TProdutoEstoque& produto, bool mudou);
    // The quantity the goods may come from: the chosen lot's when the lot fields are shown, else
    // the stock's; and whether it is the lot's.
    qm::Decimal Disponivel() const;
    bool PorLote() const;
    // The checks of a product handed out: a lot chosen, the return date of a loan, an
    // application (refused with `semAplicacao`). Shows the message, puts the cursor and answers false.
    bool ValidaSaida(const TProdutoEstoque& produto, const QString& semAplicacao);
    // The loan's return date when it is asked (a non-consumable), else nothing.
    std::optional<QDate> DataDevolucao() const;
    // The chosen application when the list is shown, else 0.
    int IdAplicacao() const;
    // The chosen lot when the lot fields are shown, else 0.
    int IdLote() const;

    void btnBProdutoClick();
    void btnNProdutoClick();
    void btnNAplicacaoClick();

signals:
    // A product was found and shown on leaving the code or barcode field.
    void encontrado(bool porCodigoBarras);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carregaAplicacoes();

    QWidget* tela_;
    Configuracao cfg_;
    // The list whose pick lands in the code field: the product register's list, or the search
    // dialog of the screen's stock (BuscaNoEstoque).
    QString listaBusca_ = QStringLiteral("fManutProdutos");
    bool buscaNoEstoque_ = false;
};
