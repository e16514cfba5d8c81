#pragma once

// "Entrada no Estoque": one manual entry of one product into one stock (a purchase without order,
// an adjustment, an initial balance), posted through the engine with module "ENT". Lot-controlled
// products ask for their lot, and for its validity when the lot is new; the supplier is optional.

#include "uMovimentacaoEstoque.h"

class TCampoCodigoCadastro;

class TfEntradaEstoque : public TfMovimentacaoEstoque {
    Q_OBJECT

public:
    explicit TfEntradaEstoque(QWidget* parent = nullptr);

    TCampoCodigoCadastro* Fornecedor;
    TEditQ* edCodigoFornecedor;
    TEditQ* edRazaoFornecedor;
    TBitBtnQ* btnBFornecedor;
    TBitBtnQ* btnNFornecedor;
    TLabelQ* lbLote;
    TEditQ* edLote;
    TLabelQ* lbValidade;
    TEditQ* edValidade;

    void FormShow() override;
    void edCodigoFornecedorExit();
    void edLoteExit();

protected:
    QString MensagemProdutoInativo(bool porCodigoBarras) const override;
    void MostraProduto(const TProdutoEstoque& produto, bool mudou) override;
    void LimpaCamposProprios() override;
    bool Valida() override;
    void Posta() override;
    QString TextoLog() const override;
    QString TextoSucesso() const override;
    QString PrefixoErro() const override;

private:
    void mostraLote(bool sim);
    void validadeEditavel(bool sim);

    // What Valida found, for Posta.
    int idProduto_ = 0;
    int idFornecedor_ = 0;
};

TfEntradaEstoque* fEntradaEstoque();
