#pragma once
// What the entry form needs to keep pace with a clerk: the catalogue as one
// list for the item search, the items a user saved lately, the reports a user
// saved on one day, and the day's context (last area, entry date) kept per
// user in a table of its own.

#include "store/feature.hpp"
#include "store/item_search.hpp"
#include "store/records.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {

// The day's context of one user: the area chosen last, the entry date, and
// the Gregorian day ("YYYY-MM-DD") on which that date was set.
struct EntryContext {
    std::string area;
    std::string entry_date;
    std::string date_set_on;
};

class Entry : public Feature {
public:
    using Feature::Feature;
    // The descriptions of the user's reports, most recently saved first, each
    // once; at most `limit`.
    std::vector<std::string> get_recent_descriptions(std::string_view user_id,
                                                     std::size_t limit) const;

    // The user's reports saved (registered) on `day`, a Gregorian "YYYY-MM-DD",
    // in the order they were saved.
    std::vector<ReportRow> get_reports_saved_on(std::string_view user_id,
                                                std::string_view day) const;

    // The last day before `day` on which the user saved a report; nothing when none.
    std::optional<std::string> get_last_work_day_before(std::string_view user_id,
                                                        std::string_view day) const;

    std::optional<EntryContext> get_entry_context(std::string_view user_id) const;
    void save_entry_context(std::string_view user_id, const EntryContext& context) const;
};

// The CREATE TABLE statement of the context table (SQLite's words).
const char* entry_context_table_definition();

}  // namespace database
