// Contract quantities and the executed quantities of the progress figures.

#include "store/progress_queries.hpp"

#include "store/database.hpp"
#include "store/spellings.hpp"
#include "store/store_internal.hpp"

#include "store/sql_backend.hpp"

#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace database {
using internal::bind_text;
using internal::text_of;

namespace internal {

// Clears the table and fills it from the given items. It opens no transaction itself, so the
// deletion and the inserts stand or fall together only inside one held by the caller.
void replace_contract_quantities(sql::Database& db, const std::vector<ProjectItem>& items) {
    db.exec("DELETE FROM contract_quantities");
    sql::Statement insert(
        db, "INSERT INTO contract_quantities (description1, contract_quantity) VALUES (?, ?)");
    std::set<std::string> seen;
    for (const ProjectItem& item : items) {
        // The first item of a description decides, because it enters the set before its quantity
        // is looked at. If the first of two equal descriptions has no quantity and the second has
        // 40, no row is written.
        if (!seen.insert(item.description1).second || !item.contract_quantity) {
            continue;
        }
        insert.reset();
        bind_text(insert, 1, item.description1);
        insert.bind(2, *item.contract_quantity);
        insert.exec();
    }
}

}  // namespace internal

namespace {

// The report filter shared by both statements, after "WHERE report_date <= ?"
// (and the range start for the daily series); its values bound from `index`.
struct Filter {
    // Holds conditions with placeholders only, each starting with " AND ", so it can follow any
    // WHERE condition; empty when nothing is filtered.
    std::string sql;
    // In the order of the placeholders in sql, one value for each.
    std::vector<std::string> values;
};

// Areas and groups match every stored spelling that reads the same.
Filter report_filter(sql::Database& db, const ProgressQuery& q) {
    Filter f;
    // Returns the condition and, as a side effect, appends its values to the filter. The order of
    // the calls must therefore match the order in which the conditions appear in the text.
    const auto add = [&](const char* column, const std::string& value) {
        const std::vector<std::string> spellings = internal::stored_spellings(db, column, value);
        f.values.insert(f.values.end(), spellings.begin(), spellings.end());
        return internal::in_clause(column, spellings.size());
    };
    if (!q.area.empty()) {
        f.sql += " AND " + add("area", q.area);
    }
    if (!q.group.empty()) {
        if (q.group_level.empty()) {
            // One after the other: the values go in the order of the placeholders.
            const std::string main = add("main", q.group);
            // Spellings are looked up per column, so the counts can differ: two in main and one in
            // each of the others give four values in all.
            const std::string submain1 = add("submain1", q.group);
            const std::string submain2 = add("submain2", q.group);
            f.sql += " AND (" + main + " OR " + submain1 + " OR " + submain2 + ")";
        } else if (q.group_level == "main" || q.group_level == "submain1" ||
                   q.group_level == "submain2") {
            // The level becomes a column name in the SQL text, which cannot be bound; only the
            // three names compared above get here.
            f.sql += " AND " + add(q.group_level.c_str(), q.group);
        } else {
            throw std::invalid_argument("not a group level: " + q.group_level);
        }
    }
    return f;
}

// Binds from the placeholder after the statement's own: with four of those, first is 5 and three
// values take 5, 6 and 7.
void bind_filter(sql::Statement& st, int first, const Filter& f) {
    for (const std::string& value : f.values) {
        bind_text(st, first++, value);
    }
}

using LineKey = std::pair<std::string, std::string>;

}  // namespace

