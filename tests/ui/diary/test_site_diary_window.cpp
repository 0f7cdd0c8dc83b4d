// The site diary window: typing a day, its checks and saving, moving between
// days with one key, copying the crew forward, photos from files and drops,
// read-only for level 0, closed periods, and the summary with its chart.

#include "calendar/date_utils.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/site_diary.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/support/message_box.hpp"
#include "ui/diary/site_diary_window.hpp"
#include "documents/formats/site_photo.hpp"
#include "ui/support/style.hpp"

#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <memory>

using ui::FileDialog;
using ui::MessageBox;

namespace {

// An actor is an account id followed by a level, so ADMIN{1, 2} is account 1 at level 2. Both are
// numbers, and swapping them would turn the administrator into account 2 at level 1, which is
// CLERK.
const database::Actor VIEWER{3, 0};
const database::Actor CLERK{2, 1};
const database::Actor ADMIN{1, 2};

// Searches the whole tree below the widget by type and object name. A wrong name gives null and
// not an error, so a renamed widget shows up as a crash or failed check in the test that uses it.
template <typename T>
T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromUtf8(name));
}

// Writes a cell as the tests' way of typing, adding rows up to the one asked for. setItem() hands
// the new item to the table and deletes the one it replaces, so a QTableWidgetItem pointer kept
// from before a call is no longer valid.
void set_cell(QTableWidget* table, int row, int column, const QString& text) {
    if (table->rowCount() <= row) {
        table->setRowCount(row + 1);
    }
    table->setItem(row, column, new QTableWidgetItem(text));
}

// A cell that was never filled has no item at all; it reads as empty text here, so callers need
// not tell the two apart.
QString cell(QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// A day with known sums that several tests calculate with: 6 masons at 8 hours and 2 welders at 9
// hours make 8 people, and 2 hours are lost both to weather and in the one event. Changing a
// number here changes the expected figures of the copy, summary and closed-period tests.
database::SiteDiaryDay stored_day(const std::string& date) {
    database::SiteDiaryDay d;
    d.day.work_date = date;
    d.day.weather_morning = "ابری";
    d.day.weather_afternoon = "بارانی";
    d.day.weather_hours_lost = 2;
    // Rows are positional: id, date, area, trade, employer, headcount, hours. The area is left
    // empty, which the window describes as being without an area.
    d.manpower = {{0, date, {}, "بنا", "پیمانکار اصلی", 6, 8},
                  {0, date, {}, "جوشکار", "شرکت الف", 2, 9}};
    d.equipment = {{0, date, {}, "لودر", 1, 6, 2, "باران"}};
    d.events = {{0, date, "توقف کار", "باران شدید", 2}};
    return d;
}

// Draws a blue picture whose upper left quarter is yellow, so a test can tell from one pixel near
// that corner whether the picture was turned or cropped. The extension in the name decides the
// file format.
QString picture_file(const QString& dir, const QString& name, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), size / 2), Qt::yellow);
    // The painter is ended before saving, as it must not be active on the image while the image is
    // used elsewhere.
    p.end();
    const QString path = dir + "/" + name;
    image.save(path);
    return path;
}

