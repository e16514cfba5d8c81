#pragma once

// Edit screen of a user profile: its description. Opened by the profiles list ("Novo",
// "Alterar") and by the new-profile button of the user screen ("Novo_Fora"). A new profile is
// created with every permission of the catalogue granted; a change touches only the description.

#include "uDadosCadastroDescricao.h"

class TfDadosPerfis : public TfDadosCadastroDescricao {
    Q_OBJECT

public:
    explicit TfDadosPerfis(QWidget* parent = nullptr);
};

// The program's single TfDadosPerfis, created on first use.
TfDadosPerfis* fDadosPerfis();
