#pragma once

// What the tests of the simple registers add to those of every screen: rows inserted as the
// program would, and the user's gestures on combos.

#include "BitBtnQ.h"
#include "LabelQ.h"
#include "TelaModal.h"
#include "TelaTeste.h"
#include "Telas.h"
#include "uFuncoes.h"

#include <QWheelEvent>

namespace qm::test {

class CadastroTeste : public TelaTeste {
protected:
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
};

} // namespace qm::test
