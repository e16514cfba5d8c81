#include "Dicas.h"

#include <QApplication>
#include <QBuffer>
#include <QPixmap>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace {

// The standard hint's picture 0 (the only one the system's hints use), 32 x 32, as the tooltip's
// rich text can carry it.
QString FiguraDica()
{
    static const QString figura = [] {
        const QPixmap p = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        p.save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }();
    return figura;
}

} // namespace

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
    // The balloon of the standard hint: the picture beside the title in bold over the description.
    widget->setToolTip(QStringLiteral("<table><tr><td valign=\"middle\"><img src=\"%1\" width=\"32\" height=\"32\"></td>"
                                      "<td><b>%2</b><br>%3</td></tr></table>")
                           .arg(FiguraDica(), titulo.toHtmlEscaped(), corpo.join(QStringLiteral("<br>"))));
}
