// Correcting the record in the windows: the entry form's questions before a
// save (closed period, duplicate), the viewer's edit and delete buttons, the
// edit dialog, the history window and the closed-period window.

#include "calendar/date_utils.hpp"
#include "support/report_fixture.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/support/message_box.hpp"
#include "ui/corrections/period_lock_window.hpp"
#include "ui/corrections/report_edit_dialog.hpp"
#include "ui/widgets/row_selection.hpp"
#include "ui/corrections/report_history_window.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QDate>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <stdexcept>

using test_support::child;
using ui::FileDialog;
using ui::MessageBox;

namespace {

// The id and level have to agree with the accounts init() adds: boss is added first and appears in
// reports as user "1", clerk second as user "2". The duplicate question, which names the writer of
// a report stored under "1" as boss, depends on that order.
const ui::UserData ADMIN{1, QStringLiteral("boss"), QStringLiteral("مدیر پروژه"), 2,
                         QStringLiteral("مدیر")};
// Level 1 may change its own reports but not another user's, is refused inside a closed period and
// cannot restore a deletion. Where level 1 is refused for a closed period or a future date, level
// 2 is asked instead.
const ui::UserData CLERK{2, QStringLiteral("clerk"), QStringLiteral("علی رضایی"), 1,
                         QStringLiteral("کاربر")};
// The same string is added to the store, picked in the combo and written into records, so the
// duplicate and closure checks compare equal area names.
const QString AREA = QStringLiteral("ناحیه الف");

// Picks an entry as a person would. Qt emits activated() for a user's choice but not for a change
// made from code, so the signal is sent by hand; without it the handlers that fill the next combo
// of the cascade would not run.
void choose(QComboBox* combo, const QString& text) {
    ui::combo::set_text(combo, text);
    Q_EMIT combo->activated(combo->currentIndex());
}

// A report of the catalogue item D1.
database::ReportRecord d1_record(const std::string& date, double quantity,
                                 const std::string& user_id) {
    // The group, description, unit and contract values repeat the first catalogue item of init().
    // Date, area and description also equal what filled_form() enters when the date is 2024-03-20,
    // which is what makes the two duplicates.
    database::ReportRecord r;
    r.report_date = date;
    r.area = AREA.toStdString();
    r.main = "M1";
    r.submain1 = "S1";
    r.submain2 = "T1";
    r.description1 = "D1";
    r.unit = "m";
    r.quantity = quantity;
    r.contract_no = "C-1";
    // The store keeps the writer as text, so account 1 is passed as "1"; a viewer compares this
    // with its own user to decide whether the row may be changed.
    r.user_id = user_id;
    return r;
}

// The same written straight into the store.
void store_report(const std::string& date, double quantity, const std::string& user_id) {
    // Goes past the entry form, so no question is asked and no answer has to be queued, even for a
    // date or quantity the form would query.
    test_support::session().reports().save_daily_report(d1_record(date, quantity, user_id));
}

// A clerk's report that an administrator edited to 3 and the clerk then
// deleted: two entries of history. Gives its id.
std::int64_t store_edited_and_deleted_report() {
    store_report("2024-03-20", 1, "2");
    // Taking front() as the new report holds just while the store has no other report, so this
    // helper has to run first in a test.
    const std::int64_t id = test_support::session().reports().get_all_reports().front().id;
    // The quantity goes from 1 to 3 while the other descriptive fields stay equal. The history
    // test relies on this when it expects a single marked field; the empty user id is not marked
    // as a change.
    const database::ReportRecord changed = d1_record("2024-03-20", 3, "");
    // The edit is made as account 2 at level 1 and the deletion as account 1 at level 2. The ||
    // keeps this order and skips the deletion if the edit fails. With history read newest first,
    // the deletion is row 0 and the edit row 1.
    if (test_support::session().corrections().update_report({2, 1}, id, changed).outcome !=
            database::Outcome::done ||
        test_support::session().corrections().delete_report({1, 2}, id).outcome !=
            database::Outcome::done) {
        // The QtTest check macros leave a function with a plain return, which a function giving
        // back an id cannot use; an exception stops the test instead of handing on a bad id.
        throw std::runtime_error("the report's history could not be made");
    }
    return id;
}

// Overload for a plain widget pointer; calls that pass a window itself, such as *app, go to
// test_support::child. findChild searches the whole tree below the widget and gives null when
// nothing of that type and name exists, which the tests also use to prove that a button is absent.
template <typename T>
T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromUtf8(name));
}

