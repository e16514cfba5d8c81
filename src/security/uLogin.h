#pragma once

// The login screen ("Identifique-se"), shown by the main window at start while login is on. A
// user whose login and password match and who is active becomes the logged-in user for the rest
// of the run: AMB_IdUsuario and AMB_IdPerfilUsuario are set, the menu follows the profile's
// permissions, and a requester user loses the menu and the toolbar (TipoUsuario "R",
// IdRequisitante). "Fechar" ends the program.

#include "DialogoQ.h"

class TBitBtnQ;
class TEditQ;
class TLabelQ;

class TfLogin : public DialogoQ {
    Q_OBJECT

public:
    explicit TfLogin(QWidget* parent = nullptr);

    TLabelQ* lbLogin;
    TEditQ* edLogin;
    TLabelQ* lbSenha;
    TEditQ* edSenha;
    TBitBtnQ* btnLogin;
    TBitBtnQ* btnFechar;

    void FormShow() override;
    void btnLoginClick();
    void btnFecharClick();

protected:
};

// The program's single TfLogin, created on first use.
TfLogin* fLogin();

// Shows the login screen modally; true when a user logged in.
bool ExecutaLogin();
