#pragma once

// The name under which the desktop knows both programs: the icon in the hicolor theme and the
// desktop entry (vantrel.desktop) carry it.
inline constexpr const char* ProgramIconName = "vantrel";

// Gives the application our own icon in every size compiled into the program, so that no window
// shows the toolkit's default, and ties its windows to the desktop entry (Wayland panels take the
// icon from there). Call once, after the application object exists.
void SetProgramIcon();
