// The desktop program's entry point: the start-up sequence inside its guard:
// Qt's Persian texts, folders, data, login, main window.

#include "app/core/config.hpp"
#include "app/startup/startup.hpp"
#include "ui/accounts/admin_password_dialog.hpp"
#include "ui/support/application.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/main_window/sign_in_loop.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/startup_error.hpp"
#include "ui/support/qt_translation.hpp"
#include "ui/support/style.hpp"

#include <exception>
#include <iostream>
#include <optional>

namespace {

constexpr const char* LOGIN_FAILED = "❌ ورود ناموفق - برنامه بسته شد";

}  // namespace

int main(int argc, char** argv) {
    std::optional<ui::Application> app;
    return startup::run_guarded(
        [&] {
            // Qt's Persian texts come first, so that even the box of a start
            // that fails at once speaks Persian.
            app.emplace(argc, argv);
            ui::install_qt_translation(*app);
            config::create_folders();
            // The project is opened once; the session on it is handed to the
            // login and, signed in, to the main window and its windows.
            database::Session session(startup::open_project());
            const startup::Prepared prepared = startup::prepare_data(session);
            const database::DefaultAdmin admin = prepared.admin;

            ui::style::install_fonts();
            ui::install_entry_directions(&*app);
            for (const std::string& warning : prepared.warnings) {
                std::cerr << warning << std::endl;
                ui::MessageBox::error(nullptr, QStringLiteral("هشدار"),
                                      QString::fromStdString(warning));
            }

            if (admin == database::DefaultAdmin::no_password_configured &&
                !ui::AdminPasswordDialog::ask(session)) {
                std::cout << LOGIN_FAILED << std::endl;
                return 0;
            }

            // The login, then the main window; after a log out the login again.
            const std::optional<int> code =
                ui::run_sign_ins(*app, session, [&prepared](ui::ProjectReportApp& window) {
                    if (prepared.sample_catalogue_loaded) {
                        window.say_sample_catalogue_loaded();
                    }
                });
            if (!code) {
                std::cout << LOGIN_FAILED << std::endl;
                return 0;
            }
            return *code;
        },
        [&](const std::string& error) { ui::show_startup_error(argc, argv, error); });
}
