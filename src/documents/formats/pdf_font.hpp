#pragma once
// The fonts the PDFs embed: the text font and the outline symbol font, each
// read once per run and then only looked up, so that any thread may measure
// with it. A page names the text font's glyphs by their character (the
// character code is the glyph's number in the PDF, mapped to the font's own
// glyph by a table), so the text layer maps each drawn glyph straight back
// to its letters; the symbol font's glyphs go by their own numbers.

#include <QRawFont>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace report_generator::detail {

class PdfFile;

// Zero-width marks the pages keep in their text: the zero-width non-joiner
// of the words that hold one, and the right-to-left mark that keeps a
// number in its place for readers that guess the order of a line.
constexpr char16_t ZERO_WIDTH_NON_JOINER = 0x200C;
constexpr char16_t RIGHT_TO_LEFT_MARK = 0x200F;

class FontFace {
public:
    explicit FontFace(const QRawFont& raw);

    bool valid() const { return !tables_.empty(); }
    // The font's glyph for `c`; 0 when it has none.
    std::uint16_t glyph(char32_t c) const;
    // Advance of a glyph, in thousandths of the font size.
    double advance(std::uint16_t glyph) const {
        return glyph < advances_.size() ? advances_[glyph] : 0;
    }
    double ascent() const { return ascent_; }  // thousandths of the size
    double descent() const { return descent_; }
    const std::string& name() const { return name_; }
    // The character a glyph was drawn for (the first of several).
    std::u16string text_of(std::uint16_t glyph) const;

    // Writes the font's objects: `font` the font dictionary named on the
    // pages. `used` lists the PDF's glyph numbers drawn with their text
    // (a character, or several for one glyph); `by_character` tells that
    // the numbers are characters (the text font) rather than glyphs.
    void write(PdfFile& file, int font, const std::map<std::uint32_t, std::u16string>& used,
               bool by_character) const;

private:
    std::string subset(const std::vector<bool>& keep) const;

    std::string name_;
    double ascent_ = 0, descent_ = 0;
    int units_per_em_ = 1000;
    int bbox_[4] = {0, 0, 0, 0};
    std::vector<std::uint16_t> bmp_;                    // glyph by character below U+10000
    std::unordered_map<char32_t, std::uint16_t> wide_;  // the others
    std::vector<double> advances_;
    std::unordered_map<std::string, std::string> tables_;
};

// The text font and the symbol font (null when there is none), loaded at the
// first call.
const FontFace& text_face();
const FontFace* symbol_face();

}  // namespace report_generator::detail
