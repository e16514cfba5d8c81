/*
 * Stands in for the program's message presenter while the object exists, and registers itself in
 * the constructor. Each show or confirm call adds a kind and text pair to one list in call order,
 * and the query methods read that list. Confirm also takes the next queued answer.
 */
#include "RecordingPresenter.h"

namespace qm::test {

RecordingPresenter::RecordingPresenter()
{
    setMessagePresenter(this);
}

RecordingPresenter::~RecordingPresenter()
{
    // Unregisters only if this object is still the registered presenter, so a presenter installed
    // after it is left in place.
    if (messagePresenter() == this)
        setMessagePresenter(nullptr);
}

void RecordingPresenter::show(MessageKind kind, const QString& text)
{
    messages_.append({kind, text});
}

QMessageBox::StandardButton RecordingPresenter::confirm(const QString& text, QMessageBox::StandardButton defaultButton)
{
    messages_.append({MessageKind::Confirmacao, text});
    // The question is recorded before the answer is picked. With no queued answer the caller's
    // default comes back, so confirm(text, QMessageBox::No) on an empty queue returns No.
    return answers_.isEmpty() ? defaultButton : answers_.dequeue();
}

QStringList RecordingPresenter::texts() const
{
    QStringList result;
    for (const Message& m : messages_)
        result.append(m.text);
    return result;
}

QStringList RecordingPresenter::firstLines() const
{
    QStringList result;
    for (const Message& m : messages_)
        result.append(m.text.section(QLatin1Char('\n'), 0, 0));
    return result;
}

QStringList RecordingPresenter::texts(MessageKind kind) const
{
    QStringList result;
    for (const Message& m : messages_) {
        if (m.kind == kind)
            result.append(m.text);
    }
    return result;
}

RecordingPresenter::Message RecordingPresenter::last() const
{
    return messages_.isEmpty() ? Message{MessageKind::Informacao, QString()} : messages_.last();
}

} // namespace qm::test
