#pragma once
// The main window: the daily report entry form with its cascading item
// lists, saving and running totals, the menu bar and the access levels.

#include "store/records.hpp"
#include "ui/user_data.hpp"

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
    QLineEdit* remark_entry = nullptr;
    QWidget* button_frame = nullptr;
    QWidget* row_btn1 = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_clear = nullptr;
    QPushButton* btn_exit = nullptr;
    QLabel* status_label = nullptr;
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
};

}  // namespace ui
