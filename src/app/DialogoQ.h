#pragma once

// The modal screen every dialog of the program is built on: created once and kept, it runs its
// show handler (FormShow) each time the program shows it, and only its own "Fechar" closes it
// (Escape and the window's close box do nothing), so a half-typed record is never dropped by a
// stray key. It opens at the size TamanhoTelas.h describes.

#include <QDialog>

#include <vector>

namespace qm {
class ClientDataSet;
}

class DialogoQ : public QDialog {
    Q_OBJECT

public:
    explicit DialogoQ(QWidget* parent = nullptr);

    // Reloads what the screen shows; called on every show the program makes (not when the window
    // system merely re-exposes it).
    virtual void FormShow() {}

protected:
    // Leaves the field that has the cursor, so its own checks run before a recording that did
    // not take the focus (a shortcut, a program's click); false when the field or a check of
    // the screen refused what it holds and took the cursor back: nothing is recorded then.
    bool SaiDoCampo();
    // Tab goes through the fields in the order the layout shows them: rows from the top, each
    // from the left.
    void OrdemTabDoLayout();

    // A list of the screen read in packets (ClientDataSet::setPackets) gives its rows back when
    // the program hides the screen; the next showing reads them again.
    void LiberaAoFechar(qm::ClientDataSet& lista);

    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;

private:
    std::vector<qm::ClientDataSet*> liberaAoFechar_;
};
