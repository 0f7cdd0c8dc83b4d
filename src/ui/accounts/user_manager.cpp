#include "ui/accounts/user_manager.hpp"

#include "calendar/date_utils.hpp"
#include "store/database.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/text_table_model.hpp"
#include "ui/accounts/user_data.hpp"
#include "ui/support/worded.hpp"
#include "store/sign_off.hpp"
#include "ui/sign_off/sign_off_words.hpp"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ui {
namespace {

// The account name that delete_user() and change_user_level() refuse to touch; it has to equal the
// name insert_default_admin() stores.
const QString kAdmin = QStringLiteral("admin");
const QString kTitleError = QStringLiteral("خطا");
const QString kTitleSuccess = QStringLiteral("موفقیت");
const QString kSelectUser = QStringLiteral("❌ لطفاً یک کاربر را انتخاب کنید!");

// The index in the list equals the level number, 0 to 2. level_of_name() goes the other way by
// trying the same three names.
QStringList level_names() { return {level_name(0), level_name(1), level_name(2)}; }

QString from_utf8(const std::string& text) { return QString::fromStdString(text); }

constexpr database::Party PARTIES[] = {database::Party::none, database::Party::contractor,
                                       database::Party::consultant, database::Party::employer};

QComboBox* party_box(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFont(style::arial(11));
    for (const database::Party party : PARTIES) {
        box->addItem(ui::sign_off_words::party(party), static_cast<int>(party));
    }
    show_choice_in_text_direction(box);
    return box;
}

database::Party chosen_party(const QComboBox* box) {
    return static_cast<database::Party>(box->currentData().toInt());
}

// A label of fixed width in characters, its text aligned right.
QLabel* field_label(const QString& text, QWidget* parent) {
    QLabel* l = style::label(text, style::nazanin(10), {}, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    l->setFixedWidth(style::char_width(l, 12));
    return l;
}

QLineEdit* entry(int chars, const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(style::arial(11));
    e->setFixedWidth(style::char_width(e, chars));
    return e;
}

// Shared by the input panel and the level dialog. The box is not editable, so its current text is
// one of the three level names or, with no item chosen, empty.
QComboBox* level_box(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFont(style::arial(11));
    box->addItems(level_names());
    box->setEditable(false);
    show_choice_in_text_direction(box);
    return box;
}

// The confirm and cancel buttons of a small dialog, centred in a row at the
// end of `layout`.
std::pair<QPushButton*, QPushButton*> confirm_buttons(QDialog* dialog, QBoxLayout* layout,
                                                      const QString& ok_name,
                                                      const QString& cancel_name) {
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = style::button(QStringLiteral("✅ تأیید"), QString::fromUtf8(style::SAVE),
                                    style::nazanin(10, true), 20, 5, dialog);
    ok->setObjectName(ok_name);
    QPushButton* cancel =
        style::button(QStringLiteral("✖️ انصراف"), QString::fromUtf8(style::CLOSE),
                      style::nazanin(10, true), 20, 5, dialog);
    cancel->setObjectName(cancel_name);
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return {ok, cancel};
}

}  // namespace

UserManager::UserManager(database::Session& session, QWidget* owner)
    : QWidget(owner, Qt::Window), session_(session) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("user_manager"));
    create_widgets();
    load_users();
}

