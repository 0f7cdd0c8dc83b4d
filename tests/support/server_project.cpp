/*
 * Gives a test its own PostgreSQL database and owner role, then answers questions by connecting to
 * it as different roles. The constructor only derives names and passwords from the prefix and the
 * process id, so two test processes using one prefix don't collide. create() has to run before
 * as(), refusal(), number() or owner_session() can connect, and drop() undoes it. Administrative
 * statements go through the server's own connection string, the rest through url().
 */
#include "support/server_project.hpp"

#include "store/database.hpp"
#include "support/test_support.hpp"

#include <unistd.h>

namespace test_support {

ServerProject::ServerProject(const std::string& prefix)
    : tag_(std::to_string(getpid())),
      database_(prefix + "_" + tag_),
      owner_(prefix + "_owner_" + tag_),
      owner_password_("owner-" + tag_),
      password_("pass-" + tag_) {}

std::string ServerProject::url() const {
    const std::string server = postgres_server_url();
    return "postgresql:///" + database_ + "?host=" + server.substr(server.find("host=") + 5);
}

void ServerProject::create() const {
    sql::Connection super = sql::Connection::open_postgresql(postgres_server_url());
    super.exec("CREATE ROLE " + owner_ + " LOGIN CREATEROLE PASSWORD '" + owner_password_ + "'");
    super.exec("CREATE DATABASE " + database_ + " OWNER " + owner_);
    // The upgrade runs as the owner, not the superuser, so that what it creates belongs to the
    // owner.
    sql::Connection db = as(owner_);
    database::upgrade(db);
}

void ServerProject::drop(const std::vector<std::string>& logins) const {
    sql::Connection super = sql::Connection::open_postgresql(postgres_server_url());
    // The database goes first, because PostgreSQL refuses to drop a role that still owns objects
    // or holds privileges. FORCE ends connections a test left open.
    super.exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    std::vector<std::string> roles = logins;
    for (const char* group :
         {"_admin", "_user", "_viewer", "_contractor", "_consultant", "_employer"}) {
        roles.push_back(database_ + group);
    }
    roles.push_back(owner_);
    for (const std::string& role : roles) {
        super.exec("DROP ROLE IF EXISTS \"" + role + "\"");
    }
}

sql::Connection ServerProject::as(const std::string& role) const {
    return sql::Connection::open_postgresql(url(), role,
                                            role == owner_ ? owner_password_ : password_);
}

std::string ServerProject::refusal(const std::string& role, const std::string& statement) const {
    sql::Connection db = as(role);
    try {
        db.exec(statement);
        return {};
    } catch (const sql::Exception& e) {
        // The server's refusal is the result here, not a failure; a failed connection above still
        // throws, being outside the try.
        return e.code();
    }
}

std::int64_t ServerProject::number(const std::string& statement) const {
    sql::Connection db = as(owner_);
    sql::Statement st(db, statement);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

database::Session ServerProject::owner_session() const {
    database::Session session(database::Project::postgresql(url()));
    database::UserRow row;
    row.username = owner_;
    session.sign_in(row, owner_password_);
    return session;
}

}  // namespace test_support
