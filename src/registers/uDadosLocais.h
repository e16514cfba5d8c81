#pragma once

// Edit screen of a place: its name. Opened by the list screen ("Novo", "Alterar") and by the
// new-place button of the department screen ("Novo_Fora", not logged).

#include "uDadosCadastro.h"

class TEditQ;
class TLabelQ;

class TfDadosLocais : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosLocais(QWidget* parent = nullptr);

    TLabelQ* lbNome;
    TEditQ* edNome;

protected:
    void LimparCampos() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    // Writes the log line, then the place through the list.
    int Grava() override;
    // The row was written through the list: nothing left to bring in line.
    void AtualizaLista(int) override {}
};

TfDadosLocais* fDadosLocais();
