// Written by hand: the format is three rules, and INI readers (QSettings and
// the like) would treat ';', ',', quotes and backslashes in values as syntax.

#include "app/core/settings_file.hpp"

#include <fstream>
#include <iterator>

namespace config {

namespace {

// Strips spaces and tabs only. The result is a view into the argument and lives no longer than its
// text; a text of blanks alone gives an empty view.
std::string_view trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

KeyValues parse_key_values(std::string_view text) {
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    if (text.starts_with(BOM)) {
        text.remove_prefix(BOM.size());
    }
    KeyValues values;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed takes all that is left, and the emptied text ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // The '#' counts only in the first column: " #A=1" is read as the key "#A".
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trim_blanks(line.substr(0, equals));
        if (!key.empty()) {
            // " A = x" gives the key "A" and the value " x", while "A=" gives an empty value.
            // Assignment, unlike insert, lets a later line win.
            values[std::string(key)] = std::string(line.substr(equals + 1));
        }
    }
    return values;
}

std::string without_key(std::string_view text, std::string_view key) {
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    std::string kept;
    if (text.starts_with(BOM)) {
        kept = BOM;
        text.remove_prefix(BOM.size());
    }
    while (!text.empty()) {
        const auto end = text.find('\n');
        // The whole line with its ending is what gets kept, while the test below uses a copy
        // without the ending. Mixed line endings thus survive unchanged.
        const std::string_view whole =
            end == std::string_view::npos ? text : text.substr(0, end + 1);
        text.remove_prefix(whole.size());
        std::string_view line = whole;
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const auto equals = line.find('=');
        // Must follow the same rules as parse_key_values. Each line giving the key goes, so that
        // an earlier duplicate does not come back into force. The key is passed without blanks
        // around it.
        const bool gives_key = !line.empty() && line.front() != '#' &&
                               equals != std::string_view::npos &&
                               trim_blanks(line.substr(0, equals)) == key;
        if (!gives_key) {
            kept += whole;
        }
    }
    return kept;
}

KeyValues read_key_values(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are; the parser removes carriage returns itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse_key_values(text);
}

}  // namespace config
