// The price lists: replaced one list at a time; an item number belongs to
// one list only.

#include "store/statements.hpp"
#include "store/statement_internal.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

namespace database {
using internal::bind_text;
using internal::text_of;

namespace {

// The unique name lets list_id find at most one row. A list imported again keeps its row and id,
// and only imported_at moves.
constexpr const char* PRICE_LISTS_TABLE = R"(CREATE TABLE IF NOT EXISTS price_lists (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    imported_at TEXT NOT NULL
))";

// item_no is unique over the whole table, not per list, so a number held by one list cannot be
// stored under another. import_list looks for such numbers first, so that it can name the list
// holding them instead of failing on the constraint.
constexpr const char* PRICE_ITEMS_TABLE = R"(CREATE TABLE IF NOT EXISTS price_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    list_id INTEGER NOT NULL,
    position INTEGER NOT NULL,
    item_no TEXT NOT NULL UNIQUE,
    description TEXT NOT NULL,
    unit TEXT NOT NULL,
    rate INTEGER NOT NULL,
    chapter TEXT NOT NULL,
    source_row INTEGER NOT NULL
))";

// The terms: the contract's now, and those each statement was drawn with.
constexpr const char* CONTRACT_TERMS_TABLE = R"(CREATE TABLE IF NOT EXISTS contract_terms (
    kind TEXT NOT NULL,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (kind, name)
))";

// A number may occur again with another edit, but the pair occurs once. based_on may be null; the
// other columns may not.
constexpr const char* STATEMENTS_TABLE = R"(CREATE TABLE IF NOT EXISTS statements (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    number INTEGER NOT NULL,
    edit INTEGER NOT NULL,
    through_date TEXT NOT NULL,
    based_on INTEGER,
    previous_gross INTEGER NOT NULL,
    gross_cumulative INTEGER NOT NULL,
    net INTEGER NOT NULL,
    user_id TEXT NOT NULL,
    created_at TEXT NOT NULL,
    UNIQUE (number, edit)
))";

// Holds the same columns as contract_terms under a statement's id, so a later change of the
// contract's terms leaves these rows as they were.
constexpr const char* STATEMENT_TERMS_TABLE = R"(CREATE TABLE IF NOT EXISTS statement_terms (
    statement_id INTEGER NOT NULL,
    kind TEXT NOT NULL,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (statement_id, kind, name)
))";

// rate and contract_quantity may be null while amount may not, so a reader has to allow for a line
// that has an amount but no rate.
constexpr const char* STATEMENT_LINES_TABLE = R"(CREATE TABLE IF NOT EXISTS statement_lines (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    statement_id INTEGER NOT NULL,
    position INTEGER NOT NULL,
    item_no TEXT NOT NULL,
    list_name TEXT NOT NULL,
    chapter TEXT NOT NULL,
    description TEXT NOT NULL,
    unit TEXT NOT NULL,
    quantity REAL NOT NULL,
    rate INTEGER,
    amount INTEGER NOT NULL,
    previous_quantity REAL NOT NULL,
    previous_amount INTEGER NOT NULL,
    contract_quantity REAL,
    list_unit TEXT NOT NULL
))";

// Relies on the unique name: the first row is the only one. Nothing is returned for a name not
// stored yet, which import_list takes as a new list.
std::optional<std::int64_t> list_id(sql::Database& db, const std::string& name) {
    sql::Statement st(db, "SELECT id FROM price_lists WHERE name = ?");
    bind_text(st, 1, name);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return st.getColumn(0).getInt64();
}

}  // namespace

const std::vector<const char*>& statement_table_definitions() {
    static const std::vector<const char*> tables = {PRICE_LISTS_TABLE,     PRICE_ITEMS_TABLE,
                                                    CONTRACT_TERMS_TABLE,  STATEMENTS_TABLE,
                                                    STATEMENT_TERMS_TABLE, STATEMENT_LINES_TABLE};
    return tables;
}

