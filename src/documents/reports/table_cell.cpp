/*
 * Pairs the text a cell prints with the unrounded number behind it, so rounding in the text does
 * not reach the stored figure.
 */
#include "documents/reports/table_cell.hpp"

#include "documents/formats/number_text.hpp"

#include <cmath>
#include <cstdio>

namespace report_generator {

std::string amount(double value) {
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::floor(value)) {
        char text[32];
        // Negative zero passes the test above and would print as "-0"; the comparison puts plain
        // 0.0 in its place.
        std::snprintf(text, sizeof text, "%.0f", value == 0 ? 0.0 : value);
        return text;
    }
    return number_text::plain(value);
}

Cell number_cell(double value) { return {amount(value), value}; }
Cell figure_cell(std::string text, double value) { return {std::move(text), value}; }
Cell text_cell(std::string text) { return {std::move(text), std::nullopt}; }
Cell quantity_cell(double value) { return {number_text::thousands(value), value, true}; }

}  // namespace report_generator
