#pragma once
// A minimal DOCX package of our own: the parts of a blank document and the
// writer that zips them. Internal to the documents module.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace docx_package {

// The side margins of the blank document: half an inch (the word
// processors' "narrow" margins), so that a table of eight columns leaves its
// description a quarter of the width and more.
inline constexpr int SIDE_MARGIN_TWIPS = 720;
// Width of the blank document's text (A4 less the two side margins), in
// twentieths of a point.
inline constexpr int TEXT_WIDTH_TWIPS = 11906 - 2 * SIDE_MARGIN_TWIPS;

// word/styles.xml of a blank document: its document defaults and the styles
// "Normal", "Default Paragraph Font", "Normal Table", "Table Grid" and "Title".
std::string_view blank_styles_xml();

// word/document.xml of a blank document: an empty body holding only the
// section properties, which give every page the footer "صفحه x از y".
std::string_view blank_document_xml();

// Writes the package to `file` (replacing it): the fixed parts
// ([Content_Types].xml, the relationships, word/settings.xml, the footer
// word/footer1.xml with the PAGE and NUMPAGES fields) and the two
// given parts word/document.xml and word/styles.xml. Throws
// std::runtime_error with libzip's message on failure.
void write(const std::filesystem::path& file, const std::string& document_xml,
           const std::string& styles_xml);

}  // namespace docx_package
