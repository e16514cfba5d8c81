#pragma once

// Edit screen of a product subgroup: its group (with the new-group button) and its description.
// Opened by the list screen ("Novo", "Alterar").

#include "uDadosCadastro.h"

class TBitBtnQ;
class TComboBoxQ;
class TEditQ;
class TLabelQ;

class TfDadosSubgruposProdutos : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosSubgruposProdutos(QWidget* parent = nullptr);

    TLabelQ* lbGrupoProdutos;
    TComboBoxQ* cbGrupoProdutos;
    TBitBtnQ* btnNGrupoProdutos;
    TLabelQ* lbDescricao;
    TEditQ* edDescricao;

    void FormShow() override;
    // A new group typed in the group screen ("Novo_Fora"), then the group lists read again.
    void btnNGrupoProdutosClick();

protected:
    void LimparCampos() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    QWidget* CampoAposInclusao() const override;
    bool ValidaCampos() override;
    // Writes the log line, then the subgroup (and the move of its products) through the list.
    int Grava() override;
    // The list screen loads its group's subgroups again.
    void AtualizaLista(int) override;

private:
    void PreencheGrupos();
};

TfDadosSubgruposProdutos* fDadosSubgruposProdutos();
