#include "documents/formats/docx_table.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace docx_package {

int word_width_twips(std::string_view text, int size_pt, bool bold) {
    // The writer has no metrics of the font the reader ends up with (the
    // document names one that may be missing and gets substituted), so the
    // estimate takes the advances of a wide substitute (DejaVu Sans) by kind
    // of character: digits and Latin letters, the narrow marks between
    // digits, and Persian letters, whose joined forms are narrower.
    const double bold_factor = bold ? 1.1 : 1.0;
    double longest = 0;
    double current = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            current = 0;
            continue;
        }
        if ((c & 0xC0) == 0x80)
            continue;  // inside a code point
        const bool narrow =
            c == ',' || c == '.' || c == ':' || c == ';' || c == '-' || c == '(' || c == ')';
        const double em = c < 0x80 ? (narrow ? 0.33 : 0.64) : 0.62;
        current += em * bold_factor;
        longest = std::max(longest, current);
    }
    return static_cast<int>(std::ceil(longest * size_pt * 20)) + 2 * CELL_MARGIN_TWIPS;
}

std::vector<int> fit_columns(const std::vector<double>& proportions,
                             const std::vector<int>& minimums, int total) {
    const std::size_t n = proportions.size();
    std::vector<bool> fixed(n, false);
    std::vector<double> widths(n, 0);
    // Columns held at their minimum leave less to share, which can push
    // another below its own: repeat until no column changes side.
    for (bool changed = true; changed;) {
        changed = false;
        double share = total;
        double weight = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (fixed[i])
                share -= minimums[i];
            else
                weight += proportions[i];
        }
        for (std::size_t i = 0; i < n; ++i) {
            widths[i] = fixed[i] ? minimums[i] : (weight > 0 ? share * proportions[i] / weight : 0);
            if (!fixed[i] && widths[i] < minimums[i]) {
                fixed[i] = true;
                changed = true;
            }
        }
    }
    const double sum = std::accumulate(widths.begin(), widths.end(), 0.0);
    std::vector<int> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<int>(std::lround(sum > total ? widths[i] * total / sum : widths[i]));
    return out;
}

}  // namespace docx_package
