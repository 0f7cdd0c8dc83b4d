#pragma once
// Date-range and analytical report documents (PDF and XLSX), and the Persian
// text handling of the PDFs. The writers take their rows from the caller as
// a stream (see row_source.hpp) and write each row as it arrives, in bounded
// memory: the PDF page by page, the XLSX row by row. Each writes a temporary
// file beside the target and puts it in the target's place only when it is
// complete. They throw std::runtime_error (with the underlying writer's
// message) on failure and documents_io::Cancelled when stopped; either way
// an existing target is left untouched. The list forms are for callers that
// hold their rows already. The PDF writers need a QGuiApplication (or
// QApplication) to exist.

#include "documents/formats/row_source.hpp"
#include "store/records.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace report_generator {

// The PDF font, chosen once per run from the resource folder's "fonts".
struct FontSetup {
    std::filesystem::path FONTS_DIR;
    std::filesystem::path FONT_FILE;  // empty when no candidate was found
    std::string FONT_NAME;            // "PersianFont" or "Helvetica"
};
const FontSetup& font_setup();

// Shapes Arabic-script letters into presentation forms and reorders the text
// from logical to visual order (one paragraph, direction from the first
// strong character).
std::string reshape_persian_text(std::string_view text);

using ReportSource = documents_io::RowSource<database::ReportRow>;
using AnalyticalSource = documents_io::RowSource<database::AnalyticalRow>;
using documents_io::WriteProgress;

// `project_name` heads the document and its printed pages; none when empty.
void generate_pdf_report(const ReportSource& reports, std::string_view start_date,
                         std::string_view end_date, const std::filesystem::path& file_path,
                         std::string_view area = {}, const WriteProgress& progress = {},
                         std::string_view project_name = {});
void generate_excel_report(const ReportSource& reports, std::string_view start_date,
                           std::string_view end_date, const std::filesystem::path& file_path,
                           std::string_view area = {}, const WriteProgress& progress = {},
                           std::string_view project_name = {});
void generate_analytical_pdf(const AnalyticalSource& reports,
                             const std::optional<database::AnalyticalSummary>& summary,
                             std::string_view start_date, std::string_view end_date,
                             const std::filesystem::path& file_path, std::string_view area = {},
                             const WriteProgress& progress = {},
                             std::string_view project_name = {});
void generate_analytical_excel(const AnalyticalSource& reports,
                               const std::optional<database::AnalyticalSummary>& summary,
                               std::string_view start_date, std::string_view end_date,
                               const std::filesystem::path& file_path, std::string_view area = {},
                               const WriteProgress& progress = {},
                               std::string_view project_name = {});

void generate_pdf_report(const std::vector<database::ReportRow>& reports,
                         std::string_view start_date, std::string_view end_date,
                         const std::filesystem::path& file_path, std::string_view area = {});
void generate_excel_report(const std::vector<database::ReportRow>& reports,
                           std::string_view start_date, std::string_view end_date,
                           const std::filesystem::path& file_path, std::string_view area = {});

void generate_analytical_pdf(const std::vector<database::AnalyticalRow>& reports,
                             const std::optional<database::AnalyticalSummary>& summary,
                             std::string_view start_date, std::string_view end_date,
                             const std::filesystem::path& file_path, std::string_view area = {});
void generate_analytical_excel(const std::vector<database::AnalyticalRow>& reports,
                               const std::optional<database::AnalyticalSummary>& summary,
                               std::string_view start_date, std::string_view end_date,
                               const std::filesystem::path& file_path, std::string_view area = {});

}  // namespace report_generator
