#include "ComboBoxQ.h"

#include "EditQ.h"

#include <QFocusEvent>

using namespace qm::controles;

TComboBoxQ::TComboBoxQ(QWidget* parent) : QComboBox(parent)
{
    QFont fonte(QStringLiteral("Arial"), 9);
    fonte.setBold(true);
    setFont(fonte);
    resize(width(), kAltura);
    pinta(corJanela());
}

QSize TComboBoxQ::sizeHint() const
{
    return {QComboBox::sizeHint().width(), kAltura};
}

// A closed list is drawn with the Button colour, an editable one with Base: both follow.
void TComboBoxQ::pinta(const QColor& cor)
{
    pintaFundo(this, QPalette::Button, cor);
    pintaFundo(this, QPalette::Base, cor);
}

void TComboBoxQ::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    pinta(corDica());
}

void TComboBoxQ::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list moves the focus into its popup for a while; the control still has it.
    if (!focoApenasSuspenso(event))
        pinta(corJanela());
}
