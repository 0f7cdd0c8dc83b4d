#pragma once
// Helpers shared by the site diary's source files; not part of the store's
// interface.

#include "store/site_diary_records.hpp"

#include "store/sql_backend.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace database::site_internal {

// Photo bytes as the stored text (base64) and back.
std::string encode_image(const std::string& bytes);
std::string decode_image(std::string_view text);

// Everything recorded for a date, on the caller's connection.
SiteDiaryDay read_day(sql::Database& db, std::string_view work_date, bool with_images);

// Inserts the day's row, its rows and its photos without an id, written by
// `name` at `now`, on the caller's connection.
void insert_day_rows(sql::Database& db, const SiteDiaryDay& day, const std::string& name,
                     const std::string& now);

// Deletes everything recorded for the date; with `keep_photos` the photos
// stay, to be kept or removed by their ids.
void delete_day_rows(sql::Database& db, const std::string& work_date, bool keep_photos);

// Writes a stored photo's area and caption (not its bytes).
void update_kept_photo(sql::Database& db, const SitePhoto& photo);

// Writes a row of site_history (its id aside) and returns its id.
std::int64_t insert_history(sql::Database& db, const SiteHistoryEntry& entry);
// The history of one date (every date when empty), newest first.
std::vector<SiteHistoryEntry> read_history(sql::Database& db, std::string_view work_date);

// The stored form of the day's values: names trimmed, missing areas absent.
SiteDiaryDay normalized(const SiteDiaryDay& day);

// The refusal of the first name of the day (area, trade, company, machine,
// material) that reads as another stored name or as an earlier name of the
// day without being written alike; empty when there is none. Read inside
// the caller's transaction.
Notice lookalike_name(sql::Database& db, const SiteDiaryDay& day);

// Gives the date the next daily site report number unless it has one.
void give_report_number(sql::Database& db, const std::string& work_date);
// The date's report number; 0 when it has none.
std::int64_t report_number(sql::Database& db, std::string_view work_date);

}  // namespace database::site_internal
