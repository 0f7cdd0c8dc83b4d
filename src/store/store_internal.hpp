#pragma once
// Helpers shared by the store's source files; not part of its interface.

#include <QString>

#include "store/sql_backend.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {
struct ProjectItem;
}

namespace database::internal {

// How many password verifications this process has run (for tests of the
// login's constant work).
std::uint64_t password_verifications();

// Replaces the stored contract quantities by those of `items`, inside the
// caller's transaction on `db`; a description's first item counts, as in
// the catalogue.
void replace_contract_quantities(sql::Database& db, const std::vector<ProjectItem>& items);

// Binds a text parameter.
inline void bind_text(sql::Statement& st, int index, std::string_view text) {
    st.bind(index, std::string(text));
}

// True for a NOT NULL or UNIQUE violation (any constraint error).
inline bool is_constraint_error(const sql::Exception& e) { return e.is_constraint(); }

// Removes white space (any Unicode blank) at both ends.
inline std::string trim_blanks(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .trimmed()
        .toStdString();
}

inline std::string text_of(const sql::Column& c) { return c.getString(); }

inline std::optional<std::string> optional_text_of(const sql::Column& c) {
    if (c.isNull()) {
        return std::nullopt;
    }
    return text_of(c);
}

}  // namespace database::internal
