// The first-start dialog that sets the administrator's password.

#include "ui/accounts/admin_password_dialog.hpp"

#include "store/database.hpp"
#include "app/core/config.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/support/style.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

// Drives the dialog through its entries and accept_password(), then checks both what it shows and
// what reached the accounts store. init() gives each test a new program folder with no accounts,
// and cleanup() removes it, so a user found afterwards can only come from the dialog. Refused
// input and closing the window must leave the store empty; an accepted password must create
// exactly one user.
class TestAdminPasswordDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void accepted_password_creates_admin();
    void closing_creates_nothing();

private:
    std::unique_ptr<test_support::TempProgramFolder> folder;
};

void TestAdminPasswordDialog::init() {
    folder = std::make_unique<test_support::TempProgramFolder>();
    // Also checks the starting condition: with no initial password configured, no administrator is
    // created behind the dialog's back.
    QCOMPARE(test_support::session().accounts().create_default_admin(
                 config::settings().INITIAL_ADMIN_PASSWORD),
             database::DefaultAdmin::no_password_configured);
}

void TestAdminPasswordDialog::cleanup() { folder.reset(); }

void TestAdminPasswordDialog::refusals_data() {
    const QString too_short = QStringLiteral("❌ رمز عبور باید حداقل ۴ کاراکتر باشد!");
    const QString differs = QStringLiteral("❌ رمز عبور با تکرار آن مطابقت ندارد!");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "" << too_short;
    QTest::newRow("three characters") << "abc"
                                      << "abc" << too_short;
    // Seven characters as typed, but three once the blanks are trimmed, which is below the minimum
    // of four. The confirmation equals the trimmed text, so the length is the reason for refusal.
    QTest::newRow("short once trimmed") << "  abc  "
                                        << "abc" << too_short;
    // Each emoji takes two UTF-16 units, so QString::size() would say 4 and let this pass; counted
    // as characters there are two.
    QTest::newRow("two emoji are four UTF-16 units")
        << QStringLiteral("🔑🔑") << QStringLiteral("🔑🔑") << too_short;
    QTest::newRow("confirmation differs") << "abcd"
                                          << "abce" << differs;
    QTest::newRow("case differs") << "abcd"
                                  << "ABCD" << differs;
}

void TestAdminPasswordDialog::refusals() {
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    ui::AdminPasswordDialog dialog(test_support::session());
    dialog.password_entry->setText(password);
    dialog.confirm_entry->setText(confirmation);
    dialog.accept_password();
    QCOMPARE(dialog.status_label->text(), message);
    QCOMPARE(ui::style::status_color(dialog.status_label), QStringLiteral("#ff0000"));
    // Rejected is also the value a new QDialog starts with, so this shows that the dialog wasn't
    // accepted, not that it was closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(test_support::session().accounts().get_all_users().empty());
}

void TestAdminPasswordDialog::accepted_password_creates_admin() {
    ui::AdminPasswordDialog dialog(test_support::session());
    dialog.show();
    // Four Persian characters, typed with blanks around them.
    dialog.password_entry->setText(QStringLiteral(" رمزم ۱ "));
    // The confirmation lacks the outer blanks, so the two entries match only if the password is
    // trimmed first. The blank inside it belongs to the password.
    dialog.confirm_entry->setText(QStringLiteral("رمزم ۱"));
    dialog.accept_password();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    const auto users = test_support::session().accounts().get_all_users();
    QCOMPARE(users.size(), std::size_t(1));
    QCOMPARE(users[0].username, std::string("admin"));
    QCOMPARE(users[0].user_level, 2);
    // Signing in with the trimmed text proves which form was stored.
    QVERIFY(test_support::session().accounts().get_user("admin", "رمزم ۱").has_value());
}

void TestAdminPasswordDialog::closing_creates_nothing() {
    // ask() blocks until the dialog ends, so the closing has to be queued beforehand; the zero
    // timer fires once the dialog's event loop runs. The dialog is created inside ask(), hence the
    // search through the top-level windows.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<ui::AdminPasswordDialog*>(w); d && d->isVisible()) {
                d->close();
            }
        }
    });
    QVERIFY(!ui::AdminPasswordDialog::ask(test_support::session()));
    QVERIFY(test_support::session().accounts().get_all_users().empty());
}

// Supplies main(), which sets the application up before the test object runs. The moc include
// after it is needed because a Q_OBJECT class is declared in a source file.
DAILY_REPORT_WINDOW_TEST_MAIN(TestAdminPasswordDialog)
#include "test_admin_password_dialog.moc"
