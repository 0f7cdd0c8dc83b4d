// A day of the site diary read, written, deleted and put into its history
// text as the tables' descriptions (site_diary_tables.hpp) say; the tables'
// definitions made from them.

#include "store/site_diary.hpp"
#include "store/site_diary_internal.hpp"
#include "store/site_diary_tables.hpp"

#include "store/store_internal.hpp"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <type_traits>

namespace database {
using internal::bind_text;
using site_tables::Column;
using site_tables::Kind;
using site_tables::Table;

namespace {

// Turns the column descriptions of the site tables into the table definitions, the SELECT and
// INSERT text, the binding and reading of values, the trimming and the history JSON. A column's
// Kind decides how its value is stored, and a visit of its field variant finds the record member
// and its C++ type. SQL text and parameter positions come from the same column list, so their
// order agrees. The day's own table is handled by itself and the others through
// for_each_row_table. No function here opens a transaction, so a caller replacing a day needs one
// around delete_day_rows and insert_day_rows to make the change whole.
constexpr const char* SITE_LISTS_TABLE = R"(CREATE TABLE IF NOT EXISTS site_lists (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    list TEXT NOT NULL,
    name TEXT NOT NULL,
    UNIQUE (list, name)
))";

// Kinds that may be absent get a nullable type. Those that only break share the final TEXT NOT
// NULL, images among them because their bytes are stored as base64 text. There is no default case,
// so a compiler that checks enum switches can point out a new Kind.
const char* stored_type(Kind kind) {
    switch (kind) {
        case Kind::id:
            return "INTEGER PRIMARY KEY AUTOINCREMENT";
        case Kind::optional_text:
        case Kind::text_or_null:
            return "TEXT";
        case Kind::integer:
            return "INTEGER NOT NULL";
        case Kind::real:
            return "REAL NOT NULL";
        case Kind::optional_real:
            return "REAL";
        case Kind::flag:
            return "INTEGER NOT NULL DEFAULT 0";
        case Kind::day:
        case Kind::text:
        case Kind::image:
        case Kind::writer:
        case Kind::written_at:
            break;
    }
    return "TEXT NOT NULL";
}

// IF NOT EXISTS leaves an existing table as it is, so changing a description alters new databases
// only; an existing one needs its own migration.
template <class Row>
std::string definition(const Table<Row>& table) {
    std::string ddl = std::string("CREATE TABLE IF NOT EXISTS ") + table.name + " (";
    const char* separator = "\n    ";
    for (const Column<Row>& c : table.columns) {
        ddl += separator;
        ddl += std::string(c.name) + " " + stored_type(c.kind) + (c.unique ? " UNIQUE" : "");
        separator = ",\n    ";
    }
    return ddl + "\n)";
}

// Values a written row takes from its day and its writer, not its record.
struct Writing {
    // These are references, so the strings must outlive the Writing. Pass named strings or
    // parameters, not temporaries kept beyond their expression.
    const std::string& work_date;
    const std::string& writer;
    const std::string& now;
};

// Text is trimmed here even if the caller did not normalize the day: " A1 " is stored as "A1", and
// "  " becomes NULL just like an absent value.
void bind_optional(sql::Statement& st, int index, const std::optional<std::string>& text) {
    if (text && !internal::trim_blanks(*text).empty()) {
        bind_text(st, index, internal::trim_blanks(*text));
    } else {
        st.bind(index);
    }
}

// Only an absent value becomes NULL; a temperature of 0 is stored as 0.
void bind_optional(sql::Statement& st, int index, const std::optional<double>& value) {
    if (value) {
        st.bind(index, *value);
    } else {
        st.bind(index);
    }
}

