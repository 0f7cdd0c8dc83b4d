// The site diary's tables, reading a whole day, and the history kept of its
// changes.

#include "store/site_diary.hpp"
#include "store/site_diary_internal.hpp"

#include "store/database.hpp"
#include "store/store_internal.hpp"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace database {
using internal::bind_text;
using internal::optional_text_of;
using internal::text_of;

namespace {

constexpr const char* SITE_DAYS_TABLE = R"(CREATE TABLE IF NOT EXISTS site_days (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL UNIQUE,
    weather_morning TEXT NOT NULL,
    weather_afternoon TEXT NOT NULL,
    temperature_min REAL,
    temperature_max REAL,
    weather_hours_lost REAL NOT NULL,
    notes TEXT NOT NULL,
    written_by TEXT NOT NULL,
    written_at TEXT NOT NULL
))";

constexpr const char* SITE_MANPOWER_TABLE = R"(CREATE TABLE IF NOT EXISTS site_manpower (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    area TEXT,
    trade TEXT NOT NULL,
    company TEXT NOT NULL,
    headcount INTEGER NOT NULL,
    hours REAL NOT NULL
))";

constexpr const char* SITE_EQUIPMENT_TABLE = R"(CREATE TABLE IF NOT EXISTS site_equipment (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    area TEXT,
    equipment TEXT NOT NULL,
    units INTEGER NOT NULL,
    working_hours REAL NOT NULL,
    idle_hours REAL NOT NULL,
    idle_reason TEXT NOT NULL
))";

constexpr const char* SITE_MATERIALS_TABLE = R"(CREATE TABLE IF NOT EXISTS site_materials (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    material TEXT NOT NULL,
    unit TEXT NOT NULL,
    quantity REAL NOT NULL,
    supplier TEXT NOT NULL,
    note TEXT NOT NULL
))";

constexpr const char* SITE_EVENTS_TABLE = R"(CREATE TABLE IF NOT EXISTS site_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    kind TEXT NOT NULL,
    text TEXT NOT NULL,
    hours_lost REAL NOT NULL
))";

// The image is the photo's JPEG bytes in base64: one text column works alike
// on both backends and in their copies.
constexpr const char* SITE_PHOTOS_TABLE = R"(CREATE TABLE IF NOT EXISTS site_photos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    area TEXT,
    caption TEXT NOT NULL,
    image TEXT NOT NULL,
    added_by TEXT NOT NULL,
    added_at TEXT NOT NULL
))";

constexpr const char* SITE_LISTS_TABLE = R"(CREATE TABLE IF NOT EXISTS site_lists (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    list TEXT NOT NULL,
    name TEXT NOT NULL,
    UNIQUE (list, name)
))";

constexpr const char* SITE_HISTORY_TABLE = R"(CREATE TABLE IF NOT EXISTS site_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    work_date TEXT NOT NULL,
    action TEXT NOT NULL,
    user_id TEXT NOT NULL,
    changed_at TEXT NOT NULL,
    before_day TEXT,
    after_day TEXT,
    confirmed_closed INTEGER NOT NULL DEFAULT 0
))";

QJsonValue json_text(const std::optional<std::string>& text) {
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue(QJsonValue::Null);
}

QJsonValue json_number(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString q(const std::string& text) { return QString::fromStdString(text); }

std::optional<double> optional_double(const sql::Column& c) {
    if (c.isNull()) {
        return std::nullopt;
    }
    return c.getDouble();
}

}  // namespace

const std::vector<const char*>& site_diary_table_definitions() {
    static const std::vector<const char*> tables = {
        SITE_DAYS_TABLE,   SITE_MANPOWER_TABLE, SITE_EQUIPMENT_TABLE, SITE_MATERIALS_TABLE,
        SITE_EVENTS_TABLE, SITE_PHOTOS_TABLE,   SITE_LISTS_TABLE,     SITE_HISTORY_TABLE};
    return tables;
}

const std::vector<const char*>& site_diary_index_definitions() {
    static const std::vector<const char*> indexes = {
        "CREATE INDEX IF NOT EXISTS site_manpower_date ON site_manpower (work_date)",
        "CREATE INDEX IF NOT EXISTS site_equipment_date ON site_equipment (work_date)",
        "CREATE INDEX IF NOT EXISTS site_materials_date ON site_materials (work_date)",
        "CREATE INDEX IF NOT EXISTS site_events_date ON site_events (work_date)",
        "CREATE INDEX IF NOT EXISTS site_photos_date ON site_photos (work_date)",
        "CREATE INDEX IF NOT EXISTS site_history_date ON site_history (work_date)"};
    return indexes;
}

double round_site_figure(double value) {
    const double rounded = std::round(value * 1e6) / 1e6;
    return rounded == 0.0 ? 0.0 : rounded;  // no "-0"
}

std::string site_internal::encode_image(const std::string& bytes) {
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toBase64()
        .toStdString();
}

