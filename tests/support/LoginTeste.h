#pragma once

// Logging in as the program's users do: a user stored as the program stores one, and the login
// screen typed into and pressed. What the environment then holds (user, profile, type, requester)
// is what the login screen put there, as in the program.

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "DataModuleConexao.h"
#include "EditQ.h"
#include "Senhas.h"
#include "uFuncoes.h"
#include "uLogin.h"

#include <QTest>

namespace qm::test {

// An active requester user (type "R", no profile) of the requester `idRequisitante`; `login` and
// `senha` in upper case, as the login screen's fields give them. Returns its key.
inline int insereUsuarioRequisitante(const QString& login, const QString& senha, int idRequisitante)
{
    const int id = GeraNovoId(QStringLiteral("ID_USUARIO"));
    dmConexao()->SQLCHA.execute(
        QStringLiteral("INSERT INTO usuarios (id_usuario, nome, login, senha, id_perfil, tipo, id_requisitante, "
                       "ativo_inativo) VALUES (:id, :login, :login, :senha, NULL, 'R', :requisitante, 'A')"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("login"), login},
         {QStringLiteral("senha"), GeraHashSenha(login, senha)},
         {QStringLiteral("requisitante"), idRequisitante}});
    return id;
}

// Nobody logged in, then `login` and `senha` typed into the login screen and "Login" pressed;
// true when the screen closed with the user logged in.
inline bool entraPeloLogin(const QString& login, const QString& senha)
{
    Ambiente& amb = ambiente();
    amb.AMB_Login = QStringLiteral("S");
    amb.AMB_IdUsuario = 0;
    amb.AMB_IdPerfilUsuario = 0;
    amb.TipoUsuario.clear();
    amb.IdRequisitante = 0;
    TfLogin* f = fLogin();
    f->show();
    QTest::keyClicks(f->edLogin, login);
    QTest::keyClicks(f->edSenha, senha);
    QTest::keyClick(f->edSenha, Qt::Key_Return);
    return !f->isVisible() && f->result() == QDialog::Accepted;
}

} // namespace qm::test
