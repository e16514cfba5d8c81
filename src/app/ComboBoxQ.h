#pragma once

// The drop-down list of every screen: Arial 9 bold, information-tip background while it has the
// focus.

#include <QComboBox>

class TComboBoxQ : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBoxQ(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pinta(const QColor& cor);
};