// Three queries build the result: the first creates the rows with their sums, the second adds the
// daily series, the third the catalogue's unit and contract quantity. Later queries only fill rows
// the first one made.
std::vector<ProgressRow> Progress::get_progress_rows(const ProgressQuery& q) const {
    // Checked here as well because report_filter looks at the level only when a group is given; a
    // wrong level is refused even without one, and before a connection is opened.
    if (!q.group_level.empty() && q.group_level != "main" && q.group_level != "submain1" &&
        q.group_level != "submain2") {
        throw std::invalid_argument("not a group level: " + q.group_level);
    }
    sql::Database db = connect();
    const Filter filter = report_filter(db, q);

    std::vector<ProgressRow> rows;
    // Keeps positions rather than pointers, since rows may move its elements while it grows.
    std::map<LineKey, std::size_t> index;
    {
        // One pass splits the sums at the start date. With a range from the 10th to the 20th, a
        // report of 4 on the 5th and one of 3 on the 12th give before_range 4, in_range 3 and
        // report_count 1. A description reported only before the range still gets a row.
        sql::Statement st(
            db,
            "SELECT description1, unit, "
            "SUM(CASE WHEN report_date < ? THEN quantity ELSE 0 END) AS before_range, "
            "SUM(CASE WHEN report_date >= ? THEN quantity ELSE 0 END) AS in_range, "
            "SUM(CASE WHEN report_date >= ? THEN 1 ELSE 0 END) AS report_count "
            "FROM daily_reports WHERE report_date <= ?" +
                filter.sql + " GROUP BY description1, unit ORDER BY description1, unit");
        // The start date stands at three placeholders and is bound to each; the end date is the
        // fourth, so the filter begins at 5.
        for (int i = 1; i <= 3; ++i) {
            bind_text(st, i, q.start_date);
        }
        bind_text(st, 4, q.end_date);
        bind_filter(st, 5, filter);
        while (st.executeStep()) {
            ProgressRow row;
            row.description1 = text_of(st.getColumn(0));
            row.unit = text_of(st.getColumn(1));
            row.before_range = internal::sum_of(st.getColumn(2));
            row.in_range = internal::sum_of(st.getColumn(3));
            row.report_count = st.getColumn(4).getInt64();
            // The size before the push is the new row's position. Grouping by description and unit
            // makes each key occur once.
            index.emplace(LineKey{row.description1, row.unit}, rows.size());
            rows.push_back(std::move(row));
        }
    }
    {
        // Sums the reports of one day into one entry. Sorting by date alone is enough, as every
        // entry is appended to its own row's series, which so comes out in date order.
        sql::Statement st(db,
                          "SELECT report_date, description1, unit, SUM(quantity) AS total_quantity "
                          "FROM daily_reports WHERE report_date <= ? AND report_date >= ?" +
                              filter.sql +
                              " GROUP BY report_date, description1, unit ORDER BY report_date");
        bind_text(st, 1, q.end_date);
        bind_text(st, 2, q.start_date);
        bind_filter(st, 3, filter);
        while (st.executeStep()) {
            const auto it = index.find({text_of(st.getColumn(1)), text_of(st.getColumn(2))});
            // No transaction spans the queries, so a group first reported in between may have no
            // row here; it is passed over.
            if (it != index.end()) {
                rows[it->second].daily.push_back(
                    {text_of(st.getColumn(0)), internal::sum_of(st.getColumn(3))});
            }
        }
    }
    {
        // The left join keeps catalogue items without a contract quantity; their null becomes an
        // empty optional, not 0.
        sql::Statement st(db,
                          "SELECT p.description1, p.unit, c.contract_quantity FROM project_items p "
                          "LEFT JOIN contract_quantities c ON c.description1 = p.description1");
        std::map<std::string, std::pair<std::string, std::optional<double>>> catalogue;
        while (st.executeStep()) {
            std::optional<double> contract;
            if (!st.getColumn(2).isNull()) {
                contract = st.getColumn(2).getDouble();
            }
            // emplace keeps the first entry read for a description and ignores later ones.
            catalogue.emplace(text_of(st.getColumn(0)),
                              std::make_pair(text_of(st.getColumn(1)), contract));
        }
        for (ProgressRow& row : rows) {
            // Matched by description alone: rows of one description in m3 and in kg both get the
            // same contract quantity and catalogue unit. Without a match both fields stay empty.
            const auto it = catalogue.find(row.description1);
            if (it != catalogue.end()) {
                row.catalogue_unit = it->second.first;
                row.contract_quantity = it->second.second;
            }
        }
    }
    return rows;
}

std::vector<std::pair<std::string, double>> Catalogue::get_contract_quantities() const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT description1, contract_quantity FROM contract_quantities "
                      "ORDER BY description1");
    std::vector<std::pair<std::string, double>> values;
    while (st.executeStep()) {
        values.emplace_back(text_of(st.getColumn(0)), st.getColumn(1).getDouble());
    }
    return values;
}

}  // namespace database