void UserManager::create_widgets() {
    setWindowTitle(QStringLiteral("👥 مدیریت کاربران"));
    style::set_background(this);
    style::center_on_screen(this, 750, 650);

    auto* layout = new QVBoxLayout(this);
    QLabel* heading = style::label(QStringLiteral("👥 مدیریت کاربران سیستم"), style::titr(16, true),
                                   QString::fromUtf8(style::HEADING), this);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* input_row = new QHBoxLayout;
    input_row->setContentsMargins(20, 0, 20, 0);
    input_row->addWidget(create_input_panel());
    layout->addLayout(input_row);

    QLabel* list_label =
        style::label(QStringLiteral("📋 لیست کاربران"), style::nazanin(11, true), {}, this);
    list_label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    layout->addWidget(list_label);

    model_ = new TextTableModel(
        {QStringLiteral("ID"), QStringLiteral("نام کاربری"), QStringLiteral("نام کامل"),
         QStringLiteral("سطح دسترسی"), QStringLiteral("وضعیت"), QStringLiteral("تاریخ ثبت"),
         QStringLiteral("طرف")},
        this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("users_table"));
    table_->setModel(model_);
    use_cell_directions(table_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->horizontalHeader()->setMinimumSectionSize(20);
    table_->setWordWrap(false);
    // Six rows plus the heading at the least, so the window keeps its 650
    // pixels; the table takes whatever height is left.
    table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 6 +
                             table_->horizontalHeader()->sizeHint().height());
    layout->addWidget(table_, 1);

    layout->addWidget(create_button_row());

    status_ = style::label({}, style::nazanin(9), {}, this);
    status_->setObjectName(QStringLiteral("status_label"));
    style::set_status(status_, QStringLiteral("✅ آماده مدیریت کاربران"),
                      QString::fromUtf8(style::HEADING));
    layout->addWidget(status_);
}

QWidget* UserManager::create_input_panel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("input_panel"));
    panel->setFrameStyle(QFrame::Box | QFrame::Raised);  // a 2-pixel ridge
    panel->setLineWidth(1);
    style::set_background(panel);
    auto* layout = new QVBoxLayout(panel);

    full_name_entry_ = entry(20, QStringLiteral("full_name_entry"), panel);
    username_entry_ = entry(15, QStringLiteral("username_entry"), panel);
    password_entry_ = entry(15, QStringLiteral("password_entry"), panel);
    password_entry_->setEchoMode(QLineEdit::Password);
    password_entry_->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
    level_combo_ = level_box(QStringLiteral("level_combo"), panel);
    // Twelve characters, or wider where the longest level name needs it.
    level_combo_->setFixedWidth(
        std::max(style::char_width(level_combo_, 12), level_combo_->sizeHint().width()));
    level_combo_->setCurrentText(level_name(1));

    auto* row1 = new QHBoxLayout;
    row1->addWidget(field_label(QStringLiteral("نام کامل:"), panel));
    row1->addWidget(full_name_entry_);
    row1->addSpacing(20);
    row1->addWidget(field_label(QStringLiteral("نام کاربری:"), panel));
    row1->addWidget(username_entry_);
    row1->addStretch(1);
    layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->addWidget(field_label(QStringLiteral("رمز عبور:"), panel));
    row2->addWidget(password_entry_);
    row2->addSpacing(20);
    row2->addWidget(field_label(QStringLiteral("سطح دسترسی:"), panel));
    row2->addWidget(level_combo_);
    row2->addStretch(1);
    layout->addLayout(row2);

    party_combo_ = party_box(QStringLiteral("party_combo"), panel);
    party_combo_->setFixedWidth(
        std::max(style::char_width(party_combo_, 12), party_combo_->sizeHint().width()));
    auto* row3 = new QHBoxLayout;
    row3->addWidget(field_label(QStringLiteral("طرف قرارداد:"), panel));
    row3->addWidget(party_combo_);
    row3->addStretch(1);
    layout->addLayout(row3);

    QPushButton* add =
        style::button(QStringLiteral("➕ افزودن کاربر"), QString::fromUtf8(style::SAVE),
                      style::nazanin(10, true), 20, 5, panel);
    add->setObjectName(QStringLiteral("add_button"));
    connect(add, &QPushButton::clicked, this, &UserManager::add_user);
    layout->addWidget(add, 0, Qt::AlignHCenter);
    return panel;
}

