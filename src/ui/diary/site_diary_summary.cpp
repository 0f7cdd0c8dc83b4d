// The site diary window's summary of a date range (its tables and the daily
// headcount chart) and the exports of both documents, written off the
// window thread.

#include "ui/diary/site_diary_window.hpp"
#include "store/sign_off.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/diary/site_diary_cells.hpp"
#include "charts/date_ticks.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/site_report.hpp"
#include "store/report_rules.hpp"
#include "store/site_diary.hpp"
#include "ui/support/background_work.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include "charts/date_ticks.hpp"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace ui {

using namespace site_diary_cells;

namespace {

QString jalali(const std::string& stored) { return q(date_utils::to_jalali_display(stored)); }

// The number of columns comes from the headers. load_summary fills the cells by position, so the
// order of the headers given here must match the order of the texts it passes to set_row.
QTableWidget* figure_table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setFont(style::arial(10));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    return table;
}

// The daily headcount as a line over the range's recorded days, with Jalali
// dates under about eight of them.
QChart* headcount_chart(const database::SiteSummary& s) {
    // The horizontal position is an entry's index, not its date, so days without an entry leave no
    // gap: entries for the 1st, 2nd and 9th stand at 0, 1 and 2, evenly spaced.
    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("نفرات روزانه"));
    chart->setTitleFont(style::nazanin(12, true));
    chart->legend()->hide();
    auto* series = new QLineSeries(chart);
    std::int64_t top = 0;
    for (std::size_t i = 0; i < s.daily_headcount.size(); ++i) {
        series->append(static_cast<double>(i), static_cast<double>(s.daily_headcount[i].headcount));
        top = std::max(top, s.daily_headcount[i].headcount);
    }
    // Point markers are drawn for up to 40 entries; a longer range shows the line alone.
    series->setPointsVisible(s.daily_headcount.size() <= 40);
    chart->addSeries(series);
    auto* x = new QCategoryAxis(chart);
    // By default a category label sits in the middle of its interval; this puts each date right at
    // its own point.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const std::size_t n = s.daily_headcount.size();
    // The count is turned into a double before 1 is taken off, since an unsigned 0 would wrap
    // round. With no entry or just one, the range is still 0 to 1 and never has zero width; 30
    // entries give 0 to 29.
    x->setRange(0, std::max<double>(1, static_cast<double>(n) - 1));
    x->setLabelsFont(style::arial(8));
    // Whole dates, never cut to "140…": as many as fit side by side.
    x->setTruncateLabels(false);
    auto* y = new QValueAxis(chart);
    // Leaves a tenth of headroom above the highest day, so 50 people give an upper end of 55
    // before rounding. A range with nobody on site counts as 1, which keeps the axis from
    // collapsing. applyNiceNumbers then moves the ends to round tick values.
    y->setRange(0, static_cast<double>(std::max<std::int64_t>(top, 1)) * 1.1);
    y->applyNiceNumbers();
    y->setLabelFormat("%d");
    y->setTitleText(QStringLiteral("نفر"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Axes can be attached only after both they and the series have been added to the chart.
    // Without this step the line would not follow the ranges set above.
    series->attachAxis(x);
    series->attachAxis(y);
    std::vector<date_ticks::Entry> dates;
    // Uses the same index as the series points, so a label falls under its own day. All the dates
    // are handed over, and the fitting step picks those to show.
    for (std::size_t i = 0; i < n; ++i) {
        dates.push_back({static_cast<double>(i), jalali(s.daily_headcount[i].work_date)});
    }
    date_ticks::fit(chart, x, std::move(dates));
    return chart;
}

// Asks where to save a PDF or a workbook named `name` at first; empty when
// the user cancels.
QString ask_document_path(QWidget* parent, bool pdf, const QString& name) {
    return pdf ? FileDialog::getSaveFileName(parent, {}, QStringLiteral("pdf"),
                                             QStringLiteral("PDF files (*.pdf)"), name + ".pdf")
               : FileDialog::getSaveFileName(parent, {}, QStringLiteral("xlsx"),
                                             QStringLiteral("Excel files (*.xlsx)"),
                                             name + ".xlsx");
}

}  // namespace

