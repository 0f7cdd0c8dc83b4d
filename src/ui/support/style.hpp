#pragma once
// The shared look: fonts by family name, colours, buttons, status lines and
// sizes given in characters.

#include "charts/fonts.hpp"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace ui::style {

inline constexpr const char* BACKGROUND = "#f0f0f0";
inline constexpr const char* HEADING = "#2c3e50";
inline constexpr const char* HINT = "#7f8c8d";
inline constexpr const char* RED = "#ff0000";
inline constexpr const char* GREEN = "#008000";
inline constexpr const char* BLUE = "#0000ff";
inline constexpr const char* ORANGE = "#ffa500";
inline constexpr const char* WHITE = "#ffffff";

// Button backgrounds by role.
inline constexpr const char* SAVE = "#27ae60";
inline constexpr const char* CLOSE = "#95a5a6";
inline constexpr const char* DELETE = "#e74c3c";
inline constexpr const char* CHANGE = "#3498db";
inline constexpr const char* WORD = "#2980b9";
inline constexpr const char* RELOAD = "#2ecc71";
inline constexpr const char* CLEAR = "#e73ce7";

// The font families (see charts/fonts.hpp), under the names the windows use.
using fonts::arial;
using fonts::install_fonts;
using fonts::nazanin;
using fonts::titr;

// A label with the given text, font and text colour on the window background.
// A Persian text reads right to left even behind a left-to-right symbol.
QLabel* label(const QString& text, const QFont& font, const QString& color = {},
              QWidget* parent = nullptr);

// A button with white text on `background`, the font, inner margins in
// pixels (across, down) and a hand cursor; disabled, it turns grey.
QPushButton* button(const QString& text, const QString& background, const QFont& font, int pad_x,
                    int pad_y, QWidget* parent = nullptr);

// Sets a status line's text (in its paragraph direction, as a label's) and
// text colour.
void set_status(QLabel* status, const QString& text, const QString& color);
// The colour a status line currently shows (for tests), as "#rrggbb".
QString status_color(const QLabel* status);

// Gives the widget the background colour #f0f0f0.
void set_background(QWidget* widget, const QString& color = BACKGROUND);

// Width in pixels of `chars` average characters of the widget's font.
int char_width(const QWidget* widget, int chars);

// Places a window of the given size in the middle of the primary screen
// (floor division of the free space by two on each axis).
void center_on_screen(QWidget* window, int width, int height);

}  // namespace ui::style
