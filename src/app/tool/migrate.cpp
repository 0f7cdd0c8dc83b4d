// migrate: the program folder's SQLite project onto an empty PostgreSQL
// database, ids kept, row counts compared.

#include "app/tool/tool_commands.hpp"

#include "app/core/config.hpp"
#include "store/database.hpp"

#include <iostream>

namespace tool {

int run_migrate(const Args& args) {
    args.check({"to"}, 1, 1);
    const std::string url = args.require("to");
    // Stands in for url in the messages below, because a connection string may hold a password.
    const std::string shown = sql::mask_password(url);
    const database::Session session = open_program_folder(args);
    // The settings belong to the folder that open_program_folder has just selected, so this check
    // cannot come before it.
    if (!config::settings().DATABASE_URL.empty()) {
        throw Failure(
            "❌ this program folder is on PostgreSQL already (DATABASE_URL in "
            "settings.ini); migrate copies an SQLite project");
    }

    sql::Connection source = session.connect();
    sql::Connection target = sql::Connection::open_postgresql(url);
    if (target.backend() != sql::Backend::postgresql) {
        throw Failure("❌ not a PostgreSQL database: " + shown);
    }
    // Checked before the first row is copied: the ids are kept, so they could collide with those
    // of rows already there. The names are joined with commas for the message.
    const std::vector<std::string> occupied = database::occupied_tables(target);
    if (!occupied.empty()) {
        std::string names;
        for (const std::string& t : occupied) {
            names += (names.empty() ? "" : ", ") + t;
        }
        throw Failure("❌ the database " + shown + " is not empty (" + names +
                      "); migrate copies only into an empty database");
    }
    const std::vector<database::TableCount> counts = database::copy_project(source, target);
    for (const database::TableCount& c : counts) {
        std::cout << "  " << c.table << ": " << c.rows << " rows\n";
    }
    // settings.ini is left alone here, so the program stays on the SQLite project until
    // DATABASE_URL is entered there.
    std::cout << "✅ project copied to " << shown << "; row counts match. Give DATABASE_URL in "
              << "settings.ini to use it." << std::endl;
    return 0;
}

}  // namespace tool
