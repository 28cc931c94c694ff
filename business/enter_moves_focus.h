#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// Enter (without a modifier) moves the focus on like Tab in every control of a screen that
// takes the focus, except its list (Enter on a row is the list's) and its buttons. The screen
// is the controls' event filter and asks filter() first: a screen that leaves Enter to one of
// its controls answers for that control before it asks.
class EnterMovesFocus : public QObject {
    Q_OBJECT

public:
    // Installs the screen as the filter of the controls it has now; moveOn moves the focus on.
    EnterMovesFocus(QWidget* screen, QWidget* list, std::function<void()> moveOn);

    // True when the event was an Enter that moved the focus on.
    bool filter(QObject* watched, QEvent* event);

private:
    QWidget* m_screen;
    QWidget* m_list;
    std::function<void()> m_moveOn;
};
