#pragma once
// The commands of the companion tool. Each checks its own arguments first
// (throwing UsageError), then opens the program folder and does its work;
// any other exception is a failure. Each returns the exit status.

#include "app/tool/tool_args.hpp"
#include "store/correction_records.hpp"
#include "store/session.hpp"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

class QApplication;
class QGuiApplication;

namespace tool {

// Points the configuration at --folder (default: the tool's own folder) and
// prepares it as start-up does: folders, then the tables (SQLite creates
// them; a PostgreSQL project must be at this program's version, else
// database::SchemaMismatch names `upgrade`). The folder itself must exist.
// The command's session on the folder's project, signed in to no account.
database::Session open_program_folder(const Args& args, bool open_tables = true);

// Where a command tells that it wrote `out`: standard output, or standard
// error when the document itself went there (a device or a pipe, as
// `--out /dev/stdout`), so that the line never lands inside the document.
std::ostream& success_stream(const std::filesystem::path& out);

// The command line, kept for the QGuiApplication that the PDF writers need.
void set_command_line(int argc, char** argv);
// A QGuiApplication for the PDF writers, which draw text with Qt's font
// engine; without a display (QT_QPA_PLATFORM unset) it runs offscreen.
std::unique_ptr<QGuiApplication> make_gui_application();
// A QApplication with the program's fonts, for what Qt Charts draws with
// widgets (the progress charts, the site summary's chart); without any
// display it runs offscreen.
std::unique_ptr<QApplication> make_widget_application();

int run_seed(const Args& args);
int run_import_catalogue(const Args& args);
int run_report(const Args& args);
int run_analytical(const Args& args);
int run_minutes(const Args& args);
int run_progress(const Args& args);
int run_backup(const Args& args);
int run_edit_report(const Args& args);
int run_delete_report(const Args& args);
int run_restore_report(const Args& args);
int run_history(const Args& args);
int run_lock(const Args& args);
int run_unlock(const Args& args);
int run_locks(const Args& args);
int run_migrate(const Args& args);
int run_site_report(const Args& args);
int run_site_summary(const Args& args);
int run_search_items(const Args& args);
int run_prices(const Args& args);
int run_contract(const Args& args);
int run_statement(const Args& args);
int run_upgrade(const Args& args);
int run_user(const Args& args);
int run_project(const Args& args);
int run_site_day(const Args& args);
// submit, approve, return and reopen (the command word is the step).
int run_step(const Args& args);
int run_pending(const Args& args);
int run_verify(const Args& args);

// The active account with this user name; a Failure otherwise.
database::UserRow named_account(const database::Session& session, const std::string& username);
// Runs a change of the record, asking a closed period's question on the
// terminal when there is one (calling `change` again with the answer); a
// result other than done is thrown as a Failure with its message.
database::ChangeResult change_confirmed(
    const std::function<database::ChangeResult(bool confirmed)>& change);

// Thrown for an expected failure whose message is already complete for the
// user (exit status 1).
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tool
