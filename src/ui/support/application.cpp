#include "ui/support/application.hpp"

#include "ui/support/message_box.hpp"
#include "app/core/logging.hpp"

#include <QKeyEvent>
#include <QPushButton>

#include <exception>
#include <typeinfo>

namespace ui {

namespace {

constexpr const char* ENTER_KEPT = "enter_kept_for_window";

// Enter (or the keypad's Enter) on a focused push button presses it, as the
// space bar does, in every window; a button that is not focused is never
// pressed by Enter typed elsewhere.
class EnterPressesButton : public QObject {
public:
    explicit EnterPressesButton(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("enter_presses_button"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !button->hasFocus() ||
            !button->isEnabled() || button->window()->property(ENTER_KEPT).toBool()) {
            return false;
        }
        if (!key->isAutoRepeat()) {
            button->click();
        }
        return true;
    }
};

}  // namespace

void keep_enter_for_window(QWidget* window) { window->setProperty(ENTER_KEPT, true); }

void set_up_application() {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !app->findChild<QObject*>(QStringLiteral("enter_presses_button"),
                                         Qt::FindDirectChildrenOnly)) {
        app->installEventFilter(new EnterPressesButton(app));
    }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    set_up_application();
}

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
