#pragma once

// What the tests of screens share: a user with every permission and the user log in place, a
// fresh database, the message boxes recorded, what the grids, combos and log show, and the
// user's typing.

#include "Ambiente.h"
#include "ImpressaoTeste.h"
#include "DBGrid.h"
#include "EditQ.h"
#include "MemoQ.h"
#include "RecordingPresenter.h"
#include "Seguranca.h"
#include "Telas.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>

#include <ostream>


namespace qm::test {

class TelaTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ambiente() = Ambiente{};
        ambiente().AMB_Login = QStringLiteral("S");
        ambiente().AMB_IdUsuario = 1;
        ambiente().AMB_IdPerfilUsuario = 1;  // the administrators: every permission
        RegistraRotinasSeguranca();
    }

    void TearDown() override
    {
        rotinasSistema() = RotinasSistema{};
        ambiente() = Ambiente{};
    }

    // The first column of every row of `sql`.
    QStringList coluna(const QString& sql, const QVariantHash& parametros = {})
    {
        QStringList r;
        qm::Query q(db.connection(), sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    QStringList logs() { return coluna(QStringLiteral("SELECT descricao FROM log_usuarios ORDER BY id_log")); }

    // What a grid shows in its first column, top to bottom.
    static QStringList grade(const DBGrid* g)
    {
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, 0).data().toString();
        return r;
    }

    static QStringList itens(const QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }

    // Clears the field and types `texto` key by key, as the user would.
    static void digita(TEditQ* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        teclas(campo, texto);
    }
    static void digita(TMemoQ* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        teclas(campo, texto);
    }

    // Types `texto` key by key where the cursor is.
    static void teclas(QWidget* campo, const QString& texto)
    {
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar ch = texto.at(i);
            if (ch.unicode() < 0x80) {
                QTest::keyClick(campo, ch.toLatin1());
                continue;
            }
            // QTest knows only ASCII keys; an accented or foreign letter comes as its text, a
            // character outside the basic plane (an emoji) as its two halves in one key.
            QString tecla(ch);
            if (ch.isHighSurrogate() && i + 1 < texto.size())
                tecla += texto.at(++i);
            QKeyEvent aperta(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, tecla);
            QKeyEvent solta(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, tecla);
            QApplication::sendEvent(campo, &aperta);
            QApplication::sendEvent(campo, &solta);
        }
    }

    // A click of the mouse on `widget`, as the user makes it: the press moves the focus (leaving
    // the field that had it) before the widget gets it. What was queued (a field's message) runs.
    static void clica(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    // Shows the screen as the program does and gives it the keyboard.
    template <typename Tela>
    static Tela* abre(Tela* tela)
    {
        tela->hide();
        tela->show();
        QApplication::setActiveWindow(tela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela));
        return tela;
    }

    // Enter in `w`; what it queued runs.
    static void enter(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Alt+G through the window, where the shortcuts are. The shortcut presses `gravar` as an
    // animated click: the button goes down at once and clicks when it comes up.
    static void altG(QWidget* tela, const QAbstractButton* gravar)
    {
        QTest::keyClick(tela->windowHandle(), Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([gravar] { return !gravar->isDown(); }));
        QCoreApplication::processEvents();
    }

    // Tab in the widget that has the focus.
    static void tab()
    {
        QWidget* foco = QApplication::focusWidget();
        EXPECT_NE(foco, nullptr);
        if (!foco)
            return;
        QTest::keyClick(foco, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // The names of the widgets the focus goes through from `inicio`, pressing Tab `passos` times.
    static QStringList ordemTab(QWidget* inicio, int passos)
    {
        inicio->setFocus(Qt::TabFocusReason);
        QStringList r{inicio->objectName()};
        for (int i = 0; i < passos; ++i) {
            tab();
            r << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(nenhum)"));
        }
        return r;
    }

    TestDatabase db;
    RecordingPresenter mensagens;
};

} // namespace qm::test
