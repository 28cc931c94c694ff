#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// The one place where the program shows a message box. Every box of the program goes through
// show(), so that tests see and answer each one without a box ever being put on the screen.
//
// Tests either queue answers with setNextAnswer() (the next box is not shown and takes the
// queued button) or install an answerer that is handed every box instead of showing it.
class MessageBox {
public:
    struct Box {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption = {};
        QString text = {};
        // Shown underneath the text (QMessageBox's informative text), when not empty.
        QString details = {};
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    using Answerer = std::function<QMessageBox::StandardButton(const Box&)>;

    // Shows the box modally over parent and returns the button chosen (the escape button
    // when the box was closed).
    static QMessageBox::StandardButton show(QWidget* parent, const Box& box);

    // Test seam. A queued answer is taken by the next box; when it is not one of that box's
    // buttons, Yes (or else Ok, or else the first button) is taken instead.
    static void setNextAnswer(QMessageBox::StandardButton button);
    static bool hasPendingAnswers();
    static void clearAnswers();
    // Hands every box to answerer instead of showing it (after a queued answer, if any, was
    // taken, the answerer still sees the box and its return is ignored). An empty answerer
    // shows boxes again. Returns the answerer it replaces.
    static Answerer setAnswerer(Answerer answerer);
};
