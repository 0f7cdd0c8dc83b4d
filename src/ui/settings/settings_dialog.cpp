/*
 * Shows the store's areas in a modal dialog where one can be added by name or deleted after a
 * question. The list's item texts are the stored names themselves, so the text of the chosen row
 * is what a deletion sends to the store. An addition or deletion goes to the store first; the list
 * is then read again in full, the main window's callback runs, and the status line gets its
 * message last. Refused input leaves the list and the main window as they were.
 */
#include "ui/settings/settings_dialog.hpp"

#include "store/database.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {
const QString kTitleError = QStringLiteral("خطا");
}

SettingsDialog::SettingsDialog(database::Session& session, QWidget* owner,
                               std::function<void()> load_main_areas)
    : QDialog(owner), session_(session), load_main_areas_(std::move(load_main_areas)) {
    // Qt deletes the dialog once it closes, so it has to be created with new, and a pointer to it
    // is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("settings_dialog"));
    // The widgets must exist before load_areas runs, since list_ and status_ are null until
    // create_widgets sets them.
    create_widgets();
    load_areas();
}

void SettingsDialog::create_widgets() {
    setWindowTitle(QStringLiteral("⚙️ تنظیمات - مدیریت نواحی"));
    style::set_background(this);
    resize(500, 400);

    auto* layout = new QVBoxLayout(this);
    QLabel* heading = style::label(QStringLiteral("⚙️ مدیریت نواحی پروژه"),
                                   style::titr(14, true), QString::fromUtf8(style::HEADING), this);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* input_row = new QHBoxLayout;
    input_row->setContentsMargins(20, 0, 20, 0);
    input_row->addWidget(
        style::label(QStringLiteral("نام ناحیه جدید:"), style::nazanin(11), {}, this));
    name_entry_ = new QLineEdit(this);
    name_entry_->setObjectName(QStringLiteral("area_entry"));
    name_entry_->setFont(style::arial(11));
    name_entry_->setFixedWidth(style::char_width(name_entry_, 30));
    input_row->addWidget(name_entry_);
    QPushButton* add = style::button(QStringLiteral("➕ افزودن"), QString::fromUtf8(style::SAVE),
                                     style::nazanin(10, true), 15, 5, this);
    add->setObjectName(QStringLiteral("add_button"));
    input_row->addWidget(add);
    input_row->addStretch(1);
    layout->addLayout(input_row);

    auto* panel = new QVBoxLayout;
    panel->setContentsMargins(20, 0, 20, 0);
    QLabel* list_label =
        style::label(QStringLiteral("📋 لیست نواحی موجود:"), style::nazanin(11), {}, this);
    // In a right-to-left layout Qt swaps left and right alignment. AlignAbsolute turns that off,
    // so the caption stays at the physical left edge in either direction.
    list_label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    panel->addWidget(list_label);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("areas_list"));
    list_->setFont(style::arial(11));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panel->addWidget(list_, 1);
    QPushButton* del =
        style::button(QStringLiteral("🗑️ حذف انتخاب شده"),
                      QString::fromUtf8(style::DELETE), style::nazanin(10, true), 15, 5, this);
    del->setObjectName(QStringLiteral("delete_button"));
    panel->addWidget(del, 0, Qt::AlignHCenter);
    // The stretch here gives the panel the dialog's spare height, and the list's own stretch
    // passes it on to the list. Without both, the list would not be the part that grows.
    layout->addLayout(panel, 1);

    QPushButton* close_button =
        style::button(QStringLiteral("✖️ بستن"), QString::fromUtf8(style::CLOSE),
                      style::nazanin(10, true), 20, 8, this);
    close_button->setObjectName(QStringLiteral("close_button"));
    layout->addWidget(close_button, 0, Qt::AlignHCenter);

    status_ = style::label({}, style::nazanin(9), {}, this);
    status_->setObjectName(QStringLiteral("status_label"));
    style::set_status(status_, QStringLiteral("✅ آماده"), QString::fromUtf8(style::HEADING));
    layout->addWidget(status_);

    // Push buttons in a QDialog are auto-default unless told otherwise. Enter in the name field
    // would then click the add button as well as send returnPressed, and one key press would run
    // add_area twice.
    for (QPushButton* b : {add, del, close_button}) {
        b->setAutoDefault(false);  // the Enter key presses no button
    }
    connect(add, &QPushButton::clicked, this, &SettingsDialog::add_area);
    // Enter in the name field adds the area.
    connect(name_entry_, &QLineEdit::returnPressed, this, &SettingsDialog::add_area);
    connect(del, &QPushButton::clicked, this, &SettingsDialog::delete_area);
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
}

