// The site diary window: its layout, one day loaded, read back, checked,
// saved and deleted, and the crew copied forward.

#include "ui/diary/site_diary_window.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/diary/site_day_differences.hpp"
#include "ui/diary/site_diary_cells.hpp"

#include "calendar/date_utils.hpp"
#include "store/report_rules.hpp"
#include "store/site_diary.hpp"
#include "ui/widgets/date_picker.hpp"
#include "ui/support/confirm_retry.hpp"
#include "ui/support/live_changes.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"
#include "ui/sign_off/sign_off_dialog.hpp"
#include "ui/sign_off/sign_off_events.hpp"
#include "ui/sign_off/sign_off_words.hpp"
#include "store/sign_off.hpp"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

using namespace site_diary_cells;

namespace {

namespace tables = database::site_tables;
using database::SiteEquipment;
using database::SiteEvent;
using database::SiteManpower;
using database::SiteMaterial;

// The cells the lists, the checks and the totals read.
constexpr int TRADE = cell_column(tables::MANPOWER, &SiteManpower::trade);
// Each column index is looked up from the field's place in its cell table at compile time, so no
// number is written by hand. The header lists in create_widgets are typed by hand and must keep
// the same column order as these tables.
constexpr int HEADCOUNT = cell_column(tables::MANPOWER, &SiteManpower::headcount);
constexpr int MAN_HOURS = cell_column(tables::MANPOWER, &SiteManpower::hours);
constexpr int MACHINE = cell_column(tables::EQUIPMENT, &SiteEquipment::equipment);
constexpr int UNITS = cell_column(tables::EQUIPMENT, &SiteEquipment::units);
constexpr int WORKING_HOURS = cell_column(tables::EQUIPMENT, &SiteEquipment::working_hours);
constexpr int IDLE_HOURS = cell_column(tables::EQUIPMENT, &SiteEquipment::idle_hours);
constexpr int MATERIAL = cell_column(tables::MATERIALS, &SiteMaterial::material);
constexpr int EVENT_KIND = cell_column(tables::EVENTS, &SiteEvent::kind);
constexpr int HOURS_LOST = cell_column(tables::EVENTS, &SiteEvent::hours_lost);

// Persian weekday names from Qt's Monday = 1.
QString weekday_name(const QDate& date) {
    // The array starts on Monday to match Qt's numbering. Saturday is 6, and (6 + 6) % 7 = 5 picks
    // the sixth name; Sunday is 7 and gives 6. An invalid date has dayOfWeek 0, which also gives
    // 6, so the index stays inside the array where a plain minus one would not.
    static const char* const NAMES[] = {
        "دوشنبه", "سه‌شنبه", "چهارشنبه", "پنج‌شنبه", "جمعه",
        "شنبه",   "یک‌شنبه"};
    return QString::fromUtf8(NAMES[(date.dayOfWeek() + 6) % 7]);
}

QString jalali(const std::string& stored) { return q(date_utils::to_jalali_display(stored)); }

}  // namespace

