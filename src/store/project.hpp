#pragma once
// One project's data: the SQLite file (with the time a connection waits for
// another's lock) or the PostgreSQL database shared by several desktops.
// The executables open it once at start-up from the program folder's
// settings; the store itself reads no configuration. A Project is the
// connection factory of every Session on it. Copies share one project.

#include "store/sql_backend.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace database {

class Project {
public:
    // The SQLite file (created empty, with its folder, on the first
    // connection). Another connection's lock is waited for `busy_timeout`.
    static Project sqlite(std::filesystem::path file,
                          std::chrono::milliseconds busy_timeout = std::chrono::seconds(5));
    // A PostgreSQL database given by a libpq connection string.
    static Project postgresql(std::string url);
    // A private SQLite database in memory, no file and no program folder
    // (window tests): every connection of this project, and of its copies,
    // sees the same data, kept while any of them lives.
    static Project in_memory();

    // A new connection; on PostgreSQL one of this thread's idle ones when
    // there is one. It closes (or goes back to the pool) with its last copy.
    sql::Connection connect() const;
    sql::Backend backend() const;

    // The project's name, shown on the site diary's documents; may be empty.
    const std::string& name() const;
    Project& set_name(std::string name);

    // Creates the tables missing from the database (both backends); the
    // users table alone, for a start that needs nothing else.
    void create_tables() const;
    void create_users_table() const;

private:
    struct State;
    explicit Project(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace database
