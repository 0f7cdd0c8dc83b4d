#pragma once
// A project database of its own on the tests' PostgreSQL server, owned by a
// login of its own, for the tests that connect as the project's accounts
// through libpq and read the server's own answers.

#include "store/session.hpp"
#include "store/sql_backend.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

class ServerProject {
public:
    // The database "<prefix>_<pid>", owned by "<prefix>_owner_<pid>"; every
    // other login of the tests has the password "pass-<pid>".
    explicit ServerProject(const std::string& prefix);

    const std::string& database() const { return database_; }
    const std::string& owner() const { return owner_; }
    const std::string& password() const { return password_; }
    // The project's connection string: server and database, no user.
    std::string url() const;

    // Makes the owner and the database and upgrades it (the superuser's work).
    void create() const;
    // Drops the database, its group roles, `logins` and the owner.
    void drop(const std::vector<std::string>& logins) const;

    // A connection as `role` (the owner or one of the logins).
    sql::Connection as(const std::string& role) const;
    // The SQLSTATE the server answers `statement` with as `role`; empty when it ran.
    std::string refusal(const std::string& role, const std::string& statement) const;
    // The first column of the first row of `statement`, read as the owner.
    std::int64_t number(const std::string& statement) const;
    // A session signed in as the owner (no account of the project).
    database::Session owner_session() const;

private:
    std::string tag_;
    std::string database_;
    std::string owner_;
    std::string owner_password_;
    std::string password_;
};

}  // namespace test_support
