// The date-range report dialog, driven through the message-box seam.

#include "ui/reports/report_dialog.hpp"

#include "calendar/date_utils.hpp"
#include "support/report_fixture.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_texts.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

using ui::FileDialog;
using ui::MessageBox;

// Each test opens a fresh dialog on a store it fills itself, calls generate_pdf() and
// generate_excel() or clicks their buttons, and then looks at the recorded boxes, the recorded
// file requests and the written documents. Unlike a cancelled or refused export, a successful one
// shows a box, and in each case the dialog has to stay open for another try or for the other
// format.
class TestReportDialog : public QObject {
    Q_OBJECT

private:
    // Filled by init() for each test and data row through the references it passes on. The tests
    // use out_ as the target folder without checking it.
    std::unique_ptr<test_support::TempProgramFolder> folder_;
    std::unique_ptr<test_support::TempDir> out_;

    // Reports in 1402/05 (2023-07-23 .. 2023-08-22) in two areas and without
    // one, and one report outside the month.
    static void store_month() {
        report_fixture::add_areas({"ب-شمال", "الف-جنوب"});
        // Concrete is the earlier report but is inserted after Excavation, so the order that
        // excel_by_area() expects cannot come from insertion. Rebar lies on the last day of the
        // month and is found only if the end date is included.
        report_fixture::insert({
            {"2023-08-06", std::string("الف-جنوب"), "Excavation", 2.5},
            {"2023-08-01", std::string("ب-شمال"), "Concrete", 10},
            {"2023-08-22", std::nullopt, "Rebar", 0.5},
            {"2023-09-30", std::string("الف-جنوب"), "Outside", 99},
        });
    }

    // Opens the dialog and types the range, by default the whole month of store_month(). The area
    // stays at the entry for all areas; a test that needs one area selects it afterwards.
    ui::ReportDialog* open_dialog(const QString& start = "1402-05-01",
                                  const QString& end = "1402-05-31") {
        auto* dialog = new ui::ReportDialog(test_support::session(), nullptr);
        dialog->show();
        dialog->findChild<QLineEdit*>("start_date_entry")->setText(start);
        dialog->findChild<QLineEdit*>("end_date_entry")->setText(end);
        return dialog;
    }

private Q_SLOTS:
    void init() { report_fixture::start_window_test(folder_, out_); }

    void cleanup() { report_fixture::end_window_test(folder_, out_); }

    void opens_with_today_and_all_areas_first() {
        report_fixture::add_areas({"ب-شمال", "الف-جنوب"});
        // Built directly, since open_dialog() would replace the dates that are checked here.
        auto* dialog = new ui::ReportDialog(test_support::session(), nullptr);
        const QString today = QString::fromStdString(date_utils::get_today_jalali());
        QCOMPARE(dialog->findChild<QLineEdit*>("start_date_entry")->text(), today);
        QCOMPARE(dialog->findChild<QLineEdit*>("end_date_entry")->text(), today);
        auto* areas = dialog->findChild<QComboBox*>("area_combo");
        QCOMPARE(areas->count(), 3);
        QCOMPARE(areas->currentText(), QStringLiteral("همه نواحی"));
        // The two areas were stored the other way round, so these two lines hold only for a sorted
        // list.
        QCOMPARE(areas->itemText(1), QStringLiteral("الف-جنوب"));
        QCOMPARE(areas->itemText(2), QStringLiteral("ب-شمال"));
        QCOMPARE(dialog->windowTitle(),
                 QStringLiteral("📊 گزارش‌گیری - بازه زمانی"));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        // Closing the dialog also deletes it. That is why the tests below that check whether it
        // stayed open hold it in a QPointer.
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    }

