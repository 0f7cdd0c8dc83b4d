#pragma once
// Plain records of the site diary: the daily site log kept beside the
// quantities (weather, manpower, equipment, materials received, events and
// photos), and the figures of its two documents. Dates are Gregorian
// YYYY-MM-DD as in `daily_reports`; optional areas may be absent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {

// The fixed choices of a day's weather, in the order the lists show them.
inline constexpr std::array<std::string_view, 7> SITE_WEATHER_KINDS = {
    "صاف", "نیمه‌ابری", "ابری", "بارانی", "برفی", "طوفانی", "گرد و غبار"};

// The fixed kinds of a site event.
inline constexpr std::array<std::string_view, 5> SITE_EVENT_KINDS = {"تأخیر", "حادثه", "بازدید",
                                                                     "دستور کار", "توقف کار"};

// One row of `site_days`: the day's weather and notes.
struct SiteDay {
    std::string work_date;
    std::string weather_morning;    // one of SITE_WEATHER_KINDS, or empty
    std::string weather_afternoon;  // one of SITE_WEATHER_KINDS, or empty
    std::optional<double> temperature_min;
    std::optional<double> temperature_max;
    double weather_hours_lost = 0.0;  // hours that weather stopped work, 0–24
    std::string notes;
    std::string written_by;  // user name
    std::string written_at;  // YYYY-MM-DD HH:MM:SS
};

// One row of `site_manpower`.
struct SiteManpower {
    std::int64_t id = 0;
    std::string work_date;
    std::optional<std::string> area;
    std::string trade;
    std::string company;  // the main contractor or a named subcontractor
    std::int64_t headcount = 0;
    double hours = 0.0;  // hours worked by each person, 0–24
};

// One row of `site_equipment`.
struct SiteEquipment {
    std::int64_t id = 0;
    std::string work_date;
    std::optional<std::string> area;
    std::string equipment;
    std::int64_t units = 0;
    double working_hours = 0.0;
    double idle_hours = 0.0;
    std::string idle_reason;
};

// One row of `site_materials`: material received on site.
struct SiteMaterial {
    std::int64_t id = 0;
    std::string work_date;
    std::string material;
    std::string unit;
    double quantity = 0.0;
    std::string supplier;
    std::string note;
};

// One row of `site_events`.
struct SiteEvent {
    std::int64_t id = 0;
    std::string work_date;
    std::string kind;  // one of SITE_EVENT_KINDS
    std::string text;
    double hours_lost = 0.0;
};

// One row of `site_photos`. `image` holds the JPEG bytes (at most 1600 px on
// the longer side); lists of a day may leave it empty and carry only the
// thumbnail-free fields.
struct SitePhoto {
    std::int64_t id = 0;
    std::string work_date;
    std::optional<std::string> area;
    std::string caption;
    std::string image;
    std::string added_by;
    std::string added_at;
};

// One row of `site_history`: the day before and after the change as JSON
// (photos by their id and caption, not their bytes).
struct SiteHistoryEntry {
    std::int64_t id = 0;
    std::string work_date;
    std::string action;  // save, delete
    std::string user_id;
    std::string changed_at;
    std::string before_day;  // empty when there was no recorded day
    std::string after_day;   // empty after a delete
    bool confirmed_closed = false;
};

// Everything recorded for one date. `recorded` is false when the date has
// no `site_days` row (the lists may still be empty).
struct SiteDiaryDay {
    bool recorded = false;
    SiteDay day;
    std::vector<SiteManpower> manpower;
    std::vector<SiteEquipment> equipment;
    std::vector<SiteMaterial> materials;
    std::vector<SiteEvent> events;
    std::vector<SitePhoto> photos;
};

// One line of the work done on a day, from `daily_reports`, grouped by area
// and description.
struct SiteWorkLine {
    std::optional<std::string> area;
    std::string description1;
    std::string unit;
    double quantity = 0.0;
};

// The daily site report of one date, as its two writers take it.
struct SiteDayReport {
    std::string project_name;        // the recorded project, else PROJECT_NAME; may be empty
    std::int64_t report_number = 0;  // given at the day's first save; 0 without a diary
    SiteDiaryDay diary;              // diary.day.work_date is the report's date
    std::vector<SiteWorkLine> work;
};

// Totals of a date range, for the summary and its window.
struct SiteTradeTotal {
    std::string trade;
    double man_days = 0.0;   // sum of headcount over the days
    double man_hours = 0.0;  // sum of headcount × hours
};
struct SiteCompanyTotal {
    std::string company;
    double man_days = 0.0;
    double man_hours = 0.0;
};
struct SiteEquipmentTotal {
    std::string equipment;
    double working_hours = 0.0;  // sum of units × working hours
    double idle_hours = 0.0;     // sum of units × idle hours
};
struct SiteMaterialTotal {
    std::string material;
    std::string unit;
    double quantity = 0.0;
};
struct SiteHeadcount {
    std::string work_date;
    std::int64_t headcount = 0;  // the day's total headcount
};

struct SiteSummary {
    std::string project_name;
    std::string from_date;  // Gregorian, inclusive
    std::string to_date;
    std::int64_t recorded_days = 0;
    std::vector<SiteTradeTotal> trades;
    std::vector<SiteCompanyTotal> companies;
    std::vector<SiteEquipmentTotal> equipment;
    std::vector<SiteMaterialTotal> materials;
    std::int64_t weather_days_lost = 0;  // days with weather hours lost > 0
    double weather_hours_lost = 0.0;
    std::vector<SiteEvent> events;               // every event of the range, by date
    std::vector<SiteHeadcount> daily_headcount;  // recorded days, by date
};

// The names of the diary's lists as the catalogue workbook gives them, in
// order; a list not given stays as stored.
struct SiteListNames {
    std::optional<std::vector<std::string>> trades;
    std::optional<std::vector<std::string>> equipment;
    std::optional<std::vector<std::string>> materials;
};

}  // namespace database
