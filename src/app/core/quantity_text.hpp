#pragma once
// Reading a typed quantity: shared by the entry form, the edit dialog and
// the companion tool, so all three accept exactly the same texts.

#include <QString>

#include <optional>

namespace quantity_text {

// Parses a decimal number: an optional sign, digits with an optional
// fraction (12, 12., 12.5, .5), single underscores between digits, and an
// optional exponent. Digits may be any Unicode decimal digits; the decimal
// point is the full stop. Returns nothing for any other text and for a
// number too large to be finite. The text must already be trimmed.
std::optional<double> parse(const QString& text);

}  // namespace quantity_text
