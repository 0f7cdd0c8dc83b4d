#pragma once
// The progress report as PDF (landscape A4: the table, then the charts) and
// as XLSX (the table and a native bar chart of percent complete). The
// writers take the computed figures from their caller, and the charts as
// images already drawn (charts are widgets, drawn by the caller), and write
// the file through a temporary so that a failure leaves no broken target.
// The PDF writer needs a QGuiApplication (or QApplication) to exist.

#include "documents/reports/progress_figures.hpp"

#include <QImage>

#include <filesystem>
#include <vector>

namespace report_generator {

void generate_progress_pdf(const progress::ProgressReport& report,
                           const std::vector<QImage>& charts,
                           const std::filesystem::path& file_path);
void generate_progress_excel(const progress::ProgressReport& report,
                             const std::filesystem::path& file_path);

}  // namespace report_generator
