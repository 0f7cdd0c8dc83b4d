// daily-report-tool: the companion command-line tool. It runs the program's
// core (store, calendar, document writers) on a program folder, for
// administrators who automate backups, imports and reports.

#include "app/tool/tool_commands.hpp"

#include "app/core/logging.hpp"
#include "app/wording/error_wording.hpp"

#include <iostream>
#include <map>
#include <string>

namespace {

// run prints this for --help; a usage error just points to it. As a raw string it keeps its line
// breaks and indentation, and it must not contain a closing parenthesis directly followed by a
// double quote, which would end it. Limits and defaults are typed in, not taken from constants:
// the range of --number stands beside MAX_MEETING_NUMBER in meeting_number_option, the edit
// number's default of 0 beside the args.number call in run_minutes. A change there needs the same
// change here. The exit statuses at the end are those of main.
constexpr const char* USAGE = R"(Usage: daily-report-tool [--folder DIR] COMMAND [ARGUMENTS]

Runs the daily report program's core on a program folder (default: the
folder of this executable). The folder must exist; its data folders and
database tables are created as the program's start-up does.

Commands:
  seed --reports N [--items M] [--areas K] [--seed S] [--diary]
      Fill the database with synthetic data: a four-level catalogue of M items
      (default 500; replaces the catalogue), K areas (default 20) and N daily
      reports (appended) spread over the Jalali years 1399 to 1403. The same
      S (default 1) gives the same data. One transaction: a failed seed
      changes nothing. With --diary the site diary is filled for the same
      dates (days recorded already stay), with a few generated photos.
  import-catalogue [FILE]
      Replace the catalogue with the items of a workbook (default: the
      program's data/Project_Item/Project_Items.xlsx).
  report pdf|xlsx --from J --to J [--area A] --out FILE
      The date-range report of the reports from J to J (Jalali dates).
  analytical pdf|xlsx --from J --to J [--area A] --out FILE
      The analytical report: totals per work description and area.
  minutes pdf|docx|xlsx --area A --previous J --start J --end J [--number N]
          [--date J] [--edit E] --user U --out FILE
      The minutes of executed quantities of an area: quantities up to
      --previous and from --start to --end (not before --start); U is the
      user name of an account. The number defaults to the
      proposed one, the date to today, the edit number to 0. A given number
      is a whole number from 1 to 999999, stored with at least three digits
      (7 as 007); one recorded for other minutes (another area, cut-off
      date, period or date) is refused. The same minutes asked again keep
      their number, in either format. A number taken for a file that could
      not be written is given back. The PDF carries the minutes' sign-off.
  progress pdf|xlsx|png --from J --to J [--area A] [--group TEXT] --out FILE
      Progress against the contract quantities: per work description and
      unit the contract quantity, the quantities executed before and in the
      range, percent complete, the average daily rate and the forecast date
      of completion. --group keeps the reports whose main group or either
      sub-group is TEXT. pdf: the table and the charts; xlsx: the table and
      a bar chart of percent complete; png: the cumulative chart of all
      lines summed when they share a unit, else of the first line.
  site-report pdf|xlsx --date J --out FILE
      The daily site report of one date: weather, manpower, equipment,
      materials received, the day's quantities, events, photos and the
      signature blocks.
  site-summary pdf|xlsx --from J --to J --out FILE
      The site diary's summary of a date range: man-days per trade and
      company, machine hours, materials received, time lost and the daily
      headcount.
  site-day get --date J
      Print the site diary of one date as JSON, with its version (see the
      README for the format).
  site-day put FILE [--user NAME]
      Save one day of the site diary from a JSON file, as the site diary
      window saves it: the same checks, levels and closed periods (a
      question on standard input for level 2). The file's version must be
      the day's current one (0 for a day never saved), else nothing is
      written and the exit status is 1. Photos are kept by their id or
      added from a file path. On PostgreSQL the account of the connecting
      role saves (NAME when the role has none); on SQLite the account NAME.
  search-items TEXT [--limit N] [--user NAME]
      Print the catalogue items whose description, sub-groups or contract
      number hold every word of TEXT, one path a line, main › sub-group 1 ›
      sub-group 2 › description (unit), as the entry form's search lists
      them: Arabic and Persian letters, digits of any script and the ZWNJ
      read alike, words in any order; with --user, that user's recently
      saved items first. At most N lines (default 50).
  project show
      Print the project's particulars, one per line: field, value
      (tab-separated); the contract date in Jalali.
  project set [--name T] [--contract-number T] [--contract-date J]
          [--contractor T] [--contractor-representative T] [--consultant T]
          [--consultant-representative T] [--employer T]
          [--employer-representative T] --user NAME
      Change the fields given (an empty text clears one); the others stay.
      Only an administrator (level 2) saves them. The project's name heads
      every document (PROJECT_NAME of settings.ini when none is set); the
      parties and their representatives sign the minutes.
  prices import FILE.xlsx --list NAME
      Import a price list (first sheet: A item number, B description, C
      unit, D unit rate in whole Rials, E chapter), replacing the list of
      that name. Bad rows are listed with their row numbers and nothing is
      imported; so is a list holding an item number of another list.
  contract set [--amount RIALS] [--coefficient NAME=FACTOR]...
               [--addition NAME=PERCENT]... [--deduction NAME=PERCENT]...
               [--advance PERCENT] --user NAME
  contract show
      Set (an administrator only) or print the contract's terms. A named
      term given as NAME= is removed; coefficients apply in their order.
  statement xlsx|pdf --through J --user U [--number N] [--new-edit] --out FILE
      The interim payment statement through J: reports through J priced
      from the price lists by the catalogue's contract number, the contract's
      coefficients, the previous statement subtracted, additions and
      deductions. Recorded with the next number (or N); the same date again
      keeps its number and figures; --new-edit draws them up again as the
      next edit.
  backup FILE
      Write a consistent copy of the database to FILE (which must not exist),
      also while the program runs, and check the copy's integrity. The copy
      is written to FILE.<host>.<pid>.<tag>.part and renamed to FILE only
      when it is sound.
      It is always an SQLite file, also of a project on a PostgreSQL server.
  migrate --to URL
      Copy every table of the program folder's SQLite project into the empty
      PostgreSQL database URL (a libpq connection string), keeping the ids,
      and compare the row counts; the database is upgraded first, and each
      account becomes a login role without a password (give one with
      `user password`). Then give DATABASE_URL=URL in settings.ini.
  upgrade
      Create or upgrade the project's schema: on PostgreSQL the tables, the
      schema version, the group roles of the levels (<database>_viewer,
      _user, _admin), their grants, policies, triggers and functions. The
      project's owner runs it; nothing else changes them.

Accounts (on PostgreSQL the server's login roles; the connecting role must
be the project's owner or an administrator):
  user add NAME --level 0|1|2 [--full-name TEXT]
           [--party contractor|consultant|employer]
      Create an account; its password is read from standard input. The
      party (beside the level) decides its steps of the sign-off.
  user level NAME 0|1|2
      Change an account's level (nobody changes their own).
  user party NAME contractor|consultant|employer --user ADMIN
      Set an account's party. An administrator does: the account of the
      connecting role on PostgreSQL when it is one, otherwise ADMIN.
  user disable NAME
      Switch an account off: it no longer logs in.
  user password NAME
      Set an account's password, read from standard input.

Correcting the record (the account --user NAME acts; its level decides, as
in the program: level 1 changes only its own reports outside closed periods,
level 2 any report, answering y to a question on standard input inside a
closed period; a refusal changes nothing and exits with status 1):
  edit-report ID [--date J] [--area A] [--quantity Q] [--remark R] --user NAME
      Change a report's date, area, quantity or remark, checked as the entry
      form checks them. The change is recorded in the history.
  delete-report ID --user NAME
      Delete a report; the history keeps the deleted row.
  restore-report HISTORY_ID --user NAME
      Put back the report deleted by that history entry (level 2).
  history [--from J --to J] [--user NAME] --out FILE.xlsx
      Write the history of changes (of one user, within the dates) to FILE.
  lock --through J [--area A] --user NAME
  unlock --through J [--area A] --user NAME
      Close (or reopen) the area, or every area, through J (level 2).
      Closures are matched exactly; lock takes only an area of the areas
      table.
  locks
      Print the closures, one per line: area, date, user, time.

The sign-off (the person --user names acts; their password is read from
standard input, one line, and on PostgreSQL they connect as their own login;
a refused step changes nothing and exits with status 1):
  submit|approve ITEM --user U [--remark TEXT]
  return ITEM --remark TEXT --user U
  reopen ITEM --reason TEXT --user U
      A step of ITEM: site-day --date J, minutes --number N [--edit E] or
      statement --number N. The contractor submits; the consultant approves
      or returns a submitted item (a day is then approved); the employer
      approves or returns minutes and statements the consultant approved;
      the consultant reopens a checked or approved
      item. Submitting and approving
      sign the item's content with the person's key. Prints the outcome
      and the item's new state.
  pending --user U
      What awaits U's step, and for the contractor what was returned: one
      line per item (title, state, remark).
  verify FILE.pdf
      Who signed the PDF of a day, minutes or statement, and whether every
      signature is valid, the pages are as written and the record in the
      project is unchanged (naming each line that differs). Exit status 0
      when all holds, 1 otherwise (also for a PDF without a sign-off), 2
      when the file cannot be read as a PDF.

Options:
  --folder DIR   the program folder
  --help         show this text

Dates are Jalali, as YYYY-MM-DD or YYYY/MM/DD (a Gregorian YYYY-MM-DD with a
year above 1900 is taken as it is); a date that does not exist, or one outside
the Jalali years 1300-1499 (Gregorian 1921-2120), is wrong usage.
Exit status: 0 success, 1 failure, 2 wrong usage.
)";

using Command = int (*)(const tool::Args&);

// Maps the first word of the command line to its handler. Commands with a second word, such as
// `user add` or `report pdf`, have one entry under the first word, and the handler finds the rest
// in args.words. A new command needs an entry here, a handler with the signature of Command and a
// paragraph in USAGE; nothing checks that the table and the text agree. The sign-off words submit,
// approve, return and reopen share run_step, which can tell them apart by args.words[0].
const std::map<std::string, Command>& commands() {
    // Built on the first call and kept until the program ends, so the returned reference and the
    // iterators found through it stay valid. The map is const: find works, while operator[], which
    // would insert a null handler for an unknown word, does not compile.
    static const std::map<std::string, Command> table = {
        {"seed", tool::run_seed},
        {"import-catalogue", tool::run_import_catalogue},
        {"report", tool::run_report},
        {"analytical", tool::run_analytical},
        {"minutes", tool::run_minutes},
        {"backup", tool::run_backup},
        {"edit-report", tool::run_edit_report},
        {"delete-report", tool::run_delete_report},
        {"restore-report", tool::run_restore_report},
        {"history", tool::run_history},
        {"lock", tool::run_lock},
        {"unlock", tool::run_unlock},
        {"locks", tool::run_locks},
        {"migrate", tool::run_migrate},
        {"progress", tool::run_progress},
        {"site-report", tool::run_site_report},
        {"site-summary", tool::run_site_summary},
        {"search-items", tool::run_search_items},
        {"prices", tool::run_prices},
        {"contract", tool::run_contract},
        {"statement", tool::run_statement},
        {"upgrade", tool::run_upgrade},
        {"user", tool::run_user},
        {"project", tool::run_project},
        {"site-day", tool::run_site_day},
        {"submit", tool::run_step},
        {"approve", tool::run_step},
        {"return", tool::run_step},
        {"reopen", tool::run_step},
        {"pending", tool::run_pending},
        {"verify", tool::run_verify},
    };
    return table;
}

// Takes the command line from the raw arguments to an exit status. Errors leave as exceptions, not
// as return values. For `report pdf --from J --to J --out FILE` the words are report and pdf:
// report finds run_report, which receives the whole of args and checks its options itself.
// --folder is not looked at here; open_program_folder reads it once a handler asks for the
// project.
int run(int argc, char** argv) {
    // Has to come before a handler runs, because make_gui_application builds Qt's application from
    // the saved values. Without this call it would hand Qt a count of 0 and a null pointer.
    tool::set_command_line(argc, argv);
    const tool::Args args = tool::parse_args(argc, argv);
    // Looked at before the words, so --help alone and --help beside a command both print the text
    // and succeed, and no project is opened.
    if (args.help) {
        std::cout << USAGE;
        return 0;
    }
    // front() is undefined on an empty vector, so this check has to stay ahead of the lookup. A
    // bare `daily-report-tool` ends here, with exit status 2.
    if (args.words.empty()) {
        throw tool::UsageError("no command given");
    }
    // The whole word must match, in the same case: `Report` and `reports` are both unknown
    // commands, and no abbreviation is tried.
    const auto it = commands().find(args.words.front());
    if (it == commands().end()) {
        throw tool::UsageError("unknown command '" + args.words.front() + "'");
    }
    // The handler's return value becomes the exit status unchanged, so a command can also signal a
    // negative result by returning 1 without throwing.
    return it->second(args);
}

}  // namespace