// Works in two stages: the switch handles kinds whose value comes from the Writing or is converted
// first, and the visit binds the rest by member type. A row's own work_date is therefore ignored
// for a Kind::day column, and the date of the day being written is used.
template <class Row>
void bind_value(sql::Statement& st, int index, const Column<Row>& c, const Row& row,
                const Writing& w) {
    switch (c.kind) {
        case Kind::day:
            bind_text(st, index, w.work_date);
            return;
        case Kind::writer:
            bind_text(st, index, w.writer);
            return;
        case Kind::written_at:
            bind_text(st, index, w.now);
            return;
        case Kind::text_or_null:
            // The field must be a std::string member, or std::get throws. An empty string is
            // stored as NULL here, while a Kind::text column stores it as empty text.
            if (const std::string& text = row.*std::get<std::string Row::*>(c.field);
                !text.empty()) {
                bind_text(st, index, text);
            } else {
                st.bind(index);
            }
            return;
        case Kind::image:
            bind_text(st, index,
                      site_internal::encode_image(row.*std::get<std::string Row::*>(c.field)));
            return;
        default:
            break;
    }
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, std::monostate>) {
                st.bind(index);
            } else if constexpr (std::is_same_v<F, std::string Row::*>) {
                bind_text(st, index, row.*field);
            } else if constexpr (std::is_same_v<F, std::optional<std::string> Row::*> ||
                                 std::is_same_v<F, std::optional<double> Row::*>) {
                bind_optional(st, index, row.*field);
            } else if constexpr (std::is_same_v<F, bool Row::*>) {
                st.bind(index, row.*field ? 1 : 0);
            } else {
                // What remains are the plain numbers, std::int64_t and double, bound as they are.
                st.bind(index, row.*field);
            }
        },
        c.field);
}

// The reverse of bind_value, chosen by member type alone except for images, which are decoded. A
// column without a field matches no branch and leaves the row untouched.
template <class Row>
void read_value(const sql::Column& value, const Column<Row>& c, Row& row) {
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, std::int64_t Row::*>) {
                row.*field = value.getInt64();
            } else if constexpr (std::is_same_v<F, std::string Row::*>) {
                row.*field = c.kind == Kind::image ? site_internal::decode_image(value.text())
                                                   : internal::text_of(value);
            } else if constexpr (std::is_same_v<F, std::optional<std::string> Row::*>) {
                row.*field = internal::optional_text_of(value);
            } else if constexpr (std::is_same_v<F, double Row::*>) {
                row.*field = value.getDouble();
            } else if constexpr (std::is_same_v<F, std::optional<double> Row::*>) {
                // Keeps a missing temperature apart from a real 0.
                row.*field = value.isNull() ? std::nullopt : std::optional(value.getDouble());
            } else if constexpr (std::is_same_v<F, bool Row::*>) {
                row.*field = value.getInt64() != 0;
            }
        },
        c.field);
}

// The columns a read fills: those with a field, the image only when asked.
template <class Row>
std::vector<const Column<Row>*> read_columns(const Table<Row>& table, bool with_images) {
    // The pointers refer into table.columns, so the table must outlive the result. When images are
    // not asked for, the record's image simply stays empty.
    std::vector<const Column<Row>*> columns;
    for (const Column<Row>& c : table.columns) {
        if (c.field.index() != 0 && (with_images || c.kind != Kind::image)) {
            columns.push_back(&c);
        }
    }
    return columns;
}

// The column order here fixes the positions read_row uses, so both must be given the same vector.
// Callers append their own WHERE and ORDER BY.
template <class Row>
std::string select_sql(const Table<Row>& table, const std::vector<const Column<Row>*>& columns) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + std::string(columns[i]->name);
    }
    return sql + " FROM " + table.name;
}

template <class Row>
Row read_row(const sql::Statement& st, const std::vector<const Column<Row>*>& columns) {
    Row row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Result columns count from 0, whereas bound parameters count from 1.
        read_value(st.getColumn(static_cast<int>(i)), *columns[i], row);
    }
    return row;
}

// The statement that inserts a row, and the columns it binds in order.
template <class Row>
struct Insert {
    std::vector<const Column<Row>*> columns;
    std::string sql;
};