// Replaces the whole list in one transaction: finds or adds its row, clears its old items, looks
// for numbers held by other lists, then inserts. Only the commit near the end makes any of it
// last.
PriceImport PriceLists::import_list(const PriceList& list) const {
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // Taken before the first read, so that no other import can add an item number between the
    // conflict check and the inserts.
    tx.lock_table_for_writing("price_items");
    PriceImport result;
    std::optional<std::int64_t> id = list_id(db, list.name);
    // Tells whether a list of this name was already stored; it is set before the conflict check,
    // so it can be true although nothing was imported.
    result.replaced = id.has_value();
    if (id) {
        // The list's own old items go first. Otherwise every number it keeps from the last import
        // would be found below as a conflict with itself.
        sql::Statement remove(db, "DELETE FROM price_items WHERE list_id = ?");
        remove.bind(1, *id);
        remove.exec();
        sql::Statement touch(db, "UPDATE price_lists SET imported_at = ? WHERE id = ?");
        bind_text(touch, 1, config::now_timestamp());
        touch.bind(2, *id);
        touch.exec();
    } else {
        sql::Statement add(db, "INSERT INTO price_lists (name, imported_at) VALUES (?, ?)");
        bind_text(add, 1, list.name);
        bind_text(add, 2, config::now_timestamp());
        add.exec();
        // The new row's id is read back by its unique name, inside the same transaction.
        id = list_id(db, list.name);
    }
    sql::Statement other(db,
                         "SELECT l.name FROM price_items i JOIN price_lists l ON l.id = i.list_id "
                         "WHERE i.item_no = ?");
    // Goes through all items instead of stopping at the first hit, so the caller gets every
    // conflict at once, each with its source row, number and the list that holds it.
    for (const PriceItem& item : list.items) {
        other.reset();
        bind_text(other, 1, item.item_no);
        if (other.executeStep()) {
            result.conflicts.push_back({item.row, item.item_no, text_of(other.getColumn(0))});
        }
    }
    if (!result.conflicts.empty()) {
        // Leaving without a commit also undoes the deletion and the new time, so the stored list
        // stays as it was.
        return result;  // rolled back
    }
    sql::Statement insert(db,
                          "INSERT INTO price_items (list_id, position, item_no, description, unit, "
                          "rate, chapter, source_row) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Counts up before each bind, so three items get positions 1, 2 and 3 and the result reports
    // 3. An empty list reports 0 and keeps its row in price_lists without items.
    std::int64_t position = 0;
    for (const PriceItem& item : list.items) {
        insert.reset();
        insert.bind(1, *id);
        insert.bind(2, ++position);
        bind_text(insert, 3, item.item_no);
        bind_text(insert, 4, item.description);
        bind_text(insert, 5, item.unit);
        insert.bind(6, item.rate);
        bind_text(insert, 7, item.chapter);
        insert.bind(8, static_cast<std::int64_t>(item.row));
        insert.exec();
    }
    tx.commit();
    result.imported = true;
    result.items = position;
    return result;
}

namespace statement_internal {

// The inner join leaves out a list without items. Sorting by list id and then position keeps each
// list's rows together, which the grouping below depends on.
std::vector<PriceList> read_lists(sql::Database& db) {
    sql::Statement st(db,
                      "SELECT l.name, i.item_no, i.description, i.unit, i.rate, i.chapter, "
                      "i.source_row FROM price_lists l JOIN price_items i ON i.list_id = l.id "
                      "ORDER BY l.id, i.position");
    std::vector<PriceList> lists;
    while (st.executeStep()) {
        std::string name = text_of(st.getColumn(0));
        // A new list starts when the name differs from the last one: rows A, A, B give two lists,
        // with two items and one. Names are unique, so comparing them is as good as comparing ids.
        if (lists.empty() || lists.back().name != name) {
            lists.push_back({std::move(name), {}});
        }
        lists.back().items.push_back({text_of(st.getColumn(1)), text_of(st.getColumn(2)),
                                      text_of(st.getColumn(3)), st.getColumn(4).getInt64(),
                                      text_of(st.getColumn(5)),
                                      static_cast<std::uint32_t>(st.getColumn(6).getInt64())});
    }
    return lists;
}

}  // namespace statement_internal

std::vector<PriceList> PriceLists::get_lists() const {
    sql::Database db = connect();
    return statement_internal::read_lists(db);
}

}  // namespace database
