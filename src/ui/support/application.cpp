#include "ui/support/application.hpp"

#include "ui/support/message_box.hpp"

#include <exception>
#include <iostream>
#include <typeinfo>

namespace ui {

void set_up_application() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    set_up_application();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        std::cerr << "Traceback: unhandled error in event handler\n"
                  << typeid(e).name() << ": " << e.what() << std::endl;
        // A handler that let a failure through (a store call, most often)
        // still tells the user; the event loop goes on.
        show_store_failure(activeWindow(), QStringLiteral("کار انجام نشد."), e);
    } catch (...) {
        std::cerr << "Traceback: unhandled error of unknown type in event handler" << std::endl;
    }
    return false;
}

}  // namespace ui
