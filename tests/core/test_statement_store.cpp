// The statement's data in the store, on both backends: price lists replaced
// by name, the contract's terms set by an administrator, statements
// recorded once a date with the terms they were drawn with, each based on
// the one before, their edits kept, and all of it carried by a backup.

#include "store/database.hpp"
#include "store/session.hpp"
#include "store/statement_figures.hpp"
#include "store/statements.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace database;
using test_support::Backend;

namespace {

// The result of read_decimal is dereferenced without a check, so pass only literals it can read,
// such as "1.3" or "12.5".
Decimal d(const char* text) { return *statement::read_decimal(text); }

// Builds a list whose items differ only in number, description and sheet row. Rows count up from
// 2, so the second number given sits on row 3, and a conflict on it must be reported with that
// row.
PriceList list(const std::string& name, const std::vector<std::string>& numbers) {
    PriceList l{name, {}};
    std::uint32_t row = 2;
    for (const std::string& n : numbers)
        l.items.push_back({n, "شرح " + n, "m3", 1000, "فصل", row++});
    return l;
}

// Keeps the order of the items, so a comparison with the result checks their sequence as well as
// which numbers are present.
std::vector<std::string> numbers_of(const PriceList& l) {
    std::vector<std::string> out;
    for (const PriceItem& i : l.items)
        out.push_back(i.item_no);
    return out;
}

// Runs each test against a program folder of its own, once per backend. The two accounts give
// every test an administrator (level 2) and an ordinary user (level 1) to act as.
class StatementStore : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        session().accounts().add_user("boss", "boss-password", "Boss", 2);
        session().accounts().add_user("clerk", "clerk-password", "Clerk", 1);
        // The ids are assigned by the store, so they are read back after the accounts are added.
        // The level is repeated by hand here and has to agree with the one passed to add_user.
        boss = {session().accounts().find_user("boss")->id, 2};
        clerk = {session().accounts().find_user("clerk")->id, 1};
    }
    Session& session() { return folder.session(); }
    // Saves straight through reports(), which asks no questions, so a test can add a late report
    // freely. The contract number is what ties the work to a price item, and the unit has to match
    // that item as well.
    void report(const std::string& date, const std::string& contract_no, const std::string& unit,
                double quantity) {
        ReportRecord r = test_support::report_record(date, "A", quantity, "clerk");
        r.contract_no = contract_no;
        r.unit = unit;
        session().reports().save_daily_report(r);
    }
    // Without a number the store chooses the next one. Without new_edit, a date that is already
    // recorded returns its recorded statement; with it, the figures are worked out again as a
    // further edit.
    StatementResult draw(const std::string& date, std::optional<std::int64_t> number = {},
                         bool new_edit = false) {
        return session().statements().draw_up({date, "clerk", number, new_edit});
    }

    test_support::TempProgramFolder folder{GetParam()};
    Actor boss, clerk;
};

INSTANTIATE_TEST_SUITE_P(Backends, StatementStore,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

}  // namespace

TEST_P(StatementStore, APriceListIsReplacedByNameAndANumberOfAnotherListIsRefused) {
    ASSERT_TRUE(session().prices().import_list(list("ابنیه", {"010101", "010102"})).imported);
    ASSERT_TRUE(session().prices().import_list(list("برقی", {"300101"})).imported);
    // The same name replaces the whole list: 010102 disappears and 010103 arrives. That also makes
    // 010103 a number of this list, which the clash below depends on.
    const PriceImport again = session().prices().import_list(list("ابنیه", {"010101", "010103"}));
    EXPECT_TRUE(again.imported);
    EXPECT_TRUE(again.replaced);
    // 300101 already belongs to this very list and is no conflict. 010103, on row 3, belongs to
    // the other list, and that one conflict refuses the entire import, so the old contents remain.
    const PriceImport clash = session().prices().import_list(list("برقی", {"300101", "010103"}));
    EXPECT_FALSE(clash.imported);
    ASSERT_EQ(clash.conflicts.size(), 1u);
    EXPECT_EQ(clash.conflicts[0].row, 3u);
    EXPECT_EQ(clash.conflicts[0].item_no, "010103");
    EXPECT_EQ(clash.conflicts[0].other_list, "ابنیه");

    const std::vector<PriceList> lists = session().prices().get_lists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].name, "ابنیه");  // first imported, still first
    EXPECT_EQ(numbers_of(lists[0]), (std::vector<std::string>{"010101", "010103"}));
    EXPECT_EQ(numbers_of(lists[1]), (std::vector<std::string>{"300101"}));
}

