#pragma once

// Edit screen of a supplier group: its description. Opened by the list screen ("Novo",
// "Alterar") and by the new-group button of the supplier screen ("Novo_Fora", not logged).

#include "uDadosCadastroDescricao.h"

class TfDadosGruposFornecedores : public TfDadosCadastroDescricao {
    Q_OBJECT

public:
    explicit TfDadosGruposFornecedores(QWidget* parent = nullptr);
};

// The program's single TfDadosGruposFornecedores, created on first use.
TfDadosGruposFornecedores* fDadosGruposFornecedores();