QWidget* UserManager::create_button_row() {
    auto* row = new QWidget(this);
    style::set_background(row);
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout;
    rows->addLayout(layout);
    const auto add_button = [&](const QString& text, const char* color, const char* name) {
        QPushButton* b =
            style::button(text, QString::fromUtf8(color), style::nazanin(10, true), 20, 8, row);
        b->setObjectName(QString::fromUtf8(name));
        layout->addWidget(b);
        return b;
    };
    QPushButton* del = add_button(QStringLiteral("🗑️ حذف کاربر انتخاب شده"),
                                  style::DELETE, "delete_button");
    QPushButton* change =
        add_button(QStringLiteral("🔄 تغییر سطح دسترسی"), style::CHANGE, "change_level_button");
    QPushButton* reload = add_button(QStringLiteral("🔄 بازخوانی"), style::RELOAD, "reload_button");
    QPushButton* close_button =
        add_button(QStringLiteral("✖️ بستن"), style::CLOSE, "close_button");
    layout->addStretch(1);
    // The parties, on a row of their own: who signs which step.
    layout = new QHBoxLayout;
    rows->addLayout(layout);
    QPushButton* party = add_button(
        QStringLiteral(
            "🤝 تعیین طرف قرارداد (پیمانکار، ناظر، کارفرما)"),
        style::WORD, "change_party_button");
    layout->addStretch(1);
    connect(del, &QPushButton::clicked, this, &UserManager::delete_user);
    connect(change, &QPushButton::clicked, this, &UserManager::change_user_level);
    connect(party, &QPushButton::clicked, this, &UserManager::change_user_party);
    connect(reload, &QPushButton::clicked, this, &UserManager::load_users);
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    return row;
}

void UserManager::load_users() {
    model_->set_rows({});
    const std::vector<database::UserRow> users = session_.accounts().get_all_users();
    const database::SignOff sign_off = session_.sign_off();
    std::vector<QStringList> rows;
    rows.reserve(users.size());
    for (const database::UserRow& user : users) {
        rows.push_back({QString::number(user.id), from_utf8(user.username),
                        from_utf8(user.full_name), level_name(user.user_level),
                        user.is_active == 1 ? QStringLiteral("فعال") : QStringLiteral("غیرفعال"),
                        from_utf8(date_utils::to_jalali_time_display(user.created_at)),
                        sign_off_words::party(sign_off.party_of(user.username))});
    }
    model_->set_rows(std::move(rows));
    fit_columns();
    style::set_status(status_, QStringLiteral("✅ %1 کاربر در سیستم وجود دارد").arg(users.size()),
                      QString::fromUtf8(style::GREEN));
}

void UserManager::fit_columns() {
    // The listed widths, widened where a heading or a cell needs more.
    const int widths[] = {40, 120, 160, 90, 70, 130, 56};
    const int padding = 12;
    const QAbstractItemView* view = table_;  // QTableView hides the public size hint
    for (int column = 0; column < 7; ++column) {
        const int needed = std::max(view->sizeHintForColumn(column),
                                    table_->horizontalHeader()->sectionSizeHint(column));
        table_->setColumnWidth(column, std::max(widths[column], needed + padding));
    }
}

void UserManager::add_user() {
    const QString full_name = full_name_entry_->text().trimmed();
    const QString username = username_entry_->text().trimmed();
    const QString password = password_entry_->text().trimmed();
    const std::int64_t level = level_of_name(level_combo_->currentText());

    if (full_name.isEmpty() || username.isEmpty() || password.isEmpty()) {
        MessageBox::error(this, kTitleError, QStringLiteral("❌ تمام فیلدها را پر کنید!"));
        return;
    }
    if (password.toUcs4().size() < 4) {
        MessageBox::error(this, kTitleError,
                          QStringLiteral("❌ رمز عبور باید حداقل ۴ کاراکتر باشد!"));
        return;
    }

    const database::Party party = chosen_party(party_combo_);
    const database::AddResult result = session_.accounts().add_user(
        username.toStdString(), password.toStdString(), full_name.toStdString(), level, party);
    const QString message = worded(result.notice);
    if (result.success) {
        MessageBox::information(this, kTitleSuccess, QStringLiteral("✅ ") + message);
        full_name_entry_->clear();
        username_entry_->clear();
        password_entry_->clear();
        party_combo_->setCurrentIndex(0);
        load_users();
        style::set_status(status_, QStringLiteral("✅ کاربر %1 با موفقیت اضافه شد").arg(username),
                          QString::fromUtf8(style::GREEN));
    } else {
        MessageBox::error(this, kTitleError, QStringLiteral("❌ ") + message);
        style::set_status(status_, QStringLiteral("❌ ") + message, QString::fromUtf8(style::RED));
    }
}

