#include "ui/accounts/admin_password_dialog.hpp"

#include "store/database.hpp"
#include "ui/support/style.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
constexpr int WIDTH = 420;
constexpr int HEIGHT = 330;
// Counted in Unicode code points. The message in accept_password() names the same number, and the
// change dialog and the user manager test against their own literal 4, so a new limit has to be
// set in all of them.
constexpr int MIN_LENGTH = 4;

QLineEdit* password_field(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(style::arial(11));
    e->setFixedWidth(style::char_width(e, 25));
    e->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*", which is shown for each typed character.
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return e;
}
}  // namespace

AdminPasswordDialog::AdminPasswordDialog(database::Session& session)
    : QDialog(nullptr), session_(session) {
    setObjectName(QStringLiteral("admin_password_dialog"));
    setWindowTitle(QStringLiteral("🔐 رمز عبور مدیر سیستم"));
    setFixedSize(WIDTH, HEIGHT);
    setModal(true);
    style::set_background(this);
    create_widgets();
    style::center_on_screen(this, WIDTH, HEIGHT);
}

void AdminPasswordDialog::create_widgets() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 15, 0, 10);
    layout->setSpacing(6);

    layout->addWidget(style::label(QStringLiteral("🔐 تعیین رمز عبور مدیر سیستم"),
                                   style::titr(14, true), style::HEADING),
                      0, Qt::AlignHCenter);
    auto* hint =
        style::label(QStringLiteral("اولین اجرای برنامه: برای کاربر admin یک رمز عبور انتخاب کنید"),
                     style::nazanin(10), style::HINT);
    layout->addWidget(hint, 0, Qt::AlignHCenter);

    auto* form = new QWidget(this);
    style::set_background(form);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(40, 15, 40, 15);
    grid->addWidget(style::label(QStringLiteral("رمز عبور:"), style::nazanin(11)), 0, 0,
                    Qt::AlignLeft);
    password_entry = password_field(form, QStringLiteral("password_entry"));
    grid->addWidget(password_entry, 0, 1);
    grid->addWidget(style::label(QStringLiteral("تکرار رمز عبور:"), style::nazanin(11)), 1, 0,
                    Qt::AlignLeft);
    confirm_entry = password_field(form, QStringLiteral("confirm_entry"));
    grid->addWidget(confirm_entry, 1, 1);
    layout->addWidget(form, 0, Qt::AlignHCenter);

    status_label = style::label(QString(), style::nazanin(9), QStringLiteral("#e74c3c"));
    status_label->setObjectName(QStringLiteral("status_label"));
    layout->addWidget(status_label, 0, Qt::AlignHCenter);

    auto* row = new QWidget(this);
    style::set_background(row);
    auto* buttons = new QHBoxLayout(row);
    btn_ok = style::button(QStringLiteral("✅ ثبت رمز"), style::SAVE, style::nazanin(11, true), 25,
                           8, row);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_cancel = style::button(QStringLiteral("✖️ خروج"), style::CLOSE,
                               style::nazanin(11, true), 20, 8, row);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    for (QPushButton* b : {btn_ok, btn_cancel}) {
        // With auto-default on, Enter on the focused exit button would press that button; with it
        // off, the key reaches keyPressEvent() below, which submits.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addWidget(row, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(btn_ok, &QPushButton::clicked, this, &AdminPasswordDialog::accept_password);
    connect(btn_cancel, &QPushButton::clicked, this, &AdminPasswordDialog::reject);
    password_entry->setFocus();
}

bool AdminPasswordDialog::ask(database::Session& session) {
    AdminPasswordDialog dialog(session);
    return dialog.exec() == QDialog::Accepted;
}

void AdminPasswordDialog::accept_password() {
    const QString password = password_entry->text().trimmed();
    const QString confirmation = confirm_entry->text().trimmed();
    if (password.toUcs4().size() < MIN_LENGTH) {
        style::set_status(status_label, QStringLiteral("❌ رمز عبور باید حداقل ۴ کاراکتر باشد!"),
                          style::RED);
        return;
    }
    if (password != confirmation) {
        style::set_status(status_label, QStringLiteral("❌ رمز عبور با تکرار آن مطابقت ندارد!"),
                          style::RED);
        return;
    }
    const auto result = session_.accounts().create_default_admin(password.toStdString());
    if (result == database::DefaultAdmin::no_password_configured) {
        style::set_status(status_label, QStringLiteral("❌ خطا در ایجاد کاربر مدیر!"), style::RED);
        return;
    }
    accept();
}

void AdminPasswordDialog::keyPressEvent(QKeyEvent* event) {
    // Returns without calling the base class, whose own Enter handling looks for a default button.
    // Other keys go on to QDialog, which rejects on Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept_password();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ui