// Levels 1 and 2 may write; any other level opens the window read-only. The order of calls
// matters: create_widgets fills the pointers and write_controls_, the table edit triggers are
// noted while still untouched, apply_level then takes the write controls away, and load_day reads
// the date that create_widgets put in the entry, which is today.
SiteDiaryWindow::SiteDiaryWindow(database::Session& session, QWidget* owner, database::Actor actor)
    : QDialog(owner),
      session_(session),
      actor_(actor),
      read_only_(actor.level != 1 && actor.level != 2) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("site_diary_window");
    setWindowTitle(QStringLiteral("🗓️ دفتر روزانه کارگاه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1200, 820);
    style::set_background(this);
    setAcceptDrops(!read_only_);
    create_widgets();
    // Kept before apply_level can switch editing off, since show_sign_off_state gives this value
    // back to the tables when a locked day is reopened. The manpower table stands for all four,
    // which are built by the same method.
    edit_triggers_ = static_cast<int>(manpower_->editTriggers());
    apply_level();
    load_day();
    connect(&LiveChanges::of(session_), &LiveChanges::changed, this,
            &SiteDiaryWindow::on_store_change);
    // Passing this as the context object ends the connection when the window is destroyed, so the
    // lambda cannot run on a deleted window.
    connect(&SignOffEvents::instance(), &SignOffEvents::step_recorded, this,
            [this](const database::SignedItem& item) {
                if (item.kind == database::SignedKind::site_day && item.key == loaded_date_) {
                    show_sign_off_state();
                }
            });
}

// Sorts a store change by what it means for the day on screen. A sign-off change refreshes just
// the lock state. For the rest, a form without edits is read again at once, while a form with
// edits is left alone and the notice is shown, because reading again would overwrite what was
// typed.
void SiteDiaryWindow::on_store_change(const database::StoreChange& change) {
    using database::ChangeKind;
    if (const std::optional<database::SignedItem> item = signed_item_of(change)) {
        if (item->kind == database::SignedKind::site_day && item->key == loaded_date_) {
            show_sign_off_state();
        }
        return;
    }
    const bool this_day = change.key == loaded_date_;
    // A change of kind everything passes whatever its key; other kinds must name the loaded day. A
    // diary change carrying the version already in loaded_ brings nothing new, for example when
    // this window has saved the day and read it back.
    if (change.kind == ChangeKind::closures ||
        (change.kind != ChangeKind::everything && !this_day) ||
        (change.kind == ChangeKind::diary && change.version == loaded_.version)) {
        return;  // not about the day shown, or the version shown already
    }
    // show_day rewrites the date entry, so a half-typed date counts as work in progress too and
    // holds back the automatic reading.
    const bool typing_date = date_entry_->text().trimmed() != jalali(loaded_date_);
    if (!dirty_ && !typing_date) {
        try {
            // show_day writes its own status text when the window is writable, so the message
            // about the other computer has to come after it.
            show_day(session_.diary().get_site_day_report(loaded_date_));
            set_status(QStringLiteral("🔄 روز %1 در رایانه دیگری تغییر کرد و دوباره خوانده شد")
                           .arg(jalali(loaded_date_)),
                       style::BLUE);
        } catch (const std::exception&) {
            // The day stays as shown; the next look at the store says why.
        }
        return;
    }
    // A change in the daily reports reaches this window through the work tab, whose rows
    // day_from_form does not read. It cannot clash with unsaved diary edits, so no warning is
    // raised.
    if (change.kind != ChangeKind::reports) {
        changed_notice_->show();
    }
}

void SiteDiaryWindow::set_status(const QString& text, const char* color) {
    style::set_status(status_label_, text, QString::fromUtf8(color));
}

// Builds the window from top to bottom and collects in write_controls_ the widgets that change the
// day. The tabs come before the cell choices because create_table_tab is what sets the table
// pointers used there.
void SiteDiaryWindow::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 6);
    auto* heading = style::label(QStringLiteral("🗓️ دفتر روزانه کارگاه"),
                                 style::titr(14, true), style::HEADING, this);
    heading->setObjectName("heading_label");
    root->addWidget(heading, 0, Qt::AlignHCenter);

    auto* bar = new QHBoxLayout();
    root->addLayout(bar);
    bar->addWidget(style::label(QStringLiteral("📅 تاریخ:"), style::nazanin(12, true), {}, this));
    date_entry_ = new QLineEdit(this);
    date_entry_->setObjectName("site_date_entry");
    date_entry_->setFont(style::arial(12));
    date_entry_->setFixedWidth(style::char_width(date_entry_, 14));
    date_entry_->setText(q(date_utils::get_today_jalali()));
    bar->addWidget(date_entry_);
    auto* previous = style::button(QStringLiteral("→ روز قبل (PgUp)"), style::CHANGE,
                                   style::nazanin(11, true), 10, 4, this);
    previous->setObjectName("previous_day_button");
    auto* next = style::button(QStringLiteral("روز بعد (PgDn) ←"), style::CHANGE,
                               style::nazanin(11, true), 10, 4, this);
    next->setObjectName("next_day_button");
    auto* show = style::button(QStringLiteral("🔄 نمایش"), style::RELOAD, style::nazanin(11, true),
                               10, 4, this);
    show->setObjectName("show_day_button");
    for (QPushButton* b : {previous, next, show}) {
        // In a QDialog, Enter in a line edit also clicks an auto-default button. Here Enter in the
        // date entry must load the typed day and do nothing else.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    day_label_ = style::label({}, style::nazanin(12, true), style::HEADING, this);
    day_label_->setObjectName("day_label");
    bar->addWidget(day_label_, 1);
    connect(previous, &QPushButton::clicked, this, [this] { move_day(-1); });
    connect(next, &QPushButton::clicked, this, [this] { move_day(1); });
    connect(show, &QPushButton::clicked, this, &SiteDiaryWindow::load_day);
    connect(date_entry_, &QLineEdit::returnPressed, this, &SiteDiaryWindow::load_day);
    // One keystroke to the neighbouring day, wherever the focus is.
    auto* page_up = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    auto* page_down = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    page_up->setContext(Qt::WindowShortcut);
    page_down->setContext(Qt::WindowShortcut);
    connect(page_up, &QShortcut::activated, this, [this] { move_day(-1); });
    connect(page_down, &QShortcut::activated, this, [this] { move_day(1); });

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("site_tabs");
    tabs_->setFont(style::nazanin(11));
    root->addWidget(tabs_, 1);
    tabs_->addTab(create_weather_tab(), QStringLiteral("🌤️ هوا و یادداشت"));
    // create_table_tab takes the table and totals pointers by reference and sets them. The last
    // argument asks for the copy button, given to manpower and equipment because copy_previous_day
    // fills those two tables.
    tabs_->addTab(create_table_tab(
                      manpower_, "manpower",
                      {QStringLiteral("ناحیه"), QStringLiteral("تخصص"), QStringLiteral("پیمانکار"),
                       QStringLiteral("تعداد نفرات"), QStringLiteral("ساعت کار")},
                      manpower_totals_, true),
                  QStringLiteral("👷 نیروی انسانی"));
    tabs_->addTab(
        create_table_tab(equipment_, "equipment",
                         {QStringLiteral("ناحیه"), QStringLiteral("ماشین‌آلات"),
                          QStringLiteral("تعداد"), QStringLiteral("ساعت کار"),
                          QStringLiteral("ساعت توقف"), QStringLiteral("علت توقف")},
                         equipment_totals_, true),
        QStringLiteral("🚜 ماشین‌آلات"));
    tabs_->addTab(
        create_table_tab(materials_, "materials",
                         {QStringLiteral("مصالح"), QStringLiteral("واحد"), QStringLiteral("مقدار"),
                          QStringLiteral("تأمین‌کننده"), QStringLiteral("توضیح")},
                         materials_totals_, false),
        QStringLiteral("📦 مصالح رسیده"));
    tabs_->addTab(create_table_tab(events_, "events",
                                   {QStringLiteral("نوع"), QStringLiteral("شرح"),
                                    QStringLiteral("ساعت از دست رفته")},
                                   events_totals_, false),
                  QStringLiteral("⚠️ رویدادها"));
    tabs_->addTab(create_work_tab(), QStringLiteral("🏗️ کارهای انجام‌شده"));
    tabs_->addTab(create_photo_tab(), QStringLiteral("📷 عکس‌ها"));
    tabs_->addTab(create_summary_tab(), QStringLiteral("📊 خلاصه دوره"));

    // The lists kept by the administrator offer their names in the cells.
    set_name_choices(manpower_, TRADE, session_.diary().get_site_list(database::SiteList::trades));
    set_name_choices(equipment_, MACHINE,
                     session_.diary().get_site_list(database::SiteList::equipment));
    set_name_choices(materials_, MATERIAL,
                     session_.diary().get_site_list(database::SiteList::materials));
    std::vector<std::string> kinds(database::SITE_EVENT_KINDS.begin(),
                                   database::SITE_EVENT_KINDS.end());
    set_fixed_choices(events_, EVENT_KIND, kinds);

    auto* actions = new QHBoxLayout();
    root->addLayout(actions);
    // The writes flag puts a button in write_controls_, so it is hidden for a read-only user and
    // disabled on a locked day. Reports, sign-off and closing pass false and stay usable in both
    // cases.
    const auto add_action = [&](const QString& text, const char* color, const char* name,
                                bool writes) {
        auto* b = style::button(text, color, style::nazanin(11, true), 12, 5, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        actions->addWidget(b);
        if (writes) {
            write_controls_.push_back(b);
        }
        return b;
    };
    connect(add_action(QStringLiteral("💾 ذخیره روز"), style::SAVE, "save_button", true),
            &QPushButton::clicked, this, &SiteDiaryWindow::save_day);
    connect(
        add_action(QStringLiteral("🗑️ حذف روز"), style::DELETE, "delete_button", true),
        &QPushButton::clicked, this, &SiteDiaryWindow::delete_day);
    actions->addStretch(1);
    connect(
        add_action(QStringLiteral("📄 گزارش روزانه PDF"), style::DELETE, "report_pdf_button", false),
        &QPushButton::clicked, this, [this] { export_report(true); });
    connect(add_action(QStringLiteral("📊 گزارش روزانه Excel"), style::SAVE, "report_excel_button",
                       false),
            &QPushButton::clicked, this, [this] { export_report(false); });
    connect(add_action(QStringLiteral("✍️ امضا و تأیید"), style::WORD,
                       "sign_off_button", false),
            &QPushButton::clicked, this, &SiteDiaryWindow::open_sign_off);
    // Closing a visible QDialog goes through its close event to reject(), so this button, the
    // title bar and Escape all ask the same question about unsaved changes.
    connect(add_action(QStringLiteral("❌ بستن"), style::CLOSE, "close_button", false),
            &QPushButton::clicked, this, &QDialog::close);

    changed_notice_ = style::label(
        QStringLiteral(
            "⚠️ این روز در رایانه دیگری تغییر کرده است؛ تغییرات این پنجره هنوز "
            "ذخیره نشده است. ذخیره، تغییرات آن رایانه را نشان می‌دهد و "
            "می‌پرسد که روز دوباره خوانده شود."),
        style::nazanin(11, true), style::RED, this);
    sign_off_label_ = style::label({}, style::nazanin(11, true), style::HEADING, this);
    sign_off_label_->setObjectName("sign_off_state_label");
    sign_off_label_->setWordWrap(true);
    sign_off_label_->hide();
    root->addWidget(sign_off_label_);
    changed_notice_->setObjectName("changed_elsewhere_notice");
    changed_notice_->setWordWrap(true);
    changed_notice_->hide();
    root->addWidget(changed_notice_);
    status_label_ = style::label({}, style::nazanin(11), {}, this);
    status_label_->setObjectName("status_label");
    root->addWidget(status_label_);

    // Needs all three entries to exist, so it comes after the tabs have been built.
    for (QLineEdit* field : {date_entry_, summary_from_, summary_to_}) {
        attach_date_picker(field);
    }
}

QWidget* SiteDiaryWindow::create_weather_tab() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    const auto weather_combo = [&](const char* name) {
        auto* combo = new QComboBox(page);
        combo->setObjectName(name);
        combo->setFont(style::arial(11));
        // The blank entry stands for no weather recorded. It must be in the list because
        // setCurrentText on a combo that is not editable ignores text it cannot find: without it,
        // moving to a day with no weather would leave the previous day's choice on screen.
        combo->addItem(QString());
        for (std::string_view kind : database::SITE_WEATHER_KINDS) {
            combo->addItem(QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
        }
        write_controls_.push_back(combo);
        return combo;
    };
    const auto number_entry = [&](const char* name) {
        auto* entry = new QLineEdit(page);
        entry->setObjectName(name);
        entry->setFont(style::arial(11));
        entry->setFixedWidth(style::char_width(entry, 10));
        // A number reads left to right, so a frost shows as "-3", not "3-".
        entry->setLayoutDirection(Qt::LeftToRight);
        write_controls_.push_back(entry);
        return entry;
    };
    weather_morning_ = weather_combo("weather_morning_combo");
    weather_afternoon_ = weather_combo("weather_afternoon_combo");
    temperature_min_ = number_entry("temperature_min_entry");
    temperature_max_ = number_entry("temperature_max_entry");
    weather_hours_ = number_entry("weather_hours_entry");
    notes_ = new QPlainTextEdit(page);
    notes_->setObjectName("notes_edit");
    notes_->setFont(style::arial(11));
    // Every line at the window's right edge, also one that opens with a
    // Latin word or a figure; each still reads in its own direction.
    QTextOption notes_layout = notes_->document()->defaultTextOption();
    notes_layout.setTextDirection(Qt::RightToLeft);
    notes_layout.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    notes_->document()->setDefaultTextOption(notes_layout);
    write_controls_.push_back(notes_);
    const QFont font = style::nazanin(11, true);
    const std::pair<QString, QWidget*> rows[] = {
        {QStringLiteral("🌅 هوای صبح:"), weather_morning_},
        {QStringLiteral("🌇 هوای بعدازظهر:"), weather_afternoon_},
        {QStringLiteral("🌡️ کمینه دما (°C):"), temperature_min_},
        {QStringLiteral("🌡️ بیشینه دما (°C):"), temperature_max_},
        {QStringLiteral("⏱️ ساعت توقف کار به علت هوا:"), weather_hours_},
        {QStringLiteral("📝 یادداشت‌های کلی:"), notes_}};
    int row = 0;
    for (const auto& [text, widget] : rows) {
        grid->addWidget(style::label(text, font, {}, page), row, 0, Qt::AlignRight | Qt::AlignTop);
        // A layout mirrors a child's alignment by the child's own direction, so
        // the left-to-right number entries are placed by absolute side.
        const Qt::Alignment beside =
            widget->layoutDirection() == layoutDirection()
                ? Qt::Alignment(Qt::AlignLeft)
                : Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
        // The combos share the window's right-to-left direction, so AlignLeft is mirrored and puts
        // them at the right, next to their label. The number entries run left to right and get an
        // absolute AlignRight, which ends at the same edge. The notes get no alignment, so they
        // fill their cell.
        grid->addWidget(widget, row, 1, widget == notes_ ? Qt::Alignment() : beside);
        ++row;
    }
    // The second column takes the spare width. After six rows the counter stands at 6, so row - 1
    // is 5, the notes row, and that one takes the spare height.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row - 1, 1);
    // textEdited, and activated on the combos below, fire for the user's own input and not for
    // setText or setCurrentText. That is why these fields need no loading_ check while show_day
    // fills them.
    for (QLineEdit* e : {temperature_min_, temperature_max_, weather_hours_}) {
        connect(e, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
    }
    for (QComboBox* c : {weather_morning_, weather_afternoon_}) {
        connect(c, &QComboBox::activated, this, [this] { dirty_ = true; });
    }
    // textChanged fires for setPlainText as well, so without the loading_ check each day would
    // count as edited the moment it was shown.
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            dirty_ = true;
    });
    return page;
}

