#pragma once
// Texts as the XML of the DOCX and XLSX packages can hold them.

#include <string>
#include <string_view>

namespace documents_io {

// The most UTF-16 code units one spreadsheet cell holds.
inline constexpr int EXCEL_TEXT_LIMIT = 32767;

// `text` with every character that XML 1.0 does not allow taken out: a C0
// control other than tab, line feed and carriage return becomes a space (a
// pasted vertical tab or form feed separates words); U+FFFE, U+FFFF and lone
// surrogates are dropped; bytes that are not UTF-8 become U+FFFD.
std::string xml_text(std::string_view text);

// xml_text, then cut to EXCEL_TEXT_LIMIT code units (counted as the
// spreadsheet counts them, in UTF-16) ending in "…" when longer.
std::string xlsx_text(std::string_view text);

}  // namespace documents_io
