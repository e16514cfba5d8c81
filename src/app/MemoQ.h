#pragma once

// The multi-line text of every screen: Courier New 10, background CorFoco while it has the
// focus. Tab moves to the next control; Enter starts a new line.

#include <QColor>
#include <QPlainTextEdit>

#include <algorithm>

class TMemoQ : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QColor CorFoco READ CorFoco WRITE setCorFoco)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    explicit TMemoQ(QWidget* parent = nullptr);

    QColor CorFoco() const { return corFoco_; }
    void setCorFoco(const QColor& cor);

    // What is typed or pasted turns into upper case.
    bool upperCase() const { return upperCase_; }
    void setUpperCase(bool upper) { upperCase_ = upper; }

    // The most characters the user may type or paste (line breaks count one each); 0, the
    // default, sets no limit. Text the program writes is never cut.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length) { maxLength_ = std::max(length, 0); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still come in place of the current selection (-1: no limit).
    qsizetype espacoLivre() const;

    QColor corFoco_;
    bool upperCase_ = false;
    int maxLength_ = 0;
    bool dentro_ = false;
};
