#pragma once

// "Observações da Requisição": the free text of the requisition the editing screen shows
// (its IdRequisicao). Editable and saved by "Gravar" in every mode but "Consultar"; the dialog
// stays open after saving.

#include "DialogoQ.h"

class TBitBtnQ;
class TfDadosRequisicoes;
class TMemoQ;

class TfObsRequisicoes : public DialogoQ {
    Q_OBJECT

public:
    explicit TfObsRequisicoes(QWidget* parent = nullptr);

    TMemoQ* edObservacoes;
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnGravarClick();
    void btnFecharClick();

protected:
    // The requisition screen the dialog belongs to.
    virtual TfDadosRequisicoes* Tela() const;

    int idRequisicao_ = 0;
};

TfObsRequisicoes* fObsRequisicoes();
