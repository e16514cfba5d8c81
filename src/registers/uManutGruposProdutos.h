#pragma once

// List screen of the product groups ("Cadastros" > "Grupos de Produtos").

#include "uManutCadastroDescricao.h"

class TfManutGruposProdutos : public TfManutCadastroDescricao {
    Q_OBJECT

public:
    explicit TfManutGruposProdutos(QWidget* parent = nullptr);

    DBGrid* dbgGruposProdutos;  // the grid (dbg)
};

// The program's single TfManutGruposProdutos, created on first use.
TfManutGruposProdutos* fManutGruposProdutos();
