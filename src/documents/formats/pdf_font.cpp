/*
 * Turns a QRawFont into lookup tables and later into the PDF objects that embed it. The
 * constructor copies the font's tables and fills the character maps and the advances, with its
 * measures scaled to thousandths of the em; the const methods then only read them. write() takes
 * the codes the pages drew, derives the widths and the glyphs to keep, and has subset() build a
 * smaller TrueType file with unchanged glyph numbers. The small helpers at the top read and build
 * the big-endian numbers of that format.
 */
#include "documents/formats/pdf_font.hpp"

#include "documents/formats/pdf_file.hpp"
#include "documents/formats/pdf_text_layer.hpp"
#include "documents/formats/persian_text.hpp"

#include <QFont>

#include <algorithm>
#include <cstdio>
#include <set>

namespace report_generator::detail {

namespace {

// The tables a PDF reader uses of an embedded TrueType font.
constexpr const char* TABLES[] = {"head", "hhea", "maxp", "hmtx", "loca",
                                  "glyf", "cvt ", "fpgm", "prep"};

// Big-endian. A read past the end gives 0, so a short or missing table yields zeros instead of an
// access out of bounds.
std::uint16_t u16(const std::string& t, std::size_t at) {
    if (at + 2 > t.size())
        return 0;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(t[at]) << 8) |
                                      static_cast<unsigned char>(t[at + 1]));
}

std::uint32_t u32(const std::string& t, std::size_t at) {
    return (static_cast<std::uint32_t>(u16(t, at)) << 16) | u16(t, at + 2);
}

void put16(std::string& t, std::uint32_t v) {
    t.push_back(static_cast<char>((v >> 8) & 0xFF));
    t.push_back(static_cast<char>(v & 0xFF));
}

void put32(std::string& t, std::uint32_t v) {
    put16(t, v >> 16);
    put16(t, v & 0xFFFF);
}

// The sum of big-endian 32-bit words, wrapping on overflow, with the last word padded by zeros:
// the bytes 00 00 00 01 02 give 0x00000001 + 0x02000000 = 0x02000001.
std::uint32_t checksum(const std::string& t) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < t.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

std::string hex4(std::uint32_t v) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFF);
    return buffer;
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    // Two decimals are always printed, so the loop stops at the point at the latest and leaves the
    // zeros of the whole part alone: "600.00" becomes "600", "12.50" becomes "12.5".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

}  // namespace

FontFace::FontFace(const QRawFont& source) {
    if (!source.isValid())
        return;
    for (const char* tag : TABLES) {
        const QByteArray table = source.fontTable(tag);
        if (!table.isEmpty())
            tables_[tag] = table.toStdString();
    }
    // Fonts with CFF outlines have no "glyf" table and cannot be embedded this way. Emptying
    // tables_ is what makes valid() false; glyph() and advance() then answer 0.
    if (!tables_.count("glyf") || !tables_.count("loca") || !tables_.count("head")) {
        tables_.clear();
        return;
    }
    QRawFont raw = source;
    units_per_em_ = std::max(1, static_cast<int>(raw.unitsPerEm()));
    // At this size one pixel equals one font unit, so the measures come out in font units and
    // `scale` brings them to thousandths: with 2048 units per em, an advance of 1024 becomes 500.
    raw.setPixelSize(units_per_em_);
    const double scale = 1000.0 / units_per_em_;
    ascent_ = raw.ascent() * scale;
    descent_ = raw.descent() * scale;
    // The font's bounding box is four signed 16-bit numbers from byte 36 of "head". The cast to
    // int16_t keeps the sign: 0xFF38 is -200, not 65336.
    const std::string& head = tables_["head"];
    for (int i = 0; i < 4; ++i)
        bbox_[i] = static_cast<int>(static_cast<std::int16_t>(u16(head, 36 + 2 * i)) * scale);
    name_ = (raw.familyName() + QLatin1Char('-') + raw.styleName()).toStdString();
    // Spaces and parentheses would end a PDF name early.
    name_.erase(std::remove_if(name_.begin(), name_.end(),
                               [](char c) { return c == ' ' || c == '(' || c == ')'; }),
                name_.end());

    // Every character below U+10000 at once (a lone surrogate as nothing).
    std::vector<QChar> chars(0x10000);
    for (std::size_t c = 0; c < chars.size(); ++c)
        chars[c] = (c >= 0xD800 && c <= 0xDFFF) ? QChar(0) : QChar(static_cast<char16_t>(c));
    bmp_.assign(0x10000, 0);
    std::vector<quint32> glyphs(0x10000, 0);
    // Goes in as the room in `glyphs` and comes back as the number of glyphs written. The result
    // is indexed by character, so it is used only when there is one glyph for each character; a
    // surrogate pair merged into one would shift all that follow.
    int count = static_cast<int>(glyphs.size());
    if (raw.glyphIndexesForChars(chars.data(), static_cast<int>(chars.size()), glyphs.data(),
                                 &count) &&
        count == static_cast<int>(chars.size()))
        for (std::size_t c = 0; c < glyphs.size(); ++c)
            bmp_[c] = static_cast<std::uint16_t>(glyphs[c]);
    bmp_[0] = 0;
    // Characters from U+10000 to U+1FFFF are asked for one by one, and only those with a glyph are
    // stored; glyph() answers 0 for the rest.
    for (char32_t c = 0x10000; c < 0x20000; ++c) {
        if (!raw.supportsCharacter(static_cast<uint>(c)))
            continue;
        const QList<quint32> g = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (!g.isEmpty() && g.front() != 0)
            wide_[c] = static_cast<std::uint16_t>(g.front());
    }
    // The glyph count is at byte 4 of "maxp". It sets the length of advances_, which subset() and
    // write() take as the number of glyphs.
    const int glyph_count = u16(tables_["maxp"], 4);
    QList<quint32> all;
    for (int g = 0; g < glyph_count; ++g)
        all.append(static_cast<quint32>(g));
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(all, QRawFont::UseDesignMetrics);
    for (const QPointF& a : advances)
        advances_.push_back(a.x() * scale);
}

