#include "charts/progress_charts.hpp"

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

// Long descriptions are cut so that the bars keep their room.
QString short_label(const std::string& text) {
    const QString label = qs(text);
    return label.size() > 32 ? label.left(31) + QStringLiteral("…") : label;
}

QChart* new_chart(const QString& title) {
    auto* chart = new QChart();
    chart->setTitle(title);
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
    if (!title.isEmpty()) axis->setTitleText(title);
    // Descriptions and dates are worth their room; the plot gives way.
    axis->setTruncateLabels(false);
}

// A value axis from 0 to a round number above `top`.
QValueAxis* value_axis(double top, const QString& title) {
    auto* axis = new QValueAxis();
    axis->setRange(0, top > 0 ? top * 1.08 : 1);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    style_axis(axis, title);
    return axis;
}

QString unit_title(const progress::ProgressLine& line) {
    return QStringLiteral("مقدار (%1)").arg(qs(line.unit));
}

}  // namespace

int percent_chart_height(const progress::ProgressReport& report) {
    const auto bars = std::count_if(report.lines.begin(), report.lines.end(),
                                    [](const progress::ProgressLine& l) { return l.percent.has_value(); });
    return std::clamp(140 + 26 * static_cast<int>(bars), 260, 1400);
}

QChart* percent_chart(const progress::ProgressReport& report) {
    QChart* chart = new_chart(QStringLiteral("درصد پیشرفت هر شرح کار"));
    auto* going = new QBarSet(QStringLiteral("در جریان"));
    auto* done = new QBarSet(QStringLiteral("تکمیل‌شده (۱۰۰٪ و بیشتر)"));
    going->setColor(BLUE_BAR);
    done->setColor(DONE_BAR);
    QStringList categories;
    double top = 100;
    for (const progress::ProgressLine& line : report.lines) {
        if (!line.percent) continue;
        QString label = short_label(line.description1);
        // Two units of one description are two bars; the unit tells them apart.
        label += QStringLiteral(" (%1)").arg(qs(line.unit));
        while (categories.contains(label)) label += QChar(0x200C);
        // Bar categories run from the bottom up: prepend to keep the
        // table's first line at the top.
        categories.prepend(label);
        going->insert(0, line.complete ? 0.0 : *line.percent);
        done->insert(0, line.complete ? *line.percent : 0.0);
        top = std::max(top, *line.percent);
    }
    if (categories.isEmpty()) {
        chart->setTitle(QStringLiteral("درصد پیشرفت: مقدار قرارداد هیچ ردیفی معلوم نیست"));
        return chart;
    }
    auto* series = new QHorizontalStackedBarSeries();
    series->append(going);
    series->append(done);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value٪"));
    series->setLabelsPrecision(3);
    chart->addSeries(series);

    auto* names = new QBarCategoryAxis();
    names->append(categories);
    style_axis(names);
    chart->addAxis(names, Qt::AlignRight);
    series->attachAxis(names);

    auto* percent = value_axis(top, QStringLiteral("درصد پیشرفت"));
    percent->setLabelFormat(QStringLiteral("%.0f%%"));
    percent->setReverse(true);  // bars grow from the right
    chart->addAxis(percent, Qt::AlignBottom);
    series->attachAxis(percent);
    // A bar set with no bar (nothing done yet, or nothing in progress) has
    // no place in the legend.
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    const QList<QBarSet*> sets = series->barSets();
    for (qsizetype i = 0; i < markers.size() && i < sets.size(); ++i) {
        bool any = false;
        for (qsizetype k = 0; k < sets[i]->count(); ++k) any = any || sets[i]->at(k) > 0;
        markers[i]->setVisible(any);
    }
    return chart;
}

QChart* cumulative_chart(const progress::ProgressLine& line, const progress::ProgressReport& report) {
    QChart* chart = new_chart(QStringLiteral("مقدار اجرا شده تجمعی: %1").arg(short_label(line.description1)));
    const std::vector<progress::Point> points = progress::cumulative_series(line, report.start_date);
    const int last_day = std::max(report.range_days - 1, 1);

    auto* executed = new QLineSeries();
    executed->setName(QStringLiteral("اجرا شده تجمعی"));
    // Steps: the total holds until the next day with reports.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) executed->append(points[i].day, points[i - 1].value);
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
        contract->setName(QStringLiteral("مقدار قرارداد: %1").arg(qs(progress::contract_text(line))));
        contract->append(0, *line.contract_quantity);
        contract->append(last_day, *line.contract_quantity);
        QPen dashed(CONTRACT_LINE);
        dashed.setWidthF(2);
        dashed.setStyle(Qt::DashLine);
        contract->setPen(dashed);
        chart->addSeries(contract);
        top = std::max(top, *line.contract_quantity);
    }

    // Jalali dates on the time axis, at about six even places.
    auto* days = new QCategoryAxis();
    days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    days->setRange(0, last_day);
    const int steps = std::min(4, last_day);
    for (int i = 0; i <= steps; ++i) {
        const int day = static_cast<int>(std::lround(static_cast<double>(last_day) * i / steps));
        days->append(qs(progress::jalali_after(report.start_date, day)), day);
    }
    style_axis(days, QStringLiteral("تاریخ"));
    days->setReverse(true);
    chart->addAxis(days, Qt::AlignBottom);
    auto* amount = value_axis(top, unit_title(line));
    chart->addAxis(amount, Qt::AlignRight);
    for (QLineSeries* s : {executed, contract}) {
        if (!s) continue;
        s->attachAxis(days);
        s->attachAxis(amount);
    }
    return chart;
}

QChart* weekly_chart(const progress::ProgressLine& line, const progress::ProgressReport& report) {
    QChart* chart = new_chart(QStringLiteral("تولید هفتگی: %1").arg(short_label(line.description1)));
    const std::vector<progress::WeekTotal> weeks =
        progress::weekly_production(line, report.start_date, report.end_date);
    auto* set = new QBarSet(QStringLiteral("مقدار اجرا شده در هفته"));
    set->setColor(BLUE_BAR);
    QStringList labels;
    double top = 0;
    // Categories run left to right; the weeks are given latest first so
    // that time runs from the right.
    for (auto w = weeks.rbegin(); w != weeks.rend(); ++w) {
        labels << qs(w->label);
        *set << w->quantity;
        top = std::max(top, w->quantity);
    }
    auto* series = new QBarSeries();
    series->append(set);
    chart->addSeries(series);
    auto* axis = new QBarCategoryAxis();
    axis->append(labels);
    style_axis(axis, QStringLiteral("هفته (آغاز از شنبه)"));
    if (labels.size() > 8) axis->setLabelsAngle(-90);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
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
    return {render(percent_chart(report), QSize(1000, percent_chart_height(report))),
            render(cumulative_chart(line, report), QSize(1000, 480)),
            render(weekly_chart(line, report), QSize(1000, 480))};
}

}  // namespace ui::progress_charts
