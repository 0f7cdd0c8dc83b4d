/*
 * Lists recorded report changes for a date range and a user, with the selected one shown before
 * and after below. load_history() reads the list into entries_, and table row i stands for
 * entries_[i]; selection, details and restoring rely on that, so the table and the vector have to
 * change together. load_users() runs before the first listing because the names it collects
 * replace the user ids in both tables. A restore goes through the store and then reads the list
 * again. The export writes the entries held in memory with the filters they were read under,
 * whatever the filter fields contain by then.
 */
#include "ui/corrections/report_history_window.hpp"

#include "store/session.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/confirm_retry.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_texts.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

namespace ui {

namespace {

// Pale yellow, put behind the three cells of a changed field in the details table.
const QColor CHANGED_BACKGROUND(0xff, 0xf3, 0xcd);

// Makes an empty table that can be selected but not edited. Selecting one whole row at a time is
// what lets selected_entry() take the first selected range as the answer.
QTableWidget* make_table(const char* name, const QStringList& headings, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The last column takes the width left over, so neither table sets a width for it.
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The item has no owner until setItem() hands it to a table, so each result must be placed in one.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// The stored form of a typed filter date; an empty text is no bound.
std::optional<std::string> filter_date(const QString& typed, bool& valid) {
    // Both an empty and an unreadable text return no date, and valid tells them apart: blanks
    // leave it true and mean no bound, while a text that stored_date() rejects sets it to false.
    valid = true;
    if (typed.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const auto stored = report_rules::stored_date(typed.trimmed());
    valid = stored.has_value();
    return stored;
}

}  // namespace

// The user id and level become the actor that the restore button is judged by and that the store
// gets with a restore.
ReportHistoryWindow::ReportHistoryWindow(database::Session& session, QWidget* owner,
                                         std::int64_t user_id, std::int64_t user_level)
    : QWidget(owner, Qt::Window), session_(session), actor_{user_id, user_level} {
    // The window deletes itself on closing, so it must live on the heap.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName("report_history_window");
    setWindowTitle(QStringLiteral("📜 تاریخچه تغییرات"));
    resize(1000, 640);
    style::set_background(this);
    create_widgets();
    load_users();
    // The date fields are still empty and the user list stands on its first item, so the first
    // listing has no filter.
    load_history();
}

void ReportHistoryWindow::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);

    auto* bar = new QHBoxLayout();
    const auto entry = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFont(style::arial(10));
        e->setFixedWidth(style::char_width(e, 14));
        e->setPlaceholderText(QStringLiteral("1403-01-01"));
        return e;
    };
    // The two date fields take effect only through the filter button; typing in them reloads
    // nothing.
    from_entry_ = entry("from_entry");
    to_entry_ = entry("to_entry");
    user_combo_ = new QComboBox(this);
    user_combo_->setObjectName("user_combo");
    user_combo_->setFont(style::arial(10));
    user_combo_->setFixedWidth(style::char_width(user_combo_, 18));
    auto* apply = style::button(QStringLiteral("🔍 اعمال فیلتر"), style::CHANGE,
                                style::nazanin(10, true), 15, 5, this);
    apply->setObjectName("apply_filter_button");
    bar->addWidget(style::label(QStringLiteral("🔍 فیلتر:"), style::nazanin(11, true), {}, this));
    bar->addSpacing(20);
    bar->addWidget(style::label(QStringLiteral("از تاریخ:"), style::nazanin(10), {}, this));
    bar->addWidget(from_entry_);
    bar->addWidget(style::label(QStringLiteral("تا تاریخ:"), style::nazanin(10), {}, this));
    bar->addWidget(to_entry_);
    bar->addWidget(style::label(QStringLiteral("کاربر:"), style::nazanin(10), {}, this));
    bar->addWidget(user_combo_);
    bar->addWidget(apply);
    bar->addStretch(1);
    root->addLayout(bar);
    connect(apply, &QPushButton::clicked, this, &ReportHistoryWindow::load_history);

