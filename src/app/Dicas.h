#pragma once

// The hints of buttons and fields: a title and body lines, kept in the "title|body|0" form (body
// lines separated by CR LF, a multi-line body ending with one) in the widget's "Hint" property,
// and shown as the system's standard hint: a tooltip with picture 0 (32 x 32) beside the title in
// bold over the body.

#include <QString>
#include <QStringList>

class QWidget;

// "title|body|0" for `linhas`.
QString TextoDica(const QString& titulo, const QStringList& linhas);
// Puts the hint on `widget`.
void AplicaDica(QWidget* widget, const QString& titulo, const QStringList& linhas);
