#pragma once
// Helpers shared by the store's source files; not part of its interface.

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <string_view>

namespace database::internal {

// Binds a text parameter.
inline void bind_text(SQLite::Statement& st, int index, std::string_view text) {
    st.bind(index, std::string(text));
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
