// The entry form at a clerk's pace: item search, the day's context, the
// quantity checked as typed, the keyboard, and the list of today's reports.

#include "ui/main_window/gui.hpp"

#include "store/database.hpp"
#include "store/entry_context.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/widgets/row_selection.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/main_window/item_search_field.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/main_window/today_reports_panel.hpp"
#include "ui/corrections/report_edit_dialog.hpp"
#include "ui/reports/report_viewer.hpp"

#include "calendar/date_utils.hpp"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using test_support::child;
using ui::MessageBox;

namespace {

// The id 7 matters: the stores take it as the text "7", so reports and day contexts saved under
// "7" belong to this account, while those under "8" stand for a colleague. Level 1 may save
// reports, unlike the level 0 account in the keyboard test.
const ui::UserData USER{7, QStringLiteral("ali"), QStringLiteral("علی رضایی"), 1,
                        QStringLiteral("کاربر")};
// init() stores this area before each test, so a window built by make() can select it by name.
const QString AREA_A = QStringLiteral("ناحیه الف");

QString text_of(const QComboBox* c) { return ui::combo::text(c); }

// Reads Qt::UserRole rather than the visible text, because the visible text wraps each level in
// direction marks that would have to be repeated in each comparison. The order is the list's own,
// so comparing the result also checks the ranking.
QStringList shown_paths(const ui::ItemSearchField* field) {
    QStringList paths;
    for (int i = 0; i < field->list()->count(); ++i) {
        paths << field->list()->item(i)->data(Qt::UserRole).toString();
    }
    return paths;
}

// Stores a report directly, without the form, as the given user. The date 2024-03-20 is 1403/01/01
// in the Jalali calendar, the form in which today's list shows it. The contract stays CON-001
// whatever the item, so a test that later reads another code in the form knows it came from the
// catalogue and not from the report.
void add_report(const std::string& description, const std::string& user_id) {
    database::ReportRecord r;
    r.report_date = "2024-03-20";
    // Matches by the first description alone, which works because the five items stored in init()
    // have different ones. A description not found there leaves the three levels unset.
    r.area = AREA_A.toStdString();
    // The item's levels as the catalogue holds them.
    for (const auto& item : test_support::session().catalogue().get_catalogue_items()) {
        if (item.description1 == description) {
            r.main = item.main;
            r.submain1 = item.submain1;
            r.submain2 = item.submain2;
        }
    }
    r.description1 = description;
    r.unit = "kg";
    r.quantity = 3;
    r.contract_no = "CON-001";
    r.user_id = user_id;
    test_support::session().reports().save_daily_report(r);
}

}  // namespace

// Each slot drives a real main window through its widgets, found by object name, and compares what
// the widgets show with what the session's stores hold. A test first saves what the window must
// find when it opens, then calls make(), then acts by keys, clicks or signals. init() and
// cleanup() run around each slot, so no report or context carries over from one test to the next.
class TestFastEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void search_lists_matching_paths_recent_first();
    void choosing_fills_the_cascade_as_the_lists_do();
    void keys_move_choose_and_close();
    void entries_follow_their_own_direction();
    void day_context_is_restored_date_only_from_today();
    void day_context_follows_area_and_date();
    void quantity_is_checked_as_typed_with_the_unit_beside_it();
    void keyboard_alone_enters_a_report();
    void todays_list_and_copy_from_the_last_working_day();
    void todays_list_follows_corrections_in_the_viewer();

private:
    // The caller owns the window. As a local in the test it is destroyed on return, also when a
    // failed check leaves the test early, and so before cleanup() removes the folder.
    std::unique_ptr<ui::ProjectReportApp> make();
    // Replaces the search text; it does not append to what is there.
    void type(ui::ProjectReportApp& app, const QString& text);

    // Held by pointer because a new folder is made for each test and released after it.
    std::unique_ptr<test_support::TempProgramFolder> folder;
};

// Runs once, before the first test. Test mode comes before any window is built, so the tests can
// count boxes with shown() and answer them ahead of time with setNextAnswer().
void TestFastEntry::initTestCase() {
    MessageBox::setTestMode(true);
    ui::style::install_fonts();
}

