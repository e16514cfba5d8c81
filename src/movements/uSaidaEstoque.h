#pragma once

// "Saída do Estoque": one manual exit of one product from one stock to a requester, posted through
// the engine with module "SAI". A non-consumable leaves as a loan: the planned return date is
// asked, the unit value is 0 and the engine opens the loan row. Lot-controlled products leave
// from a chosen lot with stock; products that ask for an application name one.

#include "uMovimentacaoEstoque.h"

#include "Lotes.h"

#include <vector>

class TCampoCodigoCadastro;

class TfSaidaEstoque : public TfMovimentacaoEstoque {
    Q_OBJECT

public:
    explicit TfSaidaEstoque(QWidget* parent = nullptr);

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
    TEditQ* edConsumivel;
    TLabelQ* lbDataDevolucao;
    TEditQ* edDataDevolucao;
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
    void mostraDevolucao(bool sim);
    void mostraAplicacao(bool sim);
    void carregaAplicacoes();
    // The warning of a quantity above the lot's or the stock's; answers whether it was shown.
    bool ConfereQuantidade();
    bool requisitantePodeEstoque(int idRequisitante);

    std::vector<TLote> lotes_;
    std::optional<qm::Decimal> quantidadeAvisada_;  // the quantity whose warning was shown on leaving
    // What Valida found, for Posta.
    int idProduto_ = 0;
    int idRequisitante_ = 0;
};

TfSaidaEstoque* fSaidaEstoque();