// Builds one editable table page and hands back the table and its totals label through the
// reference parameters. Object names are made from name, so "manpower" gives manpower_table,
// manpower_add_button and manpower_totals.
QWidget* SiteDiaryWindow::create_table_tab(QTableWidget*& table, const char* name,
                                           const QStringList& headers, QLabel*& totals,
                                           bool with_copy) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    table = new QTableWidget(0, static_cast<int>(headers.size()), page);
    table->setObjectName(QString::fromUtf8(name) + "_table");
    table->setHorizontalHeaderLabels(headers);
    table->setFont(style::arial(11));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(28);
    layout->addWidget(table, 1);
    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    // The click handlers run long after this call has returned, so they hold their own copy of the
    // table pointer.
    QTableWidget* t = table;
    auto* add = style::button(QStringLiteral("➕ ردیف جدید"), style::CHANGE,
                              style::nazanin(10, true), 10, 4, page);
    add->setObjectName(QString::fromUtf8(name) + "_add_button");
    auto* remove = style::button(QStringLiteral("➖ حذف ردیف"), style::DELETE,
                                 style::nazanin(10, true), 10, 4, page);
    remove->setObjectName(QString::fromUtf8(name) + "_remove_button");
    for (QPushButton* b : {add, remove}) {
        b->setAutoDefault(false);
        row->addWidget(b);
        write_controls_.push_back(b);
    }
    connect(add, &QPushButton::clicked, this, [this, t] {
        // insertRow creates no cell items and so raises no itemChanged; the edit has to be marked
        // here by hand.
        t->insertRow(t->rowCount());
        t->setCurrentCell(t->rowCount() - 1, 0);
        dirty_ = true;
    });
    connect(remove, &QPushButton::clicked, this, [this, t] {
        if (t->currentRow() >= 0) {
            // currentRow() is -1 when no cell is current, and then nothing is removed. Removing a
            // row does not raise itemChanged either, so both the edit mark and the totals are
            // brought up to date here.
            t->removeRow(t->currentRow());
            dirty_ = true;
            update_totals();
        }
    });
    if (with_copy) {
        auto* copy = style::button(QStringLiteral("📋 کپی از روز قبل"), style::WORD,
                                   style::nazanin(10, true), 10, 4, page);
        copy->setObjectName(QString::fromUtf8(name) + "_copy_button");
        copy->setAutoDefault(false);
        row->addWidget(copy);
        write_controls_.push_back(copy);
        connect(copy, &QPushButton::clicked, this, &SiteDiaryWindow::copy_previous_day);
    }
    row->addStretch(1);
    totals = style::label({}, style::nazanin(11, true), style::HEADING, page);
    totals->setObjectName(QString::fromUtf8(name) + "_totals");
    row->addWidget(totals);
    // itemChanged is raised for cells filled by code as well as by the user. While loading_ is set
    // it is ignored, which keeps a freshly read day unedited and avoids adding up the totals once
    // per cell on half-filled tables.
    connect(table, &QTableWidget::itemChanged, this, [this] {
        if (!loading_) {
            dirty_ = true;
            update_totals();
        }
    });
    return page;
}

