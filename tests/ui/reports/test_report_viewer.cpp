// The report viewer: loading with its cap, the date lists, the filter and
// the export, driven through the message-box seam.

#include "ui/reports/report_viewer.hpp"

#include "support/report_fixture.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_rows_model.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <memory>

using ui::FileDialog;
using ui::MessageBox;

namespace {

// Reduces rows to their description1, in the order given. The stored rows carry letters or
// numbered names there, so one comparison with a list such as {"C", "B", "A"} checks both which
// rows are shown and their order.
QStringList descriptions(const std::vector<database::ReportRow>& rows) {
    QStringList out;
    for (const auto& r : rows) {
        out << QString::fromStdString(r.description1);
    }
    return out;
}

// Reads the entries by index, so order, duplicates and the leading empty entry all show up in the
// comparison. The combo must not be null: count() is called on it at once.
QStringList items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) {
        out << combo->itemText(i);
    }
    return out;
}

}  // namespace

// Each test fills the store first and builds the viewer afterwards, because the viewer reads the
// reports while it is constructed. Checks go through the widgets' object names, shown_rows(), and
// the recorded message boxes and file dialogs, so renaming a widget breaks the lookups here.
class TestReportViewer : public QObject {
    Q_OBJECT

private:
    // Both members are handed to the fixture before and after each test. The tests themselves use
    // only out_, as the target folder of the exports.
    std::unique_ptr<test_support::TempProgramFolder> folder_;
    std::unique_ptr<test_support::TempDir> out_;

    // Five reports over four days (1402/05/10 .. 1402/05/31), two areas and
    // one without an area; newest first they read E, D, C, B, A.
    static void store_five() {
        // The area names stored here are the ones the filter tests later select in area_combo, so
        // the spelling must match there exactly.
        report_fixture::add_areas({"ب-شمال", "الف-جنوب"});
        // B and C share a day. C is stored later and also has the later time, so it comes before B
        // in the newest-first order. D has no area and must therefore drop out of a filter on
        // either area, while still counting when the area is "همه".
        report_fixture::insert({
            {"2023-08-01", std::string("ب-شمال"), "A", 1, "2023-08-01 08:00:00"},
            {"2023-08-06", std::string("الف-جنوب"), "B", 2.5, "2023-08-06 08:00:00"},
            {"2023-08-06", std::string("ب-شمال"), "C", 3, "2023-08-06 09:00:00"},
            {"2023-08-15", std::nullopt, "D", 4, "2023-08-15 08:00:00"},
            {"2023-08-22", std::string("الف-جنوب"), "E", 5, "2023-08-22 08:00:00"},
        });
    }

    // findChild searches the whole widget tree and returns null when no combo box has that name.
    // The callers use the result unchecked, so a wrong name ends in a crash and not in a failed
    // comparison.
    static QComboBox* combo(ui::ReportViewer* v, const char* name) {
        return v->findChild<QComboBox*>(name);
    }
    static QLabel* label(ui::ReportViewer* v, const char* name) {
        return v->findChild<QLabel*>(name);
    }
private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function, and for a data-driven one around
    // each data row. The five rows of filters therefore each store their reports anew.
    void init() { report_fixture::start_window_test(folder_, out_); }

    void cleanup() { report_fixture::end_window_test(folder_, out_); }