// The folder has to exist before the session is used, so that the items and the area below are
// stored in this test's own data.
void TestFastEntry::init() {
    folder = std::make_unique<test_support::TempProgramFolder>();
    // The order is main group, two sub-groups, first and second description, unit, contract. The
    // set is built for the tests: two items share the sub-group IPE, so a choice there must pick
    // between descriptions; Box has a single description; one unit is not kg; and one path starts
    // with Latin letters. The codes CON-001 to CON-005 let a search for "con-00" match all five.
    test_support::session().catalogue().add_or_update_items({
        {"اسکلت فلزی", "تیرها", "IPE", "تیرآهن IPE18", "", "kg", "CON-001", {}},
        {"اسکلت فلزی", "تیرها", "IPE", "تیرآهن IPE20", "دوم", "kg", "CON-002", {}},
        {"اسکلت فلزی", "ستون‌ها", "Box", "ستون قوطی ۲۰۰", "", "kg", "CON-003", {}},
        {"بتن‌ریزی",
         "فونداسیون",
         "بتن C25",
         "بتن‌ریزی فونداسیون نواری",
         "",
         "مترمکعب",
         "CON-004",
         {}},
        {"Rebar", "Bars", "φ16", "میلگرد φ16 آجدار", "", "kg", "CON-005", {}},
    });
    QVERIFY(test_support::session().areas().add_area(AREA_A.toStdString()).success);
    // The keyboard test expects exactly one box, so the count must start from zero.
    MessageBox::clearShown();
}

// The test's window is already gone here, since it was a local of the test function.
void TestFastEntry::cleanup() { folder.reset(); }

// The window is built from what is stored at this moment, so reports and contexts meant for its
// opening must be saved before the call.
std::unique_ptr<ui::ProjectReportApp> TestFastEntry::make() {
    auto app = std::make_unique<ui::ProjectReportApp>(test_support::session(), USER);
    app->show();
    app->activateWindow();
    // hasFocus() is true only in the active window, so the focus checks depend on this wait. A
    // timeout only warns, which lets the tests that do not look at focus still give their result.
    if (!QTest::qWaitForWindowActive(app.get())) {
        qWarning("the window did not become active");
    }
    return app;
}

// The text goes in as a key event, since setText() does not emit QLineEdit's textEdited signal as
// a user's typing does.
void TestFastEntry::type(ui::ProjectReportApp& app, const QString& text) {
    child<ui::ItemSearchField>(app, "search_entry")->setFocus();
    child<ui::ItemSearchField>(app, "search_entry")->clear();
    // As typed on a keyboard of any layout: one key event carrying the text.
    QTest::sendKeyEvent(QTest::Press, child<ui::ItemSearchField>(app, "search_entry"),
                        Qt::Key_unknown, text, Qt::NoModifier);
}

// Without any report IPE18 is listed before IPE20, as the key test shows, so IPE20 in first place
// can only come from the user's own report. The colleague's report is saved later on purpose: if
// it counted, IPE18 would be the more recent and lead.
void TestFastEntry::search_lists_matching_paths_recent_first() {
    add_report("تیرآهن IPE20", "7");
    add_report("تیرآهن IPE18", "8");  // another user's report does not count
    auto app = make();
    ui::ItemSearchField* field = child<ui::ItemSearchField>(*app, "search_entry");
    QCOMPARE(field->placeholderText(), QStringLiteral("🔍 جستجوی شرح کار"));

    // Arabic letters typed, words out of order: both IPE items, the recent one first.
    type(*app, QStringLiteral("آهن تير"));
    QVERIFY(field->list()->isVisible());
    // The word "آهن" is found inside "تیرآهن", so a typed word may match in the middle of a word
    // and not just at its start.
    QCOMPARE(shown_paths(field),
             (QStringList{QStringLiteral("اسکلت فلزی › تیرها › IPE › تیرآهن IPE20 (kg)"),
                          QStringLiteral("اسکلت فلزی › تیرها › IPE › تیرآهن IPE18 (kg)")}));

    // A sub-group, a contract code in Persian digits, a ZWNJ left out.
    type(*app, QStringLiteral("ستونها"));
    QCOMPARE(shown_paths(field).size(), 1);
    // The stored code is CON-004, so letter case and digit form are both levelled before
    // comparing. The code is not part of the displayed path, which shows that the search covers
    // more than the user sees.
    type(*app, QStringLiteral("con-۰۰۴"));
    QCOMPARE(
        shown_paths(field),
        (QStringList{QStringLiteral("بتن‌ریزی › فونداسیون › بتن C25 › "
                                    "بتن‌ریزی فونداسیون "
                                    "نواری (مترمکعب)")}));
    // With no match the list is hidden rather than shown empty.
    type(*app, QStringLiteral("ناموجود"));
    QVERIFY(!field->list()->isVisible());
}

