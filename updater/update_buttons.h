#pragma once

#include <QString>

#include <functional>

class LbButton;
class QHBoxLayout;
class QWidget;

// The updater's command buttons: each gets its object name and an action that always goes
// through (never abandons the click).
void bindButton(LbButton* button, const QString& objectName, std::function<void()> action);

// Two buttons centred side by side, 24 pixels apart, in the order given.
QHBoxLayout* centredButtonPair(QWidget* first, QWidget* second);
