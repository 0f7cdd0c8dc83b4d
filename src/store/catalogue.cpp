// The catalogue of work items and the areas.

#include "store/catalogue_search.hpp"
#include "store/database.hpp"
#include "store/lookalike_names.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"
#include "app/core/logging.hpp"
#include "app/core/natural_order.hpp"

#include <array>
#include <stdexcept>

namespace database {
using internal::bind_text;
using internal::is_constraint_error;
using internal::optional_text_of;
using internal::text_of;

namespace {

// Only the catalogue's level columns may be named in statement text.
const char* level_column(std::string_view name) {
    // Column names cannot be bound as parameters, so they are joined into the SQL. The matching
    // entry of this list is returned instead of the caller's text, and anything else throws.
    static constexpr std::array<const char*, 4> LEVELS = {"main", "submain1", "submain2",
                                                          "description1"};
    for (const char* level : LEVELS) {
        if (name == level) {
            return level;
        }
    }
    throw std::invalid_argument("not a catalogue level column: " + std::string(name));
}

// Runs a statement whose parameters are already bound and keeps column 0 of each row; no rows give
// an empty list.
std::vector<std::string> collect_texts(sql::Statement& st) {
    std::vector<std::string> values;
    while (st.executeStep()) {
        values.push_back(text_of(st.getColumn(0)));
    }
    return values;
}

}  // namespace

// The filter needs both the parent column and its value; if either is empty, the values of the
// whole catalogue are listed. Column "submain1" with parent "main" gives SELECT DISTINCT submain1
// FROM project_items WHERE main = ? ORDER BY submain1. An unknown column name throws before the
// database is opened.
std::vector<std::string> Catalogue::get_distinct_values(std::string_view column,
                                                        std::string_view parent_column,
                                                        std::string_view parent_value) const {
    const std::string col = level_column(column);
    std::string sql = "SELECT DISTINCT " + col + " FROM project_items";
    const bool filtered = !parent_column.empty() && !parent_value.empty();
    if (filtered) {
        sql += " WHERE " + std::string(level_column(parent_column)) + " = ?";
    }
    sql += " ORDER BY " + col;
    sql::Database db = connect();
    sql::Statement st(db, sql);
    if (filtered) {
        bind_text(st, 1, parent_value);
    }
    return collect_texts(st);
}

// All three levels must match exactly, and an empty one is compared as an empty text, not ignored.
// No DISTINCT is needed, since description1 is unique across the catalogue.
std::vector<std::string> Catalogue::get_descriptions(std::string_view main,
                                                     std::string_view submain1,
                                                     std::string_view submain2) const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT description1 FROM project_items WHERE main = ? AND "
                      "submain1 = ? AND submain2 = ? ORDER BY description1");
    bind_text(st, 1, main);
    bind_text(st, 2, submain1);
    bind_text(st, 3, submain2);
    return collect_texts(st);
}

// At most one row can match because description1 is unique, yet the three upper levels must agree
// as well: a description looked up under the wrong group gives nothing.
std::optional<ItemDetails> Catalogue::get_item_details(std::string_view main,
                                                       std::string_view submain1,
                                                       std::string_view submain2,
                                                       std::string_view description1) const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT description1, description2, unit, contract_no FROM "
                      "project_items WHERE main = ? AND submain1 = ? AND submain2 = ? AND "
                      "description1 = ?");
    bind_text(st, 1, main);
    bind_text(st, 2, submain1);
    bind_text(st, 3, submain2);
    bind_text(st, 4, description1);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return ItemDetails{text_of(st.getColumn(0)), optional_text_of(st.getColumn(1)),
                       text_of(st.getColumn(2)), text_of(st.getColumn(3))};
}

ReplaceResult Catalogue::add_or_update_items(const std::vector<ProjectItem>& items) const {
    return add_or_update_items(items, {});
}

// Commits after the whole replacement has succeeded. An exception from replace_catalogue() skips
// the commit, so the old catalogue stays in place.
ReplaceResult Catalogue::add_or_update_items(const std::vector<ProjectItem>& items,
                                             const ReplaceControl& control) const {
    sql::Database db = connect();
    sql::Transaction tx(db);
    const ReplaceResult result = replace_catalogue(db, items, control);
    tx.commit();
    return result;
}

