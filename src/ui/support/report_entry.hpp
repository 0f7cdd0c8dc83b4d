#pragma once
// A daily report as typed in a form, and the record it makes: the entry
// form of the main window and the edit dialog of a stored report check the
// same fields the same way and fill the same record from the catalogue.

#include "store/correction_records.hpp"
#include "store/records.hpp"
#include "store/session.hpp"

#include <QString>

#include <optional>

class QWidget;

namespace ui {

// The fields as typed; each is trimmed where the record takes it.
struct ReportEntry {
    QString date;  // Jalali
    QString area;
    QString main;
    QString submain1;
    QString submain2;
    QString description1;
    QString quantity;
    QString remark;
};

// The record, or the Persian reason it cannot be stored. The unit, the
// second description and the contract number come from the catalogue; the
// user is left to the caller. Store failures are thrown.
struct AssembledReport {
    std::optional<database::ReportRecord> record;
    QString error;
};
AssembledReport assemble_report(const database::Session& session, const ReportEntry& entry);

// Asks the store's question about a report being saved or changed (a closed
// period, a date after today, an unusual quantity, a duplicate) through the
// message-box seam, with no as the default; a yes is noted in `answers` for
// the store's next decision. True for yes.
bool ask_report_question(QWidget* parent, database::NewReportQuestion question,
                         const QString& message, database::NewReportAnswers& answers);

}  // namespace ui