// The id is left out so that the database assigns it. Columns id, a and b of a table t give
// "INSERT INTO t (a, b) VALUES (?, ?)", with a and b kept in that order for bind_row.
template <class Row>
Insert<Row> insert_of(const Table<Row>& table) {
    Insert<Row> insert;
    std::string names;
    std::string marks;
    for (const Column<Row>& c : table.columns) {
        if (c.kind != Kind::id) {
            names += (insert.columns.empty() ? "" : ", ") + std::string(c.name);
            marks += insert.columns.empty() ? "?" : ", ?";
            insert.columns.push_back(&c);
        }
    }
    insert.sql =
        std::string("INSERT INTO ") + table.name + " (" + names + ") VALUES (" + marks + ")";
    return insert;
}

template <class Row>
void bind_row(sql::Statement& st, const Insert<Row>& insert, const Row& row, const Writing& w) {
    for (std::size_t i = 0; i < insert.columns.size(); ++i) {
        bind_value(st, static_cast<int>(i) + 1, *insert.columns[i], row, w);
    }
}

template <class Row>
void insert_rows(sql::Database& db, const Table<Row>& table, const std::vector<Row>& rows,
                 const Writing& w) {
    const Insert<Row> insert = insert_of(table);
    sql::Statement st(db, insert.sql);
    for (const Row& row : rows) {
        // SiteDay has no id member, so this check is compiled only for records that do.
        if constexpr (requires { row.id; }) {
            // A row that already has an id in such a table is still stored, and inserting it would
            // duplicate it. With photos of ids 7 and 0, only the second is inserted. In other
            // tables the id is ignored and the row gets a new one.
            if (table.rows_kept_by_id && row.id != 0) {
                continue;
            }
        }
        // The statement is prepared once and reused; SQLite refuses new bindings on a statement
        // that has run until it is reset. Every parameter is bound again for each row, so nothing
        // carries over.
        st.reset();
        bind_row(st, insert, row, w);
        st.exec();
    }
}

// Touches only text columns marked `trimmed`. An optional text left blank becomes absent, while a
// plain string stays as an empty one.
template <class Row>
void trim_fields(const Table<Row>& table, Row& row) {
    for (const Column<Row>& c : table.columns) {
        if (!c.trimmed) {
            continue;
        }
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, std::string Row::*>) {
                    row.*field = internal::trim_blanks(row.*field);
                } else if constexpr (std::is_same_v<F, std::optional<std::string> Row::*>) {
                    if (auto& text = row.*field) {
                        text = internal::trim_blanks(*text);
                        if (text->empty()) {
                            text.reset();
                        }
                    }
                }
            },
            c.field);
    }
}

// These overloads let insert_json pick the conversion from the member's type. An absent optional
// becomes JSON null, so its key stays and differs from an empty text.
QJsonValue json_of(const std::string& text) { return QString::fromStdString(text); }
QJsonValue json_of(const std::optional<std::string>& text) {
    return text ? json_of(*text) : QJsonValue(QJsonValue::Null);
}
// The cast names Qt's own 64-bit type, since std::int64_t may be a different type of the same size
// and make the conversion ambiguous.
QJsonValue json_of(std::int64_t value) { return static_cast<qint64>(value); }
QJsonValue json_of(bool value) { return value; }
QJsonValue json_of(double value) { return value; }
QJsonValue json_of(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Adds to the object it is given instead of making one, so the day's values can sit at the top
// level beside its lists.
template <class Row>
void insert_json(const Table<Row>& table, const Row& row, QJsonObject& o) {
    for (const Column<Row>& c : table.columns) {
        if (!c.in_history) {
            continue;
        }
        std::visit(
            [&](auto field) {
                if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                    o.insert(QLatin1String(c.name), json_of(row.*field));
                }
            },
            c.field);
    }
}

}  // namespace

