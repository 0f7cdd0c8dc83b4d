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

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace ui {
class EntryForm;
class ItemCascade;
class ItemSearchField;
class MainMenu;
class TodayReportsPanel;
}  // namespace ui

namespace ui {

// A total with thousands separators and two decimals: 1234.5 -> "1,234.50".
QString format_total(double value);

// The logo at `path` scaled to 40 x 40 pixels; a null pixmap when the file
// is missing or cannot be read.
QPixmap load_logo(const std::filesystem::path& path);

// The front of the main window: it builds the header, the entry form, the
// buttons and the status line, and joins the collaborators that do the work
// (the entry form, the item cascade and the menu with its launchers). Its
// handlers keep the names the rest of the program and the tests call.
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

    // --- cascading selection and clearing ---
    void on_main_select();
    void on_submain1_select();
    void on_submain2_select();
    void on_description1_select();
    void clear_auto_fields();
    void clear_form();

    // --- saving and totals ---
    void save_report();
    void update_total_display(const QString& description1 = {}, const QString& submain2 = {});
    void on_area_change();
    // Stores a new report through the store's deciding save, asking each
    // question it returns (closed period for level 2, duplicate) and showing
    // its refusal. False stops the save and keeps the form.
    bool store_new_report(const database::ReportRecord& record);

    // --- access levels and exit ---
    void setup_permissions();
    void disable_all_inputs();
    void enable_all_inputs();
    void exit_app();
    // "خروج از حساب": asks, closes this account's windows (one that stays
    // open, keeping unsaved work, stops it), then closes the main window
    // and emits logged_out, after which the login comes again.
    void log_out();
    // Tells, on the status line, that the sample catalogue was loaded at
    // this first start and how the real one replaces it.
    void say_sample_catalogue_loaded();

    // --- the menu's launchers ---
    void show_about();
    void open_settings();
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

    // --- fast entry: the quantity checked as it is typed ---
    void show_unit(const QString& unit);
    void check_quantity();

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

    // --- the logged-in user, fixed for the life of the window ---
    const std::optional<UserData> user_data;
    const std::int64_t user_level = 1;
    const std::optional<std::int64_t> user_id;
    const QString username;
    const QString full_name;

    // --- the collaborators ---
    EntryForm* form() const { return form_; }
    ItemCascade* cascade() const { return cascade_; }
    MainMenu* menus() const { return menus_; }

    // --- widgets, by their names in the window ---
    QWidget* main_frame() const;
    QLabel* logo_label() const { return logo_label_; }
    QLabel* website_label() const { return website_label_; }
    QLineEdit* date_entry() const;
    QLabel* user_display_label() const;
    QLineEdit* user_id_entry() const;
    QComboBox* area_combo() const;
    QComboBox* main_combo() const;
    QComboBox* submain1_combo() const;
    QComboBox* submain2_combo() const;
    QComboBox* desc_combo() const;
    QPlainTextEdit* desc_text() const;
    QPlainTextEdit* desc2_text() const;
    QFrame* totals_frame() const;
    QLabel* total_all_label() const;
    QLabel* total_area_label() const;
    QLabel* unit_label() const;
    QLabel* contract_label() const;
    QLineEdit* quantity_entry() const;
    QLabel* quantity_unit_label() const;
    QLabel* quantity_error_label() const;
    QLineEdit* remark_entry() const;
    ItemSearchField* search_entry() const;
    TodayReportsPanel* today_panel() const;
    QWidget* button_frame() const { return button_frame_; }
    QWidget* row_btn1() const { return row_btn1_; }
    QPushButton* btn_save() const { return btn_save_; }
    QPushButton* btn_clear() const { return btn_clear_; }
    QPushButton* btn_exit() const { return btn_exit_; }
    QLabel* status_label() const { return status_label_; }
    QMenu* user_menu() const;
    QMenu* report_menu() const;
    QMenu* admin_menu() const;

Q_SIGNALS:
    void logged_out();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_window();
    void create_widgets();
    QWidget* create_header();
    void create_buttons(QWidget* parent);
    void open_website();
    void set_status(const QString& text, const QString& color);

    EntryForm* form_ = nullptr;
    ItemCascade* cascade_ = nullptr;
    MainMenu* menus_ = nullptr;
    QLabel* logo_label_ = nullptr;
    QLabel* website_label_ = nullptr;
    QWidget* button_frame_ = nullptr;
    QWidget* row_btn1_ = nullptr;
    QPushButton* btn_save_ = nullptr;
    QPushButton* btn_clear_ = nullptr;
    QPushButton* btn_exit_ = nullptr;
    QLabel* status_label_ = nullptr;
    QTimer* context_timer_ = nullptr;  // saves the context once typing in the date stops
};

}  // namespace ui