    auto* split = new QSplitter(Qt::Vertical, this);
    history_table_ =
        make_table("history_table",
                   {QStringLiteral("شناسه"), QStringLiteral("زمان"), QStringLiteral("کاربر"),
                    QStringLiteral("عمل"), QStringLiteral("شناسه گزارش"),
                    QStringLiteral("تأیید دوره بسته"), QStringLiteral("فیلدهای تغییریافته")},
                   split);
    details_table_ = make_table(
        "details_table",
        {QStringLiteral("فیلد"), QStringLiteral("پیش از تغییر"), QStringLiteral("پس از تغییر")},
        split);
    details_table_->setColumnWidth(0, 140);
    details_table_->setColumnWidth(1, 380);
    // Time and user get 160 pixels and the other four columns 100 each, 720 together. At the
    // starting width of 1000, less the margins of 10 on each side, about 260 remain for the
    // stretched column of changed fields.
    for (int c = 0; c < 6; ++c) {
        history_table_->setColumnWidth(c, c == 1 || c == 2 ? 160 : 100);
    }
    split->addWidget(history_table_);
    split->addWidget(details_table_);
    // The sizes act as proportions: the splitter shares out its real height as 200 to 360, which
    // gives the details more room than the list.
    split->setSizes({200, 360});
    root->addWidget(split, 1);
    connect(history_table_, &QTableWidget::itemSelectionChanged, this,
            &ReportHistoryWindow::show_selected);

    status_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    status_label_->setObjectName("status_label");
    root->addWidget(status_label_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    restore_button_ =
        style::button(QStringLiteral("♻️ بازیابی گزارش حذف‌شده"),
                      style::SAVE, style::nazanin(10, true), 20, 8, this);
    restore_button_->setObjectName("restore_button");
    // Needs restore_button_ to be assigned already. With nothing selected the button starts
    // disabled, with the reason in its tooltip.
    update_restore_button(nullptr);
    auto* excel = style::button(QStringLiteral("📊 خروجی Excel"), style::SAVE,
                                style::nazanin(10, true), 20, 8, this);
    excel->setObjectName("export_excel_button");
    auto* close_button = style::button(QStringLiteral("✖️ بستن"), style::DELETE,
                                       style::nazanin(10, true), 20, 8, this);
    close_button->setObjectName("close_button");
    for (QPushButton* b : {restore_button_, excel, close_button}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);
    connect(restore_button_, &QPushButton::clicked, this, &ReportHistoryWindow::restore_selected);
    connect(excel, &QPushButton::clicked, this, &ReportHistoryWindow::export_to_excel);
    connect(close_button, &QPushButton::clicked, this, &ReportHistoryWindow::close);
}

// Each item carries the user's id as text in its data, which load_history() passes on as the
// filter, while the visible text is the username. names_ holds the longer form for the tables:
// full name "Site Office" with username "office" becomes "Site Office (office)", and an empty full
// name leaves the username alone.
void ReportHistoryWindow::load_users() {
    // Clearing both first keeps a repeated call from listing users twice; it also sets the filter
    // back to everyone.
    names_.clear();
    user_combo_->clear();
    // The empty data of this item is what load_history() recognises as no user filter.
    user_combo_->addItem(QStringLiteral("همه"), QString());
    try {
        for (const database::UserRow& u : session_.accounts().get_all_users()) {
            const std::string id = std::to_string(u.id);
            names_[id] = u.full_name.empty() ? u.username : u.full_name + " (" + u.username + ")";
            user_combo_->addItem(q(u.username), q(id));
        }
    } catch (const std::exception& e) {
        // Ids are shown instead of names.
        show_store_failure(this, QStringLiteral("خطا در خواندن کاربران"), e);
    }
}

// The filters are checked before anything is read, and a wrong date, a reversed range or a failed
// read returns before the table is touched, so the earlier list stays on screen.
void ReportHistoryWindow::load_history() {
    bool from_ok = true;
    bool to_ok = true;
    const auto from = filter_date(from_entry_->text(), from_ok);
    const auto to = filter_date(to_entry_->text(), to_ok);
    if (!from_ok || !to_ok) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ تاریخ وارد شده معتبر نیست!"));
        return;
    }
    // The dates are compared as text, which gives date order only while the stored form has a
    // fixed width and begins with the year. Equal dates pass and select a single day.
    if (from && to && *from > *to) {
        MessageBox::error(
            this, QStringLiteral("خطا"),
            QStringLiteral(
                "❌ تاریخ شروع نباید از تاریخ پایان بزرگ‌تر "
                "باشد!"));
        return;
    }
    try {
        // An absent bound goes to the store as an empty text, and so does the choice of all users.
        entries_ = session_.corrections().get_report_history(
            from.value_or(""), to.value_or(""),
            user_combo_->currentData().toString().toStdString());
        // Kept in display form for the export. The user's name is taken only when a user was
        // really chosen, so the item for everyone leaves it empty.
        filters_ = {from ? date_utils::to_jalali_display(*from) : std::string(),
                    to ? date_utils::to_jalali_display(*to) : std::string(),
                    user_combo_->currentData().toString().isEmpty()
                        ? std::string()
                        : user_combo_->currentText().toStdString()};
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در بارگذاری تاریخچه: "), e));
        return;
    }
    // Going through zero rows drops the old items and the selection. Setting only the new count
    // could leave a row selected that now stands for another entry.
    history_table_->setRowCount(0);
    history_table_->setRowCount(static_cast<int>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
        const database::HistoryEntry& e = entries_[i];
        const int r = static_cast<int>(i);
        history_table_->setItem(r, 0, cell(QString::number(e.id)));
        history_table_->setItem(r, 1, cell(q(history_book::jalali_time(e.changed_at))));
        history_table_->setItem(r, 2, cell(q(history_book::user_name(names_, e.user_id))));
        history_table_->setItem(r, 3, cell(q(history_book::action_name(e.action))));
        // An entry need not belong to a report; its cell is then left empty.
        history_table_->setItem(r, 4,
                                cell(e.report_id ? QString::number(*e.report_id) : QString()));
        history_table_->setItem(r, 5, cell(e.confirmed_closed ? QStringLiteral("✔") : QString()));
        history_table_->setItem(r, 6, cell(q(history_book::changed_labels(e))));
    }
    // Nothing is selected after a reload, so the details and the button must not go on describing
    // an entry of the former list.
    details_table_->setRowCount(0);
    update_restore_button(nullptr);
    style::set_status(
        status_label_,
        QStringLiteral("📊 %1 تغییر یافت شد").arg(static_cast<qint64>(entries_.size())),
        style::GREEN);
}