// The returned pointers refer into the static strings, which are complete before any pointer is
// taken. Adding to day_tables afterwards could move them and leave the pointers dangling.
const std::vector<const char*>& site_diary_table_definitions() {
    // In the order the tables came: a day's, the lists of names, the history.
    static const std::vector<std::string> day_tables = [] {
        std::vector<std::string> ddl = {definition(site_tables::DAYS)};
        site_tables::for_each_row_table(
            [&](const auto& table) { ddl.push_back(definition(table)); });
        return ddl;
    }();
    static const std::string history = definition(site_tables::HISTORY);
    static const std::vector<const char*> tables = [] {
        std::vector<const char*> all;
        for (const std::string& ddl : day_tables) {
            all.push_back(ddl.c_str());
        }
        // UNIQUE (list, name) in this definition lets a name stand in two lists but not twice in
        // one.
        all.push_back(SITE_LISTS_TABLE);
        all.push_back(history.c_str());
        return all;
    }();
    return tables;
}

const std::vector<const char*>& site_diary_index_definitions() {
    static const std::vector<std::string> made = [] {
        std::vector<std::string> ddl;
        const auto index = [&](const std::string& table) {
            // For site_manpower this gives the index site_manpower_date on its work_date.
            ddl.push_back("CREATE INDEX IF NOT EXISTS " + table + "_date ON " + table +
                          " (work_date)");
        };
        site_tables::for_each_row_table([&](const auto& table) { index(table.name); });
        index(site_tables::HISTORY.name);
        return ddl;
    }();
    static const std::vector<const char*> indexes = [] {
        std::vector<const char*> all;
        for (const std::string& ddl : made) {
            all.push_back(ddl.c_str());
        }
        return all;
    }();
    return indexes;
}

SiteDiaryDay site_internal::read_day(sql::Database& db, std::string_view work_date,
                                     bool with_images) {
    SiteDiaryDay d;
    // Set before the query so that a date without a day row still names itself; a row that is
    // found replaces the whole record.
    d.day.work_date = std::string(work_date);
    {
        const auto columns = read_columns(site_tables::DAYS, with_images);
        sql::Statement st(db, select_sql(site_tables::DAYS, columns) + " WHERE work_date = ?");
        bind_text(st, 1, work_date);
        if (st.executeStep()) {
            d.recorded = true;
            d.day = read_row(st, columns);
        }
    }
    site_tables::for_each_row_table([&](const auto& table) {
        const auto columns = read_columns(table, with_images);
        // Ids grow with insertion and insert_rows follows the vector, so the rows come back in the
        // order they were written.
        sql::Statement st(db, select_sql(table, columns) + " WHERE work_date = ? ORDER BY id");
        bind_text(st, 1, work_date);
        auto& rows = d.*table.rows;
        while (st.executeStep()) {
            rows.push_back(read_row(st, columns));
        }
    });
    return d;
}

// Only inserts: old rows of the date must be removed first with delete_day_rows, or they stay
// beside the new ones. The `recorded` flag is not consulted, so a day row is written in any case.
void site_internal::insert_day_rows(sql::Database& db, const SiteDiaryDay& d,
                                    const std::string& name, const std::string& now) {
    const Writing w{d.day.work_date, name, now};
    insert_rows(db, site_tables::DAYS, std::vector<SiteDay>{d.day}, w);
    site_tables::for_each_row_table(
        [&](const auto& table) { insert_rows(db, table, d.*table.rows, w); });
}

// Goes with the skip in insert_rows: rows kept here are the ones not inserted there. Deleting with
// keep_photos false and then inserting a day whose photos still have ids would lose those photos.
void site_internal::delete_day_rows(sql::Database& db, const std::string& work_date,
                                    bool keep_photos) {
    const auto remove = [&](const char* table) {
        sql::Statement st(db, std::string("DELETE FROM ") + table + " WHERE work_date = ?");
        bind_text(st, 1, work_date);
        st.exec();
    };
    remove(site_tables::DAYS.name);
    site_tables::for_each_row_table([&](const auto& table) {
        if (!(keep_photos && table.rows_kept_by_id)) {
            remove(table.name);
        }
    });
}