QWidget* SiteDiaryWindow::create_work_tab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(style::label(
        QStringLiteral(
            "مقادیر ثبت‌شده این روز در گزارش‌های روزانه "
            "(فقط خواندنی)"),
        style::nazanin(11), style::HINT, page));
    work_ = new QTableWidget(0, 4, page);
    work_->setObjectName("work_table");
    work_->setHorizontalHeaderLabels({QStringLiteral("ناحیه"), QStringLiteral("شرح کار"),
                                      QStringLiteral("واحد"), QStringLiteral("مقدار")});
    work_->setFont(style::arial(11));
    // Switched off here for good. This table is not in the lists that apply_level and
    // show_sign_off_state go through, so reopening a signed day does not make it editable.
    work_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    work_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    work_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(work_, 1);
    return page;
}

// Runs once, after the widgets exist. Buttons that write are hidden, while inputs are disabled but
// stay visible, so their values can still be read. Tables only lose their edit triggers, which
// leaves scrolling and selecting in place.
void SiteDiaryWindow::apply_level() {
    if (!read_only_) {
        return;
    }
    for (QWidget* w : write_controls_) {
        if (qobject_cast<QPushButton*>(w)) {
            w->hide();
        } else {
            w->setEnabled(false);
        }
    }
    for (QTableWidget* t : {manpower_, equipment_, materials_, events_}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    photo_caption_->setReadOnly(true);
    // This text survives the loading of a day because show_day writes no status when read_only_ is
    // set.
    set_status(QStringLiteral("🔍 حالت مشاهده - دفتر روزانه فقط خواندنی است"), style::BLUE);
}

// Brings the lock in line with the sign-off state of the loaded day. It is called after each
// show_day and whenever a sign-off step or change names this day. It touches the controls, not
// their contents, so a day that becomes locked keeps what was typed on screen.
void SiteDiaryWindow::show_sign_off_state() {
    database::SignOffStatus status;
    try {
        status = session_.sign_off().status({database::SignedKind::site_day, loaded_date_, 0});
    } catch (const std::exception&) {
        return;  // shown as it was; a save still meets the store's own check
    }
    const bool locked = status.locked();
    // A returned day is not locked by that state alone, but its remark tells the writer what to
    // correct, so the label is shown for it as well.
    const bool worth_saying = locked || status.state == database::SignOffState::returned;
    sign_off_label_->setVisible(worth_saying);
    if (locked) {
        style::set_status(sign_off_label_,
                          QStringLiteral("🔒 %1 — این روز تا بازگشایی فقط خواندنی است.")
                              .arg(sign_off_words::state(status.state)),
                          style::HEADING);
    } else if (worth_saying) {
        style::set_status(sign_off_label_,
                          QStringLiteral("↩️ برگشت داده شد: ") + q(status.remark),
                          style::RED);
    }
    // A read-only window must leave here: the loop below would otherwise enable its controls again
    // on a day that is not locked. An unchanged lock needs no work, so the controls are switched
    // just when the state flips.
    if (read_only_ || locked == locked_) {
        return;
    }
    locked_ = locked;
    for (QWidget* w : write_controls_) {
        w->setEnabled(!locked);
    }
    // Unlocking restores the triggers noted in the constructor instead of naming them a second
    // time.
    const auto triggers = locked ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::EditTriggers(edit_triggers_);
    for (QTableWidget* t : {manpower_, equipment_, materials_, events_}) {
        t->setEditTriggers(triggers);
    }
    photo_caption_->setReadOnly(locked);
    setAcceptDrops(!locked);
}

// loaded_date_ is empty until a first day has been read, and then there is nothing to sign. The
// dialog is opened without waiting for an answer; its steps come back through the step_recorded
// connection made in the constructor.
void SiteDiaryWindow::open_sign_off() {
    if (loaded_date_.empty()) {
        return;
    }
    auto* dialog =
        new SignOffDialog(session_, this, {database::SignedKind::site_day, loaded_date_, 0});
    dialog->show();
}

// Turns the typed text into the stored form of a date, or gives nothing when it is not valid. The
// result is compared directly with loaded_date_, so both must be in that one form.
std::optional<std::string> SiteDiaryWindow::shown_date() const {
    return report_rules::stored_date(date_entry_->text().trimmed());
}

// Returns true when the caller may go on: nothing was edited, the window is read-only, or the user
// agreed to lose the edits. It does not clear dirty_ itself, so a caller that goes on to a second
// check must do that first.
bool SiteDiaryWindow::leave_unsaved() {
    if (!dirty_ || read_only_) {
        return true;
    }
    return MessageBox::question(
        this, QStringLiteral("تغییرات ذخیره نشده"),
        QStringLiteral(
            "⚠️ تغییرات روز %1 ذخیره نشده است. بدون ذخیره "
            "ادامه داده شود؟")
            .arg(jalali(loaded_date_)),
        MessageBox::Default::no);
}

// Escape and the close event both end here. Returning without calling the base class leaves the
// window visible, and QDialog then ignores the close.
void SiteDiaryWindow::reject() {
    if (!leave_unsaved()) {
        return;
    }
    // The user has already agreed to drop the edits, so any later check must not ask again.
    dirty_ = false;
    QDialog::reject();
}

void SiteDiaryWindow::load_day() {
    const std::optional<std::string> date = shown_date();
    if (!date) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ تاریخ وارد شده معتبر نیست!"));
        return;
    }
    if (*date != loaded_date_ && !leave_unsaved()) {
        // When the user chooses to stay, the entry goes back to the day on screen. Otherwise it
        // would name a day other than the form's, and day_from_form would refuse the next save.
        date_entry_->setText(jalali(loaded_date_));
        return;
    }
    try {
        // The reading happens before show_day changes anything, so if it fails the form still
        // holds the earlier day under its own loaded_date_.
        show_day(session_.diary().get_site_day_report(*date));
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در خواندن دفتر روزانه: "), e));
    }
}

