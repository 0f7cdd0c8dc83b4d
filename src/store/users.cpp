// User accounts.

// On PostgreSQL an account is a login role of the server (SCRAM), a member
// of its level's group, and the users table keeps its name, full name,
// level and state only; the changes go through the project's functions
// (postgres_rules.cpp), which the server lets only an administrator run
// on other accounts. SQLite keeps Argon2id hashes in the table.

#include "store/connection_string.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "store/sign_off_accounts.hpp"
#include "store/sign_off_keys.hpp"
#include "store/store_internal.hpp"

#include "app/core/config.hpp"
#include "app/core/logging.hpp"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace database {
using internal::bind_text;
using internal::is_constraint_error;
using internal::text_of;

namespace {

// The function-local static runs sodium_init once, on the first call, even when several threads
// arrive together. sodium_init gives 0 on first success, 1 when the library was ready already and
// -1 on failure, hence the test for >= 0. A failure is remembered: later calls throw again without
// another try.
void ensure_sodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

bool postgres(const sql::Database& db) { return db.backend() == sql::Backend::postgresql; }

// Runs one of the project's account functions, `call` with `?` for
// `account_id` and the text arguments.
void call_account_function(sql::Database& db, const char* call, std::int64_t account_id,
                           const std::vector<std::string>& texts = {}) {
    sql::Statement st(db, call);
    st.bind(1, account_id);
    for (size_t i = 0; i < texts.size(); ++i) {
        // Parameter 1 is the account id, so texts[0] goes to parameter 2, texts[1] to 3, and so
        // on; `call` must hold its placeholders in that order.
        bind_text(st, static_cast<int>(i + 2), texts[i]);
    }
    st.executeStep();
}

// Returns the id that the project's function answers with. The password itself is not bound: the
// statement carries what password_verifier makes of it. Opens no transaction of its own, so the
// caller's one must cover it together with the key and party that belong to the account.
std::int64_t add_role_account(sql::Database& db, std::string_view username,
                              std::string_view password, std::string_view full_name,
                              std::int64_t level) {
    sql::Statement st(db, "SELECT dr_add_account(?, ?, ?, ?)");
    bind_text(st, 1, username);
    bind_text(st, 2, db.password_verifier(std::string(password)));
    bind_text(st, 3, full_name);
    st.bind(4, level);
    st.executeStep();
    return st.getColumn(0).getInt64();
}

DefaultAdmin insert_default_admin(sql::Database& db, std::optional<std::string_view> password) {
    sql::Transaction tx(db);
    sql::Statement count(db, "SELECT COUNT(*) FROM users");
    count.executeStep();
    // Counted inside the transaction that also inserts. Inactive accounts count too, and this test
    // comes before the one for the password: a project with one disabled user and no configured
    // password answers users_exist, not no_password_configured. Both early returns leave before
    // anything is written.
    if (count.getColumn(0).getInt64() > 0) {
        return DefaultAdmin::users_exist;
    }
    if (!password) {
        return DefaultAdmin::no_password_configured;
    }
    if (postgres(db)) {
        add_role_account(db, "admin", *password, "مدیر سیستم", 2);
        // The key is made from the same password and in the same transaction as the account, so
        // the two are committed together.
        sign_off_keys::make_key(db, "admin", *password);
        tx.commit();
        return DefaultAdmin::created;
    }
    sql::Statement insert(db,
                          "INSERT INTO users (username, password, full_name, user_level, "
                          "is_active, created_at) VALUES (?, ?, ?, 2, 1, ?)");
    bind_text(insert, 1, "admin");
    bind_text(insert, 2, hash_password(*password));
    bind_text(insert, 3, "مدیر سیستم");
    bind_text(insert, 4, config::now_timestamp());
    insert.exec();
    sign_off_keys::make_key(db, "admin", *password);
    tx.commit();
    return DefaultAdmin::created;
}

// Process-wide counts, read through the internal functions further down. They are atomic because
// calls on different threads may raise them at once.
std::atomic<std::uint64_t> verification_count{0};
std::atomic<std::uint64_t> hash_count{0};

// The stored form of a random password nobody knows, made at start-up
// (prepare_login): an unknown user name is checked against it, so that the
// answer takes as long as for a known name and does not tell which names exist.
const std::string& dummy_hash() {
    // Made by the first call and kept until the process ends. If the lambda throws, the static
    // stays unset and the next call tries again. Making it goes through hash_password and so adds
    // one to hash_count.
    static const std::string hash = [] {
        ensure_sodium();
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        // The length is passed explicitly because the random bytes may include zeros, which would
        // end a C string early.
        return hash_password(
            std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
    }();
    return hash;
}

// The id of the account named `username`.
std::int64_t account_id(sql::Database& db, std::string_view username) {
    sql::Statement st(db, "SELECT id FROM users WHERE username = ?");
    bind_text(st, 1, username);
    // Meant for use right after the INSERT, in the same transaction. The exception for a missing
    // row ends in add_user's general handler and becomes add_failed.
    if (!st.executeStep()) {
        throw std::runtime_error("the account just added is not found");
    }
    return st.getColumn(0).getInt64();
}

// At sign-in, the key of an account that has none yet (one of a project
// older than the sign-off). A sign-in never fails for it: the key is made
// again at the next one, or at the first step.
void ensure_key_at_sign_in(sql::Database& db, std::string_view username,
                           std::string_view password) {
    try {
        // The transaction is opened inside the try block, so a failure to begin it is only logged
        // as well. When a live key exists nothing is written, and the transaction ends without a
        // commit; the existing key is never replaced here.
        sql::Transaction tx(db);
        if (!sign_off_keys::live_key_id(db, username)) {
            sign_off_keys::make_key(db, username, password);
            tx.commit();
        }
    } catch (const std::exception& e) {
        qCWarning(store_log).noquote() << "the account's key could not be made:" << e.what();
    }
}

// Whether `password` opens a login of the server as `username`.
bool server_accepts(const Project& project, std::string_view username, std::string_view password) {
    if (username.empty() || password.empty()) {
        return false;  // libpq would look for a password elsewhere
    }
    try {
        // The connection is dropped at once; that it could be opened is the whole answer.
        project.connect_as(std::string(username), std::string(password));
        return true;
    } catch (const sql::Exception& e) {
        // The code 08001 alone is not enough: it stands for any connection that could not be
        // established, an unreachable server included. Only a message recognised as a login
        // refusal means a wrong password; anything else is thrown on, so that a network fault is
        // not reported as one.
        if (e.code() == "08001" && sql::connection_string::is_login_refusal(e.what())) {
            return false;
        }
        throw;
    }
}

// Columns are fetched by name, so the order of the SELECT list does not matter. `with_password`
// must be false for a query that leaves the password column out; the field then keeps its default.
UserRow read_user(sql::Statement& st, bool with_password) {
    UserRow u;
    u.id = st.getColumn("id").getInt64();
    u.username = text_of(st.getColumn("username"));
    if (with_password) {
        u.password = text_of(st.getColumn("password"));
    }
    u.full_name = text_of(st.getColumn("full_name"));
    u.user_level = st.getColumn("user_level").getInt64();
    u.is_active = st.getColumn("is_active").getInt64();
    u.created_at = text_of(st.getColumn("created_at"));
    return u;
}

}  // namespace

// The result is a zero-terminated text that carries its own random salt and cost limits, so
// verifying needs nothing else stored beside it. Hashing one password twice gives two different
// texts: compare with verify_password, never with ==. The count rises before the work, so a failed
// attempt is counted too.
std::string hash_password(std::string_view password) {
    ensure_sodium();
    ++hash_count;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

// Without this call the first sign-in with an unknown name would both make the dummy hash and
// verify against it, roughly double the work of a known name, and so stand out by its time.
void prepare_login() { dummy_hash(); }

bool verify_password(std::string_view stored, std::string_view password) {
    ensure_sodium();
    ++verification_count;
    // libsodium reads the stored form as a C string, while a string_view need not end in a zero;
    // the copy supplies one.
    const std::string hash(stored);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

DefaultAdmin Accounts::create_default_admin(std::optional<std::string_view> password) const {
    sql::Database db = connect();
    return insert_default_admin(db, password);
}

// Account, party and key are written in one transaction on either backend. Failures caught here
// come back as an AddResult with a reason; for add_failed it also carries the exception's text.
AddResult Accounts::add_user(std::string_view username, std::string_view password,
                             std::string_view full_name, std::int64_t user_level,
                             Party party) const {
    try {
        sql::Database db = connect();
        sql::Transaction tx(db);
        if (postgres(db)) {
            const std::int64_t id = add_role_account(db, username, password, full_name, user_level);
            if (party != Party::none) {
                sign_off_accounts::write_party(db, id, username, party);
            }
            sign_off_keys::make_key(db, username, password);
            tx.commit();
            return {true, {Reason::user_added, std::nullopt, 0, 0, {}}};
        }
        // is_active is not named here, so the table's default applies, unlike in
        // insert_default_admin, which sets it to 1.
        sql::Statement insert(db,
                              "INSERT INTO users (username, password, full_name, user_level, "
                              "created_at) VALUES (?, ?, ?, ?, ?)");
        bind_text(insert, 1, username);
        bind_text(insert, 2, hash_password(password));
        bind_text(insert, 3, full_name);
        insert.bind(4, static_cast<int64_t>(user_level));
        bind_text(insert, 5, config::now_timestamp());
        insert.exec();
        if (party != Party::none) {
            // The INSERT gives back no id here, so it is looked up by name; on PostgreSQL
            // dr_add_account has already returned it.
            sign_off_accounts::write_party(db, account_id(db, username), username, party);
        }
        sign_off_keys::make_key(db, username, password);
        tx.commit();
        return {true, {Reason::user_added, std::nullopt, 0, 0, {}}};
    } catch (const sql::Exception& e) {
        // A taken name is found through the database's constraint and not by a lookup beforehand,
        // so another connection adding the same name in between is caught as well.
        if (is_constraint_error(e)) {
            return {false, {Reason::username_taken, std::nullopt, 0, 0, {}}};
        }
        qCWarning(store_log).noquote() << "adding an account failed:" << e.what();
        return {false, {Reason::add_failed, std::nullopt, 0, 0, e.what()}};
    } catch (const std::exception& e) {
        qCWarning(store_log).noquote() << "adding an account failed:" << e.what();
        return {false, {Reason::add_failed, std::nullopt, 0, 0, e.what()}};
    }
}

// Gives the account only when the password is right and the account is active. An unknown name, a
// wrong password and a disabled account all give nullopt, so the caller cannot tell them apart;
// other database failures are thrown.
std::optional<UserRow> Accounts::get_user(std::string_view username,
                                          std::string_view password) const {
    if (session().project().backend() == sql::Backend::postgresql) {
        // The server checks the password: the account is the login role.
        ++verification_count;
        if (username.empty() || password.empty()) {
            return std::nullopt;  // libpq would look for a password elsewhere
        }
        std::optional<sql::Database> login;
        try {
            // Unlike in server_accepts the connection is kept: the schema check, the reading of
            // the account and the making of its key all run on it, under the user's own role.
            login.emplace(
                session().project().connect_as(std::string(username), std::string(password)));
        } catch (const sql::Exception& e) {
            if (e.code() == "08001" && sql::connection_string::is_login_refusal(e.what())) {
                return std::nullopt;
            }
            throw;
        }
        check_schema(*login);
        sql::Statement st(*login,
                          "SELECT id, username, full_name, user_level, is_active, created_at "
                          "FROM users WHERE username = ? AND is_active = 1");
        bind_text(st, 1, username);
        // The server may accept the role while the project has no active row for it; that is no
        // sign-in either.
        if (!st.executeStep()) {
            return std::nullopt;
        }
        UserRow user = read_user(st, false);
        // read_user has copied the row, so the statement can be let go. Otherwise it would still
        // be open on this connection when ensure_key_at_sign_in begins its transaction there.
        st.tryReset();
        ensure_key_at_sign_in(*login, username, password);
        return user;
    }
    sql::Database db = connect();
    sql::Statement st(db, "SELECT * FROM users WHERE username = ? AND is_active = 1");
    bind_text(st, 1, username);
    if (!st.executeStep()) {
        // The result is ignored on purpose: the call is made for its cost. A disabled account
        // takes this path too, since the query does not find it.
        verify_password(dummy_hash(), password);
        return std::nullopt;
    }
    UserRow user = read_user(st, true);
    if (!verify_password(user.password, password)) {
        return std::nullopt;
    }
    st.tryReset();
    ensure_key_at_sign_in(db, username, password);
    return user;
}

std::uint64_t internal::password_verifications() { return verification_count; }

std::uint64_t internal::password_hashes() { return hash_count; }

std::vector<UserRow> Accounts::get_all_users() const {
    sql::Database db = connect();
    // Disabled accounts are listed as well. The password column is not selected, which is why
    // read_user is called with false.
    sql::Statement st(db,
                      "SELECT id, username, full_name, user_level, is_active, created_at "
                      "FROM users ORDER BY id");
    std::vector<UserRow> users;
    while (st.executeStep()) {
        users.push_back(read_user(st, false));
    }
    return users;
}

bool Accounts::delete_user(std::int64_t user_id) const {
    sql::Database db = connect();
    sql::Transaction tx(db);
    // Its keys stay in the project, retired, so that what it signed still
    // checks; its party goes with it.
    const auto account = sign_off_accounts::read_account(db, user_id);
    // `account` had to be read before the removal on either backend, since the key functions go by
    // user name and the name cannot be looked up once the row is gone. It is empty for an unknown
    // id; the key step is then skipped.
    if (postgres(db)) {
        call_account_function(db, "SELECT dr_remove_account(?)", user_id);
        if (account) {
            sign_off_keys::retire_keys(db, account->username);
        }
        tx.commit();
        return true;
    }
    sql::Statement st(db, "DELETE FROM users WHERE id = ?");
    st.bind(1, static_cast<int64_t>(user_id));
    st.exec();
    if (account) {
        sign_off_keys::retire_keys(db, account->username);
        sign_off_accounts::write_party(db, user_id, account->username, Party::none);
    }
    tx.commit();
    return true;
}

bool Accounts::update_user_level(std::int64_t user_id, std::int64_t user_level) const {
    sql::Database db = connect();
    sql::Transaction tx(db);
    if (postgres(db)) {
        sql::Statement st(db, "SELECT dr_set_level(?, ?)");
        st.bind(1, user_id);
        st.bind(2, user_level);
        st.executeStep();
        tx.commit();
        return true;
    }
    // An id that matches no row changes nothing and still returns true; failures show as
    // exceptions, not as false.
    sql::Statement st(db, "UPDATE users SET user_level = ? WHERE id = ?");
    st.bind(1, static_cast<int64_t>(user_level));
    st.bind(2, static_cast<int64_t>(user_id));
    st.exec();
    tx.commit();
    return true;
}

bool Accounts::update_user_password(std::int64_t user_id, std::string_view new_password) const {
    if (session().project().backend() == sql::Backend::postgresql) {
        sql::Database db = connect();
        sql::Transaction tx(db);
        call_account_function(db, "SELECT dr_set_password(?, ?)", user_id,
                              {db.password_verifier(std::string(new_password))});
        // Whoever sets the password here does not supply the old one, so the key is replaced.
        // change_own_password has both passwords and reseals the key instead.
        if (const auto account = sign_off_accounts::read_account(db, user_id)) {
            sign_off_keys::replace_key(db, account->username, new_password);
        }
        tx.commit();
        // Only a change to this session's own account may touch the remembered password; another
        // user's must not overwrite it. It follows the commit, so a failed change leaves the old
        // one in place.
        if (session().account() && session().account()->id == user_id) {
            session().remember_password(std::string(new_password));
        }
        return true;
    }
    // Hashed before the transaction opens, so the deliberately slow work does not prolong it.
    const std::string hash = hash_password(new_password);
    sql::Database db = connect();
    sql::Transaction tx(db);
    sql::Statement st(db, "UPDATE users SET password = ? WHERE id = ?");
    bind_text(st, 1, hash);
    st.bind(2, static_cast<int64_t>(user_id));
    st.exec();
    if (const auto account = sign_off_accounts::read_account(db, user_id)) {
        sign_off_keys::replace_key(db, account->username, new_password);
    }
    tx.commit();
    return true;
}

// False means nobody is signed in, the new password is empty or the old one is wrong. Other
// failures are thrown.
bool Accounts::change_own_password(std::string_view old_password,
                                   std::string_view new_password) const {
    const std::optional<UserRow>& account = session().account();
    if (!account || new_password.empty()) {
        return false;
    }
    if (session().project().backend() == sql::Backend::postgresql) {
        // dr_set_password is not given the old password, so it is proved first by opening a login
        // with it.
        if (!server_accepts(session().project(), account->username, old_password)) {
            return false;
        }
        sql::Database db = connect();
        sql::Transaction tx(db);
        call_account_function(db, "SELECT dr_set_password(?, ?)", account->id,
                              {db.password_verifier(std::string(new_password))});
        sign_off_keys::reseal_key(db, account->username, old_password, new_password);
        tx.commit();
        session().remember_password(std::string(new_password));
        return true;
    }
    // Made before the old password is checked, to keep it outside the write lock below. A
    // successful change thus counts one hash and one verification, and a wrong old password costs
    // the same two.
    const std::string hash = hash_password(new_password);
    sql::Database db = connect();
    // IMMEDIATE takes SQLite's write lock at the start, so no other connection can change the
    // stored password between the check and the UPDATE.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    {
        sql::Statement st(db, "SELECT password FROM users WHERE id = ? AND is_active = 1");
        st.bind(1, account->id);
        // An account deleted or disabled since sign-in has no matching row and is answered like a
        // wrong password. The enclosing block ends this statement before the UPDATE runs.
        if (!st.executeStep() || !verify_password(text_of(st.getColumn(0)), old_password)) {
            return false;
        }
    }
    sql::Statement st(db, "UPDATE users SET password = ? WHERE id = ?");
    bind_text(st, 1, hash);
    st.bind(2, account->id);
    st.exec();
    // Done before the commit, so that the stored password and the key sealed with it change
    // together; if this throws, the commit is not reached.
    sign_off_keys::reseal_key(db, account->username, old_password, new_password);
    tx.commit();
    session().remember_password(std::string(new_password));
    return true;
}

bool Accounts::set_user_active(std::int64_t user_id, bool active) const {
    sql::Database db = connect();
    sql::Transaction tx(db);
    if (postgres(db)) {
        sql::Statement st(db, "SELECT dr_set_active(?, ?)");
        st.bind(1, user_id);
        st.bind(2, active ? 1 : 0);
        st.executeStep();
    } else {
        // get_user asks for is_active = 1, so a 0 here stops further sign-ins while the row, its
        // password and its keys stay as they are. Setting it back to 1 needs no new password.
        sql::Statement st(db, "UPDATE users SET is_active = ? WHERE id = ?");
        st.bind(1, active ? 1 : 0);
        st.bind(2, user_id);
        st.exec();
    }
    tx.commit();
    return true;
}

std::optional<std::string> Accounts::connected_role() const {
    sql::Database db = connect();
    if (db.backend() != sql::Backend::postgresql) {
        return std::nullopt;
    }
    // session_user is the role that logged in; unlike current_user it does not change under SET
    // ROLE or inside a SECURITY DEFINER function.
    sql::Statement st(db, "SELECT session_user");
    st.executeStep();
    return st.getColumn(0).getString();
}

}  // namespace database
