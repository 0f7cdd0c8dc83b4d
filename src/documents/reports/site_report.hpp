#pragma once
// The daily site report of one date ("گزارش روزانه کارگاه", A4 portrait PDF
// and XLSX) and the summary of a date range (PDF and XLSX, the XLSX with a
// native chart of daily headcount). The writers take the store's records
// from their caller, and write through a temporary file so that a failure
// leaves no broken target. The PDF writers need a QGuiApplication.

#include "store/sign_off_records.hpp"
#include "store/site_diary_records.hpp"

#include <filesystem>
#include <optional>

namespace report_generator {

// With `sign_off`, the day's signature blocks, its QR code, the draft mark
// until it is approved, and the payload attached for checking it later.
void generate_site_report_pdf(
    const database::SiteDayReport& report, const std::filesystem::path& file_path,
    const std::optional<database::PrintedSignOff>& sign_off = std::nullopt);
void generate_site_report_excel(const database::SiteDayReport& report,
                                const std::filesystem::path& file_path);

void generate_site_summary_pdf(const database::SiteSummary& summary,
                               const std::filesystem::path& file_path);
void generate_site_summary_excel(const database::SiteSummary& summary,
                                 const std::filesystem::path& file_path);

}  // namespace report_generator