// Steps from the date in the entry, not from loaded_date_, so a typed date can be the starting
// point. The edits are asked about here, before load_day, in order to put the entry's old text
// back on refusal.
void SiteDiaryWindow::move_day(int days) {
    const std::optional<std::string> date = shown_date();
    if (!date) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ تاریخ وارد شده معتبر نیست!"));
        return;
    }
    // The step is taken on the Gregorian date, where QDate handles month ends and leap years:
    // 2024-02-29 plus 1 is 2024-03-01. Conversion to Jalali is left to the display, so its month
    // lengths play no part here.
    const QDate moved = QDate::fromString(q(*date), "yyyy-MM-dd").addDays(days);
    const QString before = date_entry_->text();
    date_entry_->setText(jalali(moved.toString("yyyy-MM-dd").toStdString()));
    if (!leave_unsaved()) {
        date_entry_->setText(before);
        return;
    }
    // Without this, load_day would find a new date and unsaved edits and ask the same question a
    // second time.
    dirty_ = false;
    load_day();
}

// Replaces the whole form with one day as read from the store and makes that day the base for
// later saves and comparisons. Anything typed is lost, so callers settle the question of unsaved
// edits first.
void SiteDiaryWindow::show_day(const database::SiteDayReport& report) {
    const database::SiteDiaryDay& d = report.diary;
    // Set before the first field is filled and cleared after the last, so the change signals of
    // the tables and the notes do not mark the day as edited.
    loading_ = true;
    loaded_date_ = d.day.work_date;
    date_entry_->setText(jalali(loaded_date_));
    const QDate date = QDate::fromString(q(loaded_date_), "yyyy-MM-dd");
    day_label_->setText(d.recorded ? QStringLiteral("%1 %2 — گزارش شماره %3")
                                         .arg(weekday_name(date), jalali(loaded_date_))
                                         .arg(report.report_number)
                                   : QStringLiteral("%1 %2 — برای این روز دفتری ثبت نشده است")
                                         .arg(weekday_name(date), jalali(loaded_date_)));
    weather_morning_->setCurrentText(q(d.day.weather_morning));
    weather_afternoon_->setCurrentText(q(d.day.weather_afternoon));
    // The temperatures are optional, so an unknown one shows as blank while a measured 0 shows as
    // a number. day_from_form keeps the same difference on the way back.
    temperature_min_->setText(d.day.temperature_min ? number_text(*d.day.temperature_min)
                                                    : QString());
    temperature_max_->setText(d.day.temperature_max ? number_text(*d.day.temperature_max)
                                                    : QString());
    // A blank here means the day has no diary yet. On saving, a blank is read as 0, so after the
    // save the field shows a number.
    weather_hours_->setText(d.recorded ? number_text(d.day.weather_hours_lost) : QString());
    notes_->setPlainText(q(d.day.notes));

    fill_manpower(manpower_, d.manpower);
    fill_equipment(equipment_, d.equipment);
    fill_materials(materials_, d.materials);
    fill_events(events_, d.events);
    work_->setRowCount(0);
    for (const database::SiteWorkLine& w : report.work) {
        set_row(work_,
                {q(w.area.value_or("")), q(w.description1), q(w.unit), number_text(w.quantity)});
    }
    photos_ = d.photos;
    // photos_ keeps the images for the photo tab and for sending. loaded_ serves as the base of
    // the save and of offer_reload's comparison, so its copies drop the image bytes and large
    // pictures are not held twice.
    loaded_ = d;
    for (database::SitePhoto& p : loaded_.photos) {
        p.image.clear();
    }
    show_photos();
    // The signals that normally refresh the totals were ignored during loading, so they are worked
    // out once here, when all tables are full.
    update_totals();
    loading_ = false;
    dirty_ = false;
    changed_notice_->hide();
    // Asks by loaded_date_, so it has to come after that is set; a day change may cross from a
    // locked day to an open one or back.
    show_sign_off_state();
    if (!read_only_) {
        set_status(d.recorded ? QStringLiteral("✅ دفتر روز %1 خوانده شد").arg(jalali(loaded_date_))
                              : QStringLiteral("ℹ️ روز %1 هنوز ثبت نشده است")
                                    .arg(jalali(loaded_date_)),
                   d.recorded ? style::GREEN : style::BLUE);
    }
}

