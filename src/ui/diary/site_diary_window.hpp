#pragma once
// "🗓️ دفتر روزانه کارگاه": the site diary of one day (weather, manpower,
// equipment, materials received, events, photos, and the day's quantities
// read-only), saved whole under the rules of corrections; the summary of a
// date range with its daily headcount chart; exports of the daily site
// report and the summary. Level 0 reads only. PageUp and PageDown move to
// the previous and the next day.

#include "store/session.hpp"
#include "store/correction_records.hpp"
#include "store/site_diary_records.hpp"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace ui {

class Work;

class SiteDiaryWindow : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    // `actor` is the logged-in account. Reads the lists of names (a store
    // failure throws out of the constructor), then today's day.
    SiteDiaryWindow(database::Session& session, QWidget* owner, database::Actor actor);

    // The day on show, read back from the widgets; nothing (after showing
    // the message) when a typed value is not acceptable.
    std::optional<database::SiteDiaryDay> day_from_form();
    // The stored date of the date field, or nothing.
    std::optional<std::string> shown_date() const;

    void load_day();          // the date field's day, from the store
    void move_day(int days);  // the field's date moved by `days`, then loaded
    void save_day();
    void delete_day();
    void copy_previous_day();  // manpower and equipment of the last recorded day
    void add_photo_files(const QStringList& paths);
    void add_photos_from_dialog();
    void remove_photo();
    void open_photo();    // the selected photo, large
    void load_summary();  // the summary of the range fields
    void export_report(bool pdf);
    void export_summary(bool pdf);
    // "✍️ امضا و تأیید": the step dialog of the day shown.
    void open_sign_off();

    const database::SiteSummary& summary() const { return summary_; }
    const std::vector<database::SitePhoto>& photos() const { return photos_; }

    // Escape, "بستن" and the window's close all come here: with unsaved
    // changes the window asks first and stays open unless they may go.
    void reject() override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The messages of one document written from the window.
    struct DocumentTexts {
        QString nothing_recorded;  // when there is nothing to write
        QString saved;
        QString saved_status;
        QString failure_lead;  // before the error's own text
    };
    // Writes a document off the window thread: `job` reads and writes it, and
    // answers false when nothing is recorded for it.
    void write_document(const QString& busy, const std::function<bool(Work&)>& job,
                        const DocumentTexts& texts);

    void create_widgets();
    QWidget* create_weather_tab();
    QWidget* create_table_tab(QTableWidget*& table, const char* name, const QStringList& headers,
                              QLabel*& totals, bool with_copy);
    QWidget* create_work_tab();
    QWidget* create_photo_tab();
    QWidget* create_summary_tab();
    void show_day(const database::SiteDayReport& report);
    void show_photos();
    void update_totals();
    void apply_level();
    // Reads where the shown day stands in its sign-off: a submitted or
    // approved day is shown read-only, with its state.
    void show_sign_off_state();
    // The day changed on another desktop since it was read: shows what
    // changed and offers to read it again (setting aside what was typed).
    void offer_reload(const database::ChangeResult& result);
    // Another desktop saved: the shown day is read again, unless something
    // typed is pending, which a notice then marks.
    void on_store_change(const database::StoreChange& change);
    // True when nothing typed is pending, or the user lets it go.
    bool leave_unsaved();
    void set_status(const QString& text, const char* color);

    database::Actor actor_;
    bool read_only_ = false;

    QLineEdit* date_entry_ = nullptr;
    QLabel* day_label_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QComboBox* weather_morning_ = nullptr;
    QComboBox* weather_afternoon_ = nullptr;
    QLineEdit* temperature_min_ = nullptr;
    QLineEdit* temperature_max_ = nullptr;
    QLineEdit* weather_hours_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QTableWidget* manpower_ = nullptr;
    QTableWidget* equipment_ = nullptr;
    QTableWidget* materials_ = nullptr;
    QTableWidget* events_ = nullptr;
    QTableWidget* work_ = nullptr;
    QLabel* manpower_totals_ = nullptr;
    QLabel* equipment_totals_ = nullptr;
    QLabel* materials_totals_ = nullptr;
    QLabel* events_totals_ = nullptr;
    QListWidget* photo_list_ = nullptr;
    QLineEdit* photo_caption_ = nullptr;
    QLineEdit* summary_from_ = nullptr;
    QLineEdit* summary_to_ = nullptr;
    QLabel* summary_label_ = nullptr;
    QTableWidget* summary_trades_ = nullptr;
    QTableWidget* summary_companies_ = nullptr;
    QTableWidget* summary_equipment_ = nullptr;
    QTableWidget* summary_materials_ = nullptr;
    QTableWidget* summary_events_ = nullptr;
    QChartView* headcount_chart_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* changed_notice_ = nullptr;  // the shown day changed elsewhere, unsaved edits here
    std::vector<QWidget*> write_controls_;
    QLabel* sign_off_label_ = nullptr;
    bool locked_ = false;    // the day shown is submitted or approved
    int edit_triggers_ = 0;  // the tables' own, put back when a day opens again

    bool loading_ = false;  // the widgets are being filled, not typed in
    bool dirty_ = false;    // typed changes not saved yet

    std::vector<database::SitePhoto> photos_;
    std::string loaded_date_;
    database::SiteDiaryDay loaded_;  // the day as read (photos without bytes), with its version
    database::SiteSummary summary_;
};

}  // namespace ui
