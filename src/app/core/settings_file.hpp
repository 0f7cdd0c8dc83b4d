#pragma once
// The deployment settings file: plain KEY=value lines.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace config {

using KeyValues = std::map<std::string, std::string>;

// Splits each line at its first '='. The key loses blanks around it; the
// value is kept exactly as written, without its line ending. A UTF-8 byte
// order mark before the first line, blank lines, lines starting with '#' and
// lines without '=' are ignored. A key given twice keeps its last value.
KeyValues parse_key_values(std::string_view text);

// `text` without the lines that give `key` (as parse_key_values reads
// them), each with its line ending; every other byte stays as it was,
// the byte order mark included.
std::string without_key(std::string_view text, std::string_view key);

// The same for a file; an empty map when the file does not exist or cannot be
// read.
KeyValues read_key_values(const std::filesystem::path& file);

}  // namespace config
