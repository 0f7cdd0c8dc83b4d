#include "charts/progress_charts.hpp"

#include "charts/date_ticks.hpp"
#include "charts/fonts.hpp"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace ui::progress_charts {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

const QColor BLUE_BAR(0x34, 0x98, 0xDB);
const QColor DONE_BAR(0x27, 0xAE, 0x60);
const QColor CONTRACT_LINE(0xE7, 0x4C, 0x3C);
const QColor WEEK_BAR(0x1F, 0x6F, 0xB2);

// Long descriptions are cut so that the bars keep their room.
QString short_label(const std::string& text) {
    const QString label = qs(text);
    return label.size() > 32 ? label.left(31) + QStringLiteral("…") : label;
}

// A bar's name: a long description keeps its beginning and its end, where
// descriptions of one kind differ ("حمل و اجرای…ردیف ۱۴").
QString bar_name(const std::string& text) {
    constexpr qsizetype LIMIT = 26;
    const QString label = qs(text);
    if (label.size() <= LIMIT)
        return label;
    return label.left(LIMIT / 2).trimmed() + QStringLiteral("…") +
           label.right(LIMIT / 2 - 1).trimmed();
}

QChart* new_chart(const QString& title) {
    auto* chart = new QChart();
    chart->setTitle(title.toHtmlEscaped());
    chart->setTitleFont(fonts::nazanin(12, true));
    chart->legend()->setFont(fonts::nazanin(10));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setBackgroundVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

void style_axis(QAbstractAxis* axis, const QString& title = {}) {
    axis->setLabelsFont(fonts::nazanin(9));
    axis->setTitleFont(fonts::nazanin(10, true));
    if (!title.isEmpty())
        axis->setTitleText(title);
    // Descriptions and dates are worth their room; the plot gives way.
    axis->setTruncateLabels(false);
}

// A value axis from 0 to a round number above `top`, its labels with as
// many decimals as its tick interval needs (0, 0.5, 1, 1.5 rather than
// 0, 0, 1, 1).
QValueAxis* value_axis(double top, const QString& title, const QString& suffix = {}) {
    auto* axis = new QValueAxis();
    axis->setRange(0, top > 0 ? top * 1.08 : 1);
    axis->applyNiceNumbers();
    const double interval = (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1);
    int decimals = 0;
    while (decimals < 6 && interval > 0) {
        const double scaled = interval * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            break;
        ++decimals;
    }
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f") +
                         suffix);
    style_axis(axis, title);
    return axis;
}

// A percent as the value label of a bar: one decimal, thousands grouped,
// never in exponent form ("7.6٪", "103,000.0٪").
QString percent_label(double percent) {
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(percent, 'f', 1) + QStringLiteral("٪");
}

// The lines that have a percent, in the table's order.
std::vector<const progress::ProgressLine*> percent_lines(const progress::ProgressReport& report) {
    std::vector<const progress::ProgressLine*> lines;
    for (const progress::ProgressLine& line : report.lines)
        if (line.percent)
            lines.push_back(&line);
    return lines;
}

double top_percent(const std::vector<const progress::ProgressLine*>& lines) {
    double top = 100;
    for (const progress::ProgressLine* line : lines)
        top = std::max(top, *line->percent);
    return top;
}

int height_for_bars(std::size_t bars) { return std::max(260, 140 + 26 * static_cast<int>(bars)); }

