#include "DialogoQ.h"

#include "ClientDataSet.h"
#include "TamanhoTelas.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLayout>
#include <QHideEvent>
#include <QShowEvent>

namespace {

// The widgets of `layout` in the order it places them; a widget with a layout of its own (a
// group, a code field with its buttons) gives its own widgets.
void widgetsDoLayout(const QLayout* layout, QList<QWidget*>& widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            if (w->layout())
                widgetsDoLayout(w->layout(), widgets);
            else
                widgets << w;
        } else if (const QLayout* filho = item->layout()) {
            widgetsDoLayout(filho, widgets);
        }
    }
}

} // namespace

DialogoQ::DialogoQ(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    LembraTamanho(this);
}

void DialogoQ::setVisible(bool visible)
{
    // Alt+G saves on every screen with a "Gravar" button, as the movement screens taught: given
    // before the button shows, so its caption underlines the letter.
    if (visible) {
        for (QAbstractButton* gravar : findChildren<QAbstractButton*>(QStringLiteral("btnGravar"))) {
            if (gravar->window() == this && gravar->shortcut().isEmpty())
                gravar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
        }
    }
    QDialog::setVisible(visible);
}

void DialogoQ::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void DialogoQ::LiberaAoFechar(qm::ClientDataSet& lista) { liberaAoFechar_.push_back(&lista); }

void DialogoQ::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;  // minimised: the user comes back to the same rows
    for (qm::ClientDataSet* lista : liberaAoFechar_)
        if (lista->packetRecords() > 0)
            lista->close();
}

void DialogoQ::reject() {}

bool DialogoQ::SaiDoCampo()
{
    QWidget* foco = focusWidget();
    if (!foco)
        return true;
    foco->clearFocus();
    return focusWidget() == nullptr;
}

void DialogoQ::OrdemTabDoLayout()
{
    if (!layout())
        return;
    QList<QWidget*> widgets;
    widgetsDoLayout(layout(), widgets);
    QWidget* anterior = nullptr;
    for (QWidget* w : widgets) {
        // Qt leaves a widget that takes no focus out of the order; one that is read-only now
        // and editable later (made so by the screen) keeps its place.
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (anterior)
            QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}
