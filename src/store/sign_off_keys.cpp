// The accounts' key pairs: made with an account (or at its first sign-in),
// sealed under its password, sealed again when the person changes the
// password, and retired when someone else sets it. A retired key stays in
// the project, so that what it signed still checks.

#include "store/sign_off_keys.hpp"

#include "store/session.hpp"
#include "store/sign_off.hpp"
#include "store/signing.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"

#include <stdexcept>

namespace database {
using internal::bind_text;

namespace sign_off_keys {

// On PostgreSQL the time comes from the server, so that stamps written from several desktops
// follow one clock rather than each machine's own. make_key and retire_keys both stamp through
// here, which keeps created_at and retired_at comparable.
std::string now_text(sql::Connection& db) {
    if (db.backend() != sql::Backend::postgresql) {
        return config::now_timestamp();
    }
    sql::Statement st(db, "SELECT dr_now()");
    st.executeStep();
    return st.getColumn(0).getString();
}

// A key is live while its retired_at is NULL. Should an account have several such keys, the
// descending order makes the newest one win, and only that first row is read.
std::optional<std::int64_t> live_key_id(sql::Connection& db, std::string_view username) {
    sql::Statement st(db,
                      "SELECT id FROM account_keys WHERE username = ? AND retired_at IS NULL "
                      "ORDER BY id DESC");
    bind_text(st, 1, username);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return st.getColumn(0).getInt64();
}

// Writes two rows, the public half in account_keys and the sealed secret in account_sealed_keys,
// so it must run inside the caller's transaction: a key row without its sealed row could never be
// opened again. It does not look for an existing live key; ensure_key and replace_key deal with
// that before they call it.
std::int64_t make_key(sql::Connection& db, std::string_view username, std::string_view password) {
    const signing::KeyPair pair = signing::make_key_pair();
    // Checked before the first insert, so that a failed generation throws with nothing written by
    // this call.
    if (pair.public_key.empty() || pair.secret_key.empty()) {
        throw std::runtime_error("no key pair could be made");
    }
    sql::Statement insert(db,
                          "INSERT INTO account_keys (username, public_key, created_at) "
                          "VALUES (?, ?, ?) RETURNING id");
    bind_text(insert, 1, username);
    bind_text(insert, 2, signing::to_hex(pair.public_key));
    bind_text(insert, 3, now_text(db));
    insert.executeStep();
    // The sealed row below refers to the key by this id, which is why the public row has to go in
    // first.
    const std::int64_t id = insert.getColumn(0).getInt64();
    while (insert.executeStep()) {
        // to the end, so that RETURNING's write completes
    }
    sql::Statement sealed(db,
                          "INSERT INTO account_sealed_keys (key_id, username, sealed) "
                          "VALUES (?, ?, ?)");
    sealed.bind(1, id);
    bind_text(sealed, 2, username);
    // The secret reaches the database only in this sealed form. The password itself is not stored
    // here, so whoever opens the key later has to supply it again.
    bind_text(sealed, 3, signing::seal_secret_key(pair.secret_key, password));
    sealed.exec();
    return id;
}

// Only looks for a live key and does not try whether `password` opens it. An account that has one
// is left untouched, so repeated calls add no keys.
void ensure_key(sql::Connection& db, std::string_view username, std::string_view password) {
    if (!live_key_id(db, username)) {
        make_key(db, username, password);
    }
}

namespace {

std::optional<std::string> sealed_key(sql::Connection& db, std::int64_t key_id) {
    sql::Statement st(db, "SELECT sealed FROM account_sealed_keys WHERE key_id = ?");
    st.bind(1, key_id);
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return st.getColumn(0).getString();
}

}  // namespace

// Only the stamp is set: the public key and the sealed secret stay in their tables. Keys retired
// earlier keep their first stamp because the WHERE clause passes over them, and an account with no
// live key is no error.
void retire_keys(sql::Connection& db, std::string_view username) {
    sql::Statement st(db,
                      "UPDATE account_keys SET retired_at = ? WHERE username = ? AND "
                      "retired_at IS NULL");
    bind_text(st, 1, now_text(db));
    bind_text(st, 2, username);
    st.exec();
}

// Nothing comes back in three cases: no live key, no sealed row for it, or a password that does
// not open it. The caller cannot tell them apart, and reseal_key treats all three alike.
std::optional<OpenedKey> open_live_key(sql::Connection& db, std::string_view username,
                                       std::string_view password) {
    const std::optional<std::int64_t> id = live_key_id(db, username);
    if (!id) {
        return std::nullopt;
    }
    const std::optional<std::string> sealed = sealed_key(db, *id);
    if (!sealed) {
        return std::nullopt;
    }
    std::optional<std::string> secret = signing::open_secret_key(*sealed, password);
    if (!secret) {
        return std::nullopt;
    }
    return OpenedKey{*id, std::move(*secret)};
}

void reseal_key(sql::Connection& db, std::string_view username, std::string_view old_password,
                std::string_view new_password) {
    const std::optional<OpenedKey> key = open_live_key(db, username, old_password);
    if (!key) {
        // No key yet, or one the old password does not open: it could sign
        // nothing more, so a new one takes its place.
        replace_key(db, username, new_password);
        return;
    }
    sql::Statement st(db, "UPDATE account_sealed_keys SET sealed = ? WHERE key_id = ?");
    // Only the sealing changes. The key keeps its id and its public half, so signatures made
    // before the password change still check against the same row.
    bind_text(st, 1, signing::seal_secret_key(key->secret_key, new_password));
    st.bind(2, key->id);
    st.exec();
}

void replace_key(sql::Connection& db, std::string_view username, std::string_view new_password) {
    // Retiring has to come first: retire_keys takes every live key of the account, so in the other
    // order it would retire the new key as well.
    retire_keys(db, username);
    make_key(db, username, new_password);
}

}  // namespace sign_off_keys

void SignOff::ensure_key(std::string_view username, std::string_view password) const {
    sql::Connection db = connect();
    sql::Transaction tx(db);
    if (sign_off_keys::live_key_id(db, username)) {
        // A key is already there and nothing was written, so the transaction ends without a
        // commit.
        return;
    }
    sign_off_keys::make_key(db, username, password);
    tx.commit();
}

void SignOff::reseal_key(std::string_view username, std::string_view old_password,
                         std::string_view new_password) const {
    sql::Connection db = connect();
    // The transaction takes SQLite's write lock at the start, so no other writer can replace the
    // key between opening it with the old password and storing it under the new one.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    sign_off_keys::reseal_key(db, username, old_password, new_password);
    tx.commit();
}

void SignOff::replace_key(std::string_view username, std::string_view new_password) const {
    sql::Connection db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    sign_off_keys::replace_key(db, username, new_password);
    tx.commit();
}

// Retired keys are listed too, without a filter: a signature made before a key was replaced can be
// matched only if that older key is still among them.
std::vector<PublicKeyRow> SignOff::public_keys() const {
    sql::Connection db = connect();
    sql::Statement st(db,
                      "SELECT id, username, public_key, created_at, retired_at FROM account_keys "
                      "ORDER BY id");
    std::vector<PublicKeyRow> keys;
    while (st.executeStep()) {
        PublicKeyRow row;
        row.id = st.getColumn(0).getInt64();
        row.username = st.getColumn(1).getString();
        row.public_key = st.getColumn(2).getString();
        row.created_at = st.getColumn(3).getString();
        row.retired_at = st.getColumn(4).getString();
        keys.push_back(std::move(row));
    }
    return keys;
}

}  // namespace database