// The bars of `lines`, on a percent axis up to `top` (shared by the pages
// of one chart). Each bar's value stands in a column beyond the bars' far
// end, where a short bar cannot cut it.
QChart* percent_bars(const std::vector<const progress::ProgressLine*>& lines, double top,
                     const QString& title) {
    QChart* chart = new_chart(title);
    auto* going = new QBarSet(QStringLiteral("در جریان"));
    auto* done = new QBarSet(QStringLiteral("تکمیل‌شده (۱۰۰٪ و بیشتر)"));
    going->setColor(BLUE_BAR);
    done->setColor(DONE_BAR);
    QStringList categories;
    QStringList values;
    for (const progress::ProgressLine* line : lines) {
        QString label = bar_name(line->description1);
        // Two units of one description are two bars; the unit tells them apart.
        label += QStringLiteral(" (%1)").arg(qs(line->unit));
        while (categories.contains(label))
            label += QChar(0x200C);
        QString value = percent_label(*line->percent);
        while (values.contains(value))
            value += QChar(0x200C);
        // Bar categories run from the bottom up: prepend to keep the
        // table's first line at the top.
        categories.prepend(label);
        values.prepend(value);
        going->insert(0, line->complete ? 0.0 : *line->percent);
        done->insert(0, line->complete ? *line->percent : 0.0);
    }
    auto* series = new QHorizontalStackedBarSeries();
    series->append(going);
    series->append(done);
    chart->addSeries(series);

    auto* names = new QBarCategoryAxis();
    names->append(categories);
    style_axis(names);
    // The axis measures a mixed Persian and Latin name narrower than it is
    // drawn; a wider margin keeps the name's first letters on the chart.
    chart->setMargins(chart->margins() + QMargins(0, 0, 80, 0));
    chart->addAxis(names, Qt::AlignRight);
    series->attachAxis(names);
    auto* figures = new QBarCategoryAxis();
    figures->setObjectName(QStringLiteral("percent_values"));
    figures->append(values);
    style_axis(figures);
    figures->setGridLineVisible(false);
    chart->addAxis(figures, Qt::AlignLeft);
    series->attachAxis(figures);

    auto* percent = value_axis(top, QStringLiteral("درصد پیشرفت"), QStringLiteral("%%"));
    percent->setReverse(true);  // bars grow from the right
    chart->addAxis(percent, Qt::AlignBottom);
    series->attachAxis(percent);
    // A bar set with no bar (nothing done yet, or nothing in progress) has
    // no place in the legend.
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    const QList<QBarSet*> sets = series->barSets();
    for (qsizetype i = 0; i < markers.size() && i < sets.size(); ++i) {
        bool any = false;
        for (qsizetype k = 0; k < sets[i]->count(); ++k)
            any = any || sets[i]->at(static_cast<int>(k)) > 0;
        markers[i]->setVisible(any);
    }
    return chart;
}

const QString PERCENT_TITLE = QStringLiteral("درصد پیشرفت هر شرح کار");

// A chart of one line: what it shows, and under it the line's description,
// so that a narrow chart keeps both whole.
QChart* line_chart(const QString& what, const progress::ProgressLine& line) {
    QChart* chart = new_chart(what);
    chart->setTitle(QStringLiteral("%1<br>%2")
                        .arg(what.toHtmlEscaped(), short_label(line.description1).toHtmlEscaped()));
    return chart;
}

QString unit_title(const progress::ProgressLine& line) {
    return QStringLiteral("مقدار (%1)").arg(qs(line.unit));
}

}  // namespace

int percent_chart_height(const progress::ProgressReport& report) {
    return height_for_bars(percent_lines(report).size());
}

QChart* percent_chart(const progress::ProgressReport& report) {
    const std::vector<const progress::ProgressLine*> lines = percent_lines(report);
    if (lines.empty()) {
        return new_chart(QStringLiteral("درصد پیشرفت: مقدار قرارداد هیچ ردیفی معلوم نیست"));
    }
    return percent_bars(lines, top_percent(lines), PERCENT_TITLE);
}

std::vector<QImage> percent_pages(const progress::ProgressReport& report) {
    const std::vector<const progress::ProgressLine*> lines = percent_lines(report);
    if (lines.empty()) {
        return {render(percent_chart(report), QSize(1000, height_for_bars(0)))};
    }
    const double top = top_percent(lines);
    const std::size_t pages = (lines.size() + BARS_PER_PAGE - 1) / BARS_PER_PAGE;
    // The bars are shared evenly, so that the last page is not a stub.
    const std::size_t per_page = (lines.size() + pages - 1) / pages;
    std::vector<QImage> images;
    for (std::size_t first = 0; first < lines.size(); first += per_page) {
        const std::vector<const progress::ProgressLine*> part(
            lines.begin() + static_cast<std::ptrdiff_t>(first),
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), first + per_page)));
        const QString title = pages == 1 ? PERCENT_TITLE
                                         : QStringLiteral("%1 (%2 از %3)")
                                               .arg(PERCENT_TITLE)
                                               .arg(images.size() + 1)
                                               .arg(pages);
        images.push_back(
            render(percent_bars(part, top, title), QSize(1000, height_for_bars(part.size()))));
    }
    return images;
}

