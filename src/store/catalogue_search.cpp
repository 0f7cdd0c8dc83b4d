// The catalogue's folded search index in a table of its own.

#include "store/catalogue_search.hpp"

#include "store/database.hpp"
#include "store/item_search.hpp"
#include "store/store_internal.hpp"
#include "store/text_match.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace database {
using internal::bind_text;
using internal::text_of;

namespace {

// `place` is the item's position in the list (main group, sub-groups,
// description, as the database orders them); `folded` its searched fields.
constexpr const char* CATALOGUE_SEARCH_TABLE = R"(CREATE TABLE IF NOT EXISTS catalogue_search (
    place INTEGER PRIMARY KEY,
    main TEXT NOT NULL,
    submain1 TEXT NOT NULL,
    submain2 TEXT NOT NULL,
    description1 TEXT NOT NULL,
    unit TEXT NOT NULL,
    contract_no TEXT NOT NULL,
    folded TEXT NOT NULL
))";

// The column order is the one read_item() expects.
constexpr const char* ITEM_COLUMNS =
    "SELECT main, submain1, submain2, description1, unit, contract_no FROM catalogue_search";

// The table name is joined into the SQL, so pass constants only, as the callers here do.
std::int64_t count_of(sql::Database& db, const char* table) {
    sql::Statement st(db, std::string("SELECT COUNT(*) FROM ") + table);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

// Reads by position: each SELECT used with it must list main, submain1, submain2, description1,
// unit and contract_no in this order.
item_search::Item read_item(const sql::Statement& st) {
    return {text_of(st.getColumn(0)), text_of(st.getColumn(1)), text_of(st.getColumn(2)),
            text_of(st.getColumn(3)), text_of(st.getColumn(4)), text_of(st.getColumn(5))};
}

}  // namespace

const char* catalogue_search_definition() { return CATALOGUE_SEARCH_TABLE; }

// Rebuilds the index from project_items instead of updating it. It opens no transaction of its
// own; without one around it, readers could meet an empty or partly filled index.
void refresh_catalogue_search(sql::Database& db) {
    db.exec("DELETE FROM catalogue_search");
    std::vector<item_search::Item> items;
    {
        // The inner block closes this statement before the inserts start.
        sql::Statement st(db,
                          "SELECT main, submain1, submain2, description1, unit, contract_no "
                          "FROM project_items ORDER BY main, submain1, submain2, description1");
        while (st.executeStep()) {
            items.push_back(read_item(st));
        }
    }
    // Multi-row inserts: one statement per batch.
    constexpr std::size_t BATCH = 200;
    // Each row takes eight parameters, so a full batch of 200 binds 1600. A larger batch must stay
    // within the database's limit on parameters.
    const auto insert_text = [](std::size_t rows) {
        std::string sql =
            "INSERT INTO catalogue_search (place, main, submain1, submain2, description1, unit, "
            "contract_no, folded) VALUES ";
        for (std::size_t r = 0; r < rows; ++r) {
            sql += r ? ", (?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?)";
        }
        return sql;
    };
    // Prepared at the first full batch and reused by the others, while a shorter remainder gets
    // its own statement. With 450 items, the batches at 0 and 200 share this one and the last is
    // built for 50 rows.
    std::optional<sql::Statement> full;
    for (std::size_t first = 0; first < items.size(); first += BATCH) {
        const std::size_t rows = std::min(BATCH, items.size() - first);
        std::optional<sql::Statement> last;
        if (rows == BATCH && !full) {
            full.emplace(db, insert_text(BATCH));
        } else if (rows != BATCH) {
            last.emplace(db, insert_text(rows));
        }
        sql::Statement& st = rows == BATCH ? *full : *last;
        st.reset();
        int index = 1;
        for (std::size_t i = first; i < first + rows; ++i) {
            const item_search::Item& item = items[i];
            // The position in the sorted list, from 0, becomes `place`, so searches can order by
            // it without sorting four text columns.
            st.bind(index++, static_cast<std::int64_t>(i));
            for (const std::string* field : {&item.main, &item.submain1, &item.submain2,
                                             &item.description1, &item.unit, &item.contract_no}) {
                bind_text(st, index++, *field);
            }
            bind_text(st, index++, item_search::folded_fields(item).toStdString());
        }
        st.exec();
    }
}

