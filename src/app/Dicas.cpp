#include "Dicas.h"

#include <QVariant>
#include <QWidget>

QString TextoDica(const QString& titulo, const QStringList& linhas)
{
    const QString crlf = QStringLiteral("\r\n");
    QString corpo = linhas.join(crlf);
    if (linhas.size() > 1)
        corpo += crlf;
    return titulo + u'|' + corpo + QStringLiteral("|0");
}

void AplicaDica(QWidget* widget, const QString& titulo, const QStringList& linhas)
{
    widget->setProperty("Hint", TextoDica(titulo, linhas));
    QStringList corpo;
    for (const QString& linha : linhas)
        corpo << linha.toHtmlEscaped();
    widget->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(titulo.toHtmlEscaped(), corpo.join(QStringLiteral("<br>"))));
}
