#pragma once
// The versions of the records that two desktops may change at once: every
// diary day and every daily report has a number that grows with each change
// written to it, so a change based on what a window read earlier is refused
// when the record has moved on since. Kept in tables of their own, keyed by
// the date or the report id, because a number must outlive the record: a day
// deleted and written again, or a report deleted and restored, never comes
// back with a number a stale window still holds. A record without a row has
// version 0 (a day never saved, a report never changed). Helpers on the
// caller's connection, inside the caller's transaction; not part of the
// store's interface.

#include "store/sql_backend.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace database::record_versions {

// The definitions of `report_versions` and `site_day_versions`.
const std::vector<const char*>& table_definitions();

std::int64_t of_report(sql::Database& db, std::int64_t report_id);
std::int64_t of_site_day(sql::Database& db, std::string_view work_date);

// The next version of the record, stored; returns it.
std::int64_t advance_report(sql::Database& db, std::int64_t report_id);
std::int64_t advance_site_day(sql::Database& db, std::string_view work_date);

}  // namespace database::record_versions
