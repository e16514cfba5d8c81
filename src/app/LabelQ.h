#pragma once

// The caption of every screen's fields: Arial 9 bold.

#include <QLabel>

class TLabelQ : public QLabel {
    Q_OBJECT

public:
    explicit TLabelQ(QWidget* parent = nullptr);
    explicit TLabelQ(const QString& text, QWidget* parent = nullptr);
};

// The green status line at the top of an edit or movement screen ("lbStatus"), empty.
TLabelQ* NovaLinhaStatus(QWidget* parent);
