#pragma once

// Edit screen of a user profile: its description. Opened by the profiles list ("Novo",
// "Alterar") and by the new-profile button of the user screen ("Novo_Fora"). A new profile is
// created with every permission of the catalogue granted; a change touches only the description.

#include "uDadosCadastro.h"

class TEditQ;
class TLabelQ;

class TfDadosPerfis : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosPerfis(QWidget* parent = nullptr);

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

// The program's single TfDadosPerfis, created on first use.
TfDadosPerfis* fDadosPerfis();
