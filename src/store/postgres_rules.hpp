#pragma once
// The rules of a PostgreSQL project that the server itself keeps: the group
// roles of the three levels (named after the database, so that projects
// share a server), the grants and column privileges, the row-level policies
// of level 1, the triggers that write the history, and the SECURITY DEFINER
// functions through which accounts are created and changed. Installed by
// upgrade, inside its transaction, by the project's owner.

#include "store/sql_backend.hpp"

namespace database::postgres_rules {

void install(sql::Connection& db);

}  // namespace database::postgres_rules