TEST_P(StatementStore, TheContractsTermsAreChangedByAnAdministratorOnly) {
    TermsChange change;
    change.amount = 5'000'000'000;
    change.coefficients = {{"بالاسری", d("1.3")}, {"پیمان", d("0.95")}};
    change.deductions = {{"حسن انجام کار", d("10")}};
    change.advance_recovery = d("12.5");
    const TermsResult refused = session().contract().set_terms(clerk, change);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.notice.reason, Reason::administrator_only);
    EXPECT_EQ(session().contract().get_terms().amount, 0);
    ASSERT_TRUE(session().contract().set_terms(boss, change).done);

    // A change touches only what it names. The amount, the deduction and the advance recovery are
    // left out and must survive; a coefficient with no value is removed, a known name gets the new
    // value, and an unknown name is added.
    TermsChange next;
    next.coefficients = {{"پیمان", std::nullopt}, {"بالاسری", d("1.25")}, {"منطقه", d("1.1")}};
    next.additions = {{"ارزش افزوده", d("9")}};
    ASSERT_TRUE(session().contract().set_terms(boss, next).done);
    const ContractTerms terms = session().contract().get_terms();
    EXPECT_EQ(terms.amount, 5'000'000'000);
    ASSERT_EQ(terms.coefficients.size(), 2u);
    // The changed coefficient keeps its first place although this change named it second, and the
    // new one follows it. Their order is part of the stored terms.
    EXPECT_EQ(terms.coefficients[0].name, "بالاسری");
    EXPECT_EQ(terms.coefficients[0].value, d("1.25"));
    EXPECT_EQ(terms.coefficients[1].name, "منطقه");
    ASSERT_EQ(terms.additions.size(), 1u);
    ASSERT_EQ(terms.deductions.size(), 1u);
    EXPECT_EQ(terms.advance_recovery, d("12.5"));
}

TEST_P(StatementStore, AStatementIsRecordedOnceADateAndTheNextSubtractsIt) {
    PriceList building{"ابنیه", {{"010101", "خاکبرداری", "m3", 1234567, "عملیات خاکی", 2}}};
    ASSERT_TRUE(session().prices().import_list(building).imported);
    TermsChange terms;
    terms.coefficients = {{"بالاسری", d("1.3")}};
    terms.deductions = {{"حسن انجام کار", d("10")}};
    ASSERT_TRUE(session().contract().set_terms(boss, terms).done);
    report("2023-01-10", "010101", "m3", 12.5);
    // No price item has the number 999, so this work adds nothing to the totals and is counted as
    // the one unpriced entry.
    report("2023-01-12", "999", "m2", 4);
    report("2023-02-10", "010101", "m3", 7.5);

    const StatementResult first = draw("2023-01-31");
    ASSERT_EQ(first.outcome, StatementOutcome::drawn) << static_cast<int>(first.notice.reason);
    EXPECT_EQ(first.statement.number, 1);
    EXPECT_EQ(first.statement.totals.work_total, 15432088);        // 12.5 * 1,234,567
    EXPECT_EQ(first.statement.totals.gross_cumulative, 20061714);  // * 1.3 = ...714.4
    // 10% of 20,061,714 is 2,006,171.4, rounded to 2,006,171; the net is 20,061,714 - 2,006,171 =
    // 18,055,543. Each step works on the already rounded figure of the step before.
    EXPECT_EQ(first.statement.totals.deductions[0].amount, 2006171);
    EXPECT_EQ(first.statement.totals.net, 18055543);
    EXPECT_EQ(first.statement.totals.unpriced_count, 1);

    // The terms change; the recorded statement keeps its own.
    TermsChange doubled;
    doubled.coefficients = {{"بالاسری", d("2")}};
    ASSERT_TRUE(session().contract().set_terms(boss, doubled).done);
    // Drawing the same date again without asking for an edit reads the record back. Had it been
    // worked out anew, the coefficient of 2 would have doubled the figures instead of leaving the
    // net at 18,055,543.
    const StatementResult again = draw("2023-01-31");
    EXPECT_EQ(again.outcome, StatementOutcome::recorded_before);
    EXPECT_EQ(again.statement.number, 1);
    EXPECT_EQ(again.statement.totals.net, 18055543);
    EXPECT_EQ(again.statement.terms.coefficients[0].value, d("1.3"));
    EXPECT_EQ(again.statement.unpriced.size(), 1u);
    EXPECT_EQ(again.statement.lists[0].chapters[0].lines[0].amount, 15432088);

    const StatementResult second = draw("2023-02-28");
    ASSERT_EQ(second.outcome, StatementOutcome::drawn) << static_cast<int>(second.notice.reason);
    const Statement& s = second.statement;
    EXPECT_EQ(s.number, 2);
    EXPECT_EQ(s.previous_number, 1);
    EXPECT_EQ(s.previous_through_date, "2023-01-31");
    const StatementLine& line = s.lists[0].chapters[0].lines[0];
    // Quantities are cumulative: 12.5 + 7.5 = 20, and 20 * 1,234,567 = 24,691,340. The previous
    // columns come from statement 1 as it was recorded.
    EXPECT_EQ(line.quantity, 20);
    EXPECT_EQ(line.amount, 24691340);
    EXPECT_EQ(line.previous_quantity, 12.5);
    EXPECT_EQ(line.previous_amount, 15432088);
    EXPECT_EQ(s.totals.gross_cumulative, 49382680);  // * 2, the terms of now
    EXPECT_EQ(s.totals.previous_gross, 20061714);
    // 49,382,680 - 20,061,714 = 29,320,966. The earlier gross is subtracted as recorded, at 1.3,
    // and is not worked out again at 2, so the change of coefficient falls wholly into this
    // period.
    EXPECT_EQ(s.totals.gross, 29320966);
    EXPECT_EQ(s.totals.net, 26388869);  // less 10% of ...966: 2,932,096.6
}

