#pragma once
// A password from standard input: one line, given by a script or typed (on
// a terminal without echo). It is never an argument of the command line, so
// it shows in no process list and no shell history, and it is never logged.

#include <string>

namespace tool {

// One line of standard input, trimmed; a Failure when it is empty.
std::string read_password_line();

}  // namespace tool
