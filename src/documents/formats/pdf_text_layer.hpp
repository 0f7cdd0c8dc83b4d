#pragma once
// The text layer of the PDFs: the pages draw Persian as presentation forms
// (the shaped glyphs of the font's character map), and a reader maps each
// glyph back through the font's ToUnicode map. Mapped to the form itself, a
// search for "گزارش" finds nothing; mapped to the ordinary letters (a
// ligature to its two), search and copy work while the pages stay exactly as
// drawn.

#include <string>
#include <string_view>

namespace report_generator::detail {

// The ordinary letters of a glyph's characters: a presentation form becomes
// its letter, a ligature its letters in visual order (as its glyph stands,
// for the reader that turns the right-to-left run around); the rest as it is.
std::u16string letters(const std::u16string& target);

// A ToUnicode CMap with every Arabic presentation form among its targets
// replaced by its ordinary letters (a ligature's letters in visual order,
// as its glyph stands); the rest of the text as it is.
std::string letters_cmap(std::string_view cmap);

}  // namespace report_generator::detail
