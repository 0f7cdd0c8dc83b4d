/*
 * Turns a typed report into a store record and handles the store's questions about saving it.
 * assemble_report() checks the fields, looks the item up in the catalogue and fills the record,
 * stopping at the first failure with a text in `error`. report_question_title() and note_yes()
 * serve confirm_report_and_retry(): one titles the box, the other notes the yes that the next
 * attempt hands to the store.
 */
#include "ui/support/report_entry.hpp"

#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/support/worded.hpp"

namespace ui {

AssembledReport assemble_report(const database::Session& session, const ReportEntry& entry) {
    AssembledReport result;
    const report_rules::CheckedEntry checked =
        report_rules::check_entry({entry.date, entry.area, entry.main, entry.submain1,
                                   entry.submain2, entry.description1, entry.quantity});
    if (!checked.ok()) {
        result.error = worded(checked.error);
        return result;
    }
    // The same trimmed texts serve as the catalogue key and go into the record, so the record
    // names the very item that was found.
    const std::string main = trimmed(entry.main);
    const std::string submain1 = trimmed(entry.submain1);
    const std::string submain2 = trimmed(entry.submain2);
    const std::string description1 = trimmed(entry.description1);
    const auto details =
        session.catalogue().get_item_details(main, submain1, submain2, description1);
    if (!details) {
        result.error = QStringLiteral("❌ اطلاعات آیتم یافت نشد!");
        return result;
    }
    database::ReportRecord record;
    // Date and quantity are taken as check_entry() returned them, not from the typed texts.
    record.report_date = checked.report_date;
    record.area = trimmed(entry.area);
    record.main = main;
    record.submain1 = submain1;
    record.submain2 = submain2;
    record.description1 = description1;
    // A catalogue item without a second description gives an empty text here.
    record.description2 = details->description2.value_or("");
    record.unit = details->unit;
    record.quantity = checked.quantity;
    record.contract_no = details->contract_no;
    record.remark = trimmed(entry.remark);
    result.record = std::move(record);
    return result;
}

QString report_question_title(database::NewReportQuestion question) {
    using Question = database::NewReportQuestion;
    switch (question) {
        case Question::duplicate:
            return QStringLiteral("تأیید ثبت تکراری");
        case Question::future_date:
            return QStringLiteral("تأیید تاریخ آینده");
        case Question::unusual_quantity:
            return QStringLiteral("تأیید مقدار غیرعادی");
        // `none` shares the closed-period title, and note_yes() groups the two in the same way.
        case Question::none:
        case Question::closed_period:
            break;
    }
    return QStringLiteral("تأیید دوره بسته");
}

// Sets one flag and leaves the others, so yeses add up over the attempts: after a yes to a
// duplicate and then to a future date, both are set for the third attempt.
void note_yes(database::NewReportQuestion question, database::NewReportAnswers& answers) {
    using Question = database::NewReportQuestion;
    switch (question) {
        case Question::duplicate:
            answers.duplicate = true;
            return;
        case Question::future_date:
            answers.future_date = true;
            return;
        case Question::unusual_quantity:
            answers.unusual_quantity = true;
            return;
        case Question::none:
        case Question::closed_period:
            answers.closed_period = true;
            return;
    }
}

}  // namespace ui
