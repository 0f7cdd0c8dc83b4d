#include "documents/formats/pdf_text_layer.hpp"

#include <QString>

#include <stdexcept>
#include <vector>

namespace report_generator::detail {

namespace {

bool presentation_form(char16_t c) {
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

std::u16string decode_hex(std::string_view hex) {
    std::u16string text;
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) {
        text.push_back(
            static_cast<char16_t>(std::stoul(std::string(hex.substr(i, 4)), nullptr, 16)));
    }
    return text;
}

std::string encode_hex(const std::u16string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char16_t c : text) {
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += digits[(c >> shift) & 0xF];
    }
    return hex;
}

// The ordinary letters of a target: a presentation form becomes its
// compatibility decomposition, without the space that the decomposition of
// an isolated mark carries. The glyphs stand in visual order, so a reader
// turns a right-to-left run around, and the letters of one glyph with it:
// a ligature's letters are listed last first (U+FEFB, lam-alef, as U+0627
// U+0644), to read "لا" once turned.
std::u16string letters_of(const std::u16string& target) {
    std::u16string out;
    for (const char16_t c : target) {
        if (!presentation_form(c)) {
            out.push_back(c);
            continue;
        }
        const QString plain = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        std::u16string decomposed;
        for (const QChar p : plain) {
            if (p != QLatin1Char(' '))
                decomposed.insert(decomposed.begin(), p.unicode());
        }
        out += decomposed;
    }
    return out;
}

bool has_presentation_form(const std::u16string& text) {
    for (const char16_t c : text) {
        if (presentation_form(c))
            return true;
    }
    return false;
}

// One token of a bfchar or bfrange block: a hex string, or "[" or "]".
struct Token {
    std::string text;  // the hex digits, or the bracket
    bool hex = false;
};

std::vector<Token> tokens(std::string_view block) {
    std::vector<Token> list;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const char c = block[i];
        if (c == '<') {
            const std::size_t end = block.find('>', i);
            if (end == std::string_view::npos)
                throw std::runtime_error("unterminated hex string in a ToUnicode map");
            list.push_back({std::string(block.substr(i + 1, end - i - 1)), true});
            i = end;
        } else if (c == '[' || c == ']') {
            list.push_back({std::string(1, c), false});
        }
    }
    return list;
}

std::string hex_token(const std::u16string& text) { return "<" + encode_hex(text) + ">"; }

// The targets of a range with a single destination: the destination's
// last code unit counts up.
std::vector<std::u16string> range_targets(std::u16string first, std::size_t count) {
    std::vector<std::u16string> targets;
    for (std::size_t k = 0; k < count; ++k) {
        targets.push_back(first);
        if (!first.empty())
            ++first.back();
    }
    return targets;
}

std::string rewrite_bfchar(std::string_view block) {
    const std::vector<Token> list = tokens(block);
    std::string out = "\n";
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        out +=
            "<" + list[i].text + "> " + hex_token(letters_of(decode_hex(list[i + 1].text))) + "\n";
    }
    return out;
}

std::string rewrite_bfrange(std::string_view block) {
    const std::vector<Token> list = tokens(block);
    std::string out = "\n";
    for (std::size_t i = 0; i + 2 < list.size();) {
        const std::string& low = list[i].text;
        const std::string& high = list[i + 1].text;
        out += "<" + low + "> <" + high + "> ";
        i += 2;
        if (list[i].text == "[") {
            out += "[";
            for (++i; i < list.size() && list[i].text != "]"; ++i) {
                out += hex_token(letters_of(decode_hex(list[i].text))) + " ";
            }
            out += "]\n";
            ++i;
            continue;
        }
        const std::u16string first = decode_hex(list[i].text);
        ++i;
        const std::size_t count = std::stoul(high, nullptr, 16) - std::stoul(low, nullptr, 16) + 1;
        const std::vector<std::u16string> targets = range_targets(first, count);
        bool changes = false;
        for (const auto& t : targets)
            changes = changes || has_presentation_form(t);
        if (!changes) {
            out += hex_token(first) + "\n";
            continue;
        }
        // Mapped targets no longer count up: they are listed one by one.
        out += "[";
        for (const auto& t : targets)
            out += hex_token(letters_of(t)) + " ";
        out += "]\n";
    }
    return out;
}

// Rewrites every block between `begin` and `end` keywords with `rewrite`.
std::string rewrite_blocks(std::string_view cmap, std::string_view begin, std::string_view end,
                           std::string (*rewrite)(std::string_view)) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = cmap.find(begin, at);
        if (open == std::string_view::npos)
            break;
        const std::size_t body = open + begin.size();
        const std::size_t close = cmap.find(end, body);
        if (close == std::string_view::npos)
            throw std::runtime_error("unterminated block in a ToUnicode map");
        out += cmap.substr(at, body - at);
        out += rewrite(cmap.substr(body, close - body));
        at = close;
    }
    out += cmap.substr(at);
    return out;
}

}  // namespace

std::string letters_cmap(std::string_view cmap) {
    const std::string chars = rewrite_blocks(cmap, "beginbfchar", "endbfchar", rewrite_bfchar);
    return rewrite_blocks(chars, "beginbfrange", "endbfrange", rewrite_bfrange);
}

std::u16string letters(const std::u16string& target) { return letters_of(target); }

}  // namespace report_generator::detail