// Works inside the caller's transaction and does not commit. The order is fixed: lock, delete,
// insert, then rebuild the data derived from the items. Cancellation and failure leave by
// exception with the table half filled, so the caller has to roll back.
ReplaceResult replace_catalogue(sql::Database& db, const std::vector<ProjectItem>& items,
                                const ReplaceControl& control) {
    // A second replacement at the same time waits for this one; readers see
    // the old catalogue until the commit, then the new one.
    if (db.backend() == sql::Backend::postgresql) {
        // This mode conflicts with itself and with the locks that inserts, updates and deletes
        // take, but not with plain reads.
        db.exec("LOCK TABLE project_items IN SHARE ROW EXCLUSIVE MODE");
    }
    ReplaceResult result;
    // The delete has to come first: with the old rows still there, ON CONFLICT would skip each
    // unchanged description as a repeat.
    result.deleted = db.exec("DELETE FROM project_items");

    // A repeated description1 inserts nothing (0 rows changed) instead of
    // failing, so the transaction goes on on both backends.
    sql::Statement insert(db,
                          "INSERT INTO project_items (main, submain1, submain2, "
                          "description1, description2, unit, contract_no) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?) ON CONFLICT (description1) DO NOTHING");
    const size_t n = items.size();
    // Counts from 1, so the row numbers given to the repeated callback and to ReplaceFailed are
    // list positions starting at 1.
    for (size_t i = 1; i <= n; ++i) {
        const ProjectItem& item = items[i - 1];
        // Looked at before each row. Relaxed order is enough for a flag that guards no other data.
        // Once the last row has begun, a cancel no longer stops the replacement.
        if (control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed)) {
            throw ReplaceCancelled();  // the caller's transaction rolls back
        }
        // Passes the number of rows already handled, so the first call reports 0 and later ones
        // multiples of the step. The full count is left to the call after the loop.
        if (control.report && (i - 1) % ReplaceControl::REPORT_STEP == 0) {
            control.report(static_cast<std::int64_t>(i - 1), static_cast<std::int64_t>(n));
        }
        try {
            // tryReset: a plain reset would throw the previous row's failure again.
            insert.tryReset();
            insert.clearBindings();
            bind_text(insert, 1, item.main);
            bind_text(insert, 2, item.submain1);
            bind_text(insert, 3, item.submain2);
            bind_text(insert, 4, item.description1);
            bind_text(insert, 5, item.description2);
            bind_text(insert, 6, item.unit);
            bind_text(insert, 7, item.contract_no);
            // Zero changed rows can here mean only the conflict clause, as other failures throw.
            if (insert.exec() == 0) {
                // A repeated description: that row alone is skipped.
                ++result.repeated;
                if (control.repeated) {
                    control.repeated(static_cast<std::int64_t>(i), item);
                }
                continue;
            }
            ++result.added;
        } catch (const sql::Exception& e) {
            // Anything else ends the whole replacement: the transaction is
            // rolled back and the old catalogue stays complete.
            qCWarning(store_log).noquote()
                << "catalogue replacement stopped at row" << i << "of" << n << ":" << e.what();
            // Carries the row's position, so the caller can point to the item that stopped the
            // replacement.
            throw ReplaceFailed(static_cast<std::int64_t>(i), e.what());
        }
    }
    // Both steps run in the same transaction as the inserts, so a commit publishes the items
    // together with their quantities and search index. The quantities are built from the full
    // list, including rows skipped above as repeats; the index is read back from the stored rows.
    internal::replace_contract_quantities(db, items);
    refresh_catalogue_search(db);

    // Sent after the derived data is rebuilt, so n of n means that work is done too, though not
    // yet committed. An empty list gets this one call, with 0 of 0.
    if (control.report) {
        control.report(static_cast<std::int64_t>(n), static_cast<std::int64_t>(n));
    }
    return result;
}

// Standard exceptions are turned into an AddResult, so a caller checks the result and its reason
// instead of catching. The sql::Exception handler has to precede the general one, because it tells
// a constraint error apart from other failures.
AddResult Areas::add_area(std::string_view area_name) const {
    try {
        // Trimmed before both the lookalike check and the insert, so the name that is judged is
        // the name that is stored.
        const std::string name = internal::trim_blanks(area_name);
        sql::Database db = connect();
        // The lookalike is judged on the areas as they are when this one is
        // written: one desktop adding an area at a time.
        sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
        // Has to stay ahead of the lookalike query: otherwise another desktop could store a
        // similar name between the check and the insert.
        tx.lock_table_for_writing("areas");
        if (auto existing = internal::area_lookalike(db, name)) {
            // Returning without a commit ends the transaction with nothing written.
            AddResult refused{
                false, internal::lookalike_notice(Reason::area_reads_as_stored, name, *existing)};
            return refused;
        }
        sql::Statement insert(db, "INSERT INTO areas (area_name, created_at) VALUES (?, ?)");
        bind_text(insert, 1, name);
        bind_text(insert, 2, config::now_timestamp());
        insert.exec();
        tx.commit();
        return {true, {Reason::area_added, std::nullopt, 0, 0, {}}};
    } catch (const sql::Exception& e) {
        // A constraint error is taken to mean that the name is already stored, and is answered as
        // such without a log entry.
        if (is_constraint_error(e)) {
            return {false, {Reason::area_exists, std::nullopt, 0, 0, {}}};
        }
        qCWarning(store_log).noquote() << "adding an area failed:" << e.what();
        return {false, {Reason::add_failed, std::nullopt, 0, 0, e.what()}};
    } catch (const std::exception& e) {
        qCWarning(store_log).noquote() << "adding an area failed:" << e.what();
        return {false, {Reason::add_failed, std::nullopt, 0, 0, e.what()}};
    }
}

// The query has no ORDER BY because the order is set afterwards by natural_order::sort.
std::vector<std::string> Areas::get_all_areas() const {
    sql::Database db = connect();
    sql::Statement st(db, "SELECT area_name FROM areas");
    std::vector<std::string> names = collect_texts(st);
    natural_order::sort(names);
    return names;
}

// Returns true even when no area has this name; a database error reaches the caller as an
// exception, unlike in add_area(). The name is compared as given, without trimming.
bool Areas::delete_area(std::string_view area_name) const {
    sql::Database db = connect();
    sql::Transaction tx(db);
    sql::Statement st(db, "DELETE FROM areas WHERE area_name = ?");
    bind_text(st, 1, area_name);
    st.exec();
    tx.commit();
    return true;
}

}  // namespace database
