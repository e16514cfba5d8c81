#pragma once

// "Configurações de Pedidos de Compra": one setting every workstation shares (in the database:
// whether only approved orders may be received) and two of this workstation (in Local.ini: the
// focus after an item and the item added on leaving the barcode). On show the screen re-reads both
// stores into the environment fields; "Gravar" writes both and the fields, so the change takes
// effect here at once (other workstations read the shared one at their next start or opening of
// this screen).

#include "uConfiguracoesBase.h"

class TfConfiguracoesPedidos : public TfConfiguracoesBase {
    Q_OBJECT

public:
    explicit TfConfiguracoesPedidos(QWidget* parent = nullptr);

    // Each "NÃO", "SIM".
    TComboBoxQ* cbReceberSoAprovados;
    TComboBoxQ* cbFocoCodBar;
    TComboBoxQ* cbGravarItemCodBar;

    void FormShow() override;

protected:
    void GravaBanco() override;
    QString TextoLog() const override;
    void GravaLocal() override;
    void AtualizaAmbiente() override;
};

TfConfiguracoesPedidos* fConfiguracoesPedidos();
