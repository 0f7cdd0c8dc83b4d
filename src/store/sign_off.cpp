// The sign-off's parties and signature pictures.

#include "store/sign_off.hpp"
#include "store/sign_off_internal.hpp"

#include "store/corrections_internal.hpp"
#include "store/report_rules.hpp"
#include "store/sign_off_accounts.hpp"
#include "store/store_internal.hpp"

#include <QByteArray>

namespace database {
using corrections_internal::answer;
using internal::bind_text;

namespace sign_off_accounts {

namespace {

// Reads the columns by position, in the order ACCOUNT_COLUMNS selects them. At most one row is
// taken; without a row the account does not exist and the caller gets nothing.
std::optional<StoredAccount> read_one(sql::Statement& st) {
    if (!st.executeStep()) {
        return std::nullopt;
    }
    return StoredAccount{st.getColumn(0).getInt64(), st.getColumn(1).getString(),
                         st.getColumn(2).getString(), st.getColumn(3).getInt64(),
                         st.getColumn(4).getInt64() != 0};
}

// The column order must match the indexes in read_one, and the closing space lets each caller
// append its WHERE.
constexpr const char* ACCOUNT_COLUMNS =
    "SELECT id, username, full_name, user_level, is_active FROM users ";

}  // namespace

std::optional<StoredAccount> read_account(sql::Connection& db, std::int64_t user_id) {
    sql::Statement st(db, std::string(ACCOUNT_COLUMNS) + "WHERE id = ?");
    st.bind(1, user_id);
    return read_one(st);
}

std::optional<StoredAccount> read_account(sql::Connection& db, std::string_view username) {
    sql::Statement st(db, std::string(ACCOUNT_COLUMNS) + "WHERE username = ?");
    bind_text(st, 1, username);
    return read_one(st);
}

// An account without a row and a stored code that read_party does not recognise both count as
// Party::none.
Party read_party_of(sql::Connection& db, std::string_view username) {
    sql::Statement st(db, "SELECT party FROM account_parties WHERE username = ?");
    bind_text(st, 1, username);
    if (!st.executeStep()) {
        return Party::none;
    }
    return read_party(st.getColumn(0).text()).value_or(Party::none);
}

// PostgreSQL goes by user_id, SQLite by username, so a caller passes both for the same account.
// There is no transaction in here: the caller's own must hold the delete and the insert together,
// or a failure between them would lose the party.
void write_party(sql::Connection& db, std::int64_t user_id, std::string_view username,
                 Party party) {
    if (db.backend() == sql::Backend::postgresql) {
        sql::Statement st(db, "SELECT dr_set_party(?, ?)");
        st.bind(1, user_id);
        bind_text(st, 2, party_code(party));
        // The function is selected for its effect, so the step has to run though its result is not
        // read.
        st.executeStep();
        return;
    }
    // Deleting first leaves one row per account after a change, and makes Party::none simply the
    // absence of a row.
    sql::Statement remove(db, "DELETE FROM account_parties WHERE username = ?");
    bind_text(remove, 1, username);
    remove.exec();
    if (party == Party::none) {
        return;
    }
    sql::Statement insert(db, "INSERT INTO account_parties (username, party) VALUES (?, ?)");
    bind_text(insert, 1, username);
    bind_text(insert, 2, party_code(party));
    insert.exec();
}

}  // namespace sign_off_accounts

namespace {

// The acting account as stored now: active, and an administrator when asked.
bool acting_administrator(sql::Connection& db, const Actor& actor) {
    const auto stored = sign_off_accounts::read_account(db, actor.id);
    // Both levels must qualify: the one the actor came with and the one stored now. Someone
    // demoted or deactivated since signing in is refused, although actor.level still says
    // administrator.
    return report_rules::is_administrator(actor.level) && stored && stored->active &&
           report_rules::is_administrator(stored->level);
}

bool is_png(const std::string& bytes) {
    static constexpr char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    // Eight bytes are compared, which leaves out the literal's closing zero, and at least one byte
    // must follow them.
    return bytes.size() > 8 && bytes.compare(0, 8, SIGNATURE, 8) == 0;
}

}  // namespace

Party SignOff::party_of(std::string_view username) const {
    sql::Connection db = connect();
    return sign_off_accounts::read_party_of(db, username);
}

ChangeResult SignOff::set_party(const Actor& actor, std::int64_t user_id, Party party) const {
    sql::Connection db = connect();
    // On SQLite IMMEDIATE takes the write lock before the first read, so the administrator check
    // and the account found below still hold when the party is written.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    if (!acting_administrator(db, actor)) {
        return answer(Outcome::refused, Reason::administrator_only);
    }
    const auto account = sign_off_accounts::read_account(db, user_id);
    if (!account) {
        return answer(Outcome::not_found, Reason::none);
    }
    sign_off_accounts::write_party(db, user_id, account->username, party);
    tx.commit();
    return answer(Outcome::done, Reason::party_set);
}

ChangeResult SignOff::set_signature_image(const Actor& actor, std::string_view username,
                                          const std::string& png) const {
    // Empty bytes are let through because they mean clearing the picture.
    if (!png.empty() && !is_png(png)) {
        return answer(Outcome::refused, Reason::signature_image_not_png);
    }
    sql::Connection db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    const auto actor_row = sign_off_accounts::read_account(db, actor.id);
    // Ownership is decided by the stored row of actor.id, not by a name the caller supplies. An
    // inactive account fails here and again in acting_administrator, so it can't change even its
    // own picture.
    const bool own = actor_row && actor_row->active && actor_row->username == username;
    if (!own && !acting_administrator(db, actor)) {
        return answer(Outcome::refused, Reason::administrator_only);
    }
    if (!sign_off_accounts::read_account(db, username)) {
        return answer(Outcome::not_found, Reason::none);
    }
    // The old picture goes in either case; with empty bytes nothing is inserted afterwards, which
    // is how clearing works.
    sql::Statement remove(db, "DELETE FROM signature_images WHERE username = ?");
    bind_text(remove, 1, username);
    remove.exec();
    if (!png.empty()) {
        sql::Statement insert(db, "INSERT INTO signature_images (username, image) VALUES (?, ?)");
        bind_text(insert, 1, username);
        const QByteArray bytes(png.data(), static_cast<qsizetype>(png.size()));
        // The picture is bound as text, so its bytes are stored as base64; read_signature_image
        // decodes them again, and the two must change together.
        bind_text(insert, 2, bytes.toBase64().toStdString());
        insert.exec();
    }
    tx.commit();
    return answer(Outcome::done, Reason::signature_image_saved);
}

// Works on the caller's connection, so it can be part of a larger read; an empty result means that
// no picture is stored.
std::string sign_off_internal::read_signature_image(sql::Connection& db,
                                                    std::string_view username) {
    sql::Statement st(db, "SELECT image FROM signature_images WHERE username = ?");
    bind_text(st, 1, username);
    if (!st.executeStep()) {
        return {};
    }
    const std::string text = st.getColumn(0).getString();
    return QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
}

std::string SignOff::signature_image(std::string_view username) const {
    sql::Connection db = connect();
    return sign_off_internal::read_signature_image(db, username);
}

}  // namespace database
