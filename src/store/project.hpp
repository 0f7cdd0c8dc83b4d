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
#include <optional>
#include <string>

namespace database {

class ChangeListener;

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
    // PostgreSQL: a connection as the login `user` with `password` (the
    // connection string names the server and the database).
    sql::Connection connect_as(const std::string& user, const std::string& password) const;
    sql::Backend backend() const;
    // Whether `other` is a copy of this project.
    bool is(const Project& other) const { return state_ == other.state_; }
    // A listener for the changes other desktops commit (store/change_feed.hpp),
    // on a connection of its own; nothing on SQLite.
    std::unique_ptr<ChangeListener> listen_for_changes() const;
    // The same as the login `user` (Session::connect's).
    std::unique_ptr<ChangeListener> listen_for_changes_as(const std::string& user,
                                                          const std::string& password) const;

    // Where the login's brake (store/login_throttle.hpp) keeps its counts on
    // PostgreSQL, where nothing connects to the server before a login: a
    // SQLite file of the desktop's. Without one a PostgreSQL project's logins
    // have no brake of the program's. An SQLite project keeps them in itself.
    Project& set_login_brake_file(std::filesystem::path file);
    // A connection to where the brake's counts are, with their table;
    // nothing when there is none.
    std::optional<sql::Connection> login_brake() const;

    // The project's name, shown on the site diary's documents; may be empty.
    const std::string& name() const;
    Project& set_name(std::string name);

    // Creates or upgrades the schema (database::upgrade): the owner's step on
    // PostgreSQL; create_tables is its older name. The users table alone,
    // for a start that needs nothing else (SQLite; nothing on PostgreSQL).
    void upgrade() const;
    void create_tables() const { upgrade(); }
    void create_users_table() const;
    // What an ordinary start does to the database: SQLite creates its
    // missing tables; PostgreSQL changes nothing and throws
    // database::SchemaMismatch when the tables are missing or of another
    // version.
    void open_tables() const;

private:
    struct State;
    explicit Project(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace database
