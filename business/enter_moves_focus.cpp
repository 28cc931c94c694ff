/*
 * Turns Enter into moving focus: the screen filters its focusable children and passes key events
 * here, where a plain Enter calls moveOn and is consumed.
 */
#include "business/enter_moves_focus.h"

#include "platform/widgets/lb_button.h"

#include <QKeyEvent>
#include <QWidget>

EnterMovesFocus::EnterMovesFocus(QWidget* screen, QWidget* list, std::function<void()> moveOn)
    : QObject(screen)
    , m_screen(screen)
    , m_list(list)
    , m_moveOn(std::move(moveOn)) {
    // Only children present now are filtered; widgets added later keep ordinary Enter.
    for (QWidget* child : screen->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(screen);
}

bool EnterMovesFocus::filter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The list keeps Enter for its row action and buttons keep it for their click; modified Enter
    // passes through.
    if (enter && key->modifiers() == Qt::NoModifier && watched != m_list &&
        !qobject_cast<LbButton*>(watched) && widget && m_screen->isAncestorOf(widget)) {
        m_moveOn();
        return true;
    }
    return false;
}