// Fills user from the topmost selected row and returns true; with no selection it returns false
// and leaves user as it was. The values are those on display, read back from the model, not from a
// new query.
bool UserManager::first_selected(SelectedUser& user) const {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return false;
    }
    // selectedRows() promises no order, so the lowest row number is searched for: with row 5
    // marked first and row 2 added later, row 2 is taken.
    const auto lowest = std::min_element(
        selected.begin(), selected.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const QStringList& row = model_->rows().at(static_cast<size_t>(lowest->row()));
    user.id = row.at(0).toLongLong();
    user.username = row.at(1);
    user.full_name = row.at(2);
    user.level_name = row.at(3);
    return true;
}

void UserManager::delete_user() {
    SelectedUser user;
    if (!first_selected(user)) {
        MessageBox::error(this, kTitleError, kSelectUser);
        return;
    }
    if (user.username == kAdmin) {
        MessageBox::error(
            this, kTitleError,
            QStringLiteral(
                "❌ نمی‌توان کاربر مدیر اصلی (admin) را حذف کرد!"));
        return;
    }
    const QString question = QStringLiteral("آیا از حذف کاربر زیر مطمئن هستید؟\n\n👤 نام کاربری: ") +
                             user.username + QStringLiteral("\n📛 نام کامل: ") + user.full_name;
    if (!MessageBox::question(this, QStringLiteral("تأیید حذف"), question,
                              MessageBox::Default::no)) {
        return;
    }
    if (session_.accounts().delete_user(user.id)) {
        load_users();
        style::set_status(status_,
                          QStringLiteral("🗑️ کاربر %1 با موفقیت حذف شد")
                              .arg(user.username),
                          QString::fromUtf8(style::ORANGE));
        MessageBox::information(this, kTitleSuccess,
                                QStringLiteral("✅ کاربر %1 با موفقیت حذف شد!").arg(user.username));
    } else {
        MessageBox::error(this, kTitleError, QStringLiteral("❌ خطا در حذف کاربر!"));
    }
}

void UserManager::change_user_level() {
    SelectedUser user;
    if (!first_selected(user)) {
        MessageBox::error(this, kTitleError, kSelectUser);
        return;
    }
    if (user.username == kAdmin) {
        MessageBox::error(
            this, kTitleError,
            QStringLiteral(
                "❌ نمی‌توان سطح دسترسی کاربر admin را تغییر "
                "داد!"));
        return;
    }
    open_level_dialog(user);
}

