#pragma once
// Reading a typed or stored whole number: blanks around it, an optional
// sign, decimal digits of any script (ASCII, Persian, Arabic-Indic, ...) and
// single underscores between digits.

#include <QString>

#include <optional>

namespace whole_number {

// Nothing when the text is not such a number. A number too large for the
// type saturates; no caller needs it exact.
std::optional<long long> read(const QString& text);

}  // namespace whole_number