// Builds the page and fills in a default range but reads nothing from the store. The tables, the
// label and the chart stay empty until load_summary runs.
QWidget* SiteDiaryWindow::create_summary_tab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout();
    layout->addLayout(bar);
    // Captures the local layout and page by reference, which is fine only because it is called
    // within this function and never stored.
    const auto date_field = [&](const QString& label, const char* name) {
        bar->addWidget(style::label(label, style::nazanin(11, true), {}, page));
        auto* entry = new QLineEdit(page);
        entry->setObjectName(name);
        entry->setFont(style::arial(11));
        entry->setFixedWidth(style::char_width(entry, 14));
        bar->addWidget(entry);
        return entry;
    };
    summary_from_ = date_field(QStringLiteral("📅 از تاریخ:"), "summary_from_entry");
    summary_to_ = date_field(QStringLiteral("📅 تا تاریخ:"), "summary_to_entry");
    const QDate today = QDate::currentDate();
    summary_to_->setText(jalali(today.toString("yyyy-MM-dd").toStdString()));
    // Going back 29 days gives 30 days with both ends counted: if today is the 30th of a month,
    // the range starts on the 1st.
    summary_from_->setText(jalali(today.addDays(-29).toString("yyyy-MM-dd").toStdString()));
    const auto add_button = [&](const QString& text, const char* color, const char* name) {
        auto* b = style::button(text, color, style::nazanin(10, true), 10, 4, page);
        b->setObjectName(name);
        // As with the photo buttons, this keeps Enter in a date entry from pressing one of them
        // when the window is a dialog.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    connect(add_button(QStringLiteral("🔄 نمایش خلاصه"), style::RELOAD, "summary_show_button"),
            &QPushButton::clicked, this, &SiteDiaryWindow::load_summary);
    connect(add_button(QStringLiteral("📄 خلاصه PDF"), style::DELETE, "summary_pdf_button"),
            &QPushButton::clicked, this, [this] { export_summary(true); });
    connect(add_button(QStringLiteral("📊 خلاصه Excel"), style::SAVE, "summary_excel_button"),
            &QPushButton::clicked, this, [this] { export_summary(false); });
    bar->addStretch(1);

    summary_label_ = style::label({}, style::nazanin(11, true), style::HEADING, page);
    summary_label_->setObjectName("summary_label");
    summary_label_->setWordWrap(true);
    layout->addWidget(summary_label_);

    auto* splitter = new QSplitter(Qt::Horizontal, page);
    layout->addWidget(splitter, 1);
    auto* figures = new QTabWidget(splitter);
    figures->setObjectName("summary_figures");
    summary_trades_ = figure_table(
        figures, "summary_trades_table",
        {QStringLiteral("تخصص"), QStringLiteral("نفر-روز"), QStringLiteral("نفر-ساعت")});
    summary_companies_ = figure_table(
        figures, "summary_companies_table",
        {QStringLiteral("پیمانکار"), QStringLiteral("نفر-روز"), QStringLiteral("نفر-ساعت")});
    summary_equipment_ = figure_table(figures, "summary_equipment_table",
                                      {QStringLiteral("ماشین‌آلات"),
                                       QStringLiteral("ساعت کار"), QStringLiteral("ساعت توقف")});
    summary_materials_ =
        figure_table(figures, "summary_materials_table",
                     {QStringLiteral("مصالح"), QStringLiteral("واحد"), QStringLiteral("مقدار")});
    summary_events_ = figure_table(figures, "summary_events_table",
                                   {QStringLiteral("تاریخ"), QStringLiteral("نوع"),
                                    QStringLiteral("شرح"), QStringLiteral("ساعت")});
    figures->addTab(summary_trades_, QStringLiteral("تخصص‌ها"));
    figures->addTab(summary_companies_, QStringLiteral("پیمانکاران"));
    figures->addTab(summary_equipment_, QStringLiteral("ماشین‌آلات"));
    figures->addTab(summary_materials_, QStringLiteral("مصالح"));
    figures->addTab(summary_events_, QStringLiteral("رویدادها"));
    // A chart view starts out with an empty chart of its own, so load_summary always has an old
    // chart to replace, even on its first run.
    headcount_chart_ = new QChartView(splitter);
    headcount_chart_->setObjectName("headcount_chart");
    headcount_chart_->setRenderHint(QPainter::Antialiasing);
    headcount_chart_->setMinimumWidth(420);
    headcount_chart_->setLayoutDirection(Qt::LeftToRight);  // the axes read left to right
    splitter->addWidget(figures);
    splitter->addWidget(headcount_chart_);
    return page;
}

