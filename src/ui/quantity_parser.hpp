#pragma once
// Reading the quantity typed into the main window's form.

#include <QString>

#include <optional>

namespace ui {

// Parses a decimal number: an optional sign, digits with an optional
// fraction (12, 12., 12.5, .5), single underscores between digits, and an
// optional exponent. Digits may be any Unicode decimal digits; the decimal
// point is the full stop. Returns nothing for any other text and for a
// number too large to be finite. The text must already be trimmed.
std::optional<double> parse_quantity(const QString& text);

}  // namespace ui
