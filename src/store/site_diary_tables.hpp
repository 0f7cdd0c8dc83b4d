#pragma once
// The site diary's tables described once: for each table its columns in
// their stored order, how each is stored and which field of its record it
// carries. The store's reading, writing, history text and table definitions
// and the diary window's cells all follow these descriptions, so a column is
// added or changed here and in its record only.

#include "store/site_diary_records.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace database::site_tables {

// How a column is stored (its definition follows from it) and where its
// value comes from when a row is written.
enum class Kind {
    id,             // INTEGER PRIMARY KEY AUTOINCREMENT: given by the table
    day,            // TEXT NOT NULL: the date of the day the row belongs to
    text,           // TEXT NOT NULL
    optional_text,  // TEXT: NULL when absent or blank
    integer,        // INTEGER NOT NULL
    real,           // REAL NOT NULL
    optional_real,  // REAL: NULL when absent
    // TEXT NOT NULL: bytes in base64, so that one text column works alike on
    // both backends and in their copies.
    image,
    writer,        // TEXT NOT NULL: the user name of whoever wrote the row
    written_at,    // TEXT NOT NULL: when it was written (YYYY-MM-DD HH:MM:SS)
    text_or_null,  // TEXT: NULL for an empty text
    flag,          // INTEGER NOT NULL DEFAULT 0: 1 for yes
};

// The record's field a column carries; none where the record has no field.
template <class Row>
using Field = std::variant<std::monostate, std::int64_t Row::*, std::string Row::*,
                           std::optional<std::string> Row::*, double Row::*,
                           std::optional<double> Row::*, bool Row::*>;

template <class Row>
struct Column {
    const char* name;
    Kind kind;
    Field<Row> field;
    bool in_history = true;  // part of the day's text in site_history
    bool trimmed = false;    // stored without surrounding blanks
    bool unique = false;
    bool blank_reads_zero = false;  // an empty cell in the window reads as 0
};

template <class Row>
struct Table {
    const char* name;
    std::span<const Column<Row>> columns;
    // The day's rows of this table and their key in the history text; none
    // for site_days, which holds the day itself.
    std::vector<Row> SiteDiaryDay::*rows = nullptr;
    const char* history_key = nullptr;
    // A row with an id is stored already and is kept by it, not written again.
    bool rows_kept_by_id = false;
};

inline constexpr Column<SiteDay> DAY_COLUMNS[] = {
    {.name = "id", .kind = Kind::id, .field = {}, .in_history = false},
    {.name = "work_date", .kind = Kind::text, .field = &SiteDay::work_date, .unique = true},
    {.name = "weather_morning", .kind = Kind::text, .field = &SiteDay::weather_morning},
    {.name = "weather_afternoon", .kind = Kind::text, .field = &SiteDay::weather_afternoon},
    {.name = "temperature_min", .kind = Kind::optional_real, .field = &SiteDay::temperature_min},
    {.name = "temperature_max", .kind = Kind::optional_real, .field = &SiteDay::temperature_max},
    {.name = "weather_hours_lost", .kind = Kind::real, .field = &SiteDay::weather_hours_lost},
    {.name = "notes", .kind = Kind::text, .field = &SiteDay::notes, .trimmed = true},
    {.name = "written_by",
     .kind = Kind::writer,
     .field = &SiteDay::written_by,
     .in_history = false},
    {.name = "written_at",
     .kind = Kind::written_at,
     .field = &SiteDay::written_at,
     .in_history = false},
};

inline constexpr Column<SiteManpower> MANPOWER_COLUMNS[] = {
    {.name = "id", .kind = Kind::id, .field = &SiteManpower::id, .in_history = false},
    {.name = "work_date",
     .kind = Kind::day,
     .field = &SiteManpower::work_date,
     .in_history = false},
    {.name = "area", .kind = Kind::optional_text, .field = &SiteManpower::area, .trimmed = true},
    {.name = "trade", .kind = Kind::text, .field = &SiteManpower::trade, .trimmed = true},
    {.name = "company", .kind = Kind::text, .field = &SiteManpower::company, .trimmed = true},
    {.name = "headcount", .kind = Kind::integer, .field = &SiteManpower::headcount},
    {.name = "hours", .kind = Kind::real, .field = &SiteManpower::hours},
};

