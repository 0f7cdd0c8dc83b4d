#pragma once
// Holding a signed item while a step of it is decided. On PostgreSQL a step
// reads the item's content and state, signs, then inserts; a change of what
// the item covers, written meanwhile from another desktop, would slip between
// the reading and the insert. hold_item, called first in the step's
// transaction, waits for such changes to commit and keeps new ones waiting
// until the step commits (the server's lock triggers hold the same item,
// shared). On SQLite the write transaction already keeps every other writer
// out; nothing is done.

#include "store/sign_off_records.hpp"
#include "store/sql_backend.hpp"

namespace database::sign_off_internal {

void hold_item(sql::Connection& db, const SignedItem& item);

}  // namespace database::sign_off_internal