std::uint16_t FontFace::glyph(char32_t c) const {
    if (c < bmp_.size())
        return bmp_[c];
    const auto it = wide_.find(c);
    return it == wide_.end() ? 0 : it->second;
}

// A linear search through the character maps, so it is slow next to glyph(). The lowest character
// below U+10000 wins; the others are tried only after that.
std::u16string FontFace::text_of(std::uint16_t g) const {
    for (std::size_t c = 0; c < bmp_.size(); ++c)
        if (bmp_[c] == g && !(c >= 0xD800 && c <= 0xDFFF))
            return std::u16string(1, static_cast<char16_t>(c));
    for (const auto& [c, glyph] : wide_)
        if (glyph == g)
            return QString::fromUcs4(&c, 1).toStdU16String();
    return {};
}

// Needs a valid() face, as at() throws on a missing table. `wanted` may be shorter than the glyph
// count; the rest counts as not wanted.
std::string FontFace::subset(const std::vector<bool>& wanted) const {
    // Glyph numbers stay as they are; the glyphs not drawn lose their
    // outlines, and the parts of a composite glyph are kept with it.
    const std::string& head = tables_.at("head");
    const std::string& loca = tables_.at("loca");
    const std::string& glyf = tables_.at("glyf");
    // Byte 50 of "head" tells how "loca" stores offsets: 1 means 32-bit values, otherwise 16-bit
    // values holding half the offset, so a stored 300 means byte 600.
    const bool long_offsets = u16(head, 50) == 1;
    const std::size_t count = advances_.size();
    const auto offset = [&](std::size_t g) -> std::size_t {
        return long_offsets ? u32(loca, 4 * g) : 2u * u16(loca, 2 * g);
    };
    std::vector<bool> keep = wanted;
    keep.resize(count, false);
    if (count > 0)
        keep[0] = true;
    std::vector<std::size_t> pending;
    for (std::size_t g = 0; g < count; ++g)
        if (keep[g])
            pending.push_back(g);
    // A part may itself be composite, so parts go through the same list. A glyph is marked before
    // it is queued and thus enters once, which ends the loop even if parts refer to each other.
    while (!pending.empty()) {
        const std::size_t g = pending.back();
        pending.pop_back();
        const std::size_t start = offset(g), end = offset(g + 1);
        // An outline starts with a ten-byte header whose first field is the contour count,
        // negative for a composite. Empty, simple and out-of-range glyphs have no parts to follow.
        if (end <= start + 10 || end > glyf.size() ||
            static_cast<std::int16_t>(u16(glyf, start)) >= 0)
            continue;
        std::size_t at = start + 10;
        for (;;) {
            const std::uint16_t flags = u16(glyf, at);
            const std::uint16_t part = u16(glyf, at + 2);
            if (part < count && !keep[part]) {
                keep[part] = true;
                pending.push_back(part);
            }
            // Steps over one part record: flags and glyph number (4 bytes), two offsets as words
            // or bytes, then a scale of 2, 4 or 8 bytes if flagged. Flags 0x29 give 4 + 4 + 2 = 10
            // bytes, and their bit 0x20 says another part follows.
            at += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20) || at >= end)
                break;
        }
    }
    std::string new_glyf, new_loca;
    for (std::size_t g = 0; g < count; ++g) {
        // Each glyph gets an entry, kept or not; a dropped one shares its offset with the next,
        // which marks it as empty. If glyph 0 has 50 bytes and glyph 1 is dropped, the offsets run
        // 0, 52, 52.
        put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));
        if (keep[g]) {
            const std::size_t start = offset(g), end = offset(g + 1);
            if (end > start && end <= glyf.size())
                new_glyf.append(glyf, start, end - start);
            while (new_glyf.size() % 4)
                new_glyf.push_back('\0');
        }
    }
    // One entry more than there are glyphs, so that the last glyph has an end too.
    put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));

    // A sorted map, because the font's table directory must be in order of the tags.
    std::map<std::string, std::string> tables(tables_.begin(), tables_.end());
    tables["glyf"] = new_glyf;
    tables["loca"] = new_loca;
    std::string& new_head = tables["head"];
    // The new "loca" holds 32-bit offsets whatever the source had, so "head" must say so.
    new_head[50] = 0;
    new_head[51] = 1;
    // Bytes 8 to 11 hold a checksum of the whole source font, which no longer fits. They are
    // cleared before the checksum of "head" itself is taken below.
    for (int i = 8; i < 12; ++i)
        new_head[static_cast<std::size_t>(i)] = 0;

    const auto n = static_cast<std::uint16_t>(tables.size());
    // The directory header wants the largest power of two not above n, and its logarithm. For 9
    // tables that is 8 and 3, so the fields are 128, 3 and 144 - 128 = 16.
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= n) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log;
    }
    std::string out;
    put32(out, 0x00010000);
    put16(out, n);
    put16(out, power * 16u);
    put16(out, log);
    put16(out, n * 16u - power * 16u);
    // Data starts after the 12-byte header and 16 bytes per table, at 156 for 9 tables. The
    // directory gives the true length, while `at` moves by the length rounded up to 4, which must
    // match the padding written in the loop below.
    std::uint32_t at = 12 + 16u * n;
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, checksum(data));
        put32(out, at);
        put32(out, static_cast<std::uint32_t>(data.size()));
        at += static_cast<std::uint32_t>((data.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        out += data;
        while (out.size() % 4)
            out.push_back('\0');
    }
    return out;
}

