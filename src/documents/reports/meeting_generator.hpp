#pragma once
// The minutes documents: DOCX (libzip + pugixml, with its own minimal
// template) and a one-sheet XLSX (libxlsxwriter). Both throw
// std::runtime_error with the underlying message on failure.

#include "documents/reports/minutes.hpp"
#include "store/sign_off_records.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace meeting_generator {

void generate_meeting_word(const minutes::MeetingReportData& data,
                           const std::filesystem::path& file_path);
void generate_meeting_excel(const minutes::MeetingReportData& data,
                            const std::filesystem::path& file_path);
// The minutes as an A4 PDF (the same lines and totals as the DOCX); with
// `sign_off`, the signed blocks, the QR code, the draft mark until it is
// approved and the attached payload.
void generate_meeting_pdf(const minutes::MeetingReportData& data,
                          const std::filesystem::path& file_path,
                          const std::optional<database::PrintedSignOff>& sign_off = std::nullopt);

// Replaces the content of a DOCX table cell (a w:tc node) by one centred
// paragraph holding `text` in one right-to-left run with the given font.
void set_cell_font(pugi::xml_node cell, std::string_view text,
                   std::string_view font_name = "B Nazanin", int size_pt = 10, bool bold = false);

}  // namespace meeting_generator
