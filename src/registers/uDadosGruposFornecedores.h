#pragma once

// Edit screen of a supplier group: its description. Opened by the list screen ("Novo",
// "Alterar") and by the new-group button of the supplier screen ("Novo_Fora", not logged).

#include "uDadosCadastro.h"

class TEditQ;
class TLabelQ;

class TfDadosGruposFornecedores : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosGruposFornecedores(QWidget* parent = nullptr);

    TLabelQ* lbDescricao;
    TEditQ* edDescricao;

protected:
    void LimparCampos() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    int Grava() override;
    QString TextoLogInclusao() const override;
    QString TextoLogAlteracao() const override;
    QVariantHash ValoresLista() const override;
};

// The program's single TfDadosGruposFornecedores, created on first use.
TfDadosGruposFornecedores* fDadosGruposFornecedores();
