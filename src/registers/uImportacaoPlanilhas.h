#pragma once

// "Importação de Planilhas" (menu Utilitários): the user chooses what the spreadsheet holds
// (products, suppliers or requesters) and its CSV file; the screen shows every row with what will
// happen to it (ImportacaoPlanilhas.h), refused rows in red with the reason. Nothing is written
// until "Confirmar", which writes the plan in one transaction; "Fechar" writes nothing.

#include "ClientDataSet.h"
#include "DialogoQ.h"
#include "ImportacaoPlanilhas.h"

#include <functional>
#include <optional>

class DBGrid;
class QLabel;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;

class TfImportacaoPlanilhas : public DialogoQ {
    Q_OBJECT

public:
    explicit TfImportacaoPlanilhas(QWidget* parent = nullptr);
    ~TfImportacaoPlanilhas() override;

    TComboBoxQ* cbTipo;  // "Produtos", "Fornecedores", "Requisitantes"
    TEditQ* edArquivo;
    TBitBtnQ* btnArquivo;
    TBitBtnQ* btnVisualizar;
    QLabel* lbResumo;
    DBGrid* dbgPlanilha;
    TBitBtnQ* btnConfirmar;
    TBitBtnQ* btnFechar;

    // The rows of the plan: LINHA "Linha", SITUACAO "Situação", CODIGO "Código", DESCRICAO
    // "Descrição/Nome", MOTIVO "Motivo da Recusa"; ATIVO_INATIVO (hidden) "I" for a refused row,
    // which the grid draws in red.
    qm::ClientDataSet CdsPlanilha;

    // The file dialog: answers the chosen file, empty when the user gave up. Tests put theirs.
    std::function<QString(QWidget* pai)> EscolheArquivo;

    void FormShow() override;

private:
    void btnArquivoClick();
    void btnVisualizarClick();
    void btnConfirmarClick();
    void LimpaPlano();
    void MostraPlano();
    TTipoPlanilha Tipo() const;

    std::optional<TPlanoPlanilha> plano_;
};

TfImportacaoPlanilhas* fImportacaoPlanilhas();