// Checks the range, reads the summary in the background and only then redraws the tab. A bad date,
// a cancel or a failed read returns before any table is touched, so the figures shown before stay
// in place.
void SiteDiaryWindow::load_summary() {
    const std::optional<std::string> from =
        report_rules::stored_date(summary_from_->text().trimmed());
    const std::optional<std::string> to = report_rules::stored_date(summary_to_->text().trimmed());
    if (!from || !to) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ تاریخ وارد شده معتبر نیست!"));
        return;
    }
    // Compares the dates as text, which matches date order because the stored form puts the year
    // first at a fixed width: "2024-09-30" sorts before "2024-10-01". The displayed text must not
    // be compared in its place.
    if (*from > *to) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ تاریخ شروع نباید بعد از تاریخ پایان باشد!"));
        return;
    }
    try {
        // summary_ is assigned only when the run returns normally, so it keeps its former content
        // after a cancel or an error. The lambda may borrow the two dates because this call waits
        // for it.
        summary_ =
            run_with_progress(this, QStringLiteral("⏳ در حال خواندن خلاصه دوره..."),
                              [&](Work&) { return session_.diary().get_site_summary(*from, *to); });
    } catch (const WorkCancelled&) {
        return;
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"), error_text({}, e));
        return;
    }
    const database::SiteSummary& s = summary_;
    // The total is summed from the trades alone; the man-days listed by company are not added to
    // it.
    double man_days = 0;
    for (const auto& t : s.trades)
        man_days += t.man_days;
    // The first arg call fills two places at once, and each later one fills the lowest number
    // still left. The order of the calls therefore has to follow the numbers in the text, not
    // where they stand in the sentence.
    summary_label_->setText(
        QStringLiteral(
            "از %1 تا %2: %3 روز ثبت‌شده — %4 نفر-روز — %5 روز و "
            "%6 ساعت توقف به علت هوا — %7 رویداد")
            .arg(jalali(s.from_date), jalali(s.to_date))
            .arg(s.recorded_days)
            .arg(number_text(man_days))
            .arg(s.weather_days_lost)
            .arg(number_text(s.weather_hours_lost))
            .arg(s.events.size()));
    // The rows below are appended, so without this a second load would add its figures beneath
    // those of the first.
    for (QTableWidget* t : {summary_trades_, summary_companies_, summary_equipment_,
                            summary_materials_, summary_events_}) {
        t->setRowCount(0);
    }
    for (const auto& t : s.trades)
        set_row(summary_trades_, {q(t.trade), number_text(t.man_days), number_text(t.man_hours)});
    for (const auto& c : s.companies)
        set_row(summary_companies_,
                {q(c.company), number_text(c.man_days), number_text(c.man_hours)});
    for (const auto& e : s.equipment)
        set_row(summary_equipment_,
                {q(e.equipment), number_text(e.working_hours), number_text(e.idle_hours)});
    for (const auto& m : s.materials)
        set_row(summary_materials_, {q(m.material), q(m.unit), number_text(m.quantity)});
    for (const auto& e : s.events)
        set_row(summary_events_,
                {jalali(e.work_date), q(e.kind), q(e.text), number_text(e.hours_lost)});
    // setChart gives up ownership of the previous chart without deleting it. The old pointer must
    // be taken before the swap and deleted after it; otherwise each load would leave a chart
    // behind, or the view would briefly point at a deleted one.
    QChart* old = headcount_chart_->chart();
    headcount_chart_->setChart(headcount_chart(s));
    delete old;
}

