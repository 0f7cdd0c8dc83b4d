// backup: an SQLite file in every case. From the SQLite file, VACUUM INTO
// writes a consistent snapshot through SQLite's own locking, so the program
// may keep running meanwhile; from PostgreSQL, the tables are copied into a
// new file from one snapshot of the server.

#include "app/tool/tool_commands.hpp"

#include "app/core/config.hpp"
#include "store/database.hpp"

#include <iostream>
#include <system_error>

namespace tool {

namespace {

// The rows of PRAGMA integrity_check on the copy: exactly "ok" when sound.
std::string check_integrity(const std::filesystem::path& file) {
    sql::Connection copy = sql::Connection::open_sqlite(file, 0);
    sql::Statement st(copy, "PRAGMA integrity_check");
    std::string result;
    while (st.executeStep()) {
        if (!result.empty()) {
            result += "\n";
        }
        result += st.getColumn(0).getString();
    }
    return result;
}

}  // namespace

int run_backup(const Args& args) {
    namespace fs = std::filesystem;
    args.check({}, 2, 2);
    const fs::path target = fs::absolute(args.words[1]);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        throw Failure("❌ backup file exists already: " + target.string());
    }
    if (!fs::is_directory(target.parent_path(), ec)) {
        throw Failure("❌ folder of the backup file not found: " + target.parent_path().string());
    }
    open_program_folder(args);

    try {
        sql::Connection db = database::get_connection();
        if (db.backend() == sql::Backend::sqlite) {
            sql::Statement vacuum(db, "VACUUM INTO ?");
            vacuum.bind(1, target.string());
            vacuum.exec();
        } else {
            sql::Connection copy = sql::Connection::open_sqlite(target, 0);
            database::copy_project(db, copy);
        }
    } catch (const std::exception&) {
        fs::remove(target, ec);
        throw;
    }
    const std::string integrity = check_integrity(target);
    if (integrity != "ok") {
        fs::remove(target, ec);
        throw Failure("❌ the backup failed its integrity check:\n" + integrity);
    }
    std::cout << "✅ backup written to " << target.string() << " (" << fs::file_size(target)
              << " bytes), integrity ok" << std::endl;
    return 0;
}

}  // namespace tool
