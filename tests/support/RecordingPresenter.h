#pragma once

#include "Mensagens.h"

#include <QList>
#include <QMessageBox>
#include <QQueue>
#include <QString>
#include <QStringList>

namespace qm::test {

// Takes the place of the program's message boxes while it lives: records every box (kind and
// text, confirmations included) and answers confirmations from a queue of answers, the box's
// default button (what Enter would press) when the queue is empty. The destructor gives the boxes back to the program.
class RecordingPresenter : public MessagePresenter {
public:
    struct Message {
        MessageKind kind;
        QString text;
    };

    RecordingPresenter();
    ~RecordingPresenter() override;
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    void show(MessageKind kind, const QString& text) override;
    QMessageBox::StandardButton confirm(const QString& text,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::Yes) override;

    // Answers for the next confirmations, in order.
    void answer(QMessageBox::StandardButton button) { answers_.enqueue(button); }
    int pendingAnswers() const { return answers_.size(); }

    const QList<Message>& messages() const { return messages_; }
    QStringList texts() const;                 // every text in order
    QStringList texts(MessageKind kind) const; // the texts of one kind of box
    // Every text by its first line: a deletion's question without the record it names.
    QStringList firstLines() const;
    bool isEmpty() const { return messages_.isEmpty(); }
    int count() const { return int(messages_.size()); }
    Message last() const;                      // an empty information message when none
    void clear() { messages_.clear(); }

private:
    QList<Message> messages_;
    QQueue<QMessageBox::StandardButton> answers_;
};

} // namespace qm::test
