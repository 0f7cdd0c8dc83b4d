#pragma once
// The interim payment statement (صورت وضعیت موقت) as an XLSX workbook and
// as a PDF: the summary first (project, contract, number, period, the
// totals, coefficients, additions, deductions, the net and the net in
// words), then each price list by chapter, then the unpriced items, and
// the signature blocks. Both read one description (statement_table.hpp).

#include "store/project_records.hpp"
#include "store/sign_off_records.hpp"
#include "store/statement_records.hpp"

#include <filesystem>
#include <optional>

namespace report_generator {

// Every amount a number; the subtotals, totals and the figures of the
// summary are formulas (with their values), so that they can be checked.
void generate_statement_excel(const database::Statement& statement,
                              const database::ProjectInfo& project,
                              const std::filesystem::path& file_path);
// With `sign_off`, its signature blocks are the signed ones, with the QR
// code, the draft mark until it is approved and the attached payload.
void generate_statement_pdf(const database::Statement& statement,
                            const database::ProjectInfo& project,
                            const std::filesystem::path& file_path,
                            const std::optional<database::PrintedSignOff>& sign_off = std::nullopt);

}  // namespace report_generator
