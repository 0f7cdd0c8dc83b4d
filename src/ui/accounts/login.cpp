#include "ui/accounts/login.hpp"
#include "ui/support/application.hpp"

#include "store/database.hpp"
#include "ui/support/style.hpp"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
// Used for the fixed size and again for centring, which has to work with the same numbers.
constexpr int WIDTH = 420;
constexpr int HEIGHT = 420;
}  // namespace

LoginDialog::LoginDialog(database::Session& session) : QDialog(nullptr), session_(session) {
    setObjectName(QStringLiteral("login_dialog"));
    // Enter logs in wherever the focus is, also on the exit button.
    keep_enter_for_window(this);
    setWindowTitle(QStringLiteral("🔐 ورود به سیستم"));
    setFixedSize(WIDTH, HEIGHT);
    style::set_background(this);
    create_widgets();
    style::center_on_screen(this, WIDTH, HEIGHT);
}

void LoginDialog::create_widgets() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* icon = style::label(QStringLiteral("🔐"), style::arial(48));
    icon->setAlignment(Qt::AlignCenter);
    icon->setContentsMargins(0, 10, 0, 10);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto* heading = style::label(QStringLiteral("نرم‌افزار ثبت گزارش پروژه"),
                                 style::titr(16, true), style::HEADING);
    layout->addWidget(heading, 0, Qt::AlignHCenter);

    auto* hint = style::label(QStringLiteral("لطفاً برای ورود اطلاعات خود را وارد کنید"),
                              style::nazanin(10), style::HINT);
    layout->addWidget(hint, 0, Qt::AlignHCenter);

    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    style::set_background(form);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(40, 0, 40, 0);

    grid->addWidget(style::label(QStringLiteral("👤 نام کاربری:"), style::nazanin(11)), 0, 0,
                    Qt::AlignLeft);
    username_entry = new QLineEdit(form);
    username_entry->setObjectName(QStringLiteral("username_entry"));
    username_entry->setFont(style::arial(11));
    username_entry->setFixedWidth(style::char_width(username_entry, 25));
    grid->addWidget(username_entry, 0, 1);

    grid->addWidget(style::label(QStringLiteral("🔑 رمز عبور:"), style::nazanin(11)), 1, 0,
                    Qt::AlignLeft);
    password_entry = new QLineEdit(form);
    password_entry->setObjectName(QStringLiteral("password_entry"));
    password_entry->setFont(style::arial(11));
    password_entry->setFixedWidth(style::char_width(password_entry, 25));
    // Every typed character shows as "*".
    password_entry->setEchoMode(QLineEdit::Password);
    password_entry->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    grid->addWidget(password_entry, 1, 1);

    btn_login =
        style::button(QStringLiteral("🚪 ورود"), style::SAVE, style::nazanin(12, true), 30, 8, form);
    btn_login->setObjectName(QStringLiteral("btn_login"));
    grid->addItem(new QSpacerItem(0, 15), 2, 0, 1, 2);
    grid->addWidget(btn_login, 3, 0, 1, 2, Qt::AlignHCenter);
    grid->addItem(new QSpacerItem(0, 15), 4, 0, 1, 2);

    btn_cancel = style::button(QStringLiteral("✖️ خروج"), style::CLOSE,
                               style::nazanin(10, true), 20, 5, form);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    grid->addWidget(btn_cancel, 5, 0, 1, 2, Qt::AlignHCenter);
    // Enter is handled by the dialog itself, not by the focused button.
    for (QPushButton* b : {btn_login, btn_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btn_login, &QPushButton::clicked, this, &LoginDialog::login);
    connect(btn_cancel, &QPushButton::clicked, this, &LoginDialog::cancel);
    layout->addWidget(form, 0, Qt::AlignHCenter);

    status_label = style::label(QString(), style::nazanin(9), QStringLiteral("#e74c3c"));
    status_label->setObjectName(QStringLiteral("status_label"));
    status_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(status_label, 0, Qt::AlignHCenter);

    layout->addWidget(
        style::label(QStringLiteral("💡 نام کاربری: admin"), style::nazanin(9), style::HINT), 0,
        Qt::AlignHCenter);
    layout->addStretch(1);
}

// Hides QWidget::show(), which is not virtual, so the call that exec() makes to show the window
// still reaches the base version and does not recurse.
std::optional<UserData> LoginDialog::show() {
    exec();
    return user_data_;
}

// Focus is set here rather than at construction, so the user name entry is ready for typing each
// time the dialog is shown. Raising and activating ask for the window to come to the front.
void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    username_entry->setFocus();
    raise();
    activateWindow();
}

void LoginDialog::login() {
    const QString username = username_entry->text().trimmed();
    const QString password = password_entry->text().trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        style::set_status(status_label, QStringLiteral("❌ لطفاً نام کاربری و رمز عبور را وارد کنید"),
                          style::RED);
        return;
    }
    const database::LoginOutcome outcome = session_.accounts().log_in(
        username.toStdString(), password.toStdString(), desktop, clock());
    const auto& user = outcome.user;
    if (!user) {
        // Neither message tells whether the name or the password was wrong.
        const auto wait = static_cast<long long>(outcome.wait.count());
        QString text;
        if (!outcome.checked) {
            text = QStringLiteral("⏳ ورود تا %1 ثانیه دیگر ممکن نیست؛ لطفاً صبر کنید").arg(wait);
        } else {
            text = QStringLiteral("❌ نام کاربری یا رمز عبور اشتباه است");
            if (wait > 0) {
                text += QStringLiteral("\n⏳ ورود بعدی تا %1 ثانیه دیگر ممکن نیست").arg(wait);
            }
        }
        style::set_status(status_label, text, style::RED);
        password_entry->clear();
        password_entry->setFocus();
        return;
    }
    user_data_ = UserData{user->id, QString::fromStdString(user->username),
                          QString::fromStdString(user->full_name), user->user_level,
                          level_name(user->user_level)};
    session_.sign_in(*user, password.toStdString());
    done(QDialog::Accepted);
}

void LoginDialog::cancel() {
    user_data_.reset();
    // Must be done() and not reject(): reject() calls cancel(), so the two would call each other
    // without end.
    done(QDialog::Rejected);
}

// Escape and the window's close button both end here.
void LoginDialog::reject() { cancel(); }

void LoginDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            login();
            return;
        case Qt::Key_Escape:
            cancel();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace ui
