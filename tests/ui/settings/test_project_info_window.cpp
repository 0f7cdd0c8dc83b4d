// The project particulars window: it shows what is recorded, saves what is
// typed for an administrator, and refuses a bad date or another account
// with a message and nothing saved.

#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "support/test_support.hpp"
#include "ui/settings/project_info_window.hpp"
#include "ui/support/message_box.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using ui::MessageBox;

namespace {

// With DAILY_REPORT_SHOTS set, a picture of the window for looking at.
void shoot(QWidget* w, const char* name) {
    // An empty value counts the same as an unset one, so an ordinary run returns here and shoots
    // nothing.
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    w->show();
    // Lets the pending show and layout events run first, so the picture is of a window already
    // laid out.
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

// Each test gets a fresh program folder with two accounts from init(), types into the window's
// fields by their object names, and then reads the outcome from the recorded messages and from the
// store behind the window.
class TestProjectInfoWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempProgramFolder> folder_;
    // Filled anew by init(), since the ids come from the accounts just added to that test's
    // folder.
    database::Actor admin_;
    database::Actor clerk_;

    // findChild() gives null for an unknown name; qFatal() ends the run there with the name,
    // instead of a crash at the first use of the pointer.
    static QLineEdit* field(QWidget* w, const char* name) {
        auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!e)
            qFatal("no field %s", name);
        return e;
    }

private Q_SLOTS:
    void init() {
        MessageBox::setTestMode(true);
        // The record of shown messages is static, so without this the messages of one test would
        // count in the next.
        MessageBox::clearShown();
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        test_support::session().accounts().add_user("chief", "pass-word-1", "مدیر", 2);
        test_support::session().accounts().add_user("clerk", "pass-word-1", "کاربر", 1);
        // find_user() is dereferenced at once, so the accounts must be added before this. The
        // levels 2 and 1 repeat those given to add_user().
        admin_ = {test_support::session().accounts().find_user("chief")->id, 2};
        clerk_ = {test_support::session().accounts().find_user("clerk")->id, 1};
    }
    void cleanup() { folder_.reset(); }

    void an_administrator_saves_what_is_typed_and_sees_it_again() {
        auto* w = new ui::ProjectInfoWindow(test_support::session(), nullptr, admin_);
        w->show();
        // Typed with a space at both ends; the stored name is expected without them.
        field(w, "project_name_entry")->setText(QStringLiteral(" مجتمع آفتاب "));
        field(w, "contract_number_entry")->setText(QStringLiteral("۱۲۳/ق"));
        // The field takes a Jalali date and the store holds a Gregorian one: 1402/02/11 is saved
        // as 2023-05-01.
        field(w, "contract_date_entry")->setText(QStringLiteral("1402/02/11"));
        field(w, "contractor_entry")->setText(QStringLiteral("شرکت البرز"));
        field(w, "consultant_representative_entry")->setText(QStringLiteral("مریم احمدی"));
        field(w, "employer_representative_entry")->setText(QStringLiteral("علی رضایی"));
        shoot(w, "project_info_window");
        w->findChild<QPushButton*>("save_button")->click();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Information);

        const database::ProjectInfo info = test_support::session().particulars().get_project_info();
        QCOMPARE(info.project_name, std::string("مجتمع آفتاب"));
        QCOMPARE(info.contract_date, std::string("2023-05-01"));
        QCOMPARE(info.consultant_representative, std::string("مریم احمدی"));
        // No test text was typed for the employer, and a field left blank is stored as an empty
        // string.
        QCOMPARE(info.employer, std::string());
        w->close();

        // A second window has only the store to read from, so the date coming back as 1402/02/11
        // proves the conversion in both directions.
        auto* again = new ui::ProjectInfoWindow(test_support::session(), nullptr, admin_);
        QCOMPARE(field(again, "contract_date_entry")->text(), QStringLiteral("1402/02/11"));
        QCOMPARE(field(again, "contractor_entry")->text(), QStringLiteral("شرکت البرز"));
        QCOMPARE(field(again, "employer_representative_entry")->text(),
                 QStringLiteral("علی رضایی"));
        delete again;
    }

    void a_bad_date_or_another_account_saves_nothing() {
        auto* w = new ui::ProjectInfoWindow(test_support::session(), nullptr, admin_);
        field(w, "project_name_entry")->setText(QStringLiteral("الف"));
        // The seventh Jalali month has 30 days, so this date is well formed but does not exist.
        field(w, "contract_date_entry")->setText(QStringLiteral("1402/07/31"));
        w->save();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("تاریخ قرارداد")));
        delete w;

        // Cleared so that the count of one below belongs to the clerk's attempt alone.
        MessageBox::clearShown();
        auto* clerk = new ui::ProjectInfoWindow(test_support::session(), nullptr, clerk_);
        field(clerk, "project_name_entry")->setText(QStringLiteral("الف"));
        clerk->save();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("مدیر سیستم")));
        // Both attempts typed the same project name, so an empty one in the store shows that
        // neither was written.
        QCOMPARE(test_support::session().particulars().get_project_info().project_name,
                 std::string());
        delete clerk;
    }
};

QTEST_MAIN(TestProjectInfoWindow)
#include "test_project_info_window.moc"
