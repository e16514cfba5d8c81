/*
 * Gives every check box the shared bold Arial 9 font and fixes its height at kAltura, both in the
 * initial size and in sizeHint, so layouts keep that height.
 */
#include "CheckBoxQ.h"

#include "EditQ.h"

TCheckBoxQ::TCheckBoxQ(QWidget* parent) : TCheckBoxQ(QString(), parent) {}

TCheckBoxQ::TCheckBoxQ(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    QFont fonte(QStringLiteral("Arial"), 9);
    fonte.setBold(true);
    setFont(fonte);
    resize(width(), qm::controles::kAltura);
}

QSize TCheckBoxQ::sizeHint() const
{
    return {QCheckBox::sizeHint().width(), qm::controles::kAltura};
}
