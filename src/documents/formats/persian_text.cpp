#include "documents/formats/persian_text.hpp"

#include "app/core/config.hpp"
#include "documents/formats/pdf_font.hpp"

#include <QFontDatabase>
#include <QStringList>
#include <QtMath>

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace report_generator {

namespace {

// FONT_NAME inside the setup is a label, while family is the name Qt knows the font by; pdf_font
// needs the latter. An empty symbol_family means that there is no symbol font.
struct FontState {
    FontSetup setup;
    QString family;
    QString symbol_family;
};

// The static local runs the setup at the first call and keeps its result for the life of the
// process. That call reaches the Qt font database, so a QGuiApplication must exist by then.
const FontState& font_state() {
    static const FontState state = [] {
        FontState s;
        const std::filesystem::path fonts_dir = config::paths().RESOURCE_DIR / "fonts";
        s.setup = detail::setup_fonts(fonts_dir, &s.family);
        s.symbol_family = detail::setup_symbol_font(fonts_dir);
        return s;
    }();
    return state;
}

}  // namespace

const FontSetup& font_setup() { return font_state().setup; }

namespace {

// One number or date: digits (of any script) with only "." "," "٫" "٬" "/"
// ":" between them. The bidirectional algorithm keeps such a piece whole
// and in its own order inside any sentence, also after Persian letters
// (UAX #9, W2 and W4: the separators join digits read as Arabic numbers
// too), so it needs no isolate. "-" does not: after Persian letters
// "1402-05-01" would read backwards.
bool is_plain_number(const QString& text) {
    static const QString inner = QStringLiteral(".,/:\u066B\u066C");
    if (text.isEmpty() || !text.front().isDigit() || !text.back().isDigit())
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && !inner.contains(c))
            return false;
    return true;
}

}  // namespace