inline constexpr Column<SiteEquipment> EQUIPMENT_COLUMNS[] = {
    {.name = "id", .kind = Kind::id, .field = &SiteEquipment::id, .in_history = false},
    {.name = "work_date",
     .kind = Kind::day,
     .field = &SiteEquipment::work_date,
     .in_history = false},
    {.name = "area", .kind = Kind::optional_text, .field = &SiteEquipment::area, .trimmed = true},
    {.name = "equipment", .kind = Kind::text, .field = &SiteEquipment::equipment, .trimmed = true},
    {.name = "units", .kind = Kind::integer, .field = &SiteEquipment::units},
    {.name = "working_hours", .kind = Kind::real, .field = &SiteEquipment::working_hours},
    {.name = "idle_hours",
     .kind = Kind::real,
     .field = &SiteEquipment::idle_hours,
     .blank_reads_zero = true},
    {.name = "idle_reason",
     .kind = Kind::text,
     .field = &SiteEquipment::idle_reason,
     .trimmed = true},
};

inline constexpr Column<SiteMaterial> MATERIAL_COLUMNS[] = {
    {.name = "id", .kind = Kind::id, .field = &SiteMaterial::id, .in_history = false},
    {.name = "work_date",
     .kind = Kind::day,
     .field = &SiteMaterial::work_date,
     .in_history = false},
    {.name = "material", .kind = Kind::text, .field = &SiteMaterial::material, .trimmed = true},
    {.name = "unit", .kind = Kind::text, .field = &SiteMaterial::unit, .trimmed = true},
    {.name = "quantity", .kind = Kind::real, .field = &SiteMaterial::quantity},
    {.name = "supplier", .kind = Kind::text, .field = &SiteMaterial::supplier, .trimmed = true},
    {.name = "note", .kind = Kind::text, .field = &SiteMaterial::note, .trimmed = true},
};

inline constexpr Column<SiteEvent> EVENT_COLUMNS[] = {
    {.name = "id", .kind = Kind::id, .field = &SiteEvent::id, .in_history = false},
    {.name = "work_date", .kind = Kind::day, .field = &SiteEvent::work_date, .in_history = false},
    {.name = "kind", .kind = Kind::text, .field = &SiteEvent::kind},
    {.name = "text", .kind = Kind::text, .field = &SiteEvent::text, .trimmed = true},
    {.name = "hours_lost",
     .kind = Kind::real,
     .field = &SiteEvent::hours_lost,
     .blank_reads_zero = true},
};

// The history names a photo by its id and caption, never by its bytes.
inline constexpr Column<SitePhoto> PHOTO_COLUMNS[] = {
    {.name = "id", .kind = Kind::id, .field = &SitePhoto::id},
    {.name = "work_date", .kind = Kind::day, .field = &SitePhoto::work_date, .in_history = false},
    {.name = "area", .kind = Kind::optional_text, .field = &SitePhoto::area, .trimmed = true},
    {.name = "caption", .kind = Kind::text, .field = &SitePhoto::caption, .trimmed = true},
    {.name = "image", .kind = Kind::image, .field = &SitePhoto::image, .in_history = false},
    {.name = "added_by", .kind = Kind::writer, .field = &SitePhoto::added_by},
    {.name = "added_at", .kind = Kind::written_at, .field = &SitePhoto::added_at},
};

// The history of the changes: a row a change, the day before and after it
// in the history text of site_day_to_json.
inline constexpr Column<SiteHistoryEntry> HISTORY_COLUMNS[] = {
    {.name = "id", .kind = Kind::id, .field = &SiteHistoryEntry::id},
    {.name = "work_date", .kind = Kind::text, .field = &SiteHistoryEntry::work_date},
    {.name = "action", .kind = Kind::text, .field = &SiteHistoryEntry::action},
    {.name = "user_id", .kind = Kind::text, .field = &SiteHistoryEntry::user_id},
    {.name = "changed_at", .kind = Kind::text, .field = &SiteHistoryEntry::changed_at},
    {.name = "before_day", .kind = Kind::text_or_null, .field = &SiteHistoryEntry::before_day},
    {.name = "after_day", .kind = Kind::text_or_null, .field = &SiteHistoryEntry::after_day},
    {.name = "confirmed_closed", .kind = Kind::flag, .field = &SiteHistoryEntry::confirmed_closed},
};

