/*
 * Builds the dialogs' buttons. Each function creates the button under its parent, sets its object
 * name, wires its clicked signal to the given handler and returns it, and the parent owns the
 * button from then on.
 */
#include "shell/dialog_buttons.h"

#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& text,
                           const std::function<void()>& clicked) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    // With the button as the context object, the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, clicked);
    return button;
}

QToolButton* AddToolButton(QToolBar* toolBar, const char* name, const QString& text,
                           const QString& hint, const std::function<void()>& clicked) {
    auto* button = new QToolButton(toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    toolBar->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, button, clicked);
    return button;
}
