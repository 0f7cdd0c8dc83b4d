// The analytical report dialog: report data, preview windows and the two
// exports, driven through the message-box seam.

#include "ui/reports/analytical_report.hpp"

#include "calendar/date_utils.hpp"

#include "support/report_fixture.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/reports/analytical_preview.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/text_table_model.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

using ui::FileDialog;
using ui::MessageBox;

namespace {

// Collects what is written on standard error while it lives.
class StderrCapture {
public:
    // Swaps the buffer of std::cerr for the one of buffer_ and keeps the old pointer. Only text
    // written through std::cerr is caught; output sent to stderr by C functions goes past it.
    StderrCapture() : old_(std::cerr.rdbuf(buffer_.rdbuf())) {}
    // The destructor body runs before the members are destroyed, so std::cerr is back on its own
    // buffer before buffer_ goes away. Without this, later writes would reach a dead buffer.
    ~StderrCapture() { std::cerr.rdbuf(old_); }
    // Returns a copy of the text so far, so a test can read it while the capture is still in
    // place.
    std::string text() const { return buffer_.str(); }

private:
    // Must stay declared before old_: members are built in the order of declaration, and the
    // initializer of old_ already uses the buffer of this stream.
    std::ostringstream buffer_;
    // Borrowed from std::cerr and not owned; it is kept only to be put back.
    std::streambuf* old_;
};

}  // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each one and
// again for each data row. A slot ending in _data supplies the rows for the slot of the same name
// without that ending. Most tests fill the store, open the dialog, call its methods directly and
// then compare what the message-box and file-dialog seams recorded with the widgets and the files
// on disk.
class TestAnalyticalReport : public QObject {
    Q_OBJECT

private:
    // Both folders are handed to the fixture by reference in init() and cleanup(), so a test
    // starts with its own. Tests dereference out_ without a check and rely on init() having filled
    // it.
    std::unique_ptr<test_support::TempProgramFolder> folder_;
    std::unique_ptr<test_support::TempDir> out_;

    // In 1402/05: a report without an area (NULL), one with an empty area,
    // two of one description in "الف-جنوب" (1000 + 234.5) and one in
    // "ب-شمال"; and one report after the month.
    static void store_month() {
        // Stored in reverse of the order the area list shows, so a list that merely kept the order
        // of insertion would fail opens_with_today_and_all_areas.
        report_fixture::add_areas({"ب-شمال", "الف-جنوب"});
        // The five reports of the month add up to 10 + 1000 + 234.5 + 0.5 + 2 = 1247, the total
        // the tests look for. 2023-08-22 is 1402-05-31, the last day of the range, so the Rebar
        // report is counted only if the end date is included. The sixth report would raise the
        // total by 99 if the range let it through.
        report_fixture::insert({
            {"2023-08-10", std::string("ب-شمال"), "Excavation", 10},
            {"2023-08-06", std::string("الف-جنوب"), "Excavation", 1000},
            {"2023-08-07", std::string("الف-جنوب"), "Excavation", 234.5},
            {"2023-08-22", std::nullopt, "Rebar", 0.5},
            {"2023-08-01", std::string(), "Paint", 2},
            {"2023-09-30", std::string("الف-جنوب"), "Outside", 99},
        });
    }

    // Opens the dialog and types the range and area into its widgets, found by object name. The
    // defaults cover the whole month of store_month(). A test that names an area stores it first,
    // because setCurrentText() on a combo box that is not editable ignores a text it does not
    // list.
    ui::AnalyticalReportDialog* open_dialog(const QString& area = QStringLiteral("همه نواحی"),
                                            const QString& start = "1402-05-01",
                                            const QString& end = "1402-05-31") {
        auto* dialog = new ui::AnalyticalReportDialog(test_support::session(), nullptr);
        dialog->show();
        dialog->findChild<QLineEdit*>("start_date_entry")->setText(start);
        dialog->findChild<QLineEdit*>("end_date_entry")->setText(end);
        dialog->findChild<QComboBox*>("area_combo")->setCurrentText(area);
        return dialog;
    }

    // Finds the previews as descendants of the dialog, which also shows that the dialog is their
    // parent. The list is a snapshot of plain pointers, so it must not be used for a preview that
    // has since been closed and deleted.
    static QList<ui::AnalyticalPreview*> previews(QWidget* dialog) {
        return dialog->findChildren<ui::AnalyticalPreview*>("analytical_preview");
    }
    // The widget must hold a QLabel with that object name, since the pointer found is used
    // directly.
    static QString text_of(QWidget* w, const char* name) {
        return w->findChild<QLabel*>(name)->text();
    }
private Q_SLOTS:
    void init() { report_fixture::start_window_test(folder_, out_); }

