// The login dialog: its checks, messages, keys and result.

#include "ui/accounts/login.hpp"

#include "app/core/config.hpp"
#include "store/database.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/support/style.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace {
// Kept as constants because several tests compare against them.
const QString EMPTY_FIELDS = QStringLiteral("❌ لطفاً نام کاربری و رمز عبور را وارد کنید");
// The same text answers an unknown name and a wrong password; after repeated failures it is also
// the first line of the longer message with the wait.
const QString WRONG = QStringLiteral("❌ نام کاربری یا رمز عبور اشتباه است");
}  // namespace

// Runs the login dialog against one temporary store that lasts for all tests, with a new, already
// visible dialog for each. Tests fill the entries and call login() or send keys, then read the
// status label, the dialog result and user_data(), which stays empty until a login succeeds. Two
// tests swap the shared session for one whose database cannot be opened and put the old one back
// at the end. Accounts added by a test stay for the later ones.
class TestLoginDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void window_layout_and_place();
    void empty_fields_do_not_ask_the_store_data();
    void empty_fields_do_not_ask_the_store();
    void store_error_escapes_and_leaves_entries();
    void wrong_or_case_changed_name_or_password();
    void blanks_are_trimmed_and_user_data_returned();
    void unknown_level_is_named_namaskhas();
    void enter_anywhere_logs_in_escape_and_close_cancel();
    void show_returns_after_login_and_after_cancel();
    void repeated_failures_say_how_long_to_wait();

private:
    // Owns the session that the dialog uses, so it must outlive the dialog; cleanup() drops the
    // dialog after each test and cleanupTestCase() drops the folder last.
    std::unique_ptr<test_support::TempProgramFolder> folder;
    std::unique_ptr<ui::LoginDialog> dialog;
};

void TestLoginDialog::initTestCase() {
    folder = std::make_unique<test_support::TempProgramFolder>();
    QVERIFY(
        test_support::session().accounts().add_user("admin", "secret1", "مدیر سیستم", 2).success);
}

void TestLoginDialog::cleanupTestCase() { folder.reset(); }

void TestLoginDialog::init() {
    dialog = std::make_unique<ui::LoginDialog>(test_support::session());
    // The base class show() is named on purpose: LoginDialog::show() waits for the outcome and
    // returns the user, so calling it here would hold up the test.
    dialog->QDialog::show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
}

void TestLoginDialog::cleanup() { dialog.reset(); }

void TestLoginDialog::window_layout_and_place() {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("🔐 ورود به سیستم"));
    QCOMPARE(dialog->size(), QSize(420, 420));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(dialog->parentWidget() == nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred on the full screen geometry. On a 1920 x 1080 screen this gives (1920 - 420) / 2 =
    // 750 and (1080 - 420) / 2 = 330.
    QCOMPARE(dialog->pos(), QPoint((screen.width() - 420) / 2, (screen.height() - 420) / 2));
    // The dialog's own focusWidget() works even when the window is not active, unlike the one of
    // QApplication.
    QCOMPARE(dialog->focusWidget(), dialog->username_entry);
    QCOMPARE(dialog->password_entry->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog->btn_login->text(), QStringLiteral("🚪 ورود"));
    QCOMPARE(dialog->btn_cancel->text(), QStringLiteral("✖️ خروج"));
    QVERIFY(dialog->status_label->text().isEmpty());
    QVERIFY(!dialog->user_data().has_value());
}

void TestLoginDialog::empty_fields_do_not_ask_the_store_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::newRow("both empty") << ""
                                << "";
    QTest::newRow("only name") << "admin"
                               << "";
    QTest::newRow("only password") << ""
                                   << "secret1";
    // A tab counts as blank too, so both values are empty after trimming.
    QTest::newRow("blanks only") << "   "
                                 << " \t ";
}

void TestLoginDialog::empty_fields_do_not_ask_the_store() {
    QFETCH(QString, username);
    QFETCH(QString, password);
    // A folder in place of the database file: any store call would throw.
    test_support::TempProgramFolder broken(false);
    // The new temporary folder has become the base directory, so DB_PATH lies inside it and the
    // real test database is not touched.
    std::filesystem::create_directories(config::paths().DB_PATH);
    // A copy of the working session, taken before the next line overwrites it.
    const database::Session kept = folder->session();
    // The dialog was built on this session object, so assigning to it changes the store the open
    // dialog will use.
    folder->session() = broken.session();  // the dialog's session

    dialog->username_entry->setText(username);
    dialog->password_entry->setText(password);
    dialog->login();
    QCOMPARE(dialog->status_label->text(), EMPTY_FIELDS);
    QCOMPARE(ui::style::status_color(dialog->status_label), QStringLiteral("#ff0000"));
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->user_data().has_value());
    // Both the base directory and the session have to go back, because the later tests share this
    // folder.
    config::use_base_dir(folder->path());
    folder->session() = kept;
}