void TestFastEntry::choosing_fills_the_cascade_as_the_lists_do() {
    auto app = make();
    // Put in before the choice so that the check for an empty field further down proves the choice
    // cleared it.
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("5"));
    type(*app, QStringLiteral("IPE20"));
    // One match is enough for Return to choose it, because the first row is already current.
    QCOMPARE(child<ui::ItemSearchField>(*app, "search_entry")->list()->count(), 1);
    QTest::keyClick(child<ui::ItemSearchField>(*app, "search_entry"), Qt::Key_Return);

    QCOMPARE(text_of(child<QComboBox>(*app, "main_combo")), QStringLiteral("اسکلت فلزی"));
    QCOMPARE(text_of(child<QComboBox>(*app, "submain1_combo")), QStringLiteral("تیرها"));
    QCOMPARE(text_of(child<QComboBox>(*app, "submain2_combo")), QStringLiteral("IPE"));
    QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("تیرآهن IPE20"));
    QCOMPARE(child<QPlainTextEdit>(*app, "desc_text")->toPlainText(),
             QStringLiteral("تیرآهن IPE20"));
    QCOMPARE(child<QPlainTextEdit>(*app, "desc2_text")->toPlainText(), QStringLiteral("دوم"));
    QCOMPARE(child<QLabel>(*app, "unit_label")->text(), QStringLiteral("kg"));
    QCOMPARE(child<QLabel>(*app, "contract_label")->text(), QStringLiteral("CON-002"));
    // No report exists in this test, so the total for the item is zero, and it is shown with two
    // decimals.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0.00"));
    // As a choice in the lists: the typed quantity is gone, the cursor waits there.
    QVERIFY(child<QLineEdit>(*app, "quantity_entry")->text().isEmpty());
    QVERIFY(child<QLineEdit>(*app, "quantity_entry")->hasFocus());
    QVERIFY(child<ui::ItemSearchField>(*app, "search_entry")->text().isEmpty());
    QVERIFY(!child<ui::ItemSearchField>(*app, "search_entry")->list()->isVisible());
    QCOMPARE(child<QLabel>(*app, "status_label")->text(),
             QStringLiteral("✅ انتخاب شد: تیرآهن IPE20"));

    // A sub-group 2 with a single description fills it by itself.
    type(*app, QStringLiteral("قوطی"));
    // This second choice replaces the first one completely: the contract goes from CON-002 to
    // CON-003, with no reset of the form in between.
    QTest::keyClick(child<ui::ItemSearchField>(*app, "search_entry"), Qt::Key_Return);
    QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("ستون قوطی ۲۰۰"));
    QCOMPARE(child<QLabel>(*app, "contract_label")->text(), QStringLiteral("CON-003"));
}

void TestFastEntry::keys_move_choose_and_close() {
    auto app = make();
    ui::ItemSearchField* field = child<ui::ItemSearchField>(*app, "search_entry");
    // The unit appears at the end of most paths, as in "(kg)", so matching on the displayed text
    // would have listed four of the five items here.
    type(*app, QStringLiteral("kg"));  // the unit is not searched
    QVERIFY(!field->list()->isVisible());
    type(*app, QStringLiteral("تیرآهن"));
    // The first row is current as soon as the list opens; the two rows are IPE18 at 0 and IPE20 at
    // 1.
    QCOMPARE(field->list()->currentRow(), 0);
    QTest::keyClick(field, Qt::Key_Down);
    // From row 0 the first Down reaches row 1 and this one has nowhere to go; wrapping round would
    // give 0 in the next check.
    QTest::keyClick(field, Qt::Key_Down);  // stays on the last entry
    QCOMPARE(field->list()->currentRow(), 1);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->list()->currentRow(), 0);
    // Escape closes the list but keeps the typed text and chooses nothing, so the main group is
    // still empty.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->list()->isVisible());
    QCOMPARE(field->text(), QStringLiteral("تیرآهن"));
    QVERIFY(text_of(child<QComboBox>(*app, "main_combo")).isEmpty());
    // On a closed list Down only opens it, with the current row still 0. The next Down moves to
    // row 1, and that is why Enter then gives IPE20 and not IPE18.
    QTest::keyClick(field, Qt::Key_Down);  // opens the list again
    QVERIFY(field->list()->isVisible());
    QTest::keyClick(field, Qt::Key_Down);
    // Key_Enter is the key of the number pad, while the other tests use Key_Return; both have to
    // choose.
    QTest::keyClick(field, Qt::Key_Enter);
    QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("تیرآهن IPE20"));

    // A click chooses too.
    type(*app, QStringLiteral("φ16"));
    QListWidget* list = field->list();
    // An item view takes its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates, so the click must be sent there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(text_of(child<QComboBox>(*app, "main_combo")), QStringLiteral("Rebar"));
    QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("میلگرد φ16 آجدار"));
}

