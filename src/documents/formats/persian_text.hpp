#pragma once
// Persian text for the PDF writers: the chosen font and the line layout that
// turns one logical text into shaped, visual-order lines of a given width.

#include "documents/reports/report_generator.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace report_generator {

// A path, file name, date or number set into a Persian sentence, between a
// LEFT-TO-RIGHT ISOLATE (U+2066) and a POP DIRECTIONAL ISOLATE (U+2069): it
// then reads left to right as one piece and does not reorder the sentence
// around it ("1402-05-01 تا 1402-05-31" keeps both dates whole and in place).
// A single number or slashed date ("1,247.00", "1403/01/15") keeps its order
// without them and is returned as it is, so that a cell's text carries no
// invisible marks it does not need; an empty text stays empty.
std::string ltr_isolate(std::string_view text);
QString ltr_isolate(const QString& text);
inline std::string ltr_isolate(const char* text) { return ltr_isolate(std::string_view(text)); }

}  // namespace report_generator

namespace report_generator::detail {

// Tries the font candidates in `fonts_dir` and registers the first one
// found with the font database. `family` receives the font family to draw
// with ("Helvetica" when no file could be registered).
FontSetup setup_fonts(const std::filesystem::path& fonts_dir, QString* family);

// Registers the carried outline symbol font "Symbola.ttf" of `fonts_dir` and
// returns the family to draw symbols and emoji with: the carried copy, else
// the system's Symbola; empty when neither is there.
QString setup_symbol_font(const std::filesystem::path& fonts_dir);

// The font of every PDF text, at `point_size`.
QFont pdf_font(double point_size);
// The family of the outline symbol font; empty when there is none.
QString symbol_family();

// Shapes and reorders one line of logical text. `rtl` is the paragraph
// direction. On a failure of the shaper the logical text comes back.
// With `marks`, the line is made for a PDF's text layer: a right-to-left
// mark (U+200F) stands at the left of every left-to-right run and of every
// mark of punctuation between right-to-left words, so that a reader that
// rebuilds the order of the line from the glyphs' places (poppler) reads
// "ناحیه ۳ - ساختمان" and not "ناحیه - ۳ ساختمان".
QString shape_line(const QString& logical, bool rtl, bool marks = false);

// The whole text as one visual line, direction from its first strong
// character.
QString visual_line(const QString& logical, bool marks = false);
bool is_plain_ascii(const QString& text);

// True when the first strong character of `text` is right-to-left.
bool starts_right_to_left(const QString& text);

// Measures and places shaped, visual-order lines in one font and size.
// Glyphs come straight from the font's character map and are placed left
// to right, so the font's own contextual substitutions do not apply: every
// glyph on the page then maps back to the presentation-form character it
// was drawn for, and text copied from the PDF holds every letter. A text
// font glyph is named by that character, a symbol font glyph by its number.
// Characters the font lacks (symbols, emoji) come from the outline symbol
// font in the same way. What neither font has is drawn as a picture through
// the painter's font fallback: its emoji font is a colour font that a PDF
// cannot embed. The zero-width non-joiner and the right-to-left mark are
// kept as glyphs without width.
class LineFont {
public:
    // `unit` is the number of device units per point of `device`.
    LineFont(double point_size, QPaintDevice* device, double unit);

    double point_size() const { return point_size_; }
    // Width of a visual line, in device units.
    double width(const QString& visual) const;
    // Glyphs placed but not drawn yet; many lines go out in one glyph run.
    struct Batch {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        QList<quint32> symbol_glyphs;
        QList<QPointF> symbol_positions;
        std::vector<std::pair<QPointF, QString>> fallback;
    };
    // Where a character's glyph comes from: the text font, the symbol font,
    // or a picture drawn through the painter.
    enum class Source { main, symbols, painter };
    // A visual line turned into glyphs once, to be placed any number of
    // times: runs of glyphs from one source each.
    struct Piece {
        Source source = Source::main;
        QString text;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        double width = 0;
    };
    struct Shaped {
        std::vector<Piece> pieces;
        double width = 0;
    };
    Shaped shape(const QString& visual) const;
    // Places a visual line inside `box` (device units), aligned horizontally
    // by `alignment` and centred vertically.
    void place(Batch& batch, const QRectF& box, Qt::Alignment alignment,
               const QString& visual) const;
    void place(Batch& batch, const QRectF& box, Qt::Alignment alignment, const Shaped& line) const;
    // `text` drawn in `colour` on a transparent image of the device's
    // resolution, kept for reuse.
    const QImage& picture(const QString& text, const QColor& colour) const;
    // The picture's height on the page, in device units, and its top above
    // the baseline.
    double picture_height() const { return metrics_.height(); }
    double picture_ascent() const { return metrics_.ascent(); }

private:
    struct Glyph {
        quint32 index = 0;
        double advance = 0;
    };
    std::vector<Piece> pieces(const QString& visual) const;
    Source source(char32_t c) const;
    Glyph glyph(char32_t c, Source from) const;

    double point_size_;
    QFont font_;
    QFontMetricsF metrics_;
    double pixel_size_;
    double ascent_ = 0;
    double descent_ = 0;
    mutable QHash<QString, QImage> pictures_;
};

// Breaks a logical text into lines no wider than `max_width` (device units),
// in logical order, and returns each line shaped and reordered on its own,
// with the direction of the whole text. A word wider than `hard_width` is
// broken between characters; a narrower one may overflow `max_width`.
std::vector<QString> layout_lines(const QString& logical, const LineFont& font, double max_width,
                                  double hard_width, bool marks = false);

}  // namespace report_generator::detail
