#pragma once

// Edit screen of a department: its place (with the new-place button) and its name. Opened by
// the list screen ("Novo", "Alterar").

#include "uDadosCadastroNome.h"

class TBitBtnQ;
class TComboBoxQ;

class TfDadosDepartamentos : public TfDadosCadastroNome {
    Q_OBJECT

public:
    explicit TfDadosDepartamentos(QWidget* parent = nullptr);

    TLabelQ* lbLocal;
    TComboBoxQ* cbLocal;
    TBitBtnQ* btnNLocal;

    void FormShow() override;
    // A new place typed in the place screen ("Novo_Fora"), then the place lists read again.
    void btnNLocalClick();

protected:
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    QWidget* CampoAposInclusao() const override;
    bool ValidaCampos() override;
    // Writes the log line, then the department through the list.
    int Grava() override;
    // The list screen loads its place's departments again.
    void AtualizaLista(int) override;

private:
    void PreencheLocais();
};

TfDadosDepartamentos* fDadosDepartamentos();
