#pragma once
// The main window's menu bar and the launchers behind it: the user's menu
// (password, help document, log out, exit), the reports and, for level 2, the
// administration. Each launcher builds its window, shows it and returns at
// once; a window that cannot be built leaves the main window as it was and
// shows why.

#include "store/session.hpp"
#include "ui/accounts/user_data.hpp"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

class QLabel;
class QMainWindow;
class QMenu;

namespace ui {

class MainMenu : public QObject {
    Q_OBJECT
    database::Session& session_;

public:
    // Child windows are owned by `window`; the catalogue update reports on
    // `status_label`.
    MainMenu(database::Session& session, QMainWindow* window, std::optional<UserData> user,
             QLabel* status_label);

    // Fills the window's menu bar; the administration only for level 2.
    void create_menu();

    void open_settings();
    void open_project_info();
    void open_report_viewer();
    void open_analytical_report();
    void open_progress_report();
    void open_site_diary();
    void open_meeting_report();
    void open_user_manager();
    void show_report_dialog();
    void change_my_password();
    void update_from_excel();
    void open_report_history();
    void open_period_locks();
    // Opens about.pdf of the resource folder with `about_opener`.
    void show_about();

    QMenu* user_menu() const { return user_menu_; }
    QMenu* report_menu() const { return report_menu_; }
    QMenu* admin_menu() const { return admin_menu_; }

    // Where the carried files (about.pdf, images/logo.png) are read from,
    // and the program that opens the help document on this system.
    std::filesystem::path resource_dir;
    QString about_opener = QStringLiteral("xdg-open");

Q_SIGNALS:
    void areas_changed();
    void catalogue_changed();
    // A window of this menu edited or deleted reports.
    void reports_changed();
    void exit_requested();
    // "خروج از حساب": the user leaves the account, the program stays.
    void log_out_requested();

private:
    std::int64_t level() const { return user_ ? user_->user_level : 1; }
    std::optional<std::int64_t> user_id() const;

    QMainWindow* window_;
    std::optional<UserData> user_;
    QLabel* status_label_;
    QMenu* user_menu_ = nullptr;
    QMenu* report_menu_ = nullptr;
    QMenu* admin_menu_ = nullptr;
};

}  // namespace ui