// Rebuilds the list from the store instead of patching it, so the selection is lost with the old
// items. It also overwrites the status line with the count or the warning for an empty store; a
// caller with its own message must set it afterwards.
void SettingsDialog::load_areas() {
    list_->clear();
    const std::vector<std::string> areas = session_.areas().get_all_areas();
    // Passing list_ to the item's constructor appends the item and makes the list its owner, so
    // the next clear() deletes it.
    for (const std::string& area : areas) {
        // Each reads in its own direction; Latin names stand at the right
        // edge with the Persian ones.
        auto* item = new QListWidgetItem(QString::fromStdString(area), list_);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
    if (!areas.empty()) {
        style::set_status(status_,
                          QStringLiteral("✅ %1 ناحیه در دیتابیس موجود است").arg(areas.size()),
                          QString::fromUtf8(style::GREEN));
    } else {
        style::set_status(
            status_,
            QStringLiteral(
                "⚠️ هیچ ناحیه‌ای در دیتابیس موجود نیست"),
            QString::fromUtf8(style::ORANGE));
    }
}

// Calling an empty std::function throws std::bad_function_call, hence the test.
void SettingsDialog::refresh_main_window() {
    if (load_main_areas_) {
        load_main_areas_();
    }
}

// The store's answer has three outcomes: added, refused because stored_name holds the same area in
// another spelling, or refused for another reason given by the notice. The field is cleared only
// on success, so a refused name can be corrected in place.
void SettingsDialog::add_area() {
    const QString name = name_entry_->text().trimmed();
    // The name is trimmed first, so a field holding just spaces is refused here and the store is
    // not asked.
    if (name.isEmpty()) {
        MessageBox::error(this, kTitleError, QStringLiteral("❌ لطفاً نام ناحیه را وارد کنید!"));
        return;
    }
    const database::AddResult result = session_.areas().add_area(name.toStdString());
    const QString message = worded(result.notice);
    if (result.success) {
        MessageBox::information(this, QStringLiteral("موفقیت"), QStringLiteral("✅ ") + message);
        name_entry_->clear();
        // The reload comes before the status message because load_areas writes its count to the
        // same label and would wipe out the news of the added area.
        load_areas();
        refresh_main_window();
        style::set_status(status_, QStringLiteral("✅ ناحیه '%1' اضافه شد").arg(name),
                          QString::fromUtf8(style::GREEN));
    } else if (!result.notice.stored_name.empty()) {
        // The name reads as an area in the list: that area is shown and chosen.
        const QString existing = QString::fromStdString(result.notice.stored_name);
        // The two-argument arg() fills %1 and %2 in one pass. A typed name such as "A%2" is
        // therefore shown as typed, where two chained calls would put the stored name inside it.
        MessageBox::error(
            this, kTitleError,
            QStringLiteral(
                "❌ ناحیه «%1» همان ناحیه «%2» است که در فهرست "
                "هست (جدا فقط در ي/ی، ك/ک، رقم‌ها، فاصله یا "
                "نیم‌فاصله)؛ ناحیه تازه‌ای اضافه نشد.")
                .arg(name, existing));
        // The search uses the stored spelling, since the typed one may differ by a letter form or
        // a space and would not match exactly. The list dates from its last load; if the area is
        // not in it, the selection stays as it was.
        const QList<QListWidgetItem*> found = list_->findItems(existing, Qt::MatchExactly);
        if (!found.isEmpty()) {
            list_->setCurrentItem(found.front());
        }
        style::set_status(status_, QStringLiteral("❌ ناحیه «%1» از قبل هست").arg(existing),
                          QString::fromUtf8(style::RED));
    } else {
        MessageBox::error(this, kTitleError, QStringLiteral("❌ ") + message);
        style::set_status(status_, QStringLiteral("❌ ") + message, QString::fromUtf8(style::RED));
    }
}

// The list allows a single selection, so the first selected item is the whole selection once the
// empty case has been turned away.
void SettingsDialog::delete_area() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        MessageBox::error(this, kTitleError, QStringLiteral("❌ لطفاً یک ناحیه را انتخاب کنید!"));
        return;
    }
    // The text is copied out now because load_areas deletes the item, and the name is still needed
    // for the status line after that.
    const QString name = selected.front()->text();
    // The question is asked with no as its default answer, and a refusal leaves before the store
    // is touched.
    if (!MessageBox::question(this, QStringLiteral("تأیید"),
                              QStringLiteral("آیا از حذف ناحیه '%1' مطمئن هستید؟").arg(name),
                              MessageBox::Default::no)) {
        return;
    }
    session_.areas().delete_area(name.toStdString());
    load_areas();
    refresh_main_window();
    style::set_status(status_, QStringLiteral("🗑️ ناحیه '%1' حذف شد").arg(name),
                      QString::fromUtf8(style::ORANGE));
}

}  // namespace ui
