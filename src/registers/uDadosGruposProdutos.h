#pragma once

// Edit screen of a product group: its description. Opened by the list screen ("Novo",
// "Alterar") and by the new-group button of the subgroup screen ("Novo_Fora", not logged).

#include "uDadosCadastro.h"

class TEditQ;
class TLabelQ;

class TfDadosGruposProdutos : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosGruposProdutos(QWidget* parent = nullptr);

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

// The program's single TfDadosGruposProdutos, created on first use.
TfDadosGruposProdutos* fDadosGruposProdutos();
