/*
 * Decides whether a window can appear at all and, if so, shows the failure in a box. The display
 * check comes first because constructing a QApplication without a usable display ends the process.
 * The application object must then exist before the translation is looked up or installed.
 */
#include "ui/support/startup_error.hpp"

#include "ui/support/message_box.hpp"
#include "ui/support/qt_translation.hpp"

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
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

void show_startup_error(int& argc, char** argv, const std::string& error) {
    if (!display_available()) {
        return;
    }
    // Stays empty when the program already has its application; otherwise the temporary one lives
    // until the box has closed.
    std::unique_ptr<QApplication> own;
    if (QApplication::instance() == nullptr) {
        own = std::make_unique<QApplication>(argc, argv);
    }
    // The box's button reads Persian even when start-up failed before the
    // program installed Qt's texts.
    if (QCoreApplication::translate("QPlatformTheme", "OK") == QLatin1String("OK")) {
        install_qt_translation(*QCoreApplication::instance());
    }
    MessageBox::error(nullptr, QStringLiteral("خطا"),
                      QStringLiteral("❌ ") + QString::fromStdString(error));
}

}  // namespace ui
