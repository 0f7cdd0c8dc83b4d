// The own-password dialog: the order of its checks, success and cancel.

#include "store/database.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/accounts/change_password_dialog.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include <memory>

using ui::MessageBox;

// Drives the dialog through change_password() and its buttons, then compares what it shows with
// what the store accepts as a login. One temporary folder with the account ali serves the whole
// run, while each test gets a new dialog. Qt Test runs the slots in declaration order, and the
// order matters: the stored password stays pass1 until the success test changes it to abcd, and
// the tests after that one log in with abcd.
class TestChangePasswordDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempProgramFolder> folder_;
    // Passed to every dialog. It has to describe the account really stored, since the password is
    // changed and checked there.
    ui::UserData user_;
    // Turns null by itself if the dialog is deleted, so tests can ask about it after it closes.
    QPointer<ui::ChangePasswordDialog> dialog_;

    // Looks the widget up by object name, so these strings must match the names the dialog gives
    // its entries; findChild returns null for any other name.
    QLineEdit* entry(const char* name) {
        return dialog_->findChild<QLineEdit*>(QString::fromUtf8(name));
    }
    QLabel* status() { return dialog_->findChild<QLabel*>("status_label"); }
    void type(const QString& current, const QString& new_password, const QString& confirmation) {
        entry("current_password_entry")->setText(current);
        entry("new_password_entry")->setText(new_password);
        entry("confirm_password_entry")->setText(confirmation);
    }
    // Asks the store directly instead of the dialog, so it proves which password is really saved.
    bool logs_in_with(const char* password) {
        return test_support::session().accounts().get_user("ali", password).has_value();
    }