std::string ltr_isolate(std::string_view text) {
    if (text.empty())
        return {};
    return ltr_isolate(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
}

QString ltr_isolate(const QString& text) {
    if (text.isEmpty() || is_plain_number(text))
        return text;
    return QChar(0x2066) + text + QChar(0x2069);
}

std::string reshape_persian_text(std::string_view text) {
    if (text.empty())
        return {};
    const QString logical = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return detail::shape_line(logical, detail::starts_right_to_left(logical)).toStdString();
}

namespace detail {

// FONT_FILE is set as soon as a candidate exists, even if Qt then refuses to load it. In that case
// the file stays recorded but both names remain Helvetica.
FontSetup setup_fonts(const std::filesystem::path& fonts_dir, QString* family) {
    FontSetup setup;
    setup.FONTS_DIR = fonts_dir;
    for (const char* name :
         {"Vazirmatn-Regular.ttf", "Vazirmatn-Medium.ttf", "Vazirmatn-Bold.ttf"}) {
        std::error_code ec;
        if (std::filesystem::exists(fonts_dir / name, ec)) {
            setup.FONT_FILE = fonts_dir / name;
            break;
        }
    }
    setup.FONT_NAME = "Helvetica";
    *family = QStringLiteral("Helvetica");
    std::error_code ec;
    if (!setup.FONT_FILE.empty() && std::filesystem::exists(setup.FONT_FILE, ec)) {
        const int id =
            QFontDatabase::addApplicationFont(QString::fromStdString(setup.FONT_FILE.string()));
        // addApplicationFont answers -1 for a font it cannot load, and such an id must not be used
        // to ask for families.
        const QStringList families =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        if (!families.isEmpty()) {
            setup.FONT_NAME = "PersianFont";
            *family = families.front();
        }
    }
    return setup;
}

QString setup_symbol_font(const std::filesystem::path& fonts_dir) {
    const QString family = QStringLiteral("Symbola");
    std::error_code ec;
    if (std::filesystem::exists(fonts_dir / "Symbola.ttf", ec))
        QFontDatabase::addApplicationFont(
            QString::fromStdString((fonts_dir / "Symbola.ttf").string()));
    // Asked by name, the font database answers with a substitute when it
    // has no Symbola at all; only the font itself will do.
    return QRawFont::fromFont(QFont(family)).familyName() == family ? family : QString();
}

QFont pdf_font(double point_size) {
    QFont font(font_state().family);
    font.setPointSizeF(point_size);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a character's advance does not depend on its neighbours, so widths can be
    // added up glyph by glyph.
    font.setKerning(false);
    return font;
}

QString symbol_family() { return font_state().symbol_family; }

// An empty text counts as plain. A tab or a line feed does not, being below 0x20.
bool is_plain_ascii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

QString visual_line(const QString& logical, bool marks) {
    // Plain ASCII (numbers, dates, codes) has no right-to-left character and
    // nothing to join: its visual order is its logical order. Set among
    // right-to-left cells it is a left-to-right run like any other.
    if (is_plain_ascii(logical))
        return marks && !logical.isEmpty() ? QChar(RIGHT_TO_LEFT_MARK) + logical : logical;
    return shape_line(logical, starts_right_to_left(logical), marks);
}

// For U+2066 "a" U+2069 "س" the count goes to 1, the "a" is passed over, the count returns to 0
// and "س" gives true. A closing mark with no opener is ignored. Text with no strong letter outside
// isolates, such as digits alone, counts as left to right.
bool starts_right_to_left(const QString& text) {
    const std::u32string ucs = text.toStdU32String();
    const auto len = static_cast<FriBidiStrIndex>(ucs.size());
    std::vector<FriBidiCharType> types(ucs.size());
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(ucs.data()), len, types.data());
    // The first strong letter outside isolates decides (UAX #9, rule P2).
    // Written out because fribidi_get_par_direction of fribidi 1.0 does not
    // skip isolates, so a line opening with an isolated path went left to
    // right.
    int isolates = 0;
    for (const FriBidiCharType type : types) {
        if (type == FRIBIDI_TYPE_LRI || type == FRIBIDI_TYPE_RLI || type == FRIBIDI_TYPE_FSI)
            ++isolates;
        else if (type == FRIBIDI_TYPE_PDI && isolates > 0)
            --isolates;
        else if (isolates == 0 && FRIBIDI_IS_LETTER(type))
            return FRIBIDI_IS_RTL(type) != 0;
    }
    return false;
}

QString shape_line(const QString& logical, bool rtl, bool marks) {
    if (logical.isEmpty())
        return logical;
    const std::u32string ucs = logical.toStdU32String();
    const auto length = static_cast<FriBidiStrIndex>(ucs.size());
    std::u32string visual(ucs.size(), U'\0');
    std::vector<FriBidiStrIndex> to_logical(ucs.size());
    std::vector<FriBidiLevel> levels(ucs.size());
    FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // log2vis runs the Arabic joining and presentation-form shaping (with the
    // lam-alef ligature) and UAX #9 reordering with mirroring.
    const FriBidiLevel ok = fribidi_log2vis(
        reinterpret_cast<const FriBidiChar*>(ucs.data()), length, &base,
        reinterpret_cast<FriBidiChar*>(visual.data()), nullptr, to_logical.data(), levels.data());
    if (ok == 0)
        return logical;
    if (!marks || !rtl)
        return QString::fromStdU32String(visual);
    // A reader that rebuilds a right-to-left line from the glyphs' places
    // takes whatever is not a right-to-left letter, left of a number, into
    // the number's run. The mark stops that run where the bidi algorithm
    // ends it.
    std::u32string marked;
    marked.reserve(visual.size() + 8);
    bool in_ltr = false;
    for (std::size_t i = 0; i < visual.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(to_logical[i]);
        const bool ltr = at < levels.size() && levels[at] % 2 == 0;
        const FriBidiCharType type = fribidi_get_bidi_type(ucs[at]);
        if (ltr && !in_ltr)
            marked.push_back(RIGHT_TO_LEFT_MARK);
        else if (!ltr && !FRIBIDI_IS_RTL(type) && !FRIBIDI_IS_SPACE(type) &&
                 type != FRIBIDI_TYPE_NSM && type != FRIBIDI_TYPE_BN && type != FRIBIDI_TYPE_WS)
            marked.push_back(RIGHT_TO_LEFT_MARK);
        in_ltr = ltr;
        marked.push_back(visual[i]);
    }
    return QString::fromStdU32String(marked);
}

namespace {

// Characters that take no place on the page and leave nothing in its text:
// the bidi controls, the zero-width joiner (shaping has already applied it),
// the variation selectors (the page has one glyph per symbol, whichever
// presentation is asked for) and the filler that the shaper leaves where an
// alef went into a lam-alef ligature. The zero-width non-joiner and the
// right-to-left mark stay in the text, without width.
bool is_invisible_control(char32_t c) {
    return c == 0xFEFF || c == 0x200D || c == 0x200E || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || (c >= 0xFE00 && c <= 0xFE0F);
}

}  // namespace

LineFont::LineFont(double point_size, QPaintDevice* device, double unit)
    : point_size_(point_size),
      font_(pdf_font(point_size)),
      metrics_(font_, device),
      pixel_size_(point_size * unit) {
    const FontFace& face = text_face();
    ascent_ = face.valid() ? face.ascent() * pixel_size_ / 1000 : metrics_.ascent();
    descent_ = face.valid() ? face.descent() * pixel_size_ / 1000 : metrics_.descent();
}

LineFont::Source LineFont::source(char32_t c) const {
    if (c == ZERO_WIDTH_NON_JOINER || c == RIGHT_TO_LEFT_MARK || text_face().glyph(c) != 0)
        return Source::main;
    if (const FontFace* symbols = symbol_face(); symbols && symbols->glyph(c) != 0)
        return Source::symbols;
    return Source::painter;
}

LineFont::Glyph LineFont::glyph(char32_t c, Source from) const {
    // A text font glyph goes by its character, a symbol by its number.
    if (from == Source::main) {
        if (c == ZERO_WIDTH_NON_JOINER || c == RIGHT_TO_LEFT_MARK)
            return {static_cast<quint32>(c), 0};
        return {static_cast<quint32>(c),
                text_face().advance(text_face().glyph(c)) * pixel_size_ / 1000};
    }
    const FontFace& symbols = *symbol_face();
    const std::uint16_t g = symbols.glyph(c);
    return {g, symbols.advance(g) * pixel_size_ / 1000};
}

std::vector<LineFont::Piece> LineFont::pieces(const QString& visual) const {
    std::vector<Piece> out;
    for (char32_t c : visual.toStdU32String()) {
        if (is_invisible_control(c))
            continue;
        const Source from = source(c);
        if (out.empty() || out.back().source != from)
            out.push_back({from, {}, {}, {}, 0});
        Piece& piece = out.back();
        if (from == Source::painter) {
            piece.text += QString::fromUcs4(&c, 1);
        } else {
            const Glyph g = glyph(c, from);
            piece.glyphs.append(g.index);
            piece.positions.append(QPointF(piece.width, 0));
            piece.width += g.advance;
        }
    }
    for (Piece& piece : out)
        if (piece.source == Source::painter)
            piece.width = metrics_.horizontalAdvance(QChar(0x202D) + piece.text + QChar(0x202C));
    return out;
}

double LineFont::width(const QString& visual) const {
    double w = 0;
    for (const Piece& piece : pieces(visual))
        w += piece.width;
    return w;
}

LineFont::Shaped LineFont::shape(const QString& visual) const {
    Shaped line;
    line.pieces = pieces(visual);
    for (const Piece& piece : line.pieces)
        line.width += piece.width;
    return line;
}

void LineFont::place(Batch& batch, const QRectF& box, Qt::Alignment alignment,
                     const QString& visual) const {
    place(batch, box, alignment, shape(visual));
}

void LineFont::place(Batch& batch, const QRectF& box, Qt::Alignment alignment,
                     const Shaped& line) const {
    const std::vector<Piece>& parts = line.pieces;
    const double total = line.width;
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - total) / 2;
    const double baseline = box.top() + (box.height() - (ascent_ + descent_)) / 2 + ascent_;
    for (const Piece& piece : parts) {
        if (piece.source == Source::painter) {
            batch.fallback.emplace_back(QPointF(x, baseline), piece.text);
        } else {
            const bool main = piece.source == Source::main;
            (main ? batch.glyphs : batch.symbol_glyphs).append(piece.glyphs);
            auto& positions = main ? batch.positions : batch.symbol_positions;
            for (const QPointF& p : piece.positions)
                positions.append(QPointF(x + p.x(), baseline));
        }
        x += piece.width;
    }
}

