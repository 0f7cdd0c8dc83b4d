/*
 * Draws a progress bar whose percent label is painted twice, clipped first to the empty part and
 * then to the filled part, each in its own colour. text() supplies the label, and an empty result
 * means that only the bar is drawn.
 */
#include "ui/support/percent_bar.hpp"

#include <QLocale>
#include <QRegion>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace ui {

QString PercentBar::text() const {
    // Also keeps a zero span out of the divisions here and in paintEvent().
    if (maximum() <= minimum()) {
        return {};
    }
    const qint64 span = qint64(maximum()) - minimum();
    // Rounds down: 499 in a range of 0 to 1000 gives 49.
    const qint64 percent = (qint64(value()) - minimum()) * 100 / span;
    return QLocale(QLocale::Persian, QLocale::Iran).toString(percent) + QChar(0x066A);
}

// Painted here because the styles draw the label in the filled part's light
// colour over the empty part of a right-to-left bar, where it cannot be seen.
void PercentBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.textVisible = false;
    painter.drawControl(QStyle::CE_ProgressBar, option);
    const QString shown = text();
    if (!isTextVisible() || shown.isEmpty()) {
        return;
    }
    const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const qint64 span = qint64(maximum()) - minimum();
    // For 250 of 1000 on a bar 200 pixels wide, 50 pixels are filled.
    const auto filled = static_cast<int>((qint64(value()) - minimum()) * contents.width() / span);
    QRect chunk(contents.topLeft(), QSize(filled, contents.height()));
    // Filling starts at the right when exactly one of right-to-left layout and inverted appearance
    // holds.
    if ((layoutDirection() == Qt::RightToLeft) != invertedAppearance()) {
        chunk.moveRight(contents.right());
    }
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // Both passes use the same rectangle and flags, so a digit crossing the edge changes colour
    // midway without shifting.
    painter.setClipRegion(QRegion(rect()).subtracted(chunk));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect(), flags, shown);
    painter.setClipRect(chunk);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(rect(), flags, shown);
}

}  // namespace ui
