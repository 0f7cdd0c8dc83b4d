// The desktop program's entry point: folders, then the start-up sequence
// inside its guard: data, login, main window.

#include "app/core/config.hpp"
#include "app/core/startup.hpp"
#include "ui/admin_password_dialog.hpp"
#include "ui/application.hpp"
#include "ui/gui.hpp"
#include "ui/login.hpp"
#include "ui/style.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <cmath>
#include <exception>
#include <iostream>
#include <optional>

namespace {

constexpr const char* LOGIN_FAILED = "❌ ورود ناموفق - برنامه بسته شد";

// Centred horizontally, touching the top of the screen, WINDOW_SIZE large.
void place_main_window(QWidget* window) {
    const QStringList size = QString::fromUtf8(config::WINDOW_SIZE).split(QLatin1Char('x'));
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_width = screen ? screen->geometry().width() : width;
    window->resize(width, height);
    window->move(static_cast<int>(std::floor((screen_width - width) / 2.0)), 0);
}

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

        ui::ProjectReportApp window(*user);
        place_main_window(&window);
        window.show();
        return app.exec();
    });
}