inline constexpr Table<SiteDay> DAYS{"site_days", DAY_COLUMNS};
inline constexpr Table<SiteManpower> MANPOWER{"site_manpower", MANPOWER_COLUMNS,
                                              &SiteDiaryDay::manpower, "manpower"};
inline constexpr Table<SiteEquipment> EQUIPMENT{"site_equipment", EQUIPMENT_COLUMNS,
                                                &SiteDiaryDay::equipment, "equipment"};
inline constexpr Table<SiteMaterial> MATERIALS{"site_materials", MATERIAL_COLUMNS,
                                               &SiteDiaryDay::materials, "materials"};
inline constexpr Table<SiteEvent> EVENTS{"site_events", EVENT_COLUMNS, &SiteDiaryDay::events,
                                         "events"};
inline constexpr Table<SitePhoto> PHOTOS{"site_photos", PHOTO_COLUMNS, &SiteDiaryDay::photos,
                                         "photos", true};
inline constexpr Table<SiteHistoryEntry> HISTORY{"site_history", HISTORY_COLUMNS};

// The tables of a day's rows, in the order they are written and deleted.
inline constexpr auto ROW_TABLES = std::make_tuple(MANPOWER, EQUIPMENT, MATERIALS, EVENTS, PHOTOS);

// Calls `visit(table)` for each of ROW_TABLES.
template <class Visit>
constexpr void for_each_row_table(Visit&& visit) {
    std::apply([&](const auto&... table) { (visit(table), ...); }, ROW_TABLES);
}

// Whether a column holds a value the user types: those are the cells of the
// diary window's tables, in the order of the columns.
constexpr bool typed(Kind kind) {
    return kind == Kind::text || kind == Kind::optional_text || kind == Kind::integer ||
           kind == Kind::real || kind == Kind::optional_real;
}

// The place of `field`'s column among the typed columns of `table` (its cell
// in the window's table); -1 when it has none.
template <class Row, class Value>
constexpr int typed_position(const Table<Row>& table, Value Row::*field) {
    int position = 0;
    for (const Column<Row>& c : table.columns) {
        if (!typed(c.kind)) {
            continue;
        }
        if (std::holds_alternative<Value Row::*>(c.field) &&
            std::get<Value Row::*>(c.field) == field) {
            return position;
        }
        ++position;
    }
    return -1;
}

// Whether each column's field has the type its kind stores; checked below
// when the program is compiled.
template <class Row>
constexpr bool fields_match_kinds(const Table<Row>& table) {
    for (const Column<Row>& c : table.columns) {
        std::size_t expected = 0;
        switch (c.kind) {
            case Kind::id:
                expected = c.field.index() == 0 ? 0 : 1;
                break;
            case Kind::integer:
                expected = 1;
                break;
            case Kind::day:
            case Kind::text:
            case Kind::image:
            case Kind::writer:
            case Kind::written_at:
            case Kind::text_or_null:
                expected = 2;
                break;
            case Kind::optional_text:
                expected = 3;
                break;
            case Kind::real:
                expected = 4;
                break;
            case Kind::optional_real:
                expected = 5;
                break;
            case Kind::flag:
                expected = 6;
                break;
        }
        if (c.field.index() != expected) {
            return false;
        }
    }
    return true;
}

static_assert(fields_match_kinds(DAYS) && fields_match_kinds(MANPOWER) &&
              fields_match_kinds(EQUIPMENT) && fields_match_kinds(MATERIALS) &&
              fields_match_kinds(EVENTS) && fields_match_kinds(PHOTOS) &&
              fields_match_kinds(HISTORY));

}  // namespace database::site_tables
