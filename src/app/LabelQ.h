#pragma once

// The caption of every screen's fields: Arial 9 bold.

#include <QLabel>

class QHBoxLayout;

class TLabelQ : public QLabel {
    Q_OBJECT

public:
    explicit TLabelQ(QWidget* parent = nullptr);
    explicit TLabelQ(const QString& text, QWidget* parent = nullptr);
};

// The green status line at the top of an edit or movement screen ("lbStatus"), empty.
TLabelQ* NovaLinhaStatus(QWidget* parent);

// `widget` under its caption as one column of `linha`; returns the caption (named `nomeLabel`
// when given). The captions and fields of the screens built from pieces are placed with it.
TLabelQ* ColunaRotulada(QWidget* dono, QHBoxLayout* linha, const QString& caption, QWidget* widget,
                        const QString& nomeLabel = {});
