#pragma once

// "Configurações de Requisições": two settings every workstation shares (in the database) and two
// of this workstation (in Local.ini). On show the screen re-reads both stores into the environment
// fields; "Gravar" writes both and the fields, so the change takes effect here at once (other
// workstations read the shared ones at their next start).

#include "uConfiguracoesBase.h"

class TfConfiguracoesRequisicoes : public TfConfiguracoesBase {
    Q_OBJECT

public:
    explicit TfConfiguracoesRequisicoes(QWidget* parent = nullptr);

    // Each "NÃO", "SIM".
    TComboBoxQ* cbEntregarSoAprovadas;
    TComboBoxQ* cbRequisitarProdutoZerado;
    TComboBoxQ* cbFocoCodBar;
    TComboBoxQ* cbGravarItemCodBar;

    void FormShow() override;

protected:
    void GravaBanco() override;
    QString TextoLog() const override;
    void GravaLocal() override;
    void AtualizaAmbiente() override;
};

TfConfiguracoesRequisicoes* fConfiguracoesRequisicoes();
