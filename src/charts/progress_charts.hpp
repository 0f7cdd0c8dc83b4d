#pragma once
// The three progress charts, drawn with Qt Charts: percent complete per
// line as horizontal bars (those at or past 100% in their own colour), the
// cumulative executed quantity of one line against its contract quantity,
// and its production per week. Texts are Persian; axes run right to left.

#include "documents/reports/progress_figures.hpp"

#include <QImage>
#include <QSize>

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace ui::progress_charts {

// Each returns a new chart that the caller owns (or hands to a view).
QChart* percent_chart(const progress::ProgressReport& report);
QChart* cumulative_chart(const progress::ProgressLine& line,
                         const progress::ProgressReport& report);
QChart* weekly_chart(const progress::ProgressLine& line, const progress::ProgressReport& report);

// A height for the percent chart that leaves each bar room for its name:
// it grows with the number of lines (the window scrolls it).
int percent_chart_height(const progress::ProgressReport& report);

// Bars of the percent chart on one page of a document, at most: a landscape
// A4 page holds the chart drawn 1000 pixels wide with this many bars.
inline constexpr std::size_t BARS_PER_PAGE = 20;
// The percent chart as images of at most BARS_PER_PAGE bars each, on one
// scale, continuing from page to page.
std::vector<QImage> percent_pages(const progress::ProgressReport& report);

// Draws the chart (taking ownership of it) at `size` logical pixels, twice
// as sharp, on white.
QImage render(QChart* chart, QSize size);

// The charts of the documents: the pages of percent complete, and the
// cumulative and weekly charts of `line`.
std::vector<QImage> document_charts(const progress::ProgressReport& report,
                                    const progress::ProgressLine& line);

}  // namespace ui::progress_charts
