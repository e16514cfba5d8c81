#pragma once

// "Saída do Estoque": one manual exit of one product from one stock to a requester, posted through
// the engine with module "SAI". A non-consumable leaves as a loan: the planned return date is
// asked, the unit value is 0 and the engine opens the loan row. Lot-controlled products leave
// from a chosen lot with stock; products that ask for an application name one.
//
// The definitive exit (uSaidaDefinitivaEstoque.h) is this screen with other options: no loan
// fields, an optional requester, consumables refused and its own texts.

#include "uMovimentacaoEstoque.h"

#include "Lotes.h"

#include <vector>

class TCampoCodigoCadastro;
class TPecaLote;

class TfSaidaEstoque : public TfMovimentacaoEstoque {
    Q_OBJECT

public:
    explicit TfSaidaEstoque(QWidget* parent = nullptr);

    TPecaLote* Lote;
    TComboBoxQ* cbLote;
    TEditQ* edValidade;
    TEditQ* edQuantidadeLote;
    TCampoCodigoCadastro* Requisitante;
    TEditQ* edCodigoRequisitante;
    TEditQ* edNomeRequisitante;
    TBitBtnQ* btnBRequisitante;
    TBitBtnQ* btnNRequisitante;
    TEditQ* edDepartamento;
    // The loan fields; null on a screen that lends nothing (Opcoes::emprestaNaoConsumivel).
    TEditQ* edConsumivel = nullptr;
    TLabelQ* lbDataDevolucao = nullptr;
    TEditQ* edDataDevolucao = nullptr;
    TLabelQ* lbAplicacao;
    TComboBoxQ* cbAplicacao;
    TBitBtnQ* btnNAplicacao;

    void FormShow() override;
    void edCodigoRequisitanteExit();
    void btnNAplicacaoClick();

protected:
    // What one exit screen does otherwise than another.
    struct Opcoes {
        // Its moduloBusca also names the requester list's caller.
        TfMovimentacaoEstoque::Configuracao configuracao;
        // A non-consumable leaves as a loan: "Consumível ?" and the planned return date are shown.
        bool emprestaNaoConsumivel = true;
        // Without one, Gravar refuses; otherwise an empty (or 0) code posts no requester.
        bool requisitanteObrigatorio = true;
        // The inactive-product refusal on leaving the code field (the barcode one is common).
        QString produtoInativoCodigo;
        // The inactive-product refusal of Gravar.
        QString produtoInativoGravar;
        // Refusal of a consumable product, on lookup and on Gravar; empty accepts consumables.
        QString recusaConsumivel;
        // The start of the user-log line: "Saída do estoque".
        QString assuntoLog;
        QString textoSucesso;
        QString prefixoErro;
    };

    TfSaidaEstoque(const Opcoes& opcoes, QWidget* parent);
    // The movement-base settings every exit screen shares (no new-product button, its hints).
    static TfMovimentacaoEstoque::Configuracao ConfiguracaoSaida(const QString& nome, const QString& caption,
                                                                 const QString& moduloBusca);

    QString MensagemProdutoInativo(bool porCodigoBarras) const override;
    QString RecusaProduto(const TProdutoEstoque& produto) const override;
    void MostraProduto(const TProdutoEstoque& produto, bool mudou) override;
    void EstoqueMudou(const std::optional<TProdutoEstoque>& produto) override;
    // The requester given may have to leave: he must be allowed in the new stock.
    void ConfereEstoque() override;
    void LimpaCamposProprios() override;
    bool Valida() override;
    void Posta() override;
    QString TextoLog() const override;
    QString TextoSucesso() const override;
    QString PrefixoErro() const override;

private:
    // The warning of a quantity above the lot's or the stock's; answers whether it was shown.
    bool ConfereQuantidade() override;
    bool requisitantePodeEstoque(int idRequisitante);
    // The requester code typed; 0 when none.
    int CodigoRequisitante() const;
    // Whether no requester is named: an empty field, or also "0" (what the digits-only field
    // shows once left empty) where the requester is optional.
    bool semRequisitante() const;

    Opcoes opcoes_;
    // What Valida found, for Posta.
    int idProduto_ = 0;
    int idRequisitante_ = 0;
};

TfSaidaEstoque* fSaidaEstoque();
