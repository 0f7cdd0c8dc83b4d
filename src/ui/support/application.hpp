#pragma once
// The application object. An exception that escapes an event handler is
// written to standard error here and shown in an error box, and the event
// loop goes on.

#include <QApplication>

namespace ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
