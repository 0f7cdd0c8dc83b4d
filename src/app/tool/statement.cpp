// The interim payment statement from the command line: importing price
// lists, the contract's terms, and the statement's documents.

#include "app/tool/tool_commands.hpp"

#include "app/wording/outcome_wording.hpp"
#include "documents/reports/excel_importer.hpp"
#include "documents/reports/price_list_reader.hpp"
#include "documents/reports/statement_documents.hpp"
#include "documents/reports/statement_table.hpp"
#include "store/statement_figures.hpp"
#include "store/statements.hpp"

#include <QGuiApplication>

#include <charconv>
#include <iostream>

namespace tool {

namespace {

namespace st = report_generator::statement_table;

// Throws Failure for an unknown name and for an inactive account, so a row that comes back belongs
// to an active user. run_contract passes on its id and level; run_statement calls this for the
// check alone.
database::UserRow account(const database::Session& session, const std::string& name) {
    const auto user = session.accounts().find_user(name);
    if (!user) {
        throw Failure("❌ کاربری با نام «" + name + "» یافت نشد!");
    }
    if (user->is_active == 0) {
        throw Failure("❌ حساب «" + name + "» غیرفعال است!");
    }
    return *user;
}

// Turns an unreadable number into wrong usage that names the option, so callers get a value or an
// exception and never an empty result.
database::Decimal decimal_of(const std::string& option, const std::string& text) {
    const auto value = statement::read_decimal(text);
    if (!value) {
        throw UsageError("--" + option +
                         " needs a number of at least 0 with at most six "
                         "decimals, not '" +
                         text + "'");
    }
    return *value;
}

// NAME=VALUE; an empty VALUE removes the term.
std::vector<database::TermsChange::Named> named_terms(const Args& args, const std::string& option) {
    std::vector<database::TermsChange::Named> terms;
    for (const std::string& given : args.all(option)) {
        // Splits at the last "=", so a name may itself contain one: "A=B=2" gives the name "A=B"
        // and the value 2. An "=" in first place would leave the name empty and is refused.
        const std::size_t eq = given.rfind('=');
        if (eq == std::string::npos || eq == 0) {
            throw UsageError("--" + option + " needs NAME=VALUE, not '" + given + "'");
        }
        database::TermsChange::Named term{given.substr(0, eq), std::nullopt};
        // With "X=" nothing follows the sign, so the value stays empty and the term is removed.
        // "X=0" is different: it sends the value zero.
        if (eq + 1 < given.size()) {
            term.value = decimal_of(option, given.substr(eq + 1));
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

void print_named(const char* title, const std::vector<database::NamedTerm>& terms,
                 const char* suffix) {
    // An empty list still prints its title, followed by "-", so the reader can tell "no terms"
    // from a missing section.
    std::cout << title << ":";
    if (terms.empty()) {
        std::cout << " -";
    }
    std::cout << "\n";
    for (const database::NamedTerm& t : terms) {
        std::cout << "  " << t.name << " = " << statement::decimal_text(t.value) << suffix << "\n";
    }
}

}  // namespace

int run_prices(const Args& args) {
    // Exactly three words: the command, "import" and the file. With the count settled here,
    // words[1] and words[2] can be read without a further test.
    args.check({"list"}, 3, 3);
    if (args.words[1] != "import") {
        throw UsageError("'prices' knows only 'import', not '" + args.words[1] + "'");
    }
    const std::string name = args.require("list");
    const std::filesystem::path file = args.words[2];
    const database::Session session = open_program_folder(args);
    const price_list_reader::ReadList read = price_list_reader::read_price_list(file, name);
    // All the problems are printed before the command fails, so the user can correct the file in
    // one pass. A single wrong row stops the whole list, because import_list is reached only when
    // there are none.
    for (const std::string& problem : read.problems) {
        std::cout << problem << "\n";
    }
    if (!read.problems.empty()) {
        throw Failure("❌ فهرست بها «" + name + "» " + std::to_string(read.problems.size()) +
                      " ردیف نادرست دارد و وارد نشد");
    }
    const database::PriceImport result = session.prices().import_list(read.list);
    // Conflicts are printed row by row first; it is the imported flag, not the presence of
    // conflicts, that decides whether the command fails.
    for (const database::PriceConflict& c : result.conflicts) {
        std::cout << "❌ خطا در سطر " << c.row << ": شماره ردیف " << c.item_no << " در فهرست «"
                  << c.other_list << "» هست\n";
    }
    if (!result.imported) {
        throw Failure(
            "❌ فهرست بها «" + name +
            "» وارد نشد: شماره ردیف‌های آن در فهرست دیگری هست");
    }
    std::cout << "✅ price list " << name << (result.replaced ? " replaced: " : " imported: ")
              << result.items << " items" << std::endl;
    return 0;
}

int run_contract(const Args& args) {
    // The word count is tested here, ahead of Args::check, because words[1] decides which options
    // are allowed: "show" takes none besides "folder", "set" takes six. The || stops at a missing
    // word before words[1] is read.
    if (args.words.size() < 2 || (args.words[1] != "set" && args.words[1] != "show")) {
        throw UsageError("'contract' needs 'set' or 'show'");
    }
    if (args.words[1] == "show") {
        args.check({}, 2, 2);
        const database::Session session = open_program_folder(args);
        const database::ContractTerms terms = session.contract().get_terms();
        std::cout << "مبلغ پیمان: " << terms.amount << " ریال\n";
        print_named("ضرایب", terms.coefficients, "");
        print_named("اضافات", terms.additions, "%");
        print_named("کسور", terms.deductions, "%");
        std::cout << statement::ADVANCE_RECOVERY << ": "
                  << statement::decimal_text(terms.advance_recovery) << "%" << std::endl;
        return 0;
    }
    args.check({"amount", "coefficient", "addition", "deduction", "advance", "user"}, 2, 2);
    // Only the options that were given are filled in. "--amount 0" therefore sends an amount of
    // zero, while leaving the option out keeps the field as TermsChange starts it.
    database::TermsChange change;
    if (args.get("amount")) {
        // The fallback is never used here, since the option is known to be present; the last
        // argument makes 0 the smallest amount accepted.
        change.amount = args.number("amount", 0, 0);
    }
    if (args.get("advance")) {
        change.advance_recovery = decimal_of("advance", *args.get("advance"));
    }
    change.coefficients = named_terms(args, "coefficient");
    change.additions = named_terms(args, "addition");
    change.deductions = named_terms(args, "deduction");
    const std::string user = args.require("user");
    const database::Session session = open_program_folder(args);
    // The user is resolved before set_terms, so an unknown or inactive account ends the command
    // with nothing changed.
    const database::UserRow actor = account(session, user);
    const database::TermsResult result =
        session.contract().set_terms({actor.id, actor.user_level}, change);
    // The notice is printed whether or not the change was made. A refusal is not thrown as a
    // Failure here; it shows only in the exit status, 1 instead of 0.
    std::cout << wording::sentence(result.notice) << std::endl;
    return result.done ? 0 : 1;
}

int run_statement(const Args& args) {
    args.check({"through", "user", "number", "out", "new-edit"}, 2, 2);
    const std::string& format = args.words[1];
    if (format != "xlsx" && format != "pdf") {
        throw UsageError("'statement' writes xlsx or pdf, not '" + format + "'");
    }
    database::StatementRequest request;
    request.through_date = args.stored_date("through", "تاریخ صورت وضعیت");
    request.user_id = args.require("user");
    // Without --number the request keeps its initial value; a given number must be at least 1.
    if (args.get("number")) {
        request.number = args.number("number", 1, 1);
    }
    // Only the presence of the flag counts, not the text stored for it.
    request.new_edit = args.get("new-edit").has_value();
    const std::filesystem::path out = std::filesystem::absolute(args.require("out"));
    const database::Session session = open_program_folder(args);
    // The returned row is dropped on purpose: the call is here to throw for an unknown or inactive
    // user before draw_up runs.
    account(session, request.user_id);
    const database::StatementResult result = session.statements().draw_up(request);
    // Only a refusal stops the command. A statement that was recorded before goes on like a new
    // one: its document is written and the closing message says "(recorded before)".
    if (result.outcome == database::StatementOutcome::refused) {
        throw Failure(wording::sentence(result.notice));
    }
    const database::Statement& s = result.statement;
    const database::ProjectInfo project = session.particulars().for_documents();
    // Declared outside the branch so that the application lives until the function returns; for
    // xlsx it stays null.
    std::unique_ptr<QGuiApplication> app;
    if (format == "pdf") {
        app = make_gui_application();
        report_generator::generate_statement_pdf(
            s, project, out,
            session.sign_off().printed(
                {database::SignedKind::statement, std::to_string(s.number)}));
    } else {
        report_generator::generate_statement_excel(s, project, out);
    }
    // Warnings come after the document is written and do not change the exit status.
    for (const std::string& warning : st::warnings(s)) {
        std::cout << warning << "\n";
    }
    success_stream(out) << "✅ statement " << s.number << " edit " << s.edit
                        << (result.outcome == database::StatementOutcome::recorded_before
                                ? " (recorded before)"
                                : "")
                        << " written to " << out.string() << ": net " << s.totals.net << " Rials"
                        << std::endl;
    return 0;
}

}  // namespace tool
