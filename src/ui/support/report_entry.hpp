#pragma once
// A daily report as typed in a form, and the record it makes: the entry
// form of the main window and the edit dialog of a stored report check the
// same fields the same way and fill the same record from the catalogue.

#include "store/correction_records.hpp"
#include "store/records.hpp"
#include "store/session.hpp"
#include "ui/support/confirm_retry.hpp"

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

// The title of the store's question about a report being saved or changed.
QString report_question_title(database::NewReportQuestion question);
// Notes a yes to `question` in `answers`, for the store's next decision.
void note_yes(database::NewReportQuestion question, database::NewReportAnswers& answers);

// Saves or changes a report with confirm_and_retry: `attempt()` passes
// `answers` to the store; each question it returns (a closed period, a date
// after today, an unusual quantity, a duplicate) is asked with the text
// `text(result)`, and a yes is noted in `answers` before the next attempt.
template <typename Attempt, typename Text>
auto confirm_report_and_retry(QWidget* parent, database::NewReportAnswers& answers, Attempt attempt,
                              Text text) -> decltype(attempt()) {
    using Result = decltype(attempt());
    return confirm_and_retry(
        parent, attempt,
        [&](const Result& asked) -> std::optional<Confirmation> {
            if (asked.outcome != database::Outcome::confirm) {
                return std::nullopt;
            }
            return Confirmation{report_question_title(asked.question), text(asked)};
        },
        [&](const Result& agreed) { note_yes(agreed.question, answers); });
}

}  // namespace ui