// The typed columns change in place; the bytes are replaced on their own.
void site_internal::update_kept_photo(sql::Database& db, const SitePhoto& photo) {
    std::vector<const Column<SitePhoto>*> columns;
    std::string sets;
    for (const Column<SitePhoto>& c : site_tables::PHOTOS.columns) {
        if (site_tables::typed(c.kind)) {
            sets += (columns.empty() ? "" : ", ") + std::string(c.name) + " = ?";
            columns.push_back(&c);
        }
    }
    sql::Statement st(
        db, std::string("UPDATE ") + site_tables::PHOTOS.name + " SET " + sets + " WHERE id = ?");
    // Stands in for the day, writer and time, which a kept photo does not change. A column of
    // those kinds must not be selected above, or this empty text would overwrite its stored value.
    const std::string none;
    const Writing w{none, none, none};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        bind_value(st, static_cast<int>(i) + 1, *columns[i], photo, w);
    }
    // The id takes the placeholder after the SET values: with area and caption it is the third. An
    // id that matches no row changes nothing and raises no error here.
    st.bind(static_cast<int>(columns.size()) + 1, photo.id);
    st.exec();
}

std::int64_t site_internal::insert_history(sql::Database& db, const SiteHistoryEntry& entry) {
    const Insert<SiteHistoryEntry> insert = insert_of(site_tables::HISTORY);
    sql::Statement st(db, insert.sql + " RETURNING id");
    // A history entry carries its own date, user and time, so its columns must not use the day,
    // writer or written_at kinds, which would be bound to this empty text.
    const std::string none;
    bind_row(st, insert, entry, {none, none, none});
    st.executeStep();
    const std::int64_t id = st.getColumn(0).getInt64();
    // RETURNING hands over its row before the statement has finished; stepping on to the end
    // completes the INSERT.
    while (st.executeStep()) {
    }
    return id;
}

std::vector<SiteHistoryEntry> site_internal::read_history(sql::Database& db,
                                                          std::string_view work_date) {
    const auto columns = read_columns(site_tables::HISTORY, false);
    sql::Statement st(db, select_sql(site_tables::HISTORY, columns) +
                              (work_date.empty() ? "" : " WHERE work_date = ?") +
                              " ORDER BY id DESC");
    // Must test the same condition as the SQL above, since without the WHERE there is no
    // placeholder to bind.
    if (!work_date.empty()) {
        bind_text(st, 1, work_date);
    }
    std::vector<SiteHistoryEntry> entries;
    while (st.executeStep()) {
        entries.push_back(read_row(st, columns));
    }
    return entries;
}

// Works on a copy, so the caller's day is untouched. Rows whose names trim to nothing are kept,
// and numbers are not checked.
SiteDiaryDay site_internal::normalized(const SiteDiaryDay& in) {
    SiteDiaryDay d = in;
    trim_fields(site_tables::DAYS, d.day);
    site_tables::for_each_row_table([&](const auto& table) {
        for (auto& row : d.*table.rows) {
            trim_fields(table, row);
        }
    });
    return d;
}

// The day's values are top-level keys and each table adds an array under its history_key, empty
// when it has no rows. QJsonObject keeps its keys sorted, so the text does not depend on the order
// of the columns. `recorded` is not written.
std::string site_day_to_json(const SiteDiaryDay& d) {
    QJsonObject o;
    insert_json(site_tables::DAYS, d.day, o);
    site_tables::for_each_row_table([&](const auto& table) {
        QJsonArray rows;
        for (const auto& row : d.*table.rows) {
            QJsonObject r;
            insert_json(table, row, r);
            rows.append(r);
        }
        // insert replaces an existing key, so a history_key must differ from the day's column
        // names and from the other tables' keys.
        o.insert(QLatin1String(table.history_key), rows);
    });
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace database