TEST_P(StatementStore, EditsRedrawTheFiguresAndOutOfTurnDatesOrTakenNumbersAreRefused) {
    PriceList building{"ابنیه", {{"1", "کار", "m3", 1000, "", 2}}};
    ASSERT_TRUE(session().prices().import_list(building).imported);
    report("2023-01-10", "1", "m3", 1);
    report("2023-02-10", "1", "m3", 2);
    ASSERT_EQ(draw("2023-01-31").outcome, StatementOutcome::drawn);
    ASSERT_EQ(draw("2023-02-28").outcome, StatementOutcome::drawn);
    // Each refusal must name its reason and, in id, the number of the statement that stands in the
    // way: 2 for the first three, 0 where none is involved. The cases run on one store, so a
    // refusal that recorded something would disturb the draws below.
    const struct {
        const char* date;
        std::optional<std::int64_t> number;
        bool new_edit;
        Reason reason;
        std::int64_t id;
    } refusals[] = {
        {"2023-01-15", {}, false, Reason::statement_out_of_turn, 2},  // before the last
        {"2023-03-31", 2, false, Reason::statement_number_taken, 2},
        {"2023-02-28", 7, false, Reason::statement_date_numbered, 2},
        {"2023-04-30", {}, true, Reason::statement_not_recorded, 0},  // nothing to draw again
    };
    for (const auto& r : refusals) {
        const StatementResult result = draw(r.date, r.number, r.new_edit);
        EXPECT_EQ(result.outcome, StatementOutcome::refused) << r.date;
        EXPECT_EQ(result.notice.reason, r.reason) << r.date;
        EXPECT_EQ(result.notice.id, r.id) << r.date;
    }

    report("2023-02-20", "1", "m3", 4);  // found late, inside the second period
    const StatementResult edit = draw("2023-02-28", {}, true);
    ASSERT_EQ(edit.outcome, StatementOutcome::drawn);
    EXPECT_EQ(edit.statement.number, 2);
    EXPECT_EQ(edit.statement.edit, 1);
    // The reports through the end of February now add up to 1 + 2 + 4 = 7, which is 7,000 at 1,000
    // each. Less the 1,000 of statement 1, this period comes to 6,000.
    EXPECT_EQ(edit.statement.totals.gross, 6000);
    EXPECT_EQ(draw("2023-02-28").statement.edit, 1);  // the latest edit is the statement

    // A chosen number may leave a gap after the last one. The 7,000 subtracted below shows that
    // the newest edit is the base; edit 0 of statement 2 would have given 3,000.
    const StatementResult third = draw("2023-03-31", 9);
    ASSERT_EQ(third.outcome, StatementOutcome::drawn);
    EXPECT_EQ(third.statement.number, 9);
    EXPECT_EQ(third.statement.totals.previous_gross, 7000);  // of edit 1

    std::vector<std::pair<std::int64_t, std::int64_t>> edits;
    for (const StatementEdit& e : session().statements().get_history())
        edits.emplace_back(e.number, e.edit);
    // The history keeps the superseded edit beside the new one, ordered by number and then by
    // edit.
    EXPECT_EQ(edits,
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 0}, {2, 0}, {2, 1}, {9, 0}}));
}

TEST_P(StatementStore, ABackupCarriesThePriceListsTermsAndStatements) {
    ASSERT_TRUE(session().prices().import_list(list("ابنیه", {"1"})).imported);
    TermsChange terms;
    terms.amount = 100;
    ASSERT_TRUE(session().contract().set_terms(boss, terms).done);
    report("2023-01-10", "1", "m3", 1);
    ASSERT_EQ(draw("2023-01-31").outcome, StatementOutcome::drawn);

    test_support::TempDir dir;
    sql::Connection from = session().connect();
    sql::Connection to = sql::Connection::open_sqlite(dir / "copy.db", 5000);
    // Only tables with copied rows are collected, so a table that was merely created in the copy,
    // or copied empty, does not count as carried.
    std::set<std::string> copied;
    for (const TableCount& t : copy_project(from, to))
        if (t.rows > 0)
            copied.insert(t.table);
    for (const char* table : {"price_lists", "price_items", "contract_terms", "statements",
                              "statement_terms", "statement_lines"})
        EXPECT_TRUE(copied.count(table)) << table;
    Session copy(Project::sqlite(dir / "copy.db"));
    // The copy is opened as a project of its own and asked for the recorded date. One unit at
    // 1,000, with no coefficients or deductions set, leaves a net of 1,000.
    EXPECT_EQ(copy.statements().draw_up({"2023-01-31", "clerk", {}, false}).statement.totals.net,
              1000);
}
