#pragma once
// The store's errors as plain types: what a failed statement, connection or
// schema check carries, for the callers that word it for a person
// (src/app/wording).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace sql {

// Why a connection could not be made (an Exception with code "08001").
enum class ConnectionFailure {
    none,                // not a failed connection
    unreadable_url,      // libpq cannot read the connection string
    wrong_password,      // the server refused the password, or none was given
    database_missing,    // the server has no such database
    server_unreachable,  // no server answered
    other                // any other failure to connect
};

class Exception : public std::runtime_error {
public:
    Exception(const std::string& message, bool constraint, std::string code = {},
              ConnectionFailure failure = ConnectionFailure::none)
        : std::runtime_error(message),
          constraint_(constraint),
          code_(std::move(code)),
          failure_(failure) {}
    // A NOT NULL, UNIQUE or other constraint was violated.
    bool is_constraint() const { return constraint_; }
    // SQLite's extended result code or PostgreSQL's SQLSTATE, as text.
    const std::string& code() const { return code_; }
    // Why a connection failed; none for any other error.
    ConnectionFailure connection_failure() const { return failure_; }

private:
    bool constraint_;
    std::string code_;
    ConnectionFailure failure_;
};

}  // namespace sql

namespace database {

// A PostgreSQL database whose tables are missing or of another version than
// the program's; the wording names the command that upgrades it.
class SchemaMismatch : public std::runtime_error {
public:
    enum class Kind {
        tables_missing,  // no tables of this program
        other_version,   // older tables: the owner upgrades them
        newer_version    // tables of a newer program: this one is updated
    };
    SchemaMismatch(Kind kind, std::int64_t stored, std::int64_t program)
        : std::runtime_error(kind == Kind::tables_missing
                                 ? std::string("the project's tables are not created; run "
                                               "daily-report-tool upgrade")
                                 : "the tables are at version " + std::to_string(stored) +
                                       ", the program at " + std::to_string(program) +
                                       (kind == Kind::newer_version
                                            ? std::string("; update the program")
                                            : std::string("; run daily-report-tool upgrade"))),
          kind_(kind),
          stored_(stored),
          program_(program) {}
    Kind kind() const { return kind_; }
    std::int64_t stored_version() const { return stored_; }
    std::int64_t program_version() const { return program_; }

private:
    Kind kind_;
    std::int64_t stored_;
    std::int64_t program_;
};

}  // namespace database
