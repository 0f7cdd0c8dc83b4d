#pragma once
// Filling a project in bulk (the tool's seed): areas and daily reports
// written inside the caller's transaction, each kind through one prepared
// statement, so that a million rows take seconds.

#include "store/records.hpp"
#include "store/sql_backend.hpp"

#include <map>
#include <string>
#include <string_view>
#include <utility>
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
    // `register_time` as stored: "YYYY-MM-DD HH:MM:SS". False, writing
    // nothing, when a submitted or approved day or minutes covers the
    // report's date (its area's minutes).
    bool append(const ReportRecord& record, const std::string& register_time);

private:
    bool locked(const ReportRecord& record);

    sql::Database db_;
    sql::Statement insert_;
    bool any_signed_ = false;  // whether the project has any sign-off step at all
    std::map<std::pair<std::string, std::string>, bool> locked_;  // by date and area
};

}  // namespace database
