#pragma once

// Edit screen of a product: code, barcode (with the button that makes an internal one),
// reference, description, unit, group and subgroup (each with its new-record button), average
// cost, the three behaviour flags, the active/inactive state, observations, and one row per
// stock with the product's location, limits, cost and quantity there.
//
// Opened by the list screen ("Novo", "Alterar", "Consultar") and by the new-product buttons of
// the movement and order screens ("Novo_Fora", which writes its log line too). Once the product
// occurs in a stock movement, a purchase-order item or a requisition item its three flags can no
// longer change.

#include "DataModuleProdutos.h"
#include "uDadosCadastro.h"

#include <vector>

class QGroupBox;
class QScrollArea;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;
class TMemoQ;

class TfDadosProdutos : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosProdutos(QWidget* parent = nullptr);

    TLabelQ* lbCodigo;
    TEditQ* edCodigo;
    TLabelQ* lbCodigoBarras;
    TEditQ* edCodigoBarras;
    TBitBtnQ* btnGerarCodigoBarras;
    TLabelQ* lbReferencia;
    TEditQ* edReferencia;
    TLabelQ* lbDescricao;
    TEditQ* edDescricao;
    TLabelQ* lbUnidade;
    TEditQ* edUnidade;
    TLabelQ* lbGrupoProdutos;
    TComboBoxQ* cbGrupoProdutos;
    TBitBtnQ* btnNGrupoProdutos;
    TLabelQ* lbSubgrupoProdutos;
    TComboBoxQ* cbSubgrupoProdutos;
    TBitBtnQ* btnNSubgrupoProdutos;
    TLabelQ* lbCustoMedio;
    TEditQ* edCustoMedio;
    TLabelQ* lbQuantidade;  // "Quantidade Total", shown only in "Consultar"
    TEditQ* edQuantidade;
    TLabelQ* lbConsumivel;
    TComboBoxQ* cbConsumivel;
    TLabelQ* lbAplicacao;
    TComboBoxQ* cbAplicacao;
    TLabelQ* lbValidade;
    TComboBoxQ* cbValidade;
    TLabelQ* lbAtivoInativo;
    TComboBoxQ* cbAtivoInativo;
    TLabelQ* lbMotivoInatividade;
    TEditQ* edMotivoInatividade;
    TLabelQ* lbObservacoes;
    TMemoQ* mmObservacoes;
    QGroupBox* gbEstoques;  // "Estoques"
    QScrollArea* sbEstoques;
    TLabelQ* lbUltimoCodigo;

    // The fields of one stock's row, in the order of the stocks by name.
    struct LinhaEstoque {
        int IdEstoque = 0;
        TEditQ* edEstoque = nullptr;  // the stock's name, read-only
        TEditQ* edLocalizacao = nullptr;
        TEditQ* edEstoqueMinimo = nullptr;
        TEditQ* edEstoqueMaximo = nullptr;
        TEditQ* edCustoMedio = nullptr;
        TEditQ* edQuantidade = nullptr;  // read-only
    };
    const std::vector<LinhaEstoque>& Estoques() const { return estoques_; }

    void FormShow() override;
    void edCodigoExit();
    void cbGrupoProdutosExit();
    void cbAtivoInativoChange();
    void btnGerarCodigoBarrasClick();
    void btnNGrupoProdutosClick();
    void btnNSubgrupoProdutosClick();

    // Whether another product has the code in the field (padded).
    bool CodigoProdutoExiste();
    void AbreCdsComboGrupoProdutos();
    // The subgroups of the group selected now, on their empty entry.
    void AbreCdsComboSubgrupoProdutos();

protected:
    void LimparCampos() override;
    void IniciaInclusao() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    int Grava() override;
    QString TextoLogInclusao() const override;
    QString TextoLogAlteracao() const override;
    QVariantHash ValoresLista() const override;
    // "Novo": the new row joins the list in memory; "Alterar": the list is loaded again.
    void AtualizaLista(int id) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One row of fields per stock registered now.
    void MontaEstoques();
    TDadosProduto DadosDaTela() const;

    std::vector<LinhaEstoque> estoques_;
    QWidget* painelEstoques_ = nullptr;
    int grupoDosSubgrupos_ = -1;  // the group whose subgroups the subgroup combo lists
    QString codigoAntigo_;        // "Alterar": the code the list row had
    bool fechar_ = false;         // the record cannot be shown: the screen closes once shown
};

TfDadosProdutos* fDadosProdutos();
