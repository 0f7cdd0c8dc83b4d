/*
 * Shows an application-modal window that lists the closed periods and lets the user close another
 * or reopen one. The constructor builds the widgets and then fills the list; load_locks keeps the
 * fetched closures in locks_ and draws them in the same order, so a table row number doubles as an
 * index into locks_. Closing and reopening both check their input, then hand a store call to
 * apply_change, which runs it and reloads the list on success. Dates are converted to Jalali for
 * display only, while locks_ and the store calls keep the stored form.
 */
#include "ui/corrections/period_lock_window.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "app/wording/outcome_wording.hpp"
#include "ui/support/worded.hpp"
#include "ui/widgets/bidi_text.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <map>

namespace ui {

namespace {

// Display text only. The choice itself travels as empty item data in the combo and as an absent
// area in the store calls, so rewording this does not change what gets closed.
const QString ALL_AREAS = QStringLiteral("همه نواحی");

// The item is created without an owner; setItem hands it to the table, which deletes it when the
// row goes.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

}  // namespace

// The user id and level are fixed here in actor_ and accompany each closing or reopening sent to
// the store. create_widgets has to run before load_locks, which writes to the table and the status
// label.
PeriodLockWindow::PeriodLockWindow(database::Session& session, QWidget* owner, std::int64_t user_id,
                                   std::int64_t user_level)
    : QWidget(owner, Qt::Window), session_(session), actor_{user_id, user_level} {
    // Closing destroys the window, so it must be created with new, and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName("period_lock_window");
    setWindowTitle(QStringLiteral("🔒 بستن دوره"));
    resize(640, 480);
    style::set_background(this);
    create_widgets();
    load_locks();
}

void PeriodLockWindow::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(15, 10, 15, 10);
    root->addWidget(
        style::label(QStringLiteral("🔒 بستن دوره"), style::titr(14, true), style::HEADING, this), 0,
        Qt::AlignHCenter);
    root->addWidget(style::label(
        QStringLiteral(
            "💡 گزارش‌های ناحیه تا تاریخ انتخاب‌شده بسته "
            "می‌شود؛ کاربر عادی دیگر نمی‌تواند آن‌ها را تغییر "
            "دهد."),
        style::nazanin(9), style::HINT, this));

    auto* form = new QFormLayout();
    area_combo_ = new QComboBox(this);
    area_combo_->setObjectName("area_combo");
    area_combo_->setFont(style::arial(10));
    // The empty data marks "every area"; lock_period turns it into std::nullopt.
    area_combo_->addItem(ALL_AREAS, QString());
    try {
        // The area name is stored as item data too, because lock_period reads the data and not the
        // visible text.
        for (const std::string& area : session_.areas().get_all_areas()) {
            area_combo_->addItem(q(area), q(area));
        }
        align_entries_right(area_combo_);
    } catch (const std::exception& e) {
        // Only "every area" can be closed.
        show_store_failure(this, QStringLiteral("خطا در خواندن نواحی"), e);
    }
    date_entry_ = new QLineEdit(this);
    date_entry_->setObjectName("date_entry");
    date_entry_->setFont(style::arial(10));
    date_entry_->setText(q(date_utils::get_today_jalali()));
    form->addRow(style::label(QStringLiteral("📍 ناحیه:"), style::nazanin(11), {}, this),
                 area_combo_);
    form->addRow(style::label(QStringLiteral("📅 بسته تا تاریخ:"), style::nazanin(11), {}, this),
                 date_entry_);
    root->addLayout(form);
    auto* lock_button = style::button(QStringLiteral("🔒 بستن دوره"), style::DELETE,
                                      style::nazanin(10, true), 20, 6, this);
    lock_button->setObjectName("lock_button");
    root->addWidget(lock_button, 0, Qt::AlignHCenter);
    connect(lock_button, &QPushButton::clicked, this, &PeriodLockWindow::lock_period);

    root->addWidget(style::label(QStringLiteral("📋 دوره‌های بسته:"),
                                 style::nazanin(11, true), style::HEADING, this));
    locks_table_ = new QTableWidget(0, 4, this);
    locks_table_->setObjectName("locks_table");
    locks_table_->setHorizontalHeaderLabels({QStringLiteral("ناحیه"), QStringLiteral("تا تاریخ"),
                                             QStringLiteral("بسته‌شده توسط"),
                                             QStringLiteral("زمان بستن")});
    locks_table_->verticalHeader()->hide();
    locks_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    locks_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // unlock_selected takes only the first selected range, so the table allows one row at a time.
    locks_table_->setSelectionMode(QAbstractItemView::SingleSelection);
    locks_table_->horizontalHeader()->setStretchLastSection(true);
    // Only the first three columns get a fixed width; the last one stretches. At a window width of
    // 640, less two margins of 15, the three take 390 and leave roughly 220 for the closing time.
    for (int c = 0; c < 3; ++c) {
        locks_table_->setColumnWidth(c, 130);
    }
    root->addWidget(locks_table_, 1);

