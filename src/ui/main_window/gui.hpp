#pragma once
// The main window: the daily report entry form with its cascading item
// lists, saving and running totals, the menu bar and the access levels.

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
class ItemSearchField;
class TodayReportsPanel;
}  // namespace ui

namespace ui {

// A total with thousands separators and two decimals: 1234.5 -> "1,234.50".
QString format_total(double value);

// The logo at `path` scaled to 40 x 40 pixels; a null pixmap when the file
// is missing or cannot be read.
QPixmap load_logo(const std::filesystem::path& path);

class ProjectReportApp : public QMainWindow {
    Q_OBJECT
public:
    explicit ProjectReportApp(std::optional<UserData> user_data = std::nullopt,
                              QWidget* parent = nullptr);

    // The top-level window: owner of every child window.
    QWidget* root() { return this; }

    // --- building and lists ---
    void create_widgets();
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

    // --- menu, permissions and launchers ---
    void setup_permissions();
    void disable_all_inputs();
    void enable_all_inputs();
    void create_menu();
    void exit_app();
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

    // --- correcting the record (level 2 windows, and the checks before a save) ---
    void open_report_history();
    void open_period_locks();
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

    // --- fast entry: the quantity checked as it is typed ---
    // Shows the item's unit in the unit box and beside the quantity.
    void show_unit(const QString& unit);
    // A red border and the reason under the field for a value that cannot be saved.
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
    std::optional<UserData> user_data;
    std::int64_t user_level = 1;
    std::optional<std::int64_t> user_id;
    QString username;
    QString full_name;

    // Where the carried files (about.pdf, images/logo.png) are read from,
    // and the program that opens the help document on this system.
    std::filesystem::path resource_dir;
    QString about_opener = QStringLiteral("xdg-open");

    // --- widgets ---
    QWidget* main_frame = nullptr;
    QLabel* logo_label = nullptr;
    QLabel* website_label = nullptr;
    QLineEdit* date_entry = nullptr;
    QLabel* user_display_label = nullptr;
    QLineEdit* user_id_entry = nullptr;
    QComboBox* area_combo = nullptr;
    QComboBox* main_combo = nullptr;
    QComboBox* submain1_combo = nullptr;
    QComboBox* submain2_combo = nullptr;
    QComboBox* desc_combo = nullptr;
    QPlainTextEdit* desc_text = nullptr;
    QPlainTextEdit* desc2_text = nullptr;
    QFrame* totals_frame = nullptr;
    QLabel* total_all_label = nullptr;
    QLabel* total_area_label = nullptr;
    QLabel* unit_label = nullptr;
    QLabel* contract_label = nullptr;
    QLineEdit* quantity_entry = nullptr;
    QLabel* quantity_unit_label = nullptr;
    QLabel* quantity_error_label = nullptr;
    QLineEdit* remark_entry = nullptr;
    QWidget* button_frame = nullptr;
    QWidget* row_btn1 = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_clear = nullptr;
    QPushButton* btn_exit = nullptr;
    QLabel* status_label = nullptr;
    ItemSearchField* search_entry = nullptr;
    TodayReportsPanel* today_panel = nullptr;
    QTimer* context_timer = nullptr;  // saves the context once typing in the date stops
    QMenu* user_menu = nullptr;
    QMenu* report_menu = nullptr;
    QMenu* admin_menu = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_window();
    QWidget* create_header();
    void create_form(QWidget* parent);
    QFrame* create_totals_panel(QWidget* parent);
    void create_buttons(QWidget* parent);
    void open_website();
    // Shows `text` in a read-only description box.
    static void show_in_box(QPlainTextEdit* box, const QString& text);
    // Chooses the item level by level through the lists' handlers; false
    // when a list does not hold its level.
    bool choose_item(const std::string& main, const std::string& submain1,
                     const std::string& submain2, const std::string& description1);
};

}  // namespace ui
