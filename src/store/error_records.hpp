#pragma once
// The store's errors as plain types: what a failed statement or connection
// carries, for the callers that word it for a person (src/app/wording).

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
