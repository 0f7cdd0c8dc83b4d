/*
 * Reports a failed program start in a message box when a display seems to be present, creating a
 * short-lived QApplication if none exists yet.
 */
#include "ui/startup_error.hpp"

#include "ui/message_box.hpp"

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace ui {

bool display_available() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal")) {
        return false;
    }
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    // A variable that is set but empty counts as no display.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

void show_startup_error(int& argc, char** argv, const std::string& error) {
    // Must precede the QApplication, whose constructor aborts the process when Qt cannot start its
    // platform plugin.
    if (!display_available()) {
        return;
    }
    std::unique_ptr<QApplication> own;
    if (QApplication::instance() == nullptr) {
        own = std::make_unique<QApplication>(argc, argv);
    }
    MessageBox::error(nullptr, QStringLiteral("خطا"),
                      QStringLiteral("❌ خطا در راه‌اندازی برنامه:\n") + QString::fromStdString(error));
}

}  // namespace ui
