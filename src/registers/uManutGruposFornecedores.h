#pragma once

// List screen of the supplier groups ("Cadastros" > "Grupos de Fornecedores").

#include "uManutCadastroDescricao.h"

class TfManutGruposFornecedores : public TfManutCadastroDescricao {
    Q_OBJECT

public:
    explicit TfManutGruposFornecedores(QWidget* parent = nullptr);

    DBGrid* dbgGruposFornecedores;  // the grid (dbg)
};

// The program's single TfManutGruposFornecedores, created on first use.
TfManutGruposFornecedores* fManutGruposFornecedores();
