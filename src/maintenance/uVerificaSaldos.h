#pragma once

// "Verificação dos Saldos" (TfVerificaSaldos): runs the ledger check (VerificacaoSaldos.h) beside
// the window, with the progress of the maintenance screens, and lists what disagrees: the rule,
// the product, the stock and the lot, the expected and the found values. It corrects nothing.

#include "ClientDataSet.h"
#include "uBackup.h"

class DBGrid;

class TfVerificaSaldos : public TfManutencaoBanco {
    Q_OBJECT

public:
    explicit TfVerificaSaldos(QWidget* parent = nullptr);

    TBitBtnQ* btnVerificar;
    DBGrid* dbgDivergencias;
    // One row per disagreement: VERIFICACAO "Verificação", CODIGO_PRODUTO "Cód.Produto",
    // DESCRICAO_PRODUTO "Descrição do Produto", ESTOQUE "Estoque", LOTE "Lote", ESPERADO
    // "Esperado", ENCONTRADO "Encontrado".
    qm::ClientDataSet CdsDivergencias;

    void FormShow() override;
    void btnVerificarClick();

private:
    void limpa();
};

TfVerificaSaldos* fVerificaSaldos();