// Adds up the cells as they stand, also in the middle of typing. A cell without a number counts as
// nothing here and raises no message; reporting bad input is left to day_from_form.
void SiteDiaryWindow::update_totals() {
    std::int64_t people = 0;
    double man_hours = 0;
    for (int r = 0; r < manpower_->rowCount(); ++r) {
        const auto count = cell_number(manpower_, r, HEADCOUNT);
        const auto hours = cell_number(manpower_, r, MAN_HOURS);
        if (count) {
            people += static_cast<std::int64_t>(*count);
            // Hours are per person: 5 people at 8 hours and 3 at 10 give 8 people and 5 × 8 + 3 ×
            // 10 = 70 man-hours. A row with hours but no headcount adds nothing.
            man_hours += *count * hours.value_or(0);
        }
    }
    manpower_totals_->setText(
        QStringLiteral("جمع: %1 نفر — %2 نفر-ساعت").arg(people).arg(number_text(man_hours)));
    double units = 0, working = 0, idle = 0;
    for (int r = 0; r < equipment_->rowCount(); ++r) {
        const double n = cell_number(equipment_, r, UNITS).value_or(0);
        units += n;
        // Working and idle hours are per machine, so 2 units with 6 hours working and 2 idle add
        // 12 and 4.
        working += n * cell_number(equipment_, r, WORKING_HOURS).value_or(0);
        idle += n * cell_number(equipment_, r, IDLE_HOURS).value_or(0);
    }
    equipment_totals_->setText(
        QStringLiteral("جمع: %1 دستگاه — %2 ساعت کار — %3 ساعت توقف")
            .arg(number_text(units), number_text(working), number_text(idle)));
    materials_totals_->setText(QStringLiteral("جمع: %1 ردیف مصالح").arg(materials_->rowCount()));
    double lost = 0;
    for (int r = 0; r < events_->rowCount(); ++r) {
        lost += cell_number(events_, r, HOURS_LOST).value_or(0);
    }
    events_totals_->setText(QStringLiteral("جمع: %1 رویداد — %2 ساعت از دست رفته")
                                .arg(events_->rowCount())
                                .arg(number_text(lost)));
}

