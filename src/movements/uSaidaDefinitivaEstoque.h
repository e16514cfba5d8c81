#pragma once

// "Saída Definitiva de Produtos Não Consumíveis do Estoque": a non-consumable product leaves the
// stock for good (scrapped, lost, given away), with no loan to come back. One exit through the
// engine with module "SAI" and no loan row; consumable products are refused (they leave through
// the stock-exit screen). The requester is optional; lot-controlled products leave from a chosen
// lot with stock; products that ask for an application name one.

#include "uMovimentacaoEstoque.h"

#include "Lotes.h"

#include <vector>

class TCampoCodigoCadastro;

class TfSaidaDefinitivaEstoque : public TfMovimentacaoEstoque {
    Q_OBJECT

public:
    explicit TfSaidaDefinitivaEstoque(QWidget* parent = nullptr);

    TLabelQ* lbLote;
    TComboBoxQ* cbLote;
    TLabelQ* lbValidade;
    TEditQ* edValidade;
    TLabelQ* lbQuantidadeLote;
    TEditQ* edQuantidadeLote;
    TCampoCodigoCadastro* Requisitante;
    TEditQ* edCodigoRequisitante;
    TEditQ* edNomeRequisitante;
    TBitBtnQ* btnBRequisitante;
    TBitBtnQ* btnNRequisitante;
    TEditQ* edDepartamento;
    TLabelQ* lbAplicacao;
    TComboBoxQ* cbAplicacao;
    TBitBtnQ* btnNAplicacao;

    void FormShow() override;
    void cbLoteChange();
    void edCodigoRequisitanteExit();
    void edQuantidadeExit();
    void btnNAplicacaoClick();

protected:
    QString MensagemProdutoInativo(bool porCodigoBarras) const override;
    QString RecusaProduto(const TProdutoEstoque& produto) const override;
    void MostraProduto(const TProdutoEstoque& produto, bool mudou) override;
    void EstoqueMudou(const std::optional<TProdutoEstoque>& produto) override;
    void LimpaCamposProprios() override;
    bool Valida() override;
    void Posta() override;
    QString TextoLog() const override;
    QString TextoSucesso() const override;
    QString PrefixoErro() const override;

private:
    void mostraLote(bool sim);
    void carregaLotes(int idProduto);
    void mostraAplicacao(bool sim);
    void carregaAplicacoes();
    // The warning of a quantity above the lot's or the stock's; answers whether it was shown.
    bool ConfereQuantidade();
    // The requester code typed; 0 when none (the requester is optional here).
    int CodigoRequisitante() const;

    std::vector<TLote> lotes_;
    std::optional<qm::Decimal> quantidadeAvisada_;  // the quantity whose warning was shown on leaving
    // What Valida found, for Posta.
    int idProduto_ = 0;
    int idRequisitante_ = 0;
};

TfSaidaDefinitivaEstoque* fSaidaDefinitivaEstoque();
