// backup: an SQLite file in every case. From the SQLite file, VACUUM INTO
// writes a consistent snapshot through SQLite's own locking, so the program
// may keep running meanwhile; from PostgreSQL, the tables are copied into a
// new file from one snapshot of the server.

#include "app/tool/tool_commands.hpp"

#include "app/core/config.hpp"
#include "documents/formats/replace_file.hpp"
#include "store/database.hpp"

#include <QString>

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
    if (QString::fromStdString(args.words[1]).trimmed().isEmpty()) {
        throw UsageError("backup: the file name is empty");
    }
    const fs::path target = fs::absolute(args.words[1]);
    std::error_code ec;
    if (fs::exists(target, ec)) {
        throw Failure("❌ backup file exists already: " + target.string());
    }
    if (!fs::is_directory(target.parent_path(), ec)) {
        throw Failure("❌ folder of the backup file not found: " + target.parent_path().string());
    }
    const database::Session session = open_program_folder(args);

    // The copy is written beside the target and renamed onto it only when it
    // is complete and sound, so a failed or killed run never leaves a broken
    // or empty file under the target's name.
    try {
        documents_io::write_replacing(target, [&](const fs::path& temporary) {
            // VACUUM INTO writes into the new, empty and private temporary,
            // so the copy is never readable by others while it is written. A
            // stale journal beside it must not be taken for the new file's.
            fs::remove(fs::path(temporary) += "-journal");
            {
                sql::Connection db = session.connect();
                if (db.backend() == sql::Backend::sqlite) {
                    sql::Statement vacuum(db, "VACUUM INTO ?");
                    vacuum.bind(1, documents_io::utf8(temporary));
                    vacuum.exec();
                } else {
                    sql::Connection copy = sql::Connection::open_sqlite(temporary, 0);
                    database::copy_project(db, copy);
                }
            }
            const std::string integrity = check_integrity(temporary);
            if (integrity != "ok") {
                throw std::runtime_error("the backup failed its integrity check:\n" + integrity);
            }
            if (fs::exists(target)) {
                throw std::runtime_error("the file was created meanwhile by another program");
            }
        });
    } catch (const std::exception& e) {
        throw Failure(std::string("❌ ") + e.what());
    }
    std::cout << "✅ backup written to " << target.string() << " (" << fs::file_size(target)
              << " bytes), integrity ok" << std::endl;
    return 0;
}

}  // namespace tool