QChart* cumulative_chart(const progress::ProgressLine& line,
                         const progress::ProgressReport& report) {
    QChart* chart = line_chart(QStringLiteral("مقدار اجرا شده تجمعی"), line);
    const std::vector<progress::Point> points =
        progress::cumulative_series(line, report.start_date);
    const int last_day = std::max(report.range_days - 1, 1);

    auto* executed = new QLineSeries();
    executed->setName(QStringLiteral("اجرا شده"));
    // Steps: the total holds until the next day with reports.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            executed->append(points[i].day, points[i - 1].value);
        executed->append(points[i].day, points[i].value);
    }
    executed->append(last_day, points.back().value);
    QPen pen(BLUE_BAR);
    pen.setWidthF(2.5);
    executed->setPen(pen);
    chart->addSeries(executed);

    double top = points.back().value;
    QLineSeries* contract = nullptr;
    if (line.contract_quantity && line.percent) {
        contract = new QLineSeries();
        contract->setName(QStringLiteral("قرارداد: %1").arg(qs(progress::contract_text(line))));
        contract->append(0, *line.contract_quantity);
        contract->append(last_day, *line.contract_quantity);
        QPen dashed(CONTRACT_LINE);
        dashed.setWidthF(2);
        dashed.setStyle(Qt::DashLine);
        contract->setPen(dashed);
        chart->addSeries(contract);
        top = std::max(top, *line.contract_quantity);
    }

    // Jalali dates on the time axis, as many as fit side by side.
    auto* days = new QCategoryAxis();
    days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    days->setRange(0, last_day);
    style_axis(days, QStringLiteral("تاریخ"));
    days->setReverse(true);
    chart->addAxis(days, Qt::AlignBottom);
    std::vector<date_ticks::Entry> dates;
    for (int day = 0; day <= last_day; ++day) {
        dates.push_back(
            {static_cast<double>(day), qs(progress::jalali_after(report.start_date, day))});
    }
    date_ticks::fit(chart, days, std::move(dates));
    auto* amount = value_axis(top, unit_title(line));
    chart->addAxis(amount, Qt::AlignRight);
    for (QLineSeries* s : {executed, contract}) {
        if (!s)
            continue;
        s->attachAxis(days);
        s->attachAxis(amount);
    }
    return chart;
}

QChart* weekly_chart(const progress::ProgressLine& line, const progress::ProgressReport& report) {
    QChart* chart = line_chart(QStringLiteral("تولید هفتگی"), line);
    const std::vector<progress::WeekTotal> weeks =
        progress::weekly_production(line, report.start_date, report.end_date);
    auto* set = new QBarSet(QStringLiteral("مقدار اجرا شده در هفته"));
    // Outlined in their own colour: a thin bar of a long range stays solid
    // instead of a pale line between white edges.
    set->setColor(WEEK_BAR);
    set->setBorderColor(WEEK_BAR);
    double top = 0;
    for (const progress::WeekTotal& w : weeks) {
        *set << w.quantity;
        top = std::max(top, w.quantity);
    }
    auto* series = new QBarSeries();
    series->setBarWidth(0.9);
    series->append(set);
    chart->addSeries(series);
    // The bars stand at 0, 1, 2, …; a week's date is named under its bar,
    // on as many bars as the names fit side by side.
    const int count = static_cast<int>(weeks.size());
    auto* axis = new QCategoryAxis();
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(-0.5, std::max(count, 1) - 0.5);
    style_axis(axis, QStringLiteral("هفته (آغاز از شنبه)"));
    axis->setReverse(true);  // time runs from the right
    axis->setGridLineVisible(false);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    std::vector<date_ticks::Entry> dates;
    for (int i = 0; i < count; ++i) {
        dates.push_back({static_cast<double>(i), qs(weeks[static_cast<std::size_t>(i)].label)});
    }
    date_ticks::fit(chart, axis, std::move(dates), {1, 2, 4});
    auto* amount = value_axis(top, unit_title(line));
    chart->addAxis(amount, Qt::AlignRight);
    series->attachAxis(amount);
    chart->legend()->setVisible(false);
    return chart;
}

QImage render(QChart* chart, QSize size) {
    QChartView view(chart);  // owns the chart from here on
    view.setRenderHint(QPainter::Antialiasing);
    view.setLayoutDirection(Qt::RightToLeft);
    view.resize(size);
    // The chart lays itself out from the event loop, once its view is shown.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::processEvents();
    // Laid out once, the date axes fit their names to the plot; then once more.
    QCoreApplication::processEvents();
    QImage image(size * 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view.scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), chart->geometry());
    painter.end();
    return image;
}

std::vector<QImage> document_charts(const progress::ProgressReport& report,
                                    const progress::ProgressLine& line) {
    std::vector<QImage> images = percent_pages(report);
    images.push_back(render(cumulative_chart(line, report), QSize(1000, 480)));
    images.push_back(render(weekly_chart(line, report), QSize(1000, 480)));
    return images;
}

}  // namespace ui::progress_charts
