#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;

// The buttons of the dialogs, each with its objectName and its click bound to
// its handler.

// A push button that never becomes the dialog's default when it has the focus.
QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& text,
                           const std::function<void()>& clicked);

// A flat text button at the end of the toolbar, its tool tip the hint.
QToolButton* AddToolButton(QToolBar* toolBar, const char* name, const QString& text,
                           const QString& hint, const std::function<void()>& clicked);
