#pragma once

// List screen of the applications ("Cadastros" > "Aplicações").

#include "uManutCadastroDescricao.h"

class TfManutAplicacoes : public TfManutCadastroDescricao {
    Q_OBJECT

public:
    explicit TfManutAplicacoes(QWidget* parent = nullptr);

    DBGrid* dbgAplicacoes;  // the grid (dbg)
};

// The program's single TfManutAplicacoes, created on first use.
TfManutAplicacoes* fManutAplicacoes();