// Returns a pointer into entries_, valid until load_history() replaces the list, or null when
// nothing is selected. Callers should take what they need from it before reloading.
const database::HistoryEntry* ReportHistoryWindow::selected_entry() const {
    const QList<QTableWidgetSelectionRange> ranges = history_table_->selectedRanges();
    if (ranges.isEmpty()) {
        return nullptr;
    }
    const auto row = static_cast<size_t>(ranges.front().topRow());
    // The bound check covers a selected row that has no entry behind it.
    return row < entries_.size() ? &entries_[row] : nullptr;
}

// The conditions are tried in order and the first that fails gives the tooltip, so a user who is
// no administrator sees that reason whatever is selected. The null check has to precede the look
// at the action.
void ReportHistoryWindow::update_restore_button(const database::HistoryEntry* entry) {
    QString why;
    if (!report_rules::is_administrator(actor_.level)) {
        why = worded(database::Reason::administrator_only);
    } else if (!entry) {
        why = QStringLiteral("یک حذف را در جدول انتخاب کنید.");
    } else if (entry->action != "delete") {
        why = QStringLiteral("فقط گزارش حذف‌شده بازیابی می‌شود.");
    }
    // The same text decides both: an empty reason enables the button and removes the tooltip, and
    // a disabled button comes with its explanation.
    restore_button_->setEnabled(why.isEmpty());
    restore_button_->setToolTip(why);
}

