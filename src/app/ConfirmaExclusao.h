#pragma once

// The question asked before a deletion, a reversal or a cancellation, in one place: the screen's
// own question, then, on a line of its own, what would be lost, with "Não" as the default button
// so a stray Enter destroys nothing.

#include <QList>
#include <QPair>
#include <QString>

namespace qm {
class ClientDataSet;
}

// Asks `pergunta`, followed by `oQue` on its own line when there is something to name; answers
// whether the user said "Sim".
bool ConfirmaExclusao(const QString& pergunta, const QString& oQue = {});

// The current row of `lista` as such a question names it: "Label: value" for each of `campos`
// (label, field) that the list has and that is not empty, shown as the grid shows it, joined by
// ", ". Empty when the list has no current row.
QString DescreveLinhaAtual(const qm::ClientDataSet& lista, const QList<QPair<QString, QString>>& campos);
