#pragma once
// The start-up steps that need no window, shared by the program and the
// companion tool, and the guard around the whole start-up sequence.

#include "store/session.hpp"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace startup {

// The project of the program folder in force: the PostgreSQL database of
// settings.ini's DATABASE_URL, or else the SQLite file DB_PATH; named by
// PROJECT_NAME. Opened once, by each executable.
database::Project open_project();

// What the start-up steps did, for the program to tell the user.
struct Prepared {
    database::DefaultAdmin admin = database::DefaultAdmin::users_exist;
    // Sentences to show at this start (settings.ini still holding the
    // initial password it could not lose).
    std::vector<std::string> warnings;
    // The sample workbook was written now and its catalogue loaded into the
    // empty catalogue table.
    bool sample_catalogue_loaded = false;
};

// Steps 1 to 4: create the tables, create the default administrator (with
// settings.ini's INITIAL_ADMIN_PASSWORD) when the users table is empty, make
// the login's stand-in for unknown names, write the sample workbook when
// there is none and, when the catalogue is empty as well (a first start),
// load it as the catalogue. A PostgreSQL project is left as it is: its
// owner's `upgrade` made it, and the login checks its version. Once an
// account exists (on PostgreSQL: always), the INITIAL_ADMIN_PASSWORD lines
// are taken out of settings.ini (see forget_initial_password).
Prepared prepare_data(const database::Session& session);

// Rewrites settings.ini without its INITIAL_ADMIN_PASSWORD lines, keeping
// every other byte, through a temporary renamed onto it (the file keeps its
// permissions). Nothing when the file gives no such line; the warning to
// show when it gives one and cannot be rewritten.
std::optional<std::string> forget_initial_password();

// The readable name of an exception's type ("SQLite::Exception"), or an empty
// text when the compiler gives no readable form.
std::string exception_type_name(const std::exception& e);

// The Persian sentence that tells a user what kind of error stopped the
// start: a database connection, the project database, the program folder, or
// any other.
std::string error_sentence(const std::exception& e);

// Shows the start-up error to a user without a console (a message box); does
// nothing when there is no display.
using ErrorDisplay = std::function<void(const std::string& error)>;

// Runs `body` inside the guard: an escaping error is written on standard error
// as "type: message" (a failed database connection as its own sentence and
// detail, with no type), handed to `show_error` as its Persian sentence with
// the message on the lines below, then the prompt "برای خروج Enter را
// بزنید..." is written and the guard waits for Enter and returns 1.
// Otherwise returns what `body` returned.
int run_guarded(const std::function<int()>& body, const ErrorDisplay& show_error = {});

}  // namespace startup
