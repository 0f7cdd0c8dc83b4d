// The project's connection factory.

#include "store/project.hpp"

#include "store/change_feed.hpp"
#include "store/database.hpp"

#include <atomic>
#include <optional>
#include <utility>

namespace database {

struct Project::State {
    sql::Backend backend = sql::Backend::sqlite;
    std::filesystem::path file;  // SQLite: the file, or the in-memory URI
    int busy_timeout_ms = 5000;
    bool in_memory = false;
    std::string url;  // PostgreSQL
    std::string name;
    std::filesystem::path login_brake_file;  // PostgreSQL: the desktop's file of login failures
    // An in-memory database lives while one connection to it is open.
    std::optional<sql::Connection> keep_alive;
};

Project::Project(std::shared_ptr<State> state) : state_(std::move(state)) {}

Project Project::sqlite(std::filesystem::path file, std::chrono::milliseconds busy_timeout) {
    auto state = std::make_shared<State>();
    state->file = std::move(file);
    state->busy_timeout_ms = static_cast<int>(busy_timeout.count());
    return Project(std::move(state));
}

Project Project::postgresql(std::string url) {
    auto state = std::make_shared<State>();
    state->backend = sql::Backend::postgresql;
    state->url = std::move(url);
    return Project(std::move(state));
}

Project Project::in_memory() {
    static std::atomic<unsigned> counter{0};
    auto state = std::make_shared<State>();
    // A shared cache under a name of this project's own: the connections of
    // this project meet in one database, and no other project sees it.
    state->file =
        "file:daily-report-memory-" + std::to_string(++counter) + "?mode=memory&cache=shared";
    state->in_memory = true;
    state->keep_alive = sql::Connection::open_sqlite(state->file, state->busy_timeout_ms);
    return Project(std::move(state));
}

sql::Connection Project::connect() const {
    const State& s = *state_;
    if (s.backend == sql::Backend::postgresql) {
        return sql::Connection::open_postgresql(s.url);
    }
    if (!s.in_memory && s.file.has_parent_path()) {
        std::filesystem::create_directories(s.file.parent_path());
    }
    // Another connection (the program and the tool at once) waits instead of
    // failing at once with "database is locked".
    return sql::Connection::open_sqlite(s.file, s.busy_timeout_ms);
}

sql::Connection Project::connect_as(const std::string& user, const std::string& password) const {
    if (state_->backend != sql::Backend::postgresql) {
        return connect();
    }
    return sql::Connection::open_postgresql(state_->url, user, password);
}

sql::Backend Project::backend() const { return state_->backend; }

std::unique_ptr<ChangeListener> Project::listen_for_changes() const {
    if (state_->backend != sql::Backend::postgresql) {
        return nullptr;
    }
    return ChangeListener::open(state_->url);
}

std::unique_ptr<ChangeListener> Project::listen_for_changes_as(const std::string& user,
                                                               const std::string& password) const {
    if (state_->backend != sql::Backend::postgresql) {
        return nullptr;
    }
    return ChangeListener::open(state_->url, &user, &password);
}

const std::string& Project::name() const { return state_->name; }

Project& Project::set_name(std::string name) {
    state_->name = std::move(name);
    return *this;
}

void Project::upgrade() const {
    sql::Connection db = connect();
    database::upgrade(db);
}

void Project::create_users_table() const {
    if (backend() == sql::Backend::postgresql) {
        return;  // upgrade creates it with the others
    }
    sql::Connection db = connect();
    database::create_users_table(db);
}

void Project::open_tables() const {
    sql::Connection db = connect();
    if (backend() == sql::Backend::postgresql) {
        check_schema(db);
    } else {
        database::create_tables(db);
        database::create_users_table(db);
    }
}

Project& Project::set_login_brake_file(std::filesystem::path file) {
    state_->login_brake_file = std::move(file);
    return *this;
}

std::optional<sql::Connection> Project::login_brake() const {
    if (state_->backend == sql::Backend::sqlite) {
        return connect();
    }
    if (state_->login_brake_file.empty()) {
        return std::nullopt;
    }
    std::filesystem::create_directories(state_->login_brake_file.parent_path());
    sql::Connection db =
        sql::Connection::open_sqlite(state_->login_brake_file, state_->busy_timeout_ms);
    db.exec_schema(login_failures_table_definition());
    return db;
}

}  // namespace database
