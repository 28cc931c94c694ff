#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Enter (without a modifier) moves the focus on like Tab in every control of a screen that
// takes the focus, except its list (Enter on a row is the list's) and its buttons.
class EnterMovesFocus : public QObject {
    Q_OBJECT

public:
    // Watches the controls the screen has now; moveOn moves the focus to the next control.
    EnterMovesFocus(QWidget* screen, QWidget* list, std::function<void()> moveOn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_screen;
    QWidget* m_list;
    std::function<void()> m_moveOn;
};
