/*
 * A multi-line text field that gets the same cream focus colour and the same suspended-focus rule
 * as TEditQ, with an upper-case mode and a character limit. Typed characters and pasted text both
 * go through espacoLivre, which counts the selection as free because the input replaces it, and
 * each is upper-cased and cut to fit before the base class inserts it.
 */
#include "MemoQ.h"

#include "EditQ.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

using namespace qm::controles;

TMemoQ::TMemoQ(QWidget* parent) : QPlainTextEdit(parent), corFoco_(kCorCreme)
{
    setFont(QFont(QStringLiteral("Courier New"), 10));
    resize(width(), kAltura);
    setTabChangesFocus(true);
    pintaFundo(this, QPalette::Base, corJanela());
}

void TMemoQ::setCorFoco(const QColor& cor)
{
    corFoco_ = cor;
    // Unfocused, the new colour is only stored and takes effect at the next focus-in.
    if (dentro_)
        pintaFundo(this, QPalette::Base, corFoco_);
}

void TMemoQ::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    dentro_ = true;
    pintaFundo(this, QPalette::Base, corFoco_);
}

void TMemoQ::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A suspended focus leaves dentro_ set and the focus colour on.
    if (focoApenasSuspenso(event))
        return;
    dentro_ = false;
    pintaFundo(this, QPalette::Base, corJanela());
}

qsizetype TMemoQ::espacoLivre() const
{
    // A limit of 0 means no limit, reported as -1.
    if (maxLength_ == 0)
        return -1;
    const QTextCursor cursor = textCursor();
    // The selection counts as free: with a limit of 10, 10 characters held and 3 selected, 3 more
    // may be typed.
    const qsizetype usados = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return std::max<qsizetype>(maxLength_ - usados, 0);
}

void TMemoQ::keyPressEvent(QKeyEvent* event)
{
    const bool comAtalho = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QString texto = event->text();
    const bool novaLinha = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only printable text or Enter typed without Ctrl or Meta is limited; shortcuts and navigation
    // keys go straight to the base class.
    const bool caractere = !comAtalho && !texto.isEmpty() && (texto.at(0).isPrint() || novaLinha);
    if (!caractere) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }

    const qsizetype livre = espacoLivre();
    if (livre == 0) {
        event->accept();
        return;
    }
    QString entra = upperCase_ ? texto.toUpper() : texto;
    if (livre > 0 && entra.size() > livre)
        entra.truncate(livre);
    if (entra == texto) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Same key, but carrying the changed text; the acceptance of the copy is passed back to the
    // original event.
    QKeyEvent trocado(event->type(), event->key(), event->modifiers(), entra, event->isAutoRepeat(),
                      ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&trocado);
    event->setAccepted(trocado.isAccepted());
}

void TMemoQ::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString texto = source->text();
    if (upperCase_)
        texto = texto.toUpper();
    const qsizetype livre = espacoLivre();
    // Cuts to the free space; a full field inserts nothing.
    if (livre >= 0)
        texto.truncate(livre);
    QTextCursor cursor = textCursor();
    cursor.insertText(texto);
    // The cursor is set back so that it sits after the inserted text.
    setTextCursor(cursor);
    ensureCursorVisible();
}
