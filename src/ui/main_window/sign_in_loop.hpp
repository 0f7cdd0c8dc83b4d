#pragma once
// The program's windows from the login on: the login, then the main window
// of the account that logged in, for as long as the program runs; after
// "خروج از حساب" the login comes again, in the same process.

#include <functional>
#include <optional>

class QApplication;

namespace database {
class Session;
}

namespace ui {

class ProjectReportApp;

// Runs logins and main windows on `session` (each login signs it in to its
// account, a log out signs it out) until the main window closes other than
// by a log out. `first_window` is called once, on the first main window, before
// it is shown. Returns the event loop's exit code, or nothing when a login
// was cancelled.
std::optional<int> run_sign_ins(QApplication& app, database::Session& session,
                                const std::function<void(ProjectReportApp&)>& first_window = {});

}  // namespace ui
