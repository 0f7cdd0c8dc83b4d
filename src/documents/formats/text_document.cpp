/*
 * Lays out plain text as a portrait PDF, and cuts a source text into the title and paragraphs that
 * such a layout takes. The calls on the PDF object follow the order on the page, with finish last.
 */
#include "documents/formats/text_document.hpp"

#include "documents/formats/pdf_document.hpp"
#include "documents/reports/report_generator.hpp"

#include <sstream>

namespace report_generator {

namespace {

detail::TextStyle heading_style() { return {13, 20, Qt::AlignRight, QColor(0x2C, 0x3E, 0x50), 6}; }
detail::TextStyle body_style() { return {11, 19, Qt::AlignRight, Qt::black, 10}; }

}  // namespace

void generate_text_document(const std::string& title, const std::vector<std::string>& paragraphs,
                            const std::filesystem::path& file_path, const QImage& image) {
    font_setup();
    detail::PdfDocument doc(file_path, QPageLayout::Portrait);
    if (!image.isNull())
        doc.image(image, 72);
    doc.paragraph(title, detail::custom_title());
    for (const std::string& paragraph : paragraphs) {
        // Tests the prefix only: "# Setup" becomes the heading "Setup", while "#Setup" and "##
        // Setup" stay body text.
        if (paragraph.rfind("# ", 0) == 0) {
            doc.space(6);
            doc.paragraph(paragraph.substr(2), heading_style());
        } else {
            doc.paragraph(paragraph, body_style());
        }
    }
    doc.finish();
}

std::vector<std::string> split_paragraphs(const std::string& source, std::string* title) {
    std::istringstream in(source);
    std::string line;
    // The first line is the title even when blank; an empty source gives an empty title and no
    // paragraphs.
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *title = line;
    std::vector<std::string> paragraphs;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF line end in place.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            paragraphs.push_back(line);
    }
    return paragraphs;
}

}  // namespace report_generator
