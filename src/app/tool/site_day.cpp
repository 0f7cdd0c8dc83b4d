// site-day get and put: one day of the site diary as JSON, printed with its
// version and saved from a file under the site diary window's rules. The
// format is described in the README.

#include "app/tool/tool_commands.hpp"

#include "app/wording/outcome_wording.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/site_photo.hpp"
#include "store/site_diary.hpp"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <iostream>
#include <map>

namespace tool {

namespace {

namespace fs = std::filesystem;
using database::SiteDiaryDay;

// Carries one day of the site diary between the store's records and JSON. Get loads the day of a
// date and prints it; put reads a file into the same records, checks them and saves them in the
// name of an account. The version that get prints travels in the file and is handed back with the
// save. Photos differ by direction: get prints their ids and descriptions without the image, and
// put accepts an id, an image file or both.
QString q(const std::string& text) { return QString::fromStdString(text); }

// A missing value is written as an explicit null, so the key still shows in the output. The reader
// treats null and an absent key alike.
QJsonValue json_text(const std::optional<std::string>& text) {
    return text ? QJsonValue(q(*text)) : QJsonValue(QJsonValue::Null);
}

// Null keeps a temperature that was not recorded apart from a real 0.
QJsonValue json_number(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The keys must match those DayReader looks up, or an edited day loses that field when it is put
// back. Some are for information only: the reader ignores jalali_date, recorded, written_by,
// written_at and a photo's added_by and added_at, as it does any key it does not know.
QJsonObject day_json(const SiteDiaryDay& d) {
    QJsonObject o;
    o.insert("work_date", q(d.day.work_date));
    o.insert("jalali_date", q(date_utils::to_jalali_display(d.day.work_date)));
    // A day without a version prints 0, the value the reader also assumes when the key is absent.
    // The cast selects one QJsonValue constructor, since the call would be ambiguous where
    // std::int64_t is long.
    o.insert("version", static_cast<qint64>(d.version.value_or(0)));
    o.insert("recorded", d.recorded);
    o.insert("written_by", q(d.day.written_by));
    o.insert("written_at", q(d.day.written_at));
    o.insert("weather_morning", q(d.day.weather_morning));
    o.insert("weather_afternoon", q(d.day.weather_afternoon));
    o.insert("temperature_min", json_number(d.day.temperature_min));
    o.insert("temperature_max", json_number(d.day.temperature_max));
    o.insert("weather_hours_lost", d.day.weather_hours_lost);
    o.insert("notes", q(d.day.notes));
    QJsonArray manpower;
    for (const database::SiteManpower& m : d.manpower) {
        manpower.append(QJsonObject{{"area", json_text(m.area)},
                                    {"trade", q(m.trade)},
                                    {"company", q(m.company)},
                                    {"headcount", static_cast<qint64>(m.headcount)},
                                    {"hours", m.hours}});
    }
    o.insert("manpower", manpower);
    QJsonArray equipment;
    for (const database::SiteEquipment& e : d.equipment) {
        equipment.append(QJsonObject{{"area", json_text(e.area)},
                                     {"equipment", q(e.equipment)},
                                     {"units", static_cast<qint64>(e.units)},
                                     {"working_hours", e.working_hours},
                                     {"idle_hours", e.idle_hours},
                                     {"idle_reason", q(e.idle_reason)}});
    }
    o.insert("equipment", equipment);
    QJsonArray materials;
    for (const database::SiteMaterial& m : d.materials) {
        materials.append(QJsonObject{{"material", q(m.material)},
                                     {"unit", q(m.unit)},
                                     {"quantity", m.quantity},
                                     {"supplier", q(m.supplier)},
                                     {"note", q(m.note)}});
    }
    o.insert("materials", materials);
    QJsonArray events;
    for (const database::SiteEvent& e : d.events) {
        events.append(
            QJsonObject{{"kind", q(e.kind)}, {"text", q(e.text)}, {"hours_lost", e.hours_lost}});
    }
    o.insert("events", events);
    QJsonArray photos;
    // The id printed here is what lets put refer to a photo without supplying its file again.
    for (const database::SitePhoto& p : d.photos) {
        photos.append(QJsonObject{{"id", static_cast<qint64>(p.id)},
                                  {"area", json_text(p.area)},
                                  {"caption", q(p.caption)},
                                  {"added_by", q(p.added_by)},
                                  {"added_at", q(p.added_at)}});
    }
    o.insert("photos", photos);
    return o;
}

// Reads the fields of the day's JSON; the first fault throws a Failure
// naming the field ("manpower[2].headcount").
class DayReader {
public:
    explicit DayReader(fs::path folder) : folder_(std::move(folder)) {}

    // Fields are read in a fixed order, so of several faults the earliest in this order is the one
    // reported. Photos come last, which means no image file is opened until the other fields have
    // been read.
    SiteDiaryDay read(const QJsonObject& o) {
        SiteDiaryDay d;
        // Fields of the day itself pass their own name as the position, so that a message names
        // the plain field. The day is identified by work_date alone, and changing jalali_date in
        // the file has no effect.
        const std::optional<std::string> date = date_utils::checked_gregorian(
            text(o, "work_date", "work_date"), date_utils::Years::plausible);
        if (!date) {
            throw Failure(date_utils::invalid_date_message("work_date"));
        }
        d.day.work_date = *date;
        // After reading, the version always holds a value: an absent one becomes 0 and is not left
        // empty.
        d.version = whole(o, "version", "version", 0);
        d.day.weather_morning = text(o, "weather_morning", "weather_morning");
        d.day.weather_afternoon = text(o, "weather_afternoon", "weather_afternoon");
        d.day.temperature_min = optional_number(o, "temperature_min", "temperature_min");
        d.day.temperature_max = optional_number(o, "temperature_max", "temperature_max");
        d.day.weather_hours_lost = number(o, "weather_hours_lost", "weather_hours_lost", 0);
        d.day.notes = text(o, "notes", "notes");
        // The rows take their date from the day and not from the file, so the date must be set
        // before any list is read. The position passed along, such as manpower[2], goes into the
        // messages about that row.
        each(o, "manpower", [&](const QJsonObject& r, const std::string& at) {
            database::SiteManpower m;
            m.work_date = d.day.work_date;
            m.area = optional_text(r, "area", at);
            m.trade = text(r, "trade", at);
            m.company = text(r, "company", at);
            m.headcount = whole(r, "headcount", at, 0);
            m.hours = number(r, "hours", at, 0);
            d.manpower.push_back(std::move(m));
        });
        each(o, "equipment", [&](const QJsonObject& r, const std::string& at) {
            database::SiteEquipment e;
            e.work_date = d.day.work_date;
            e.area = optional_text(r, "area", at);
            e.equipment = text(r, "equipment", at);
            e.units = whole(r, "units", at, 0);
            e.working_hours = number(r, "working_hours", at, 0);
            e.idle_hours = number(r, "idle_hours", at, 0);
            e.idle_reason = text(r, "idle_reason", at);
            d.equipment.push_back(std::move(e));
        });
        each(o, "materials", [&](const QJsonObject& r, const std::string& at) {
            database::SiteMaterial m;
            m.work_date = d.day.work_date;
            m.material = text(r, "material", at);
            m.unit = text(r, "unit", at);
            m.quantity = number(r, "quantity", at, 0);
            m.supplier = text(r, "supplier", at);
            m.note = text(r, "note", at);
            d.materials.push_back(std::move(m));
        });
        each(o, "events", [&](const QJsonObject& r, const std::string& at) {
            database::SiteEvent e;
            e.work_date = d.day.work_date;
            e.kind = text(r, "kind", at);
            e.text = text(r, "text", at);
            e.hours_lost = number(r, "hours_lost", at, 0);
            d.events.push_back(std::move(e));
        });
        each(o, "photos", [&](const QJsonObject& r, const std::string& at) {
            database::SitePhoto p;
            p.work_date = d.day.work_date;
            p.id = whole(r, "id", at, 0);
            p.area = optional_text(r, "area", at);
            p.caption = text(r, "caption", at);
            const std::string file = text(r, "file", at);
            // An id of 0 stands for no id, so such a photo has to bring a file. With an id the
            // file may be left out, and the image is then not set here.
            if (p.id == 0 && file.empty()) {
                throw Failure("❌ عکس " + at + " نه شناسه دارد نه فایل!");
            }
            if (!file.empty()) {
                p.image = image_of(file);
            }
            d.photos.push_back(std::move(p));
        });
        return d;
    }

private:
    // For the position manpower[2] and the key headcount this gives manpower[2].headcount; for
    // notes and notes it gives just notes.
    static std::string where(const std::string& at, const char* key) {
        return at == key ? at : at + "." + key;
    }
    // This always throws, so the code after a call to it is reached only with a value of the right
    // kind.
    [[noreturn]] static void wrong(const std::string& at, const char* key, const char* expected) {
        throw Failure("❌ مقدار «" + where(at, key) + "» در فایل روز معتبر نیست (" + expected +
                      ")!");
    }
    // An absent key and null both read as an empty text. Another type is refused because
    // toString() would return an empty string for it, and the value typed in the file would vanish
    // without a message.
    static std::string text(const QJsonObject& o, const char* key, const std::string& at) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) {
            return {};
        }
        if (!v.isString()) {
            wrong(at, key, "text");
        }
        return v.toString().toStdString();
    }
    // Unlike text(), this keeps no value apart from an empty one: null gives nullopt, while an
    // empty string gives an optional that holds an empty text.
    static std::optional<std::string> optional_text(const QJsonObject& o, const char* key,
                                                    const std::string& at) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) {
            return std::nullopt;
        }
        return text(o, key, at);
    }
    static std::optional<double> optional_number(const QJsonObject& o, const char* key,
                                                 const std::string& at) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) {
            return std::nullopt;
        }
        // Qt reports whole JSON numbers as doubles too, so 8 and 8.5 both pass, while a number in
        // quotes is refused.
        if (!v.isDouble()) {
            wrong(at, key, "number");
        }
        return v.toDouble();
    }
    // The fallback stands in for an absent key or null only; a value of the wrong type still
    // throws.
    static double number(const QJsonObject& o, const char* key, const std::string& at,
                         double fallback) {
        return optional_number(o, key, at).value_or(fallback);
    }
    static std::int64_t whole(const QJsonObject& o, const char* key, const std::string& at,
                              std::int64_t fallback) {
        const std::optional<double> v = optional_number(o, key, at);
        if (!v) {
            return fallback;
        }
        // 2.0 is accepted as 2 and 2.5 is refused. The bound of 9e15 lies below 2 to the power of
        // 53, up to which a double holds every whole number exactly, and it keeps the cast to a
        // 64-bit integer within range. The sign is not tested here.
        if (std::floor(*v) != *v || std::fabs(*v) > 9e15) {
            wrong(at, key, "whole number");
        }
        return static_cast<std::int64_t>(*v);
    }
    // Calls row once for each object of the list, in file order. An absent list or null calls
    // nothing, so leaving a list out of the file gives the same day as an empty list.
    template <class Row>
    static void each(const QJsonObject& o, const char* key, Row row) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) {
            return;
        }
        if (!v.isArray()) {
            // The key also serves as the position, so the message names the list alone.
            wrong(key, key, "list");
        }
        const QJsonArray rows = v.toArray();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Positions count from 1 for the reader of the message: the second row, with i = 1, is
            // manpower[2].
            const std::string at = std::string(key) + "[" + std::to_string(i + 1) + "]";
            if (!rows[i].isObject()) {
                throw Failure("❌ ردیف «" + at + "» در فایل روز معتبر نیست!");
            }
            row(rows[i].toObject(), at);
        }
    }
    // A photo file as the window stores it (upright, at most 1600 pixels, JPEG);
    // a relative path is taken from the JSON file's folder.
    std::string image_of(const std::string& file) {
        const fs::path path = fs::path(file).is_absolute() ? fs::path(file) : folder_ / file;
        // Created for the first photo file and kept in the member for the later ones, as Qt allows
        // one application object at a time. A day that names no photo files never creates it.
        if (!app_) {
            app_ = make_gui_application();
        }
        const std::optional<std::string> bytes =
            site_photo::stored_jpeg_of_file(QString::fromStdString(path.string()));
        // One unreadable image ends the whole command. Reading is finished before the save begins,
        // so nothing of the day has been stored by then.
        if (!bytes) {
            throw Failure("❌ فایل عکس «" + path.string() + "» تصویر خواندنی نیست!");
        }
        return *bytes;
    }

    fs::path folder_;
    std::unique_ptr<QGuiApplication> app_;
};

