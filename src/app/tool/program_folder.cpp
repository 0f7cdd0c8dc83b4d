/*
 * Prepares what the commands run on: a Qt application for those that draw, and the opened project
 * of the program folder. set_command_line has to run before make_gui_application, which reads the
 * saved arguments. Both application makers install the message filter first, and each chooses Qt's
 * offscreen platform under its own conditions. open_program_folder selects the folder, creates its
 * data folders and then opens the project, in that order.
 */
#include "app/tool/tool_commands.hpp"

#include "app/core/config.hpp"
#include "charts/fonts.hpp"
#include "app/startup/startup.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QtGlobal>

#include <iostream>
#include <system_error>

namespace tool {

namespace {
// Qt keeps a reference to argc and needs argv as long as the application lives, hence storage that
// outlasts the call.
int saved_argc = 0;
char** saved_argv = nullptr;

QtMessageHandler qt_handler = nullptr;

// Qt's offscreen platform says, for every chart it draws, that it cannot
// pass a window's size hints on; there is no window to pass them to. That
// line says nothing to the tool's user and is dropped; every other message
// goes on as Qt would print it.
void quiet_platform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    if (qt_handler) {
        qt_handler(type, context, message);
    }
}

void quiet_platform_messages() {
    // Runs once: a second installation would return quiet_platform itself as the previous handler,
    // and passing a message on would then recurse without end.
    static const bool installed = [] {
        qt_handler = qInstallMessageHandler(quiet_platform);
        return true;
    }();
    (void)installed;
}
}  // namespace

void set_command_line(int argc, char** argv) {
    saved_argc = argc;
    saved_argv = argv;
}

std::unique_ptr<QGuiApplication> make_gui_application() {
    quiet_platform_messages();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::make_unique<QGuiApplication>(saved_argc, saved_argv);
}

std::unique_ptr<QApplication> make_widget_application() {
    quiet_platform_messages();
    // A desktop's display is used when one is announced; offscreen is chosen when there is none
    // and no platform was set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "daily-report-tool";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    fonts::install_fonts();
    return app;
}

database::Session open_program_folder(const Args& args, bool open_tables) {
    namespace fs = std::filesystem;
    const std::optional<std::string> given = args.get("folder");
    const fs::path folder = given ? fs::path(*given) : config::get_base_path();
    std::error_code ec;
    // This overload does not throw, so a path that cannot be examined also ends as not found.
    if (!fs::is_directory(folder, ec)) {
        throw Failure("❌ program folder not found: " + folder.string());
    }
    config::use_base_dir(folder);
    try {
        config::create_folders();
    } catch (const fs::filesystem_error& e) {
        throw Failure("❌ cannot prepare the program folder " + folder.string() + ": " +
                      e.code().message());
    }
    database::Session session(startup::open_project());
    if (open_tables) {
        session.project().open_tables();
    }
    return session;
}

std::ostream& success_stream(const std::filesystem::path& out) {
    // A path that does not exist gives standard output, as a regular file does; an existing device
    // such as /dev/null gives standard error.
    std::error_code error;
    const auto status = std::filesystem::status(out, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)
               ? std::cerr
               : std::cout;
}

}  // namespace tool
