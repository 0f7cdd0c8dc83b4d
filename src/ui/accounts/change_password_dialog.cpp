#include "ui/accounts/change_password_dialog.hpp"

#include "store/database.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

ChangePasswordDialog::ChangePasswordDialog(database::Session& session, QWidget* owner,
                                           const UserData& user)
    : QDialog(owner), session_(session), user_(user) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("change_password_dialog"));
    create_widgets();
}

void ChangePasswordDialog::create_widgets() {
    setWindowTitle(QStringLiteral("🔑 تغییر رمز عبور"));
    style::set_background(this);
    style::center_on_screen(this, 420, 350);

    auto* layout = new QVBoxLayout(this);
    QLabel* heading = style::label(QStringLiteral("🔑 تغییر رمز عبور"), style::titr(16, true),
                                   QString::fromUtf8(style::HEADING), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setContentsMargins(0, 15, 0, 15);
    layout->addWidget(heading);

    QLabel* who = style::label(QStringLiteral("👤 %1 (%2)").arg(user_.full_name, user_.username),
                               style::nazanin(12), QString::fromUtf8(style::HINT), this);
    who->setObjectName(QStringLiteral("user_label"));
    who->setAlignment(Qt::AlignCenter);
    layout->addWidget(who);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(40, 15, 40, 15);
    // Builds one label and entry pair and returns the entry, so that the caller can keep it in a
    // member. Both widgets are parented to the dialog; the grid only places them.
    const auto add_row = [&](int row, const QString& text, const char* name) {
        QLabel* l = style::label(text, style::nazanin(11), {}, this);
        // AlignAbsolute keeps the text at the physical left; without it Qt swaps left and right in
        // a right-to-left layout.
        l->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setFont(style::arial(11));
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
        e->setFixedWidth(style::char_width(e, 25));
        grid->addWidget(l, row, 0, Qt::AlignLeft);
        grid->addWidget(e, row, 1, Qt::AlignLeft);
        return e;
    };
    current_entry_ = add_row(0, QStringLiteral("رمز عبور فعلی:"), "current_password_entry");
    new_entry_ = add_row(1, QStringLiteral("رمز عبور جدید:"), "new_password_entry");
    confirm_entry_ = add_row(2, QStringLiteral("تکرار رمز جدید:"), "confirm_password_entry");
    layout->addLayout(grid);

    status_ = style::label({}, style::nazanin(9), {}, this);
    status_->setObjectName(QStringLiteral("status_label"));
    status_->setAlignment(Qt::AlignCenter);
    style::set_status(status_, {}, QString::fromUtf8(style::DELETE));
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->setContentsMargins(10, 10, 10, 10);
    QPushButton* ok = style::button(QStringLiteral("✅ تغییر رمز"), QString::fromUtf8(style::SAVE),
                                    style::nazanin(11, true), 25, 8, this);
    ok->setObjectName(QStringLiteral("change_button"));
    QPushButton* cancel =
        style::button(QStringLiteral("✖️ انصراف"), QString::fromUtf8(style::CLOSE),
                      style::nazanin(11, true), 20, 8, this);
    cancel->setObjectName(QStringLiteral("cancel_button"));
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);  // the Enter key confirms nothing
    }
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(ok, &QPushButton::clicked, this, &ChangePasswordDialog::change_password);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // The dialog itself holds the focus when it opens, so no entry has it.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
}

void ChangePasswordDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Escape; accepting the event here stops that. Enter is passed on but
    // finds no default button there, since auto-default is off for both.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChangePasswordDialog::fail(const QString& message) {
    style::set_status(status_, message, QString::fromUtf8(style::RED));
}

void ChangePasswordDialog::change_password() {
    const QString current = current_entry_->text().trimmed();
    const QString new_password = new_entry_->text().trimmed();
    const QString confirmation = confirm_entry_->text().trimmed();

    if (current.isEmpty()) {
        fail(QStringLiteral("❌ رمز عبور فعلی را وارد کنید!"));
        return;
    }
    if (new_password.isEmpty()) {
        fail(QStringLiteral("❌ رمز عبور جدید را وارد کنید!"));
        return;
    }
    if (new_password.toUcs4().size() < 4) {
        fail(QStringLiteral("❌ رمز عبور باید حداقل ۴ کاراکتر باشد!"));
        return;
    }
    if (new_password != confirmation) {
        fail(QStringLiteral("❌ رمز عبور با تکرار آن مطابقت ندارد!"));
        return;
    }
    if (!session_.accounts().get_user(user_.username.toStdString(), current.toStdString())) {
        fail(QStringLiteral("❌ رمز عبور فعلی اشتباه است!"));
        return;
    }
    // The signed-in person's own change keeps their signing key, sealed again
    // under the new password.
    const bool own = session_.account() && session_.account()->id == user_.id;
    const bool changed =
        own ? session_.accounts().change_own_password(current.toStdString(),
                                                      new_password.toStdString())
            : session_.accounts().update_user_password(user_.id, new_password.toStdString());
    if (changed) {
        MessageBox::information(this, QStringLiteral("موفقیت"),
                                QStringLiteral("✅ رمز عبور با موفقیت تغییر یافت!\n\n"
                                               "لطفاً دفعه بعد با رمز جدید وارد شوید."));
        close();
    } else {
        fail(QStringLiteral("❌ خطا در تغییر رمز عبور!"));
    }
}

}  // namespace ui
