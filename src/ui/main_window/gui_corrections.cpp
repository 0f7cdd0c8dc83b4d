// The main window's part in correcting the record: the questions asked
// before a new report is stored (closed period, duplicate) and the launchers
// of the history and closed-period windows.

#include "ui/main_window/gui.hpp"

#include "documents/formats/number_text.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "ui/support/message_box.hpp"
#include "ui/corrections/period_lock_window.hpp"
#include "ui/corrections/report_history_window.hpp"

#include <exception>

namespace ui {

bool ProjectReportApp::store_new_report(const database::ReportRecord& record) {
    const database::Actor actor{user_id.value_or(0), user_level};
    database::NewReportAnswers answers;
    // The store decides both questions in the transaction that saves; each
    // answer is given back to it, which decides again on the rows as they
    // are then (another desktop may have closed the period meanwhile).
    for (;;) {
        const database::NewReportResult result = database::save_new_report(actor, record, answers);
        const QString message = QString::fromStdString(result.message);
        switch (result.outcome) {
            case database::Outcome::done:
                return true;
            case database::Outcome::confirm:
                break;
            default:
                MessageBox::error(this, QStringLiteral("خطا"), message);
                return false;
        }
        if (result.question == database::NewReportQuestion::closed_period) {
            if (!MessageBox::question(this, QStringLiteral("تأیید دوره بسته"), message)) {
                return false;
            }
            answers.closed_period = true;
            continue;
        }
        const QString question =
            QStringLiteral(
                "⚠️ برای این تاریخ، ناحیه و شرح کار قبلاً گزارشی با مقدار %1 ثبت "
                "شده "
                "است. باز هم ثبت شود؟\n\n👤 ثبت‌کننده: %2")
                .arg(QString::fromStdString(
                         number_text::plain(result.duplicate ? result.duplicate->quantity : 0.0)),
                     QString::fromStdString(result.duplicate_saved_by));
        if (!MessageBox::question(this, QStringLiteral("تأیید ثبت تکراری"), question)) {
            return false;
        }
        answers.duplicate = true;
    }
}

void ProjectReportApp::open_report_history() {
    try {
        (new ReportHistoryWindow(root(), user_id.value_or(0), user_level))->show();
    } catch (const std::exception& e) {
        MessageBox::error(
            root(), QStringLiteral("خطا"),
            QStringLiteral("❌ خطا در باز کردن تاریخچه: ") + QString::fromUtf8(e.what()));
    }
}

void ProjectReportApp::open_period_locks() {
    try {
        (new PeriodLockWindow(root(), user_id.value_or(0), user_level))->show();
    } catch (const std::exception& e) {
        MessageBox::error(
            root(), QStringLiteral("خطا"),
            QStringLiteral("❌ خطا در باز کردن بستن دوره: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace ui
