#pragma once
// The main window's menu bar: the user's menu (password, help document,
// log out, exit), the reports and, for level 2, the administration. It holds each
// command as a named action; the window connects the actions to the
// launchers and to its own exit.

#include <QObject>

#include <cstdint>

class QAction;
class QMainWindow;
class QMenu;

namespace ui {

class MainMenu : public QObject {
    Q_OBJECT
public:
    // Fills `window`'s menu bar; the administration only for `level` 2. Each
    // action's object name is "action_" and the handler it stands for.
    MainMenu(QMainWindow* window, std::int64_t level);

    QMenu* user_menu = nullptr;
    QMenu* report_menu = nullptr;
    QMenu* sign_off_menu = nullptr;  // its title counts what awaits the signed-in person
    QMenu* admin_menu = nullptr;     // null below level 2, with its actions

    QAction* change_my_password = nullptr;
    QAction* show_about = nullptr;
    QAction* log_out = nullptr;  // "خروج از حساب": the account goes, the program stays
    QAction* exit_app = nullptr;

    QAction* show_report_dialog = nullptr;
    QAction* open_report_viewer = nullptr;
    QAction* open_analytical_report = nullptr;
    QAction* open_progress_report = nullptr;
    QAction* open_site_diary = nullptr;
    QAction* open_meeting_report = nullptr;
    QAction* open_statement = nullptr;  // null below level 1

    // "📥 در انتظار تأیید شما (n)": the queue of the signed-in person.
    QAction* open_sign_off_queue = nullptr;
    QAction* choose_signature_image = nullptr;

    QAction* open_user_manager = nullptr;
    QAction* open_settings = nullptr;
    QAction* open_project_info = nullptr;
    QAction* update_from_excel = nullptr;
    QAction* open_report_history = nullptr;
    QAction* open_period_locks = nullptr;
};

}  // namespace ui
