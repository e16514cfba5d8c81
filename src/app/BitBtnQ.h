#pragma once

// The button of every screen: Arial 8 bold, information-tip background while it has the focus.
// Enter clicks the focused button; Enter in any other control never clicks a button on its own.
// A click whose focus the field being left refused to give up does nothing.

#include <QPushButton>

class TBitBtnQ : public QPushButton {
    Q_OBJECT

public:
    explicit TBitBtnQ(QWidget* parent = nullptr);
    explicit TBitBtnQ(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