private Q_SLOTS:
    void initTestCase() {
        // Test mode records message boxes, and the tests read them back through shown().
        MessageBox::setTestMode(true);
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        QVERIFY(
            test_support::session().accounts().add_user("ali", "pass1", "علی رضایی", 1).success);
        const auto row = test_support::session().accounts().get_user("ali", "pass1");
        QVERIFY(row.has_value());
        // The id comes from the stored row; the other fields repeat what add_user() was given.
        user_ = {row->id, "ali", "علی رضایی", 1, "کاربر"};
    }

    void init() {
        // Boxes recorded by an earlier test would upset the exact counts below.
        MessageBox::clearShown();
        dialog_ = new ui::ChangePasswordDialog(test_support::session(), nullptr, user_);
    }

    // Deleting is harmless if the dialog is already gone, because the QPointer is then null.
    void cleanup() { delete dialog_; }

    void cleanupTestCase() { folder_.reset(); }

    void layout_and_texts() {
        QCOMPARE(dialog_->windowTitle(), QString("🔑 تغییر رمز عبور"));
        QCOMPARE(dialog_->size(), QSize(420, 350));
        QCOMPARE(dialog_->findChild<QLabel*>("user_label")->text(), QString("👤 علی رضایی (ali)"));
        QVERIFY(status()->text().isEmpty());
        QCOMPARE(ui::style::status_color(status()), QString("#e74c3c"));
        for (const char* name :
             {"current_password_entry", "new_password_entry", "confirm_password_entry"}) {
            QCOMPARE(entry(name)->echoMode(), QLineEdit::Password);
            QCOMPARE(entry(name)->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     entry(name)),
                     int('*'));
        }
        // In a QDialog, Enter presses a default or autoDefault button; with neither set, Enter in
        // an entry triggers no button.
        for (auto* button : dialog_->findChildren<QPushButton*>()) {
            QVERIFY(!button->autoDefault() && !button->isDefault());
        }
        // No entry has the keyboard focus when the dialog opens.
        dialog_->show();
        // QApplication::focusWidget() reports focus only for the active window, so the check below
        // would prove nothing before activation.
        QVERIFY(QTest::qWaitForWindowActive(dialog_));
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    }

    // Each case fails one check; the earlier checks win over the later ones,
    // and the current password is verified last.
    void checks_in_order_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("new_password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "❌ رمز عبور فعلی را وارد کنید!";
        // The new password is valid here, so only the trimmed current password can cause the
        // message.
        QTest::newRow("current spaces only") << "   "
                                             << "abcd"
                                             << "abcd"
                                             << "❌ رمز عبور فعلی را وارد کنید!";
        QTest::newRow("new empty") << "wrong"
                                   << "  "
                                   << "abcd"
                                   << "❌ رمز عبور جدید را وارد کنید!";
        // Trimming turns the five characters of " abc " into three, below the minimum of four. The
        // confirmation and the current password are wrong too, yet the length is what gets
        // reported.
        QTest::newRow("short before mismatch, wrong current")
            << "wrong"
            << " abc "
            << "xyz"
            << "❌ رمز عبور باید حداقل ۴ کاراکتر باشد!";
        // Four characters pass the length check, so the differing last letter decides, although
        // the current password is wrong as well.
        QTest::newRow("mismatch before verification") << "wrong"
                                                      << "abcd"
                                                      << "abce"
                                                      << "❌ رمز عبور با تکرار آن مطابقت ندارد!";
        QTest::newRow("wrong current") << "wrong"
                                       << "abcd"
                                       << "abcd"
                                       << "❌ رمز عبور فعلی اشتباه است!";
    }
    void checks_in_order() {
        QFETCH(QString, current);
        QFETCH(QString, new_password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        type(current, new_password, confirmation);
        dialog_->show();
        dialog_->change_password();

        QVERIFY(dialog_ && dialog_->isVisible());
        QCOMPARE(status()->text(), message);
        // The label starts as #e74c3c, so this also shows that a failed check recolours it.
        QCOMPARE(ui::style::status_color(status()), QString("#ff0000"));
        // The entries keep the raw text, spaces included: trimming is done on copies and not
        // written back.
        QCOMPARE(entry("current_password_entry")->text(), current);
        QCOMPARE(entry("new_password_entry")->text(), new_password);
        QCOMPARE(entry("confirm_password_entry")->text(), confirmation);
        QVERIFY(MessageBox::shown().empty());
    }

    void success_stores_the_trimmed_password_and_closes() {
        // Also confirms that the failed attempts before this test left the password alone.
        QVERIFY(logs_in_with("pass1"));
        // The new password and its confirmation differ as typed and match only after trimming; the
        // current one needs trimming to verify.
        type("  pass1 ", " abcd ", "abcd  ");
        dialog_->show();
        dialog_->change_password();

        // Comes before the indexing below: a failed QCOMPARE leaves the test, so shown()[0] is
        // read only when it exists.
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(int(MessageBox::shown()[0].kind), int(MessageBox::Kind::Information));
        QCOMPARE(MessageBox::shown()[0].title, QString("موفقیت"));
        QCOMPARE(
            MessageBox::shown()[0].text,
            QString("✅ رمز عبور با موفقیت تغییر یافت!\n\nلطفاً دفعه بعد با رمز جدید وارد شوید."));
        // Deleted or merely hidden, both count as closed.
        QVERIFY(!dialog_ || !dialog_->isVisible());
        QVERIFY(logs_in_with("abcd"));
        QVERIFY(!logs_in_with("pass1"));
    }

    void new_equal_to_current_is_accepted() {
        // abcd is the stored password by now, left by the success test.
        type("abcd", "abcd", "abcd");
        dialog_->change_password();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QVERIFY(logs_in_with("abcd"));
    }

    void cancel_closes_without_change() {
        // These values would pass the checks, so only the cancel click keeps wxyz from being
        // stored.
        type("abcd", "wxyz", "wxyz");
        dialog_->show();
        dialog_->findChild<QPushButton*>("cancel_button")->click();
        QVERIFY(!dialog_ || !dialog_->isVisible());
        QVERIFY(logs_in_with("abcd"));
        QVERIFY(MessageBox::shown().empty());
    }

    void escape_does_not_close() {
        dialog_->show();
        // A plain QDialog rejects on Escape, so this pins down behaviour that differs from the
        // default.
        QTest::keyClick(dialog_, Qt::Key_Escape);
        QVERIFY(dialog_ && dialog_->isVisible());
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestChangePasswordDialog)
#include "test_change_password_dialog.moc"
