#pragma once

#include "app/command_ids.h"

#include <QString>

#include <QList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// One entry of the command table (app/screens.cpp). The main window builds its menus from the
// entries in order (an entry without an id is a separator of its menu), and runs what an entry
// names, exactly one of: a child screen, a modal dialog, or an action of its own.
struct CommandEntry {
    using ChildFactory = std::function<QWidget*()>;
    using DialogFactory = std::function<QDialog*(QWidget* parent)>;
    using Action = std::function<void()>;

    std::optional<CommandId> id;
    QString menu;
    QString caption;
    // The right the command asks for (a tab_user rights column); empty: none.
    QString right = {};
    // The log line written before the right is asked, after "工号为：<工号>"; empty: none.
    QString openingLog = {};
    ChildFactory child = {};
    DialogFactory dialog = {};
    Action run = {};
};

// A toolbar button: its caption, the command a click runs and up to two drop-down commands.
struct ToolbarEntry {
    QString caption;
    CommandId command;
    QList<CommandId> dropDown = {};
};
