#pragma once

// "Devolução de Produto Não Consumível": a full or partial return of the loan chosen in the
// returns list. Shows the loan (stock, product, requester and department, document, quantities
// and dates) read-only; the quantity to return (the outstanding quantity proposed) and the date of
// the return (today proposed) are typed. "Gravar" posts the return through the movement engine's
// Devolucao, which puts the quantity back into the stock and lot the loan left from, logs it,
// filters the list again and closes; a refusal keeps the dialog open as it was typed.

#include "DialogoQ.h"

#include "Decimal.h"

#include <optional>

class TBitBtnQ;
class TEditQ;

class TfDadosDevolucoes : public DialogoQ {
    Q_OBJECT

public:
    explicit TfDadosDevolucoes(QWidget* parent = nullptr);

    TEditQ* edEstoque;
    TEditQ* edCodigo;
    TEditQ* edCodigoBarras;
    TEditQ* edDescricao;
    TEditQ* edUnidade;
    TEditQ* edCodigoRequisitante;
    TEditQ* edNomeRequisitante;
    TEditQ* edDepartamento;
    TEditQ* edDocumento;
    TEditQ* edQuantidadeTotal;
    TEditQ* edQuantidadeDevolvida;
    TEditQ* edQuantidadeADevolver;
    TEditQ* edDataSaida;
    TEditQ* edDataPrevistaDevolucao;
    TEditQ* edDataDevolucao;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void edQuantidadeADevolverExit();
    void btnGravarClick();
    void btnFecharClick();

    // The loan the dialog was opened on.
    int IdMovimentacaoNaoConsumivel() const { return idMovNaoConsumivel_; }

private:
    // The warning of a quantity above what is still out; answers whether it was shown.
    bool ConfereQuantidade();

    int idMovNaoConsumivel_ = 0;
    std::optional<qm::Decimal> quantidadeAvisada_;  // the quantity whose warning was shown on leaving
};

TfDadosDevolucoes* fDadosDevolucoes();
