#pragma once
// The start-up steps that need no window, shared by the program and the
// companion tool, and the guard around the whole start-up sequence.

#include "store/database.hpp"

#include <functional>

namespace startup {

// Steps 1 to 4: create the tables, create the default administrator when the
// users table is empty, write the sample workbook when there is none.
database::DefaultAdmin prepare_data();

// Runs `body` inside the guard: an escaping error writes its trace on standard
// error, then the prompt "برای خروج Enter را بزنید...", waits for Enter and
// returns 1. Otherwise returns what `body` returned.
int run_guarded(const std::function<int()>& body);

}  // namespace startup
