#pragma once
// The text layer of the PDFs: Qt draws Persian as presentation forms (the
// shaped glyphs of the font's character map), and its writer maps each glyph
// back to that form. Searching for "گزارش" then finds nothing. Rewriting each
// embedded font's ToUnicode map to the ordinary letters (a ligature to its
// two) fixes search and copy while the pages stay exactly as drawn.

#include <filesystem>
#include <string>
#include <string_view>

namespace report_generator::detail {

// Rewrites the ToUnicode map of every font of the PDF at `file`, replacing
// the file through a temporary. Throws std::runtime_error when the PDF cannot
// be read or written.
void map_text_to_letters(const std::filesystem::path& file);

// A ToUnicode CMap with every Arabic presentation form among its targets
// replaced by its ordinary letters (a ligature's letters in visual order,
// as its glyph stands); the rest of the text as it is.
std::string letters_cmap(std::string_view cmap);

}  // namespace report_generator::detail
