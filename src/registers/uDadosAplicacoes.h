#pragma once

// Edit screen of an application: its description. Its modes of a new record are "Nova" (the
// list screen) and "Nova_Fora" (the exit and requisition screens; not logged).

#include "uDadosCadastroDescricao.h"

class TfDadosAplicacoes : public TfDadosCadastroDescricao {
    Q_OBJECT

public:
    explicit TfDadosAplicacoes(QWidget* parent = nullptr);
};

// The program's single TfDadosAplicacoes, created on first use.
TfDadosAplicacoes* fDadosAplicacoes();
