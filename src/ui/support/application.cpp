#include "ui/support/application.hpp"

#include "ui/support/message_box.hpp"
#include "app/core/logging.hpp"

#include <exception>
#include <typeinfo>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCWarning(ui_log).noquote()
            << "unhandled error in an event handler:" << typeid(e).name() << e.what();
        // A handler that let a failure through (a store call, most often)
        // still tells the user; the event loop goes on.
        show_store_failure(activeWindow(), QStringLiteral("کار انجام نشد."), e);
    } catch (...) {
        qCWarning(ui_log) << "unhandled error of unknown type in an event handler";
    }
    return false;
}

}  // namespace ui