// Turns exceptions into exit statuses: 2 for wrong usage, 1 for a Failure or another standard
// exception. `report docx` gives 2, since format_of throws a UsageError; `report pdf` over a range
// without reports gives 1, since run_report throws a Failure. A script can so tell a mistyped
// command from a refused one. Catching here also makes sure that the stack is unwound and
// destructors run on the way out, among them HiddenInput's, which gives the terminal its echo
// back.
int main(int argc, char** argv) {
    // The handlers are tried from the top, so the two types of the tool stand before
    // std::exception. Placed first, the general one would take whatever derives from it, and wrong
    // usage could end with status 1 and the wrong wording.
    try {
        return run(argc, argv);
    } catch (const tool::UsageError& e) {
        // Messages go to standard error, so redirected standard output, such as the lines of
        // `locks`, stays free of them. Wrong usage is not logged, unlike the two cases below. The
        // reader is pointed to --help because the whole of USAGE would push the actual mistake off
        // the screen.
        std::cerr << "daily-report-tool: " << e.what()
                  << "\nTry 'daily-report-tool --help' for more information." << std::endl;
        return 2;
    } catch (const tool::Failure& e) {
        // The tool's own refusals, worded already.
        qCInfo(tool_log).noquote() << e.what();
        // Printed without error_text: the place that throws a Failure words it for the user, in
        // Persian or in English.
        std::cerr << "daily-report-tool: " << e.what() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        // The log gets the exception's raw text, while the user sees what error_text makes of it.
        // The original can so be looked up when the worded message does not tell enough.
        qCInfo(tool_log).noquote() << e.what();
        std::cerr << "daily-report-tool: " << wording::error_text(e) << std::endl;
        // The same status as for a Failure: a caller can tell a refusal from an unexpected error
        // by the message, not by the number.
        return 1;
    }
}