namespace {
// Reads the drawing options the list's delegate gives an entry.
class DelegateProbe : public ui::EntryDirectionDelegate {
public:
    // initStyleOption() is protected in Qt's delegate class, so a subclass is needed to call it.
    // The probe is an object of its own, not the delegate the list uses, and so the test also
    // checks the type of the list's delegate.
    Qt::LayoutDirection direction(const QModelIndex& index) const {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option.direction;
    }
};
}  // namespace

// The window is laid out right to left, yet an entry whose path starts with Latin letters must
// read left to right, or its levels would appear in reverse.
void TestFastEntry::entries_follow_their_own_direction() {
    auto app = make();
    // With no reports saved there is no recent item, so the rows keep their plain order, with the
    // Rebar path ahead of the Persian ones.
    type(*app, QStringLiteral("con-00"));  // Latin-first and Persian-first paths
    QListWidget* list = child<ui::ItemSearchField>(*app, "search_entry")->list();
    QCOMPARE(list->count(), 5);
    QVERIFY(qobject_cast<ui::EntryDirectionDelegate*>(list->itemDelegate()));
    const DelegateProbe probe;
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(),
             QStringLiteral("Rebar › Bars › φ16 › میلگرد φ16 آجدار (kg)"));
    QCOMPARE(list->item(1)->data(Qt::UserRole).toString(),
             QStringLiteral("اسکلت فلزی › تیرها › IPE › تیرآهن IPE18 (kg)"));
    // "Rebar" opens row 0 and "اسکلت" opens row 1, so the two rows of the same list get opposite
    // directions.
    QCOMPARE(probe.direction(list->model()->index(0, 0)), Qt::LeftToRight);
    QCOMPARE(probe.direction(list->model()->index(1, 0)), Qt::RightToLeft);
    // Each level is isolated, so Latin levels side by side keep the entry's order.
    QCOMPARE(list->item(1)->text(),
             QStringLiteral("\u2068اسکلت فلزی\u2069 › \u2068تیرها\u2069 › \u2068IPE\u2069 › "
                            "\u2068تیرآهن IPE18\u2069 (\u2068kg\u2069)"));

    // Screenshots of the open list, for the eye.
    const QString dir = qEnvironmentVariable("FAST_ENTRY_SHOTS");
    // Pictures are written only when the variable names a folder, and they do not affect the
    // result. QPixmap::save() does not create the folder, so it must already exist.
    if (!dir.isEmpty()) {
        app->grab().save(dir + QStringLiteral("/search_list_mixed.png"));
        type(*app, QStringLiteral("تیر"));
        app->grab().save(dir + QStringLiteral("/search_list_persian.png"));
    }
}

// The context holds the area, the Jalali entry date, and the ISO day on which that date was set.
// The window reads it on opening, so each case stores a context and builds a new window.
void TestFastEntry::day_context_is_restored_date_only_from_today() {
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::string yesterday =
        QDate::currentDate().addDays(-1).toString(Qt::ISODate).toStdString();
    const QString today_jalali = QString::fromStdString(date_utils::get_today_jalali());

    // The third value is today, so the old entry date 1403-01-05 is still the one the clerk is
    // working on and comes back with the area.
    test_support::session().entry().save_entry_context("7",
                                                       {AREA_A.toStdString(), "1403-01-05", today});
    auto app = make();
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), AREA_A);
    QCOMPARE(child<QLineEdit>(*app, "date_entry")->text(), QStringLiteral("1403-01-05"));
    // The old window is dropped first because "app = make()" alone would build the new one while
    // the old one is still alive.
    app.reset();

    // Same area and date, but set yesterday: the area is kept and the date falls back to today's
    // Jalali date.
    test_support::session().entry().save_entry_context(
        "7", {AREA_A.toStdString(), "1403-01-05", yesterday});
    app = make();
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), AREA_A);
    QCOMPARE(child<QLineEdit>(*app, "date_entry")->text(), today_jalali);
    app.reset();

    // An area deleted since is not put back; another user's context is not used.
    test_support::session().entry().save_entry_context(
        "7", {"ناحیه حذف‌شده", "1403-01-05", today});
    // This context names an existing area and a different date, so using it by mistake would show
    // up in both checks below. The empty area together with 1403-01-05 also shows that a missing
    // area does not stop the date from being restored.
    test_support::session().entry().save_entry_context("8",
                                                       {AREA_A.toStdString(), "1403-02-02", today});
    app = make();
    QVERIFY(text_of(child<QComboBox>(*app, "area_combo")).isEmpty());
    QCOMPARE(child<QLineEdit>(*app, "date_entry")->text(), QStringLiteral("1403-01-05"));
}

