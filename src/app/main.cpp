// The desktop program's entry point: folders, then the start-up sequence
// inside its guard: data, login, main window.

#include "app/core/config.hpp"
#include "app/core/startup.hpp"
#include "ui/admin_password_dialog.hpp"
#include "ui/application.hpp"
#include "ui/bidi_text.hpp"
#include "ui/gui.hpp"
#include "ui/login.hpp"
#include "ui/startup_error.hpp"
#include "ui/qt_translation.hpp"
#include "ui/style.hpp"

#include <exception>
#include <iostream>
#include <optional>

namespace {

constexpr const char* LOGIN_FAILED = "❌ ورود ناموفق - برنامه بسته شد";

}  // namespace

int main(int argc, char** argv) {
    try {
        config::create_folders();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return startup::run_guarded([&] {
        const database::DefaultAdmin admin = startup::prepare_data();

        ui::Application app(argc, argv);
        ui::style::install_fonts();
        ui::install_entry_directions(&app);
        ui::install_qt_translation(app);

        if (admin == database::DefaultAdmin::no_password_configured &&
            !ui::AdminPasswordDialog::ask()) {
            std::cout << LOGIN_FAILED << std::endl;
            return 0;
        }

        std::optional<ui::UserData> user;
        {
            ui::LoginDialog login;
            user = login.show();
        }
        if (!user) {
            std::cout << LOGIN_FAILED << std::endl;
            return 0;
        }

        // The window places itself: WINDOW_SIZE, centred horizontally, top 0.
        ui::ProjectReportApp window(*user);
        window.show();
        return app.exec();
    }, [&](const std::string& error) { ui::show_startup_error(argc, argv, error); });
}
