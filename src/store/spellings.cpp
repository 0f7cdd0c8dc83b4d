// Stored spellings of a filter value.

#include "store/spellings.hpp"

#include "store/store_internal.hpp"
#include "store/text_match.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace database::internal {

namespace {

// Only these columns may be named in statement text.
std::string checked_column(std::string_view column) {
    static constexpr std::array<std::string_view, 4> COLUMNS = {"area", "main", "submain1",
                                                                "submain2"};
    // A column name cannot be bound as a parameter, so it has to be joined into the SQL; the exact
    // match against this list is what keeps other text out.
    if (std::find(COLUMNS.begin(), COLUMNS.end(), column) == COLUMNS.end()) {
        throw std::invalid_argument("not a filter column: " + std::string(column));
    }
    return std::string(column);
}

QString q(std::string_view s) {
    // The length is passed because a string_view need not end in NUL.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::vector<std::string> stored_spellings(sql::Database& db, std::string_view column,
                                          std::string_view value) {
    const std::string col = checked_column(column);
    // The value goes in even when no row holds it, so the list is never empty and in_clause gets a
    // count of at least 1.
    std::vector<std::string> spellings{std::string(value)};
    const QString wanted = text_match::fold(q(value));
    sql::Statement st(
        db, "SELECT DISTINCT " + col + " FROM daily_reports WHERE " + col + " IS NOT NULL");
    while (st.executeStep()) {
        std::string stored = text_of(st.getColumn(0));
        // Folding runs here rather than in SQL. The exact spelling is skipped because it is
        // already first, and DISTINCT prevents other repeats.
        if (stored != value && text_match::fold(q(stored)) == wanted) {
            spellings.push_back(std::move(stored));
        }
    }
    return spellings;
}

std::string in_clause(std::string_view column, std::size_t count) {
    std::string sql = checked_column(column) + " IN (";
    for (std::size_t i = 0; i < count; ++i) {
        // A count of 3 for area gives "area IN (?, ?, ?)".
        sql += i == 0 ? "?" : ", ?";
    }
    return sql + ")";
}

}  // namespace database::internal
