// Saving a daily report and the running totals beside the form.

#include "ui/main_window/gui.hpp"
#include "ui/support/qt_text.hpp"

#include "app/core/typed_quantity.hpp"
#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <exception>

namespace ui {

namespace {

bool is_known_area(const QString& area) {
    const std::vector<std::string> areas = database::get_all_areas();
    return std::find(areas.begin(), areas.end(), s(area)) != areas.end();
}

}  // namespace

QString format_total(double value) { return QString::fromStdString(number_text::thousands(value)); }

void ProjectReportApp::save_report() {
    const QString title = QStringLiteral("خطا");
    const QString user_id_text = user_id ? QString::number(*user_id) : QString();

    const QString date = date_entry->text().trimmed();
    const QString area = combo::text(area_combo).trimmed();
    const QString main = combo::text(main_combo).trimmed();
    const QString submain1 = combo::text(submain1_combo).trimmed();
    const QString submain2 = combo::text(submain2_combo).trimmed();
    const QString description = combo::text(desc_combo).trimmed();
    // The checks shared with the edit dialog and the tool.
    const report_rules::CheckedEntry checked =
        report_rules::check_entry({date, area, main, submain1, submain2, description,
                                   typed_quantity::normalise(quantity_entry->text())});
    if (!checked.ok()) {
        MessageBox::error(this, title, QString::fromStdString(checked.error));
        return;
    }

    const auto details =
        database::get_item_details(s(main), s(submain1), s(submain2), s(description));
    if (!details) {
        MessageBox::error(this, title, QStringLiteral("❌ اطلاعات آیتم یافت نشد!"));
        return;
    }

    // A typed area outside the areas table would start totals of its own.
    if (!is_known_area(area) &&
        !MessageBox::question(this, QStringLiteral("تأیید"),
                              QStringLiteral("⚠️ ناحیه '%1' در فهرست نواحی نیست. با این حال ثبت "
                                             "شود؟")
                                  .arg(area))) {
        return;
    }

    database::ReportRecord record;
    record.report_date = checked.report_date;
    record.area = s(area);
    record.main = s(main);
    record.submain1 = s(submain1);
    record.submain2 = s(submain2);
    record.description1 = s(description);
    record.description2 = details->description2.value_or("");
    record.unit = details->unit;
    record.quantity = checked.quantity;
    record.contract_no = details->contract_no;
    record.user_id = s(user_id_text);
    record.remark = s(remark_entry->text().trimmed());

    try {
        if (!store_new_report(record)) {
            return;
        }
        after_report_saved();
        MessageBox::information(this, QStringLiteral("موفقیت"),
                                QStringLiteral("✅ گزارش با موفقیت ثبت شد!"));
        clear_form();
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        MessageBox::error(this, title, QStringLiteral("❌ خطا در ثبت گزارش: %1").arg(error));
        style::set_status(status_label, QStringLiteral("❌ خطا: %1").arg(error), style::RED);
    }
}

void ProjectReportApp::update_total_display(const QString& description1, const QString& submain2) {
    try {
        const QString area = combo::text(area_combo).trimmed();
        const QString description =
            !description1.isEmpty() ? description1 : combo::text(desc_combo).trimmed();
        const QString submain2_var = combo::text(submain2_combo).trimmed();
        if (!description.isEmpty()) {
            const double all = database::get_total_by_description(s(description));
            const QString in_area =
                area.isEmpty()
                    ? QStringLiteral("0")
                    : format_total(database::get_total_by_description(s(description), s(area)));
            total_all_label->setText(format_total(all));
            total_area_label->setText(in_area);
        } else if (!submain2.isEmpty() || !submain2_var.isEmpty()) {
            const QString group = !submain2.isEmpty() ? submain2 : submain2_var;
            const auto sum = [&](const std::string& in_area) {
                double total = 0.0;
                for (const auto& row : database::get_total_by_submain2(s(group), in_area)) {
                    total += row.total_quantity;
                }
                return total;
            };
            const double all = sum({});
            const QString in_area =
                area.isEmpty() ? QStringLiteral("0") : format_total(sum(s(area)));
            total_all_label->setText(format_total(all));
            total_area_label->setText(in_area);
        } else {
            total_all_label->setText(QStringLiteral("0"));
            total_area_label->setText(QStringLiteral("0"));
        }
    } catch (...) {
        total_all_label->setText(QStringLiteral("خطا"));
        total_area_label->setText(QStringLiteral("خطا"));
    }
}

void ProjectReportApp::on_area_change() {
    const QString description = combo::text(desc_combo);
    const QString submain2 = combo::text(submain2_combo);
    if (!description.isEmpty()) {
        update_total_display(description, submain2);
    } else if (!submain2.isEmpty()) {
        update_total_display(QString(), submain2);
    }
}

}  // namespace ui