// Compares row counts alone: an index that was never filled shows up, but an item changed in place
// does not. A refresh makes the counts equal, since it writes one row per item.
bool catalogue_search_stale(sql::Database& db) {
    return count_of(db, "catalogue_search") != count_of(db, "project_items");
}

// Searches in two passes: first the recent items that match, in the order of `recent`, then the
// rest of the catalogue in list order until `limit` is reached. With nothing typed, only the
// recent items are returned.
std::vector<item_search::Item> Catalogue::search_catalogue(const QString& typed,
                                                           const std::vector<std::string>& recent,
                                                           std::size_t limit) const {
    const text_match::Query query(typed);
    sql::Database db = connect();
    std::string conditions;
    // Every typed word must occur in the folded text, in any order. Each condition has one
    // parameter, filled by bind_words() in the same sequence.
    for (qsizetype i = 0; i < query.words().size(); ++i) {
        conditions += (i ? " AND " : "") + db.contains_exactly("folded");
    }
    // Returns the next free parameter index, so that further values can follow the words.
    const auto bind_words = [&](sql::Statement& st, int first) {
        for (const QString& word : query.words()) {
            bind_text(st, first++, word.toStdString());
        }
        return first;
    };
    std::string recent_list;
    for (std::size_t i = 0; i < recent.size(); ++i) {
        recent_list += i ? ", ?" : "?";
    }

    std::vector<item_search::Item> result;
    if (!recent.empty() && limit > 0) {
        sql::Statement st(db, std::string(ITEM_COLUMNS) + " WHERE description1 IN (" + recent_list +
                                  ")" + (conditions.empty() ? "" : " AND " + conditions));
        // Parameters are numbered as they appear in the text: here the descriptions of the IN list
        // come before the words.
        int index = 1;
        for (const std::string& description : recent) {
            bind_text(st, index++, description);
        }
        bind_words(st, index);
        std::unordered_map<std::string, std::size_t> rank;
        for (std::size_t i = 0; i < recent.size(); ++i) {
            // emplace keeps the first entry, so a description listed twice ranks at its earlier
            // position.
            rank.emplace(recent[i], i);
        }
        while (st.executeStep()) {
            result.push_back(read_item(st));
        }
        std::sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
            return rank.at(a.description1) < rank.at(b.description1);
        });
        // Cut after sorting, so the entries nearest the front of `recent` are the ones kept.
        if (result.size() > limit) {
            result.resize(limit);
        }
    }
    // Besides ending a finished search, this keeps an empty query from reaching the SQL below,
    // where WHERE would have no condition. It also guarantees that at least one place is left to
    // fill.
    if (query.empty() || result.size() >= limit) {
        return result;
    }
    std::string sql = std::string(ITEM_COLUMNS) + " WHERE " + conditions;
    if (!recent.empty()) {
        // Leaves out what the first pass has already returned, so no item appears twice.
        sql += " AND description1 NOT IN (" + recent_list + ")";
    }
    sql += " ORDER BY place LIMIT ?";
    sql::Statement st(db, sql);
    // The words come first this time, then the excluded descriptions, then the limit, following
    // the order of the text above.
    int index = bind_words(st, 1);
    for (const std::string& description : recent) {
        bind_text(st, index++, description);
    }
    // Asks for the places still open: with a limit of 20 and 3 recent matches, 17 rows.
    st.bind(index, static_cast<std::int64_t>(limit - result.size()));
    while (st.executeStep()) {
        result.push_back(read_item(st));
    }
    return result;
}

}  // namespace database
