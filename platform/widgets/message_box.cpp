/*
 * Every message box goes through show(). It answers first from a queue of test answers, then from
 * an installed answerer, and only otherwise runs a real QMessageBox. The queue and the answerer
 * are function-local statics shared by all calls.
 */
#include "platform/widgets/message_box.h"

#include <deque>
#include <utility>

namespace {

std::deque<QMessageBox::StandardButton>& answers() {
    static std::deque<QMessageBox::StandardButton> queue;
    return queue;
}

MessageBox::Answerer& answerer() {
    static MessageBox::Answerer current;
    return current;
}

// The button a box returns for a wanted answer: the answer itself when the box has it,
// otherwise Yes, Ok or the box's first button, as pressing Enter on it would.
QMessageBox::StandardButton offered(const MessageBox::Box& box,
                                    QMessageBox::StandardButton wanted) {
    if (wanted != QMessageBox::NoButton && box.buttons.testFlag(wanted))
        return wanted;
    // Example: a wanted Cancel on a Yes|No box is not offered, so Yes is returned.
    for (QMessageBox::StandardButton fallback : {QMessageBox::Yes, QMessageBox::Ok})
        if (box.buttons.testFlag(fallback))
            return fallback;
    // With neither Yes nor Ok, the lowest button bit present wins: for Save|Cancel that is Save,
    // whose flag value is smaller.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (box.buttons.testFlag(QMessageBox::StandardButton(bit)))
            return QMessageBox::StandardButton(bit);
    return QMessageBox::NoButton;
}

} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget* parent, const Box& box) {
    if (!answers().empty()) {
        const QMessageBox::StandardButton answer = answers().front();
        answers().pop_front();
        // The answerer is still told of the box, but its answer is discarded because the queued
        // answer takes precedence.
        if (answerer())
            answerer()(box);
        return offered(box, answer);
    }
    if (answerer())
        return offered(box, answerer()(box));

    QMessageBox shown(box.icon, box.caption, box.text, box.buttons, parent);
    if (!box.details.isEmpty())
        shown.setInformativeText(box.details);
    if (box.defaultButton != QMessageBox::NoButton)
        shown.setDefaultButton(box.defaultButton);
    return QMessageBox::StandardButton(shown.exec());
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton button) {
    answers().push_back(button);
}

bool MessageBox::hasPendingAnswers() {
    return !answers().empty();
}

void MessageBox::clearAnswers() {
    answers().clear();
}

MessageBox::Answerer MessageBox::setAnswerer(Answerer next) {
    return std::exchange(answerer(), std::move(next));
}
