#pragma once
// A plain Persian text document (the program's help) written with the same
// PDF code as the reports: an optional image on top, a title, then
// paragraphs. A paragraph that starts with "# " is a section heading.

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace report_generator {

// Throws std::runtime_error when the file cannot be written.
void generate_text_document(const std::string& title, const std::vector<std::string>& paragraphs,
                            const std::filesystem::path& file_path, const QImage& image = {});

// Splits a help source text: the first line is the title, every further
// line that is not blank is one paragraph.
std::vector<std::string> split_paragraphs(const std::string& source, std::string* title);

}  // namespace report_generator