    void cleanup() { report_fixture::end_window_test(folder_, out_); }

    // Builds the dialog itself and not through open_dialog(), which would overwrite the dates and
    // the area this test wants to see untouched.
    void opens_with_today_and_all_areas() {
        report_fixture::add_areas({"ب-شمال", "الف-جنوب"});
        auto* dialog = new ui::AnalyticalReportDialog(test_support::session(), nullptr);
        const QString today = QString::fromStdString(date_utils::get_today_jalali());
        QCOMPARE(dialog->findChild<QLineEdit*>("start_date_entry")->text(), today);
        QCOMPARE(dialog->findChild<QLineEdit*>("end_date_entry")->text(), today);
        auto* areas = dialog->findChild<QComboBox*>("area_combo");
        // Three entries: the one for all areas and the two stored above.
        QCOMPARE(areas->count(), 3);
        QCOMPARE(areas->currentText(), QStringLiteral("همه نواحی"));
        // Stored second but listed first after the entry for all areas, so the list is sorted and
        // not in order of insertion.
        QCOMPARE(areas->itemText(1), QStringLiteral("الف-جنوب"));
        QCOMPARE(
            dialog->windowTitle(),
            QStringLiteral("📊 گزارش ناحیه ای - جمع‌بندی شرح کار"));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->findChild<QLabel*>("status_label")->text(), QStringLiteral("✅ آماده"));
    }

    void report_data_trims_and_maps_all_areas() {
        store_month();
        // The start has blanks around it and the end is typed with slashes and a trailing blank.
        // Both must come out trimmed and with dashes.
        auto* dialog = open_dialog(QStringLiteral("همه نواحی"), "  1402-05-01 ", "1402/05/31 ");
        const auto data = dialog->get_report_data();
        // The range in one form, however typed.
        QCOMPARE(data.start_date, std::string("1402-05-01"));
        QCOMPARE(data.end_date, std::string("1402-05-31"));
        // The entry for all areas becomes an empty area, meaning no filter. Passed on as a name it
        // would match none of the stored reports.
        QVERIFY(!data.area);
        // Reports are grouped by area and description: the two Excavation reports of one area fall
        // into one row, so five reports give four rows.
        QCOMPARE(data.rows.size(), size_t(4));
        QVERIFY(data.summary);
        // The summary counts reports and not grouped rows, hence 5 here against 4 above.
        QCOMPARE(data.summary->total_records, std::int64_t(5));
    }

    // Rows without an area (missing or empty) come first as "بدون ناحیه".
    void preview_rows_without_area_first() {
        store_month();
        auto* dialog = open_dialog();
        dialog->preview_report();
        QVERIFY(MessageBox::shown().empty());
        QCOMPARE(previews(dialog).size(), 1);
        ui::AnalyticalPreview* preview = previews(dialog).front();
        QVERIFY(preview->isWindow());
        QVERIFY(preview->isVisible());
        // The dialog itself is application modal, but a preview must not block it, or the user
        // could not open a second one beside the first.
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QCOMPARE(preview->windowTitle(),
                 QStringLiteral("👁️ پیش‌نمایش گزارش تحلیلی"));
        QCOMPARE(text_of(preview, "preview_title_label"),
                 QStringLiteral("گزارش تحلیلی - جمع‌بندی شرح کار"));
        QCOMPARE(text_of(preview, "preview_range_label"),
                 QStringLiteral("بازه زمانی: %1 تا %2")
                     .arg(ui::ltr_isolate("1402-05-01"), ui::ltr_isolate("1402-05-31")));
        // Three descriptions in four lines (Excavation in two areas): each
        // figure says what it counts, and the status agrees with the table.
        QCOMPARE(
            text_of(preview, "preview_summary_label"),
            QStringLiteral(
                "📊 تعداد شرح‌های کار: 3 | تعداد ردیف‌ها (ناحیه و "
                "شرح "
                "کار): 4 | جمع کل: 1,247.00 | تعداد نواحی: 3"));

        const auto& rows = preview->model()->rows();
        QCOMPARE(rows.size(), size_t(4));
        // Rebar has a NULL area and Paint an empty one. Both are shown under the same name, yet
        // Rebar comes first, so the rows are not simply sorted by description within the shown
        // area. In the summary above, the two count as one area, which makes three with the two
        // named ones.
        QCOMPARE(rows[0], (QStringList{"1", "بدون ناحیه", "Rebar", "m3", "1", "0.50"}));
        QCOMPARE(rows[1], (QStringList{"2", "بدون ناحیه", "Paint", "m3", "1", "2.00"}));
        // The cells are number, area, description, unit, count of reports and total. Here 1000 +
        // 234.5 from two reports gives "2" and "1,234.50", with a thousands separator and two
        // decimals.
        QCOMPARE(rows[2], (QStringList{"3", "الف-جنوب", "Excavation", "m3", "2", "1,234.50"}));
        QCOMPARE(rows[3], (QStringList{"4", "ب-شمال", "Excavation", "m3", "1", "10.00"}));
        QCOMPARE(preview->model()->headerData(5, Qt::Horizontal).toString(),
                 QStringLiteral("مقدار کل"));

        auto* status = dialog->findChild<QLabel*>("status_label");
        QCOMPARE(
            status->text(),
            QStringLiteral(
                "✅ 4 ردیف (ناحیه و شرح کار) در پیش‌نمایش نمایش "
                "داده شد"));
        QCOMPARE(ui::style::status_color(status), QStringLiteral("#008000"));
    }

    // Each press opens another preview; the earlier stays open, and all
    // close with the dialog.
    void two_previews_of_one_area() {
        store_month();
        auto* dialog = open_dialog(QStringLiteral("الف-جنوب"));
        // Goes through the button and not preview_report(), so the connection of the button is
        // tested too.
        auto* button = dialog->findChild<QPushButton*>("preview_button");
        button->click();
        button->click();
        const auto open = previews(dialog);
        QCOMPARE(open.size(), 2);
        QVERIFY(open[0] != open[1]);
        // The summary is that of the chosen area alone: one description, one row, 1000 + 234.5 and
        // one area, where the whole month has 3, 4, 1,247.00 and 3.
        for (ui::AnalyticalPreview* p : open) {
            QVERIFY(p->isVisible());
            QCOMPARE(text_of(p, "preview_title_label"),
                     QStringLiteral(
                         "گزارش تحلیلی - جمع‌بندی شرح کار (ناحیه: "
                         "الف-جنوب)"));
            QCOMPARE(
                text_of(p, "preview_summary_label"),
                QStringLiteral(
                    "📊 تعداد شرح‌های کار: 1 | تعداد ردیف‌ها (ناحیه "
                    "و "
                    "شرح کار): 1 | جمع کل: 1,234.50 | تعداد نواحی: 1"));
            QCOMPARE(p->model()->rows().size(), size_t(1));
        }
        // A QPointer turns null when its object is deleted. The plain pointers in the list would
        // be left dangling, and the checks below could not tell a deleted preview from a hidden
        // one.
        QPointer<ui::AnalyticalPreview> first(open[0]);
        QPointer<ui::AnalyticalPreview> second(open[1]);
        first->close();
        // A widget deleted on close is only queued for deletion. No event loop runs here, so the
        // queued deletions are carried out by hand; otherwise the pointer would still be set at
        // the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(second && second->isVisible());
        dialog->close();
        // Carries out the deletions queued by closing the dialog. The dialog may be gone after
        // this as well, so the test does not touch it again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
    }

    // A range without reports opens nothing and asks for no file; a
    // reversed range is told as such (below).
    void nothing_to_show_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // A month of the year before the stored reports. The store is filled all the same, so it
        // is the range that leaves nothing to show and not an empty table.
        QTest::newRow("empty range") << "1401-01-01"
                                     << "1401-01-31";
    }
    void a_reversed_range_says_so() {
        store_month();
        // The end is typed in Persian digits. Compared as raw text, "1402-05-31" would sort before
        // it and the range would look right, since Persian digits have higher code points than
        // Latin ones. The message appears only if both dates are brought into one form before they
        // are compared.
        auto* dialog = open_dialog(QStringLiteral("همه نواحی"), "1402-05-31", "۱۴۰۲-۰۵-۰۱");
        // A usable target is prepared, so an export that wrongly went ahead would get a file name
        // and write. The empty list of requests at the end shows that the range is checked before
        // the file is asked for.
        FileDialog::setNextFileName(QString::fromStdString((*out_ / "a.pdf").string()));
        dialog->preview_report();
        dialog->export_pdf();
        dialog->export_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(3));
        for (const auto& shown : MessageBox::shown())
            QCOMPARE(shown.text, QStringLiteral("❌ تاریخ شروع نباید بعد از تاریخ پایان باشد!"));
        QVERIFY(previews(dialog).isEmpty());
        QVERIFY(FileDialog::asked().empty());
    }
    void nothing_to_show() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        store_month();
        auto* dialog = open_dialog(QStringLiteral("همه نواحی"), start, end);
        FileDialog::setNextFileName(QString::fromStdString((*out_ / "a.pdf").string()));
        dialog->preview_report();
        dialog->export_pdf();
        dialog->export_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(3));
        // The boxes are recorded in the order of the calls. The preview speaks of the range, while
        // the two exports share a message about having nothing to export.
        QCOMPARE(
            MessageBox::shown()[0].text,
            QStringLiteral(
                "❌ هیچ داده‌ای در این بازه زمانی یافت نشد!"));
        QCOMPARE(
            MessageBox::shown()[1].text,
            QStringLiteral("❌ هیچ داده‌ای برای خروجی وجود ندارد!"));
        QCOMPARE(
            MessageBox::shown()[2].text,
            QStringLiteral("❌ هیچ داده‌ای برای خروجی وجود ندارد!"));
        for (const auto& shown : MessageBox::shown()) {
            QCOMPARE(shown.kind, MessageBox::Kind::Error);
            QCOMPARE(shown.title, QStringLiteral("خطا"));
        }
        QVERIFY(previews(dialog).isEmpty());
        QVERIFY(FileDialog::asked().empty());
        // The status is still the one the dialog opened with, so a refusal is told in the box
        // alone.
        QCOMPARE(dialog->findChild<QLabel*>("status_label")->text(), QStringLiteral("✅ آماده"));
    }

    // A date that is not a real one is refused by the preview and both
    // exports, naming its field; nothing is shown, asked or written.
    void dates_that_are_no_dates_are_refused_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        const QString bad_start = QStringLiteral("❌ تاریخ شروع معتبر نیست!");
        const QString bad_end = QStringLiteral("❌ تاریخ پایان معتبر نیست!");
        // Months 7 to 11 of the Jalali calendar have 30 days, so day 31 is refused although it
        // fits the first six months. Rolling it over to the next month would give a valid but
        // empty range and therefore the wrong message.
        QTest::newRow("day 31 of month 7") << "1402-07-31"
                                           << "1402-08-05" << bad_start;
        QTest::newRow("month 13") << "1402-05-01"
                                  << "1402-13-40" << bad_end;
        QTest::newRow("words") << QStringLiteral("دیروز") << "1402-05-31" << bad_start;
        // The year reads as Gregorian, but there is no month 13 in that calendar either. The start
        // is valid here, so the message has to name the end.
        QTest::newRow("gregorian that does not exist") << "1402-05-01"
                                                       << "2023-13-01" << bad_end;
    }
    void dates_that_are_no_dates_are_refused() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        store_month();
        auto* dialog = open_dialog(QStringLiteral("همه نواحی"), start, end);
        FileDialog::setNextFileName(QString::fromStdString((*out_ / "a.pdf").string()));
        dialog->preview_report();
        dialog->export_pdf();
        dialog->export_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(3));
        for (const auto& shown : MessageBox::shown()) {
            QCOMPARE(shown.kind, MessageBox::Kind::Error);
            QCOMPARE(shown.title, QStringLiteral("خطا"));
            QCOMPARE(shown.text, message);
        }
        QVERIFY(previews(dialog).isEmpty());
        QVERIFY(FileDialog::asked().empty());
        // Checks the folder as well as the requests, so a file created without asking, even a
        // temporary one, would be noticed.
        QVERIFY(std::filesystem::is_empty(out_->path()));
        QCOMPARE(dialog->findChild<QLabel*>("status_label")->text(), QStringLiteral("✅ آماده"));
    }

    void cancelled_export_writes_nothing() {
        store_month();
        auto* dialog = open_dialog();
        // No file name has been set for the file dialog, so it answers as if the user had
        // cancelled it.
        dialog->export_pdf();
        dialog->export_excel();
        QVERIFY(MessageBox::shown().empty());
        // The month has reports, so both exports get past the data check and reach the file
        // dialog, one request each.
        QCOMPARE(FileDialog::asked().size(), size_t(2));
        QCOMPARE(FileDialog::asked()[0].initialName,
                 QStringLiteral("Analytical_Report_1402-05-01_to_1402-05-31.pdf"));
        QCOMPARE(FileDialog::asked()[0].defaultSuffix, QStringLiteral("pdf"));
        QCOMPARE(FileDialog::asked()[0].filter, QStringLiteral("PDF files (*.pdf)"));
        QCOMPARE(FileDialog::asked()[1].initialName,
                 QStringLiteral("Analytical_Report_1402-05-01_to_1402-05-31.xlsx"));
        QCOMPARE(FileDialog::asked()[1].defaultSuffix, QStringLiteral("xlsx"));
        QCOMPARE(FileDialog::asked()[1].filter, QStringLiteral("Excel files (*.xlsx)"));
        QVERIFY(std::filesystem::is_empty(out_->path()));
        // The cancel is told, not passed over in silence.
        QCOMPARE(dialog->findChild<QLabel*>("status_label")->text(),
                 QStringLiteral("❌ عملیات لغو شد"));
    }

    void excel_written() {
        store_month();
        auto* dialog = open_dialog();
        const QString path = QString::fromStdString((*out_ / "analytical.xlsx").string());
        FileDialog::setNextFileName(path);
        dialog->export_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Information);
        QCOMPARE(report_fixture::last_shown().title, QStringLiteral("موفقیت"));
        // The path is wrapped in left-to-right isolation, so that it keeps its order inside the
        // right-to-left sentence. The expected text has to wrap it the same way.
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral("✅ گزارش Excel در %1 ذخیره شد.").arg(ui::ltr_isolate(path)));
        auto* status = dialog->findChild<QLabel*>("status_label");
        QCOMPARE(status->text(), QStringLiteral("✅ Excel با موفقیت ذخیره شد"));
        QCOMPARE(ui::style::status_color(status), QStringLiteral("#008000"));
        QVERIFY(dialog->isVisible());

        const auto book = report_fixture::read_xlsx(path.toStdString());
        QCOMPARE(QString::fromStdString(book.sheet_name), QStringLiteral("گزارش تحلیلی"));
        QCOMPARE(
            QString::fromStdString(book.at("A1")),
            QStringLiteral("گزارش تحلیلی پروژه - جمع‌بندی شرح کار"));
        // The item count is the number of distinct descriptions, 3, although four rows follow in
        // the sheet.
        QCOMPARE(QString::fromStdString(book.at("A3")),
                 QStringLiteral("تعداد آیتم‌ها: 3 | جمع کل مقدار: "
                                "1,247.00 | "
                                "تعداد نواحی: 3"));
        QCOMPARE(QString::fromStdString(book.at("B5")), QStringLiteral("بدون ناحیه"));
        QCOMPARE(QString::fromStdString(book.at("B6")), QStringLiteral("بدون ناحیه"));
        QCOMPARE(QString::fromStdString(book.at("B7")), QStringLiteral("الف-جنوب"));
        // The sheet holds the plain number 1234.5 and not the formatted "1,234.50" of the preview,
        // so it can still be calculated with.
        QCOMPARE(book.at("F7"), std::string("1234.5"));
        QCOMPARE(QString::fromStdString(book.at("D9")), QStringLiteral("جمع کل:"));
        QCOMPARE(book.at("F9"), std::string("1247"));
    }

    void pdf_written() {
        store_month();
        auto* dialog = open_dialog(QStringLiteral("الف-جنوب"));
        const QString path = QString::fromStdString((*out_ / "analytical.pdf").string());
        FileDialog::setNextFileName(path);
        dialog->export_pdf();
        QCOMPARE(report_fixture::last_shown().text,
                 QStringLiteral("✅ گزارش PDF در %1 ذخیره شد.").arg(ui::ltr_isolate(path)));
        QCOMPARE(dialog->findChild<QLabel*>("status_label")->text(),
                 QStringLiteral("✅ PDF با موفقیت ذخیره شد"));
        QVERIFY(test_support::read_file(path.toStdString()).starts_with("%PDF"));
        // Needs the pdftotext tool on the machine. The final "-" sends the text to standard
        // output, and the quotes keep a path with blanks in one piece.
        const std::string text =
            test_support::run_command("pdftotext -layout '" + path.toStdString() + "' -");
        QVERIFY2(text.find("1,234.50") != std::string::npos, text.c_str());
        // The Rebar report has no area, so it must be missing once one area is chosen.
        QVERIFY2(text.find("Rebar") == std::string::npos, text.c_str());
    }

    // A file that cannot be written: the error box, the error on standard
    // error, no success and an unchanged status.
    void export_failure_traced() {
        store_month();
        auto* dialog = open_dialog();
        // The folder "missing" is not created, so the file cannot be opened for writing and the
        // export fails after the data was read.
        FileDialog::setNextFileName(
            QString::fromStdString((*out_ / "missing" / "a.xlsx").string()));
        // Starts after the dialog is open, so it catches only what the export writes.
        StderrCapture err;
        dialog->export_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(report_fixture::last_shown().kind, MessageBox::Kind::Error);
        QCOMPARE(report_fixture::last_shown().title, QStringLiteral("خطا"));
        const QString prefix = QStringLiteral("❌ خطا در تولید Excel: ");
        QVERIFY(report_fixture::last_shown().text.startsWith(prefix));
        // What is left after the fixed prefix is the error itself. The same text must be on
        // standard error, so the box and the trace tell of one failure.
        const QString error = report_fixture::last_shown().text.mid(prefix.size());
        QVERIFY(!error.isEmpty());
        QVERIFY(QString::fromStdString(err.text()).contains(error));
        QCOMPARE(dialog->findChild<QLabel*>("status_label")->text(), QStringLiteral("✅ آماده"));
    }

    void store_failure_traced() {
        auto* dialog = open_dialog();
        // The table is dropped after the dialog has opened, so only the later queries fail. An
        // empty table would lead to the message for no data instead.
        test_support::session().connect().exec("DROP TABLE daily_reports");
        StderrCapture err;
        dialog->preview_report();
        dialog->export_pdf();
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        QVERIFY(MessageBox::shown()[0].text.startsWith(
            QStringLiteral("❌ خطا در نمایش پیش‌نمایش: ")));
        QVERIFY(MessageBox::shown()[1].text.startsWith(QStringLiteral("❌ خطا در تولید PDF: ")));
        QVERIFY(err.text().find("daily_reports") != std::string::npos);
        QVERIFY(previews(dialog).isEmpty());
    }

    // Cancel between the grouping query and the summary: no preview, no
    // message, the status says so.
    void cancel_during_the_query() {
        store_month();
        auto* dialog = open_dialog();
        // Arranged beforehand, because preview_report() returns only when the work has ended or
        // been cancelled. The value read back afterwards is the step at which the cancel took
        // place.
        const auto stopped_at =
            report_fixture::cancel_part_way(QStringLiteral("⏳ در حال محاسبه گزارش تحلیلی"), 1);
        dialog->preview_report();
        QCOMPARE(*stopped_at, std::int64_t(1));
        QVERIFY(previews(dialog).isEmpty());
        QVERIFY(MessageBox::shown().empty());
        QCOMPARE(text_of(dialog, "status_label"), QStringLiteral("❌ عملیات لغو شد"));
    }

    // Cancel while the export is being made: the file already at the target
    // is byte for byte the same and no temporary file is left.
    void cancel_while_exporting_keeps_the_old_file() {
        std::vector<report_fixture::Row> rows;
        for (int i = 0; i < 2000; ++i) {
            // Different descriptions keep the rows from being grouped into one, so the document is
            // long enough to be cancelled part way. The date lies within the default range of
            // open_dialog().
            rows.emplace_back("2023-08-06", std::nullopt, "Item " + std::to_string(i), i);
        }
        report_fixture::insert(rows);
        const std::filesystem::path target = *out_ / "old.pdf";
        const std::string old_bytes = "the analytical report written before\n";
        // The unnamed stream is closed at the end of this statement, so the old content is on disk
        // before the export starts. Binary mode keeps the line end as it is for the byte
        // comparison.
        std::ofstream(target, std::ios::binary) << old_bytes;
        auto* dialog = open_dialog();
        FileDialog::setNextFileName(QString::fromStdString(target.string()));
        const auto stopped_at = report_fixture::cancel_part_way(
            QStringLiteral("⏳ در حال ساختن گزارش \u2066PDF\u2069..."));
        dialog->export_pdf();
        // A negative value means the cancel found no progress to act on. The checks below would
        // then say nothing about cancelling.
        QVERIFY2(*stopped_at >= 0, "no progress to cancel at");
        QVERIFY(MessageBox::shown().empty());
        QCOMPARE(text_of(dialog, "status_label"), QStringLiteral("❌ عملیات لغو شد"));
        QCOMPARE(test_support::read_file(target), old_bytes);
        // The full list of names is compared, so a temporary file left beside the target would
        // show up here.
        QCOMPARE(report_fixture::file_names(out_->path()), std::vector<std::string>{"old.pdf"});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// here, after the class.
DAILY_REPORT_WINDOW_TEST_MAIN(TestAnalyticalReport)
#include "test_analytical_report.moc"