// Writes the window's picture when DAILY_REPORT_SHOTS names a folder.
void shoot(QWidget* w, const char* name) {
    // Without the variable the text is empty and nothing happens, so the calls spread over the
    // tests cost an ordinary run nothing.
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    w->show();
    // Showing posts layout and paint work; it has to run before the grab for the picture to be
    // complete.
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

// Each test opens its own windows over a new, empty store and drives them in the same order: type
// a date, call load_day(), change cells, then save_day(). Typing a date alone loads nothing.
// Questions are answered ahead through MessageBox, and what was saved is read back from the store,
// not from the window. Dates are typed in the Jalali calendar and looked up in the Gregorian one,
// for instance 1403/01/10 and 2024-03-29.
class TestSiteDiaryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::style::install_fonts(); }
    void init() {
        // Recorded messages outlive a test, so the lists are emptied here; counts such as size()
        // == 1 would otherwise include what the test before left.
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        FileDialog::clearAsked();
        folder_ = std::make_unique<test_support::TempProgramFolder>();
    }
    // Windows are closed and their pending events handled before the folder is dropped, so that no
    // window still works on a store whose files are gone.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
        }
        QCoreApplication::processEvents();
        folder_.reset();
    }

    void typed_values_are_checked_saved_and_the_keys_move_a_day() {
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        w->show();
        auto* date = child<QLineEdit>(w, "site_date_entry");
        // 1403/01/10 is Friday, 29 March 2024; the day label has to show that weekday and, on an
        // empty store, that the day is not recorded.
        date->setText(QStringLiteral("1403/01/10"));
        w->load_day();
        QVERIFY(child<QLabel>(w, "day_label")->text().contains(QStringLiteral("ثبت نشده")));
        QVERIFY(child<QLabel>(w, "day_label")->text().contains(QStringLiteral("جمعه")));
        auto* manpower = child<QTableWidget>(w, "manpower_table");

        struct Case {
            QString headcount, hours, expected;
        };
        // One fault for each row: a headcount that is not whole, a missing headcount, hours
        // written as a word, and hours above 24. The other value is valid each time, so the
        // message can be traced to one cell.
        const Case cases[] = {
            {QStringLiteral("2.5"), QStringLiteral("8"), QStringLiteral("عدد صحیح")},
            {QStringLiteral(""), QStringLiteral("8"), QStringLiteral("پر کنید")},
            {QStringLiteral("۴"), QStringLiteral("هشت"), QStringLiteral("عدد معتبر")},
            {QStringLiteral("4"), QStringLiteral("25"), QStringLiteral("۰ و ۲۴")},
        };
        for (const Case& c : cases) {
            MessageBox::clearShown();
            // Column 0 is the area and may stay empty; 1 to 4 are trade, employer, headcount and
            // hours. The whole row is written again on each pass, so no case depends on the one
            // before it.
            set_cell(manpower, 0, 1, QStringLiteral("بنا"));
            set_cell(manpower, 0, 2, QStringLiteral("پیمانکار اصلی"));
            set_cell(manpower, 0, 3, c.headcount);
            set_cell(manpower, 0, 4, c.hours);
            w->save_day();
            QCOMPARE(MessageBox::shown().size(), size_t(1));
            QVERIFY2(MessageBox::shown()[0].text.contains(c.expected),
                     qPrintable(MessageBox::shown()[0].text));
        }
        // Four refused saves must leave no trace, not even a day without rows.
        QVERIFY(!test_support::session().diary().get_site_day("2024-03-29").recorded);

        MessageBox::clearShown();
        set_cell(manpower, 0, 3, QStringLiteral("۴"));
        set_cell(manpower, 0, 4, QStringLiteral("8.5"));
        // Setting this cell makes the table two rows long, yet the save below stores one row and
        // gives no complaint about missing fields.
        set_cell(manpower, 1, 1, QString());  // a wholly empty row is passed over
        child<QLineEdit>(w, "temperature_min_entry")->setText(QStringLiteral("-3"));
        // In a right-to-left field the minus sign of "-3" could be displayed behind the figure;
        // the field is therefore laid out left to right.
        QCOMPARE(child<QLineEdit>(w, "temperature_min_entry")->layoutDirection(), Qt::LeftToRight);
        child<QComboBox>(w, "weather_morning_combo")->setCurrentText(QStringLiteral("برفی"));
        // The totals follow the cells before anything is saved: 4 people times 8.5 hours are 34.
        QVERIFY(child<QLabel>(w, "manpower_totals")->text().contains(QStringLiteral("34")));
        w->save_day();
        // A save that works is silent, so an empty message list is the sign of success in these
        // tests.
        QVERIFY(MessageBox::shown().empty());
        database::SiteDiaryDay saved = test_support::session().diary().get_site_day("2024-03-29");
        QVERIFY(saved.recorded);
        QCOMPARE(saved.manpower.size(), size_t(1));
        QCOMPARE(saved.manpower[0].headcount, std::int64_t(4));
        QCOMPARE(saved.day.weather_morning, std::string("برفی"));
        // The temperature is optional, and the star reads it without a check; the save above has
        // to have filled it.
        QCOMPARE(*saved.day.temperature_min, -3.0);
        QVERIFY(child<QLabel>(w, "day_label")->text().contains(QStringLiteral("گزارش شماره 1")));

        // One key to the next day and one back, wherever the focus is.
        w->activateWindow();
        // Key shortcuts and keyboard focus belong to the active window, so the test waits for
        // activation before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(w));
        manpower->setFocus();
        // A table normally uses Page Down to move within its rows. Sent to the focused table and
        // later, as Page Up, to the date field, the keys have to change the day in both places.
        QTest::keyClick(manpower, Qt::Key_PageDown);
        QCOMPARE(date->text(), QStringLiteral("1403/01/11"));
        // The next day has no record, so the table empties; the rows of the day before must not be
        // carried over by moving.
        QCOMPARE(manpower->rowCount(), 0);
        QTest::keyClick(date, Qt::Key_PageUp);
        QCOMPARE(date->text(), QStringLiteral("1403/01/10"));
        // Coming back reads the day from the store again: the headcount typed as a Persian digit
        // now stands as "4".
        QCOMPARE(cell(manpower, 0, 3), QStringLiteral("4"));

        // Unsaved typing is not dropped silently when moving on.
        set_cell(manpower, 0, 3, QStringLiteral("5"));
        // The no refuses to drop the changes, so both the date and the typed 5 have to stay as
        // they were.
        MessageBox::setNextAnswer(false);
        QTest::keyClick(manpower, Qt::Key_PageDown);
        QCOMPARE(date->text(), QStringLiteral("1403/01/10"));
        QCOMPARE(cell(manpower, 0, 3), QStringLiteral("5"));
        shoot(w, "site_diary_window");
    }

    // Escape, "بستن" and the window's own close ask before unsaved work goes:
    // Enter keeps the window and the work, yes lets them go, and a window
    // without changes closes without a question.
    void closing_with_unsaved_work_asks_and_enter_keeps_it() {
        test_support::TempDir dir;
        const QString photo =
            picture_file(QString::fromStdString(dir.path().string()), "p.png", {400, 300});
        using Step = std::function<void(ui::SiteDiaryWindow*)>;
        // Three kinds of unsaved work, kept in different places of the window: text, a table row
        // and a photo. The loops below pair each with each way of closing, nine windows in all.
        const std::pair<const char*, Step> changes[] = {
            {"note",
             [](ui::SiteDiaryWindow* w) {
                 QTest::keyClicks(child<QPlainTextEdit>(w, "notes_edit"), QStringLiteral("C25"));
             }},
            {"row",
             [](ui::SiteDiaryWindow* w) {
                 // The new row is still blank. save_day() would pass over it, but closing counts
                 // it as unsaved work.
                 child<QPushButton>(w, "manpower_add_button")->click();
             }},
            {"photo",
             [&](ui::SiteDiaryWindow* w) {
                 // The names are queued before the click, because the button opens the file dialog
                 // at once.
                 FileDialog::setNextOpenFileNames({photo});
                 child<QPushButton>(w, "add_photo_button")->click();
             }},
        };
        const std::pair<const char*, Step> closings[] = {
            {"Escape",
             [](ui::SiteDiaryWindow* w) {
                 QTest::keyClick(w, Qt::Key_Escape);
             }},
            {"close button",
             [](ui::SiteDiaryWindow* w) {
                 child<QPushButton>(w, "close_button")->click();
             }},
            {"window close",
             [](ui::SiteDiaryWindow* w) {
                 w->close();
             }},
        };
        // Tells whether a window is gone, whether it deletes itself on closing or is just hidden.
        // Deferred deletions are normally carried out by an event loop, which does not run between
        // these lines, so they are sent explicitly; the QPointer then turns null.
        const auto closed = [](const QPointer<ui::SiteDiaryWindow>& w) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return w.isNull() || !w->isVisible();
        };
        for (const auto& [how, close] : closings) {
            for (const auto& [what, change] : changes) {
                const QByteArray label = QByteArray(what) + " then " + how;
                MessageBox::clearShown();
                // A plain pointer would dangle once the window deletes itself; the QPointer can
                // still be asked after the second close.
                QPointer<ui::SiteDiaryWindow> w =
                    new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w));
                change(w);
                // Enter picks the default of the question, which must be no, so the window stays
                // open.
                MessageBox::setNextAnswerEnter();
                close(w);
                QVERIFY2(!closed(w), label);
                QCOMPARE(MessageBox::shown().size(), size_t(1));
                // A reference into the recorded list; it is read before the second close, which
                // adds another question to that list.
                const MessageBox::Shown& asked = MessageBox::shown().front();
                QCOMPARE(asked.kind, MessageBox::Kind::Question);
                QVERIFY2(asked.text.contains(QStringLiteral("ذخیره نشده است")), label);
                QCOMPARE(asked.default_answer, MessageBox::Default::no);
                // One sum serves all three changes: the note adds 3 characters, the row 1 and the
                // photo 1, while the untouched parts add 0. A sum of 0 would mean the work was
                // lost although the window stayed.
                QVERIFY2(w->photos().size() + child<QTableWidget>(w, "manpower_table")->rowCount() +
                                 child<QPlainTextEdit>(w, "notes_edit")->toPlainText().size() >
                             0,
                         label);
                MessageBox::setNextAnswer(true);
                close(w);
                QVERIFY2(closed(w), label);
                // The question came back on the second attempt, so the first no was not taken as
                // an answer for good.
                QCOMPARE(MessageBox::shown().size(), size_t(2));
            }
            MessageBox::clearShown();
            QPointer<ui::SiteDiaryWindow> untouched =
                new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
            untouched->show();
            // The same three ways of closing, now without changes: the window has to go at once
            // and ask nothing.
            close(untouched);
            QVERIFY2(closed(untouched), how);
            QVERIFY(MessageBox::shown().empty());
        }
    }

    // Hours, counts and quantities read as the entry form reads them.
    void numbers_read_the_entry_forms_grammar() {
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/01/10"));
        w->load_day();
        auto* hours = child<QLineEdit>(w, "weather_hours_entry");
        hours->setText(QStringLiteral("۱٫۵"));
        // setText() does not emit textEdited(), which Qt keeps for typing by the user, so the
        // signal is sent by hand for the window to treat the value as typed.
        Q_EMIT hours->textEdited(hours->text());
        auto* manpower = child<QTableWidget>(w, "manpower_table");
        set_cell(manpower, 0, 1, QStringLiteral("بنا"));
        set_cell(manpower, 0, 2, QStringLiteral("پیمانکار اصلی"));
        // Persian digits with a thousands separator, to be read as the whole number 1200; the
        // totals label must show it ungrouped before the save.
        set_cell(manpower, 0, 3, QStringLiteral("۱٬۲۰۰"));
        set_cell(manpower, 0, 4, QStringLiteral("۳٫۵"));
        auto* materials = child<QTableWidget>(w, "materials_table");
        set_cell(materials, 0, 0, QStringLiteral("سیمان"));
        set_cell(materials, 0, 1, QStringLiteral("کیلوگرم"));
        set_cell(materials, 0, 2, QStringLiteral("۱٬۲۵۰٫۵"));
        QVERIFY(child<QLabel>(w, "manpower_totals")->text().contains(QStringLiteral("1200 نفر")));
        w->save_day();
        QVERIFY2(MessageBox::shown().empty(), qPrintable(MessageBox::shown().front().text));
        const database::SiteDiaryDay saved =
            test_support::session().diary().get_site_day("2024-03-29");
        QCOMPARE(saved.day.weather_hours_lost, 1.5);
        QCOMPARE(saved.manpower.at(0).headcount, std::int64_t(1200));
        QCOMPARE(saved.manpower.at(0).hours, 3.5);
        // Grouping and decimal sign together: the typed text is 1250.5, not 1.2505 and not 12505.
        QCOMPARE(saved.materials.at(0).quantity, 1250.5);

        // A Latin comma between the digits could mean grouping or a decimal point. It is refused,
        // with the column named, instead of being read as 35 or 3.5.
        set_cell(manpower, 0, 4, QStringLiteral("۳,۵"));
        w->save_day();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("ساعت کار")));
    }

    void the_crew_is_copied_from_the_last_recorded_day_and_the_work_shown() {
        // The last recorded day is 27 March and the one opened is 29 March, so the copy has to
        // step over the 28th, which has no record.
        QCOMPARE(
            test_support::session().diary().save_site_day(CLERK, stored_day("2024-03-27")).outcome,
            database::Outcome::done);
        database::ReportRecord r{"2024-03-29", "ناحیه ۱",  "M",  "S1",  "S2", "بتن ریزی",
                                 "",           "متر مکعب", 12.5, "C-1", "2",  ""};
        // The same report is stored twice. The work table joins equal lines into one row and adds
        // the quantities: 12.5 + 12.5 = 25.
        test_support::session().reports().save_daily_report(r);
        test_support::session().reports().save_daily_report(r);
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/01/10"));
        w->load_day();
        auto* work = child<QTableWidget>(w, "work_table");
        QCOMPARE(work->rowCount(), 1);
        QCOMPARE(cell(work, 0, 3), QStringLiteral("25"));
        w->copy_previous_day();
        auto* manpower = child<QTableWidget>(w, "manpower_table");
        // Both crew rows and the machine row are brought over, and the totals count 6 + 2 = 8
        // people at once.
        QCOMPARE(manpower->rowCount(), 2);
        QCOMPARE(cell(manpower, 1, 1), QStringLiteral("جوشکار"));
        QCOMPARE(child<QTableWidget>(w, "equipment_table")->rowCount(), 1);
        QVERIFY(child<QLabel>(w, "manpower_totals")->text().contains(QStringLiteral("8 نفر")));
        child<QTabWidget>(w, "site_tabs")->setCurrentIndex(1);
        shoot(w, "site_diary_manpower");
        // The copy just fills the window; it reaches the store with this save.
        w->save_day();
        QCOMPARE(test_support::session().diary().get_site_day("2024-03-29").manpower.size(),
                 size_t(2));
        // Events belong to the day they happened on, so the stoppage recorded on the 27th must not
        // appear on the 29th.
        QVERIFY(test_support::session().diary().get_site_day("2024-03-29").events.empty());
    }

    // A database failure with no sentence of the window's own reads as the
    // Persian sentence of a database error, the store's detail below it.
    void an_unexpected_database_error_is_told_in_persian_with_its_detail() {
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/01/10"));
        w->load_day();
        MessageBox::clearShown();
        // The table is dropped after load_day(), so the window opens normally and the failure
        // first meets copy_previous_day().
        test_support::session().connect().exec("DROP TABLE site_manpower");
        w->copy_previous_day();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        const QString text = MessageBox::shown()[0].text;
        // The Persian sentence and a line break come first; the store's own text after it has to
        // name the missing table, so that the cause can be found.
        QVERIFY2(text.startsWith(QStringLiteral("❌ خطا در پایگاه داده\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("site_manpower")), qPrintable(text));
    }

    // Every list's cells give back the stored rows unchanged; a fault names
    // the column by its header; blank idle and lost hours read as none.
    void every_list_reads_back_what_it_shows() {
        database::SiteDiaryDay stored = stored_day("2024-03-29");
        // The second crew row gets an area, the second machine has no idle time and no reason, and
        // one material row has each column filled, so both filled and blank cells go through the
        // window.
        stored.manpower[1].area = "ناحیه ۲";
        stored.equipment.push_back({0, "2024-03-29", "ناحیه ۱", "جرثقیل", 2, 7.25, 0, ""});
        stored.materials = {{0, "2024-03-29", "سیمان", "تن", 12.5, "کارخانه", "بار دوم"}};
        QCOMPARE(test_support::session().diary().save_site_day(CLERK, stored).outcome,
                 database::Outcome::done);
        // A picture of the whole day as text. Comparing it again after the refused saves covers
        // each field at once, also ones the test does not name.
        const std::string before = database::site_day_to_json(
            test_support::session().diary().get_site_day("2024-03-29", false));
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/01/10"));
        w->load_day();
        auto* equipment = child<QTableWidget>(w, "equipment_table");
        auto* materials = child<QTableWidget>(w, "materials_table");
        auto* events = child<QTableWidget>(w, "events_table");
        QCOMPARE(cell(child<QTableWidget>(w, "manpower_table"), 1, 0), QStringLiteral("ناحیه ۲"));
        QCOMPARE(cell(equipment, 1, 3), QStringLiteral("7.25"));
        QCOMPARE(cell(materials, 0, 4), QStringLiteral("بار دوم"));
        w->save_day();
        QVERIFY(MessageBox::shown().empty());
        // Saving what was loaded without a change adds no history entry: the one from the setup
        // stays alone. If a column did not read back exactly as shown, a second entry would appear
        // here.
        QCOMPARE(test_support::session().diary().get_site_history("2024-03-29").size(), size_t(1));

        struct Case {
            QTableWidget* table;
            int row, column;
            QString typed, expected;
        };
        // Messages count rows from 1, so table row 0 is called row 1. The empty material quantity
        // shows the contrast to the hours further down: a quantity must be given, while blank lost
        // hours are accepted.
        const Case faults[] = {
            {equipment, 0, 4, QStringLiteral("x"),
             QStringLiteral("«ساعت توقف» ردیف 1 در ماشین‌آلات")},
            {equipment, 1, 2, QStringLiteral("1.5"), QStringLiteral("«تعداد» ردیف 2")},
            {materials, 0, 2, QString(), QStringLiteral("لطفاً «مقدار» ردیف 1 در مصالح رسیده")},
            {events, 0, 2, QStringLiteral("دو"), QStringLiteral("«ساعت از دست رفته» ردیف 1")},
        };
        for (const Case& c : faults) {
            // The good value is kept and put back at the end of the pass, so the next case again
            // has a single fault and one message.
            const QString kept = cell(c.table, c.row, c.column);
            MessageBox::clearShown();
            set_cell(c.table, c.row, c.column, c.typed);
            w->save_day();
            QCOMPARE(MessageBox::shown().size(), size_t(1));
            QVERIFY2(MessageBox::shown()[0].text.contains(c.expected),
                     qPrintable(MessageBox::shown()[0].text));
            set_cell(c.table, c.row, c.column, kept);
        }
        QCOMPARE(database::site_day_to_json(
                     test_support::session().diary().get_site_day("2024-03-29", false)),
                 before);

        MessageBox::clearShown();
        // Blank idle hours are stored as 0, and the reason beside them survives; emptying one cell
        // must not clear its neighbour.
        set_cell(equipment, 0, 4, QString());
        set_cell(events, 0, 2, QString());
        w->save_day();
        QVERIFY(MessageBox::shown().empty());
        const database::SiteDiaryDay saved =
            test_support::session().diary().get_site_day("2024-03-29");
        QCOMPARE(saved.equipment[0].idle_hours, 0.0);
        QCOMPARE(saved.equipment[0].idle_reason, std::string("باران"));
        QCOMPARE(saved.events[0].hours_lost, 0.0);
        QCOMPARE(saved.materials[0].quantity, 12.5);
    }

    void photos_come_from_files_and_drops_scaled_to_jpeg_and_open_large() {
        test_support::TempDir dir;
        const QString big = QString::fromStdString((dir / "big.png").string());
        // At 3200 x 2000 the picture is twice the stored size. Its longer side is brought to 1600,
        // which gives 1600 x 1000 with the proportions kept.
        QVERIFY(site_photo::generated_photo({3200, 2000}, 6, QStringLiteral("نمای کلی")).save(big));
        const QString small =
            picture_file(QString::fromStdString(dir.path().string()), "small.png", {400, 300});
        // The name claims a JPEG but the content is text, so the refusal has to come from reading
        // the file and not from its extension.
        const QString broken = QString::fromStdString((dir / "broken.jpg").string());
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();

        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/02/01"));
        w->load_day();
        // Both files are chosen in one dialog: the readable one is added and the other named in a
        // message, so one bad file does not lose the rest.
        FileDialog::setNextOpenFileNames({big, broken});
        child<QPushButton>(w, "add_photo_button")->click();
        QCOMPARE(w->photos().size(), size_t(1));
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("broken.jpg")));
        QImage stored;
        // Naming the format makes loading fail if the PNG had been stored as it was instead of as
        // a JPEG.
        QVERIFY(stored.loadFromData(QByteArray::fromStdString(w->photos()[0].image), "JPEG"));
        QCOMPARE(stored.size(), QSize(1600, 1000));

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(small)});
        w->show();
        // The drag and the drop are built by hand and sent to the window. The first has to be
        // accepted, since Qt delivers a real drop just where the drag was accepted before.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        QCOMPARE(w->photos().size(), size_t(2));
        auto* list = child<QListWidget>(w, "photo_list");
        QCOMPARE(list->count(), 2);
        // Row 1 is the dropped file. Its caption starts as the file name without folder and
        // extension, "small".
        list->setCurrentRow(1);
        auto* caption = child<QLineEdit>(w, "photo_caption_entry");
        QCOMPARE(caption->text(), QStringLiteral("small"));
        caption->setText(QStringLiteral(" دیوار شمالی "));
        // As with the hours field, setText() alone would not tell the window that the caption was
        // edited. The blanks around the text are gone in the stored caption.
        Q_EMIT caption->textEdited(caption->text());
        w->save_day();
        const database::SiteDiaryDay saved =
            test_support::session().diary().get_site_day("2024-04-20");
        QCOMPARE(saved.photos.size(), size_t(2));
        QCOMPARE(saved.photos[1].caption, std::string("دیوار شمالی"));

        child<QTabWidget>(w, "site_tabs")->setCurrentIndex(6);
        shoot(w, "site_diary_photos");
        list->setCurrentRow(0);
        w->open_photo();
        QWidget* view = nullptr;
        // The large view is a window of its own and not a child of the diary, so it is searched
        // among the top-level widgets. The visible one is taken, as a closed view could still
        // exist.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "site_photo_view" && top->isVisible())
                view = top;
        }
        QVERIFY(view);
        // The stored photo is 1600 wide and is shown at 1200, so the view fits the picture to its
        // own limit.
        QCOMPARE(view->findChild<QLabel*>("site_photo_label")->pixmap().width(), 1200);

        // A removed photo goes with the next save; the other keeps its bytes.
        w->remove_photo();
        w->save_day();
        const database::SiteDiaryDay after =
            test_support::session().diary().get_site_day("2024-04-20");
        QCOMPARE(after.photos.size(), size_t(1));
        // Row 0, the large photo, was the selected one and is removed. What remains must equal the
        // former second photo byte for byte, which shows that it was not compressed as JPEG a
        // second time.
        QCOMPARE(after.photos[0].image, saved.photos[1].image);
    }

    // Another desktop saved the day meanwhile: the save is refused with what
    // changed; declining keeps what was typed, reading again shows the other
    // desktop's photo and rows, and the next save keeps them.
    void a_day_changed_on_another_desktop_is_shown_and_never_overwritten() {
        const std::string date = "2024-03-27";
        QCOMPARE(test_support::session().diary().save_site_day(CLERK, stored_day(date)).outcome,
                 database::Outcome::done);
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/01/08"));
        w->load_day();
        auto* manpower = child<QTableWidget>(w, "manpower_table");
        QCOMPARE(manpower->rowCount(), 2);

        // A second session on the same project plays the other desktop: it writes to the same
        // store while the window still holds the day as it was loaded.
        const database::Session other(test_support::session().project());
        database::SiteDiaryDay theirs = other.diary().get_site_day(date, false);
        theirs.photos.push_back({0,
                                 date,
                                 {},
                                 "عکس رایانه دیگر",
                                 site_photo::stored_jpeg(QImage(8, 8, QImage::Format_RGB32)),
                                 "",
                                 ""});
        // Takes off the welder, the last row, and leaves the masons. Together with the new photo
        // the day now has one addition and one removal for the question to list.
        theirs.manpower.pop_back();
        QCOMPARE(other.diary().save_site_day(ADMIN, theirs).outcome, database::Outcome::done);

        // Typed over the older day, so this save meets a record that has moved on since
        // load_day().
        set_cell(manpower, 0, 3, QStringLiteral("9"));
        MessageBox::setNextAnswer(false);
        w->save_day();
        const QString text = MessageBox::shown().back().text;
        QCOMPARE(MessageBox::shown().back().kind, MessageBox::Kind::Question);
        // The question marks additions with a plus and removals with a minus, and names each row
        // by its area and trade or by its caption.
        for (const QString& part : {QStringLiteral("این روز در رایانه دیگری تغییر کرده است"),
                                    QStringLiteral("➕ عکس: عکس رایانه دیگر"),
                                    QStringLiteral("➖ نیروی انسانی: بدون ناحیه، جوشکار")}) {
            QVERIFY2(text.contains(part), qPrintable(text));
        }
        QCOMPARE(cell(manpower, 0, 3), QStringLiteral("9"));
        database::SiteDiaryDay stored = test_support::session().diary().get_site_day(date, false);
        QCOMPARE(stored.photos.size(), size_t(1));
        // After the no, the window keeps the typed 9 and the store the other desktop's 6; neither
        // replaces the other.
        QCOMPARE(stored.manpower[0].headcount, std::int64_t(6));

        // Yes means read the day again, not save over it: the typed 9 gives way to the stored 6,
        // and the photo and the shorter crew list appear.
        MessageBox::setNextAnswer(true);
        w->save_day();
        QCOMPARE(w->photos().size(), size_t(1));
        QCOMPARE(manpower->rowCount(), 1);
        QCOMPARE(cell(manpower, 0, 3), QStringLiteral("6"));
        // The window now rests on the current record, so the same edit is saved without a question
        // and the other desktop's photo stays.
        set_cell(manpower, 0, 3, QStringLiteral("9"));
        MessageBox::clearShown();
        w->save_day();
        QVERIFY(MessageBox::shown().empty());
        stored = test_support::session().diary().get_site_day(date, false);
        QCOMPARE(stored.photos.size(), size_t(1));
        QCOMPARE(stored.manpower[0].headcount, std::int64_t(9));

        // A deletion based on the older day is refused in the same way.
        QCOMPARE(other.diary().save_site_day(ADMIN, stored_day(date)).outcome,
                 database::Outcome::done);
        // Two answers for two questions in this order: the usual confirmation of a deletion, then
        // the news that the day has changed. Declining the second ends the call with the day still
        // recorded.
        MessageBox::setNextAnswer(true);   // yes, delete
        MessageBox::setNextAnswer(false);  // no, do not read again
        w->delete_day();
        QVERIFY(test_support::session().diary().get_site_day(date, false).recorded);
    }

    // Camera photos of 35 and 48 megapixels (past Qt's own 128 MB limit)
    // are read scaled and stored at 1600 pixels; a file past the bound is
    // refused by its size, which the message names with the bound.
    void large_camera_photos_are_scaled_and_past_the_bound_refused() {
        test_support::TempDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        // 7000 x 5000 pixels at 4 bytes are 140,000,000 bytes, and the 8000 x 6000 picture below
        // takes 192,000,000, both above 128 MB (134,217,728). Read at full size, either would be
        // refused by Qt.
        const QString jpeg = picture_file(folder, "camera.jpg", {7000, 5000});
        const QString png = picture_file(folder, "camera48.png", {8000, 6000});
        // A picture whose header gives 12000 x 9000 (108 MP); its pixels are never read.
        const QString huge = folder + "/huge.bmp";
        QByteArray bmp("BM");
        // Appends a number with its lowest byte first, as BMP headers are written: 54 in four
        // bytes becomes 54, 0, 0, 0.
        const auto add = [&bmp](quint32 value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                bmp.append(char((value >> (8 * i)) & 0xff));
            }
        };
        // The file size a real picture would have: 54 header bytes plus 3 bytes for each pixel,
        // 324,000,054 in all, which still fits 32 bits. A row of 36,000 bytes is a multiple of 4,
        // so the format adds no padding.
        add(54 + 12000u * 9000u * 3u, 4);
        add(0, 4);
        add(54, 4);
        // The 40-byte information header: its own length, width, height, one plane and 24 bits a
        // pixel come first. With the 14 bytes before it this makes the 54 at which pixel data
        // would start.
        for (const auto& [value, bytes] : {std::pair{40u, 4},
                                           {12000u, 4},
                                           {9000u, 4},
                                           {1u, 2},
                                           {24u, 2},
                                           {0u, 4},
                                           {0u, 4},
                                           {2835u, 4},
                                           {2835u, 4},
                                           {0u, 4},
                                           {0u, 4}}) {
            add(value, bytes);
        }
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bmp);
        f.close();

        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(w, "site_date_entry")->setText(QStringLiteral("1403/02/02"));
        w->load_day();
        FileDialog::setNextOpenFileNames({jpeg, png, huge});
        child<QPushButton>(w, "add_photo_button")->click();
        // The refused file does not stop the others: both camera pictures are in the list, in the
        // order chosen.
        QCOMPARE(w->photos().size(), size_t(2));
        // 5000 x 1600 / 7000 is 1142.86, which Qt's integer scaling cuts to 1142. Using the same
        // call here avoids a difference of one pixel between the expected and the stored height.
        const QSize sizes[] = {QSize(7000, 5000).scaled(1600, 1600, Qt::KeepAspectRatio),
                               QSize(1600, 1200)};
        for (std::size_t i = 0; i < 2; ++i) {
            QImage stored;
            QVERIFY(stored.loadFromData(QByteArray::fromStdString(w->photos()[i].image), "JPEG"));
            QCOMPARE(stored.size(), sizes[i]);
            // The point lies in the yellow upper left quarter. A turned or mirrored picture would
            // show blue there.
            QCOMPARE(stored.pixelColor(10, 10), QColor(Qt::yellow));  // upright, not cut
        }
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        const QString text = MessageBox::shown()[0].text;
        QVERIFY2(text.contains(QStringLiteral("بیش از 100 مگاپیکسل")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("huge.bmp")));
        // Width and height come from the header, so the user learns the size of a picture that was
        // never decoded. 12000 x 9000 are 108 megapixels, above the 100 the message gives.
        QVERIFY(text.contains(QStringLiteral("12000 × 9000")));
        w->close();
    }

    void level_zero_reads_and_closed_periods_ask_or_refuse() {
        QCOMPARE(
            test_support::session().diary().save_site_day(CLERK, stored_day("2024-03-27")).outcome,
            database::Outcome::done);
        auto* viewer = new ui::SiteDiaryWindow(test_support::session(), nullptr, VIEWER);
        // isVisible() is false for any widget in a window that is not shown. Without this call the
        // three checks for hidden buttons would pass whatever the level.
        viewer->show();
        child<QLineEdit>(viewer, "site_date_entry")->setText(QStringLiteral("1403/01/08"));
        viewer->load_day();
        QCOMPARE(child<QTableWidget>(viewer, "manpower_table")->rowCount(), 2);
        QVERIFY(!child<QPushButton>(viewer, "save_button")->isVisible());
        QVERIFY(!child<QPushButton>(viewer, "manpower_copy_button")->isVisible());
        QVERIFY(!child<QPushButton>(viewer, "add_photo_button")->isVisible());
        // Reading includes printing the day, so this button stays; it also proves that the hidden
        // ones are hidden one by one and not with the whole window.
        QVERIFY(child<QPushButton>(viewer, "report_pdf_button")->isVisible());
        QCOMPARE(child<QTableWidget>(viewer, "manpower_table")->editTriggers(),
                 QAbstractItemView::NoEditTriggers);
        // Dropped files would be another way to change the day, next to the buttons and cells, so
        // the window must not take them either.
        QVERIFY(!viewer->acceptDrops());

        // The closure covers all areas up to 31 March and so includes the 27th, which was recorded
        // before it was closed.
        QCOMPARE(test_support::session()
                     .closures()
                     .lock_period(ADMIN, std::nullopt, "2024-03-31")
                     .outcome,
                 database::Outcome::done);
        auto* clerk = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        child<QLineEdit>(clerk, "site_date_entry")->setText(QStringLiteral("1403/01/08"));
        clerk->load_day();
        // The window still lets the clerk type. The refusal comes with the save, and the store
        // keeps the headcount of 6.
        set_cell(child<QTableWidget>(clerk, "manpower_table"), 0, 3, QStringLiteral("9"));
        clerk->save_day();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QVERIFY(MessageBox::shown()[0].text.contains(QStringLiteral("بسته شده است")));
        QCOMPARE(test_support::session().diary().get_site_day("2024-03-27").manpower[0].headcount,
                 std::int64_t(6));

        MessageBox::clearShown();
        auto* admin = new ui::SiteDiaryWindow(test_support::session(), nullptr, ADMIN);
        child<QLineEdit>(admin, "site_date_entry")->setText(QStringLiteral("1403/01/08"));
        admin->load_day();
        set_cell(child<QTableWidget>(admin, "manpower_table"), 0, 3, QStringLiteral("9"));
        // The administrator gets a question where the clerk got a refusal; a no leaves the 6, a
        // yes below writes the 9.
        MessageBox::setNextAnswer(false);
        admin->save_day();
        QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Question);
        QCOMPARE(test_support::session().diary().get_site_day("2024-03-27").manpower[0].headcount,
                 std::int64_t(6));
        MessageBox::setNextAnswer(true);
        admin->save_day();
        QCOMPARE(test_support::session().diary().get_site_day("2024-03-27").manpower[0].headcount,
                 std::int64_t(9));
        // The latest history entry keeps the fact that the change was made inside a closed period
        // after a confirmation.
        QVERIFY(test_support::session()
                    .diary()
                    .get_site_history("2024-03-27")
                    .front()
                    .confirmed_closed);
    }

    void the_summary_shows_the_store_figures_and_a_headcount_chart() {
        // Three recorded days with a gap between the 21st and the 25th; days without a record must
        // not enter the count or the chart.
        for (const char* date : {"2024-03-20", "2024-03-21", "2024-03-25"}) {
            QCOMPARE(test_support::session().diary().save_site_day(CLERK, stored_day(date)).outcome,
                     database::Outcome::done);
        }
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        w->resize(1200, 820);
        child<QLineEdit>(w, "summary_from_entry")->setText(QStringLiteral("1403/01/01"));
        child<QLineEdit>(w, "summary_to_entry")->setText(QStringLiteral("1403/01/31"));
        w->load_summary();
        QCOMPARE(w->summary().recorded_days, std::int64_t(3));
        auto* trades = child<QTableWidget>(w, "summary_trades_table");
        QCOMPARE(trades->rowCount(), 2);
        QCOMPARE(cell(trades, 0, 0), QStringLiteral("بنا"));
        // Three days with 6 masons give 18, and at 8 hours each 144 person-hours.
        QCOMPARE(cell(trades, 0, 1), QStringLiteral("18"));
        QCOMPARE(cell(trades, 0, 2), QStringLiteral("144"));
        QCOMPARE(child<QTableWidget>(w, "summary_events_table")->rowCount(), 3);
        // Three days and 6 hours: each of the three days lost 2 hours.
        QVERIFY(
            child<QLabel>(w, "summary_label")->text().contains(QStringLiteral("3 روز و 6 ساعت")));
        auto* chart = child<QChartView>(w, "headcount_chart");
        QCOMPARE(chart->chart()->series().size(), 1);
        // The cast needs the one series of the chart to be a QLineSeries. Its points stand for
        // recorded days, three of them, and the first has the height 6 + 2 = 8 people.
        const auto* series = static_cast<QLineSeries*>(chart->chart()->series().front());
        QCOMPARE(series->count(), 3);
        QCOMPARE(series->at(0).y(), 8.0);
        // Tabs are chosen by position, so a tab added before the summary shifts this index.
        child<QTabWidget>(w, "site_tabs")->setCurrentIndex(7);
        shoot(w, "site_diary_summary");

        // The exports ask for a file and hand the store's records to the writers.
        FileDialog::setNextFileName(
            QString::fromStdString((test_support::TempDir().path() / "s.pdf").string()));
        MessageBox::clearShown();
        w->export_summary(true);
        QCOMPARE(FileDialog::asked().back().defaultSuffix, QStringLiteral("pdf"));
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        // An empty range is refused before any writer runs.
        child<QLineEdit>(w, "summary_from_entry")->setText(QStringLiteral("1402/01/01"));
        // The range lies a year before the saved days. The refusal has to come even though a file
        // name is waiting in the queue.
        child<QLineEdit>(w, "summary_to_entry")->setText(QStringLiteral("1402/01/31"));
        FileDialog::setNextFileName(QStringLiteral("/tmp/never-written.xlsx"));
        MessageBox::clearShown();
        w->export_summary(false);
        QVERIFY(MessageBox::shown().at(0).text.contains(QStringLiteral("ثبت نشده است")));
    }

    // Notes typed in the right-to-left window stand at its right edge,
    // Persian lines and lines that open with a Latin word or a figure alike.
    void the_notes_stand_at_the_right() {
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        w->resize(1200, 820);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* notes = child<QPlainTextEdit>(w, "notes_edit");
        QVERIFY(notes);
        notes->setFocus();
        // The first line opens with a Latin word. With the direction taken from the text it would
        // be laid out from the left, which is the case this test guards against.
        QTest::keyClicks(notes, "Crane 2 idle");
        notes->appendPlainText(QStringLiteral("۳ نفر غایب بودند"));
        QCoreApplication::processEvents();
        // The viewport is measured and not the widget, since cursorRect() gives its positions in
        // viewport coordinates.
        const int width = notes->viewport()->width();
        for (int block = 0; block < 2; ++block) {
            QTextCursor line(notes->document()->findBlockByNumber(block));
            line.movePosition(QTextCursor::StartOfBlock);
            // In a right-to-left line the start stands at the right, in a left-to-right line the
            // end does. Measuring both and taking the larger covers either kind, with 20 pixels
            // left for margins.
            const int start = notes->cursorRect(line).x();
            line.movePosition(QTextCursor::EndOfBlock);
            const int end = notes->cursorRect(line).x();
            // The line's right end lies at the right edge.
            QVERIFY2(std::max(start, end) > width - 20,
                     qPrintable(QStringLiteral("%1..%2 of %3").arg(start).arg(end).arg(width)));
        }
    }

    // Two months of recorded days: the chart names whole dates under its
    // axis, a few that stand apart, not "140…" under every tick.
    void the_headcount_chart_names_whole_dates_apart() {
        QDate day(2024, 3, 20);
        // Sixty days from 2024-03-20 end on 2024-05-18, which is 1403/02/29, so the whole run lies
        // inside the range typed below.
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(test_support::session()
                         .diary()
                         .save_site_day(
                             CLERK, stored_day(day.addDays(i).toString(Qt::ISODate).toStdString()))
                         .outcome,
                     database::Outcome::done);
        }
        auto* w = new ui::SiteDiaryWindow(test_support::session(), nullptr, CLERK);
        w->resize(1200, 820);
        child<QLineEdit>(w, "summary_from_entry")->setText(QStringLiteral("1403/01/01"));
        child<QLineEdit>(w, "summary_to_entry")->setText(QStringLiteral("1403/02/31"));
        w->load_summary();
        child<QTabWidget>(w, "site_tabs")->setCurrentIndex(7);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The plot area gets its real size when the shown window has been laid out; the widths
        // measured further down depend on it.
        QCoreApplication::processEvents();
        shoot(w, "site_diary_summary_months");
        QChart* chart = child<QChartView>(w, "headcount_chart")->chart();
        // value(0) gives null if the chart has no horizontal axis, and the cast gives null for
        // another kind of axis, so the check below catches both.
        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QVERIFY(!axis->truncateLabels());
        const QStringList names = axis->categoriesLabels();
        QVERIFY2(names.size() >= 2 && names.size() <= 12, qPrintable(names.join(' ')));
        // Pixels for one unit of the axis. It turns the distance between two label positions into
        // a width that can be compared with the text.
        const double per_unit = chart->plotArea().width() / (axis->max() - axis->min());
        const QFontMetricsF metrics(axis->labelsFont());
        for (qsizetype i = 0; i < names.size(); ++i) {
            // A whole date in month 01 or 02 is required, so a shortened label would fail here
            // even if it left room for its neighbour.
            QVERIFY(QRegularExpression(QStringLiteral("^1403/0[12]/\\d\\d$"))
                        .match(names[i])
                        .hasMatch());
            if (i > 0) {
                // Neighbouring labels must stand at least one label width apart. With a 70-pixel
                // text, for example, positions 75 pixels apart pass and 60 pixels apart would
                // overlap.
                QVERIFY((axis->endValue(names[i]) - axis->endValue(names[i - 1])) * per_unit >=
                        metrics.horizontalAdvance(names[i]));
            }
        }
    }

private:
    // Owns the program folder of the running test. It is filled in init() and emptied in cleanup()
    // after the windows are closed, so it does not wait for the end of the test class.
    std::unique_ptr<test_support::TempProgramFolder> folder_;
};

// The class with Q_OBJECT is declared in this .cpp file, so the .moc include that follows has to
// stay at the end, after the class it describes.
DAILY_REPORT_WINDOW_TEST_MAIN(TestSiteDiaryWindow)
#include "test_site_diary_window.moc"
