#pragma once
// One cell of a report's table as both of its documents read it: the text
// the PDF prints and, where the cell is a figure, the number the XLSX
// stores (so that a spreadsheet can sum it).

#include <optional>
#include <string>

namespace report_generator {

struct Cell {
    std::string text;
    std::optional<double> number;
    // A quantity of work or material: printed and shown with thousands
    // separators and two decimals.
    bool quantity = false;
};

// A figure as the site documents print it: whole values without decimals.
std::string amount(double value);
// A figure printed as amount() gives it.
Cell number_cell(double value);
// A figure printed as its report formats it.
Cell figure_cell(std::string text, double value);
Cell text_cell(std::string text);
// A quantity, "1,234.50".
Cell quantity_cell(double value);

}  // namespace report_generator
