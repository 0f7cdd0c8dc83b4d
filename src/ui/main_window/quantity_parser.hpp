#pragma once
// Reading the quantity typed into the main window's form.

#include "app/core/quantity_text.hpp"

#include <QString>

#include <optional>

namespace ui {

// The shared quantity reader of the core (see quantity_text::parse).
inline std::optional<double> parse_quantity(const QString& text) {
    return quantity_text::parse(text);
}

}  // namespace ui
