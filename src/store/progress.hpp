#pragma once
// Plain records of the executed quantities behind the progress figures: per
// work description and unit, what was recorded before a date range and
// within it, day by day, beside the description's contract quantity and
// catalogue unit. The queries that fill them are in store/progress_queries.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace database {

// Which reports count. Dates are stored (Gregorian) texts, both included;
// an empty text is "not given".
struct ProgressQuery {
    std::string start_date;
    std::string end_date;
    std::string area;
    // main, submain1 or submain2; empty matches `group` at any of the three.
    std::string group_level;
    std::string group;
};

struct DailyQuantity {
    std::string report_date;  // stored form
    double quantity = 0.0;
};

// One work description with one unit.
struct ProgressRow {
    std::string description1;
    std::string unit;
    double before_range = 0.0;      // reports dated before start_date
    double in_range = 0.0;          // reports from start_date to end_date
    std::int64_t report_count = 0;  // reports in the range
    std::optional<double> contract_quantity;
    std::optional<std::string> catalogue_unit;  // nothing: not in the catalogue
    std::vector<DailyQuantity> daily;           // in the range, by date
};

}  // namespace database
