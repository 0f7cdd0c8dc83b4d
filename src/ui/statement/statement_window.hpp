#pragma once
// The interim payment statement (صورت وضعیت موقت) from the reports menu: a
// through-date, optionally a new edit of the statement of that date, and
// the statement drawn up, recorded and written as PDF or XLSX off the
// window thread. The figures' summary and warnings are shown after each.

#include "store/session.hpp"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ui {

class StatementWindow : public QWidget {
public:
    // `username`: the person who draws the statement up.
    StatementWindow(database::Session& session, QWidget* owner, QString username);

    // Draws up the statement and writes it in `format` ("pdf" or "xlsx")
    // after asking for the file.
    void write(const QString& format);

    // "✍️ امضا و تأیید": the step dialog of the statement recorded through
    // the date shown (the one drawn up last here, or a recorded one).
    void open_sign_off();

private:
    // Offers an administrator the closure of every area through the date.
    void offer_closure(const std::string& through_date);

    database::Session& session_;
    QString username_;
    QLineEdit* through_field_ = nullptr;
    QCheckBox* new_edit_check_ = nullptr;
    QLabel* result_label_ = nullptr;
    std::optional<std::int64_t> drawn_number_;  // the statement drawn up last here
    std::string drawn_through_;
};

}  // namespace ui
