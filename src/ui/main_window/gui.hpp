#pragma once
// The main window: the daily report entry form with its cascading item
// lists, saving and running totals, the menu bar and the access levels.

#include "store/session.hpp"
#include "store/records.hpp"
#include "ui/accounts/user_data.hpp"

#include <QMainWindow>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace ui {
class EntryForm;
class ItemCascade;
class Launchers;
class MainMenu;
}  // namespace ui

namespace ui {

// A total with thousands separators and two decimals: 1234.5 -> "1,234.50".
QString format_total(double value);

// The logo at `path` scaled to 40 x 40 pixels; a null pixmap when the file
// is missing or cannot be read.
QPixmap load_logo(const std::filesystem::path& path);

// The front of the main window: it builds the header, the entry form, the
// buttons and the status line, and joins the collaborators that do the work:
// the entry form, the item cascade, the menu's actions and the launchers
// they are connected to. Tests reach its widgets by their object names.
class ProjectReportApp : public QMainWindow {
    Q_OBJECT
    database::Session& session_;

public:
    explicit ProjectReportApp(database::Session& session,
                              std::optional<UserData> user_data = std::nullopt,
                              QWidget* parent = nullptr);

    // The top-level window: owner of every child window.
    QWidget* root() { return this; }

    // --- lists ---
    void load_main_values();
    void load_areas();

    // --- the form's commands ---
    void clear_form();
    void save_report();
    void update_total_display(const QString& description1 = {}, const QString& submain2 = {});
    void on_area_change();
    void exit_app();
    // "خروج از حساب": asks, closes this account's windows (one that stays
    // open, keeping unsaved work, stops it), then closes the main window
    // and emits logged_out, after which the login comes again.
    void log_out();
    // Tells, on the status line, that the sample catalogue was loaded at
    // this first start and how the real one replaces it.
    void say_sample_catalogue_loaded();

    // --- the logged-in user, fixed for the life of the window ---
    const std::optional<UserData> user_data;
    const std::int64_t user_level = 1;
    const std::optional<std::int64_t> user_id;
    const QString username;
    const QString full_name;

Q_SIGNALS:
    void logged_out();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_window();
    void create_widgets();
    QWidget* create_header();
    void create_buttons(QWidget* parent);
    void connect_menu();
    void open_website();
    void set_status(const QString& text, const QString& color);

    // --- access levels ---
    void setup_permissions();
    void disable_all_inputs();
    void enable_all_inputs();

    // --- saving ---
    // Stores a new report through the store's deciding save, asking each
    // question it returns (closed period for level 2, duplicate) and showing
    // its refusal. False stops the save and keeps the form.
    bool store_new_report(const database::ReportRecord& record);

    // --- fast entry: the item search ---
    // Reloads the catalogue and the user's recent items into the search.
    void load_search_items();
    // Fills the four levels with the item at `position` of the search's
    // index, through the same handlers as choosing them in the lists.
    void on_search_item_chosen(int position);

    // --- fast entry: the day's context, kept per user ---
    // Puts back the user's last area, and the entry date when it was set today.
    void restore_entry_context();
    void save_entry_context();

    // --- fast entry: the keyboard ---
    // Enter moves to the next field, Ctrl+S saves, Ctrl+F goes to the search;
    // Tab follows the form from top to bottom.
    void setup_keyboard();

    // --- fast entry: today's reports ---
    // Refills "📋 ثبت‌های امروز" with what this user saved today.
    void load_today_list();
    // Adds the lines of the user's last working day, to be confirmed one by one.
    void copy_previous_day();
    // Fills area, item, quantity and remark from a report; nothing is saved.
    void fill_form_from(const database::ReportRow& row);
    // After a report is stored: the list, the recent items and the context follow.
    void after_report_saved();

    EntryForm* form_ = nullptr;
    ItemCascade* cascade_ = nullptr;
    MainMenu* menu_ = nullptr;
    Launchers* launchers_ = nullptr;
    QLabel* logo_label_ = nullptr;
    QLabel* website_label_ = nullptr;
    QPushButton* btn_save_ = nullptr;
    QPushButton* btn_clear_ = nullptr;
    QPushButton* btn_exit_ = nullptr;
    QLabel* status_label_ = nullptr;
    QTimer* context_timer_ = nullptr;  // saves the context once typing in the date stops
};

}  // namespace ui