// The counterpart of the restoring test: here the form is changed and the stored context is read
// back.
void TestFastEntry::day_context_follows_area_and_date() {
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    auto app = make();
    ui::combo::set_text(child<QComboBox>(*app, "area_combo"), AREA_A);
    // Setting a combo box from code does not emit activated(), which Qt reserves for a user's
    // choice, so the signal is sent by hand. The context is read straight afterwards, so the area
    // has to be stored by the time the handlers return.
    Q_EMIT child<QComboBox>(*app, "area_combo")
        ->activated(child<QComboBox>(*app, "area_combo")->currentIndex());
    auto context = test_support::session().entry().get_entry_context("7");
    QVERIFY(context);
    QCOMPARE(QString::fromStdString(context->area), AREA_A);
    QCOMPARE(context->date_set_on, today);

    // The polling compare allows the date to be stored a little after the text changes, and it
    // fails only when the value has not arrived within the timeout.
    child<QLineEdit>(*app, "date_entry")->setText(QStringLiteral("1403-02-10"));
    QTRY_COMPARE(test_support::session().entry().get_entry_context("7")->entry_date,
                 std::string("1403-02-10"));
}

// The check runs on each change of the text. It is tried with a table of inputs, then one accepted
// value is saved to see that the store reads it in the same way.
void TestFastEntry::quantity_is_checked_as_typed_with_the_unit_beside_it() {
    auto app = make();
    // The item is chosen first because the unit beside the quantity comes from it. It also stays
    // chosen for the save at the end.
    type(*app, QStringLiteral("IPE18"));
    QTest::keyClick(child<ui::ItemSearchField>(*app, "search_entry"), Qt::Key_Return);
    QCOMPARE(child<QLabel>(*app, "quantity_unit_label")->text(), QStringLiteral("kg"));
    QCOMPARE(child<QLabel>(*app, "unit_label")->text(), QStringLiteral("kg"));
    // After the field in reading order: to its left, right to left.
    QVERIFY(app->isRightToLeft());
    // x() counts from the left edge of the parent, so the comparison has a meaning only while the
    // label and the field share a parent.
    QVERIFY(child<QLabel>(*app, "quantity_unit_label")->x() +
                child<QLabel>(*app, "quantity_unit_label")->width() <=
            child<QLineEdit>(*app, "quantity_entry")->x());

    // An empty reason means the text is accepted, and then the message must be hidden and empty
    // and the red style gone.
    struct Typed {
        QString text;
        QString reason;
    };
    const QString NOT_NUMBER = QStringLiteral("❌ مقدار باید یک عدد معتبر باشد!");
    // The field is the same throughout, so the order tests the changes too: from accepted to
    // refused, from one reason to another, and back to no message. "12,5" is refused because the
    // comma groups thousands and only one digit follows it; it is read neither as 12.5 nor as 125.
    // An empty field is not yet an error.
    for (const Typed& t :
         {Typed{QStringLiteral("۱٬۲۵۰٫۵"), {}},
          Typed{QStringLiteral("12,5"),
                QStringLiteral("❌ جداکننده هزارگان باید هر سه رقم بیاید (مثل ۱٬۲۵۰٫۵)")},
          Typed{QStringLiteral("12a"), NOT_NUMBER},
          Typed{QStringLiteral("0"),
                QStringLiteral("❌ مقدار باید بزرگ‌تر از صفر باشد!")},
          Typed{QString(), {}}}) {
        child<QLineEdit>(*app, "quantity_entry")->setText(t.text);
        QCOMPARE(child<QLabel>(*app, "quantity_error_label")->isVisible(), !t.reason.isEmpty());
        QCOMPARE(child<QLabel>(*app, "quantity_error_label")->text(), t.reason);
        QCOMPARE(child<QLineEdit>(*app, "quantity_entry")
                     ->styleSheet()
                     .contains(QStringLiteral("#ff0000")),
                 !t.reason.isEmpty());
    }
    // Under the field, before anything is saved.
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("12,5"));
    QVERIFY(child<QLabel>(*app, "quantity_error_label")->y() >
            child<QLineEdit>(*app, "quantity_entry")->y());
    // Typing stores nothing, whether the value was accepted or refused.
    QVERIFY(test_support::session().reports().get_all_reports().empty());
    const QString shots = qEnvironmentVariable("FAST_ENTRY_SHOTS");
    if (!shots.isEmpty()) {
        app->grab().save(shots + QStringLiteral("/quantity_check.png"));
    }

    // What the check accepts, the save stores.
    ui::combo::set_text(child<QComboBox>(*app, "area_combo"), AREA_A);
    // Persian digits with the grouping mark and the decimal mark: "۱٬۲۵۰٫۵" must reach the store
    // as 1250.5.
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("۱٬۲۵۰٫۵"));
    app->save_report();
    const auto rows = test_support::session().reports().get_all_reports();
    QCOMPARE(rows.size(), size_t{1});
    QCOMPARE(rows[0].quantity, 1250.5);
    QVERIFY(child<QLabel>(*app, "quantity_unit_label")->text().isEmpty());  // the form is cleared
}

