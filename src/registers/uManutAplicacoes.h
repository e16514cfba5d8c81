#pragma once

// List screen of the applications ("Cadastros" > "Aplicações").

#include "uManutCadastro.h"

class TfManutAplicacoes : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutAplicacoes(QWidget* parent = nullptr);

    DBGrid* dbgAplicacoes;  // the grid (dbg)

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
};

// The program's single TfManutAplicacoes, created on first use.
TfManutAplicacoes* fManutAplicacoes();
