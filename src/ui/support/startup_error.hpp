#pragma once
// A start-up failure shown in a window, for a user who started the program
// from a desktop menu and has no console to read it on.

#include <string>

namespace ui {

// Whether windows can be shown: not on the offscreen or minimal platform, and
// on X11/Wayland systems only with DISPLAY or WAYLAND_DISPLAY set.
bool display_available();

// Shows `error` (a Persian sentence, the detail below it) in an error box
// (through MessageBox) when a display is available, creating the application
// object for it when none exists and installing Qt's Persian texts when they
// are not yet, so that its button reads "تأیید".
void show_startup_error(int& argc, char** argv, const std::string& error);

}  // namespace ui