// Reads the form into a record ready to save, or shows one message and returns nothing. The checks
// go from the date to the single fields and tables and then to the rules for the day as a whole,
// so check_site_day sees values that could be read.
std::optional<database::SiteDiaryDay> SiteDiaryWindow::day_from_form() {
    database::SiteDiaryDay d;
    const std::optional<std::string> date = shown_date();
    QString fault;
    if (!date) {
        fault = QStringLiteral("❌ تاریخ وارد شده معتبر نیست!");
    }
    // The form holds the contents of loaded_date_. Saving them under a newly typed date would
    // write one day's diary over another. The isEmpty test comes first because date has no value
    // when the text was not valid.
    if (fault.isEmpty() && *date != loaded_date_) {
        fault = QStringLiteral("❌ تاریخ تغییر کرده است؛ ابتدا روز را نمایش دهید!");
    }
    if (!fault.isEmpty()) {
        MessageBox::error(this, QStringLiteral("خطا"), fault);
        return std::nullopt;
    }
    d.day.work_date = *date;
    d.version = loaded_.version;  // the save is based on the day as read
    d.day.weather_morning = weather_morning_->currentText().toStdString();
    d.day.weather_afternoon = weather_afternoon_->currentText().toStdString();
    d.day.notes = notes_->toPlainText().toStdString();
    // One reader goes through all the fields and tables and keeps what it finds wrong in fault, so
    // a single test after the last read covers them all.
    FormReader reader;
    d.day.temperature_min =
        reader.optional_number(temperature_min_->text(), QStringLiteral("کمینه دما"));
    d.day.temperature_max =
        reader.optional_number(temperature_max_->text(), QStringLiteral("بیشینه دما"));
    d.day.weather_hours_lost =
        reader.optional_number(weather_hours_->text(), QStringLiteral("ساعت توقف کار")).value_or(0);
    reader.read_manpower(manpower_, d.manpower);
    reader.read_equipment(equipment_, d.equipment);
    reader.read_materials(materials_, d.materials);
    reader.read_events(events_, d.events);
    if (!reader.fault.isEmpty()) {
        MessageBox::error(this, QStringLiteral("خطا"), reader.fault);
        return std::nullopt;
    }
    // A photo with id 0 is new and must carry its image. One with an id goes without its bytes but
    // must still be in the list, since the id is how it is kept.
    for (const database::SitePhoto& p : photos_) {
        database::SitePhoto sent = p;
        if (sent.id != 0) {
            sent.image.clear();  // stored already; kept by its id
        }
        d.photos.push_back(std::move(sent));
    }
    if (const database::Notice check = database::check_site_day(d); !check.empty()) {
        MessageBox::error(this, QStringLiteral("خطا"), worded(check));
        return std::nullopt;
    }
    return d;
}

// Takes the day from the form, sends it, and reads it back from the store. The edits stay on
// screen and dirty_ stays set unless the outcome is done or the user accepts a fresh reading in
// offer_reload.
void SiteDiaryWindow::save_day() {
    if (read_only_) {
        return;
    }
    // Built once, outside the lambda, so a second attempt after the user's confirmation sends
    // exactly the same data without reading the form again.
    const std::optional<database::SiteDiaryDay> day = day_from_form();
    if (!day) {
        return;
    }
    try {
        const database::ChangeResult result =
            confirm_and_retry(this, QStringLiteral("دوره بسته"), [&](bool confirmed) {
                return session_.diary().save_site_day(actor_, *day, confirmed);
            });
        // Stale means the stored day no longer matches the version in loaded_. Retrying could not
        // succeed with that version, so the user is shown the differences instead.
        if (result.outcome == database::Outcome::stale) {
            offer_reload(result);
            return;
        }
        if (result.outcome != database::Outcome::done) {
            // An outcome still at confirm has already been put to the user as a question, so it
            // gets the status line and no error box on top.
            if (result.outcome != database::Outcome::confirm) {
                MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            }
            set_status(worded(result.notice), style::RED);
            return;
        }
        // Reading the day again brings in the new version, without which the next save would be
        // based on the old one. The status is set last because show_day writes its own text.
        dirty_ = false;
        load_day();
        set_status(worded(result.notice), style::GREEN);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در ذخیره دفتر روزانه: "), e));
    }
}

