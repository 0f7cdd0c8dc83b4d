#pragma once
// Editing one stored daily report: its date, area, the four catalogue levels
// (cascading as in the entry form), quantity and remark, checked as the entry
// form checks them and stored with a history row. Only the fields the person
// changed are written, and only onto the version of the report the dialog
// read: a report changed meanwhile on another desktop is shown with what
// changed, and read again with the person's own changes kept in the form.

#include "store/session.hpp"
#include "store/correction_records.hpp"
#include "store/records.hpp"
#include "ui/support/report_entry.hpp"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {

class ReportEditDialog : public QWidget {
    Q_OBJECT
    database::Session& session_;

public:
    // `on_saved` gets the row as stored after a successful save.
    ReportEditDialog(database::Session& session, QWidget* owner, const database::ReportRow& row,
                     database::Actor actor,
                     std::function<void(const database::ReportRow&)> on_saved = {});

    void on_main_select();
    void on_submain1_select();
    void on_submain2_select();
    // Checks and stores the fields; closes the dialog when stored.
    void save();

private:
    void create_widgets();
    void fill_from_row();
    ReportEntry typed() const;
    // Puts back the fields of `typed` that differ from what was shown.
    void put_back(const ReportEntry& typed, const ReportEntry& shown);
    // The report changed since it was read: what changed, and reading it again.
    void offer_reload(const database::ChangeResult& result);

    database::ReportRow row_;
    std::int64_t version_ = 0;
    ReportEntry shown_;  // the fields as filled from row_
    database::Actor actor_;
    std::function<void(const database::ReportRow&)> on_saved_;
    QLineEdit* date_entry_ = nullptr;
    QComboBox* area_combo_ = nullptr;
    QComboBox* main_combo_ = nullptr;
    QComboBox* submain1_combo_ = nullptr;
    QComboBox* submain2_combo_ = nullptr;
    QComboBox* desc_combo_ = nullptr;
    QLineEdit* quantity_entry_ = nullptr;
    QLineEdit* remark_entry_ = nullptr;
    QLabel* status_label_ = nullptr;
};

}  // namespace ui
