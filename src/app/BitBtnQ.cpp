#include "BitBtnQ.h"

#include "EditQ.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace qm::controles;

namespace {

// Shows a button's shortcut (Alt+G) when the button is shown, since shortcuts are given after
// the caption: the caption underlines the letter, as a mnemonic does (the mnemonic is the same
// key, so the button keeps one shortcut), and the tip names the keys.
class MostraAtalho : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            mostra(*static_cast<QAbstractButton*>(watched));
        return false;
    }

private:
    static void mostra(QAbstractButton& botao)
    {
        const QKeySequence atalho = botao.shortcut();
        if (atalho.isEmpty())
            return;
        const QString caption = botao.text();
        if (!caption.contains(QLatin1Char('&')) && atalho.count() == 1
            && atalho[0].keyboardModifiers() == Qt::AltModifier) {
            const qsizetype letra = caption.indexOf(QChar(int(atalho[0].key())), 0, Qt::CaseInsensitive);
            if (letra >= 0)
                botao.setText(caption.left(letra) + QLatin1Char('&') + caption.mid(letra));
        }
        const QString teclas = atalho.toString(QKeySequence::NativeText);
        if (!botao.toolTip().contains(teclas))
            botao.setToolTip((botao.toolTip().isEmpty() ? QString(caption).remove(QLatin1Char('&')) : botao.toolTip())
                             + QStringLiteral(" (") + teclas + QLatin1Char(')'));
    }
};

} // namespace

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
    installEventFilter(new MostraAtalho(this));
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
