// The Jalali calendar popup of the date fields, driven by keys and clicks as
// a user drives it, and its button on every date field of the program.

#include "ui/widgets/date_picker.hpp"

#include "calendar/date_utils.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/reports/analytical_report.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/widgets/jalali_calendar.hpp"
#include "ui/minutes/meeting_report.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_dialog.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using date_utils::Date;
using ui::JalaliCalendarPopup;

namespace {

// Opens the calendar popup of a date field, sends it key presses, mouse clicks and wheel turns,
// and checks the text that reaches the field. Before each test init() builds a fresh window with
// one line edit and its picker button. open() clicks the button and takes the popup from the
// application's active popup, press() sends it keys, and the checks then read the field or look up
// the popup's widgets by object name. cleanup() closes leftover popups before the window goes. The
// tests for combo boxes and for the program's windows bring their own widgets and pass them to the
// two-argument open().
QString today_text(QChar separator) {
    return QString::fromStdString(date_utils::get_today_jalali()).replace(u'-', separator);
}

// Every key of `keys` (a key with its modifiers) pressed in the popup.
void press(QWidget* popup, const QList<int>& keys) {
    // The keys go to the same popup pointer one after another, so a key that closes the calendar,
    // such as Enter or Escape, has to be the last of the list.
    for (const int k : keys) {
        // A key code lies below the modifier bits, so one int carries both and the mask takes them
        // apart again: Shift with Page Down is 0x02000000 | 0x01000017, and the two halves come
        // back unchanged.
        QTest::keyClick(popup, Qt::Key(k & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(k & Qt::KeyboardModifierMask));
    }
}

// Packs a key the way press() unpacks it. A plain int also lets the keys sit in the QList<int>
// column of the data table.
int key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return static_cast<int>(k) | static_cast<int>(m);
}

// Finds the cell by its "day" property, so the caller need not know in which row and column the
// month puts it. The result is null when the page shown has no such day, which the test of month
// lengths uses for 30 Esfand of a common year.
QToolButton* cell_of_day(JalaliCalendarPopup* popup, int day) {
    for (QToolButton* cell : popup->findChildren<QToolButton*>()) {
        // The name prefix keeps the heading's buttons out of the search, since they are tool
        // buttons too.
        if (cell->objectName().startsWith(QStringLiteral("day_cell_")) &&
            cell->property("day").toInt() == day) {
            return cell;
        }
    }
    return nullptr;
}

}  // namespace

class TestJalaliDatePicker : public QObject {
    Q_OBJECT

private:
    // Owns the field and, through the shared parent, the button; the two raw pointers below are
    // valid from init() until cleanup() resets this one.
    std::unique_ptr<QWidget> form_;
    QLineEdit* field_ = nullptr;
    QToolButton* button_ = nullptr;

    // Clicks the field's button and returns the calendar it opened.
    JalaliCalendarPopup* open(QWidget* field, QToolButton* button) {
        // click() runs the button's handlers before it returns, so the popup can be looked up on
        // the next line without an event loop. On a disabled button click() does nothing.
        button->click();
        auto* popup = qobject_cast<JalaliCalendarPopup*>(QApplication::activePopupWidget());
        // Null stands for several cases at once: no popup, a popup of another class, one that
        // belongs to another field, or a hidden one. Tests that expect no calendar check for null,
        // the others check the pointer before using it.
        if (!popup || popup->parentWidget() != field || !popup->isVisible()) {
            return nullptr;
        }
        return popup;
    }

    // The short form for the field and button that init() made.
    JalaliCalendarPopup* open() { return open(field_, button_); }

private Q_SLOTS:
    // Runs once, before the first init(), so the fonts are in place when the first widget is made.
    void initTestCase() { ui::style::install_fonts(); }

