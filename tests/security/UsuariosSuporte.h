/*
 * UsuariosFixture resets the global environment and the routine registry before each test,
 * registers the security routines and the users' screens, and then turns login on. Tests then seed
 * rows through insereUsuario and insereRequisitante and read results back through senhaGuardada,
 * logs, contaUsuarios and loginConfigurado. The shutdown hook only counts calls in encerramentos,
 * so a routine that would close the program lets the test go on. SetUp clears the registry before
 * the routines register into it, and TearDown undoes the same steps in reverse.
 */
#pragma once

// What the users' and login tests share: a database with login on, users written straight into
// it (with the stored password in the safe form or in the old MD5 one), and typing as a user does.

#include "Ambiente.h"
#include "DataModuleConexao.h"
#include "DataModulePerfis.h"
#include "EditQ.h"
#include "RecordingPresenter.h"
#include "Senhas.h"
#include "Seguranca.h"
#include "Telas.h"
#include "TelasUsuarios.h"
#include "TestDatabase.h"
#include "uFuncoes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::test {

class UsuariosFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals go back to their defaults, so a logged-in user or a registered routine from
        // an earlier test cannot leak in.
        ambiente() = Ambiente{};
        rotinasSistema() = RotinasSistema{};
        CancelaEncerramento();
        // The program's shutdown is replaced by a counter. TearDown installs an empty function
        // before cancelling again, so no later test still calls into this fixture.
        setEncerramento([this](int) { ++encerramentos; });
        RegistraRotinasSeguranca();
        RegistraTelasUsuarios();
        ligaLogin();
    }

    void TearDown() override
    {
        setEncerramento({});
        CancelaEncerramento();
        rotinasSistema() = RotinasSistema{};
        ambiente() = Ambiente{};
    }

    void ligaLogin()
    {
        // Login is set both in the stored configuration and in ambiente(), so the stored setting
        // and the in-memory copy agree from the start.
        db.connection().execute(QStringLiteral("UPDATE configuracoes SET login = 'S'"));
        ambiente().AMB_Login = QStringLiteral("S");
    }

    // Segura stores GeraHashSenha(login, senha). Md5 stores GeraMD5 of login and password joined,
    // so login "ANTIGO" with password "123" gives GeraMD5("ANTIGO123").
    enum class Forma { Segura, Md5 };

    // A user as the program stores one; returns its key.
    int insereUsuario(const QString& login, const QString& senha, int perfil = 1, const QString& ativo = QStringLiteral("A"),
                      const QString& tipo = QStringLiteral("A"), int idRequisitante = 0, Forma forma = Forma::Segura,
                      const QString& nome = {})
    {
        // The key comes from the program's own generator, so the ID_USUARIO counter advances just
        // as it does for a real insert.
        const int id = GeraNovoId(QStringLiteral("ID_USUARIO"));
        const QString guardada = forma == Forma::Segura ? GeraHashSenha(login, senha) : GeraMD5(login + senha);
        // A perfil or idRequisitante of zero or less is written as NULL. An empty nome becomes
        // "USUARIO " plus the login, so login BIA gets "USUARIO BIA".
        db.connection().execute(
            QStringLiteral("INSERT INTO usuarios (id_usuario, nome, login, senha, id_perfil, tipo, id_requisitante, "
                           "ativo_inativo) VALUES (:id, :nome, :login, :senha, :perfil, :tipo, :req, :ativo)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("nome"), nome.isEmpty() ? QStringLiteral("USUARIO ") + login : nome},
             {QStringLiteral("login"), login},
             {QStringLiteral("senha"), guardada},
             {QStringLiteral("perfil"), perfil > 0 ? QVariant(perfil) : QVariant()},
             {QStringLiteral("tipo"), tipo},
             {QStringLiteral("req"), idRequisitante > 0 ? QVariant(idRequisitante) : QVariant()},
             {QStringLiteral("ativo"), ativo}});
        return id;
    }

    int insereRequisitante(int codigo, const QString& nome, const QString& ativo = QStringLiteral("A"))
    {
        const int id = GeraNovoId(QStringLiteral("ID_REQUISITANTE"));
        db.connection().execute(QStringLiteral("INSERT INTO requisitantes (id_requisitante, codigo, nome, ativo_inativo) "
                                               "VALUES (:id, :codigo, :nome, :ativo)"),
                                {{QStringLiteral("id"), id},
                                 {QStringLiteral("codigo"), codigo},
                                 {QStringLiteral("nome"), nome},
                                 {QStringLiteral("ativo"), ativo}});
        return id;
    }

    // A profile besides the administrators', with every permission granted.
    int criaPerfil(const QString& descricao = QStringLiteral("OPERADORES"))
    {
        // Id 0 with mode "Novo" asks Gravar for a new row, and its return value is passed back as
        // the profile key.
        return dmPerfis()->Gravar(0, descricao, QStringLiteral("Novo"));
    }

    QString senhaGuardada(int idUsuario)
    {
        return db.scalar(QStringLiteral("SELECT senha FROM usuarios WHERE id_usuario = :id"), {{QStringLiteral("id"), idUsuario}})
            .toString();
    }

    // Trimmed so that padding in the stored value cannot spoil a comparison with "S" or "N".
    QString loginConfigurado() { return db.scalar(QStringLiteral("SELECT login FROM configuracoes")).toString().trimmed(); }

    QStringList logs()
    {
        QStringList r;
        // Ordered by id_log, so a test can compare the whole sequence of descriptions at once.
        qm::Query q(db.connection(), QStringLiteral("SELECT descricao FROM log_usuarios ORDER BY id_log"));
        q.open();
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    int contaUsuarios() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM usuarios")).toInt(); }

    // Types as the keyboard would, so the field's own upper-casing applies.
    static void digita(QLineEdit* campo, const QString& texto)
    {
        // The old text is selected and removed with a Delete key, so the field sees an edit rather
        // than a programmatic clear.
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        for (const QChar ch : texto) {
            if (ch.unicode() < 0x80) {
                // An ASCII character goes through QTest as a key, which passes through the field's
                // key handling and its upper-casing.
                QTest::keyClick(campo, ch.toLatin1());
                continue;
            }
            // QTest knows only ASCII keys; another letter comes as its text.
            QKeyEvent aperta(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            // The key code is the upper-case letter, while the event text keeps the character as
            // typed. The field is then left to change its case the same way it does for ASCII.
            QKeyEvent solta(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            // Sent straight to the field, so the press and release reach it even when it is not
            // the focused widget of an active window.
            QApplication::sendEvent(campo, &aperta);
            QApplication::sendEvent(campo, &solta);
        }
    }

    TestDatabase db;
    // Records the messages the code shows. The tests also queue answers on it for the questions
    // the code asks.
    RecordingPresenter mensagens;
    // Incremented by the replacement shutdown hook that SetUp installs.
    int encerramentos = 0;
};

} // namespace qm::test
