#pragma once

// Edit screen of a stock: its name. Opened by the list screen ("Novo", "Alterar").

#include "uDadosCadastro.h"

class TEditQ;
class TLabelQ;

class TfDadosEstoques : public TfDadosCadastro {
    Q_OBJECT

public:
    explicit TfDadosEstoques(QWidget* parent = nullptr);

    TLabelQ* lbNome;
    TEditQ* edNome;

protected:
    void LimparCampos() override;
    void CarregaRegistro() override;
    QWidget* CampoInicial() const override;
    bool ValidaCampos() override;
    // Writes the log line, then the stock (and its product rows) through the list.
    int Grava() override;
    // The row was written through the list: nothing left to bring in line.
    void AtualizaLista(int) override {}
};

TfDadosEstoques* fDadosEstoques();
