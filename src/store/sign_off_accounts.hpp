#pragma once
// What the sign-off reads of the accounts, on the caller's connection: the
// stored level and name of an account, and its party.

#include "store/sign_off_records.hpp"
#include "store/sql_backend.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace database::sign_off_accounts {

struct StoredAccount {
    std::int64_t id = 0;
    std::string username;
    std::string full_name;
    std::int64_t level = 0;
    bool active = false;
};
std::optional<StoredAccount> read_account(sql::Connection& db, std::int64_t user_id);
std::optional<StoredAccount> read_account(sql::Connection& db, std::string_view username);

Party read_party_of(sql::Connection& db, std::string_view username);
// Records the account's party (Party::none removes it): on PostgreSQL
// through the server's function, which also sets the login's membership of
// the party's group role; on SQLite in the table.
void write_party(sql::Connection& db, std::int64_t user_id, std::string_view username, Party party);

}  // namespace database::sign_off_accounts