    // A reversed range is told as such, a range without reports ends in
    // the not-found message; both before any file is asked for.
    void no_rows_shows_not_found_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed range")
            << "1402-05-31"
            << "1402-05-01" << QStringLiteral("❌ تاریخ شروع نباید بعد از تاریخ پایان باشد!");
        // The two dates differ in digits and in separators. They have to be read as dates for the
        // comparison to mean anything, and the message is the same as for plain input.
        QTest::newRow("reversed in Persian digits")
            << "۱۴۰۲/۰۵/۳۱"
            << "1402-05-01" << QStringLiteral("❌ تاریخ شروع نباید بعد از تاریخ پایان باشد!");
        // The stored reports are all from 1402, so this valid range ends in the not-found message
        // and not in one about the dates.
        QTest::newRow("empty range")
            << "1401-01-01"
            << "1401-01-31" << QStringLiteral("❌ هیچ گزارشی در این بازه زمانی یافت نشد!");
    }
    void no_rows_shows_not_found() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        store_month();
        ui::ReportDialog* dialog = open_dialog(start, end);
        // With a target at hand, an export that missed the check would run through and write the
        // file. No request may be recorded below.
        FileDialog::setNextFileName(QString::fromStdString((*out_ / "r.pdf").string()));
        dialog->generate_pdf();
        dialog->generate_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        for (const auto& shown : MessageBox::shown()) {
            QCOMPARE(shown.kind, MessageBox::Kind::Error);
            QCOMPARE(shown.title, QStringLiteral("خطا"));
            QCOMPARE(shown.text, message);
        }
        QVERIFY(FileDialog::asked().empty());
        QVERIFY(dialog->isVisible());
        // The field keeps the text exactly as typed, Persian digits and slashes included. Reading
        // the date must not rewrite the input.
        QCOMPARE(dialog->findChild<QLineEdit*>("start_date_entry")->text(), start);
    }

    // A date that is not a real one is refused, naming its field, before
    // anything is asked or written; the dialog stays as it was.
    void dates_that_are_no_dates_are_refused_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");  // empty: the range is used
        const QString bad_start = QStringLiteral("❌ تاریخ شروع معتبر نیست!");
        const QString bad_end = QStringLiteral("❌ تاریخ پایان معتبر نیست!");
        // The wrong date is the start in some rows and the end in others, with a valid date in the
        // other field, so a message that named a fixed field would fail.
        QTest::newRow("month 13") << "1402-13-40"
                                  << "1402-05-31" << bad_start;
        QTest::newRow("day 31 of month 7") << "1402-05-01"
                                           << "1402-07-31" << bad_end;
        // The twelfth month has 30 days only in a leap year. 1402 is not one and ends on day 29.
        QTest::newRow("no leap day") << "1402/12/30"
                                     << "1402-05-31" << bad_start;
        QTest::newRow("words") << "1402-05-01"
                               << "abc" << bad_end;
        // February has no day 30, so a date in Gregorian form is checked against its own calendar
        // too.
        QTest::newRow("gregorian that does not exist") << "2023-02-30"
                                                       << "1402-05-31" << bad_start;
        // Year and month alone are refused and not completed with a day.
        QTest::newRow("two parts") << "1402/05"
                                   << "1402-05-31" << bad_start;
        // An empty start is accepted and not treated as a wrong date. Both exports go on to ask
        // for a file.
        QTest::newRow("empty start keeps its meaning") << ""
                                                       << "1402-05-31"
                                                       << "";
        // A Gregorian date may be mixed with a Jalali one. 2023-08-01 is 1402/05/10, so the range
        // runs from day 10 to day 31 and still holds reports.
        QTest::newRow("gregorian bound") << "2023-08-01"
                                         << "1402-05-31"
                                         << "";
    }
    void dates_that_are_no_dates_are_refused() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        store_month();
        ui::ReportDialog* dialog = open_dialog(start, end);
        dialog->generate_pdf();
        dialog->generate_excel();
        // The rows with an accepted range end here. No file name is set, so both save dialogs are
        // asked and count as cancelled, which is why no box appears.
        if (message.isEmpty()) {
            QVERIFY(MessageBox::shown().empty());
            QCOMPARE(FileDialog::asked().size(), size_t(2));
            return;
        }
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        for (const auto& shown : MessageBox::shown()) {
            QCOMPARE(shown.kind, MessageBox::Kind::Error);
            QCOMPARE(shown.title, QStringLiteral("خطا"));
            QCOMPARE(shown.text, message);
        }
        // Together with the empty folder below, this shows that the dates are checked before the
        // save dialog opens and before anything is written.
        QVERIFY(FileDialog::asked().empty());
        QVERIFY(std::filesystem::is_empty(out_->path()));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit*>("start_date_entry")->text(), start);
    }

    void safe_file_names() {
        // Pairs of a proposed name and the expected one. Each forbidden character becomes one dash
        // and runs are not shortened: the three control characters after "line" give
        // "line---.pdf". U+0085 shows that control characters beyond ASCII count too. Blanks,
        // Persian letters and Persian digits stay, as the last pair shows.
        const std::vector<std::pair<QString, QString>> cases = {
            {"Report_1402/05/01_to_1402-05-31.pdf", "Report_1402-05-01_to_1402-05-31.pdf"},
            {QStringLiteral("صورت_جلسه_بلوک A/B_001.docx"),
             QStringLiteral("صورت_جلسه_بلوک A-B_001.docx")},
            {"a\\b:c*d?e\"f<g>h|i.xlsx", "a-b-c-d-e-f-g-h-i.xlsx"},
            {QStringLiteral("tab\there\nline\u000b\u007f\u0085.pdf"), "tab-here-line---.pdf"},
            {QStringLiteral("ناحیه ۱ - بلوک الف.pdf"), QStringLiteral("ناحیه ۱ - بلوک الف.pdf")},
        };
        for (const auto& [proposed, safe] : cases) {
            QCOMPARE(ui::report_texts::safe_file_name(proposed), safe);
        }
    }

    // Cancelling either save dialog writes nothing and shows nothing; the
    // proposed names are built from the texts as typed, with every character
    // a file name cannot hold replaced.
    void cancelled_save_writes_nothing() {
        store_month();
        // The start is typed with blanks around it and with slashes. A slash left in the proposed
        // name would be taken for a folder, so the names below have to come out trimmed and with
        // dashes.
        ui::ReportDialog* dialog = open_dialog(" 1402/05/01 ", "1402-05-31");
        dialog->generate_pdf();
        dialog->generate_excel();
        QVERIFY(MessageBox::shown().empty());
        // The range holds reports, so each call gets as far as the save dialog, and the requests
        // are recorded in the order of the calls.
        QCOMPARE(FileDialog::asked().size(), size_t(2));
        const auto& pdf = FileDialog::asked()[0];
        QCOMPARE(pdf.defaultSuffix, QStringLiteral("pdf"));
        QCOMPARE(pdf.filter, QStringLiteral("PDF files (*.pdf)"));
        QCOMPARE(pdf.initialName, QStringLiteral("Report_1402-05-01_to_1402-05-31.pdf"));
        const auto& xlsx = FileDialog::asked()[1];
        QCOMPARE(xlsx.defaultSuffix, QStringLiteral("xlsx"));
        QCOMPARE(xlsx.filter, QStringLiteral("Excel files (*.xlsx)"));
        QCOMPARE(xlsx.initialName, QStringLiteral("Report_1402-05-01_to_1402-05-31.xlsx"));
        QVERIFY(std::filesystem::is_empty(out_->path()));
        QVERIFY(dialog->isVisible());
    }

    // With one area only its rows are written and the title carries it;
    // with "همه نواحی" every row of the range, the one without an area too.
    void excel_by_area_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("descriptions");
        // The two blanks in a row inside the title are part of the expected text; the comparison
        // is exact.
        QTest::newRow("one area") << QStringLiteral("الف-جنوب")
                                  << QStringLiteral("گزارش روزانه  پروژه - ناحیه: الف-جنوب")
                                  << QStringList{"Excavation"};
        // The descriptions are listed by date: days 10, 15 and 31 of the month. Rebar, which has
        // no area, belongs to this row only.
        QTest::newRow("all areas")
            << QStringLiteral("همه نواحی") << QStringLiteral("گزارش روزانه  پروژه")
            << QStringList{"Concrete", "Excavation", "Rebar"};
    }
    void excel_by_area() {
        QFETCH(QString, area);
        QFETCH(QString, title);
        QFETCH(QStringList, descriptions);
        store_month();
        ui::ReportDialog* dialog = open_dialog();
        // If the export closed the dialog, the dialog would be deleted and the plain pointer left
        // dangling. The QPointer lets the check below fail cleanly instead.
        QPointer<ui::ReportDialog> alive(dialog);
        dialog->findChild<QComboBox*>("area_combo")->setCurrentText(area);
        const QString path = QString::fromStdString((*out_ / "month.xlsx").string());
        FileDialog::setNextFileName(path);
        dialog->generate_excel();

        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Information);
        QCOMPARE(report_fixture::last_shown().title, QStringLiteral("موفقیت"));
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral("✅ گزارش Excel در %1 ذخیره شد.").arg(ui::ltr_isolate(path)));
        QVERIFY(alive && alive->isVisible());  // open for the other format

        const auto book = report_fixture::read_xlsx(path.toStdString());
        QCOMPARE(QString::fromStdString(book.at("A1")), title);
        // The two escapes are the marks that isolate each date, so that it reads from left to
        // right within the Persian line. They are stored in the cell and belong to the comparison.
        QCOMPARE(QString::fromStdString(book.at("A2")),
                 QStringLiteral("بازه زمانی: \u20661402-05-01\u2069 تا \u20661402-05-31\u2069"));
        QStringList written;
        for (int row = 4; row < 4 + descriptions.size(); ++row) {
            written << QString::fromStdString(book.at("G" + std::to_string(row)));
        }
        QCOMPARE(written, descriptions);
        // The label of the total has to follow directly after the last row: G5 for one area, G7
        // for all. A row too many, such as one from another area or from outside the range, would
        // push it down.
        QCOMPARE(QString::fromStdString(book.at("G" + std::to_string(4 + descriptions.size()))),
                 QStringLiteral("جمع کل:"));
    }

    // A range typed once, in mixed digits and separators, serves both
    // formats: the file names and the headers read it in one form, and a
    // cancelled save says so.
    void typed_range_serves_both_formats_in_one_form() {
        store_month();
        // The start has Persian digits and slashes, the end a month of one digit. In the names and
        // headers they must read 1402-05-01 and 1402-05-31, with the month padded to two digits.
        ui::ReportDialog* dialog =
            open_dialog(QStringLiteral("۱۴۰۲/۰۵/۰۱"), QStringLiteral("1402-5-31"));
        QPointer<ui::ReportDialog> alive(dialog);
        const QString pdf = QString::fromStdString((*out_ / "r.pdf").string());
        const QString xlsx = QString::fromStdString((*out_ / "r.xlsx").string());
        // Set before the click, because the save dialog is asked while the click is being handled.
        // The second format gets its own name the same way.
        FileDialog::setNextFileName(pdf);
        QTest::mouseClick(dialog->findChild<QPushButton*>("pdf_button"), Qt::LeftButton);
        QVERIFY(alive && alive->isVisible());
        FileDialog::setNextFileName(xlsx);
        QTest::mouseClick(dialog->findChild<QPushButton*>("excel_button"), Qt::LeftButton);
        QVERIFY(alive && alive->isVisible());
        QCOMPARE(FileDialog::asked().size(), size_t(2));
        QCOMPARE(FileDialog::asked()[0].initialName,
                 QStringLiteral("Report_1402-05-01_to_1402-05-31.pdf"));
        QCOMPARE(FileDialog::asked()[1].initialName,
                 QStringLiteral("Report_1402-05-01_to_1402-05-31.xlsx"));
        const std::string text =
            test_support::run_command("pdftotext -layout '" + pdf.toStdString() + "' -");
        // The header has to show the converted date, and the next line makes sure that the digits
        // as typed do not appear anywhere in the document.
        QVERIFY2(text.find("1402-05-01") != std::string::npos, text.c_str());
        QVERIFY2(text.find("۱۴۰۲") == std::string::npos, text.c_str());
        const auto book = report_fixture::read_xlsx(xlsx.toStdString());
        QVERIFY(QString::fromStdString(book.at("A2")).contains(QStringLiteral("1402-05-31")));

        // The save dialog cancelled: nothing written, and the dialog tells it.
        MessageBox::clearShown();
        // An empty name is the answer of a cancelled save dialog.
        FileDialog::setNextFileName(QString());
        QTest::mouseClick(dialog->findChild<QPushButton*>("excel_button"), Qt::LeftButton);
        // The boxes of the two earlier saves were cleared above, so an empty list means that this
        // cancel showed none.
        QVERIFY(MessageBox::shown().empty());
        QCOMPARE(dialog->findChild<QLabel*>("status_label")->text(),
                 QStringLiteral("❌ عملیات لغو شد"));
        QVERIFY(alive && alive->isVisible());
    }

    void pdf_written_and_dialog_stays_open() {
        store_month();
        ui::ReportDialog* dialog = open_dialog();
        QPointer<ui::ReportDialog> alive(dialog);
        // Leaves one of the four stored reports, the Concrete one, for the checks on the text of
        // the document.
        dialog->findChild<QComboBox*>("area_combo")->setCurrentText(QStringLiteral("ب-شمال"));
        const QString path = QString::fromStdString((*out_ / "month.pdf").string());
        FileDialog::setNextFileName(path);
        dialog->generate_pdf();
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral("✅ گزارش PDF در %1 ذخیره شد.").arg(ui::ltr_isolate(path)));
        QVERIFY(alive && alive->isVisible());
        QVERIFY(test_support::read_file(path.toStdString()).starts_with("%PDF"));
        // Needs the pdftotext tool. The month starts on 2023-07-23, so the report of 2023-08-01
        // falls on its day 10 and must be printed as 1402/05/10.
        const std::string text =
            test_support::run_command("pdftotext -layout '" + path.toStdString() + "' -");
        // The one row of the area: its Jalali date and its description.
        QVERIFY2(text.find("1402/05/10") != std::string::npos, text.c_str());
        QVERIFY2(text.find("Concrete") != std::string::npos, text.c_str());
        // Excavation lies in the same range but in the other area, so its absence shows that the
        // area filter works.
        QVERIFY2(text.find("Excavation") == std::string::npos, text.c_str());
    }

    // A file that cannot be written ends in "❌ {error}"; no success box
    // follows and the dialog stays open for another try.
    void writer_failure_shows_error_and_stays_open() {
        store_month();
        ui::ReportDialog* dialog = open_dialog();
        // The folder in this path does not exist, so the writer cannot create its file. The
        // reports are there and the save dialog is answered, which leaves the writing as the step
        // that fails.
        const auto missing = *out_ / "no-such-folder" / "r.xlsx";
        FileDialog::setNextFileName(QString::fromStdString(missing.string()));
        dialog->generate_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Error);
        QCOMPARE(report_fixture::last_shown().title, QStringLiteral("خطا"));
        QVERIFY(report_fixture::last_shown().text.startsWith(QStringLiteral("❌ ")));
        // The mark and the blank after it take two characters, so a longer text means that an
        // error message follows them.
        QVERIFY(report_fixture::last_shown().text.size() > 2);
        QVERIFY(dialog->isVisible());
    }

    // A store failure is shown the same way.
    void store_failure_shows_error() {
        ui::ReportDialog* dialog = open_dialog();
        // Dropped only once the dialog is open, so the failure comes from reading the reports in
        // generate_pdf().
        test_support::session().connect().exec("DROP TABLE daily_reports");
        dialog->generate_pdf();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QVERIFY(report_fixture::last_shown().text.startsWith(QStringLiteral("❌ ")));
        // The name of the table can only come from the error of the database, so the box passes on
        // the cause and not just a general message.
        QVERIFY(report_fixture::last_shown().text.contains(QStringLiteral("daily_reports")));
        QVERIFY(dialog->isVisible());
    }

    void cancel_while_writing_keeps_the_old_document_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("label");
        // The suffix chooses the method to call, the name of the old file and the name handed to
        // cancel_part_way(). The label must match the progress text of that format, isolation
        // marks around the Latin word included.
        QTest::newRow("pdf") << "pdf" << QStringLiteral("⏳ در حال ساختن گزارش \u2066PDF\u2069...");
        QTest::newRow("xlsx") << "xlsx"
                              << QStringLiteral("⏳ در حال ساختن گزارش \u2066Excel\u2069...");
    }
    // Cancel while the document is being made: no message, the dialog stays
    // open, the file already at the target is byte for byte the same and no
    // temporary file is left beside it.
    void cancel_while_writing_keeps_the_old_document() {
        QFETCH(QString, suffix);
        QFETCH(QString, label);
        std::vector<report_fixture::Row> rows;
        // Many reports on one day within the default range make the writing long enough to be
        // stopped part way.
        for (int i = 0; i < 3000; ++i) {
            rows.emplace_back("2023-08-06", std::nullopt, "Item " + std::to_string(i), i);
        }
        report_fixture::insert(rows);
        const std::filesystem::path target = *out_ / ("old." + suffix.toStdString());
        const std::string old_bytes = "the document written before\n";
        // The temporary stream is closed by the end of the statement, so the old bytes are on disk
        // before the export begins. Binary mode keeps them unchanged for the comparison.
        std::ofstream(target, std::ios::binary) << old_bytes;

        auto* dialog = open_dialog();
        FileDialog::setNextFileName(QString::fromStdString(target.string()));
        // Has to be set up before the export starts, since the call below returns only after the
        // work has ended or been cancelled.
        const auto stopped_at = report_fixture::cancel_part_way(label, 0, "progress_" + suffix);
        suffix == "pdf" ? dialog->generate_pdf() : dialog->generate_excel();

        // The value stays negative if no progress was met. Without this check the test could not
        // tell a cancel that worked from one that did not happen.
        QVERIFY2(*stopped_at >= 0, "no progress to cancel at");
        QVERIFY(MessageBox::shown().empty());
        QVERIFY(dialog->isVisible());
        QCOMPARE(test_support::read_file(target.string()), old_bytes);
        // The old file must be the only name in the folder, which rules out a leftover temporary
        // file under whatever name.
        QCOMPARE(report_fixture::file_names(out_->path()),
                 std::vector<std::string>{target.filename().string()});
    }
};

// The moc code for the class above is included after it, because a Q_OBJECT class defined in a
// .cpp file has no header through which moc output could see it.
DAILY_REPORT_WINDOW_TEST_MAIN(TestReportDialog)
#include "test_report_dialog.moc"
