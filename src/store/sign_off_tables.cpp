// The tables of the sign-off. The steps are the history of every signed item:
// rows are only ever added (on PostgreSQL the server refuses any change or
// removal).

#include "store/sign_off.hpp"

namespace database {

namespace {

constexpr const char* ACCOUNT_PARTIES_TABLE = R"(
CREATE TABLE IF NOT EXISTS account_parties (
    username TEXT PRIMARY KEY,
    party TEXT NOT NULL CHECK (party IN ('contractor', 'consultant', 'employer'))
))";

// Public keys, readable by everyone of the project.
constexpr const char* ACCOUNT_KEYS_TABLE = R"(
CREATE TABLE IF NOT EXISTS account_keys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    username TEXT NOT NULL,
    public_key TEXT NOT NULL UNIQUE,
    created_at TEXT NOT NULL,
    retired_at TEXT
))";

// The secret key of each key row, sealed under its account's password; on
// PostgreSQL each login reads only its own.
constexpr const char* ACCOUNT_SEALED_KEYS_TABLE = R"(
CREATE TABLE IF NOT EXISTS account_sealed_keys (
    key_id INTEGER PRIMARY KEY,
    username TEXT NOT NULL,
    sealed TEXT NOT NULL
))";

// A PNG as base64 text.
constexpr const char* SIGNATURE_IMAGES_TABLE = R"(
CREATE TABLE IF NOT EXISTS signature_images (
    username TEXT PRIMARY KEY,
    image TEXT NOT NULL
))";

constexpr const char* SIGN_OFF_STEPS_TABLE = R"(
CREATE TABLE IF NOT EXISTS sign_off_steps (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL CHECK (kind IN ('site-day', 'minutes', 'statement')),
    item_key TEXT NOT NULL,
    edit INTEGER NOT NULL,
    action TEXT NOT NULL CHECK (action IN ('submit', 'approve', 'return', 'reopen')),
    username TEXT NOT NULL,
    full_name TEXT NOT NULL DEFAULT '',
    party TEXT NOT NULL CHECK (party IN ('contractor', 'consultant', 'employer')),
    at TEXT NOT NULL,
    remark TEXT NOT NULL DEFAULT '',
    digest TEXT NOT NULL DEFAULT '',
    signature TEXT NOT NULL DEFAULT '',
    key_id INTEGER
))";

constexpr const char* SIGN_OFF_STEPS_INDEX =
    "CREATE INDEX IF NOT EXISTS idx_sign_off_steps_item ON sign_off_steps (kind, item_key, id)";

}  // namespace

const std::vector<const char*>& sign_off_table_definitions() {
    static const std::vector<const char*> tables = {
        ACCOUNT_PARTIES_TABLE,  ACCOUNT_KEYS_TABLE,   ACCOUNT_SEALED_KEYS_TABLE,
        SIGNATURE_IMAGES_TABLE, SIGN_OFF_STEPS_TABLE, SIGN_OFF_STEPS_INDEX};
    return tables;
}

}  // namespace database
