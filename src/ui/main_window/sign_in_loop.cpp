/*
 * Alternates login and main window on one session until a login is cancelled or the event loop
 * ends without a log out.
 */
#include "ui/main_window/sign_in_loop.hpp"

#include "ui/accounts/login.hpp"
#include "store/session.hpp"
#include "ui/main_window/gui.hpp"

#include <QApplication>

namespace ui {

std::optional<int> run_sign_ins(QApplication& app, database::Session& session,
                                const std::function<void(ProjectReportApp&)>& first_window) {
    for (bool first = true;; first = false) {
        std::optional<UserData> user;
        {
            // The inner scope destroys the dialog before the main window is built.
            LoginDialog login(session);
            user = login.show();
        }
        if (!user) {
            return std::nullopt;
        }
        // The window places itself: WINDOW_SIZE, centred horizontally, top 0.
        ProjectReportApp window(session, *user);
        bool logged_out = false;
        QObject::connect(&window, &ProjectReportApp::logged_out,
                         [&logged_out] { logged_out = true; });
        if (first && first_window) {
            first_window(window);
        }
        window.show();
        const int code = app.exec();
        if (!logged_out) {
            return code;
        }
        // Runs while `window` still exists; it is destroyed at the end of this pass, before the
        // next login.
        session.sign_out();
    }
}

}  // namespace ui
