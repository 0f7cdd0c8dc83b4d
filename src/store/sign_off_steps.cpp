// The steps of the sign-off: each the signed-in person's own act, checked
// and recorded in one writing transaction; and where items stand.

#include "store/sign_off.hpp"

#include "store/change_feed.hpp"
#include "store/connection_string.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "store/sign_off_accounts.hpp"
#include "store/sign_off_internal.hpp"
#include "store/sign_off_keys.hpp"
#include "store/store_internal.hpp"

#include <algorithm>
#include <utility>

namespace database {
using internal::bind_text;
namespace soi = sign_off_internal;

namespace {

// Leaves result.status at its default; act fills it in on the refusals where it has already read
// the item's status.
StepResult refused(Reason reason, Outcome outcome = Outcome::refused) {
    StepResult result;
    result.outcome = outcome;
    result.notice.reason = reason;
    return result;
}

// Whether `password` is the account's now: on SQLite against its stored
// form; on PostgreSQL the server checks it, as at login.
bool password_matches(const Session& session, sql::Connection& db, std::string_view username,
                      std::string_view password) {
    if (password.empty()) {
        return false;
    }
    // The connection attempt itself is the check: returning without an exception means the server
    // accepted the password.
    if (db.backend() == sql::Backend::postgresql) {
        try {
            session.project().connect_as(std::string(username), std::string(password));
            return true;
        } catch (const sql::Exception& e) {
            // The code alone says only that no connection was made, so the message is examined as
            // well. Anything but a refused login, such as an unreachable server, is thrown on
            // instead of being reported as a wrong password.
            if (e.code() == "08001" && sql::connection_string::is_login_refusal(e.what())) {
                return false;
            }
            throw;
        }
    }
    sql::Statement st(db, "SELECT password FROM users WHERE username = ? AND is_active = 1");
    bind_text(st, 1, username);
    // A missing and a deactivated account both give no row here and so fail like a wrong password.
    if (!st.executeStep()) {
        return false;
    }
    return verify_password(st.getColumn(0).getString(), password);
}

// The submission the current edit's approvals stand on: its last one.
const SignOffStep* live_submission(const SignOffStatus& status) {
    // The history runs oldest first, so the last match wins. The pointer points into
    // status.history and holds only while that status is neither moved nor changed; null means the
    // current edit has no submission.
    const SignOffStep* found = nullptr;
    for (const SignOffStep& step : status.history) {
        if (!step.void_ && step.action == StepAction::submit) {
            found = &step;
        }
    }
    return found;
}

SignOffStatus status_on(sql::Connection& db, SignedKind kind, std::string_view key) {
    return soi::read_status(db, kind, key);
}

std::int64_t insert_step(sql::Connection& db, const SignOffStep& step) {
    sql::Statement st(db,
                      "INSERT INTO sign_off_steps (kind, item_key, edit, action, username, "
                      "full_name, party, at, remark, digest, signature, key_id) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    bind_text(st, 1, signed_kind_code(step.item.kind));
    bind_text(st, 2, step.item.key);
    st.bind(3, step.item.edit);
    bind_text(st, 4, step_action_code(step.action));
    bind_text(st, 5, step.username);
    bind_text(st, 6, step.full_name);
    bind_text(st, 7, party_code(step.party));
    bind_text(st, 8, step.at);
    bind_text(st, 9, step.remark);
    bind_text(st, 10, step.digest);
    bind_text(st, 11, step.signature);
    // Zero stands for no key and is stored as NULL, which read_steps turns back into 0.
    if (step.key_id != 0) {
        st.bind(12, step.key_id);
    } else {
        st.bind(12);
    }
    st.executeStep();
    const std::int64_t id = st.getColumn(0).getInt64();
    while (st.executeStep()) {
        // to the end, so that RETURNING's write completes
    }
    return id;
}

// Whether `party` at `level` may take `action` now: the party's turn first,
// then the level (submitting is recording: a viewer records nothing).
Reason turn_refusal(const SignOffStatus& status, StepAction action, Party party,
                    std::int64_t level) {
    const Reason reason = soi::step_refusal(status, action, party);
    // The level matters only for a submission whose turn it is. An account of level 0 may
    // therefore approve, return or reopen if its party has the turn, but not submit.
    if (reason != Reason::none || action != StepAction::submit || level >= 1) {
        return reason;
    }
    return status.item.kind == SignedKind::site_day ? Reason::may_not_change_reports
                                                    : Reason::may_not_record_minutes;
}

}  // namespace

// Answers in advance whether a step would be open to a party, without password or remark.
// Existence is asked first here and the level comes from the session; act takes the level from the
// stored account and checks existence after the turn.
Reason SignOff::refusal(const SignOffStatus& status, StepAction action, Party party) const {
    if (!status.exists) {
        return Reason::signed_item_not_found;
    }
    return turn_refusal(status, action, party, session().level());
}

// Confirms the person, then the turn, the remark and the record, then signs and inserts.
// insert_step comes after the last refusal, so a refused request records no step.
StepResult SignOff::act(const StepRequest& request) const {
    const std::optional<UserRow>& account = session().account();
    if (!account) {
        return refused(Reason::wrong_password);
    }
    const SignedItem& item = request.item;
    sql::Connection db = connect();
    // IMMEDIATE takes SQLite's write lock at the start, so the state judged below cannot be
    // changed by another writer before the step is inserted.
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // The account is read again, and from here on its stored row, not the session's copy, supplies
    // the active flag, name and level.
    const auto stored = sign_off_accounts::read_account(db, account->username);
    if (!stored || !stored->active ||
        !password_matches(session(), db, account->username, request.password)) {
        return refused(Reason::wrong_password);
    }
    const Party party = sign_off_accounts::read_party_of(db, stored->username);
    if (party == Party::none) {
        return refused(Reason::no_party);
    }
    // Before reading the state and the content: no write that the step
    // would lock is on its way meanwhile (PostgreSQL; SQLite's writers take
    // turns anyway).
    soi::lock_steps_for_writing(db);
    SignOffStatus status = status_on(db, item.kind, item.key);
    // The turn is judged before existence, so approving an unrecorded item without steps is out of
    // turn, as it counts as a draft. Not found is reported only for a step that would otherwise be
    // allowed.
    if (const Reason reason = turn_refusal(status, request.action, party, stored->level);
        reason != Reason::none) {
        StepResult result = refused(reason);
        result.status = std::move(status);
        return result;
    }
    const bool needs_remark =
        request.action == StepAction::send_back || request.action == StepAction::reopen;
    // Trimming first makes a remark of blanks count as empty. For a submission or an approval the
    // remark is an optional note and may be empty.
    const std::string remark = internal::trim_blanks(request.remark);
    if (needs_remark && remark.empty()) {
        StepResult result = refused(Reason::remark_required);
        result.status = std::move(status);
        return result;
    }
    if (!status.exists) {
        StepResult result = refused(Reason::signed_item_not_found, Outcome::not_found);
        result.status = std::move(status);
        return result;
    }

    SignOffStep step;
    // The edit comes from the status, not from the request. Reopening edit 1 is thus stored with
    // edit 1, and the submission after it with edit 2.
    step.item = SignedItem{item.kind, item.key, status.item.edit};
    step.action = request.action;
    step.username = stored->username;
    step.full_name = stored->full_name;
    step.party = party;
    step.at = sign_off_keys::now_text(db);
    step.remark = remark;
    // Only these two steps are signed. A return or reopen keeps an empty digest and signature and
    // a key_id of 0.
    if (request.action == StepAction::submit || request.action == StepAction::approve) {
        const std::optional<signing::SignedContent> content = soi::read_content(db, step.item);
        if (!content) {
            return refused(Reason::signed_item_not_found, Outcome::not_found);
        }
        step.digest = signing::content_digest(*content);
        if (request.action == StepAction::approve) {
            const SignOffStep* submission = live_submission(status);
            // An approval must be of exactly what was submitted. If the content now hashes
            // differently from the submission's digest, or there is no live submission, the step
            // is refused as stale.
            if (!submission || submission->digest != step.digest) {
                StepResult result = refused(Reason::signed_record_locked, Outcome::stale);
                result.status = std::move(status);
                return result;
            }
        }
        std::optional<sign_off_keys::OpenedKey> key =
            sign_off_keys::open_live_key(db, step.username, request.password);
        if (!key) {
            // The password is the account's, yet no key of it opens with it
            // (none made yet, or one sealed before an outside change): a new
            // key under this password takes its place.
            sign_off_keys::replace_key(db, step.username, request.password);
            key = sign_off_keys::open_live_key(db, step.username, request.password);
            // If even the fresh key cannot be opened, the step is refused rather than recorded
            // unsigned.
            if (!key) {
                return refused(Reason::wrong_password);
            }
        }
        // Set before the signature, because the signed message is built from the step as it stands
        // then; the fields filled above must not change between signing and inserting.
        step.key_id = key->id;
        step.signature =
            signing::to_hex(signing::sign(signing::step_message(step), key->secret_key));
    }
    insert_step(db, step);
    // The change is named by kind and key, for example "minutes/001".
    notify_change(db, ChangeKind::sign_off,
                  std::string(signed_kind_code(item.kind)) + "/" + item.key);
    StepResult result;
    result.outcome = Outcome::done;
    result.notice.reason = Reason::step_recorded;
    result.notice.name = std::string(signed_kind_code(item.kind));
    result.notice.detail = item.key;
    result.notice.date = step.at;
    // Read again inside the transaction so that it includes the new step: after a reopen the
    // caller gets the next edit as a draft, with the earlier steps void.
    result.status =
        soi::derive_status(item.kind, item.key, soi::read_steps(db, item.kind, item.key), true);
    // Comes last, so that the caller is told of a recorded step only once the commit has
    // succeeded.
    tx.commit();
    return result;
}

// item.edit plays no part: the answer is for the current edit, with the steps of all edits in its
// history.
SignOffStatus SignOff::status(const SignedItem& item) const {
    sql::Connection db = connect();
    return status_on(db, item.kind, item.key);
}

// Each party waits on one state, and the items in that state are found by replaying the steps of
// every item that has any. Nobody signed in, or an account without a party, gives an empty list.
std::vector<PendingItem> SignOff::pending() const {
    const std::optional<UserRow>& account = session().account();
    if (!account) {
        return {};
    }
    sql::Connection db = connect();
    const Party party = sign_off_accounts::read_party_of(db, account->username);
    SignOffState awaited = SignOffState::draft;
    switch (party) {
        case Party::contractor:
            // Only returned items are listed for the contractor; a draft, even one left by a
            // reopen, is not.
            awaited = SignOffState::returned;
            break;
        case Party::consultant:
            awaited = SignOffState::submitted;
            break;
        case Party::employer:
            awaited = SignOffState::checked;
            break;
        case Party::none:
            return {};
    }
    std::vector<std::pair<SignedKind, std::string>> items;
    {
        // The inner block ends this statement before read_steps runs its own queries on the same
        // connection. Rows of a kind that read_signed_kind does not know are passed over.
        sql::Statement st(db, "SELECT DISTINCT kind, item_key FROM sign_off_steps");
        while (st.executeStep()) {
            if (const auto kind = read_signed_kind(st.getColumn(0).text())) {
                items.emplace_back(*kind, st.getColumn(1).getString());
            }
        }
    }
    std::vector<PendingItem> found;
    for (const auto& [kind, key] : items) {
        SignOffStatus status = soi::derive_status(kind, key, soi::read_steps(db, kind, key), true);
        // The check for an empty history also guards the call to back() below.
        if (status.state != awaited || status.history.empty()) {
            continue;
        }
        found.push_back(
            PendingItem{status.item, status.state, status.remark, status.history.back().at});
    }
    // Longest waiting first. Timestamps written as "YYYY-MM-DD HH:MM:SS" sort by time when
    // compared as text, and the stable sort keeps the query's order for equal ones.
    std::stable_sort(found.begin(), found.end(),
                     [](const PendingItem& a, const PendingItem& b) { return a.since < b.since; });
    return found;
}

std::optional<signing::SignedContent> SignOff::content(const SignedItem& item) const {
    sql::Connection db = connect();
    SignedItem asked = item;
    // 0 is replaced by the current edit before reading; any other edit number is passed on as
    // given.
    if (asked.edit == 0) {
        asked.edit = status_on(db, item.kind, item.key).item.edit;
    }
    return soi::read_content(db, asked);
}

}  // namespace database
