#pragma once

#include "shell/commands.h"

#include <QList>

class ScreenHost;
class TFrm_Main;
class TMb_Public_Unit;

// The one command table of the program: every command of the main window's menus once, in
// menu order, with its right, its opening log line and what it runs (a screen, a dialog, or
// one of the window's own actions).
QList<CommandEntry> CommandTable(TFrm_Main& mainWindow);

// Plugs the screens of every subsystem into the main window's commands.
void RegisterScreens(TFrm_Main& mainWindow);

// Connects what a screen of the template reports (status text, commands, the 明细账 of a
// product, the list showing one line, partner changes) to its host, before its creation.
void WireScreen(ScreenHost& host, TMb_Public_Unit* screen);