std::string site_internal::decode_image(std::string_view text) {
    return QByteArray::fromBase64(
               QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
}

SiteDiaryDay site_internal::read_day(sql::Database& db, std::string_view work_date,
                                     bool with_images) {
    SiteDiaryDay d;
    d.day.work_date = std::string(work_date);
    {
        sql::Statement st(db,
                          "SELECT weather_morning, weather_afternoon, temperature_min, "
                          "temperature_max, weather_hours_lost, notes, written_by, written_at "
                          "FROM site_days WHERE work_date = ?");
        bind_text(st, 1, work_date);
        if (st.executeStep()) {
            d.recorded = true;
            d.day.weather_morning = text_of(st.getColumn(0));
            d.day.weather_afternoon = text_of(st.getColumn(1));
            d.day.temperature_min = optional_double(st.getColumn(2));
            d.day.temperature_max = optional_double(st.getColumn(3));
            d.day.weather_hours_lost = st.getColumn(4).getDouble();
            d.day.notes = text_of(st.getColumn(5));
            d.day.written_by = text_of(st.getColumn(6));
            d.day.written_at = text_of(st.getColumn(7));
        }
    }
    {
        sql::Statement st(db,
                          "SELECT id, area, trade, company, headcount, hours FROM site_manpower "
                          "WHERE work_date = ? ORDER BY id");
        bind_text(st, 1, work_date);
        while (st.executeStep()) {
            SiteManpower m;
            m.id = st.getColumn(0).getInt64();
            m.work_date = d.day.work_date;
            m.area = optional_text_of(st.getColumn(1));
            m.trade = text_of(st.getColumn(2));
            m.company = text_of(st.getColumn(3));
            m.headcount = st.getColumn(4).getInt64();
            m.hours = st.getColumn(5).getDouble();
            d.manpower.push_back(std::move(m));
        }
    }
    {
        sql::Statement st(db,
                          "SELECT id, area, equipment, units, working_hours, idle_hours, "
                          "idle_reason FROM site_equipment WHERE work_date = ? ORDER BY id");
        bind_text(st, 1, work_date);
        while (st.executeStep()) {
            SiteEquipment e;
            e.id = st.getColumn(0).getInt64();
            e.work_date = d.day.work_date;
            e.area = optional_text_of(st.getColumn(1));
            e.equipment = text_of(st.getColumn(2));
            e.units = st.getColumn(3).getInt64();
            e.working_hours = st.getColumn(4).getDouble();
            e.idle_hours = st.getColumn(5).getDouble();
            e.idle_reason = text_of(st.getColumn(6));
            d.equipment.push_back(std::move(e));
        }
    }
    {
        sql::Statement st(db,
                          "SELECT id, material, unit, quantity, supplier, note FROM site_materials "
                          "WHERE work_date = ? ORDER BY id");
        bind_text(st, 1, work_date);
        while (st.executeStep()) {
            SiteMaterial m;
            m.id = st.getColumn(0).getInt64();
            m.work_date = d.day.work_date;
            m.material = text_of(st.getColumn(1));
            m.unit = text_of(st.getColumn(2));
            m.quantity = st.getColumn(3).getDouble();
            m.supplier = text_of(st.getColumn(4));
            m.note = text_of(st.getColumn(5));
            d.materials.push_back(std::move(m));
        }
    }
    {
        sql::Statement st(db,
                          "SELECT id, kind, text, hours_lost FROM site_events WHERE work_date = ? "
                          "ORDER BY id");
        bind_text(st, 1, work_date);
        while (st.executeStep()) {
            SiteEvent e;
            e.id = st.getColumn(0).getInt64();
            e.work_date = d.day.work_date;
            e.kind = text_of(st.getColumn(1));
            e.text = text_of(st.getColumn(2));
            e.hours_lost = st.getColumn(3).getDouble();
            d.events.push_back(std::move(e));
        }
    }
    {
        sql::Statement st(db, std::string("SELECT id, area, caption, added_by, added_at") +
                                  (with_images ? ", image" : "") +
                                  " FROM site_photos WHERE work_date = ? ORDER BY id");
        bind_text(st, 1, work_date);
        while (st.executeStep()) {
            SitePhoto p;
            p.id = st.getColumn(0).getInt64();
            p.work_date = d.day.work_date;
            p.area = optional_text_of(st.getColumn(1));
            p.caption = text_of(st.getColumn(2));
            p.added_by = text_of(st.getColumn(3));
            p.added_at = text_of(st.getColumn(4));
            if (with_images) {
                p.image = decode_image(st.getColumn(5).text());
            }
            d.photos.push_back(std::move(p));
        }
    }
    return d;
}

SiteDiaryDay Diary::get_site_day(std::string_view work_date, bool with_images) const {
    sql::Database db = connect();
    return site_internal::read_day(db, work_date, with_images);
}

std::string Diary::get_site_photo_image(std::int64_t photo_id) const {
    sql::Database db = connect();
    sql::Statement st(db, "SELECT image FROM site_photos WHERE id = ?");
    st.bind(1, photo_id);
    if (!st.executeStep()) {
        return {};
    }
    return site_internal::decode_image(st.getColumn(0).text());
}

std::optional<std::string> Diary::previous_site_day(std::string_view work_date) const {
    sql::Database db = connect();
    sql::Statement st(
        db,
        "SELECT MAX(work_date) FROM site_days WHERE work_date < ? AND ("
        "EXISTS (SELECT 1 FROM site_manpower m WHERE m.work_date = site_days.work_date)"
        " OR EXISTS (SELECT 1 FROM site_equipment e "
        "WHERE e.work_date = site_days.work_date))");
    bind_text(st, 1, work_date);
    if (!st.executeStep() || st.getColumn(0).isNull()) {
        return std::nullopt;
    }
    return text_of(st.getColumn(0));
}

std::vector<std::string> Diary::get_site_day_dates(std::string_view from_date,
                                                   std::string_view to_date) const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT work_date FROM site_days WHERE work_date >= ? AND work_date <= ? "
                      "ORDER BY work_date");
    bind_text(st, 1, from_date);
    bind_text(st, 2, to_date);
    std::vector<std::string> dates;
    while (st.executeStep()) {
        dates.push_back(text_of(st.getColumn(0)));
    }
    return dates;
}