// Exports the day as the store holds it, for the date shown. Nothing is taken from the window's
// tables, hence the notice about unsaved changes.
void SiteDiaryWindow::export_report(bool pdf) {
    const std::optional<std::string> date = shown_date();
    if (!date) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ تاریخ وارد شده معتبر نیست!"));
        return;
    }
    // Only informs: the export goes on after the message. A read-only window gets no notice, even
    // when dirty_ is set.
    if (dirty_ && !read_only_) {
        MessageBox::information(
            this, QStringLiteral("گزارش روزانه"),
            QStringLiteral("ℹ️ گزارش از اطلاعات ذخیره‌شده ساخته "
                           "می‌شود؛ "
                           "تغییرات ذخیره‌نشده "
                           "در آن نیست."));
    }
    // A slash would be read as a folder separator in the proposed file name, so a date shown as
    // 1403/05/12 becomes 1403-05-12.
    const QString name = QStringLiteral("site_report_") + jalali(*date).replace('/', '-');
    const QString path = ask_document_path(this, pdf, name);
    if (path.isEmpty()) {
        set_status(QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
        return;
    }
    // The job may capture locals by reference because write_document returns only once it has
    // ended. The four texts are, in order, the message when nothing is recorded, the success
    // message with the path, the status line, and the lead of an error message.
    write_document(
        QStringLiteral("⏳ در حال ساخت گزارش روزانه کارگاه..."),
        [&](Work& work) {
            const database::SiteDayReport report = session_.diary().get_site_day_report(*date);
            // A day counts as missing only if it has neither a diary entry nor work, so a day with
            // work alone is still exported. Returning false before any generator is called means
            // no file is written for a missing day.
            if (!report.diary.recorded && report.work.empty()) {
                return false;
            }
            // The last chance to cancel before the file is written; the generators are not given
            // `work`, so a cancel after this point is not seen by them.
            work.stop_if_cancelled();
            if (pdf) {
                // The sign-off details go into the PDF only; the workbook is made from the report
                // alone.
                report_generator::generate_site_report_pdf(
                    report, to_path(path),
                    session_.sign_off().printed({database::SignedKind::site_day, *date, 0}));
            } else {
                report_generator::generate_site_report_excel(report, to_path(path));
            }
            return true;
        },
        {QStringLiteral(
             "❌ برای این روز دفتر روزانه‌ای ثبت نشده است!"),
         QStringLiteral("✅ گزارش روزانه کارگاه در %1 ذخیره شد.").arg(path),
         QStringLiteral("✅ گزارش روزانه کارگاه ذخیره شد"),
         QStringLiteral("❌ خطا در ساخت گزارش: ")});
}

// Reads the range from the date entries and queries the store again, without using summary_. The
// file therefore follows the entries as they stand now, even if they were edited after the last
// load or no summary was ever shown.
void SiteDiaryWindow::export_summary(bool pdf) {
    const std::optional<std::string> from =
        report_rules::stored_date(summary_from_->text().trimmed());
    const std::optional<std::string> to = report_rules::stored_date(summary_to_->text().trimmed());
    // The order of the tests matters: the dates are dereferenced only once both are known to be
    // there. One message covers a bad date and a reversed range.
    if (!from || !to || *from > *to) {
        MessageBox::error(this, QStringLiteral("خطا"), QStringLiteral("❌ بازه تاریخ معتبر نیست!"));
        return;
    }
    const QString name = QStringLiteral("site_summary_%1_%2")
                             .arg(jalali(*from).replace('/', '-'), jalali(*to).replace('/', '-'));
    const QString path = ask_document_path(this, pdf, name);
    if (path.isEmpty()) {
        set_status(QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
        return;
    }
    write_document(
        QStringLiteral("⏳ در حال ساخت خلاصه دوره..."),
        [&](Work& work) {
            const database::SiteSummary summary = session_.diary().get_site_summary(*from, *to);
            // An empty range is found only here, after a path has been chosen, and ends the job
            // before a file is made.
            if (summary.recorded_days == 0) {
                return false;
            }
            work.stop_if_cancelled();
            if (pdf) {
                report_generator::generate_site_summary_pdf(summary, to_path(path));
            } else {
                report_generator::generate_site_summary_excel(summary, to_path(path));
            }
            return true;
        },
        {QStringLiteral(
             "❌ در این بازه زمانی دفتر روزانه‌ای ثبت نشده "
             "است!"),
         QStringLiteral("✅ خلاصه دوره در %1 ذخیره شد.").arg(path),
         QStringLiteral("✅ خلاصه دوره ذخیره شد"), QStringLiteral("❌ خطا در ساخت خلاصه: ")});
}

// The common ending of both exports. The job returns true once the file is written and false when
// there was nothing to write; cancelling and failures arrive as exceptions. The job runs off the
// window thread and must not touch widgets, so the messages and the status line are all handled
// here, after it has ended.
void SiteDiaryWindow::write_document(const QString& busy, const std::function<bool(Work&)>& job,
                                     const DocumentTexts& texts) {
    try {
        if (!run_with_progress(this, busy, job)) {
            MessageBox::error(this, QStringLiteral("خطا"), texts.nothing_recorded);
            return;
        }
        MessageBox::information(this, QStringLiteral("موفقیت"), texts.saved);
        set_status(texts.saved_status, style::GREEN);
    } catch (const WorkCancelled&) {
        set_status(QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"), error_text(texts.failure_lead, e));
    }
}

}  // namespace ui
