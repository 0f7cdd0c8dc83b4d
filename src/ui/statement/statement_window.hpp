#pragma once
// The interim payment statement (صورت وضعیت موقت) from the reports menu: a
// through-date, optionally a new edit of the statement of that date, and
// the statement drawn up, recorded and written as PDF or XLSX off the
// window thread. The figures' summary and warnings are shown after each.

#include "store/session.hpp"

#include <QString>
#include <QWidget>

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

private:
    database::Session& session_;
    QString username_;
    QLineEdit* through_field_ = nullptr;
    QCheckBox* new_edit_check_ = nullptr;
    QLabel* result_label_ = nullptr;
};

}  // namespace ui
