// Recorded statements: drawn up from the reports, the price lists, the
// terms and the statement before, in one transaction, and kept with their
// lines and terms so that they read back exactly as they were drawn.

#include "store/statements.hpp"

#include "store/statement_figures.hpp"
#include "store/sign_off_internal.hpp"
#include "store/statement_internal.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

#include <map>

namespace database {
using internal::bind_text;
using internal::text_of;

namespace {

// Identifies one row of statements. The edits of a statement share number and each have an id of
// their own, so id names one particular edit.
struct Header {
    std::int64_t id = 0;
    std::int64_t number = 0;
    std::int64_t edit = 0;
    std::string through_date;
};

// Finds at most one row. `where` goes into the SQL as it stands, so it must be fixed text with
// exactly one placeholder, which takes `value`. The sort gives the latest date and, within it, the
// highest edit: "=" yields the newest edit of a date, "<" the newest edit of the nearest earlier
// date, and ">" the last date recorded, not the next one. This needs the stored form of dates to
// sort in date order.
std::optional<Header> header_where(sql::Database& db, const std::string& where,
                                   const std::string& value) {
    sql::Statement st(db, "SELECT id, number, edit, through_date FROM statements WHERE " + where +
                              " ORDER BY through_date DESC, edit DESC LIMIT 1");
    bind_text(st, 1, value);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return Header{st.getColumn(0).getInt64(), st.getColumn(1).getInt64(),
                  st.getColumn(2).getInt64(), text_of(st.getColumn(3))};
}

// Returns the lines in the order write_lines numbered them; load depends on that order to rebuild
// the sections.
std::vector<StatementLine> read_lines(sql::Database& db, std::int64_t statement_id) {
    sql::Statement st(db,
                      "SELECT item_no, list_name, chapter, description, unit, quantity, rate, "
                      "amount, previous_quantity, previous_amount, contract_quantity, list_unit "
                      "FROM statement_lines WHERE statement_id = ? ORDER BY position");
    st.bind(1, statement_id);
    std::vector<StatementLine> lines;
    while (st.executeStep()) {
        StatementLine l;
        l.item_no = text_of(st.getColumn(0));
        l.list_name = text_of(st.getColumn(1));
        l.chapter = text_of(st.getColumn(2));
        l.description = text_of(st.getColumn(3));
        l.unit = text_of(st.getColumn(4));
        l.quantity = st.getColumn(5).getDouble();
        // NULL must stay an empty rate, because load tells unpriced lines by it; read as a number
        // it would become a rate of 0 and the line would count as priced.
        if (!st.getColumn(6).isNull()) {
            l.rate = st.getColumn(6).getInt64();
        }
        l.amount = st.getColumn(7).getInt64();
        l.previous_quantity = st.getColumn(8).getDouble();
        l.previous_amount = st.getColumn(9).getInt64();
        if (!st.getColumn(10).isNull()) {
            l.contract_quantity = st.getColumn(10).getDouble();
        }
        l.list_unit = text_of(st.getColumn(11));
        // Worked out again here, as the flag has no column. The limit itself does not pass it:
        // against a contract quantity of 100, 125 is not over and 125.5 is. A missing or zero
        // contract quantity never sets the flag.
        l.over_contract = l.contract_quantity && *l.contract_quantity > 0 &&
                          l.quantity > *l.contract_quantity * 1.25;
        lines.push_back(std::move(l));
    }
    return lines;
}

// The id must be that of an existing row; draw_up passes one it has just found in the same
// transaction.
std::int64_t gross_of(sql::Database& db, std::int64_t statement_id) {
    sql::Statement st(db, "SELECT gross_cumulative FROM statements WHERE id = ?");
    st.bind(1, statement_id);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

// A recorded statement as it was drawn up.
Statement load(sql::Database& db, std::int64_t id) {
    // The LEFT JOIN keeps a first statement, whose based_on is NULL; its columns from p then come
    // back NULL and the previous number and date stay at their defaults.
    sql::Statement st(db,
                      "SELECT s.number, s.edit, s.through_date, s.user_id, s.created_at, "
                      "s.previous_gross, p.number, p.through_date FROM statements s LEFT JOIN "
                      "statements p ON p.id = s.based_on WHERE s.id = ?");
    st.bind(1, id);
    st.executeStep();
    Statement s;
    s.number = st.getColumn(0).getInt64();
    s.edit = st.getColumn(1).getInt64();
    s.through_date = text_of(st.getColumn(2));
    s.user_id = text_of(st.getColumn(3));
    s.created_at = text_of(st.getColumn(4));
    const std::int64_t previous_gross = st.getColumn(5).getInt64();
    if (!st.getColumn(6).isNull()) {
        s.previous_number = st.getColumn(6).getInt64();
        s.previous_through_date = text_of(st.getColumn(7));
    }
    s.terms = statement_internal::read_terms(db, id);
    // Rebuilds the nesting from the flat lines by comparing each with the last section only, so
    // the lines of a list, and of a chapter in it, must be adjacent. Lines A/1, A/1, A/2, B/1 give
    // list A with chapters 1 (two lines) and 2, then list B with chapter 1.
    for (StatementLine& line : read_lines(db, id)) {
        if (!line.rate) {
            s.unpriced.push_back(std::move(line));
            continue;
        }
        if (s.lists.empty() || s.lists.back().total.name != line.list_name) {
            s.lists.push_back({{line.list_name, 0, 0}, {}});
        }
        auto& chapters = s.lists.back().chapters;
        if (chapters.empty() || chapters.back().total.name != line.chapter) {
            chapters.push_back({{line.chapter, 0, 0}, {}});
        }
        chapters.back().lines.push_back(std::move(line));
    }
    // Must follow the grouping: it sets the subtotals, left at 0 above, as well as returning the
    // figures. These are computed from the recorded lines, terms and previous gross, not read from
    // the stored gross_cumulative and net.
    s.totals = statement::statement_totals(s.lists, s.unpriced, s.terms, previous_gross);
    return s;
}

// Cumulative quantities per item number and unit, up to and including the date. A number reported
// in two units gives two entries, each matched to the contract quantity of its own unit.
std::vector<ItemQuantity> quantities_through(sql::Database& db, const std::string& date) {
    std::map<std::pair<std::string, std::string>, double> contract;
    // Catalogue rows that share a number and unit are added up: two descriptions with 40 and 60
    // give a contract quantity of 100.
    sql::Statement cq(db,
                      "SELECT p.contract_no, p.unit, SUM(c.contract_quantity) FROM project_items "
                      "p JOIN contract_quantities c ON c.description1 = p.description1 "
                      "GROUP BY p.contract_no, p.unit");
    while (cq.executeStep()) {
        contract[{text_of(cq.getColumn(0)), text_of(cq.getColumn(1))}] =
            internal::sum_of(cq.getColumn(2));
    }
    // A group may hold several descriptions; MIN picks one of them, the same on every run over the
    // same reports.
    sql::Statement st(db,
                      "SELECT contract_no, unit, MIN(description1), SUM(quantity) FROM "
                      "daily_reports WHERE report_date <= ? GROUP BY contract_no, unit "
                      "ORDER BY contract_no, unit");
    bind_text(st, 1, date);
    std::vector<ItemQuantity> items;
    while (st.executeStep()) {
        ItemQuantity q;
        q.item_no = text_of(st.getColumn(0));
        q.unit = text_of(st.getColumn(1));
        q.description = text_of(st.getColumn(2));
        q.quantity = internal::sum_of(st.getColumn(3));
        if (const auto it = contract.find({q.item_no, q.unit}); it != contract.end()) {
            q.contract_quantity = it->second;
        }
        items.push_back(std::move(q));
    }
    return items;
}

void bind_optional(sql::Statement& st, int index, const std::optional<double>& value) {
    if (value) {
        st.bind(index, *value);
    } else {
        st.bind(index);
    }
}

// Numbers the lines from 1 in one run, list by list and chapter by chapter, with the unpriced ones
// last. This keeps each section's lines adjacent, as load requires.
void write_lines(sql::Database& db, std::int64_t id, const Statement& s) {
    sql::Statement insert(db,
                          "INSERT INTO statement_lines (statement_id, position, item_no, "
                          "list_name, chapter, description, unit, quantity, rate, amount, "
                          "previous_quantity, previous_amount, contract_quantity, list_unit) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::int64_t position = 0;
    const auto write = [&](const StatementLine& l) {
        // The one prepared insert serves every line and has to be reset before it can be bound and
        // run again.
        insert.reset();
        insert.bind(1, id);
        insert.bind(2, ++position);
        bind_text(insert, 3, l.item_no);
        bind_text(insert, 4, l.list_name);
        bind_text(insert, 5, l.chapter);
        bind_text(insert, 6, l.description);
        bind_text(insert, 7, l.unit);
        insert.bind(8, l.quantity);
        if (l.rate) {
            insert.bind(9, *l.rate);
        } else {
            // NULL has to be bound explicitly: a reset keeps earlier bindings, so the rate of the
            // line before would otherwise be stored here.
            insert.bind(9);
        }
        insert.bind(10, l.amount);
        insert.bind(11, l.previous_quantity);
        insert.bind(12, l.previous_amount);
        bind_optional(insert, 13, l.contract_quantity);
        bind_text(insert, 14, l.list_unit);
        insert.exec();
    };
    for (const ListSection& list : s.lists) {
        for (const ChapterSection& chapter : list.chapters) {
            for (const StatementLine& line : chapter.lines) {
                write(line);
            }
        }
    }
    for (const StatementLine& line : s.unpriced) {
        write(line);
    }
}

// `number` and `date` are those the notice is to name; callers pass 0 or an empty date where there
// is none.
Notice refusal(Reason reason, std::int64_t number, const std::string& date) {
    return {reason, std::nullopt, number, 0, date};
}

}  // namespace

StatementResult Statements::draw_up(const StatementRequest& request) const {
    sql::Database db = connect();
    // The write lock is taken before the first read, so the number and edit chosen below cannot be
    // taken by another writer before the insert. Returns ahead of the commit leave nothing
    // recorded.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    tx.lock_table_for_writing("statements");
    // The outcome starts as refused, so the refusing branches fill in only the notice.
    StatementResult result;
    const std::optional<Header> same = header_where(db, "through_date = ?", request.through_date);
    if (same && request.number && *request.number != same->number) {
        result.notice =
            refusal(Reason::statement_date_numbered, same->number, request.through_date);
        return result;
    }
    // Gives back the latest edit as recorded; reports, prices or terms changed since do not alter
    // it.
    if (same && !request.new_edit) {
        result.outcome = StatementOutcome::recorded_before;
        result.statement = load(db, same->id);
        return result;
    }
    if (!same && request.new_edit) {
        result.notice = refusal(Reason::statement_not_recorded, 0, request.through_date);
        return result;
    }
    // From here on, either the date is recorded and a new edit is asked for, or neither holds.
    std::int64_t number = 0;
    std::int64_t edit = 0;
    if (same) {
        // A submitted or approved statement is drawn up again by no one.
        if (sign_off_internal::statement_locked(db, same->number)) {
            result.notice = sign_off_internal::locked_notice(
                {SignedKind::statement, std::to_string(same->number), 0});
            result.notice.id = same->number;
            return result;
        }
        number = same->number;
        // `same` is the newest edit, so the next number is free; the older edits keep their rows.
        edit = same->edit + 1;
    } else {
        // A new statement must be later than all recorded ones, since each builds on the one
        // before. With days 10 and 20 recorded, day 15 is refused and the notice names day 20. A
        // new edit of an earlier date does not come through here.
        if (const auto last = header_where(db, "through_date > ?", request.through_date)) {
            result.notice =
                refusal(Reason::statement_out_of_turn, last->number, last->through_date);
            return result;
        }
        // MAX over an empty table still returns a row, holding NULL, hence the first number 1.
        // Gaps are not filled: after 1, 2 and 7 comes 8.
        sql::Statement max(db, "SELECT MAX(number) FROM statements");
        max.executeStep();
        number = max.getColumn(0).isNull() ? 1 : max.getColumn(0).getInt64() + 1;
        // A requested number need only be unused; it may be lower than the highest one.
        if (request.number) {
            sql::Statement taken(db, "SELECT 1 FROM statements WHERE number = ?");
            taken.bind(1, *request.number);
            if (taken.executeStep()) {
                result.notice = refusal(Reason::statement_number_taken, *request.number, {});
                return result;
            }
            number = *request.number;
        }
    }

    statement::StatementInput input;
    // Strictly earlier, so a new edit is compared with the statement before it and not with its
    // own older edit.
    const std::optional<Header> previous =
        header_where(db, "through_date < ?", request.through_date);
    if (previous) {
        input.previous_lines = read_lines(db, previous->id);
        input.previous_gross = gross_of(db, previous->id);
    }
    input.quantities = quantities_through(db, request.through_date);
    input.lists = statement_internal::read_lists(db);
    // 0 selects the contract's terms as they stand now; they are stored below under the
    // statement's id, which is where load reads them.
    input.terms = statement_internal::read_terms(db, 0);
    Statement s = statement::draw_up(input);
    s.number = number;
    s.edit = edit;
    s.through_date = request.through_date;
    s.user_id = request.user_id;
    s.created_at = config::now_timestamp();
    if (previous) {
        s.previous_number = previous->number;
        s.previous_through_date = previous->through_date;
    }

    sql::Statement insert(db,
                          "INSERT INTO statements (number, edit, through_date, based_on, "
                          "previous_gross, gross_cumulative, net, user_id, created_at) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, s.number);
    insert.bind(2, s.edit);
    bind_text(insert, 3, s.through_date);
    if (previous) {
        // Refers to the exact edit built upon, so a later edit of that statement does not change
        // what this one was based on.
        insert.bind(4, previous->id);
    } else {
        insert.bind(4);
    }
    insert.bind(5, s.totals.previous_gross);
    insert.bind(6, s.totals.gross_cumulative);
    insert.bind(7, s.totals.net);
    bind_text(insert, 8, s.user_id);
    bind_text(insert, 9, s.created_at);
    insert.exec();
    // The lines and terms are keyed by the new row's id, so the insert comes first. Number and
    // edit together find that row, because the pair was unused until now.
    sql::Statement recorded(db, "SELECT id FROM statements WHERE number = ? AND edit = ?");
    recorded.bind(1, s.number);
    recorded.bind(2, s.edit);
    recorded.executeStep();
    const std::int64_t id = recorded.getColumn(0).getInt64();
    statement_internal::write_statement_terms(db, id, s.terms);
    write_lines(db, id, s);
    // Header, terms and lines become visible together; an exception before this point records none
    // of them.
    tx.commit();
    result.outcome = StatementOutcome::drawn;
    result.statement = std::move(s);
    return result;
}

// Reads the stored gross and net without loading any lines. The order is by number, which can
// differ from date order when a number was chosen by hand.
std::vector<StatementEdit> Statements::get_history() const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT number, edit, through_date, user_id, created_at, gross_cumulative, "
                      "net FROM statements ORDER BY number, edit");
    std::vector<StatementEdit> edits;
    while (st.executeStep()) {
        // Filled by position, so the selected columns must keep the order of StatementEdit's
        // fields.
        edits.push_back({st.getColumn(0).getInt64(), st.getColumn(1).getInt64(),
                         text_of(st.getColumn(2)), text_of(st.getColumn(3)),
                         text_of(st.getColumn(4)), st.getColumn(5).getInt64(),
                         st.getColumn(6).getInt64()});
    }
    return edits;
}

}  // namespace database
