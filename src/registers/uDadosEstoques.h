#pragma once

// Edit screen of a stock: its name. Opened by the list screen ("Novo", "Alterar").

#include "uDadosCadastroNome.h"

class TfDadosEstoques : public TfDadosCadastroNome {
    Q_OBJECT

public:
    explicit TfDadosEstoques(QWidget* parent = nullptr);

protected:
    void CarregaRegistro() override;
    bool ValidaCampos() override;
    // Writes the log line, then the stock (and its product rows) through the list.
    int Grava() override;
    // The row was written through the list: nothing left to bring in line.
    void AtualizaLista(int) override {}
};

TfDadosEstoques* fDadosEstoques();