// Runs on every change of selection, also when it becomes empty. The old details are removed
// first, so losing the selection leaves an empty table and a disabled button.
void ReportHistoryWindow::show_selected() {
    details_table_->setRowCount(0);
    const database::HistoryEntry* entry = selected_entry();
    update_restore_button(entry);
    if (!entry) {
        return;
    }
    const std::vector<history_book::Field> fields = history_book::fields(*entry, names_);
    details_table_->setRowCount(static_cast<int>(fields.size()));
    // -1 means no changed field has been met. If rows 2 and 5 are changed, it becomes 2 and stays
    // there, and the table is scrolled to that row.
    int first_changed = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const history_book::Field& f = fields[i];
        const int r = static_cast<int>(i);
        if (f.changed && first_changed < 0) {
            first_changed = r;
        }
        // The dot marks a change in the text itself, in addition to the colour and the bold font.
        details_table_->setItem(r, 0,
                                cell((f.changed ? QStringLiteral("● ") : QString()) + q(f.label)));
        details_table_->setItem(r, 1, cell(q(f.before)));
        details_table_->setItem(r, 2, cell(q(f.after)));
        if (f.changed) {
            for (int c = 0; c < 3; ++c) {
                // The three setItem() calls above must come first, because item() returns null for
                // a cell that was never set.
                details_table_->item(r, c)->setBackground(CHANGED_BACKGROUND);
                QFont bold = details_table_->item(r, c)->font();
                bold.setBold(true);
                details_table_->item(r, c)->setFont(bold);
            }
        }
    }
    // Scrolling waits until the rows are filled; without a changed field the table stays at its
    // top.
    if (first_changed >= 0) {
        details_table_->scrollToItem(details_table_->item(first_changed, 0),
                                     QAbstractItemView::PositionAtCenter);
    }
}

void ReportHistoryWindow::restore_selected() {
    const database::HistoryEntry* entry = selected_entry();
    if (!entry) {
        return;
    }
    // Copied out so that the store call doesn't depend on a pointer into entries_ after the
    // question box has been open.
    const std::int64_t history_id = entry->id;
    // No is the default answer, so pressing Enter by habit restores nothing.
    if (!MessageBox::question(this, QStringLiteral("تأیید بازیابی"),
                              QStringLiteral("♻️ گزارش %1 بازیابی شود؟")
                                  .arg(entry->report_id.value_or(0)),
                              MessageBox::Default::no)) {
        return;
    }
    try {
        // The lambda may be called again once the user has agreed; only confirmed differs between
        // the calls.
        const database::ChangeResult result =
            confirm_and_retry(this, QStringLiteral("تأیید دوره بسته"), [&](bool confirmed) {
                return session_.corrections().restore_report(actor_, history_id, confirmed);
            });
        // Still waiting for a confirmation here means the user declined, so the window stays as it
        // is without a message.
        if (result.outcome == database::Outcome::confirm) {
            return;
        }
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            return;
        }
        MessageBox::information(this, QStringLiteral("موفقیت"), worded(result.notice));
        // Reading again brings in the entry for the restore if it matches the filters. It replaces
        // entries_, so entry must not be used after this call.
        load_history();
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در بازیابی گزارش: "), e));
    }
}

// Exports the whole list as last loaded, not just the selected row. An empty list is refused
// before a file name is asked for.
void ReportHistoryWindow::export_to_excel() {
    if (entries_.empty()) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ هیچ تغییری برای خروجی وجود ندارد!"));
        return;
    }
    // Named after today's Jalali date: "History_1403-09-24.xlsx".
    const QString name = QStringLiteral("History_%1.xlsx").arg(q(date_utils::get_today_jalali()));
    const QString path = FileDialog::getSaveFileName(this, {}, QStringLiteral("xlsx"),
                                                     QStringLiteral("Excel files (*.xlsx)"), name);
    // An empty path means the file dialog was cancelled, which gets a note in the status line and
    // not an error box.
    if (path.isEmpty()) {
        style::set_status(status_label_, QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
        return;
    }
    try {
        history_book::write_xlsx(entries_, names_, to_path(path), filters_,
                                 session_.particulars().for_documents().project_name);
        // The path is isolated as left-to-right text so that its separators and Latin parts keep
        // their order inside the Persian sentence.
        MessageBox::information(
            this, QStringLiteral("موفقیت"),
            QStringLiteral("✅ خروجی Excel در %1 ذخیره شد.").arg(ltr_isolate(path)));
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در خروجی Excel: "), e));
    }
}

}  // namespace ui