    // With nothing stored the lists still hold their neutral choice: the empty entry for dates and
    // "همه" for areas. Loading zero rows counts as a success, hence the green status.
    void empty_database() {
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        QCOMPARE(viewer->findChild<QTableView*>("reports_table")->model()->rowCount(), 0);
        QCOMPARE(label(viewer, "count_label")->text(),
                 QStringLiteral("📊 0 گزارش از 0 نمایش داده شد"));
        QCOMPARE(label(viewer, "status_label")->text(), QStringLiteral("✅ 0 گزارش بارگذاری شد"));
        QCOMPARE(ui::style::status_color(label(viewer, "status_label")), QStringLiteral("#008000"));
        QCOMPARE(items(combo(viewer, "start_date_combo")), QStringList{QString()});
        QCOMPARE(items(combo(viewer, "area_combo")), QStringList{QStringLiteral("همه")});
        QCOMPARE(viewer->windowModality(), Qt::ApplicationModal);

        // The check for rows comes before the file chooser. With an empty table the user gets the
        // error box and is not asked for a name, which the empty asked() list proves.
        viewer->export_to_excel();
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Error);
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral("❌ هیچ گزارشی برای خروجی وجود ندارد!"));
        QVERIFY(FileDialog::asked().empty());
    }

    // 7000 stored rows on 350 days: the table holds the 5000 newest, the
    // date lists every stored day.
    void caps_at_5000_newest_first() {
        std::vector<report_fixture::Row> rows;
        const QDate first(2023, 1, 1);
        // Integer division puts 20 reports on each day: i = 45 falls on day 2 at 08:05, and i =
        // 6999 on day 349 at 08:19. Later numbers thus mean later times, so the description alone
        // tells how new a row is.
        for (int i = 0; i < 7000; ++i) {
            const QString day = first.addDays(i / 20).toString(Qt::ISODate);
            // The minute is padded to two digits because the stored times are text: unpadded,
            // "08:5:00" would sort after "08:10:00".
            rows.push_back(
                {day.toStdString(), std::string("X"), "D" + std::to_string(i), 1.0,
                 (day + QStringLiteral(" 08:%1:00").arg(i % 20, 2, 10, QChar('0'))).toStdString()});
        }
        report_fixture::insert(rows);

        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        const auto& shown = viewer->shown_rows();
        QCOMPARE(shown.size(), size_t(5000));
        QCOMPARE(viewer->findChild<QTableView*>("reports_table")->model()->rowCount(), 5000);
        // The newest row is number 6999. Taking 5000 rows down from there ends at 6999 - 4999 =
        // 2000, so D1999 is the first one cut off.
        QCOMPARE(shown.front().description1, std::string("D6999"));
        QCOMPARE(shown.back().description1, std::string("D2000"));
        QCOMPARE(label(viewer, "count_label")->text(),
                 QStringLiteral("📊 5000 گزارش از 7000 نمایش داده شد"));
        QCOMPARE(label(viewer, "status_label")->text(), QStringLiteral("✅ 5000 گزارش بارگذاری شد"));
        // 350 stored days plus the empty entry. The 5000 rows in the table cover only days 100 to
        // 349, so a list built from those would have 251 entries.
        QCOMPARE(combo(viewer, "start_date_combo")->count(), 351);
        QCOMPARE(combo(viewer, "end_date_combo")->count(), 351);
        QCOMPARE(combo(viewer, "start_date_combo")->currentText(), QString());

        // A filter cut by the limit says so as loading does, and the table
        // starts again at its first row and first columns.
        auto* table = viewer->findChild<QTableView*>("reports_table");
        // The window is made small so that neither the columns nor the rows fit. The scroll bars
        // get their ranges from the layout, so the window has to be shown and exposed before they
        // are moved.
        viewer->resize(600, 400);
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        // Proves that the table really was scrolled sideways. If the columns fitted, the value
        // would stay at its minimum and the check after filtering would pass without testing
        // anything.
        QVERIFY(table->horizontalScrollBar()->value() > 0);
        // From day 99 on: 251 days of 20 reports.
        combo(viewer, "start_date_combo")->setCurrentIndex(251);
        // Entry 0 is the empty choice and the days follow newest first, so entry k is day 350 - k
        // and entry 251 is day 99. Days 99 to 349 are 251 days, which gives 251 * 20 = 5020
        // matches, just above the cap of 5000.
        viewer->apply_filter();
        QCOMPARE(label(viewer, "count_label")->text(),
                 QStringLiteral("📊 5000 گزارش از 5020 نمایش داده شد"));
        QCOMPARE(table->horizontalScrollBar()->value(), table->horizontalScrollBar()->minimum());
        QCOMPARE(table->verticalScrollBar()->value(), 0);
    }

    // Two stored texts of one day give one entry; an unconvertible stored
    // date is listed as stored.
    void duplicate_jalali_dates_listed_once() {
        // The list follows the stored texts in descending order: "not-a-date", "2024-3-20",
        // "2024-03-21", "2024-03-20". As '3' sorts after '0', the unpadded text precedes both
        // padded ones. It converts to 1403/01/01, which is therefore listed before 1403/01/02, and
        // the last text adds nothing because its converted date is already there.
        report_fixture::insert({{"2024-03-20", std::string("X")},
                                {"2024-3-20", std::string("X")},
                                {"2024-03-21", std::string("X")},
                                {"not-a-date", std::string("X")}});
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        const QStringList expected{QString(), QStringLiteral("not-a-date"),
                                   QStringLiteral("1403/01/01"), QStringLiteral("1403/01/02")};
        QCOMPARE(items(combo(viewer, "start_date_combo")), expected);
        QCOMPARE(items(combo(viewer, "end_date_combo")), expected);
    }

    // The "کاربر" column names the account that saved each report; an id
    // without an account is shown as stored.
    void user_column_shows_the_name() {
        // The reports go in first, and the later updates find them by their description. The
        // viewer is built only after those updates, so that it loads the changed user ids.
        store_five();
        QVERIFY(test_support::session()
                    .accounts()
                    .add_user("sara", "secret-1", "سارا محمدی", 1)
                    .success);
        // The empty third argument leaves this account without a full name, which makes the column
        // fall back to the user name.
        QVERIFY(test_support::session().accounts().add_user("reza", "secret-2", "", 1).success);
        // The ids are given out by the store, so they are looked up by user name and not assumed.
        std::string sara, reza;
        for (const database::UserRow& u : test_support::session().accounts().get_all_users()) {
            if (u.username == "sara")
                sara = std::to_string(u.id);
            if (u.username == "reza")
                reza = std::to_string(u.id);
        }
        sql::Database db = test_support::session().connect();
        db.exec("UPDATE daily_reports SET user_id = '" + sara + "' WHERE description1 = 'E'");
        db.exec("UPDATE daily_reports SET user_id = '" + reza + "' WHERE description1 = 'D'");
        // No account has this id. The report must stay in the table with the raw id in its cell,
        // and not vanish because the name lookup finds nothing.
        db.exec("UPDATE daily_reports SET user_id = '4242' WHERE description1 = 'C'");
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        QAbstractItemModel* model = viewer->findChild<QTableView*>("reports_table")->model();
        QCOMPARE(model->headerData(10, Qt::Horizontal).toString(), QStringLiteral("کاربر"));
        // Column 10 is read through the model's display data, so the test sees the text that the
        // table shows.
        const auto shown = [model](int row) {
            return model->index(row, 10).data().toString();
        };
        QCOMPARE(shown(0), QStringLiteral("سارا محمدی"));  // E, the newest
        QCOMPARE(shown(1), QStringLiteral("reza"));        // no full name: the user name
        QCOMPARE(shown(2), QStringLiteral("4242"));
    }

    void cells_as_shown() {
        store_five();
        // Adds a sixth report with values that resist formatting: a date that cannot be converted,
        // no area, a very small number and a time that is plain text. It is also the one row with
        // a note.
        report_fixture::insert({{"bad", std::nullopt, "F", 0.00001, "x", "note"}});
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        auto* model = qobject_cast<ui::ReportRowsModel*>(
            viewer->findChild<QTableView*>("reports_table")->model());
        // The cast gives null if the table's model is of another class. Stopping here keeps the
        // cell_text calls below from using a null pointer.
        QVERIFY(model);
        QCOMPARE(model->columnCount(), 13);
        // Newest first by stored text: "bad" sorts after every digit.
        QCOMPARE(model->cell_text(0, 1), QStringLiteral("bad"));
        // The first date column falls back to the stored text when conversion fails, while this
        // one stays empty.
        QCOMPARE(model->cell_text(0, 2), QString());
        // Numbers keep a short text form: a very small one turns to exponent notation, and a whole
        // number such as 3 keeps its ".0" in the checks below.
        QCOMPARE(model->cell_text(0, 8), QStringLiteral("1e-05"));
        QCOMPARE(model->cell_text(0, 12), QStringLiteral("note"));
        // With "bad" in row 0 the other reports move down by one: E is row 1, D row 2, C row 3, B
        // row 4 and A row 5.
        QCOMPARE(model->cell_text(3, 6), QStringLiteral("C"));
        QCOMPARE(model->cell_text(3, 1), QStringLiteral("1402/05/15"));
        QCOMPARE(model->cell_text(3, 8), QStringLiteral("3.0"));
        QCOMPARE(model->cell_text(4, 8), QStringLiteral("2.5"));
        QCOMPARE(model->cell_text(3, 11), QStringLiteral("2023-08-06 09:00:00"));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
        QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));

        // "زمان ثبت" holds its time whole, seconds included, with the cell's margins.
        auto* table = viewer->findChild<QTableView*>("reports_table");
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        // Qt's common style insets item text by this metric plus one pixel on each side. The width
        // needed is therefore the text's advance plus twice that margin; comparing with the text
        // alone would accept a column that cuts off the last characters.
        const int margin =
            table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        QVERIFY(table->columnWidth(11) >=
                table->fontMetrics().horizontalAdvance(model->cell_text(3, 11)) + 2 * margin);
    }

    // Qt Test pairs this function with filters() by its name. The column names and types must
    // match the QFETCH lines there, and each row must stream its four values in this order.
    void filters_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("end only, inclusive") << ""
                                             << "1402/05/15"
                                             << "همه" << QStringList{"C", "B", "A"};
        // D lies on the start day itself, so its presence shows that the lower bound is inclusive
        // too.
        QTest::newRow("start only") << "1402/05/24"
                                    << ""
                                    << "همه" << QStringList{"E", "D"};
        // Equal start and end dates are a valid range and not a refused one; the result is the two
        // reports of that day.
        QTest::newRow("one day") << "1402/05/15"
                                 << "1402/05/15"
                                 << "همه" << QStringList{"C", "B"};
        // D, which has no area, must not appear under a named area.
        QTest::newRow("area") << ""
                              << ""
                              << "الف-جنوب" << QStringList{"E", "B"};
        // Both conditions apply together: the range alone would give C, B and A, and the area then
        // removes B.
        QTest::newRow("area and range") << "1402/05/10"
                                        << "1402/05/15"
                                        << "ب-شمال" << QStringList{"C", "A"};
    }
    void filters() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, area);
        QFETCH(QStringList, expected);
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        combo(viewer, "start_date_combo")->setCurrentText(start);
        combo(viewer, "end_date_combo")->setCurrentText(end);
        combo(viewer, "area_combo")->setCurrentText(area);
        // On a combo box that is not editable, setCurrentText leaves the choice as it was when the
        // list lacks the text. These checks catch a misspelled date or area, which would otherwise
        // run the test with a wider filter.
        QCOMPARE(combo(viewer, "start_date_combo")->currentText(), start);
        QCOMPARE(combo(viewer, "area_combo")->currentText(), area);
        viewer->apply_filter();
        QVERIFY(MessageBox::shown().empty());
        QCOMPARE(descriptions(viewer->shown_rows()), expected);
        const auto n = expected.size();
        // A filter result below the cap is announced by its own number alone. The form with two
        // numbers is for loading and for a filter cut by the limit, as the 7000-row test shows.
        QCOMPARE(label(viewer, "count_label")->text(), QStringLiteral("📊 %1 گزارش یافت شد").arg(n));
        QCOMPARE(label(viewer, "status_label")->text(),
                 QStringLiteral("✅ فیلتر اعمال شد - %1 گزارش").arg(n));
    }

    void start_after_end_refused() {
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        // Kept from before the attempt, so that the comparison at the end shows that a refused
        // filter leaves the label as it was.
        const QString count = label(viewer, "count_label")->text();
        combo(viewer, "start_date_combo")->setCurrentText("1402/05/31");
        combo(viewer, "end_date_combo")->setCurrentText("1402/05/10");
        viewer->apply_filter();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Error);
        QCOMPARE(report_fixture::last_shown().title, QStringLiteral("خطا"));
        QCOMPARE(
            report_fixture::last_shown().text,
            QStringLiteral(
                "❌ تاریخ شروع نباید از تاریخ پایان بزرگ‌تر "
                "باشد!"));
        // The refusal comes before any change to the table: the five rows loaded at construction
        // are still shown.
        QCOMPARE(descriptions(viewer->shown_rows()), (QStringList{"E", "D", "C", "B", "A"}));
        QCOMPARE(label(viewer, "count_label")->text(), count);
    }

    // A filter that finds nothing empties the table and says so; an export
    // right after it has nothing to write.
    void filter_without_match() {
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        // Each choice has matches alone, but not both together: E is the one report from this day
        // on, and it belongs to the other area.
        combo(viewer, "start_date_combo")->setCurrentText("1402/05/31");
        combo(viewer, "area_combo")->setCurrentText("ب-شمال");
        viewer->apply_filter();
        QVERIFY(viewer->shown_rows().empty());
        QCOMPARE(label(viewer, "count_label")->text(), QStringLiteral("📊 0 گزارش یافت شد"));
        QCOMPARE(label(viewer, "status_label")->text(),
                 QStringLiteral("✅ فیلتر اعمال شد - 0 گزارش"));
        // An empty result is an answer and not a failure, so the box is of the information kind
        // and the status keeps its success wording.
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Information);
        QCOMPARE(report_fixture::last_shown().title, QStringLiteral("نتیجه"));
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral(
                     "⚠️ هیچ گزارشی با این فیلترها یافت نشد!"));
        viewer->export_to_excel();
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral("❌ هیچ گزارشی برای خروجی وجود ندارد!"));
        QVERIFY(FileDialog::asked().empty());
    }

    // Reset empties the choices and shows all rows; a reload alone keeps the
    // area choice although it is then not in force.
    void reset_and_reload() {
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        combo(viewer, "end_date_combo")->setCurrentText("1402/05/10");
        combo(viewer, "area_combo")->setCurrentText("ب-شمال");
        viewer->apply_filter();
        // Only A is both in this area and no later than 1402/05/10.
        QCOMPARE(viewer->shown_rows().size(), size_t(1));

        viewer->load_reports();
        QCOMPARE(viewer->shown_rows().size(), size_t(5));
        QCOMPARE(combo(viewer, "area_combo")->currentText(), QStringLiteral("ب-شمال"));
        // Reloading puts the end date back to the empty entry, unlike the area. The next
        // apply_filter therefore works with the area alone and finds C and A, two rows where the
        // first filter gave one.
        QCOMPARE(combo(viewer, "end_date_combo")->currentText(), QString());

        viewer->apply_filter();
        QCOMPARE(viewer->shown_rows().size(), size_t(2));
        viewer->reset_filter();
        QCOMPARE(viewer->shown_rows().size(), size_t(5));
        QCOMPARE(combo(viewer, "area_combo")->currentText(), QStringLiteral("همه"));
        // After a reset the status names the reset and not the loading, while the count label has
        // the same form as after loading.
        QCOMPARE(label(viewer, "status_label")->text(), QStringLiteral("✅ فیلترها بازنشانی شد"));
        QCOMPARE(ui::style::status_color(label(viewer, "status_label")), QStringLiteral("#008000"));
        QCOMPARE(label(viewer, "count_label")->text(),
                 QStringLiteral("📊 5 گزارش از 5 نمایش داده شد"));
    }

    // The export writes the shown rows, newest first, and still carries
    // "همه" as the area and both dates whatever filter is in force. The
    // chosen name is Persian.
    void export_after_filter_carries_all() {
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        combo(viewer, "area_combo")->setCurrentText("الف-جنوب");
        viewer->apply_filter();
        const QString path =
            QString::fromStdString((*out_ / "همه گزارش‌ها.xlsx").string());
        // The answer must be set before the export, which asks the file dialog during the call.
        // Without one, the dialog counts as cancelled.
        FileDialog::setNextFileName(path);
        viewer->export_to_excel();

        QCOMPARE(FileDialog::asked().size(), size_t(1));
        const auto& asked = FileDialog::asked().front();
        QCOMPARE(asked.initialName,
                 QStringLiteral("All_Reports_%1.xlsx")
                     .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("xlsx"));
        QCOMPARE(asked.filter, QStringLiteral("Excel files (*.xlsx)"));
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Information);
        QCOMPARE(report_fixture::last_shown().title, QStringLiteral("موفقیت"));
        // The path runs left to right inside a Persian sentence, so the message wraps it in an
        // isolate. The expected text has to do the same, or the invisible characters would make
        // the comparison fail.
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral("✅ خروجی Excel در %1 ذخیره شد.").arg(ui::ltr_isolate(path)));

        const auto book = report_fixture::read_xlsx(path.toStdString());
        QCOMPARE(QString::fromStdString(book.sheet_name), QStringLiteral("گزارش روزانه پروژه"));
        QCOMPARE(QString::fromStdString(book.at("A1")),
                 QStringLiteral("گزارش روزانه  پروژه - ناحیه: همه"));
        // U+2066 and U+2069 open and close a left-to-right isolate, so each end of the range keeps
        // its own direction within the right-to-left line. They are part of the cell's text.
        QCOMPARE(QString::fromStdString(book.at("A2")),
                 QStringLiteral("بازه زمانی: \u2066همه\u2069 تا \u2066همه\u2069"));
        // Data rows start at row 4. The area filter left E and B, so they fill rows 4 and 5, and
        // the total lands in row 6 with a range that ends at 4 + 2 - 1 = 5.
        QCOMPARE(book.at("G4"), std::string("E"));
        QCOMPARE(book.at("G5"), std::string("B"));
        QCOMPARE(QString::fromStdString(book.at("B4")), QStringLiteral("1402/05/31"));
        QCOMPARE(book.at("H6"), std::string("=SUM(I4:I5)"));
        QVERIFY(viewer->isWindow());
    }

    void cancelled_export_writes_nothing() {
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        // No file name was set beforehand, so the dialog is asked once and returns a cancel.
        viewer->export_to_excel();
        QCOMPARE(FileDialog::asked().size(), size_t(1));
        QVERIFY(MessageBox::shown().empty());
        QVERIFY(std::filesystem::is_empty(out_->path()));
        // The cancel is told, not passed over in silence.
        QCOMPARE(label(viewer, "status_label")->text(), QStringLiteral("❌ خروجی لغو شد"));
    }

    void export_failure_shown() {
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        // The folder "missing" is never created, so the workbook cannot be written at this path.
        FileDialog::setNextFileName(
            QString::fromStdString((*out_ / "missing" / "x.xlsx").string()));
        viewer->export_to_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Error);
        // Only the prefix is compared, because the reason after it comes from the failed write and
        // may differ between systems.
        QVERIFY(
            report_fixture::last_shown().text.startsWith(QStringLiteral("❌ خطا در خروجی Excel: ")));
    }

    // An unreadable store: the error box and a red status, and the date
    // lists fall back to the empty choice alone.
    void load_failure_shown() {
        store_five();
        auto* viewer = new ui::ReportViewer(test_support::session(), nullptr);
        // The viewer is built while the table still exists and the table is dropped afterwards.
        // The failure thus hits a window that already shows rows, through the same calls a user
        // would trigger.
        test_support::session().connect().exec("DROP TABLE daily_reports");
        viewer->load_reports();
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Error);
        QVERIFY(report_fixture::last_shown().text.startsWith(
            QStringLiteral("❌ خطا در بارگذاری گزارشات: ")));
        // The store's own reason must reach the user. Here it names the table that could not be
        // read.
        QVERIFY(report_fixture::last_shown().text.contains(QStringLiteral("daily_reports")));
        QVERIFY(label(viewer, "status_label")->text().startsWith(QStringLiteral("❌ خطا: ")));
        QCOMPARE(ui::style::status_color(label(viewer, "status_label")), QStringLiteral("#ff0000"));
        viewer->load_dates();
        // The four stored days were listed before, so this shows that a failed read clears the old
        // dates and does not leave them to be chosen.
        QCOMPARE(items(combo(viewer, "start_date_combo")), QStringList{QString()});
        QVERIFY(report_fixture::last_shown().text.startsWith(
            QStringLiteral("❌ خطا در خواندن تاریخ‌ها\n\n")));

        // The date choices are empty now, so the range check has nothing to refuse and the filter
        // gets as far as the store. Its failure ends in a box with its own prefix and does not
        // escape as an exception.
        viewer->apply_filter();
        QVERIFY(
            report_fixture::last_shown().text.startsWith(QStringLiteral("❌ خطا در اعمال فیلتر: ")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it; without that include the test does not link.
DAILY_REPORT_WINDOW_TEST_MAIN(TestReportViewer)
#include "test_report_viewer.moc"