// Reads the whole file at once and accepts only an object at the top, so a list of days is refused
// even when it is valid JSON.
QJsonObject read_json_file(const fs::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        throw Failure("❌ فایل «" + file.string() +
                      "» خوانده نشد: " + in.errorString().toStdString());
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        throw Failure("❌ فایل «" + file.string() + "» یک روز به صورت JSON نیست: " +
                      (doc.isObject() ? error.errorString().toStdString()
                                      : std::string("an object is expected")));
    }
    return doc.object();
}

// Who saves: on PostgreSQL the account of the role the tool connects as (a
// --user naming another account is refused); on SQLite, and for the
// owner's automation connecting as a role with no account, the named one.
database::Actor acting(const database::Session& session, const Args& args) {
    std::optional<std::string> name = args.get("user");
    // Both conditions must hold: without a role, or with a role that has no account, the block is
    // skipped and --user decides.
    if (const std::optional<std::string> role = session.accounts().connected_role();
        role && session.accounts().find_user(*role)) {
        if (name && *name != *role) {
            throw Failure("❌ روی PostgreSQL نقش اتصال («" + *role +
                          "») ذخیره می‌کند، نه «" + *name + "»!");
        }
        // From here on the role counts as the name, also when --user was left out.
        name = role;
    }
    if (!name) {
        throw UsageError("'site-day put' needs --user NAME where the connection is no account's");
    }
    // The user level comes from the stored account; the command line supplies only the name.
    const database::UserRow user = named_account(session, *name);
    return {user.id, user.user_level};
}

}  // namespace

