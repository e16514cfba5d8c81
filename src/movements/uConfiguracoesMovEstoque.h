#pragma once

// "Configuração de Movimentações de Estoques": where the movement screens put the cursor after a
// movement is recorded (and on Enter or F4 in the quantity field): the product-code field or the
// barcode field. A per-workstation choice, kept in Local.ini.

#include "uConfiguracoesBase.h"

class TfConfiguracoesMovEstoque : public TfConfiguracoesBase {
    Q_OBJECT

public:
    explicit TfConfiguracoesMovEstoque(QWidget* parent = nullptr);

    TComboBoxQ* cbCodigoCodBar;  // "CÓDIGO", "CÓDIGO DE BARRAS"

    void FormShow() override;

protected:
    QString TextoLog() const override;
    void GravaLocal() override;
    void AtualizaAmbiente() override;

private:
    QString escolhido() const;  // "CODIGO" or "CODBAR"
};

TfConfiguracoesMovEstoque* fConfiguracoesMovEstoque();
