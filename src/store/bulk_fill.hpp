#pragma once
// Filling a project in bulk (the tool's seed): areas and daily reports
// written inside the caller's transaction, each kind through one prepared
// statement, so that a million rows take seconds.

#include "store/records.hpp"
#include "store/sql_backend.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace database {

// Adds the areas of `names` that are not stored yet, dated `created_at`.
void add_missing_areas(sql::Database& db, const std::vector<std::string>& names,
                       std::string_view created_at);

// Appends daily reports with the register time the caller gives. The texts
// of a record are bound without copying: the record only has to live until
// append() returns.
class ReportAppender {
public:
    explicit ReportAppender(sql::Database& db);
    // `register_time` as stored: "YYYY-MM-DD HH:MM:SS".
    void append(const ReportRecord& record, const std::string& register_time);

private:
    sql::Statement insert_;
};

}  // namespace database
