#pragma once
// Helpers shared by the store's source files; not part of its interface.

#include <QString>

#include "store/sql_backend.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {
struct ProjectItem;
struct ReportRow;
struct ReportRecord;
}  // namespace database

namespace database::internal {

// Every column of daily_reports, in the order read_report takes them.
inline constexpr const char* REPORT_COLUMNS =
    "SELECT id, report_date, area, main, submain1, submain2, description1, description2, unit, "
    "quantity, contract_no, user_id, register_time, remark FROM daily_reports";
// A new daily report: its thirteen columns, bound in this order.
inline constexpr const char* INSERT_REPORT =
    "INSERT INTO daily_reports (report_date, area, main, submain1, submain2, description1, "
    "description2, unit, quantity, contract_no, user_id, register_time, remark) VALUES "
    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Fills `row` from the current row of a REPORT_COLUMNS statement (a walk
// refills one record instead of making one per row).
void read_report(sql::Statement& st, ReportRow& row);

// Inserts one daily report inside the caller's transaction; returns its id.
std::int64_t insert_report(sql::Database& db, const ReportRecord& data);

// How many password verifications this process has run (for tests of the
// login's constant work).
std::uint64_t password_verifications();
// How many stored forms of a password this process has made.
std::uint64_t password_hashes();

// Replaces the stored contract quantities by those of `items`, inside the
// caller's transaction on `db`; a description's first item counts, as in
// the catalogue.
void replace_contract_quantities(sql::Database& db, const std::vector<ProjectItem>& items);

// Binds a text parameter.
inline void bind_text(sql::Statement& st, int index, std::string_view text) {
    st.bind(index, std::string(text));
}

// True for a NOT NULL or UNIQUE violation (any constraint error).
inline bool is_constraint_error(const sql::Exception& e) { return e.is_constraint(); }

// Removes white space (any Unicode blank) at both ends.
inline std::string trim_blanks(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .trimmed()
        .toStdString();
}

// A sum as the store returns it: rounded to six decimal places, so that both
// backends, which add in different orders, give the same value and floating
// noise ("160139.83000000002") never reaches a document.
inline double rounded_sum(double sum) {
    if (!std::isfinite(sum) || std::fabs(sum) >= 1e15) {
        return sum;  // nothing finer than the sixth decimal is kept there anyway
    }
    return std::round(sum * 1e6) / 1e6;
}
inline double sum_of(const sql::Column& c) { return c.isNull() ? 0.0 : rounded_sum(c.getDouble()); }

inline std::string text_of(const sql::Column& c) { return c.getString(); }

inline std::optional<std::string> optional_text_of(const sql::Column& c) {
    if (c.isNull()) {
        return std::nullopt;
    }
    return text_of(c);
}

}  // namespace database::internal
