#pragma once
// The sign-off's share of a PostgreSQL project's rules (see
// postgres_rules.hpp): the party groups and dr_set_party, the wall around
// the steps (only the person's own login, with its own party, a legal step
// in the item's state and edit, never changed or removed), the rights on the
// keys, the signature pictures and the parties, and the triggers that keep
// a signed item's record from changing. The texts carry the @names@ of
// postgres_rules.cpp, plus the party groups @contractor@, @consultant@,
// @employer@ and their literals @contractor_name@, ...

namespace database::postgres_sign_off_rules {

// The groups, the functions and the triggers; run after the accounts'
// functions.
const char* rules();
// The grants and policies of the sign-off's tables; run after the
// project's grants (which start from nothing).
const char* grants();

}  // namespace database::postgres_sign_off_rules
