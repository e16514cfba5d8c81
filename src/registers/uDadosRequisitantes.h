#pragma once

// Edit screen of a requester ("Inclusão de Requisitantes", "Alteração de Requisitante",
// "Consulta de Requisitante"): code, name, place and department, observations, state, and the
// stocks the requester may draw from. Opened by the list screen ("Novo", "Alterar",
// "Consultar") and by the new-requester buttons of other screens ("Novo_Fora").
//
// The requester goes through the list and its allowed stocks are replaced, both in one
// transaction. A code another requester took meanwhile does not stop the save: the requester
// gets the next free code, and a new requester's user is told which.

#include "uDadosCadastro.h"

class QListWidget;
class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;
class TMemoQ;

class TfDadosRequisitantes : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosRequisitantes(QWidget* parent = nullptr);

    TLabelQ* lbCodigo;
    TEditQ* edCodigo;
    TLabelQ* lbNome;
    TEditQ* edNome;
    TLabelQ* lbLocal;
    TComboBoxQ* cbLocal;
    TLabelQ* lbDepartamento;
    TComboBoxQ* cbDepartamento;
    TBitBtnQ* btnNDepartamento;
    TLabelQ* lbObservacoes;
    TMemoQ* edObservacoes;
    TLabelQ* lbAtivoInativo;
    TComboBoxQ* cbAtivoInativo;  // "Ativo", "Inativo"
    TLabelQ* lbMotivoInatividade;
    TEditQ* edMotivoInatividade;
    TLabelQ* lbEstoques;
    QListWidget* cblEstoques;  // one checkable line per stock, by name

    void FormShow() override;
    // The save of this register: the checks, the code replaced when taken, the requester and its
    // stocks in one transaction, its own messages. Runs instead of the common one.
    void btnGravarClick();
    void edCodigoExit();
    // The departments follow the place.
    void cbLocalExit();
    void cbAtivoInativoChange();
    void btnNDepartamentoClick();

    // The code field gets the greatest code plus one.
    void NovoCodigo();
    // The place combo read again, its first place chosen and its departments loaded.
    void AbreCdsComboLocal();
    // The departments of the chosen place, the first one chosen.
    void AbreCdsComboDepartamento();

protected:
    void LimparCampos() override;
    void IniciaInclusao() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    // The requester through the list, then its allowed stocks.
    int Grava() override;

private:
    void preencheEstoques();
    QStringList estoquesMarcados() const;

    int localDosDepartamentos_ = -1;  // the place whose departments the combo holds
    int codigoGravado_ = 0;           // the code the save writes
};

TfDadosRequisitantes* fDadosRequisitantes();
