// The progress window: its table (numeric sorting), the charts of the chosen
// line, the message when the range holds no report, and the three exports.

#include "ui/progress/progress_dialog.hpp"

#include "support/report_fixture.hpp"
#include "charts/progress_charts.hpp"

#include "store/progress.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/support/message_box.hpp"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QValueAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

#include <iostream>
#include <memory>

using ui::FileDialog;
using ui::MessageBox;

class TestProgressWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test_support::TempProgramFolder> folder_;
    std::unique_ptr<test_support::TempDir> out_;
    // Not an owning pointer: the dialog has no parent, and cleanup() calls
    // report_fixture::delete_windows() before setting this to null.
    ui::ProgressDialog* dialog_ = nullptr;

    // Finds a widget by its object name and its type. A wrong name or type ends the whole run
    // through qFatal, so callers can use the result without a null check.
    template <typename T>
    T* child(const char* name) {
        T* w = dialog_->findChild<T*>(name);
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Takes Persian dates as text and only fills the two entries. The table and charts follow once
    // show_button is clicked.
    void set_range(const char* from, const char* to) {
        child<QLineEdit>("start_date_entry")->setText(QString::fromUtf8(from));
        child<QLineEdit>("end_date_entry")->setText(QString::fromUtf8(to));
    }
    // Reads the displayed texts of one column, counted from 0, through the model the view itself
    // uses. The list is therefore in the order seen on screen, and it changes after
    // sortByColumn().
    QStringList column(int c) {
        auto* table = child<QTableView>("progress_table");
        QStringList texts;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            texts << table->model()->index(r, c).data().toString();
        return texts;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function. The shown messages and asked file dialogs are
    // static records, so they are cleared here; otherwise entries from an earlier test would upset
    // the exact counts checked later. The temporary folder has to be in place before the session
    // stores anything.
    void init() {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        FileDialog::clearAsked();
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        out_ = std::make_unique<test_support::TempDir>();
        // The last number is the contract quantity. With the reports below it gives 5/100, 12/10
        // and (200+300)/1000, so order by percent, by executed quantity and by name all differ.
        const database::ProjectItem a{"M", "S1", "S2", "Excavation", "", "m3", "C-1", 100.0};
        const database::ProjectItem b{"M", "S1", "S2", "Backfill", "", "m3", "C-1", 10.0};
        const database::ProjectItem c{"M", "S1", "S2", "Formwork", "", "m3", "C-1", 1000.0};
        std::cout.setstate(std::ios::failbit);  // the replacement's console report
        test_support::session().catalogue().add_or_update_items({a, b, c});
        // Lifts the failbit again. While it is set, writes to std::cout are dropped, and that
        // would go on for the rest of the run.
        std::cout.clear();
        // 1403/01/01 = 2024-03-20. Percent: Excavation 5%, Backfill 120%, Formwork 50%.
        report_fixture::insert({{"2024-03-20", std::string("A"), "Excavation", 5},
                                {"2024-03-21", std::string("A"), "Backfill", 12},
                                {"2024-03-22", std::string("A"), "Formwork", 200},
                                {"2024-03-25", std::string("A"), "Formwork", 300}});
        dialog_ = new ui::ProgressDialog(test_support::session(), nullptr);
        dialog_->show();
    }
    // Runs after each test, also a failed one. The windows go first, while the folders they may
    // still use exist.
    void cleanup() {
        report_fixture::delete_windows();
        dialog_ = nullptr;
        out_.reset();
        folder_.reset();
    }

    void the_table_sorts_by_number_and_the_charts_follow_the_chosen_line() {
        set_range("1403/01/01", "1403/01/10");
        click("show_button");
        QVERIFY(MessageBox::shown().empty());
        // Before any sorting the lines stand in alphabetical order here. The later checks on row 0
        // and on bar positions build on this.
        QCOMPARE(column(0), (QStringList{"Backfill", "Excavation", "Formwork"}));
        QCOMPARE(column(6), (QStringList{"120.0%", "5.0%", "50.0%"}));
        QCOMPARE(column(8).at(0), QStringLiteral("تکمیل‌شده"));

        // As texts, "120.0%" would come before "5.0%" and leave the order unchanged, so the
        // ascending sort below tells the two kinds of comparison apart.
        auto* table = child<QTableView>("progress_table");
        table->sortByColumn(6, Qt::AscendingOrder);
        // Numbers, not texts: 5 < 50 < 120.
        QCOMPARE(column(0), (QStringList{"Excavation", "Formwork", "Backfill"}));
        // Column 5 holds the executed quantity: 500, 12 and 5. Sorted as text, 5 would come before
        // 12 in descending order.
        table->sortByColumn(5, Qt::DescendingOrder);
        QCOMPARE(column(0), (QStringList{"Formwork", "Backfill", "Excavation"}));

        // The percent chart marks the finished line in its own bar set.
        auto* percent = child<QChartView>("percent_chart")->chart();
        // value(0) yields null for an empty list and the cast yields null for another series type,
        // so the QVERIFY covers both cases.
        auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(percent->series().value(0));
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 2);
        // Categories run from the bottom up: the first line, Backfill, is the
        // top bar, and finished.
        QCOMPARE(bars->barSets()[1]->at(2), 120.0);
        // Both sets have an entry for each category, and a line puts 0 in the set it does not
        // belong to. Stacking then shows a single bar per line.
        QCOMPARE(bars->barSets()[0]->at(2), 0.0);
        QCOMPARE(bars->barSets()[0]->at(1), 5.0);  // Excavation, in progress

        // The row counts in the table's current order. After the descending sort on column 5, row
        // 0 is Formwork, not Backfill.
        dialog_->select_line(0);  // Formwork
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(QString::fromStdString(dialog_->chosen_line()->description1),
                 QStringLiteral("Formwork"));
        auto* cumulative = child<QChartView>("cumulative_chart")->chart();
        QVERIFY(cumulative->title().contains(QStringLiteral("Formwork")));
        auto* executed = qobject_cast<QLineSeries*>(cumulative->series().value(0));
        QVERIFY(executed);
        // The series is a running total, so its last point is 200 + 300 = 500. The contract series
        // stays comparable at 1000 on the same scale.
        QCOMPARE(executed->points().constLast().y(), 500.0);
        auto* contract = qobject_cast<QLineSeries*>(cumulative->series().value(1));
        QVERIFY(contract);
        QCOMPARE(contract->points().constFirst().y(), 1000.0);
        QVERIFY(!child<QChartView>("weekly_chart")->chart()->series().isEmpty());
        // The ten days count both ends of the range, 1403/01/01 and 1403/01/10. Formwork has two
        // reports, hence four reports for three rows.
        QCOMPARE(child<QLabel>("status_label")->text(),
                 QStringLiteral("✅ 3 ردیف از 4 گزارش در 10 روز"));
    }

    void a_group_narrows_the_lines() {
        set_range("1403/01/01", "1403/01/10");
        auto* level = child<QComboBox>("group_level_combo");
        level->setCurrentIndex(1);  // main groups
        QCOMPARE(child<QComboBox>("group_combo")->currentText(), QStringLiteral("M"));
        click("show_button");
        QCOMPARE(column(0).size(), 3);
        // The fixture's reports are under "M"; no report is under "S1" as a main group.
        child<QComboBox>("group_combo")->addItem(QStringLiteral("S1"));
        child<QComboBox>("group_combo")->setCurrentText(QStringLiteral("S1"));
        click("show_button");
        // The record has not been cleared since init(), so a count of one also shows that the
        // first click, with group M, raised no message.
        QCOMPARE(MessageBox::shown().size(), size_t(1));
    }

    void a_range_without_reports_says_so() {
        // 1402/12/29 is 2024-03-19, the day before the fixture's first report, so the range ends
        // just short of the data.
        set_range("1402/01/01", "1402/12/29");
        click("show_button");
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(
            MessageBox::shown()[0].text,
            QStringLiteral(
                "❌ هیچ داده‌ای در این بازه زمانی یافت نشد!"));
        QCOMPARE(column(0).size(), 0);
        click("pdf_button");
        QCOMPARE(
            MessageBox::shown().back().text,
            QStringLiteral("❌ هیچ داده‌ای برای خروجی وجود ندارد!"));
        // The export must stop before it asks for a file name, so no file dialog may have been
        // recorded.
        QVERIFY(FileDialog::asked().empty());
    }

    void exports_write_pdf_xlsx_and_a_png_per_chart() {
        set_range("1403/01/01", "1403/01/10");
        click("show_button");
        const auto pdf = out_->path() / "p.pdf";
        // The name is used up by the next file dialog, so each export queues its own just before
        // the click.
        FileDialog::setNextFileName(QString::fromStdString(pdf.string()));
        click("pdf_button");
        QCOMPARE(MessageBox::shown().back().title, QStringLiteral("موفقیت"));
        // The suggested name carries the range with dashes, since the slashes of the dates would
        // be read as folder separators.
        QCOMPARE(FileDialog::asked().back().initialName,
                 QStringLiteral("Progress_1403-01-01_to_1403-01-10.pdf"));
        QVERIFY(test_support::read_file(pdf).starts_with("%PDF"));

        const auto xlsx = out_->path() / "p.xlsx";
        FileDialog::setNextFileName(QString::fromStdString(xlsx.string()));
        click("excel_button");
        const report_fixture::Workbook book = report_fixture::read_xlsx(xlsx);
        // The sheet's data starts in row 5, one column to the right of the window's table: column
        // 0 becomes B and the percent in column 6 becomes H. The percent is stored as the number
        // 120, without the sign.
        QCOMPARE(book.at("B5"), std::string("Backfill"));
        QCOMPARE(book.at("H5"), std::string("120"));
        QVERIFY(test_support::find_zip_entry(xlsx, "xl/charts/chart1.xml"));

        FileDialog::setNextFileName(QString::fromStdString((out_->path() / "c.png").string()));
        click("png_button");
        // The chosen c.png serves only as a stem: each chart adds its own suffix before the
        // extension. A missing or unreadable file gives a null image and fails here.
        for (const char* name : {"c-percent.png", "c-cumulative.png", "c-weekly.png"}) {
            const QImage image(QString::fromStdString((out_->path() / name).string()));
            QVERIFY2(!image.isNull() && image.width() >= 1000, name);
        }
        QVERIFY(!std::filesystem::exists(out_->path() / "c.png"));

        // A cancelled save writes nothing and says so.
        for (const char* button : {"pdf_button", "excel_button", "png_button"}) {
            // The exports above left messages behind, so the record is emptied for each button.
            // The label is cleared at the end of each round for the same reason: an old text would
            // pass for the next button's own.
            MessageBox::clearShown();
            click(button);  // no file queued: the dialog is cancelled
            QVERIFY(MessageBox::shown().empty());
            QCOMPARE(child<QLabel>("status_label")->text(), QStringLiteral("❌ عملیات لغو شد"));
            child<QLabel>("status_label")->clear();
        }
    }

    // The window with 25 lines: the percent chart is as tall as its bars
    // and scrolls inside the window.
    void the_percent_chart_scrolls_with_many_lines() {
        std::vector<database::ProjectItem> items;
        std::vector<report_fixture::Row> rows;
        for (int i = 0; i < 25; ++i) {
            const std::string name =
                "حمل و اجرای تیرآهن IPE" + std::to_string(10 + i) + " - ردیف " + std::to_string(i);
            items.push_back({"M", "S1", "S2", name, "", "m3", "C-1", 100.0});
            // The percents run from 3 to 3 + 4 * 24 = 99, so none of these lines reaches 100.
            rows.push_back({"2024-03-20", std::string("A"), name, 3.0 + 4 * i});
        }
        std::cout.setstate(std::ios::failbit);
        test_support::session().catalogue().add_or_update_items(items);
        std::cout.clear();
        report_fixture::insert(rows);
        set_range("1403/01/01", "1403/01/10");
        click("show_button");
        auto* view = child<QChartView>("percent_chart");
        // 25 bars at 26 pixels come to 650. This is a lower bound, as init()'s reports fall in the
        // same range.
        QVERIFY(view->minimumHeight() >= 25 * 26);
        auto* scroll = child<QScrollArea>("percent_scroll");
        QCOMPARE(scroll->widget(), static_cast<QWidget*>(view));
        dialog_->resize(1400, 900);
        // Saves a picture only when the variable names a folder. Events are processed first so
        // that the resize has taken effect before the grab.
        if (const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS"); !dir.isEmpty()) {
            QCoreApplication::processEvents();
            dialog_->grab().save(dir + "/progress_window.png");
        }
    }

    // Many lines, an extreme percent and a range of years: every bar is
    // named and valued, the chart grows (scrolling in the window, over pages
    // in the PDF), and the weekly axes stay readable.
    void charts_stay_readable_with_many_lines_and_long_ranges() {
        namespace charts = ui::progress_charts;
        progress::ProgressReport report;
        report.start_date = "2020-03-21";
        report.end_date = "2025-03-20";
        report.range_days = 1826;
        report.report_count = 45;
        for (int i = 0; i < 45; ++i) {
            progress::ProgressLine line;
            line.description1 = "شرح کار شماره " + std::to_string(i + 1);
            line.unit = "m3";
            line.contract_quantity = 100;
            line.percent = i == 0 ? 103000.0 : i == 1 ? 7.59 : 40.0 + i;
            line.complete = *line.percent >= 100;
            line.daily = {{"2020-03-21", 0.5}, {"2024-06-01", 1}};
            report.lines.push_back(line);
        }
        // The chart belongs to no view here, so the test owns it and must delete it.
        std::unique_ptr<QChart> percent(charts::percent_chart(report));
        auto axes = percent->axes(Qt::Vertical);
        QCOMPARE(axes.size(), 2);
        QStringList names, values;
        // Names and values sit on two separate vertical axes, told apart by object name rather
        // than by their order in the list.
        for (QAbstractAxis* axis : axes) {
            auto* categories = qobject_cast<QBarCategoryAxis*>(axis);
            QVERIFY(categories);
            (axis->objectName() == "percent_values" ? values : names) = categories->categories();
        }
        QCOMPARE(names.size(), 45);
        QCOMPARE(values.size(), 45);
        QCOMPARE(values.constLast(), QStringLiteral("103,000.0٪"));  // the top bar
        QVERIFY(values.contains(QStringLiteral("7.6٪")));
        QVERIFY(charts::percent_chart_height(report) >= 45 * 26);
        // Three pages of 15 bars, each a page's height at most.
        const std::vector<QImage> pages = charts::percent_pages(report);
        QCOMPARE(pages.size(), size_t(3));
        // With 15 bars the limit is 140 + 26 * 15 = 530, compared with half the image's height.
        for (const QImage& page : pages)
            QVERIFY(page.height() / 2 <= 140 + 26 * int(charts::BARS_PER_PAGE));

        // 262 weeks on a document's width: the first weeks of some seasons
        // are named, a few names that fit side by side.
        std::unique_ptr<QChart> weekly(charts::weekly_chart(report.lines[1], report));
        auto* weeks = qobject_cast<QCategoryAxis*>(weekly->axes(Qt::Horizontal).value(0));
        QVERIFY(weeks);
        QVERIFY(weeks->count() >= 5 && weeks->count() <= 12);
        // Characters 5 and 6 of a yyyy/mm/dd label are the month. Months 01, 04, 07 and 10 open
        // the four seasons of the Persian year.
        for (const QString& name : weeks->categoriesLabels())
            QVERIFY2(QStringList({"01", "04", "07", "10"}).contains(name.mid(5, 2)),
                     qPrintable(name));
        // Weekly totals of 0.5 and 1: ticks with the decimals their interval
        // needs, not "0, 0, 0, 1, 1, 1".
        auto* amount = qobject_cast<QValueAxis*>(weekly->axes(Qt::Vertical).value(0));
        QVERIFY(amount);
        // There is one gap fewer than there are ticks: an axis from 0 to 1 with 5 ticks has an
        // interval of 0.25.
        const double interval = (amount->max() - amount->min()) / (amount->tickCount() - 1);
        QVERIFY(interval < 1);
        // Reads the digit after "%." in the label format, such as 2 in "%.2f". Printing the
        // interval with that many decimals and reading it back must lose nothing: 0.25 survives
        // two decimals but becomes 0 with none.
        const int decimals = amount->labelFormat().mid(2, 1).toInt();
        QCOMPARE(QString::number(interval, 'f', decimals).toDouble(), interval);
    }

    // Five years of Formwork, in the window as a clerk sees it: the date
    // axes name a few dates that fit side by side, the weekly bars stand
    // solid, and titles and legends are whole.
    void charts_of_a_long_range_keep_their_labels_apart() {
        std::vector<report_fixture::Row> rows;
        QDate day(2020, 3, 21);
        // One report every third day makes 600 rows, all inside the range set below.
        for (int i = 0; i < 1800; i += 3)
            rows.push_back({day.addDays(i).toString(Qt::ISODate).toStdString(), std::string("A"),
                            "Formwork", 0.5});
        report_fixture::insert(rows);
        dialog_->resize(1280, 860);
        set_range("1399/01/01", "1403/12/29");
        click("show_button");
        // The table is unsorted here, so row 0 is Backfill, the name the chart titles are checked
        // for.
        dialog_->select_line(0);
        // The checks below measure plotArea(), which is only meaningful once the pending resize
        // and layout events have run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (const char* name : {"cumulative_chart", "weekly_chart"}) {
            QChart* chart = child<QChartView>(name)->chart();
            auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
            QVERIFY(axis);
            // Whole dates, each at least its own width from the next.
            const QStringList names = axis->categoriesLabels();
            QVERIFY2(!names.isEmpty() && names.size() <= 12, qPrintable(names.join(' ')));
            // Pixels per axis unit, to turn the distance between two labels into a width on
            // screen. With 900 pixels over 300 units it is 3, so a label 60 pixels wide needs 20
            // units of room.
            const double per_unit = chart->plotArea().width() / (axis->max() - axis->min());
            const QFontMetricsF metrics(axis->labelsFont());
            for (qsizetype i = 0; i < names.size(); ++i) {
                QVERIFY(QRegularExpression(QStringLiteral("^14\\d\\d/\\d\\d/\\d\\d$|^13\\d\\d/"))
                            .match(names[i])
                            .hasMatch());
                // The first label has no neighbour before it to compare with.
                if (i > 0)
                    QVERIFY2((axis->endValue(names[i]) - axis->endValue(names[i - 1])) * per_unit >=
                                 metrics.horizontalAdvance(names[i]),
                             qPrintable(names.join(' ')));
            }
            // The title's two lines each fit the chart: what, then the line.
            const QStringList title = chart->title().split(QStringLiteral("<br>"));
            QCOMPARE(title.size(), 2);
            QCOMPARE(title[1], QStringLiteral("Backfill"));
            const QFontMetricsF title_metrics(chart->titleFont());
            for (const QString& line : title)
                QVERIFY(title_metrics.horizontalAdvance(line) < chart->plotArea().width() + 60);
        }
        // Solid weekly bars: outlined in their own colour.
        QChart* weekly = child<QChartView>("weekly_chart")->chart();
        auto* bars = qobject_cast<QBarSeries*>(weekly->series().value(0));
        QVERIFY(bars);
        // Some 260 weeks share a window 1280 pixels wide, which leaves under 5 pixels for each
        // bar. An outline in another colour would cover much of that.
        QCOMPARE(bars->barSets()[0]->borderColor(), bars->barSets()[0]->color());
        QVERIFY(bars->barWidth() >= 0.9);
        // The legend's entries are short enough to stand side by side.
        QChart* cumulative = child<QChartView>("cumulative_chart")->chart();
        const QFontMetricsF legend_metrics(cumulative->legend()->font());
        double legend_width = 0;
        // Adds 30 pixels to each label for its colour mark and spacing, so the sum estimates the
        // legend laid out in one row.
        for (QLegendMarker* marker : cumulative->legend()->markers())
            legend_width += legend_metrics.horizontalAdvance(marker->label()) + 30;
        QVERIFY2(legend_width < cumulative->plotArea().width(),
                 qPrintable(QString::number(legend_width)));
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestProgressWindow)
#include "test_progress_dialog.moc"