    // Runs before each test and before each row of a data table, so no text or state passes from
    // one row to the next.
    void init() {
        form_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form_.get());
        field_ = new QLineEdit(form_.get());
        field_->setObjectName(QStringLiteral("date_field"));
        layout->addWidget(field_);
        // The field is already in its layout here, as it is wherever a test in this class attaches
        // a picker itself.
        button_ = ui::attach_date_picker(field_);
        // Shown last, because the checks of visibility and geometry need a window that is laid
        // out, and the popup's visibility is checked too.
        form_->show();
    }

    void cleanup() {
        // A loop, since closing one popup can leave another active. A test that stops at a failed
        // check may leave its calendar open, and that would otherwise be found by the next test.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        // A deferred deletion normally waits for the event loop. It is run here by hand, while the
        // parent window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form_.reset();
    }

    // The button sits beside the field, named after it, and out of the tab chain.
    void button_sits_beside_the_field() {
        // The name is the field's own name with "_picker_button" added; the test of the program's
        // windows finds the buttons by the same rule.
        QCOMPARE(button_->objectName(), QStringLiteral("date_field_picker_button"));
        QCOMPARE(button_->parentWidget(), field_->parentWidget());
        QCOMPARE(button_->focusPolicy(), Qt::NoFocus);
        QVERIFY(button_->isVisible());
        // Both rectangles are in the coordinates of the parent, which the check above showed to be
        // the same widget, so they can be compared directly.
        QVERIFY(!button_->geometry().intersects(field_->geometry()));
        QCOMPARE(form_->findChild<QLineEdit*>(QStringLiteral("date_field")), field_);
    }

    // Keys move the selection and Enter writes it in the field's own form;
    // the selection crosses month and year ends by the official calendar
    // (1403 is leap: Esfand has 30 days; 1402 is not).
    void keys_write_the_chosen_day_data() {
        // "typed" is the field's text before the calendar opens, "written" the whole text after
        // the last key. Separator and digits are compared along with the date.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("written");
        const int left = key(Qt::Key_Left);
        const int right = key(Qt::Key_Right);
        const int enter = key(Qt::Key_Return);
        // Each of the first six months has 31 days, so the day after 31 is the first of month 7.
        // Left goes forward because the page reads right to left.
        QTest::newRow("month end, left is the next day")
            << "1402/06/31" << QList<int>{left, enter} << "1402/07/01";
        // The typed text has dashes, and the written date must keep them.
        QTest::newRow("into the leap day")
            << "1403-12-29" << QList<int>{left, enter} << "1403-12-30";
        // Two steps: 29 to 30 Esfand, then 1 Farvardin of 1404. Key_Enter is the keypad's key, so
        // this row also checks that it accepts the day as Key_Return does.
        QTest::newRow("past the leap day")
            << "1403/12/29" << QList<int>{left, left, key(Qt::Key_Enter)} << "1404/01/01";
        QTest::newRow("common Esfand ends on the 29th")
            << "1402/12/29" << QList<int>{left, enter} << "1403/01/01";
        QTest::newRow("right is the day before")
            << "1404/01/01" << QList<int>{right, enter} << "1403/12/30";
        // A row down is seven days: 28 + 7 = 35, less the 31 days of month 6, gives the 4th of
        // month 7.
        QTest::newRow("week down across the month")
            << "1402/06/28" << QList<int>{key(Qt::Key_Down), enter} << "1402/07/04";
        QTest::newRow("week up") << "1402/07/04" << QList<int>{key(Qt::Key_Up), enter}
                                 << "1402/06/28";
        // Day 30 exists in Esfand 1403 because the year is leap, so nothing is cut off.
        QTest::newRow("page down keeps the day")
            << "1403/11/30" << QList<int>{key(Qt::Key_PageDown), enter} << "1403/12/30";
        // Month 7 has 30 days, so day 31 is brought down to the last day and does not run over
        // into month 8.
        QTest::newRow("page down into a shorter month")
            << "1403/06/31" << QList<int>{key(Qt::Key_PageDown), enter} << "1403/07/30";
        // One month back from month 1 is month 12 of the year before; day 15 stays.
        QTest::newRow("page up across the year")
            << "1403/01/15" << QList<int>{key(Qt::Key_PageUp), enter} << "1402/12/15";
        // Shift makes Page Down move a year. Esfand 1404 has 29 days, so day 30 becomes 29.
        QTest::newRow("shift page down: leap day to a common year")
            << "1403/12/30" << QList<int>{key(Qt::Key_PageDown, Qt::ShiftModifier), enter}
            << "1404/12/29";
        // Ctrl turns the page by a year as Shift does, with the same cut from 30 to 29 in a common
        // year.
        QTest::newRow("ctrl page up: a year back")
            << "1403/12/30" << QList<int>{key(Qt::Key_PageUp, Qt::ControlModifier), enter}
            << "1402/12/29";
        QTest::newRow("end of the leap Esfand")
            << "1403/12/01" << QList<int>{key(Qt::Key_End), enter} << "1403/12/30";
        QTest::newRow("home") << "1403/12/17" << QList<int>{key(Qt::Key_Home), enter}
                              << "1403/12/01";
        // The digits of the typed text are kept as well as its separator.
        QTest::newRow("Persian digits stay Persian")
            << "۱۴۰۲/۰۶/۳۱" << QList<int>{left, enter} << "۱۴۰۲/۰۷/۰۱";
        // 2025-03-20 is 30 Esfand 1403, so one day on is the first day of 1404. The date is
        // written back as a Jalali one, with the dashes of the typed text.
        QTest::newRow("a Gregorian date opens on its Jalali day")
            << "2025-03-20" << QList<int>{left, enter} << "1404-01-01";
        QTest::newRow("empty field: today, dash form")
            << "" << QList<int>{enter} << today_text(u'-');
        // There is no month 13, so the selection falls back to today, but the slashes of the
        // rejected text still set the written form.
        QTest::newRow("no date: today") << "1402/13/01" << QList<int>{enter} << today_text(u'/');
    }
    void keys_write_the_chosen_day() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, written);
        field_->setText(typed);
        JalaliCalendarPopup* popup = open();
        QVERIFY(popup);
        // Becomes null when the popup is destroyed, so the test can ask about it after the plain
        // pointer has become useless.
        QPointer<JalaliCalendarPopup> alive = popup;
        press(popup, keys);
        QCOMPARE(field_->text(), written);
        // Checked before the deferred deletions run, while the popup still exists: Enter hides it
        // at once and its destruction follows later.
        QVERIFY(!popup->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A picked date must leave no hidden popup behind under the field.
        QVERIFY(alive.isNull());
    }

    // An empty field takes the form its placeholder shows.
    void empty_field_copies_the_placeholder() {
        // Without a placeholder an empty field gets dashes, as a row of the key table shows; the
        // slashes here must win over that.
        field_->setPlaceholderText(QStringLiteral("1402/05/15"));
        JalaliCalendarPopup* popup = open();
        QVERIFY(popup);
        // The placeholder lends its form only. The selection starts on today, not on 1402/05/15.
        QCOMPARE(popup->selected(), popup->today());
        press(popup, {key(Qt::Key_Return)});
        QCOMPARE(field_->text(), today_text(u'/'));
    }

    // Escape closes the calendar after any moves and leaves the field as it was.
    void escape_leaves_the_field() {
        // The spaces around the date are there on purpose: a field that was rewritten in a tidied
        // form would fail the comparison below.
        field_->setText(QStringLiteral(" 1402-06-31 "));
        // Made after setText(), so the count starts at zero and takes in just what the calendar
        // does.
        QSignalSpy edits(field_, &QLineEdit::textChanged);
        JalaliCalendarPopup* popup = open();
        QVERIFY(popup);
        // The selection goes to 1402/07/01, then 1402/08/01, then 1401/08/01, and Escape drops it.
        press(popup, {key(Qt::Key_Left), key(Qt::Key_PageDown),
                      key(Qt::Key_PageUp, Qt::ShiftModifier), key(Qt::Key_Escape)});
        QVERIFY(!popup->isVisible());
        QCOMPARE(field_->text(), QStringLiteral(" 1402-06-31 "));
        QCOMPARE(edits.count(), 0);
    }

    // Right to left: Saturday heads the first, rightmost column, Friday the
    // last, marked; the month starts under its weekday; the title names the
    // month and the year; the field's date is selected.
    void month_page_reads_right_to_left() {
        field_->setText(QStringLiteral("1402/06/31"));  // 1402/06/01 was a Wednesday
        JalaliCalendarPopup* popup = open();
        QVERIFY(popup);
        QCOMPARE(popup->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(popup->findChild<QLabel*>("month_year_label")->text(),
                 QStringLiteral("شهریور ۱۴۰۲"));
        QStringList heads;
        // Starts at the largest int so that the first column passes the comparison whatever its
        // position.
        int previous_x = std::numeric_limits<int>::max();
        for (int column = 0; column < JalaliCalendarPopup::COLUMNS; ++column) {
            // Columns are numbered from Saturday = 0, so a higher number has to mean a smaller x
            // on the page.
            auto* head = popup->findChild<QLabel*>(QStringLiteral("weekday_label_%1").arg(column));
            heads << head->text();
            QVERIFY2(head->x() < previous_x, "columns run right to left");
            previous_x = head->x();
            QCOMPARE(head->property("friday").toBool(), column == 6);
        }
        QCOMPARE(heads, (QStringList{"ش", "ی", "د", "س", "چ", "پ", "ج"}));

        // Cells are named by row and column, with row 0 as the week that holds the first of the
        // month.
        const auto cell = [&](int row, int column) {
            return popup->findChild<QToolButton*>(
                QStringLiteral("day_cell_%1_%2").arg(row).arg(column));
        };
        // With Saturday as 0, Tuesday is column 3. It comes before the first of this month, so its
        // cell is blank.
        QCOMPARE(cell(0, 3)->text(), QString());
        // Wednesday is column 4. The property holds the day as a number, while the text shows it
        // in Persian digits.
        QCOMPARE(cell(0, 4)->property("day").toInt(), 1);
        QCOMPARE(cell(0, 4)->text(), QStringLiteral("۱"));
        QVERIFY(cell(0, 6)->property("friday").toBool());  // 1402/06/03 was a Friday
        QCOMPARE(cell(0, 6)->property("day").toInt(), 3);
        QVERIFY(cell_of_day(popup, 31)->property("selected").toBool());
        // Counts over all tool buttons, the heading's among them; a button without the property
        // reads as false and adds nothing.
        int selected = 0;
        for (QToolButton* b : popup->findChildren<QToolButton*>()) {
            selected += b->property("selected").toBool() ? 1 : 0;
        }
        QCOMPARE(selected, 1);
    }

    void weekdays_and_month_lengths() {
        // This date and the next are neighbours across the year end, so the column must go from 5
        // to 6.
        QCOMPARE(JalaliCalendarPopup::weekday_column({1403, 12, 30}), 5);  // Thursday 2025-03-20
        QCOMPARE(JalaliCalendarPopup::weekday_column({1404, 1, 1}), 6);    // Friday
        // Follows from 1402/06/01 being a Wednesday: 31 days later is three weekdays on, since 31
        // = 4 * 7 + 3, which is Saturday.
        QCOMPARE(JalaliCalendarPopup::weekday_column({1402, 7, 1}), 0);    // Saturday
        field_->setText(QStringLiteral("1403/12/01"));
        JalaliCalendarPopup* popup = open();
        QVERIFY(popup);
        QCOMPARE(popup->findChild<QLabel*>("month_year_label")->text(),
                 QStringLiteral("اسفند ۱۴۰۳"));
        QVERIFY(cell_of_day(popup, 30));
        // The same month a year back. The title and the cells must both be renewed, and the cell
        // for day 30 must go.
        press(popup, {key(Qt::Key_PageUp, Qt::ShiftModifier)});
        QCOMPARE(popup->findChild<QLabel*>("month_year_label")->text(),
                 QStringLiteral("اسفند ۱۴۰۲"));
        QVERIFY(cell_of_day(popup, 29));
        QVERIFY(!cell_of_day(popup, 30));
    }

    // Today is highlighted, once, wherever the selection is.
    void today_is_highlighted() {
        JalaliCalendarPopup* popup = open();
        QVERIFY(popup);
        const Date today = popup->today();
        // The popup's own today must be the day that date_utils gives. With no earlier text to
        // copy, the date is written with the separator passed in.
        QCOMPARE(today_text(u'-'), ui::write_field_date(today, "", u'-'));
        // Moves the selection to the first of the month, so that today's mark is tested apart from
        // the selection; the two fall together just when today is the 1st.
        press(popup, {key(Qt::Key_Home)});
        QToolButton* today_cell = cell_of_day(popup, today.day);
        QVERIFY(today_cell->property("today").toBool());
        QCOMPARE(today_cell->property("selected").toBool(), today.day == 1);
        int marked = 0;
        for (QToolButton* b : popup->findChildren<QToolButton*>()) {
            marked += b->property("today").toBool() ? 1 : 0;
        }
        QCOMPARE(marked, 1);
    }

    // The heading's buttons and the wheel turn months and years; a click on
    // a day writes it.
    void mouse_turns_pages_and_picks() {
        field_->setText(QStringLiteral("1402/06/31"));
        JalaliCalendarPopup* popup = open();
        QVERIFY(popup);
        auto* title = popup->findChild<QLabel*>("month_year_label");
        const auto click = [&](const char* name) {
            QToolButton* b = popup->findChild<QToolButton*>(QString::fromLatin1(name));
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        // From 31 Shahrivar to Mehr, which has 30 days, so the selection becomes day 30.
        click("next_month_button");
        QCOMPARE(title->text(), QStringLiteral("مهر ۱۴۰۲"));
        QCOMPARE(popup->selected(), (Date{1402, 7, 30}));
        click("previous_year_button");
        QCOMPARE(title->text(), QStringLiteral("مهر ۱۴۰۱"));
        click("next_year_button");
        click("next_year_button");
        click("previous_month_button");
        // Traced: 1402/07/30, a year back to 1401, two years on to 1403, a month back to
        // 1403/06/30. Month 6 has 31 days, yet the day stays 30: the earlier cut to 30 is not
        // undone.
        QCOMPARE(popup->selected(), (Date{1403, 6, 30}));
        // An angle delta of 120 is one notch of a common wheel. A positive one, away from the
        // user, turns to the month before; the event below with -120 goes forward again.
        QWheelEvent roll_back(QPointF(5, 5), popup->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
        QCoreApplication::sendEvent(popup, &roll_back);
        QCOMPARE(popup->selected(), (Date{1403, 5, 30}));
        QWheelEvent roll_on(QPointF(5, 5), popup->mapToGlobal(QPointF(5, 5)), QPoint(),
                            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                            false);
        QCoreApplication::sendEvent(popup, &roll_on);
        QCOMPARE(popup->selected(), (Date{1403, 6, 30}));
        // The previous-month button lies right of the title, as pages turn in Persian.
        QVERIFY(popup->findChild<QToolButton*>("previous_month_button")->x() > title->x());
        // The click both picks the day and closes the calendar, as Enter does, and the slashes of
        // the first text are kept.
        QTest::mouseClick(cell_of_day(popup, 5), Qt::LeftButton);
        QCOMPARE(field_->text(), QStringLiteral("1403/06/05"));
        QVERIFY(!popup->isVisible());
    }

    // Typing stays possible, and F4 opens the calendar from the keyboard.
    void typing_and_f4() {
        field_->clear();
        QTest::keyClicks(field_, QStringLiteral("1402/01/01"));
        QCOMPARE(field_->text(), QStringLiteral("1402/01/01"));
        // The key goes to the field and not to the button, which takes no focus. The popup is then
        // looked up the way open() does it.
        QTest::keyClick(field_, Qt::Key_F4);
        auto* popup = qobject_cast<JalaliCalendarPopup*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        // The calendar starts from the text just typed, so it reads the field when it opens.
        QCOMPARE(popup->selected(), (Date{1402, 1, 1}));
        // 1401 is a common year, so the day before 1402/01/01 is the 29th of Esfand.
        press(popup, {key(Qt::Key_Right), key(Qt::Key_Return)});
        QCOMPARE(field_->text(), QStringLiteral("1401/12/29"));
    }

    // The button changes the date only while the field may be changed: it is
    // disabled with its field, and beside a read-only line edit, and neither
    // it nor F4 opens the calendar then.
    void button_follows_its_field() {
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        auto* disabled_before = new QLineEdit(&holder);
        // Disabled before the picker is attached: the button has to take over the state it finds,
        // not just follow later changes.
        disabled_before->setEnabled(false);
        layout->addWidget(disabled_before);
        auto* combo = new QComboBox(&holder);
        layout->addWidget(combo);
        QToolButton* early = ui::attach_date_picker(disabled_before);
        QToolButton* list_button = ui::attach_date_picker(combo);
        QVERIFY(!early->isEnabled());

        field_->setEnabled(false);
        QVERIFY(!button_->isEnabled());
        // Null here because a click on a disabled button opens nothing.
        QVERIFY(!open());
        field_->setEnabled(true);
        QVERIFY(button_->isEnabled());
        // A read-only line edit still counts as enabled, so this state must reach the button by a
        // path of its own.
        field_->setReadOnly(true);
        QVERIFY(!button_->isEnabled());
        // F4 is sent to the field itself, so the disabled button alone would not stop it.
        QTest::keyClick(field_, Qt::Key_F4);
        QVERIFY(!QApplication::activePopupWidget());
        field_->setReadOnly(false);
        QVERIFY(button_->isEnabled());

        // A parent disabled takes both with it, and gives them back.
        form_->setEnabled(false);
        QVERIFY(!button_->isEnabled());
        // The field was enabled in its own right before this, so enabling the parent must bring
        // the button back without another call on the field.
        form_->setEnabled(true);
        QVERIFY(button_->isEnabled());

        combo->setEnabled(false);
        QVERIFY(!list_button->isEnabled());
        combo->setEnabled(true);
        QVERIFY(list_button->isEnabled());
    }

    // A fixed list of dates selects a listed day and takes in another one in
    // date order, newest first.
    void date_list_selects_or_inserts() {
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        auto* combo = new QComboBox(&holder);
        combo->setObjectName(QStringLiteral("start_date_combo"));
        // A blank entry first, then the dates from newest to oldest; an inserted date has to keep
        // that order.
        combo->addItems({QString(), "1402/05/31", "1402/05/01"});
        layout->addWidget(combo);
        QToolButton* button = ui::attach_date_picker(combo);
        QCOMPARE(button->objectName(), QStringLiteral("start_date_combo_picker_button"));
        holder.show();

        combo->setCurrentIndex(2);
        JalaliCalendarPopup* popup = open(combo, button);
        QVERIFY(popup);
        QCOMPARE(popup->selected(), (Date{1402, 5, 1}));
        // Down goes from 1402/05/01 to 1402/05/08, which is not listed. It belongs between 05/31
        // at index 1 and 05/01 at index 2, so it takes index 2 and the list grows to four.
        press(popup, {key(Qt::Key_Down), key(Qt::Key_Return)});
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("1402/05/08"));

        popup = open(combo, button);
        QVERIFY(popup);
        // End goes to 1402/05/31, which is listed already: the entry at index 1 is selected and no
        // second one is added.
        press(popup, {key(Qt::Key_End), key(Qt::Key_Return)});
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->currentIndex(), 1);

        combo->setCurrentIndex(0);  // blank: the listed dates give the form
        popup = open(combo, button);
        QVERIFY(popup);
        press(popup, {key(Qt::Key_Return)});
        QCOMPARE(combo->currentText(), today_text(u'/'));
        // The new date goes in after the blank entry, which must stay first.
        QCOMPARE(combo->itemText(0), QString());
    }

    // Every date field of the program has its button, and it writes there.
    void every_date_field_has_a_button() {
        // Declared before the windows, so it is destroyed after them.
        test_support::TempProgramFolder folder;
        ui::MessageBox::setTestMode(true);
        const ui::UserData user{7, "ali", "علی", 1, "کاربر"};
        auto main_window = std::make_unique<ui::ProjectReportApp>(test_support::session(), user);
        auto range = std::make_unique<ui::ReportDialog>(test_support::session(), nullptr);
        auto analytical =
            std::make_unique<ui::AnalyticalReportDialog>(test_support::session(), nullptr);
        auto minutes = std::make_unique<ui::MeetingReportDialog>(test_support::session(), nullptr,
                                                                 database::Actor{7, 1});
        auto viewer = std::make_unique<ui::ReportViewer>(test_support::session(), nullptr);
        // The table holds plain pointers; the unique_ptrs above keep the windows alive while it is
        // used.
        const std::vector<std::pair<QWidget*, QStringList>> fields = {
            {main_window.get(), {"date_entry"}},
            {range.get(), {"start_date_entry", "end_date_entry"}},
            {analytical.get(), {"start_date_entry", "end_date_entry"}},
            {minutes.get(),
             {"report_date_entry", "previous_date_entry", "start_date_entry", "end_date_entry"}},
            {viewer.get(), {"start_date_combo", "end_date_combo"}},
        };
        for (const auto& [window, names] : fields) {
            // Shown before the checks, since a child of a hidden window is not visible and its
            // layout may not have run yet.
            window->show();
            for (const QString& name : names) {
                // Looked up as a QWidget because the names cover line edits as well as combo
                // boxes.
                auto* field = window->findChild<QWidget*>(name);
                auto* button = window->findChild<QToolButton*>(name + "_picker_button");
                // The name goes into the message, as the loop would not otherwise tell which field
                // failed.
                QVERIFY2(field && button, qPrintable(name));
                QCOMPARE(button->parentWidget(), field->parentWidget());
                QVERIFY(!button->geometry().intersects(field->geometry()));
                QVERIFY2(button->isVisible(), qPrintable(name));
            }
        }
        // One of the four date fields of this dialog. open() also checks the popup's parent, so a
        // button wired to a neighbouring field would give null.
        auto* previous = minutes->findChild<QLineEdit*>("previous_date_entry");
        JalaliCalendarPopup* popup =
            open(previous, minutes->findChild<QToolButton*>("previous_date_entry_picker_button"));
        QVERIFY(popup);
        press(popup, {key(Qt::Key_Return)});
        QCOMPARE(previous->text(), today_text(u'-'));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output is included below;
// without it the class would not link.
DAILY_REPORT_WINDOW_TEST_MAIN(TestJalaliDatePicker)
#include "test_jalali_date_picker.moc"
