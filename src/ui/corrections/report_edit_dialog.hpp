#pragma once
// Editing one stored daily report: its date, area, the four catalogue levels
// (cascading as in the entry form), quantity and remark, checked as the entry
// form checks them and stored with a history row.

#include "store/session.hpp"
#include "store/correction_records.hpp"
#include "store/records.hpp"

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

    database::ReportRow row_;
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