// Three routes are followed in turn: Tab through the whole form, Enter from field to field, and
// the shortcuts. The last one ends in a saved report that is compared with what was typed.
void TestFastEntry::keyboard_alone_enters_a_report() {
    auto app = make();
    // Tab follows the form from top to bottom.
    const QList<QWidget*> expected = {child<QLineEdit>(*app, "date_entry"),
                                      child<QComboBox>(*app, "area_combo"),
                                      child<ui::ItemSearchField>(*app, "search_entry"),
                                      child<QComboBox>(*app, "main_combo"),
                                      child<QComboBox>(*app, "submain1_combo"),
                                      child<QComboBox>(*app, "submain2_combo"),
                                      child<QLineEdit>(*app, "quantity_entry"),
                                      child<QLineEdit>(*app, "remark_entry"),
                                      child<QPushButton>(*app, "btn_save")};
    {
        // Logs the visible, enabled Tab stops to help when the order below fails; nothing is
        // checked here. The focus chain is a ring, so the walk ends by count and names can repeat.
        // A widget without a name is logged as its class and its parent's name.
        QWidget* w = child<QLineEdit>(*app, "date_entry");
        QStringList names;
        for (int i = 0; i < 400; ++i) {
            w = w->nextInFocusChain();
            if (w->focusPolicy() & Qt::TabFocus && w->isVisible() && w->isEnabled())
                names << (w->objectName().isEmpty()
                              ? QString::fromUtf8(w->metaObject()->className()) + "/" +
                                    w->parentWidget()->objectName()
                              : w->objectName());
        }
        qInfo() << names;
    }
    child<QLineEdit>(*app, "date_entry")->setFocus();
    // Starts at 1 because the first widget has just been given the focus. Each Tab is sent to
    // whichever widget holds it at that moment.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A combo box may pass the focus to a widget inside it, so a focused child counts as
        // having reached the stop.
        QVERIFY2(expected[i]->hasFocus() || expected[i]->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QStringLiteral("step %1: %2")
                                .arg(i)
                                .arg(QApplication::focusWidget()->objectName())));
    }

    // Enter moves from the date to the area, from the area to the search.
    child<QLineEdit>(*app, "date_entry")->setFocus();
    QTest::keyClick(child<QLineEdit>(*app, "date_entry"), Qt::Key_Return);
    QVERIFY(child<QComboBox>(*app, "area_combo")->hasFocus() ||
            child<QComboBox>(*app, "area_combo")->isAncestorOf(QApplication::focusWidget()));
    // The area is set without activated(), so the move to the search comes from the Return key
    // alone.
    ui::combo::set_text(child<QComboBox>(*app, "area_combo"), AREA_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(child<ui::ItemSearchField>(*app, "search_entry")->hasFocus());

    // Ctrl+F from anywhere; the item by the search; quantity; Enter; Ctrl+S.
    child<QLineEdit>(*app, "remark_entry")->setFocus();
    // Sent from the remark field, far from the search, to show that the shortcut does not depend
    // on where the cursor is.
    QTest::keyClick(child<QLineEdit>(*app, "remark_entry"), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(child<ui::ItemSearchField>(*app, "search_entry")->hasFocus());
    // type() would set the focus itself and hide a shortcut that did nothing, so the text is sent
    // directly. "ستون" matches one item, which Return then takes.
    QTest::sendKeyEvent(QTest::Press, child<ui::ItemSearchField>(*app, "search_entry"),
                        Qt::Key_unknown, QStringLiteral("ستون"), Qt::NoModifier);
    QTest::keyClick(child<ui::ItemSearchField>(*app, "search_entry"), Qt::Key_Return);
    QVERIFY(child<QLineEdit>(*app, "quantity_entry")->hasFocus());
    QTest::keyClicks(child<QLineEdit>(*app, "quantity_entry"), QStringLiteral("12.5"));
    // Return in the quantity moves on to the remark and does not save; the report is stored by
    // Ctrl+S alone, as the single row below confirms.
    QTest::keyClick(child<QLineEdit>(*app, "quantity_entry"), Qt::Key_Return);
    QVERIFY(child<QLineEdit>(*app, "remark_entry")->hasFocus());
    QTest::keyClick(child<QLineEdit>(*app, "remark_entry"), Qt::Key_S, Qt::ControlModifier);
    const auto rows = test_support::session().reports().get_all_reports();
    QCOMPARE(rows.size(), size_t{1});
    QCOMPARE(QString::fromStdString(rows[0].description1), QStringLiteral("ستون قوطی ۲۰۰"));
    QCOMPARE(QString::fromStdString(rows[0].area.value_or("")), AREA_A);
    QCOMPARE(rows[0].quantity, 12.5);
    // One box in the whole run: the save reports once, and no step before it interrupted the
    // typing.
    QCOMPARE(MessageBox::shown().size(), 1);

    // A viewer (level 0) cannot save by the key either.
    auto viewer = std::make_unique<ui::ProjectReportApp>(
        test_support::session(),
        ui::UserData{9, QStringLiteral("v"), QStringLiteral("ناظر"), 0, QStringLiteral("مشاهده")});
    viewer->show();
    QTest::keyClick(viewer.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(test_support::session().reports().get_all_reports().size(), size_t{1});
}

// The list goes by the time a report was saved and by its user, not by the report's own date. The
// copy button adds the lines of the last day with reports as waiting lines, and each becomes a
// report only when it is saved through the form.
void TestFastEntry::todays_list_and_copy_from_the_last_working_day() {
    // Two reports saved three days ago, one today, one of another user today.
    add_report("تیرآهن IPE18", "7");
    add_report("ستون قوطی ۲۰۰", "7");
    {
        const std::string earlier =
            QDate::currentDate().addDays(-3).toString(Qt::ISODate).toStdString() + " 09:15:00";
        sql::Database db = test_support::session().connect();
        // The update has no condition, so it changes each row stored so far. It must therefore run
        // before today's two reports are added, which keep their real saving time. The remark is
        // set here so that the copy can be seen to carry it.
        sql::Statement st(db, "UPDATE daily_reports SET register_time = ?, remark = 'یادداشت'");
        st.bind(1, earlier);
        st.exec();
    }
    add_report("تیرآهن IPE20", "7");
    add_report("تیرآهن IPE20", "8");

    auto app = make();
    QTreeWidget* list = child<ui::TodayReportsPanel>(*app, "today_panel")->list();
    // Of four stored reports one remains: two are three days old and one belongs to user 8.
    QCOMPARE(list->topLevelItemCount(), 1);
    QTreeWidgetItem* today = list->topLevelItem(0);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(today->text(0)).hasMatch());
    // The report's own date beside the time it was saved.
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("تاریخ"));
    // The report is dated 2024-03-20 and still counts as today's, because it was saved today.
    QCOMPARE(today->text(1), QStringLiteral("1403/01/01"));
    QCOMPARE(today->text(2), AREA_A);
    QCOMPARE(today->text(3), QStringLiteral("تیرآهن IPE20"));
    QCOMPARE(today->text(4), QStringLiteral("3"));

    // The copy only lists the lines; nothing is stored.
    QTest::mouseClick(child<ui::TodayReportsPanel>(*app, "today_panel")->copy_button(),
                      Qt::LeftButton);
    // One of today's lines plus the two copied ones. The two days in between have no reports and
    // are passed over, so the copy is not tied to yesterday.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("⏳"));
    QCOMPARE(list->topLevelItem(2)->text(3), QStringLiteral("ستون قوطی ۲۰۰"));
    // Still the two old reports and the two of today; the waiting lines exist only in the panel.
    QCOMPARE(test_support::session().reports().get_all_reports().size(), size_t{4});

    // A double-click fills the form from the line, to be saved by the button.
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(2), 0);
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), AREA_A);
    QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("ستون قوطی ۲۰۰"));
    // The stored report carries CON-001, so CON-003 shows that the item's details are taken again
    // from the catalogue.
    QCOMPARE(child<QLabel>(*app, "contract_label")->text(), QStringLiteral("CON-003"));
    // Unlike a choice in the search, which empties the quantity, a copied line brings its own
    // along.
    QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(*app, "remark_entry")->text(), QStringLiteral("یادداشت"));
    QCOMPARE(test_support::session().reports().get_all_reports().size(), size_t{4});
    const QString shots = qEnvironmentVariable("FAST_ENTRY_SHOTS");
    if (!shots.isEmpty()) {
        app->grab().save(shots + QStringLiteral("/todays_list.png"));
    }

    // The quantity is changed from 3 to 4 to show that a line still counts as confirmed when its
    // figure was corrected first.
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("4"));
    QTest::mouseClick(child<QPushButton>(*app, "btn_save"), Qt::LeftButton);
    QCOMPARE(test_support::session().reports().get_all_reports().size(), size_t{5});
    // The confirmed line moved up among today's; the other still waits.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("ستون قوطی ۲۰۰"));
    QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("4"));
    QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("⏳"));
    QCOMPARE(list->topLevelItem(2)->text(3), QStringLiteral("تیرآهن IPE18"));
    // And the item saved last leads the search.
    type(*app, QStringLiteral("con-00"));
    // Makes sure there is a row, since item(0) would be null in an empty list. Without reports
    // this same search starts with the Rebar item.
    QVERIFY(child<ui::ItemSearchField>(*app, "search_entry")->list()->count() > 0);
    QCOMPARE(
        child<ui::ItemSearchField>(*app, "search_entry")
            ->list()
            ->item(0)
            ->data(Qt::UserRole)
            .toString(),
        QStringLiteral(
            "اسکلت فلزی › ستون‌ها › Box › ستون قوطی ۲۰۰ (kg)"));
}

