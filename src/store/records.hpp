#pragma once
// Plain records of the data store. Field names are the column names (or the
// result names of computed columns); a column that may hold NULL is optional.

#include <cstdint>
#include <optional>
#include <string>

namespace database {

// One account row of `users`. get_all_users leaves `password` empty.
struct UserRow {
    std::int64_t id = 0;
    std::string username;
    std::string password;
    std::string full_name;
    std::int64_t user_level = 1;
    std::int64_t is_active = 1;
    std::string created_at;
};

// One catalogue item as the workbook reader delivers it.
struct ProjectItem {
    std::string main;
    std::string submain1;
    std::string submain2;
    std::string description1;
    std::string description2;
    std::string unit;
    std::string contract_no;
    // The contract quantity in the item's unit (the workbook's optional
    // column H); nothing when unknown.
    std::optional<double> contract_quantity;
};

// The fields get_item_details returns.
struct ItemDetails {
    std::string description1;
    std::optional<std::string> description2;
    std::string unit;
    std::string contract_no;
};

// Input of save_daily_report.
struct ReportRecord {
    std::string report_date;
    std::string area;
    std::string main;
    std::string submain1;
    std::string submain2;
    std::string description1;
    std::string description2;
    std::string unit;
    double quantity = 0.0;
    std::string contract_no;
    std::string user_id;
    std::string remark;
};

// One whole row of `daily_reports`.
struct ReportRow {
    std::int64_t id = 0;
    std::string report_date;
    std::optional<std::string> area;
    std::string main;
    std::string submain1;
    std::string submain2;
    std::string description1;
    std::optional<std::string> description2;
    std::string unit;
    double quantity = 0.0;
    std::string contract_no;
    std::string user_id;
    std::string register_time;
    std::optional<std::string> remark;
};

// One row of get_total_by_submain2.
struct DescriptionTotal {
    std::string description1;
    double total_quantity = 0.0;
    std::string unit;
};

// One row of get_analytical_report.
struct AnalyticalRow {
    std::optional<std::string> area;
    std::string main;
    std::string submain1;
    std::string submain2;
    std::string description1;
    std::string unit;
    std::string contract_no;
    double total_quantity = 0.0;
    std::int64_t report_count = 0;
};

// The one row of get_analytical_report_summary.
struct AnalyticalSummary {
    std::int64_t total_items = 0;
    std::optional<double> total_quantity;
    std::int64_t total_records = 0;
    std::int64_t total_areas = 0;
};

// Input of save_meeting_report.
struct MinutesHeader {
    std::string meeting_number;
    std::string area;
    std::string report_date;
    std::string previous_date;
    std::string edit_number;
    std::string user_id;
};

// One row of the two minutes totals queries.
struct QuantityRow {
    std::string description1;
    std::string unit;
    std::string contract_no;
    double total_quantity = 0.0;
};

}  // namespace database