void TestLoginDialog::store_error_escapes_and_leaves_entries() {
    test_support::TempProgramFolder broken(false);
    std::filesystem::create_directories(config::paths().DB_PATH);
    const database::Session kept = folder->session();
    folder->session() = broken.session();  // the dialog's session
    // Correct credentials, so the broken store is the only thing that can make the login fail.
    dialog->username_entry->setText(QStringLiteral("admin"));
    dialog->password_entry->setText(QStringLiteral("secret1"));
    // login() lets the exception through to its caller and does not turn it into a status text.
    QVERIFY_THROWS_EXCEPTION(std::exception, dialog->login());
    // A refused login empties this entry; an error in the store must not, so the user can try
    // again without retyping.
    QCOMPARE(dialog->password_entry->text(), QStringLiteral("secret1"));
    QVERIFY(dialog->isVisible());
    config::use_base_dir(folder->path());
    folder->session() = kept;
}

void TestLoginDialog::wrong_or_case_changed_name_or_password() {
    struct Attempt {
        const char* username;
        const char* password;
    };
    // In turn: wrong password, name in other case, password in other case, unknown name. All four
    // get the same message, and none of them adds a wait.
    for (const Attempt a : {Attempt{"admin", "wrong"}, Attempt{"Admin", "secret1"},
                            Attempt{"admin", "Secret1"}, Attempt{"nobody", "secret1"}}) {
        dialog->username_entry->setText(QString::fromUtf8(a.username));
        dialog->password_entry->setText(QString::fromUtf8(a.password));
        // Moves the focus away first, so that finding it in the password entry afterwards proves
        // login() put it there.
        dialog->btn_cancel->setFocus();
        dialog->login();
        QCOMPARE(dialog->status_label->text(), WRONG);
        QCOMPARE(ui::style::status_color(dialog->status_label), QStringLiteral("#ff0000"));
        // The name stays for correction while the password has to be typed again.
        QCOMPARE(dialog->username_entry->text(), QString::fromUtf8(a.username));
        QVERIFY(dialog->password_entry->text().isEmpty());
        QCOMPARE(dialog->focusWidget(), dialog->password_entry);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->user_data().has_value());
    }
}

void TestLoginDialog::blanks_are_trimmed_and_user_data_returned() {
    // Both entries carry outer spaces, and the returned name must be the stored one without them.
    dialog->username_entry->setText(QStringLiteral("  admin "));
    dialog->password_entry->setText(QStringLiteral(" secret1  "));
    dialog->login();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const auto user = dialog->user_data();
    QVERIFY(user.has_value());
    // The id is assigned by the store, so only its sign is checked.
    QVERIFY(user->id > 0);
    QCOMPARE(user->username, QStringLiteral("admin"));
    QCOMPARE(user->full_name, QStringLiteral("مدیر سیستم"));
    QCOMPARE(user->user_level, 2);
    QCOMPARE(user->level_name, QStringLiteral("مدیر"));
}

void TestLoginDialog::unknown_level_is_named_namaskhas() {
    // The store accepts level 3 although the dialog has no name for it. Login must still succeed
    // and hand the number on unchanged, with a fallback as the level name.
    QVERIFY(test_support::session().accounts().add_user("boss", "1234", "رئیس", 3).success);
    dialog->username_entry->setText(QStringLiteral("boss"));
    dialog->password_entry->setText(QStringLiteral("1234"));
    dialog->login();
    QVERIFY(dialog->user_data().has_value());
    QCOMPARE(dialog->user_data()->user_level, 3);
    QCOMPARE(dialog->user_data()->level_name, QStringLiteral("نامشخص"));
}

