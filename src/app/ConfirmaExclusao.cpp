/*
 * Builds and asks the confirmation question shown before a destructive operation, and turns a
 * dataset's current row into the text that names what would be lost.
 */
#include "ConfirmaExclusao.h"

#include "ClientDataSet.h"
#include "Mensagens.h"

#include <QStringList>

bool ConfirmaExclusao(const QString& pergunta, const QString& oQue)
{
    // A blank oQue adds no empty second line. Otherwise its trimmed text follows the question on a
    // line of its own.
    const QString texto = oQue.trimmed().isEmpty() ? pergunta : pergunta + QLatin1Char('\n') + oQue.trimmed();
    return MensagemConfirmacao(texto, QMessageBox::No) == QMessageBox::Yes;
}

QString DescreveLinhaAtual(const qm::ClientDataSet& lista, const QList<QPair<QString, QString>>& campos)
{
    if (!lista.isActive() || lista.isEmpty())
        return {};
    QStringList partes;
    for (const auto& [rotulo, campo] : campos) {
        if (!lista.hasField(campo))
            continue;
        const QString valor = qm::fieldDisplayText(lista.field(campo), lista.value(campo)).trimmed();
        if (!valor.isEmpty())
            partes << rotulo + QStringLiteral(": ") + valor;
    }
    return partes.join(QStringLiteral(", "));
}