// The returned reference points into the cache, and a later insertion may move the entries. Use it
// before asking for another picture, as flush() does.
const QImage& LineFont::picture(const QString& text, const QColor& colour) const {
    const QString key = colour.name() + text;
    const auto it = pictures_.constFind(key);
    if (it != pictures_.constEnd())
        return *it;
    // Drawn on an image at the device's resolution, where the painter's font
    // fallback reaches the colour emoji font too.
    const QString run = QChar(0x202D) + text + QChar(0x202C);
    // At least one pixel each way, since an image of zero size is null and cannot be painted on.
    QImage image(std::max(1, qCeil(metrics_.horizontalAdvance(run))),
                 std::max(1, qCeil(metrics_.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font = font_;
    // The size is set in pixels because a point size would be converted with the image's own
    // resolution, not the device's.
    font.setPixelSize(std::max(1, qRound(pixel_size_)));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(0, metrics_.ascent()), run);
    painter.end();
    return *pictures_.insert(key, image);
}

namespace {

// Splits a word wider than `hard_width` between code points; each piece is
// as long as fits.
QStringList split_word(const QString& word, const LineFont& font, bool rtl, double hard_width) {
    // Each attempt is shaped again from its start, because a letter's joined form, and so its
    // width, changes with what follows. With letters 40 wide and a limit of 100, the third would
    // make 120, so pieces hold two.
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < word.size();) {
        // A surrogate pair moves as one step, so no piece ends in half a character.
        const qsizetype step = (word.at(i).isHighSurrogate() && i + 1 < word.size()) ? 2 : 1;
        const QString next = piece + word.mid(i, step);
        // A piece takes its first character whatever its width, so the loop moves on even when one
        // character exceeds the limit.
        if (!piece.isEmpty() && font.width(shape_line(next, rtl)) > hard_width) {
            pieces << piece;
            piece = word.mid(i, step);
        } else {
            piece = next;
        }
        i += step;
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

}  // namespace

std::vector<QString> layout_lines(const QString& logical, const LineFont& font, double max_width,
                                  double hard_width, bool marks) {
    std::vector<QString> lines;
    if (logical.isEmpty())
        return lines;
    const bool rtl = !is_plain_ascii(logical) && starts_right_to_left(logical);

    const QString whole = visual_line(logical, marks);
    if (!logical.contains(QLatin1Char('\n')) && font.width(whole) <= max_width) {
        lines.push_back(whole);
        return lines;
    }

    // Greedy breaking in logical order; each finished line is shaped alone.
    // Joining never crosses a space and glyphs are placed without kerning,
    // so a line is as wide as its shaped words and spaces together.
    const double space = font.width(QStringLiteral(" "));
    for (const QString& paragraph : logical.split(QLatin1Char('\n'))) {
        QStringList words;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (font.width(shape_line(word, rtl)) > hard_width)
                words << split_word(word, font, rtl, hard_width);
            else
                words << word;
        }
        QString line;
        double line_width = 0;
        for (const QString& word : words) {
            const double word_width = font.width(shape_line(word, rtl));
            if (line.isEmpty()) {
                line = word;
                line_width = word_width;
            } else if (line_width + space + word_width <= max_width) {
                line += QLatin1Char(' ') + word;
                line_width += space + word_width;
            } else {
                lines.push_back(shape_line(line, rtl, marks));
                line = word;
                line_width = word_width;
            }
        }
        lines.push_back(shape_line(line, rtl, marks));
    }
    return lines;
}

}  // namespace detail
}  // namespace report_generator