// Writes the window's picture when DAILY_REPORT_SHOTS names a folder.
void shoot(QWidget* w, const char* name) {
    // An unset variable reads as an empty string, so an ordinary run returns here and leaves the
    // window's visibility as it was.
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    w->show();
    // Lets pending layout and paint events run before the grab, so the picture has the final
    // geometry. The window stays visible afterwards.
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

// Each test starts from the store that init() builds and talks to the windows through two recorded
// helpers, MessageBox and FileDialog. An answer or file name is queued before the call that asks
// for it, and shown() or asked() is read afterwards. The message list grows until clearShown(), so
// a test that counts messages clears it first. Results are then checked in the store as well as on
// screen, because a declined question must leave both unchanged.
class TestCorrectionWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempProgramFolder> folder_;
    // Receives the exported workbooks. It is separate from the program folder and is renewed for
    // each test in the same way.
    std::unique_ptr<test_support::TempDir> out_;

    // The entry form of `user`, filled for D1 on 1403/01/01 in AREA.
    std::unique_ptr<ui::ProjectReportApp> filled_form(const ui::UserData& user,
                                                      const QString& quantity) {
        // Fills the form from the top of the cascade down: area, main group, sub-group 1,
        // sub-group 2. The order matters because each choice decides what the next combo can
        // offer.
        auto app = std::make_unique<ui::ProjectReportApp>(test_support::session(), user);
        // 1403-01-01 is 2024-03-20, the date most stored reports use. Dashes are typed here and
        // slashes elsewhere, and both forms are read.
        child<QLineEdit>(*app, "date_entry")->setText(QStringLiteral("1403-01-01"));
        choose(child<QComboBox>(*app, "area_combo"), AREA);
        choose(child<QComboBox>(*app, "main_combo"), QStringLiteral("M1"));
        choose(child<QComboBox>(*app, "submain1_combo"), QStringLiteral("S1"));
        // T1 has a single description in the catalogue, so the form selects D1 by itself and the
        // helper never touches desc_combo. A second item under T1 would leave the description
        // blank and break the tests that save this form.
        choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T1"));
        child<QLineEdit>(*app, "quantity_entry")->setText(quantity);
        // Drops whatever was recorded earlier, so that a count taken after save_report() belongs
        // to that save alone. Tests that need older messages must read them before calling this
        // helper.
        MessageBox::clearShown();
        return app;
    }

    // This constructor takes the level before the user id, the reverse of the history and period
    // windows. Both are integers, so swapped arguments would still compile. The viewer has no
    // parent and stays open until cleanup().
    static ui::ReportViewer* viewer_of(const ui::UserData& user) {
        return new ui::ReportViewer(test_support::session(), nullptr,
                                    static_cast<int>(user.user_level), user.id);
    }
    // The row is a position in the table as displayed, newest report first, not the order in which
    // the reports were stored.
    static void select_row(ui::ReportViewer* v, int row) {
        ui::select_row(child<QTableView>(v, "reports_table"), row);
    }

private Q_SLOTS:
    // QtTest runs this once before the first test. Test mode must be on before any window can ask
    // something, since the tests answer from code and read the recorded messages.
    void initTestCase() {
        MessageBox::setTestMode(true);
        ui::style::install_fonts();
    }
    void init() {
        // The program folder comes first because the lines below write through session(), and the
        // rows must land in this test's own store.
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        out_ = std::make_unique<test_support::TempDir>();
        // T1 holds one description and T2 holds two. The tests use both shapes: a single
        // description is filled in by itself, while two leave the field blank until one is chosen.
        test_support::session().catalogue().add_or_update_items(
            {{"M1", "S1", "T1", "D1", "", "m", "C-1", std::nullopt},
             {"M1", "S1", "T2", "D2", "", "m2", "C-2", std::nullopt},
             {"M1", "S1", "T2", "D3", "", "m3", "C-3", std::nullopt}});
        test_support::session().areas().add_area(AREA.toStdString());
        test_support::session().areas().add_area("ناحیه ب");
        // The order of these three calls fixes the ids 1, 2 and 3 that the constants and the
        // stored user ids rely on.
        QVERIFY(test_support::session()
                    .accounts()
                    .add_user("boss", "pw-boss-1", "مدیر پروژه", 2)
                    .success);
        QVERIFY(test_support::session()
                    .accounts()
                    .add_user("clerk", "pw-clerk-1", "علی رضایی", 1)
                    .success);
        // Level 0, the third account: the viewer test opens with this id and expects no edit or
        // delete button at all.
        QVERIFY(
            test_support::session().accounts().add_user("guest", "pw-guest-1", "مهمان", 0).success);
        MessageBox::clearShown();
        FileDialog::clearAsked();
    }
    void cleanup() {
        // The windows go before the folders, because they work on the session whose files lie
        // there; removing the folder first would leave open windows over a store that is gone.
        report_fixture::delete_windows();
        out_.reset();
        folder_.reset();
    }

    void a_duplicate_is_saved_only_when_the_user_says_yes() {
        // The earlier report belongs to boss while the form is the clerk's, so the check has to
        // find duplicates written by other users too.
        store_report("2024-03-20", 4.5, "1");
        auto app = filled_form(CLERK, QStringLiteral("2"));
        MessageBox::setNextAnswer(false);
        app->save_report();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        // A reference into the recorded list, so it must not be used after the clearShown() below.
        const auto& asked = MessageBox::shown()[0];
        QCOMPARE(asked.kind, MessageBox::Kind::Question);
        // The 4.5 is the quantity already stored, not the 2 typed in the form; the question tells
        // the user what is there before asking for a second entry.
        QVERIFY2(asked.text.startsWith(QStringLiteral(
                     "⚠️ برای این تاریخ، ناحیه و شرح کار قبلاً "
                     "گزارشی با مقدار 4.5 ثبت شده است. "
                     "باز هم ثبت شود؟")),
                 qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QStringLiteral("مدیر پروژه (boss)")), qPrintable(asked.text));
        QCOMPARE(test_support::session().reports().get_report_count(), 1);
        QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(),
                 QStringLiteral("2"));  // the form is kept
        QCOMPARE(ui::combo::text(child<QComboBox>(*app, "desc_combo")), QStringLiteral("D1"));

        MessageBox::clearShown();
        // The second save asks again, as the first answer is not remembered. After the yes, the
        // success message follows the question and is therefore the last one recorded.
        MessageBox::setNextAnswer(true);
        app->save_report();
        QCOMPARE(test_support::session().reports().get_report_count(), 2);
        QCOMPARE(MessageBox::shown().back().text, QStringLiteral("✅ گزارش با موفقیت ثبت شد!"));

        // Another area or description is no duplicate: saved without a question.
        auto other = filled_form(CLERK, QStringLiteral("1"));
        // Changes the area and then fills the groups and the quantity again, so the result does
        // not depend on what a change of area leaves in the form. Date and description still match
        // the stored reports; the area alone differs.
        choose(child<QComboBox>(*other, "area_combo"), QStringLiteral("ناحیه ب"));
        choose(child<QComboBox>(*other, "main_combo"), QStringLiteral("M1"));
        choose(child<QComboBox>(*other, "submain1_combo"), QStringLiteral("S1"));
        choose(child<QComboBox>(*other, "submain2_combo"), QStringLiteral("T1"));
        child<QLineEdit>(*other, "quantity_entry")->setText(QStringLiteral("1"));
        MessageBox::clearShown();
        other->save_report();
        // One message of kind Information means success came without a question before it.
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Information);
    }

    // Questions whose yes writes, deletes or discards answer no to Enter:
    // Enter on the focused "ثبت گزارش" presses it, Enter on the duplicate
    // question keeps one report, and closing every area waits for a yes;
    // a deletion in the viewer and a reopening ask the same way.
    void enter_presses_the_focused_button_and_questions_default_to_the_safe_answer() {
        store_report("2024-03-20", 4.5, "1");
        auto app = filled_form(CLERK, QStringLiteral("2"));
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        child<QPushButton>(*app, "btn_save")->setFocus();
        // Answers the next question as Enter would, that is with its default button. A question
        // whose default were yes would save here and fail the count below.
        MessageBox::setNextAnswerEnter();
        QTest::keyClick(child<QPushButton>(*app, "btn_save"), Qt::Key_Return);
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("تأیید ثبت تکراری"));
        QCOMPARE(MessageBox::shown()[0].default_answer, MessageBox::Default::no);
        QCOMPARE(test_support::session().reports().get_report_count(), 1);
        MessageBox::setNextAnswer(true);
        // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return. The first
        // save used Return, this one uses the keypad, so both have to press the button.
        QTest::keyClick(child<QPushButton>(*app, "btn_save"), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(test_support::session().reports().get_report_count(), 2);

        auto* w = new ui::PeriodLockWindow(test_support::session(), nullptr, 1, 2);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The area combo is left alone, which means every area; the question must say so, since
        // such a closure reaches furthest.
        child<QLineEdit>(w, "date_entry")->setText(QStringLiteral("1403/01/12"));
        auto* lock = child<QPushButton>(w, "lock_button");
        lock->setFocus();
        MessageBox::clearShown();
        MessageBox::setNextAnswerEnter();
        QTest::keyClick(lock, Qt::Key_Return);
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QVERIFY2(MessageBox::shown()[0].text.contains(QStringLiteral("همه نواحی")),
                 qPrintable(MessageBox::shown()[0].text));
        QCOMPARE(MessageBox::shown()[0].default_answer, MessageBox::Default::no);
        // The closure is looked up in the store, because the question alone does not prove that
        // nothing was written.
        QVERIFY(test_support::session().closures().get_period_locks().empty());
        MessageBox::setNextAnswer(true);
        QTest::keyClick(lock, Qt::Key_Return);
        QCOMPARE(test_support::session().closures().get_period_locks().size(), size_t(1));

        MessageBox::clearShown();
        // A selection is needed before unlock_selected(); Enter then declines and the one closure
        // remains.
        ui::select_row(child<QTableWidget>(w, "locks_table"), 0);
        MessageBox::setNextAnswerEnter();
        w->unlock_selected();
        QCOMPARE(test_support::session().closures().get_period_locks().size(), size_t(1));

        auto* v = viewer_of(ADMIN);
        select_row(v, 0);
        MessageBox::setNextAnswerEnter();
        child<QPushButton>(v, "delete_button")->click();
        QCOMPARE(test_support::session().reports().get_report_count(), 2);
        // One question from the reopening and one from the deletion: the list was last cleared
        // before both. The loop then holds each to the default no.
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        for (const MessageBox::Shown& asked : MessageBox::shown()) {
            QCOMPARE(asked.kind, MessageBox::Kind::Question);
            QCOMPARE(asked.default_answer, MessageBox::Default::no);
        }
    }

    // A date after today: refused for a clerk, asked of the administrator,
    // Enter keeping it unsaved. A quantity far above the item's usual one is
    // asked too, and one past the bound is refused while typed and on saving.
    void future_dates_and_unusual_or_huge_quantities_are_stopped() {
        // Taken from the clock, so the date lies after today whenever the test runs; a fixed date
        // would one day be in the past.
        const QString tomorrow = QString::fromStdString(date_utils::to_jalali_display(
            QDate::currentDate().addDays(1).toString(Qt::ISODate).toStdString()));
        auto clerk = filled_form(CLERK, QStringLiteral("2"));
        child<QLineEdit>(*clerk, "date_entry")->setText(tomorrow);
        clerk->save_report();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QVERIFY2(MessageBox::shown()[0].text.contains(QStringLiteral("بعد از امروز")),
                 qPrintable(MessageBox::shown()[0].text));

        auto admin = filled_form(ADMIN, QStringLiteral("2"));
        child<QLineEdit>(*admin, "date_entry")->setText(tomorrow);
        MessageBox::setNextAnswerEnter();
        admin->save_report();
        // The clerk's error is not counted here, since filled_form() cleared the list when it
        // built the administrator's form.
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("تأیید تاریخ آینده"));
        QCOMPARE(MessageBox::shown()[0].default_answer, MessageBox::Default::no);
        QCOMPARE(test_support::session().reports().get_report_count(), 0);

        // Five reports of 1.5 give the item a usual quantity. They are dated 1 to 5 March 2024,
        // away from the form's 20 March, so the save below asks about the quantity and not about a
        // duplicate.
        for (int day = 1; day <= 5; ++day) {
            store_report("2024-03-0" + std::to_string(day), 1.5, "2");
        }
        // Typed with Persian digits and decimal sign, this is 150.1, just above a hundred times
        // the stored 1.5 (1.5 x 100 = 150).
        auto form = filled_form(CLERK, QStringLiteral("۱۵۰٫۱"));
        MessageBox::setNextAnswerEnter();
        form->save_report();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("تأیید مقدار غیرعادی"));
        QCOMPARE(MessageBox::shown()[0].default_answer, MessageBox::Default::no);
        QCOMPARE(test_support::session().reports().get_report_count(), 5);
        // The unusual quantity is a question and not a refusal: Enter left five reports, a yes
        // makes it six.
        MessageBox::setNextAnswer(true);
        form->save_report();
        QCOMPARE(test_support::session().reports().get_report_count(), 6);

        MessageBox::clearShown();
        // 1e308 still fits a double, so it does not fail as an overflow; the form's own bound has
        // to stop it. Setting the text is enough to bring up the error label, which names the
        // bound of 1,000,000,000.
        child<QLineEdit>(*form, "quantity_entry")->setText(QStringLiteral("1e308"));
        QVERIFY2(child<QLabel>(*form, "quantity_error_label")
                     ->text()
                     .contains(QStringLiteral("۱٬۰۰۰٬۰۰۰٬۰۰۰")),
                 qPrintable(child<QLabel>(*form, "quantity_error_label")->text()));
        form->save_report();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QCOMPARE(test_support::session().reports().get_report_count(), 6);
    }

    void a_closed_period_refuses_level_one_and_asks_level_two() {
        // The closure runs up to and including 2024-03-31, which is 1403/01/12, the day the
        // refusal names. The form's 1403/01/01 lies inside it.
        QCOMPARE(test_support::session()
                     .closures()
                     .lock_period({1, 2}, AREA.toStdString(), "2024-03-31")
                     .outcome,
                 database::Outcome::done);
        auto clerk = filled_form(CLERK, QStringLiteral("2"));
        clerk->save_report();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QVERIFY2(MessageBox::shown()[0].text.contains(QStringLiteral("«ناحیه الف» تا 1403/01/12")),
                 qPrintable(MessageBox::shown()[0].text));
        QCOMPARE(test_support::session().reports().get_report_count(), 0);

        auto admin = filled_form(ADMIN, QStringLiteral("2"));
        // A no leaves the form filled, so the same form can be saved again below with a yes.
        MessageBox::setNextAnswer(false);
        admin->save_report();
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("تأیید دوره بسته"));
        QCOMPARE(test_support::session().reports().get_report_count(), 0);
        MessageBox::setNextAnswer(true);
        admin->save_report();
        QCOMPARE(test_support::session().reports().get_report_count(), 1);

        // The same report again: both questions, each answered in turn.
        auto again = filled_form(ADMIN, QStringLiteral("2"));
        MessageBox::clearShown();
        // Answers are taken in the order queued: the first goes to the closed period, the second
        // to the duplicate. With the success message that makes three entries, and the checks
        // below fix their order.
        MessageBox::setNextAnswer(true);
        MessageBox::setNextAnswer(true);
        again->save_report();
        QCOMPARE(MessageBox::shown().size(), size_t(3));
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("تأیید دوره بسته"));
        QCOMPARE(MessageBox::shown()[1].title, QStringLiteral("تأیید ثبت تکراری"));
        QCOMPARE(MessageBox::shown()[2].text, QStringLiteral("✅ گزارش با موفقیت ثبت شد!"));
        QCOMPARE(test_support::session().reports().get_report_count(), 2);
    }

    void the_viewer_offers_edit_and_delete_by_level_and_row() {
        store_report("2024-03-20", 1, "2");  // the clerk's
        store_report("2024-03-21", 2, "1");  // the administrator's
        {
            // For level 0 the buttons are not created, so the lookup gives null; for the other
            // levels they exist and are enabled row by row.
            auto* v = viewer_of({3, "guest", "", 0, ""});
            QVERIFY(!child<QPushButton>(v, "edit_button"));
            QVERIFY(!child<QPushButton>(v, "delete_button"));
        }
        auto* v = viewer_of(CLERK);
        auto* edit = child<QPushButton>(v, "edit_button");
        auto* del = child<QPushButton>(v, "delete_button");
        QVERIFY(edit && del);
        QVERIFY(!edit->isEnabled());  // nothing selected
        QCOMPARE(edit->toolTip(), QStringLiteral("یک گزارش را در جدول انتخاب کنید."));
        select_row(v, 0);  // newest first: the administrator's row
        QVERIFY(!edit->isEnabled() && !del->isEnabled());
        // The picture is taken now, while the row is refused, and compared further down after the
        // button has been enabled; later there would be no disabled state to grab.
        const QImage refused = edit->grab().toImage();
        for (QPushButton* b : {edit, del}) {
            QCOMPARE(
                b->toolTip(),
                QStringLiteral("❌ فقط گزارش‌هایی را که خودتان ثبت "
                               "کرده‌اید "
                               "می‌توانید تغییر دهید!"));
        }
        // The disabled button still shows its tooltip when hovered.
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // The event carries the position twice, in the button's coordinates and on the screen. It
        // is sent directly because a disabled widget gets no ordinary mouse handling.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(edit, &hover);
        QTRY_COMPARE(QToolTip::text(), edit->toolTip());
        // The old tip is hidden first, so that the next check cannot pass on what is still
        // showing.
        QToolTip::hideText();
        // And when the mouse rests on it, as a person points at it.
        QTest::mouseMove(del, QPoint(6, del->height() / 2));
        // Qt shows a tip after a delay, so the check polls instead of looking once.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), del->toolTip());
        QToolTip::hideText();
        // Row 1 is the older report of 20 March, the clerk's own.
        select_row(v, 1);
        QVERIFY(edit->isEnabled() && del->isEnabled());
        QVERIFY(edit->toolTip().isEmpty() && del->toolTip().isEmpty());
        // Disabled, the button is grey, not its colour with paler text.
        const QPoint inside(4, edit->height() / 2);
        // The point is 4 pixels from the left edge at half height, away from the caption, so it
        // reads the button's background and not a letter.
        QCOMPARE(QColor(edit->grab().toImage().pixel(inside)), QColor(ui::style::CHANGE));
        QCOMPARE(QColor(refused.pixel(inside)), QColor(QStringLiteral("#d5d5d5")));
        shoot(v, "viewer_with_edit_buttons");

        // A closure over the row disables them for level 1, not for level 2.
        QCOMPARE(test_support::session()
                     .closures()
                     .lock_period({1, 2}, std::nullopt, "2024-03-20")
                     .outcome,
                 database::Outcome::done);
        // The closure was made in the store behind the viewer's back; reloading brings it in. Row
        // 1, dated 2024-03-20, is covered, while row 0 of 21 March lies one day after the closure.
        v->load_reports();
        select_row(v, 1);
        QVERIFY(!edit->isEnabled());
        QVERIFY2(edit->toolTip().contains(QStringLiteral("دوره")), qPrintable(edit->toolTip()));
        select_row(v, 0);
        shoot(v, "viewer_refused_row");
        auto* admin_view = viewer_of(ADMIN);
        // The same covered row stays enabled for level 2, which is asked about a closed period
        // instead of refused.
        select_row(admin_view, 1);
        QVERIFY(child<QPushButton>(admin_view, "delete_button")->isEnabled());
    }

    void delete_confirms_with_the_rows_fields_and_records_it() {
        store_report("2024-03-20", 7.5, "2");
        auto* v = viewer_of(CLERK);
        select_row(v, 0);
        MessageBox::setNextAnswer(false);
        v->delete_selected();
        // The text is copied, as the list grows with the second deletion.
        const QString text = MessageBox::shown().back().text;
        QCOMPARE(MessageBox::shown().back().title, QStringLiteral("تأیید حذف"));
        for (const QString& part :
             {QStringLiteral("1403/01/01"), AREA, QStringLiteral("D1"), QStringLiteral("7.5")}) {
            QVERIFY2(text.contains(part), qPrintable(part));
        }
        QCOMPARE(test_support::session().reports().get_report_count(), 1);
        auto* count = child<QLabel>(v, "count_label");
        QCOMPARE(count->text(), QStringLiteral("📊 1 گزارش از 1 نمایش داده شد"));
        MessageBox::setNextAnswer(true);
        v->delete_selected();
        QCOMPARE(test_support::session().reports().get_report_count(), 0);
        QVERIFY(v->shown_rows().empty());
        // Both numbers drop to 0, the rows shown and the total, without a reload called from here.
        QCOMPARE(count->text(), QStringLiteral("📊 0 گزارش از 0 نمایش داده شد"));
        QCOMPARE(test_support::session().corrections().get_report_history().front().action,
                 std::string("delete"));
    }

    void the_edit_dialog_checks_like_the_form_and_refreshes_the_row() {
        store_report("2024-03-20", 1, "2");
        auto* v = viewer_of(CLERK);
        select_row(v, 0);
        v->edit_selected();
        // The dialog is found below the viewer as its child, and edit_selected() returns while it
        // is still open, which lets the test work in it.
        auto* dialog = v->findChild<ui::ReportEditDialog*>();
        QVERIFY(dialog);
        auto* quantity = child<QLineEdit>(dialog, "quantity_entry");
        QCOMPARE(quantity->text(), QStringLiteral("1.0"));
        QCOMPARE(child<QLineEdit>(dialog, "date_entry")->text(), QStringLiteral("1403/01/01"));
        shoot(dialog, "edit_dialog");

        // Two decimal signs make no number. The refusal keeps the dialog open, so the corrections
        // below go into the same one.
        quantity->setText(QStringLiteral("12٫5٫1"));
        dialog->save();
        QCOMPARE(MessageBox::shown().back().text,
                 QStringLiteral("❌ مقدار باید یک عدد معتبر باشد!"));
        // The entry form's grammar: Persian digits, "٫" and thousands separators.
        quantity->setText(QStringLiteral("۱٬۲۵۰٫۵"));
        // Month 7 of the Jalali calendar has 30 days, so the 31st does not exist although the text
        // has the right shape.
        child<QLineEdit>(dialog, "date_entry")->setText(QStringLiteral("1403-07-31"));
        dialog->save();
        QCOMPARE(MessageBox::shown().back().text, QStringLiteral("❌ تاریخ وارد شده معتبر نیست!"));

        // The cascade: another sub-group 2 with two descriptions, then one chosen.
        child<QLineEdit>(dialog, "date_entry")->setText(QStringLiteral("1403-01-05"));
        choose(child<QComboBox>(dialog, "submain2_combo"), QStringLiteral("T2"));
        auto* desc = child<QComboBox>(dialog, "desc_combo");
        // T2 leads to D2 and D3, so nothing is preselected and the next save is refused for an
        // empty field.
        QCOMPARE(ui::combo::choices(desc), (QStringList{"D2", "D3"}));
        QCOMPARE(ui::combo::text(desc), QString());
        dialog->save();
        QCOMPARE(MessageBox::shown().back().text, QStringLiteral("❌ لطفاً تمام فیلدها را پر کنید!"));
        choose(desc, QStringLiteral("D3"));
        dialog->save();
        QCOMPARE(MessageBox::shown().back().title, QStringLiteral("موفقیت"));

        const auto row = test_support::session().corrections().get_report(v->shown_rows()[0].id);
        QCOMPARE(row->description1, std::string("D3"));
        QCOMPARE(row->unit, std::string("m3"));  // read again from the catalogue
        // The typed text reads as 1250.5: the thousands separator is dropped and the Persian sign
        // is the decimal point. The date 1403-01-05 is stored as 2024-03-24.
        QCOMPARE(row->quantity, 1250.5);
        QCOMPARE(row->report_date, std::string("2024-03-24"));
        QCOMPARE(v->shown_rows()[0].description1, std::string("D3"));  // the viewer row refreshed
        QCOMPARE(child<QLabel>(v, "count_label")->text(),
                 QStringLiteral("📊 1 گزارش از 1 نمایش داده شد"));
    }

    void the_history_window_filters_marks_restores_and_exports() {
        const std::int64_t id = store_edited_and_deleted_report();

        auto* w = new ui::ReportHistoryWindow(test_support::session(), nullptr, 1, 2);
        auto* table = child<QTableWidget>(w, "history_table");
        QCOMPARE(table->rowCount(), 2);
        ui::select_row(table, 1);  // the edit
        auto* details = child<QTableWidget>(w, "details_table");
        QStringList marked;
        for (int r = 0; r < details->rowCount(); ++r) {
            // The dot in front of a field name marks it as changed by the selected entry. Only the
            // quantity moved, from 1 to 3, so one name is collected.
            if (details->item(r, 0)->text().startsWith(QStringLiteral("● "))) {
                marked << details->item(r, 0)->text();
            }
        }
        QCOMPARE(marked, QStringList{QStringLiteral("● مقدار")});
        QVERIFY(!child<QPushButton>(w, "restore_button")->isEnabled());
        shoot(w, "history_window");

        auto* user = child<QComboBox>(w, "user_combo");
        // Account 2 made the edit, so filtering by clerk leaves that one entry and drops the
        // administrator's deletion.
        user->setCurrentIndex(user->findText(QStringLiteral("clerk")));
        w->load_history();
        QCOMPARE(table->rowCount(), 1);
        child<QLineEdit>(w, "from_entry")->setText(QStringLiteral("1499-12-29"));
        // Index 0 is the choice for all users. It is set back so that the far-off start date alone
        // empties the list.
        user->setCurrentIndex(0);
        w->load_history();
        QCOMPARE(table->rowCount(), 0);
        child<QLineEdit>(w, "from_entry")->clear();
        w->load_history();

        ui::select_row(table, 0);  // the delete
        QVERIFY(child<QPushButton>(w, "restore_button")->isEnabled());
        // The report returns under its former id, and the restoring is itself recorded: the table
        // grows to three rows without another load_history().
        w->restore_selected();
        QCOMPARE(MessageBox::shown().back().text, QStringLiteral("✅ گزارش بازیابی شد."));
        QVERIFY(test_support::session().corrections().get_report(id));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(w->entries().front().action, std::string("restore"));

        const QString path = QString::fromStdString((*out_ / "history.xlsx").string());
        FileDialog::setNextFileName(path);
        w->export_to_excel();
        QCOMPARE(FileDialog::asked().back().defaultSuffix, QStringLiteral("xlsx"));
        // Named after today's Jalali date; times in Jalali, in the window and the workbook.
        QCOMPARE(FileDialog::asked().back().initialName,
                 QStringLiteral("History_%1.xlsx")
                     .arg(QString::fromStdString(date_utils::get_today_jalali())));
        const QString shown_time = table->item(0, 1)->text();
        // A Jalali year of this century begins with 14, a Gregorian one with 20, so the prefix
        // tells the calendars apart.
        QVERIFY2(shown_time.startsWith(QStringLiteral("14")), qPrintable(shown_time));
        const auto book = report_fixture::read_xlsx(path.toStdString());
        QCOMPARE(QString::fromStdString(book.at("A1")), QStringLiteral("📜 تاریخچه تغییرات"));
        QCOMPARE(QString::fromStdString(book.at("A2")), QStringLiteral("تاریخ: همه | کاربر: همه"));
        // Entries start in sheet row 4, newest first: the restore in row 4, the deletion in row 5
        // and the edit in row 6, whose column G names the changed field.
        QCOMPARE(QString::fromStdString(book.at("B4")), shown_time);
        QCOMPARE(QString::fromStdString(book.at("D4")), QStringLiteral("♻️ بازیابی"));
        QCOMPARE(QString::fromStdString(book.at("G6")), QStringLiteral("مقدار"));
    }

    // The path in the save message keeps its own order inside the Persian sentence.
    void the_history_save_message_isolates_the_path() {
        store_report("2024-03-20", 1, "2");
        // A deletion gives the window one history entry, so there is something to export.
        QCOMPARE(test_support::session()
                     .corrections()
                     .delete_report({1, 2},
                                    test_support::session().reports().get_all_reports().front().id)
                     .outcome,
                 database::Outcome::done);
        auto* w = new ui::ReportHistoryWindow(test_support::session(), nullptr, 1, 2);
        const QString path = QString::fromStdString((*out_ / "history.xlsx").string());
        FileDialog::setNextFileName(path);
        w->export_to_excel();
        // Slashes and dots have no direction of their own, so inside a right-to-left sentence the
        // parts of a path could be displayed out of order; the isolate keeps them together.
        QCOMPARE(MessageBox::shown().back().text,
                 QStringLiteral("✅ خروجی Excel در %1 ذخیره شد.").arg(ui::ltr_isolate(path)));
    }

    // Restoring is for an administrator's chosen deletion; the tooltip says
    // why the button is disabled otherwise.
    void the_restore_button_says_why_it_is_disabled() {
        store_edited_and_deleted_report();
        auto* w = new ui::ReportHistoryWindow(test_support::session(), nullptr, 1, 2);
        auto* restore = child<QPushButton>(w, "restore_button");
        auto* table = child<QTableWidget>(w, "history_table");
        QCOMPARE(restore->toolTip(), QStringLiteral("یک حذف را در جدول انتخاب کنید."));
        ui::select_row(table, 1);  // the edit
        QVERIFY(!restore->isEnabled());
        QCOMPARE(restore->toolTip(),
                 QStringLiteral("فقط گزارش حذف‌شده بازیابی می‌شود."));
        ui::select_row(table, 0);  // the delete
        QVERIFY(restore->isEnabled());
        QVERIFY(restore->toolTip().isEmpty());

        auto* clerk_window = new ui::ReportHistoryWindow(test_support::session(), nullptr, 2, 1);
        // The selected row is a deletion, which could be restored at level 2, so the tooltip has
        // to give the level as the reason and not the selection.
        ui::select_row(child<QTableWidget>(clerk_window, "history_table"), 0);
        QVERIFY(!child<QPushButton>(clerk_window, "restore_button")->isEnabled());
        QCOMPARE(child<QPushButton>(clerk_window, "restore_button")->toolTip(),
                 QStringLiteral("❌ این کار فقط برای مدیر سیستم مجاز است!"));
    }

    void the_lock_window_closes_lists_and_reopens() {
        auto* w = new ui::PeriodLockWindow(test_support::session(), nullptr, 1, 2);
        child<QLineEdit>(w, "date_entry")->setText(QStringLiteral("1403/01/12"));
        // The first closure covers every area, the second AREA alone up to the same day. They
        // count as two different closures; the third call repeats the second, is refused and adds
        // no row.
        w->lock_period();
        auto* area = child<QComboBox>(w, "area_combo");
        area->setCurrentIndex(area->findText(AREA));
        w->lock_period();
        w->lock_period();  // the same closure again
        QCOMPARE(MessageBox::shown().back().kind, MessageBox::Kind::Error);
        auto* table = child<QTableWidget>(w, "locks_table");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("همه نواحی"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("1403/01/12"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("boss"));
        // Closed today, told in the Jalali calendar with its time.
        const QString today =
            QString::fromStdString(date_utils::get_today_jalali()).replace(u'-', u'/');
        // The pattern is anchored at both ends, so the cell must hold today's Jalali date, one
        // space and a time with seconds, nothing more.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1 \\d\\d:\\d\\d:\\d\\d$").arg(today))
                     .match(table->item(0, 3)->text())
                     .hasMatch(),
                 qPrintable(table->item(0, 3)->text()));
        shoot(w, "lock_window");

        // Row 0 is the closure of every area; reopening it leaves the one for AREA in force.
        ui::select_row(table, 0);
        MessageBox::setNextAnswer(true);
        w->unlock_selected();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(test_support::session().closures().get_period_locks().front().area,
                 AREA.toStdString());
        std::vector<std::string> actions;
        for (const auto& h : test_support::session().corrections().get_report_history()) {
            actions.push_back(h.action);
        }
        // Newest first: the reopening, then the two closures. The refused third attempt left no
        // entry.
        QCOMPARE(actions, (std::vector<std::string>{"unlock", "lock", "lock"}));
    }

    void the_administrators_menu_opens_both_windows() {
        ui::ProjectReportApp app(test_support::session(), ADMIN);
        // The actions are found by caption, so a renamed menu entry is not triggered and shows up
        // as a missing window below.
        for (QAction* a : child<QMenu>(app, "admin_menu")->actions()) {
            if (a->text() == QStringLiteral("📜 تاریخچه تغییرات") ||
                a->text() == QStringLiteral("🔒 بستن دوره")) {
                a->trigger();
            }
        }
        // Both windows are looked up as children of the main window, so they are destroyed with it
        // when the test returns.
        QVERIFY(app.findChild<ui::ReportHistoryWindow*>());
        QVERIFY(app.findChild<ui::PeriodLockWindow*>());
        QVERIFY(MessageBox::shown().empty());
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestCorrectionWindows)
#include "test_correction_windows.moc"