void TestLoginDialog::enter_anywhere_logs_in_escape_and_close_cancel() {
    // Enter on the focused exit button runs login, not the button.
    dialog->btn_cancel->setFocus();
    QTest::keyClick(dialog->btn_cancel, Qt::Key_Return);
    QCOMPARE(dialog->status_label->text(), EMPTY_FIELDS);
    QVERIFY(dialog->isVisible());
    // Without clearing, the text left by the first key press would satisfy the next check even if
    // Key_Enter did nothing. Key_Return is the main key, Key_Enter the one on the keypad.
    dialog->status_label->clear();
    QTest::keyClick(dialog->username_entry, Qt::Key_Enter);
    QCOMPARE(dialog->status_label->text(), EMPTY_FIELDS);

    QTest::keyClick(dialog->password_entry, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->user_data().has_value());

    // The window's close button.
    ui::LoginDialog other(test_support::session());
    other.QDialog::show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Closing must hide the window and leave no user behind, just like Escape.
    other.close();
    QVERIFY(!other.isVisible());
    QVERIFY(!other.user_data().has_value());

    // The exit button.
    ui::LoginDialog third(test_support::session());
    third.QDialog::show();
    QTest::mouseClick(third.btn_cancel, Qt::LeftButton);
    QVERIFY(!third.isVisible());
    QCOMPARE(third.result(), int(QDialog::Rejected));
}

void TestLoginDialog::show_returns_after_login_and_after_cancel() {
    // This test builds its own dialogs, so the visible one from init() is put away first; the
    // reset in cleanup() then finds null, which is fine.
    dialog.reset();
    ui::LoginDialog login(test_support::session());
    // Queued before show() because show() does not return until the dialog ends. The timer fires
    // inside its event loop, fills in the entries and logs in, which lets show() return.
    QTimer::singleShot(0, &login, [&login] {
        login.username_entry->setText(QStringLiteral("admin"));
        login.password_entry->setText(QStringLiteral("secret1"));
        login.login();
    });
    const auto user = login.show();
    QVERIFY(user.has_value());
    QCOMPARE(user->username, QStringLiteral("admin"));

    ui::LoginDialog cancelled(test_support::session());
    // The same arrangement, ended by cancel(), so the returned optional is empty.
    QTimer::singleShot(0, &cancelled, [&cancelled] { cancelled.cancel(); });
    QVERIFY(!cancelled.show().has_value());
}

// Typed and entered as a person would, on a clock the test moves.
void TestLoginDialog::repeated_failures_say_how_long_to_wait() {
    using namespace std::chrono_literals;
    auto now = database::LoginClock::time_point(1'800'000'000s);
    // Captures now by reference, so changing the local variable moves the dialog's clock and the
    // test never has to sleep.
    dialog->clock = [&now] {
        return now;
    };
    // No other test here uses this name.
    dialog->desktop = "throttled-desktop";
    const auto enter = [this](const QString& name, const QString& password) {
        // Only the name is cleared. keyClicks() appends to what is there, and the password entry
        // is already empty because it starts so and each refused login empties it.
        dialog->username_entry->clear();
        QTest::keyClicks(dialog->username_entry, name);
        QTest::keyClicks(dialog->password_entry, password);
        QTest::keyClick(dialog->password_entry, Qt::Key_Return);
    };
    // Two failures bring no wait; the third one, at the same clock time, brings a wait of one
    // second.
    enter(QStringLiteral("admin"), QStringLiteral("wrong"));
    enter(QStringLiteral("admin"), QStringLiteral("wrong"));
    QCOMPARE(dialog->status_label->text(), WRONG);
    enter(QStringLiteral("admin"), QStringLiteral("wrong"));
    QCOMPARE(dialog->status_label->text(),
             WRONG + QStringLiteral("\n⏳ ورود بعدی تا 1 ثانیه دیگر ممکن نیست"));
    // Too early, the right password is refused with the wait alone.
    enter(QStringLiteral("admin"), QStringLiteral("secret1"));
    QCOMPARE(dialog->status_label->text(),
             QStringLiteral("⏳ ورود تا 1 ثانیه دیگر ممکن نیست؛ لطفاً صبر کنید"));
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->password_entry->text().isEmpty());
    // Exactly the announced second is enough, and the refused early attempt has not lengthened the
    // wait.
    now += 1s;
    enter(QStringLiteral("admin"), QStringLiteral("secret1"));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->user_data()->username, QStringLiteral("admin"));
}

DAILY_REPORT_WINDOW_TEST_MAIN(TestLoginDialog)
#include "test_login_dialog.moc"
