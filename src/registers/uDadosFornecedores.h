#pragma once

// Edit screen of a supplier: code, names, address, tax numbers, telephones, contact, e-mail and
// web address, observations, group (with the new-group button), registration date and state.
// Opened by the list screen ("Novo", "Alterar", "Consultar") and by the new-supplier buttons of
// the stock-entry and purchase-order screens ("Novo_Fora", logged like the others).
//
// A code another supplier uses is refused on leaving the code field (a new supplier is given the
// next free code there) and, should another workstation take it meanwhile, replaced by the next
// free code when saving; a new supplier saved that way is told its code.

#include "uDadosCadastro.h"

#include "DataModuleFornecedores.h"

class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;
class TMemoQ;

class TfDadosFornecedores : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosFornecedores(QWidget* parent = nullptr);

    TLabelQ* lbCodigo;
    TEditQ* edCodigo;
    TLabelQ* lbRazao;
    TEditQ* edRazao;
    TLabelQ* lbFanta;
    TEditQ* edFanta;
    TLabelQ* lbEndereco;
    TEditQ* edEndereco;
    TLabelQ* lbNumero;
    TEditQ* edNumero;
    TLabelQ* lbComplemento;
    TEditQ* edComplemento;
    TLabelQ* lbBairro;
    TEditQ* edBairro;
    TLabelQ* lbCidade;
    TEditQ* edCidade;
    TLabelQ* lbEstado;
    TEditQ* edEstado;
    TLabelQ* lbCep;
    TEditQ* edCep;
    TLabelQ* lbCNPJ;
    TEditQ* edCNPJ;
    TLabelQ* lbInscricao;
    TEditQ* edInscricao;
    TLabelQ* lbTelefone1;
    TEditQ* edTelefone1;
    TLabelQ* lbTelefone2;
    TEditQ* edTelefone2;
    TLabelQ* lbTelefone3;
    TEditQ* edTelefone3;
    TLabelQ* lbContato;
    TEditQ* edContato;
    TLabelQ* lbEmail;
    TEditQ* edEmail;
    TLabelQ* lbSite;
    TEditQ* edSite;
    TLabelQ* lbObservacoes;
    TMemoQ* edObservacoes;
    TLabelQ* lbGruposFornecedores;
    TComboBoxQ* cbGruposFornecedores;
    TBitBtnQ* btnNGrupoFornecedores;
    TLabelQ* lbDataCadastramento;
    TEditQ* edDataCadastramento;
    TLabelQ* lbAtivoInativo;
    TComboBoxQ* cbAtivoInativo;
    TLabelQ* lbMotivoInatividade;
    TEditQ* edMotivoInatividade;

    void FormShow() override;
    // Leaving the code field: a code another supplier uses is refused.
    void edCodigoExit();
    // "Inativo" shows the reason and its caption; "Ativo" hides them.
    void cbAtivoInativoChange();
    // A new group typed in the supplier-group screen ("Novo_Fora"), then the group list read
    // again.
    void btnNGrupoFornecedoresClick();
    // The highest supplier code plus 1 in the code field.
    void NovoCodigo();

protected:
    void LimparCampos() override;
    void IniciaInclusao() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    // Writes the log line, then the supplier through the list.
    int Grava() override;
    // The list already holds the row it wrote.
    void AtualizaLista(int) override {}
    void AposGravar(int id) override;

    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The group list with its empty entry, keeping the chosen group when it is still there.
    void PreencheGrupos();
    TFornecedor FornecedorDosCampos() const;

    // What the last "Gravar" read: the code as typed, the code written (the next free one when
    // the typed one was taken) and, in "Alterar", the code the supplier had.
    int CodigoDigitado = 0;
    int CodigoGravado = 0;
    int CodigoAntigo = 0;
    bool CodigoSubstituido = false;
};

// The program's single TfDadosFornecedores, created on first use.
TfDadosFornecedores* fDadosFornecedores();
