/*
 * Holds shared helpers for the updater's dialogs. bindButton names a button and wraps its action
 * in a click handler that returns true; centredButtonPair centres two widgets between stretches.
 */
#include "updater/update_buttons.h"

#include "platform/widgets/lb_button.h"

#include <QHBoxLayout>

void bindButton(LbButton* button, const QString& objectName, std::function<void()> action) {
    button->setObjectName(objectName);
    button->setClickHandler([action = std::move(action)] {
        action();
        return true;
    });
}

QHBoxLayout* centredButtonPair(QWidget* first, QWidget* second) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addSpacing(24);
    buttons->addWidget(second);
    buttons->addStretch();
    return buttons;
}
