#pragma once
// Helpers shared by the store's source files; not part of its interface.

#include <QString>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SQLite {
class Database;
}

namespace database {
struct ProjectItem;
}

namespace database::internal {

// Replaces the stored contract quantities by those of `items`, inside the
// caller's transaction on `db`; a description's first item counts, as in
// the catalogue.
void replace_contract_quantities(SQLite::Database& db, const std::vector<ProjectItem>& items);

// Binds a text parameter.
inline void bind_text(SQLite::Statement& st, int index, std::string_view text) {
    st.bind(index, std::string(text));
}

// True for a NOT NULL or UNIQUE violation (any constraint error).
inline bool is_constraint_error(const SQLite::Exception& e) {
    return (e.getErrorCode() & 0xff) == SQLITE_CONSTRAINT;
}

// Removes white space (any Unicode blank) at both ends.
inline std::string trim_blanks(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .trimmed()
        .toStdString();
}

inline std::string text_of(const SQLite::Column& c) {
    if (c.isNull()) {
        return {};
    }
    return std::string(static_cast<const char*>(c.getBlob()), static_cast<size_t>(c.getBytes()));
}

inline std::optional<std::string> optional_text_of(const SQLite::Column& c) {
    if (c.isNull()) {
        return std::nullopt;
    }
    return text_of(c);
}

}  // namespace database::internal
