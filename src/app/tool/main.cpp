// daily-report-tool: the companion command-line tool. It runs the program's
// core (store, calendar, document writers) on a program folder, for
// administrators who automate backups, imports and reports.

#include "app/tool/tool_commands.hpp"

#include <iostream>
#include <map>
#include <string>

namespace {

constexpr const char* USAGE = R"(Usage: daily-report-tool [--folder DIR] COMMAND [ARGUMENTS]

Runs the daily report program's core on a program folder (default: the
folder of this executable). The folder must exist; its data folders and
database tables are created as the program's start-up does.

Commands:
  seed --reports N [--items M] [--areas K] [--seed S]
      Fill the database with synthetic data: a four-level catalogue of M items
      (default 500; replaces the catalogue), K areas (default 20) and N daily
      reports (appended) spread over the Jalali years 1399 to 1403. The same
      S (default 1) gives the same data.
  import-catalogue [FILE]
      Replace the catalogue with the items of a workbook (default: the
      program's data/Project_Item/Project_Items.xlsx).
  report pdf|xlsx --from J --to J [--area A] --out FILE
      The date-range report of the reports from J to J (Jalali dates).
  analytical pdf|xlsx --from J --to J [--area A] --out FILE
      The analytical report: totals per work description and area.
  minutes docx|xlsx --area A --previous J --start J --end J [--number N]
          [--date J] [--edit E] --user U --out FILE
      The minutes of executed quantities of an area: quantities up to
      --previous and from --start to --end. The number defaults to the
      proposed one, the date to today, the edit number to 0. The minutes
      header is recorded once per number.
  progress pdf|xlsx|png --from J --to J [--area A] [--group TEXT] --out FILE
      Progress against the contract quantities: per work description and
      unit the contract quantity, the quantities executed before and in the
      range, percent complete, the average daily rate and the forecast date
      of completion. --group keeps the reports whose main group or either
      sub-group is TEXT. pdf: the table and the charts; xlsx: the table and
      a bar chart of percent complete; png: the cumulative chart of all
      lines summed when they share a unit, else of the first line.
  backup FILE
      Write a consistent copy of the database to FILE (which must not exist),
      also while the program runs, and check the copy's integrity.

Options:
  --folder DIR   the program folder
  --help         show this text

Dates are Jalali, as YYYY-MM-DD or YYYY/MM/DD.
Exit status: 0 success, 1 failure, 2 wrong usage.
)";

using Command = int (*)(const tool::Args&);

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"seed", tool::run_seed},         {"import-catalogue", tool::run_import_catalogue},
        {"report", tool::run_report},     {"analytical", tool::run_analytical},
        {"minutes", tool::run_minutes},   {"backup", tool::run_backup},
        {"progress", tool::run_progress},
    };
    return table;
}

int run(int argc, char** argv) {
    tool::set_command_line(argc, argv);
    const tool::Args args = tool::parse_args(argc, argv);
    if (args.help) {
        std::cout << USAGE;
        return 0;
    }
    if (args.words.empty()) {
        throw tool::UsageError("no command given");
    }
    const auto it = commands().find(args.words.front());
    if (it == commands().end()) {
        throw tool::UsageError("unknown command '" + args.words.front() + "'");
    }
    return it->second(args);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const tool::UsageError& e) {
        std::cerr << "daily-report-tool: " << e.what()
                  << "\nTry 'daily-report-tool --help' for more information." << std::endl;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "daily-report-tool: " << e.what() << std::endl;
        return 1;
    }
}
