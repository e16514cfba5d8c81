#pragma once

// What the tests of the simple registers share: a user with every permission and the user log in
// place, a fresh database, the message boxes recorded, and the user's gestures on the screens.

#include "Ambiente.h"
#include "BitBtnQ.h"
#include "LabelQ.h"
#include "Telas.h"
#include "DBGrid.h"
#include "EditQ.h"
#include "RecordingPresenter.h"
#include "Seguranca.h"
#include "TelaModal.h"
#include "TestDatabase.h"
#include "uFuncoes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qm::test {

class CadastroTeste : public ::testing::Test {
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

    // Inserts a row with a key drawn from `contador` as the program would; returns the key.
    int insere(const QString& tabela, const QString& chave, const QString& contador, QVariantHash valores)
    {
        const int id = GeraNovoId(contador);
        valores.insert(chave, id);
        QStringList colunas, parametros;
        for (auto it = valores.begin(); it != valores.end(); ++it) {
            colunas << it.key();
            parametros << QLatin1Char(':') + it.key();
        }
        db.connection().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(tabela, colunas.join(QLatin1Char(',')), parametros.join(QLatin1Char(','))),
                                valores);
        return id;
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

    static void digita(TEditQ* campo, const QString& texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        for (const QChar ch : texto) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(campo, ch.toLatin1());
                continue;
            }
            QKeyEvent aperta(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QKeyEvent solta(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(campo, &aperta);
            QApplication::sendEvent(campo, &solta);
        }
    }

    // One notch of the mouse wheel over the combo: down (toward the next entry) or up.
    static void roda(QComboBox* combo, bool paraBaixo)
    {
        const QPoint centro = combo->rect().center();
        QWheelEvent e(centro, combo->mapToGlobal(centro), QPoint(), QPoint(0, paraBaixo ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &e);
    }

    // Picks the combo entry with this text as the user would (the list closes on it).
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    TestDatabase db;
    RecordingPresenter mensagens;
};

} // namespace qm::test
