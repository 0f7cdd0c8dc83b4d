// The report viewer's edit and delete buttons: they act on the selected row,
// show only for levels that may change reports, and are disabled for a row
// that the user may not change.

#include "ui/reports/report_viewer.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "store/corrections.hpp"
#include "store/report_rules.hpp"
#include "ui/support/confirm_retry.hpp"
#include "ui/support/message_box.hpp"
#include "ui/widgets/row_selection.hpp"
#include "ui/corrections/report_edit_dialog.hpp"
#include "ui/reports/report_rows_model.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <exception>

namespace ui {

namespace {}  // namespace

// Adds the edit and delete buttons to `row`, or leaves both pointers null for a level that may
// change no report at all; update_edit_buttons tests for that null. The table must already have
// its model set, because the connections below use the table's selection model.
void ReportViewer::create_edit_buttons(QBoxLayout* row) {
    if (!report_rules::may_change_some(user_level_)) {
        return;
    }
    const auto make = [&](const QString& text, const char* color, const char* name) {
        auto* b = style::button(text, color, style::nazanin(10, true), 20, 8, this);
        b->setObjectName(name);
        // Nothing is selected yet, so both start disabled with the same tooltip that
        // update_edit_buttons gives for an empty selection.
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("یک گزارش را در جدول انتخاب کنید."));
        row->addWidget(b);
        return b;
    };
    edit_button_ = make(QStringLiteral("✏️ ویرایش"), style::CHANGE, "edit_button");
    delete_button_ = make(QStringLiteral("🗑️ حذف"), style::DELETE, "delete_button");
    connect(edit_button_, &QPushButton::clicked, this, &ReportViewer::edit_selected);
    connect(delete_button_, &QPushButton::clicked, this, &ReportViewer::delete_selected);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReportViewer::update_edit_buttons);
    // A model reset clears the selection without emitting selectionChanged, so without this
    // connection the buttons could stay enabled with no row selected.
    connect(model_, &QAbstractItemModel::modelReset, this, &ReportViewer::update_edit_buttons);
}

// A missing user id is passed on as 0.
database::Actor ReportViewer::actor() const { return {user_id_.value_or(0), user_level_}; }

// Returns null unless exactly one row is selected. The pointer leads into the model's own rows, so
// it must not be kept across anything that may replace them.
const database::ReportRow* ReportViewer::selected_row() const {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.size() != 1) {
        return nullptr;
    }
    // A negative row would become a huge unsigned value here and fail the bound check on the next
    // line.
    const auto index = static_cast<size_t>(selected.front().row());
    return index < shown_rows().size() ? &shown_rows()[index] : nullptr;
}

void ReportViewer::update_edit_buttons() {
    if (!edit_button_) {
        return;
    }
    bool may = false;
    QString why = QStringLiteral("یک گزارش را در جدول انتخاب کنید.");
    if (const database::ReportRow* row = selected_row()) {
        try {
            // The closure is looked up by the row's own date and area, with a missing area
            // searched as an empty string.
            const auto closure =
                session_.closures().find_closure(row->report_date, row->area.value_or(""));
            const report_rules::Decision decision =
                report_rules::may_change(actor(), row->user_id, closure);
            // Only a refusal disables the buttons. A row whose change needs a further confirmation
            // stays enabled, and delete_selected asks for it when the deletion is tried.
            may = decision.verdict != report_rules::Verdict::refused;
            why = worded(decision.notice);
        } catch (const std::exception& e) {
            // If the check itself fails, the buttons stay disabled and the tooltip carries the
            // error.
            may = false;
            why = error_text(QStringLiteral("❌ خطا در بررسی اجازه تغییر: "), e);
            show_store_failure(
                this, QStringLiteral("خطا در خواندن دوره‌های بسته"), e);
        }
    }
    for (QPushButton* b : {edit_button_, delete_button_}) {
        b->setEnabled(may);
        b->setToolTip(may ? QString() : why);
    }
}

// Edits a copy of the shown rows and hands the whole list back to display_reports, so the store is
// not queried again. A replaced row keeps its index, and an id that is not in the list leaves the
// rows as they were.
void ReportViewer::replace_shown_row(std::int64_t id,
                                     const std::optional<database::ReportRow>& row) {
    std::vector<database::ReportRow> rows = shown_rows();
    // Stays at -1 when the row was removed or not found, which means there is nothing to select
    // again.
    int kept = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) {
            if (row) {
                rows[i] = *row;
                kept = static_cast<int>(i);
            } else {
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        }
    }
    // Compared before display_reports takes the shortened list, because afterwards shown_rows
    // would no longer give the old size.
    const bool removed = rows.size() < shown_rows().size();
    display_reports(std::move(rows));
    // The stored total follows a deletion, so 120 becomes 119, and it never drops below zero. An
    // edit leaves it alone.
    if (removed && count_total_) {
        *count_total_ = std::max<std::int64_t>(0, *count_total_ - 1);
    }
    show_count();
    // Displaying the list again loses the selection, so an edited row is selected anew and its
    // buttons are worked out again.
    if (kept >= 0) {
        select_row(table_, kept);
    }
}

void ReportViewer::edit_selected() {
    const database::ReportRow* row = selected_row();
    if (!row) {
        return;
    }
    try {
        // The dialog is opened with show(), so this method returns while it is still open. The
        // callback runs later, when the dialog reports the stored row, and puts that row in the
        // table before the signal goes out.
        auto* dialog = new ReportEditDialog(
            session_, this, *row, actor(), [this](const database::ReportRow& stored) {
                replace_shown_row(stored.id, stored);
                Q_EMIT reports_changed();
                style::set_status(status_label_,
                                  QStringLiteral("✅ گزارش %1 ویرایش شد").arg(stored.id),
                                  style::GREEN);
            });
        dialog->show();
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در ویرایش گزارش: "), e));
    }
}

void ReportViewer::delete_selected() {
    const database::ReportRow* row = selected_row();
    if (!row) {
        return;
    }
    // A copy, because the pointer leads into the model's rows and those may be replaced while the
    // questions below are open.
    const database::ReportRow target = *row;
    // All five values go into a single arg() call, so text such as "%1" inside a description is
    // not taken for a placeholder.
    const QString question =
        QStringLiteral(
            "🗑️ این گزارش حذف شود؟\n\n📅 تاریخ: %1\n📍 ناحیه: "
            "%2\n📝 "
            "شرح "
            "کار: "
            "%3\n"
            "🔢 مقدار: %4 %5")
            .arg(q(date_utils::to_jalali_display(target.report_date)), q(target.area.value_or("")),
                 q(target.description1), q(number_text::plain(target.quantity)), q(target.unit));
    if (!MessageBox::question(this, QStringLiteral("تأیید حذف"), question,
                              MessageBox::Default::no)) {
        return;
    }
    try {
        // The deletion is passed as a function of `confirmed`, so it can be tried again once the
        // user has agreed to change a closed period.
        const database::ChangeResult result =
            confirm_and_retry(this, QStringLiteral("تأیید دوره بسته"), [&](bool confirmed) {
                return session_.corrections().delete_report(actor(), target.id, confirmed);
            });
        // Still being at confirm here means the extra question was not accepted, so the row stays
        // and no error is shown.
        if (result.outcome == database::Outcome::confirm) {
            return;
        }
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            return;
        }
        // The empty optional takes the row out of the table; this happens only after the store has
        // reported the deletion done.
        replace_shown_row(target.id, std::nullopt);
        Q_EMIT reports_changed();
        style::set_status(status_label_, worded(result.notice), style::GREEN);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در حذف گزارش: "), e));
    }
}

}  // namespace ui
