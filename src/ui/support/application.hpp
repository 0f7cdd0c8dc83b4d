#pragma once
// The application object. An exception that escapes an event handler is
// written to standard error here and shown in an error box, and the event
// loop goes on. It is set up with set_up_application().

#include <QApplication>

class QWidget;

namespace ui {

// What every window of the program shares, for the program's application
// and for the window tests' one: the whole program is laid out right to
// left (labels right of their fields, tables and menus from the right), and
// Enter on a focused push button presses it. Called once the application
// object exists.
void set_up_application();

// A window whose Enter runs its own action wherever the focus is (the
// login's): Enter on its buttons is left to the window.
void keep_enter_for_window(QWidget* window);

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
