// The entry form at a clerk's pace: the item search.

#include "ui/main_window/gui.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "store/entry_context.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/main_window/entry_form.hpp"
#include "ui/main_window/item_cascade.hpp"
#include "ui/main_window/item_search_field.hpp"
#include "ui/main_window/today_reports_panel.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <exception>

namespace ui {

namespace {

constexpr std::size_t RECENT_ITEMS = 30;

// An item of the search or of a report that the catalogue lists no longer hold.
const QString ITEM_NOT_IN_LISTS = QStringLiteral(
    "❌ این آیتم در فهرست‌ها نیست؛ فهرست‌ها را دوباره "
    "بارگذاری "
    "کنید");

}  // namespace

void ProjectReportApp::load_search_items() {
    try {
        form_->search_entry()->set_items(session_.catalogue().get_catalogue_items());
        form_->search_entry()->set_recent(user_id ? session_.entry().get_recent_descriptions(
                                                        std::to_string(*user_id), RECENT_ITEMS)
                                                  : std::vector<std::string>{});
    } catch (const std::exception& e) {
        set_status(error_text(QStringLiteral("❌ خطا: "), e), style::RED);
    }
}

void ProjectReportApp::on_search_item_chosen(int position) {
    if (position < 0 ||
        static_cast<std::size_t>(position) >= form_->search_entry()->index().size()) {
        return;
    }
    const item_search::Item item =
        form_->search_entry()->index().item(static_cast<std::size_t>(position));
    form_->today_panel()->forget_chosen();
    if (!cascade_->choose_item(item.main, item.submain1, item.submain2, item.description1)) {
        set_status(ITEM_NOT_IN_LISTS, style::RED);
    }
}

void ProjectReportApp::load_today_list() {
    if (!user_id) {
        return;
    }
    try {
        form_->today_panel()->show_today(session_.entry().get_reports_saved_on(
            std::to_string(*user_id), QDate::currentDate().toString(Qt::ISODate).toStdString()));
    } catch (const std::exception&) {
        // The list keeps what it showed.
    }
}

void ProjectReportApp::copy_previous_day() {
    if (!user_id) {
        return;
    }
    try {
        const std::string user = std::to_string(*user_id);
        const auto day = session_.entry().get_last_work_day_before(
            user, QDate::currentDate().toString(Qt::ISODate).toStdString());
        if (!day) {
            set_status(QStringLiteral("ℹ️ روز کاری قبلی یافت نشد"),
                       style::BLUE);
            return;
        }
        auto rows = session_.entry().get_reports_saved_on(user, *day);
        const auto count = static_cast<qulonglong>(rows.size());
        form_->today_panel()->set_pending(std::move(rows));
        set_status(
            QStringLiteral("📋 %1 ثبت از روز %2 آماده است؛ هر سطر را با دوبار کلیک در فرم بیاورید "
                           "و با «💾 ثبت گزارش» ثبت کنید")
                .arg(count)
                .arg(q(date_utils::to_jalali_display(*day))),
            style::BLUE);
    } catch (const std::exception& e) {
        set_status(error_text(QStringLiteral("❌ خطا: "), e), style::RED);
    }
}

void ProjectReportApp::fill_form_from(const database::ReportRow& row) {
    if (user_level == 0) {
        return;
    }
    const QString area = q(row.area.value_or(""));
    if (!area.isEmpty()) {
        combo::set_text(form_->area_combo(), area);
        on_area_change();
    }
    if (!cascade_->choose_item(row.main, row.submain1, row.submain2, row.description1)) {
        set_status(ITEM_NOT_IN_LISTS, style::RED);
        return;
    }
    // After the cascade, which empties the quantity.
    form_->quantity_entry()->setText(QString::number(row.quantity, 'g', 15));
    form_->remark_entry()->setText(q(row.remark.value_or("")));
    form_->quantity_entry()->setFocus();
    form_->quantity_entry()->selectAll();
}

void ProjectReportApp::after_report_saved() {
    form_->today_panel()->confirm_chosen();
    load_today_list();
    if (user_id) {
        try {
            form_->search_entry()->set_recent(
                session_.entry().get_recent_descriptions(std::to_string(*user_id), RECENT_ITEMS));
        } catch (const std::exception&) {
            // The search keeps the recent items it had.
        }
    }
    save_entry_context();
}

void ProjectReportApp::restore_entry_context() {
    if (!user_id) {
        return;
    }
    try {
        const auto context = session_.entry().get_entry_context(std::to_string(*user_id));
        if (context) {
            if (combo::choices(form_->area_combo()).contains(q(context->area))) {
                combo::set_text(form_->area_combo(), q(context->area));
            }
            const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
            if (context->date_set_on == today && !context->entry_date.empty()) {
                form_->date_entry()->setText(q(context->entry_date));
            }
        }
    } catch (const std::exception&) {
        // The form starts as it would without a context.
    }
    // From now on every change of area or date is kept.
    context_timer_ = new QTimer(this);
    context_timer_->setSingleShot(true);
    context_timer_->setInterval(500);
    connect(context_timer_, &QTimer::timeout, this, &ProjectReportApp::save_entry_context);
    connect(form_->date_entry(), &QLineEdit::textChanged, context_timer_,
            qOverload<>(&QTimer::start));
    connect(combo::choice_signal(form_->area_combo()), &combo::ChoiceSignal::chosen, this,
            &ProjectReportApp::save_entry_context);
}

void ProjectReportApp::save_entry_context() {
    if (!user_id) {
        return;
    }
    if (context_timer_) {
        context_timer_->stop();
    }
    try {
        session_.entry().save_entry_context(
            std::to_string(*user_id),
            {trimmed(combo::text(form_->area_combo())), trimmed(form_->date_entry()->text()),
             QDate::currentDate().toString(Qt::ISODate).toStdString()});
    } catch (const std::exception&) {
        // The context is a convenience: the form works on without it.
    }
}

void ProjectReportApp::setup_keyboard() {
    // Shown values, not inputs: reached by the mouse, passed over by Tab and Enter.
    for (QWidget* shown : std::initializer_list<QWidget*>{
             form_->user_id_entry(), form_->desc_text(), form_->desc2_text()}) {
        shown->setFocusPolicy(Qt::ClickFocus);
    }
    // The fields are made from top to bottom, so the focus chain already
    // follows the form; reordering it would break the chain of the lists,
    // whose line edits are focus children of their own.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    save->setObjectName(QStringLiteral("save_shortcut"));
    connect(save, &QShortcut::activated, this, [this] {
        // As the button: not for a user whose level hides or disables it.
        if (btn_save_->isVisible() && btn_save_->isEnabled()) {
            save_report();
        }
    });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setObjectName(QStringLiteral("find_shortcut"));
    connect(find, &QShortcut::activated, this, [this] {
        if (form_->search_entry()->isEnabled()) {
            form_->search_entry()->setFocus(Qt::ShortcutFocusReason);
            form_->search_entry()->selectAll();
        }
    });

    // Today's list, here because it needs the user and the form complete.
    connect(form_->today_panel(), &TodayReportsPanel::line_chosen, this,
            &ProjectReportApp::fill_form_from);
    connect(form_->today_panel(), &TodayReportsPanel::copy_requested, this,
            &ProjectReportApp::copy_previous_day);
    form_->today_panel()->copy_button()->setEnabled(user_level != 0 && user_id.has_value());
    load_today_list();
}

}  // namespace ui
