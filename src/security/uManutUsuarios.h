#pragma once

// List screen of the users ("Utilitários" > "Usuários" > "Cadastro de Usuários"): filtered by
// login or by name, inactive users in red. Deleting a user takes its log lines with it; the
// logged-in user cannot be deleted, and deleting the last active administrator switches login
// off.

#include "uManutCadastro.h"

class QGroupBox;
class QRadioButton;

class TfManutUsuarios : public TfManutCadastro {
    Q_OBJECT

public:
    explicit TfManutUsuarios(QWidget* parent = nullptr);

    DBGrid* dbgUsuarios;  // the grid (dbg)
    QGroupBox* gbFiltrarPor;
    QRadioButton* rbLogin;
    QRadioButton* rbNome;

    void FormShow() override;
    void btnExcluirClick() override;

protected:
    void Filtrar(bool Todos) override;
    TfDadosCadastro* TelaDados() override;
    QString PreExclusao(int id) override;
    QString TextoLogExclusao() const override;
    void Exclui(int id) override;
};

// The program's single TfManutUsuarios, created on first use.
TfManutUsuarios* fManutUsuarios();

// After a change to the users: when login is on and no active administrator is left, login is
// switched off (nobody could manage the users any more) and the user is told. True when it was.
bool VerificaAdministradoresAtivos();
