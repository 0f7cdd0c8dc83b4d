/*
 * Lists the items waiting for the signed-in person in a window of their own and keeps their number
 * on a menu action. SignOffQueue and PendingCount work alike: both ask the store for the pending
 * items again when a step is recorded on this desktop or a live change concerns sign-off, and
 * neither adjusts its figures by hand. In the window, items_ and the table rows are filled in the
 * same order, which is how a double-clicked row finds its item. The dialog opened from a row
 * reports back through SignOffEvents, not to the queue directly.
 */
#include "ui/sign_off/sign_off_queue.hpp"

#include "store/sign_off.hpp"
#include "ui/sign_off/sign_off_dialog.hpp"
#include "ui/sign_off/sign_off_events.hpp"
#include "ui/sign_off/sign_off_words.hpp"
#include "ui/support/live_changes.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace ui {

namespace {

const QString TITLE = QStringLiteral("📥 در انتظار تأیید شما");

// A change of kind everything counts too, since sign-off steps may be part of it. Other kinds
// cause no read of the store.
bool about_sign_off(const database::StoreChange& change) {
    return change.kind == database::ChangeKind::sign_off ||
           change.kind == database::ChangeKind::everything;
}

}  // namespace

// Qt::Window makes this a top-level window although it has an owner; without the flag it would be
// drawn inside the owner.
SignOffQueue::SignOffQueue(database::Session& session, QWidget* owner)
    : QWidget(owner, Qt::Window), session_(session) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("sign_off_queue"));
    setWindowTitle(TITLE);
    setLayoutDirection(Qt::RightToLeft);
    resize(720, 420);
    style::set_background(this);

    auto* root = new QVBoxLayout(this);
    root->addWidget(style::label(TITLE, style::titr(14, true), style::HEADING, this), 0,
                    Qt::AlignHCenter);
    root->addWidget(style::label(QStringLiteral("💡 برای امضا یا بررسی، روی ردیف دو بار کلیک کنید."),
                                 style::nazanin(10), style::HINT, this));
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("sign_off_queue_table"));
    table_->setHorizontalHeaderLabels({QStringLiteral("سند"), QStringLiteral("وضعیت"),
                                       QStringLiteral("از زمان"), QStringLiteral("توضیح برگشت")});
    table_->setFont(style::nazanin(11));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the general mode above, which would otherwise override it: column 3, the return
    // remark, takes the spare width.
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    root->addWidget(table_, 1);
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { open_row(row); });

    auto* bottom = new QHBoxLayout();
    status_ = style::label({}, style::nazanin(10), {}, this);
    status_->setObjectName(QStringLiteral("sign_off_queue_status"));
    bottom->addWidget(status_, 1);
    QPushButton* reload_button = style::button(QStringLiteral("🔄 بازخوانی"), style::RELOAD,
                                               style::nazanin(10, true), 14, 5, this);
    reload_button->setObjectName(QStringLiteral("sign_off_queue_reload_button"));
    QPushButton* close_button = style::button(QStringLiteral("✖️ بستن"), style::CLOSE,
                                              style::nazanin(10, true), 14, 5, this);
    close_button->setObjectName(QStringLiteral("sign_off_queue_close_button"));
    bottom->addWidget(reload_button);
    bottom->addWidget(close_button);
    root->addLayout(bottom);
    connect(reload_button, &QPushButton::clicked, this, &SignOffQueue::reload);
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);

    // The events object outlives this window, which is deleted on close; with this as the receiver
    // Qt drops the connection then. One step may arrive by both signals, and the second reload
    // merely rebuilds the same rows.
    connect(&SignOffEvents::instance(), &SignOffEvents::step_recorded, this, &SignOffQueue::reload);
    connect(&LiveChanges::of(session_), &LiveChanges::changed, this,
            &SignOffQueue::on_store_change);
    reload();
}

void SignOffQueue::on_store_change(const database::StoreChange& change) {
    if (about_sign_off(change)) {
        reload();
    }
}

// The store is read before the table is cleared. If the read throws, items_ and the rows both keep
// their old content and still match, and the status line shows the error.
void SignOffQueue::reload() {
    try {
        items_ = session_.sign_off().pending();
    } catch (const std::exception& e) {
        style::set_status(status_, error_text(QStringLiteral("❌ خطا در خواندن فهرست: "), e),
                          style::RED);
        return;
    }
    table_->setRowCount(0);
    for (const database::PendingItem& item : items_) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        const bool returned = item.state == database::SignOffState::returned;
        // The order follows the header labels, and the loop below expects four cells.
        const QString cells[] = {sign_off_words::item_title(item.item),
                                 sign_off_words::state(item.state),
                                 sign_off_words::step_time(item.since), q(item.remark)};
        for (int column = 0; column < 4; ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            if (returned) {
                cell->setForeground(QColor(0xc0, 0x39, 0x2b));
            }
            table_->setItem(row, column, cell);
        }
    }
    style::set_status(
        status_,
        items_.empty()
            ? QStringLiteral("✅ سندی در انتظار شما نیست")
            : QStringLiteral("%1 سند در انتظار شما")
                  .arg(sign_off_words::persian_number(static_cast<std::int64_t>(items_.size()))),
        style::HEADING);
}

// The row serves directly as the index into items_, which holds as long as the table is not sorted
// by itself. With 3 items, rows 0 to 2 open a dialog, while -1 and 3 are ignored. The size is cast
// to int so that the comparison stays signed.
void SignOffQueue::open_row(int row) {
    if (row < 0 || row >= static_cast<int>(items_.size())) {
        return;
    }
    // The dialog takes its item by value, so a reload that replaces items_ while it is open does
    // not disturb it. It deletes itself on close, or goes with this window as its parent.
    auto* dialog = new SignOffDialog(session_, this, items_[static_cast<std::size_t>(row)].item);
    dialog->show();
}

// The action is the parent, so this object is deleted with it. The action must not be null, as
// refresh writes to it untested; the menu may be null and is then skipped.
PendingCount::PendingCount(database::Session& session, QAction* action, QMenu* menu)
    : QObject(action), session_(session), action_(action), menu_(menu) {
    connect(&SignOffEvents::instance(), &SignOffEvents::step_recorded, this,
            &PendingCount::refresh);
    connect(&LiveChanges::of(session_), &LiveChanges::changed, this,
            [this](const database::StoreChange& change) {
                if (about_sign_off(change)) {
                    refresh();
                }
            });
    refresh();
}

// With 3 items pending, both the action and the menu title carry the number. With none, the action
// still shows a zero in brackets while the menu title goes back to its plain form.
void PendingCount::refresh() {
    try {
        count_ = static_cast<int>(session_.sign_off().pending().size());
    } catch (const std::exception&) {
        return;  // the count stays as it was; the queue's window says why
    }
    const QString n = sign_off_words::persian_number(count_);
    action_->setText(TITLE + QStringLiteral(" (%1)").arg(n));
    if (menu_) {
        menu_->setTitle(count_ > 0 ? QStringLiteral("✍️ امضا (%1)").arg(n)
                                   : QStringLiteral("✍️ امضا"));
    }
}

}  // namespace ui