void FontFace::write(PdfFile& file, int font, const std::map<std::uint32_t, std::u16string>& used,
                     bool by_character) const {
    // All numbers are reserved up front because the dictionaries name objects that are written
    // after them.
    const int descendant = file.reserve(), descriptor = file.reserve(), program = file.reserve(),
              to_unicode = file.reserve();
    const int to_glyph = by_character ? file.reserve() : 0;
    const std::uint16_t blank = glyph(U' ');
    // The two zero-width marks are drawn with the space glyph, and width_of() gives them no width:
    // they stay in the page's text but show nothing and move nothing.
    const auto glyph_of = [&](std::uint32_t code) -> std::uint16_t {
        if (!by_character)
            return static_cast<std::uint16_t>(code);
        if (code == ZERO_WIDTH_NON_JOINER || code == RIGHT_TO_LEFT_MARK)
            return blank;
        return glyph(code);
    };
    const auto width_of = [&](std::uint32_t code) {
        if (by_character && (code == ZERO_WIDTH_NON_JOINER || code == RIGHT_TO_LEFT_MARK))
            return 0.0;
        return advance(glyph_of(code));
    };

    std::vector<bool> keep(advances_.size(), false);
    std::string widths = "[";
    std::string glyph_map;
    std::uint32_t previous = 0xFFFFFFFF;
    for (const auto& [code, text] : used) {
        const std::uint16_t g = glyph_of(code);
        if (g < keep.size())
            keep[g] = true;
        // Consecutive codes share one bracket. Codes 65, 66 and 70 with widths 600, 650 and 500
        // end up as "65[600 650]70[500]".
        widths += code == previous + 1 ? " " : "]" + std::to_string(code) + "[";
        widths += number(width_of(code));
        previous = code;
        if (by_character) {
            // Two bytes per code, high byte first, so code 0x41 sits at bytes 130 and 131. `used`
            // is sorted, so the table only grows; codes skipped on the way stay at glyph 0.
            glyph_map.resize(2 * (code + 1), '\0');
            glyph_map[2 * code] = static_cast<char>(g >> 8);
            glyph_map[2 * code + 1] = static_cast<char>(g & 0xFF);
        }
    }
    widths += "]";
    widths.erase(0, 2);  // the "[]" before the first entry
    if (used.empty())
        widths = "";

    // Six capitals and a plus sign before the name mark a font as a subset in PDF.
    const std::string base = "/AAAAAA+" + name_;
    file.object(font, "<</Type/Font/Subtype/Type0/BaseFont" + base +
                          "/Encoding/Identity-H/DescendantFonts[" + std::to_string(descendant) +
                          " 0 R]/ToUnicode " + std::to_string(to_unicode) + " 0 R>>");
    // The pages' two-byte codes arrive here unchanged through Identity-H. /CIDToGIDMap then leads
    // from character to glyph, or is /Identity when the codes are glyph numbers already. /DW 0
    // gives a code missing from /W no width.
    file.object(descendant,
                "<</Type/Font/Subtype/CIDFontType2/BaseFont" + base +
                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                    "/FontDescriptor " +
                    std::to_string(descriptor) + " 0 R/DW 0/W[" + widths + "]/CIDToGIDMap" +
                    (by_character ? " " + std::to_string(to_glyph) + " 0 R" : "/Identity") + ">>");
    // Qt gives the descent as a positive distance below the baseline; PDF wants it negative.
    file.object(descriptor, "<</Type/FontDescriptor/FontName" + base + "/Flags 4/FontBBox[" +
                                std::to_string(bbox_[0]) + " " + std::to_string(bbox_[1]) + " " +
                                std::to_string(bbox_[2]) + " " + std::to_string(bbox_[3]) +
                                "]/ItalicAngle 0/Ascent " + number(ascent_) + "/Descent " +
                                number(-descent_) + "/CapHeight " + number(ascent_) +
                                "/StemV 80/FontFile2 " + std::to_string(program) + " 0 R>>");
    const std::string data = subset(keep);
    // /Length1 is the size of the font program before compression, so it is taken from `data` and
    // not from the deflated stream.
    file.stream(program, "/Length1 " + std::to_string(data.size()), data, true);
    if (by_character)
        file.stream(to_glyph, "", glyph_map, true);

    std::string cmap =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint32_t, std::u16string>> entries(used.begin(), used.end());
    // A bfchar block may hold at most 100 entries, so 250 codes are written as blocks of 100, 100
    // and 50.
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t end = std::min(entries.size(), i + 100);
        cmap += std::to_string(end - i) + " beginbfchar\n";
        for (std::size_t k = i; k < end; ++k) {
            cmap += "<" + hex4(entries[k].first) + "><";
            // The text is written as UTF-16 units, so a character above U+FFFF takes two: U+1F600
            // becomes D83DDE00.
            for (const char16_t u : entries[k].second)
                cmap += hex4(u);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    file.stream(to_unicode, "", cmap, true);
}

const FontFace& text_face() {
    // A local static is initialised once even when several threads call at the same time. The 10
    // does not scale the measures, since the constructor sets its own pixel size.
    static const FontFace face(QRawFont::fromFont(pdf_font(10)));
    return face;
}

const FontFace* symbol_face() {
    // A missing or unusable font is remembered as an invalid face, so later calls return null
    // without loading again.
    static const FontFace face = [] {
        const QString family = symbol_family();
        return family.isEmpty() ? FontFace(QRawFont())
                                : FontFace(QRawFont::fromFont(QFont(family)));
    }();
    return face.valid() ? &face : nullptr;
}

}  // namespace report_generator::detail
