#pragma once
// Column widths of a DOCX table that fit their texts on any word processor.

#include <string_view>
#include <vector>

namespace docx_package {

// The left and the right margin of a table cell, in twentieths of a point:
// a millimetre, narrower than the word processors' default, so that headers
// and numbers fit narrow columns.
inline constexpr int CELL_MARGIN_TWIPS = 57;

// An estimate of the width (twentieths of a point, cell margins included)
// that the longest word of `text` needs at `size_pt`: a cell narrower than
// that breaks the word between its letters.
int word_width_twips(std::string_view text, int size_pt, bool bold);

// Shares `total` twips among the columns in proportion to `proportions`,
// except that no column gets less than its `minimums` entry: such a column
// keeps its minimum and the others share the rest. When the minimums alone
// exceed `total`, they are scaled down to fit.
std::vector<int> fit_columns(const std::vector<double>& proportions,
                             const std::vector<int>& minimums, int total);

}  // namespace docx_package
