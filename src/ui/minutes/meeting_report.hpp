#pragma once
// The minutes dialog: choose an area, a report date, the cut-off date of the
// previous quantities and a period, then preview the minutes or save them as
// DOCX or XLSX. Saving a document records the minutes header once per
// minutes number; level 0, which only reads, previews and saves nothing.

#include "store/session.hpp"
#include "documents/reports/minutes.hpp"
#include "store/database.hpp"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class MeetingReportDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    // `actor` records the minutes; its id, the signed-in account's, fills
    // "شناسه کاربر" (when it has one). Level 0 previews them only.
    MeetingReportDialog(database::Session& session, QWidget* owner, const database::Actor& actor);

    void load_areas();
    void on_area_select();
    void update_meeting_number();
    // Throws report_texts::InputRefused naming the first blank field, a date
    // that is not a real one, or a period that ends before it starts; store
    // failures pass through.
    minutes::MeetingReportData get_report_data();

    void preview_report();
    void export_word();
    void export_excel();
    // The minutes as PDF, with their sign-off once their number is recorded.
    void export_pdf();
    // "✍️ امضا و تأیید": the step dialog of the minutes recorded last here.
    void open_sign_off();

    QLabel* status_label() const { return status_label_; }

protected:
    // Shows the dialog where the window system places it: QDialog's own
    // handler would centre it on the main window.
    void showEvent(QShowEvent* event) override;

private:
    struct DocumentKind;

    void create_widgets();
    void export_document(const DocumentKind& kind);
    // Claims the shown number for these minutes in the store (the minutes
    // recorded before under it keep it); throws for a blank number.
    database::MinutesClaim claim_number(const minutes::MeetingReportData& data);
    // The number was taken by other minutes meanwhile: shows the next number
    // and says so.
    void number_taken(const minutes::MeetingReportData& data);
    // After a recorded minutes, a change of what the minutes covers starts
    // the next minutes: the field then shows the next proposed number.
    void on_coverage_changed();

    QComboBox* area_combo_ = nullptr;
    QLineEdit* meeting_number_entry_ = nullptr;
    QLineEdit* report_date_entry_ = nullptr;
    QLineEdit* previous_date_entry_ = nullptr;
    QLineEdit* start_date_entry_ = nullptr;
    QLineEdit* end_date_entry_ = nullptr;
    QLineEdit* edit_number_entry_ = nullptr;
    QLineEdit* user_id_entry_ = nullptr;
    QLabel* status_label_ = nullptr;
    QPushButton* sign_off_button_ = nullptr;
    database::Actor actor_;

    // The minutes this dialog recorded last: its number and what it covers.
    struct RecordedMinutes {
        std::string meeting_number;
        std::string area;
        std::string previous_date;
        std::string start_date;
        std::string end_date;
    };
    std::optional<RecordedMinutes> recorded_;
};

}  // namespace ui
