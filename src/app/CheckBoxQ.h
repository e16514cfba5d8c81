#pragma once

// The check box of every screen: Arial 9 bold.

#include <QCheckBox>

class TCheckBoxQ : public QCheckBox {
    Q_OBJECT

public:
    explicit TCheckBoxQ(QWidget* parent = nullptr);
    explicit TCheckBoxQ(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
