#include "documents/formats/persian_text.hpp"

#include "app/core/config.hpp"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QStringList>
#include <QtMath>

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace report_generator {

namespace {

struct FontState {
    FontSetup setup;
    QString family;
    QString symbol_family;
};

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
    font.setKerning(false);
    return font;
}

bool is_plain_ascii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

QString visual_line(const QString& logical) {
    // Plain ASCII (numbers, dates, codes) has no right-to-left character and
    // nothing to join: its visual order is its logical order.
    if (is_plain_ascii(logical))
        return logical;
    return shape_line(logical, starts_right_to_left(logical));
}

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

QString shape_line(const QString& logical, bool rtl) {
    if (logical.isEmpty())
        return logical;
    const std::u32string ucs = logical.toStdU32String();
    std::u32string visual(ucs.size(), U'\0');
    FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // log2vis runs the Arabic joining and presentation-form shaping (with the
    // lam-alef ligature) and UAX #9 reordering with mirroring.
    const FriBidiLevel ok = fribidi_log2vis(
        reinterpret_cast<const FriBidiChar*>(ucs.data()), static_cast<FriBidiStrIndex>(ucs.size()),
        &base, reinterpret_cast<FriBidiChar*>(visual.data()), nullptr, nullptr, nullptr);
    if (ok == 0)
        return logical;
    return QString::fromStdU32String(visual);
}

namespace {

// Characters that take no place on the page: the bidi controls, the joiners
// (shaping has already applied them), the variation selectors (the page has
// one glyph per symbol, whichever presentation is asked for) and the filler
// that the shaper leaves where an alef went into a lam-alef ligature.
bool is_invisible_control(char32_t c) {
    return c == 0xFEFF || c == 0x200C || c == 0x200D || (c >= 0x200E && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

}  // namespace

LineFont::LineFont(double point_size, QPaintDevice* device, double unit)
    : point_size_(point_size),
      font_(pdf_font(point_size)),
      metrics_(font_, device),
      pixel_size_(point_size * unit) {
    raw_ = QRawFont::fromFont(font_);
    raw_.setPixelSize(pixel_size_);
    ascent_ = raw_.isValid() ? raw_.ascent() : metrics_.ascent();
    descent_ = raw_.isValid() ? raw_.descent() : metrics_.descent();
    const QString symbols = font_state().symbol_family;
    if (!symbols.isEmpty()) {
        QFont font(symbols);
        font.setHintingPreference(QFont::PreferNoHinting);
        symbols_ = QRawFont::fromFont(font);
        symbols_.setPixelSize(pixel_size_);
    }
}

LineFont::Source LineFont::source(char32_t c) const {
    if (raw_.isValid() && raw_.supportsCharacter(c))
        return Source::main;
    if (symbols_.isValid() && symbols_.supportsCharacter(c))
        return Source::symbols;
    return Source::painter;
}

LineFont::Glyph LineFont::glyph(char32_t c, const QRawFont& raw) const {
    const auto it = glyphs_.constFind(c);
    if (it != glyphs_.constEnd())
        return *it;
    Glyph g;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    if (!glyphs.isEmpty()) {
        g.index = glyphs.front();
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        if (!adv.isEmpty())
            g.advance = adv.front().x();
    }
    glyphs_.insert(c, g);
    return g;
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
            const Glyph g = glyph(c, from == Source::main ? raw_ : symbols_);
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
    // Glyphs go on whole device units (a tenth of a point in the PDF
    // writers, far below what shows): the PDF engine then writes each
    // position as a short integer, which makes long documents markedly
    // smaller and faster to compress.
    const double baseline =
        std::round(box.top() + (box.height() - (ascent_ + descent_)) / 2 + ascent_);
    for (const Piece& piece : parts) {
        if (piece.source == Source::painter) {
            batch.fallback.emplace_back(QPointF(x, baseline), piece.text);
        } else {
            const bool main = piece.source == Source::main;
            (main ? batch.glyphs : batch.symbol_glyphs).append(piece.glyphs);
            auto& positions = main ? batch.positions : batch.symbol_positions;
            for (const QPointF& p : piece.positions)
                positions.append(QPointF(std::round(x + p.x()), baseline));
        }
        x += piece.width;
    }
}

void LineFont::flush(QPainter& painter, Batch& batch) const {
    const auto draw = [&painter](const QRawFont& raw, const QList<quint32>& glyphs,
                                 const QList<QPointF>& positions) {
        if (glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    };
    draw(raw_, batch.glyphs, batch.positions);
    draw(symbols_, batch.symbol_glyphs, batch.symbol_positions);
    for (const auto& [point, text] : batch.fallback) {
        const QImage& image = picture(text, painter.pen().color());
        const double scale = metrics_.height() / image.height();
        painter.drawImage(QRectF(point.x(), point.y() - metrics_.ascent(), image.width() * scale,
                                 metrics_.height()),
                          image);
    }
    batch = Batch{};
}

const QImage& LineFont::picture(const QString& text, const QColor& colour) const {
    const QString key = colour.name() + text;
    const auto it = pictures_.constFind(key);
    if (it != pictures_.constEnd())
        return *it;
    // Drawn on an image at the device's resolution, where the painter's font
    // fallback reaches the colour emoji font too.
    const QString run = QChar(0x202D) + text + QChar(0x202C);
    QImage image(std::max(1, qCeil(metrics_.horizontalAdvance(run))),
                 std::max(1, qCeil(metrics_.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font = font_;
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
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < word.size();) {
        const qsizetype step = (word.at(i).isHighSurrogate() && i + 1 < word.size()) ? 2 : 1;
        const QString next = piece + word.mid(i, step);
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
                                  double hard_width) {
    std::vector<QString> lines;
    if (logical.isEmpty())
        return lines;
    const bool rtl = !is_plain_ascii(logical) && starts_right_to_left(logical);

    const QString whole = visual_line(logical);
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
                lines.push_back(shape_line(line, rtl));
                line = word;
                line_width = word_width;
            }
        }
        lines.push_back(shape_line(line, rtl));
    }
    return lines;
}

}  // namespace detail
}  // namespace report_generator
