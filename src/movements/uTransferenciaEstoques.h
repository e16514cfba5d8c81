#pragma once

// "Transferência Entre Estoques": moves a quantity of one product from an origin stock to a
// destination stock. One Gravar is one transaction with two engine calls, an exit "SAI" from the
// origin and an entry "ENT" into the destination, both marked as halves of a transfer: a refusal
// of either undoes both. A lot-controlled product leaves from a chosen lot of the origin and
// enters the destination's lot of the same code (created with the shown validity when the
// destination has none). The destination's average cost moves towards the transfer's unit
// value, proposed as the origin's cost; the origin's cost stays.
//
// The origin is the movement screen's stock list (shown as "Estoque Origem"); the destination
// list is the last field of the screen.

#include "uMovimentacaoEstoque.h"

#include "Lotes.h"

#include <vector>

class TPecaLote;

class TfTransferenciaEstoques : public TfMovimentacaoEstoque {
    Q_OBJECT

public:
    explicit TfTransferenciaEstoques(QWidget* parent = nullptr);

    TComboBoxQ* cbEstoqueOrigem;  // the movement screen's cbEstoque
    TComboBoxQ* cbEstoqueDestino;
    TPecaLote* Lote;
    TComboBoxQ* cbLote;
    TEditQ* edValidade;
    TEditQ* edQuantidadeLote;

    void FormShow() override;

    int IdEstoqueDestino() const;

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
    void carregaDestinos();
    // The warning of a quantity above the lot's or the origin's; answers whether it was shown.
    bool ConfereQuantidade() override;

    int idProduto_ = 0;  // what Valida found, for Posta
};

TfTransferenciaEstoques* fTransferenciaEstoques();
