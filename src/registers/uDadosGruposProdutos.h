#pragma once

// Edit screen of a product group: its description. Opened by the list screen ("Novo",
// "Alterar") and by the new-group button of the subgroup screen ("Novo_Fora", not logged).

#include "uDadosCadastroDescricao.h"

class TfDadosGruposProdutos : public TfDadosCadastroDescricao {
    Q_OBJECT

public:
    explicit TfDadosGruposProdutos(QWidget* parent = nullptr);
};

// The program's single TfDadosGruposProdutos, created on first use.
TfDadosGruposProdutos* fDadosGruposProdutos();