// Shows what another computer changed since the day was read, by comparing loaded_ with the store
// as it is now, and reads the day again if the user agrees. It has no catch of its own: both
// callers run it inside their try block, which reports a failed read.
void SiteDiaryWindow::offer_reload(const database::ChangeResult& result) {
    set_status(worded(result.notice), style::RED);
    const database::SiteDiaryDay now = session_.diary().get_site_day(loaded_date_, false);
    QStringList changes = site_day_differences(loaded_, now);
    constexpr int SHOWN = 15;
    // Keeps the question box to a readable height. With 18 differences the first 15 are listed and
    // a last line says that 3 more exist.
    if (changes.size() > SHOWN) {
        const auto more = changes.size() - SHOWN;
        changes = changes.mid(0, SHOWN);
        changes << QStringLiteral("… و %1 تغییر دیگر").arg(more);
    }
    const QString text =
        QStringLiteral(
            "%1\n\nتغییرات رایانه دیگر در روز %2:\n%3\n\nروز دوباره خوانده شود؟ "
            "آنچه در این پنجره تغییر داده‌اید کنار گذاشته می‌شود.")
            .arg(worded(result.notice), jalali(loaded_date_),
                 changes.isEmpty() ? QStringLiteral("—") : changes.join('\n'));
    // Reading again sets aside what was typed: Enter keeps it.
    if (!MessageBox::question(this, QStringLiteral("تغییر در رایانه دیگر"), text,
                              MessageBox::Default::no)) {
        return;
    }
    dirty_ = false;
    // The entry may hold another typed date, as delete_day does not check it. Setting it back
    // makes load_day read the day that was in conflict.
    date_entry_->setText(jalali(loaded_date_));
    load_day();
}

// Works on loaded_date_, the day on screen, whatever the date entry says. The question is asked
// before the store is called, and Enter keeps the day.
void SiteDiaryWindow::delete_day() {
    if (read_only_ || loaded_date_.empty()) {
        return;
    }
    if (!MessageBox::question(
            this, QStringLiteral("حذف روز"),
            QStringLiteral(
                "⚠️ همه اطلاعات دفتر روز %1، عکس‌ها نیز، حذف "
                "شود؟")
                .arg(jalali(loaded_date_)),
            MessageBox::Default::no)) {
        return;
    }
    try {
        const database::ChangeResult result =
            confirm_and_retry(this, QStringLiteral("دوره بسته"), [&](bool confirmed) {
                // Sending the version that was read lets the store answer stale if the day has
                // changed since, so entries this user has not seen are not deleted unnoticed.
                return session_.diary().delete_site_day(actor_, loaded_date_, confirmed,
                                                        loaded_.version);
            });
        if (result.outcome == database::Outcome::stale) {
            offer_reload(result);
            return;
        }
        if (result.outcome != database::Outcome::done) {
            if (result.outcome != database::Outcome::confirm) {
                MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            }
            return;
        }
        dirty_ = false;
        // Reads the same date again, so the form shows what the store now has for it and loaded_
        // no longer describes the deleted day.
        load_day();
        set_status(worded(result.notice), style::GREEN);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در حذف دفتر روزانه: "), e));
    }
}

// Fills the manpower and equipment tables from an earlier day; weather, notes, materials, events
// and photos are left as they are. Either copy button brings both tables. Nothing is stored until
// the user saves.
void SiteDiaryWindow::copy_previous_day() {
    if (read_only_ || loaded_date_.empty()) {
        return;
    }
    try {
        // The store picks the day, and it need not be yesterday: after a break in the work it can
        // lie further back. For that reason the status text names the date that was copied.
        const std::optional<std::string> previous =
            session_.diary().previous_site_day(loaded_date_);
        if (!previous) {
            MessageBox::information(
                this, QStringLiteral("کپی از روز قبل"),
                QStringLiteral(
                    "ℹ️ پیش از این روز، روزی با نیروی انسانی یا "
                    "ماشین‌آلات ثبت نشده "
                    "است."));
            return;
        }
        const database::SiteDiaryDay day = session_.diary().get_site_day(*previous, false);
        // Silences itemChanged while the tables are filled, as in show_day. Unlike there, the
        // result is an unsaved edit, so dirty_ is set and the totals are refreshed afterwards by
        // hand.
        loading_ = true;
        fill_manpower(manpower_, day.manpower);
        fill_equipment(equipment_, day.equipment);
        loading_ = false;
        dirty_ = true;
        update_totals();
        set_status(
            QStringLiteral(
                "📋 نیروی انسانی و ماشین‌آلات روز %1 کپی شد؛ "
                "اصلاح "
                "و "
                "ذخیره "
                "کنید.")
                .arg(jalali(*previous)),
            style::BLUE);
    } catch (const std::exception& e) {
        // If filling was cut short by an exception, loading_ would stay set, and later typing in
        // the tables and notes would no longer be marked as unsaved.
        loading_ = false;
        MessageBox::error(this, QStringLiteral("خطا"), error_text({}, e));
    }
}

}  // namespace ui
