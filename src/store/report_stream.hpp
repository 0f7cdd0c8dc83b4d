#pragma once
// Walking the daily reports of a date range, and the analytical grouping of
// a range, one row at a time without collecting them: for documents of any
// size. The rows, their order and the filters are those of
// get_reports_by_date_range_with_area and get_analytical_report. Each walk
// holds one connection (and so one read snapshot) while it runs; the visitor
// may throw to end the walk early, which closes the statement and the
// connection. Database errors reach the caller as sql::Exception.

#include "store/records.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

namespace database {

// An empty area stands for every area.
std::int64_t count_reports_in_range(std::string_view start_date, std::string_view end_date,
                                    std::string_view area = {});
void for_each_report_in_range(std::string_view start_date, std::string_view end_date,
                              std::string_view area,
                              const std::function<void(const ReportRow&)>& visit);

// The number of groups of the analytical report of the range.
std::int64_t count_analytical_groups(std::string_view start_date, std::string_view end_date,
                                     std::string_view area = {});
void for_each_analytical_row(std::string_view start_date, std::string_view end_date,
                             std::string_view area,
                             const std::function<void(const AnalyticalRow&)>& visit);

}  // namespace database
