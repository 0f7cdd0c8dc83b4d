// The site summary of a date range as PDF (A4 portrait), with the chart of
// daily headcount drawn on the page.
#include "documents/reports/site_report.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/site_pdf.hpp"

#include <algorithm>
#include <cmath>

namespace report_generator {

namespace {

using namespace detail;

constexpr double CHART_HEIGHT = 230;  // points
constexpr double UNIT = 10;           // device units per point (720 dpi)

// A step of 1, 2 or 5 times a power of ten giving at most five grid lines.
double grid_step(double top) {
    // With no headcount above 0 there is no logarithm to take, so the axis counts in ones.
    if (top <= 0)
        return 1;
    // A top of 23 gives raw 4.6 and power 1, so 5 is the first multiple to reach it. A top of 37
    // gives raw 7.4, which none of 1, 2 and 5 reaches, and falls through to 10.
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The floor of 1 keeps the labels at whole people: a top of 2 finds 0.5 and still returns 1.
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return std::max(1.0, m * power);
    return std::max(1.0, 10 * power);
}

// Bars of each recorded day's headcount, oldest on the left, under a grid
// of headcount; a date under every few bars.
void draw_headcount(QPainter& p, const QRectF& area,
                    const std::vector<database::SiteHeadcount>& days) {
    // The margins hold the text outside the plot: 40 points at the left for the headcount labels,
    // 28 below for the ticks and dates.
    const double left = area.left() + 40 * UNIT, right = area.right() - 10 * UNIT;
    const double top = area.top() + 10 * UNIT, bottom = area.bottom() - 28 * UNIT;
    std::int64_t most = 0;
    for (const auto& d : days)
        most = std::max(most, d.headcount);
    const double step = grid_step(static_cast<double>(most));
    // Rounded up to a whole step, 23 in fives giving 25. When the headcounts are all 0 the step
    // itself is used, so y_of does not divide by zero.
    const double ceiling = std::max(step, std::ceil(static_cast<double>(most) / step) * step);
    const auto y_of = [&](double value) {
        return bottom - (bottom - top) * value / ceiling;
    };

    p.setFont(pdf_font(7));
    const QColor text(0x2C, 0x3E, 0x50);
    // Half a step of slack draws the top line without relying on an exact comparison of doubles.
    for (double v = 0; v <= ceiling + step / 2; v += step) {
        const double y = y_of(v);
        p.setPen(QPen(QColor(0xD5, 0xDB, 0xDB), 0.4 * UNIT));
        p.drawLine(QLineF(left, y, right, y));
        p.setPen(text);
        p.drawText(QRectF(area.left(), y - 6 * UNIT, 35 * UNIT, 12 * UNIT),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
    }

    // Slots go by position in the list, not by date, so a day without an entry leaves no gap.
    const double slot = (right - left) / static_cast<double>(std::max<std::size_t>(1, days.size()));
    const double bar = std::max(0.2 * UNIT, slot * 0.7);
    // Rounds days / 8 up, so at most eight dates are written: 30 days give 4, which labels bars 0,
    // 4 and so on to 28.
    const std::size_t label_every = std::max<std::size_t>(1, (days.size() + 7) / 8);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double x = left + slot * static_cast<double>(i) + (slot - bar) / 2;
        const double y = y_of(static_cast<double>(days[i].headcount));
        p.fillRect(QRectF(x, y, bar, bottom - y), QColor(0x29, 0x80, 0xB9));
        if (i % label_every == 0) {
            const double centre = left + slot * (static_cast<double>(i) + 0.5);
            p.setPen(QPen(text, 0.4 * UNIT));
            p.drawLine(QLineF(centre, bottom, centre, bottom + 3 * UNIT));
            p.drawText(QRectF(centre - 30 * UNIT, bottom + 4 * UNIT, 60 * UNIT, 10 * UNIT),
                       Qt::AlignCenter,
                       QString::fromStdString(date_utils::to_jalali_display(days[i].work_date)));
        }
    }
    // The axes come last so that they lie over the grid and the feet of the bars.
    p.setPen(QPen(text, 0.6 * UNIT));
    p.drawLine(QLineF(left, bottom, right, bottom));
    p.drawLine(QLineF(left, top, left, bottom));
}

void write_site_summary(const database::SiteSummary& summary,
                        const std::filesystem::path& file_path) {
    PdfDocument doc(file_path, QPageLayout::Portrait);
    TextStyle title = custom_title();
    title.space_after = 8;
    doc.paragraph(site::SUMMARY_TITLE, title);
    TextStyle centred = custom_normal();
    centred.alignment = Qt::AlignHCenter;
    const std::string project = site::project_line(summary.project_name);
    if (!project.empty())
        doc.paragraph(project, centred);
    doc.paragraph(site::range_line(summary), centred);
    doc.space(10);

    for (const site::Table& table : site::summary_tables(summary))
        print_site_table(doc, table);

    // The extra 30 points are for the heading, so that it is not parted from the chart below it.
    doc.keep(CHART_HEIGHT + 30);
    doc.paragraph(site::HEADCOUNT_TITLE, section_style());
    if (summary.daily_headcount.empty()) {
        doc.paragraph(site::NOTHING_RECORDED, custom_normal());
    } else {
        doc.drawing(CHART_HEIGHT, [&](QPainter& painter, const QRectF& area) {
            draw_headcount(painter, area, summary.daily_headcount);
        });
    }
    doc.space(18);
    doc.paragraph("تولید شده در: " + ltr_isolate(date_utils::jalali_now()), custom_normal());
    doc.finish();
}

}  // namespace

// The fonts are set up before the writer asks for its first style; the writer then works on the
// temporary path it is handed.
void generate_site_summary_pdf(const database::SiteSummary& summary,
                               const std::filesystem::path& file_path) {
    font_setup();
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_site_summary(summary, temporary);
    });
}

}  // namespace report_generator