std::string site_day_to_json(const SiteDiaryDay& d) {
    QJsonObject o;
    o.insert("work_date", q(d.day.work_date));
    o.insert("weather_morning", q(d.day.weather_morning));
    o.insert("weather_afternoon", q(d.day.weather_afternoon));
    o.insert("temperature_min", json_number(d.day.temperature_min));
    o.insert("temperature_max", json_number(d.day.temperature_max));
    o.insert("weather_hours_lost", d.day.weather_hours_lost);
    o.insert("notes", q(d.day.notes));
    QJsonArray manpower;
    for (const SiteManpower& m : d.manpower) {
        manpower.append(QJsonObject{{"area", json_text(m.area)},
                                    {"trade", q(m.trade)},
                                    {"company", q(m.company)},
                                    {"headcount", static_cast<qint64>(m.headcount)},
                                    {"hours", m.hours}});
    }
    o.insert("manpower", manpower);
    QJsonArray equipment;
    for (const SiteEquipment& e : d.equipment) {
        equipment.append(QJsonObject{{"area", json_text(e.area)},
                                     {"equipment", q(e.equipment)},
                                     {"units", static_cast<qint64>(e.units)},
                                     {"working_hours", e.working_hours},
                                     {"idle_hours", e.idle_hours},
                                     {"idle_reason", q(e.idle_reason)}});
    }
    o.insert("equipment", equipment);
    QJsonArray materials;
    for (const SiteMaterial& m : d.materials) {
        materials.append(QJsonObject{{"material", q(m.material)},
                                     {"unit", q(m.unit)},
                                     {"quantity", m.quantity},
                                     {"supplier", q(m.supplier)},
                                     {"note", q(m.note)}});
    }
    o.insert("materials", materials);
    QJsonArray events;
    for (const SiteEvent& e : d.events) {
        events.append(
            QJsonObject{{"kind", q(e.kind)}, {"text", q(e.text)}, {"hours_lost", e.hours_lost}});
    }
    o.insert("events", events);
    QJsonArray photos;
    for (const SitePhoto& p : d.photos) {
        photos.append(QJsonObject{{"id", static_cast<qint64>(p.id)},
                                  {"area", json_text(p.area)},
                                  {"caption", q(p.caption)},
                                  {"added_by", q(p.added_by)},
                                  {"added_at", q(p.added_at)}});
    }
    o.insert("photos", photos);
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

std::vector<SiteHistoryEntry> Diary::get_site_history(std::string_view work_date) const {
    sql::Database db = connect();
    sql::Statement st(db, std::string("SELECT id, work_date, action, user_id, changed_at, "
                                      "before_day, after_day, confirmed_closed FROM site_history") +
                              (work_date.empty() ? "" : " WHERE work_date = ?") +
                              " ORDER BY id DESC");
    if (!work_date.empty()) {
        bind_text(st, 1, work_date);
    }
    std::vector<SiteHistoryEntry> entries;
    while (st.executeStep()) {
        SiteHistoryEntry h;
        h.id = st.getColumn(0).getInt64();
        h.work_date = text_of(st.getColumn(1));
        h.action = text_of(st.getColumn(2));
        h.user_id = text_of(st.getColumn(3));
        h.changed_at = text_of(st.getColumn(4));
        h.before_day = text_of(st.getColumn(5));
        h.after_day = text_of(st.getColumn(6));
        h.confirmed_closed = st.getColumn(7).getInt64() != 0;
        entries.push_back(std::move(h));
    }
    return entries;
}

}  // namespace database
