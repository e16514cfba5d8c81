#pragma once

// "Observações da Requisição": the free text of the requisition the editing screen shows
// (its IdRequisicao). Editable and saved by "Gravar" in every mode but "Consultar"; the dialog
// stays open after saving.

#include "uObservacoesBase.h"

class TfDadosRequisicoes;

class TfObsRequisicoes : public TfObservacoesBase {
    Q_OBJECT

public:
    explicit TfObsRequisicoes(QWidget* parent = nullptr);

protected:
    // The requisition screen the dialog belongs to.
    virtual TfDadosRequisicoes* Tela() const;

    int IdRegistro() const override;
    QString OperacaoTela() const override;
    QString Le(int id) override;
    void Grava(int id, const QString& observacoes) override;
};

TfObsRequisicoes* fObsRequisicoes();