void UserManager::open_level_dialog(const SelectedUser& user) {
    cancel_change();
    level_target_ = user;

    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("level_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowTitle(QStringLiteral("تغییر سطح دسترسی"));
    style::set_background(dialog);
    style::center_on_screen(dialog, 300, 180);

    auto* layout = new QVBoxLayout(dialog);
    QLabel* prompt = style::label(QStringLiteral("سطح جدید برای %1:").arg(user.username),
                                  style::nazanin(11), {}, dialog);
    prompt->setObjectName(QStringLiteral("level_dialog_label"));
    prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(prompt);

    // A name that is not one of the three (a stored level outside 0..2) is
    // shown with no item chosen, as the box's placeholder.
    new_level_combo_ = level_box(QStringLiteral("level_dialog_combo"), dialog);
    new_level_combo_->setCurrentIndex(new_level_combo_->findText(user.level_name));
    if (new_level_combo_->currentIndex() < 0) {
        new_level_combo_->setPlaceholderText(user.level_name);
    }
    layout->addWidget(new_level_combo_, 0, Qt::AlignHCenter);

    auto [ok, cancel] = confirm_buttons(dialog, layout, QStringLiteral("confirm_button"),
                                        QStringLiteral("cancel_button"));
    connect(ok, &QPushButton::clicked, this, &UserManager::confirm_change);
    connect(cancel, &QPushButton::clicked, this, &UserManager::cancel_change);

    level_dialog_ = dialog;
    dialog->show();
}

void UserManager::confirm_change() {
    if (!level_dialog_) {
        return;
    }
    const QString chosen = new_level_combo_->currentIndex() < 0
                               ? new_level_combo_->placeholderText()
                               : new_level_combo_->currentText();
    session_.accounts().update_user_level(level_target_.id, level_of_name(chosen));
    load_users();
    cancel_change();
    style::set_status(
        status_,
        QStringLiteral("✅ سطح کاربر %1 به %2 تغییر یافت").arg(level_target_.username, chosen),
        QString::fromUtf8(style::GREEN));
}

// Does nothing when no dialog is open, which lets open_level_dialog() call it every time.
void UserManager::cancel_change() {
    if (level_dialog_) {
        level_dialog_->close();
        // With delete-on-close set, close() only schedules the deletion, so the pointer is cleared
        // at once and later calls see no dialog.
        level_dialog_.clear();
    }
}

}  // namespace ui

namespace ui {

database::Actor UserManager::actor() const {
    if (!session_.account()) {
        return {};
    }
    return {session_.account()->id, session_.account()->user_level};
}

void UserManager::change_user_party() {
    SelectedUser user;
    if (!first_selected(user)) {
        MessageBox::error(this, kTitleError, kSelectUser);
        return;
    }
    close_party_dialog();
    party_target_ = user;

    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("party_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowTitle(QStringLiteral("تعیین طرف قرارداد"));
    style::set_background(dialog);
    style::center_on_screen(dialog, 320, 180);
    auto* layout = new QVBoxLayout(dialog);
    QLabel* prompt = style::label(QStringLiteral("طرف قرارداد %1:").arg(user.username),
                                  style::nazanin(11), {}, dialog);
    prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(prompt);
    new_party_combo_ = party_box(QStringLiteral("party_dialog_combo"), dialog);
    const database::Party now = session_.sign_off().party_of(user.username.toStdString());
    new_party_combo_->setCurrentIndex(new_party_combo_->findData(static_cast<int>(now)));
    layout->addWidget(new_party_combo_, 0, Qt::AlignHCenter);

    auto [ok, cancel] = confirm_buttons(dialog, layout, QStringLiteral("party_confirm_button"),
                                        QStringLiteral("party_cancel_button"));
    connect(ok, &QPushButton::clicked, this, &UserManager::confirm_party);
    connect(cancel, &QPushButton::clicked, this, &UserManager::close_party_dialog);
    party_dialog_ = dialog;
    dialog->show();
}

void UserManager::confirm_party() {
    if (!party_dialog_) {
        return;
    }
    const database::Party party = chosen_party(new_party_combo_);
    try {
        const database::ChangeResult result =
            session_.sign_off().set_party(actor(), party_target_.id, party);
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(this, kTitleError,
                              result.notice.empty() ? QStringLiteral("❌ طرف قرارداد ثبت نشد!")
                                                    : worded(result.notice));
            return;
        }
    } catch (const std::exception& e) {
        show_error(this, QStringLiteral("❌ خطا در ثبت طرف قرارداد: "), e);
        return;
    }
    close_party_dialog();
    load_users();
    style::set_status(status_,
                      QStringLiteral("✅ طرف قرارداد %1: %2")
                          .arg(party_target_.username, sign_off_words::party(party)),
                      QString::fromUtf8(style::GREEN));
}

void UserManager::close_party_dialog() {
    if (party_dialog_) {
        party_dialog_->close();
        party_dialog_.clear();
    }
}

}  // namespace ui
