#pragma once

#include "shell/commands.h"
#include "store/login_state.h"

#include <QObject>

class QWidget;

// What hosts the screens: the login state it hands them, the commands it runs for them, its
// status text, and the partner changes it passes on between them. Screens and the status-bar
// notices are connected to a host (app/screens.cpp wires them), never to the main window
// itself; the main window is one host, a test can be another.
class ScreenHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The state of the logged-in user (no user before the login).
    virtual const LoginState& loginState() const = 0;

    // Runs a command as its menu entry does (the right first).
    virtual void runCommand(CommandId command) = 0;
    // The open screen of a command, or null.
    virtual QWidget* openScreen(CommandId command) const = 0;
    // Opens a screen that no menu names, behind a right: the open one of the id brought
    // forward, or a new one from the factory. Returns the screen, or null when none opened.
    virtual QWidget* openUnlistedScreen(CommandId id, const QString& caption, const QString& right,
                                        const CommandEntry::ChildFactory& factory) = 0;
    // The first status text: what a screen reports (its query timing, or nothing).
    virtual void showStatusText(const QString& text) = 0;

Q_SIGNALS:
    // A user logged in.
    void loggedIn();
    // The customers or suppliers changed on one screen; every screen's lists follow.
    void partnersChanged();
};
