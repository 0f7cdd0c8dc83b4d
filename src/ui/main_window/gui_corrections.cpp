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

namespace {

// "full name (user name)" of the account with this id text, or the text itself.
QString saved_by(const std::string& user_id) {
    for (const database::UserRow& u : database::get_all_users()) {
        if (std::to_string(u.id) == user_id) {
            return QStringLiteral("%1 (%2)").arg(QString::fromStdString(u.full_name),
                                                 QString::fromStdString(u.username));
        }
    }
    return QString::fromStdString(user_id);
}

}  // namespace

bool ProjectReportApp::confirm_new_report(const database::ReportRecord& record) {
    const database::Actor actor{user_id.value_or(0), user_level};
    const report_rules::Decision decision = report_rules::may_save_new(
        actor, database::find_closure(record.report_date, record.area));
    const QString message = QString::fromStdString(decision.message);
    if (decision.verdict == report_rules::Verdict::refused) {
        MessageBox::error(this, QStringLiteral("خطا"), message);
        return false;
    }
    if (decision.verdict == report_rules::Verdict::confirm &&
        !MessageBox::question(this, QStringLiteral("تأیید دوره بسته"), message)) {
        return false;
    }
    const auto duplicate =
        database::find_duplicate_report(record.report_date, record.area, record.description1);
    if (!duplicate) {
        return true;
    }
    const QString question =
        QStringLiteral("⚠️ برای این تاریخ، ناحیه و شرح کار قبلاً گزارشی با مقدار %1 ثبت شده "
                       "است. باز هم ثبت شود؟\n\n👤 ثبت‌کننده: %2")
            .arg(QString::fromStdString(number_text::plain(duplicate->quantity)),
                 saved_by(duplicate->user_id));
    return MessageBox::question(this, QStringLiteral("تأیید ثبت تکراری"), question);
}

void ProjectReportApp::open_report_history() {
    try {
        (new ReportHistoryWindow(root(), user_id.value_or(0), user_level))->show();
    } catch (const std::exception& e) {
        MessageBox::error(root(), QStringLiteral("خطا"),
                          QStringLiteral("❌ خطا در باز کردن تاریخچه: ") +
                              QString::fromUtf8(e.what()));
    }
}

void ProjectReportApp::open_period_locks() {
    try {
        (new PeriodLockWindow(root(), user_id.value_or(0), user_level))->show();
    } catch (const std::exception& e) {
        MessageBox::error(root(), QStringLiteral("خطا"),
                          QStringLiteral("❌ خطا در باز کردن بستن دوره: ") +
                              QString::fromUtf8(e.what()));
    }
}

}  // namespace ui