// A correction made in the viewer opened from the menu shows at once in
// today's list: the edited quantity, then the deleted line gone.
void TestFastEntry::todays_list_follows_corrections_in_the_viewer() {
    // Today's list runs from oldest to newest and the viewer's table from newest to oldest, so the
    // second report is row 1 in the list and row 0 in the table.
    add_report("تیرآهن IPE20", "7");
    add_report("ستون قوطی ۲۰۰", "7");
    auto app = make();
    QTreeWidget* list = child<ui::TodayReportsPanel>(*app, "today_panel")->list();
    QCOMPARE(list->topLevelItemCount(), 2);
    for (QAction* a : child<QMenu>(*app, "report_menu")->actions()) {
        if (a->text() == QStringLiteral("📋 مشاهده گزارشات")) {
            a->trigger();
        }
    }
    // The viewer is a window of its own, so it is looked for among the application's top-level
    // widgets. Hidden ones are skipped.
    ui::ReportViewer* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<ui::ReportViewer*>(w); v && v->isVisible()) {
            viewer = v;
        }
    }
    QVERIFY(viewer);
    auto* table = viewer->findChild<QTableView*>("reports_table");
    ui::select_row(table, 0);  // the newest: ستون قوطی ۲۰۰
    // The dialog must open without blocking: the click has to return while it is still on screen
    // for the next lines to reach it.
    QTest::mouseClick(viewer->findChild<QPushButton*>("edit_button"), Qt::LeftButton);
    auto* dialog = viewer->findChild<ui::ReportEditDialog*>();
    QVERIFY(dialog);
    // Looked up from the dialog, because the main window has a field with the same name.
    dialog->findChild<QLineEdit*>("quantity_entry")->setText(QStringLiteral("9"));
    dialog->save();
    // The same list pointer is read without reopening the window or pressing anything in it, so
    // the panel must have refreshed by itself when the dialog saved.
    QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("ستون قوطی ۲۰۰"));
    QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("9"));

    ui::select_row(table, 0);
    // The question is asked while the click is being handled, so the answer has to be ready
    // beforehand.
    MessageBox::setNextAnswer(true);
    QTest::mouseClick(viewer->findChild<QPushButton*>("delete_button"), Qt::LeftButton);
    // The row is gone from the store as well as from the list, and the other report is untouched.
    QCOMPARE(test_support::session().reports().get_all_reports().size(), size_t{1});
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("تیرآهن IPE20"));
    viewer->close();
}

DAILY_REPORT_WINDOW_TEST_MAIN(TestFastEntry)
#include "test_fast_entry.moc"
