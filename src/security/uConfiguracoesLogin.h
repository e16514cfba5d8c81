#pragma once

// "Configuração de Login": whether the installation asks for a login at start. Either choice is
// refused while no active administrator exists (nobody could then get past the login or manage
// the users). Switching login on ends the program, so that the next start asks for a login.

#include "DialogoQ.h"

class TBitBtnQ;
class TComboBoxQ;
class TLabelQ;

class TfConfiguracoesLogin : public DialogoQ {
    Q_OBJECT

public:
    explicit TfConfiguracoesLogin(QWidget* parent = nullptr);

    TLabelQ* lbLogin;
    TComboBoxQ* cbLogin;  // "SIM", "NÃO"
    TBitBtnQ* btnGravar;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnGravarClick();
    void btnFecharClick();
};

// The program's single TfConfiguracoesLogin, created on first use.
TfConfiguracoesLogin* fConfiguracoesLogin();
