#pragma once
// A PostgreSQL connection string as the program shows it: never its password,
// never a string libpq cannot read, and a failed connection told by its kind
// (the wording library turns the kind into a sentence for a person).

#include "store/error_records.hpp"

#include <string>
#include <vector>

namespace sql::connection_string {

// Throws sql::Exception (code "08001") when libpq cannot read `url`, or when
// the user name or password of a URI holds a reserved character that is not
// percent-encoded ("@", "/", "?", "#", "[", "]" or a blank). The message never
// quotes the string.
void check(const std::string& url);

// Every spelling of the password that a message could carry: as written in
// the string and as libpq decodes it. Empty when there is none.
std::vector<std::string> password_spellings(const std::string& url);

// libpq's `message` with every spelling of the password, and any connection
// string in it, masked; trailing blanks and line ends cut.
std::string without_secret(std::string message, const std::string& url);

// The kind of a connection that failed with libpq's `message`: a wrong
// password, a server out of reach, a database missing, or another failure.
ConnectionFailure failure_kind(const std::string& message);

// Whether libpq's `message` is the server's refusal of a login: an unknown
// role, a wrong or missing password, or a role without the right to
// connect to the database (an account switched off).
bool is_login_refusal(const std::string& message);

}  // namespace sql::connection_string