int run_site_day(const Args& args) {
    // The size is tested first, since words[1] exists only from two words on. The exact count is
    // checked later because it differs: get takes two words, and put a third for the file.
    if (args.words.size() < 2 || (args.words[1] != "get" && args.words[1] != "put")) {
        throw UsageError("'site-day' is followed by get or put");
    }
    if (args.words[1] == "get") {
        args.check({"date"}, 2, 2);
        const std::string date = args.stored_date("date", "تاریخ");
        const database::Session session = open_program_folder(args);
        const SiteDiaryDay day = session.diary().get_site_day(date, false);
        std::cout << QJsonDocument(day_json(day)).toJson(QJsonDocument::Indented).toStdString()
                  << std::flush;
        return 0;
    }
    args.check({"user"}, 3, 3);
    // Made absolute so that parent_path() below names a real folder; for a bare day.json it would
    // be empty.
    const fs::path file = fs::absolute(args.words[2]);
    // The file is read before the program folder is opened, so a missing or malformed file ends
    // the command without a session.
    const QJsonObject json = read_json_file(file);
    const database::Session session = open_program_folder(args);
    const database::Actor actor = acting(session, args);
    DayReader reader(file.parent_path());
    SiteDiaryDay day = reader.read(json);
    // The reader has checked only the form of the values; this step judges the day as a whole, and
    // an empty notice means no fault was found.
    if (const database::Notice fault = database::check_site_day(day); !fault.empty()) {
        throw Failure(wording::sentence(fault));
    }
    // The save is passed as a function so that change_confirmed supplies the confirmed flag, while
    // the actor and the day stay the same for every call.
    const database::ChangeResult result = change_confirmed(
        [&](bool confirmed) { return session.diary().save_site_day(actor, day, confirmed); });
    // The version is read back from the store because day still holds the number that came with
    // the file.
    std::cout << wording::sentence(result.notice) << " (history " << result.history_id
              << ", version "
              << session.diary().get_site_day(day.day.work_date, false).version.value_or(0) << ")"
              << std::endl;
    return 0;
}

}  // namespace tool
