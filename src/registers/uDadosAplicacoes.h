#pragma once

// Edit screen of an application: its description. Its modes of a new record are "Nova" (the
// list screen) and "Nova_Fora" (the exit and requisition screens; not logged).

#include "uDadosCadastro.h"

class TEditQ;
class TLabelQ;

class TfDadosAplicacoes : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosAplicacoes(QWidget* parent = nullptr);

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

// The program's single TfDadosAplicacoes, created on first use.
TfDadosAplicacoes* fDadosAplicacoes();
