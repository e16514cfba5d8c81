#pragma once

// Edit screen of a place: its name. Opened by the list screen ("Novo", "Alterar") and by the
// new-place button of the department screen ("Novo_Fora", not logged).

#include "uDadosCadastroNome.h"

class TfDadosLocais : public TfDadosCadastroNome {
    Q_OBJECT

public:
    explicit TfDadosLocais(QWidget* parent = nullptr);

protected:
    void CarregaRegistro() override;
    bool ValidaCampos() override;
    // Writes the log line, then the place through the list.
    int Grava() override;
    // The row was written through the list: nothing left to bring in line.
    void AtualizaLista(int) override {}
};

TfDadosLocais* fDadosLocais();
