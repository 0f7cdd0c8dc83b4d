#pragma once
// The site diary: a day's weather, manpower, equipment, materials received,
// events and photos, kept in tables of their own beside the quantities. A
// day is read and saved whole. Changing a day follows the rules of
// corrections: level 0 reads, level 1 writes days outside closed periods,
// level 2 confirms a change inside one; the check runs in the transaction
// that writes, which also writes the change's row of `site_history`.

#include "store/correction_records.hpp"
#include "store/feature.hpp"
#include "store/outcome_records.hpp"
#include "store/site_diary_records.hpp"

#include "store/sql_backend.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace database {

// The definitions of the diary's tables; create_tables creates them where
// missing. The indexes on their dates follow in site_diary_index_definitions.
const std::vector<const char*>& site_diary_table_definitions();
const std::vector<const char*>& site_diary_index_definitions();
// The daily site reports' numbers (site_report_numbers), a table beside the
// diary's; create_tables creates it where missing.
const char* site_report_numbers_definition();
// Numbers, in date order, the recorded days that have no report number yet
// (the days of a database from before the numbers were kept); start-up runs
// it after creating the tables.
void number_site_days(sql::Database& db);
// Whether a recorded day has no number yet.
bool site_days_unnumbered(sql::Database& db);

enum class SiteList { trades, equipment, materials };

class Diary : public Feature {
public:
    using Feature::Feature;
    // --- reading ---

    // Everything recorded for `work_date` (Gregorian). Without `with_images`
    // the photos carry no bytes.
    SiteDiaryDay get_site_day(std::string_view work_date, bool with_images = true) const;
    // The JPEG bytes of one photo; empty when there is no such photo.
    std::string get_site_photo_image(std::int64_t photo_id) const;
    // The latest recorded date before `work_date` that has manpower or
    // equipment rows, for copying a crew forward.
    std::optional<std::string> previous_site_day(std::string_view work_date) const;
    // Dates with a `site_days` row in the range, in order.
    std::vector<std::string> get_site_day_dates(std::string_view from_date,
                                                std::string_view to_date) const;

    // The daily site report of one date: the day, its number (given when the
    // day was first saved, never changed; 0 when the date has no diary) and
    // the day's quantities grouped by area and description.
    SiteDayReport get_site_day_report(std::string_view work_date) const;
    // The totals of a date range (both ends inclusive).
    SiteSummary get_site_summary(std::string_view from_date, std::string_view to_date) const;

    // --- checking and changing ---

    // Saves the whole day of `day.day.work_date`: its weather row and exactly
    // the given rows. Photos with an id and no bytes keep their stored image;
    // those without an id are added. With `day.version` the save is based on
    // that version and refused (Outcome::stale, nothing written) when the day
    // has another; stored photos not listed are then removed, as the save
    // showed them all. Without a version no stored photo is removed. The
    // writer and the photos' adder are the acting account. A save that
    // changes nothing writes nothing. Like report saves, it holds the closures
    // as read until it commits, so a period closed meanwhile waits for it or
    // counts in it.
    ChangeResult save_site_day(const Actor& actor, const SiteDiaryDay& day,
                               bool confirmed = false) const;
    // Removes everything recorded for the date; given `version`, only the day
    // of that version (Outcome::stale otherwise).
    ChangeResult delete_site_day(const Actor& actor, std::string_view work_date,
                                 bool confirmed = false,
                                 std::optional<std::int64_t> version = std::nullopt) const;

    // Newest first; an empty date gives every day's history.
    std::vector<SiteHistoryEntry> get_site_history(std::string_view work_date = {}) const;

    // --- lists of names ---

    std::vector<std::string> get_site_list(SiteList list) const;
    // Replaces a list (level 2 only); names are trimmed, empty ones and
    // repeats dropped.
    ChangeResult set_site_list(const Actor& actor, SiteList list,
                               const std::vector<std::string>& names) const;

    // Replaces the given lists together in one transaction (the catalogue
    // update, open to level 2 only); lists not given stay.
    void replace_site_lists(const SiteListNames& lists) const;
};

// The first fault of a day's values, with its row; empty when they pass: a real date, the weather
// and event kinds from their lists, required names filled, counts and quantities not below zero,
// hours from 0 to 24, the lowest temperature not above the highest, new photos with bytes.
Notice check_site_day(const SiteDiaryDay& day);

// Inserts whole days inside the caller's transaction, without checks or
// history (generated data: the tool's seed and the benchmarks). A date
// recorded already, or whose day is submitted or approved, keeps its diary
// and is skipped. Returns the days inserted.
std::size_t insert_site_days(sql::Database& db, const std::vector<SiteDiaryDay>& days,
                             const std::string& writer);

// The JSON of a day, as the history keeps it.
std::string site_day_to_json(const SiteDiaryDay& day);

// Diary::set_site_list inside the caller's transaction, without the level
// check (the catalogue update, whose caller checked it).
void replace_site_list(sql::Database& db, SiteList list, const std::vector<std::string>& names);

// A figure rounded to 6 decimals, as the diary's sums are given.
double round_site_figure(double value);

}  // namespace database
