// Saving a daily report, with the questions the store asks before it is
// stored (closed period, duplicate), and the running totals beside the form.

#include "ui/main_window/gui.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "store/database.hpp"
#include "store/corrections.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/main_window/entry_form.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/report_entry.hpp"
#include "ui/support/style.hpp"
#include "app/core/logging.hpp"
#include "ui/support/worded.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <exception>

namespace ui {

namespace {

// Reads the areas again on each call, so one added since the form was opened counts. The
// comparison is exact: a name differing in a single character is unknown, which is why the caller
// trims the area first.
bool is_known_area(const database::Session& session, const QString& area) {
    const std::vector<std::string> areas = session.areas().get_all_areas();
    return std::find(areas.begin(), areas.end(), s(area)) != areas.end();
}

}  // namespace

QString format_total(double value) { return QString::fromStdString(number_text::thousands(value)); }

// Runs in stages that can each stop it: the shared checks, the question about an unlisted area,
// then the store's own questions. A stop at any of them returns before clear_form, so what the
// user typed stays for correction.
void ProjectReportApp::save_report() {
    const QString title = QStringLiteral("خطا");
    // Read once, so the checks, the area question and the stored record all work from the same
    // values.
    const ReportEntry entry = form_->entry();
    // The checks and the record shared with the edit dialog.
    const AssembledReport assembled = assemble_report(session_, entry);
    if (!assembled.record) {
        MessageBox::error(this, title, assembled.error);
        return;
    }

    // A typed area outside the areas table would start totals of its own.
    const QString area = entry.area.trimmed();
    // The list is consulted first, so a listed area is saved without a question. The preselected
    // answer is no, which makes keeping a mistyped area a deliberate choice.
    if (!is_known_area(session_, area) &&
        !MessageBox::question(this, QStringLiteral("تأیید"),
                              QStringLiteral("⚠️ ناحیه '%1' در فهرست "
                                             "نواحی نیست. با این حال ثبت "
                                             "شود؟")
                                  .arg(area),
                              MessageBox::Default::no)) {
        return;
    }

    // A copy, because the user still has to be added. The record holds the user id as text, empty
    // when nobody is logged in, whereas the Actor in store_new_report uses 0 for that case.
    database::ReportRecord record = *assembled.record;
    record.user_id = user_id ? std::to_string(*user_id) : std::string();

    try {
        // False covers both a declined question and a refusal; any refusal has already been shown
        // by then, so nothing more is said here.
        if (!store_new_report(record)) {
            return;
        }
        // Has to come before clear_form: it saves the entry context by reading the area and date
        // off the form.
        after_report_saved();
        MessageBox::information(this, QStringLiteral("موفقیت"),
                                QStringLiteral("✅ گزارش با موفقیت ثبت شد!"));
        // Also resets the totals through update_total_display, so the item's totals can only be
        // filled in afterwards. They are taken from the record rather than from the form just
        // cleared.
        clear_form();
        // The panel sums the item just saved, its new report included.
        update_total_display(q(record.description1), q(record.submain2));
    } catch (const std::exception& e) {
        MessageBox::error(this, title, error_text(QStringLiteral("❌ خطا در ثبت گزارش: "), e));
        set_status(error_text(QStringLiteral("❌ خطا: "), e), style::RED);
    }
}

// An argument wins over the list it stands for, and a description wins over a group. With no
// arguments, an empty description list and group "G" chosen, the sums are those of "G"; with a
// description present the group is not looked at.
void ProjectReportApp::update_total_display(const QString& description1, const QString& submain2) {
    try {
        const QString area = combo::text(form_->area_combo()).trimmed();
        const QString description =
            !description1.isEmpty() ? description1 : combo::text(form_->desc_combo()).trimmed();
        const QString submain2_var = combo::text(form_->submain2_combo()).trimmed();
        if (!description.isEmpty()) {
            const double all = session_.reports().get_total_by_description(s(description));
            // Without an area there is nothing to query, and the plain "0" differs from a queried
            // sum of zero, which format_total writes with two decimals.
            const QString in_area = area.isEmpty()
                                        ? QStringLiteral("0")
                                        : format_total(session_.reports().get_total_by_description(
                                              s(description), s(area)));
            form_->set_totals(format_total(all), in_area);
        } else if (!submain2.isEmpty() || !submain2_var.isEmpty()) {
            const QString group = !submain2.isEmpty() ? submain2 : submain2_var;
            // The store returns several rows for a group, so they are added up here: rows of 12
            // and 8.5 give 20.5, shown as "20.50". The overall figure comes from calling it with
            // an empty area.
            const auto sum = [&](const std::string& in_area) {
                double total = 0.0;
                for (const auto& row :
                     session_.reports().get_total_by_submain2(s(group), in_area)) {
                    total += row.total_quantity;
                }
                return total;
            };
            const double all = sum({});
            const QString in_area =
                area.isEmpty() ? QStringLiteral("0") : format_total(sum(s(area)));
            form_->set_totals(format_total(all), in_area);
        } else {
            form_->set_totals(QStringLiteral("0"), QStringLiteral("0"));
        }
    } catch (const std::exception& e) {
        qCWarning(ui_log).noquote() << "the totals could not be read:" << e.what();
        // Both figures are replaced, so totals of an earlier item cannot be mistaken for the
        // current ones. The exception ends here, which keeps a failed read after a save from being
        // reported by save_report as a failed save.
        form_->set_totals(QStringLiteral("خطا"), QStringLiteral("خطا"));
    }
}

// With neither a description nor a group chosen the totals are left as they are. fill_form_from
// calls this itself after setting the area from a report.
void ProjectReportApp::on_area_change() {
    const QString description = combo::text(form_->desc_combo());
    const QString submain2 = combo::text(form_->submain2_combo());
    if (!description.isEmpty()) {
        update_total_display(description, submain2);
    } else if (!submain2.isEmpty()) {
        update_total_display(QString(), submain2);
    }
}

bool ProjectReportApp::store_new_report(const database::ReportRecord& record) {
    const database::Actor actor{user_id.value_or(0), user_level};
    // Shared by reference with the save callback below, so each repeated attempt carries the
    // answers given so far.
    database::NewReportAnswers answers;
    // The store decides each question in the transaction that saves; each
    // answer is given back to it, which decides again on the rows as they
    // are then (another desktop may have closed the period meanwhile).
    const database::NewReportResult result = confirm_report_and_retry(
        this, answers,
        [&] { return session_.corrections().save_new_report(actor, record, answers); },
        [](const database::NewReportResult& asked) {
            // Other questions are put in the store's own words; only the duplicate is worded here,
            // to name the quantity already stored and who saved it. A result without the duplicate
            // row shows the quantity as 0.
            if (asked.question != database::NewReportQuestion::duplicate) {
                return worded(asked.notice);
            }
            return QStringLiteral(
                       "⚠️ برای این تاریخ، ناحیه و شرح کار قبلاً "
                       "گزارشی "
                       "با "
                       "مقدار "
                       "%1 "
                       "ثبت "
                       "شده "
                       "است. باز هم ثبت شود؟\n\n👤 ثبت‌کننده: %2")
                .arg(QString::fromStdString(
                         number_text::plain(asked.duplicate ? asked.duplicate->quantity : 0.0)),
                     QString::fromStdString(asked.duplicate_saved_by));
        });
    // An outcome of confirm at this point means the user said no, so it ends without a message,
    // while a refusal by the store is explained.
    switch (result.outcome) {
        case database::Outcome::done:
            return true;
        case database::Outcome::confirm:  // declined
            return false;
        default:
            MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            return false;
    }
}

}  // namespace ui
