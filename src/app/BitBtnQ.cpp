#include "BitBtnQ.h"

#include "EditQ.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace qm::controles;

TBitBtnQ::TBitBtnQ(QWidget* parent) : TBitBtnQ(QString(), parent) {}

TBitBtnQ::TBitBtnQ(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    QFont fonte(QStringLiteral("Arial"), 8);
    fonte.setBold(true);
    setFont(fonte);
    resize(width(), kAltura);
    pintaFundo(this, QPalette::Button, corJanela());
    // A dialog would otherwise make its first button the default one, and Enter in an edit
    // field would press it: the screens decide what Enter does there.
    setAutoDefault(false);
}

QSize TBitBtnQ::sizeHint() const
{
    return {QPushButton::sizeHint().width(), kAltura};
}

void TBitBtnQ::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    pintaFundo(this, QPalette::Button, corDica());
}

void TBitBtnQ::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    if (!focoApenasSuspenso(event))
        pintaFundo(this, QPalette::Button, corJanela());
}

void TBitBtnQ::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtnQ::mousePressEvent(QMouseEvent* event)
{
    // A press of the mouse gives the button the focus before it gets here, unless the field being
    // left refused what it holds and took the focus back: the click then does nothing (no
    // recording, no search over a field still to be corrected).
    if (event->spontaneous() && (focusPolicy() & Qt::ClickFocus) && window()->focusWidget() != this) {
        event->ignore();
        return;
    }
    QPushButton::mousePressEvent(event);
}
