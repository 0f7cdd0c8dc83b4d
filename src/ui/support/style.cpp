/*
 * Builds and recolours the plain widgets the windows share, and computes sizes and positions for
 * them. Labels and status lines both pass their text through in_paragraph_direction and paint the
 * common background. A status line also keeps its colour as a property, which is where
 * status_color reads it back.
 */
#include "ui/support/style.hpp"

#include "app/core/config.hpp"
#include "ui/widgets/bidi_text.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace ui::style {

QLabel* label(const QString& text, const QFont& font, const QString& color, QWidget* parent) {
    auto* l = new QLabel(in_paragraph_direction(text), parent);
    l->setTextFormat(Qt::PlainText);  // names and typed texts are shown, never interpreted
    l->setFont(font);
    QString css = QStringLiteral("background-color: %1;").arg(BACKGROUND);
    // Without a colour the style sheet names none, and the text keeps the one it would have
    // anyway.
    if (!color.isEmpty()) {
        css += QStringLiteral(" color: %1;").arg(color);
    }
    l->setStyleSheet(css);
    return l;
}

QPushButton* button(const QString& text, const QString& background, const QFont& font, int pad_x,
                    int pad_y, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFont(font);
    b->setCursor(Qt::PointingHandCursor);
    // A style sheet's padding lists the vertical value first, so pad_y is filled in before pad_x:
    // pad_x 12 and pad_y 4 give "padding: 4px 12px".
    b->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: #ffffff; "
                       "padding: %2px %3px; border: 1px solid %1; }"
                       "QPushButton:disabled { background-color: #d5d5d5; color: #7a7a7a; "
                       "border: 1px solid #b8b8b8; }")
            .arg(background)
            .arg(pad_y)
            .arg(pad_x));
    return b;
}

void set_status(QLabel* status, const QString& text, const QString& color) {
    status->setText(in_paragraph_direction(text));
    // QColor::name() brings any accepted spelling to "#rrggbb", so "red" is kept as "#ff0000".
    status->setProperty("statusColor", QColor(color).name());
    status->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;").arg(BACKGROUND, color));
}

QString status_color(const QLabel* status) { return status->property("statusColor").toString(); }

void set_background(QWidget* widget, const QString& color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, QColor(color));
    widget->setPalette(pal);
    // A child widget does not paint its palette's Window colour by itself; this makes it do so.
    widget->setAutoFillBackground(true);
}

int char_width(const QWidget* widget, int chars) {
    // The 8 pixels are added once, not per character: at an average width of 7, ten characters
    // give 78.
    return QFontMetrics(widget->font()).averageCharWidth() * chars + 8;
}

void center_on_screen(QWidget* window, int width, int height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geo = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    // Integer division would round toward zero. For a window 101 pixels larger than the screen,
    // this gives -51 instead of -50.
    const auto floor_div = [](int a, int b) {
        return static_cast<int>(std::floor(static_cast<double>(a) / b));
    };
    window->resize(width, height);
    window->move(floor_div(geo.width() - width, 2), floor_div(geo.height() - height, 2));
}

}  // namespace ui::style
