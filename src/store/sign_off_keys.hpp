#pragma once
// The accounts' key pairs on the caller's connection, inside its
// transaction: the accounts (users.cpp) make, reseal and replace keys in the
// same transaction that sets a password, and a step opens the signer's key.

#include "store/sql_backend.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace database::sign_off_keys {

// The time of a write as the store records it: the local time on SQLite,
// the server's (dr_now()) on PostgreSQL.
std::string now_text(sql::Connection& db);

// The account's key in use (not retired); nothing when it has none.
std::optional<std::int64_t> live_key_id(sql::Connection& db, std::string_view username);
// Makes a key pair for the account, its secret sealed under `password`, and
// returns its id.
std::int64_t make_key(sql::Connection& db, std::string_view username, std::string_view password);
// The account's key in use, made now when it has none (`password` must be
// the account's).
void ensure_key(sql::Connection& db, std::string_view username, std::string_view password);
// The account's own password changed: its key sealed again under the new
// password (a key that the old one does not open is replaced).
void reseal_key(sql::Connection& db, std::string_view username, std::string_view old_password,
                std::string_view new_password);
// Retires every key of the account in use (an account removed: a later one
// of the same name starts with keys of its own).
void retire_keys(sql::Connection& db, std::string_view username);
// Someone else set the account's password: its key in use is retired and a
// new one made under `new_password`.
void replace_key(sql::Connection& db, std::string_view username, std::string_view new_password);

struct OpenedKey {
    std::int64_t id = 0;
    std::string secret_key;  // raw
};
// The secret key of the account's key in use, when `password` opens it.
std::optional<OpenedKey> open_live_key(sql::Connection& db, std::string_view username,
                                       std::string_view password);

}  // namespace database::sign_off_keys