    status_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    status_label_->setObjectName("status_label");
    root->addWidget(status_label_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* unlock = style::button(QStringLiteral("🔓 بازگشایی دوره"), style::CHANGE,
                                 style::nazanin(10, true), 20, 8, this);
    unlock->setObjectName("unlock_button");
    auto* close_button = style::button(QStringLiteral("✖️ بستن"), style::CLOSE,
                                       style::nazanin(10, true), 20, 8, this);
    close_button->setObjectName("close_button");
    buttons->addWidget(unlock);
    buttons->addWidget(close_button);
    buttons->addStretch(1);
    root->addLayout(buttons);
    connect(unlock, &QPushButton::clicked, this, &PeriodLockWindow::unlock_selected);
    connect(close_button, &QPushButton::clicked, this, &PeriodLockWindow::close);
}

void PeriodLockWindow::load_locks() {
    try {
        locks_ = session_.closures().get_period_locks();
        // Maps account ids to usernames, keyed by text because locked_by is compared as text: an
        // account with id 7 is found under "7".
        std::map<std::string, std::string> names;
        for (const database::UserRow& u : session_.accounts().get_all_users()) {
            names[std::to_string(u.id)] = u.username;
        }
        // Dropping to zero rows first deletes the old items, so nothing from the previous list
        // survives into the new one.
        locks_table_->setRowCount(0);
        locks_table_->setRowCount(static_cast<int>(locks_.size()));
        for (size_t i = 0; i < locks_.size(); ++i) {
            const database::PeriodLock& lock = locks_[i];
            const int r = static_cast<int>(i);
            const auto name = names.find(lock.locked_by);
            locks_table_->setItem(r, 0, cell(lock.area ? q(*lock.area) : ALL_AREAS));
            locks_table_->setItem(r, 1, cell(q(date_utils::to_jalali_display(lock.through_date))));
            // When no account matches, the raw locked_by value is shown in place of a username.
            locks_table_->setItem(r, 2,
                                  cell(q(name == names.end() ? lock.locked_by : name->second)));
            locks_table_->setItem(r, 3,
                                  cell(q(date_utils::to_jalali_time_display(lock.locked_at))));
        }
        style::set_status(status_label_,
                          QStringLiteral("📊 %1 دوره بسته").arg(static_cast<qint64>(locks_.size())),
                          style::BLUE);
    } catch (const std::exception& e) {
        MessageBox::error(
            this, QStringLiteral("خطا"),
            error_text(
                QStringLiteral("❌ خطا در بارگذاری دوره‌های بسته: "),
                e));
    }
}

void PeriodLockWindow::lock_period() {
    // An entry that gives no stored date ends here, before any question is asked or the store is
    // called.
    const auto through = report_rules::stored_date(date_entry_->text().trimmed());
    if (!through) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ تاریخ وارد شده معتبر نیست!"));
        return;
    }
    const QString area = area_combo_->currentData().toString();
    const std::optional<std::string> area_value =
        area.isEmpty() ? std::nullopt : std::optional<std::string>(area.toStdString());
    // Closing every area at once stops every clerk: asked first, Enter keeps it open.
    if (!area_value &&
        !MessageBox::question(
            this, QStringLiteral("تأیید بستن دوره"),
            QStringLiteral(
                "🔒 دوره همه نواحی تا %1 بسته شود؟ پس از آن کاربران عادی در "
                "هیچ ناحیه‌ای گزارشی از این دوره ثبت یا تغییر "
                "نمی‌دهند.")
                .arg(q(date_utils::to_jalali_display(*through))),
            MessageBox::Default::no)) {
        return;
    }
    // Capturing by reference works because apply_change calls the function before it returns,
    // while these locals still exist.
    apply_change([&] { return session_.closures().lock_period(actor_, area_value, *through); },
                 QStringLiteral("❌ خطا در بستن دوره: "));
}

void PeriodLockWindow::unlock_selected() {
    const QList<QTableWidgetSelectionRange> ranges = locks_table_->selectedRanges();
    // The row must also exist in locks_: with three closures, rows 0 to 2 pass and anything higher
    // is treated like no selection.
    if (ranges.isEmpty() || static_cast<size_t>(ranges.front().topRow()) >= locks_.size()) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ لطفاً یک دوره بسته را انتخاب کنید!"));
        return;
    }
    // Taken as a copy, so the closure named in the question is the one sent to the store even if
    // locks_ is refilled in between.
    const database::PeriodLock lock = locks_[static_cast<size_t>(ranges.front().topRow())];
    if (!MessageBox::question(
            this, QStringLiteral("تأیید بازگشایی"),
            QStringLiteral("🔓 دوره %1 بازگشایی شود؟").arg(q(wording::closure_name(lock))),
            MessageBox::Default::no)) {
        return;
    }
    // A closure is identified to the store by its area and end date together; an absent area means
    // the closure over all areas.
    apply_change(
        [&] { return session_.closures().unlock_period(actor_, lock.area, lock.through_date); },
        QStringLiteral("❌ خطا در بازگشایی دوره: "));
}

void PeriodLockWindow::apply_change(const std::function<database::ChangeResult()>& change,
                                    const QString& failure_lead) {
    try {
        const database::ChangeResult result = change();
        // A refusal shows the store's own notice and leaves the list and status line as they were;
        // failure_lead is used only for exceptions.
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            return;
        }
        // The reload comes first because load_locks writes the closure count to the same status
        // label and would overwrite the green success notice.
        load_locks();
        style::set_status(status_label_, worded(result.notice), style::GREEN);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"), error_text(failure_lead, e));
    }
}

}  // namespace ui
