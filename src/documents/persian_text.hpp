#pragma once
// Persian text for the PDF writers: the chosen font and the line layout that
// turns one logical text into shaped, visual-order lines of a given width.

#include "documents/report_generator.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QString>

#include <filesystem>
#include <vector>

namespace report_generator::detail {

// Tries the font candidates in `fonts_dir` and registers the first one
// found with the font database. `family` receives the font family to draw
// with ("Helvetica" when no file could be registered).
FontSetup setup_fonts(const std::filesystem::path& fonts_dir, QString* family);

// The font of every PDF text, at `point_size`.
QFont pdf_font(double point_size);

// Shapes and reorders one line of logical text. `rtl` is the paragraph
// direction. On a failure of the shaper the logical text comes back.
QString shape_line(const QString& logical, bool rtl);

// The whole text as one visual line, direction from its first strong
// character.
QString visual_line(const QString& logical);
bool is_plain_ascii(const QString& text);

// True when the first strong character of `text` is right-to-left.
bool starts_right_to_left(const QString& text);

// Draws shaped, visual-order lines in one font and size. Glyphs come
// straight from the font's character map and are placed left to right, so
// the font's own contextual substitutions do not apply: every glyph on the
// page then maps back to the presentation-form character it was drawn for,
// and text copied from the PDF holds every letter. Characters the font
// lacks (an emoji) are drawn by the painter with its font fallback.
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
        std::vector<std::pair<QPointF, QString>> fallback;
    };
    // A visual line turned into glyphs once, to be placed any number of
    // times: runs of glyphs from the font, and runs the font lacks.
    struct Piece {
        bool raw = true;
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
    void place(Batch& batch, const QRectF& box, Qt::Alignment alignment, const QString& visual) const;
    void place(Batch& batch, const QRectF& box, Qt::Alignment alignment, const Shaped& line) const;
    // Draws and empties the batch.
    void flush(QPainter& painter, Batch& batch) const;

private:
    struct Glyph {
        bool in_font = false;
        quint32 index = 0;
        double advance = 0;
    };
    std::vector<Piece> pieces(const QString& visual) const;
    Glyph glyph(char32_t c) const;

    double point_size_;
    QFont font_;
    QRawFont raw_;
    QFontMetricsF metrics_;
    double ascent_ = 0;
    double descent_ = 0;
    mutable QHash<char32_t, Glyph> glyphs_;
};

// Breaks a logical text into lines no wider than `max_width` (device units),
// in logical order, and returns each line shaped and reordered on its own,
// with the direction of the whole text. A word wider than `hard_width` is
// broken between characters; a narrower one may overflow `max_width`.
std::vector<QString> layout_lines(const QString& logical, const LineFont& font, double max_width,
                                  double hard_width);

}  // namespace report_generator::detail
