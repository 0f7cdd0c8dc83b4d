#pragma once
// The launchers behind the main window's menu: each builds its window, shows
// it and returns at once; a window that cannot be built leaves the main
// window as it was and shows why. The help document is opened from here too.

#include "store/session.hpp"
#include "ui/accounts/user_data.hpp"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

class QLabel;
class QMainWindow;

namespace ui {

class Launchers : public QObject {
    Q_OBJECT
    database::Session& session_;

public:
    // Child windows are owned by `window`; the catalogue update reports on
    // `status_label`.
    Launchers(database::Session& session, QMainWindow* window, std::optional<UserData> user,
              QLabel* status_label);

    void open_settings();
    void open_project_info();
    void open_report_viewer();
    void open_analytical_report();
    void open_progress_report();
    void open_site_diary();
    void open_meeting_report();
    void open_statement();
    void open_user_manager();
    void show_report_dialog();
    void change_my_password();
    void update_from_excel();
    void open_report_history();
    void open_period_locks();
    void open_sign_off_queue();
    void choose_signature_image();
    // Opens about.pdf of the resource folder with `about_opener`.
    void show_about();

    // Where the carried files (about.pdf, images/logo.png) are read from,
    // and the program that opens the help document on this system.
    std::filesystem::path resource_dir;
    QString about_opener = QStringLiteral("xdg-open");

Q_SIGNALS:
    void areas_changed();
    void catalogue_changed();
    // A window of these launchers edited or deleted reports.
    void reports_changed();

private:
    std::int64_t level() const { return user_ ? user_->user_level : 1; }
    std::optional<std::int64_t> user_id() const;

    QMainWindow* window_;
    std::optional<UserData> user_;
    QLabel* status_label_;
};

}  // namespace ui
