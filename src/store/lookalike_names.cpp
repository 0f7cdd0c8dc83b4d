// Names that read as a stored name.

#include "store/lookalike_names.hpp"

#include "store/store_internal.hpp"
#include "store/text_match.hpp"

#include <QString>

#include <algorithm>

namespace database::internal {

namespace {

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::optional<std::string> lookalike_of(const std::vector<std::string>& names,
                                        std::string_view name) {
    // The exact spelling is looked for in the whole list first. Otherwise a lookalike standing
    // earlier in the list would cause a name that is already stored to be refused.
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        return std::nullopt;
    }
    const QString key = text_match::name_key(q(name));
    for (const std::string& stored : names) {
        if (text_match::name_key(q(stored)) == key) {
            // The stored spelling is returned, not the key, since the caller offers it to the
            // person typing.
            return stored;
        }
    }
    return std::nullopt;
}

std::optional<std::string> area_lookalike(sql::Database& db, std::string_view area) {
    // All areas are read because the key comparison happens in C++, not in SQL.
    sql::Statement st(db, "SELECT area_name FROM areas");
    std::vector<std::string> areas;
    while (st.executeStep()) {
        areas.push_back(text_of(st.getColumn(0)));
    }
    return lookalike_of(areas, area);
}

// Only the records are filled in here; refusing the name is left to the caller.
Notice lookalike_notice(Reason reason, std::string_view typed, std::string_view stored) {
    Notice notice;
    notice.reason = reason;
    notice.name = std::string(typed);
    notice.stored_name = std::string(stored);
    return notice;
}

}  // namespace database::internal
