// Where a signed item stands, from its steps: the one reading of the flow,
// used by every step and lock of the store.

#include "store/sign_off_internal.hpp"

#include <charconv>
#include <utility>

namespace database::sign_off_internal {

// Ordering by id gives the steps in the order they were added, which derive_status relies on when
// it replays them. The void_ flag is not stored and stays false here until derive_status sets it.
std::vector<SignOffStep> read_steps(sql::Connection& db, SignedKind kind, std::string_view key) {
    sql::Statement st(db,
                      "SELECT id, edit, action, username, full_name, party, at, remark, digest, "
                      "signature, key_id FROM sign_off_steps WHERE kind = ? AND item_key = ? "
                      "ORDER BY id");
    st.bind(1, signed_kind_code(kind));
    st.bind(2, key);
    std::vector<SignOffStep> steps;
    while (st.executeStep()) {
        SignOffStep step;
        step.id = st.getColumn(0).getInt64();
        step.item = SignedItem{kind, std::string(key), st.getColumn(1).getInt64()};
        // The table's CHECK admits just the four codes that read_step_action knows, so the
        // fallback does not come into play for rows that passed it.
        step.action = read_step_action(st.getColumn(2).text()).value_or(StepAction::submit);
        step.username = st.getColumn(3).getString();
        step.full_name = st.getColumn(4).getString();
        step.party = read_party(st.getColumn(5).text()).value_or(Party::none);
        step.at = st.getColumn(6).getString();
        step.remark = st.getColumn(7).getString();
        step.digest = st.getColumn(8).getString();
        step.signature = st.getColumn(9).getString();
        // The counterpart of insert_step, which stores a key_id of 0 as NULL: returns and reopens
        // are unsigned and have no key.
        step.key_id = st.getColumn(10).isNull() ? 0 : st.getColumn(10).getInt64();
        steps.push_back(std::move(step));
    }
    return steps;
}

// Replays the steps from a draft of edit 1, so an empty history gives exactly that. For minutes,
// submit, consultant's approve, reopen, submit runs submitted, checked, draft of edit 2,
// submitted; the first three steps belong to edit 1 and end up void. It trusts the order of the
// history and does not check whether each step was allowed.
SignOffStatus derive_status(SignedKind kind, std::string_view key, std::vector<SignOffStep> history,
                            bool exists) {
    SignOffStatus status;
    status.exists = exists;
    std::int64_t edit = 1;
    SignOffState state = SignOffState::draft;
    std::string remark;
    for (const SignOffStep& step : history) {
        switch (step.action) {
            case StepAction::submit:
                state = SignOffState::submitted;
                remark.clear();
                break;
            case StepAction::approve:
                // A diary day has a single approval, so any approval completes it. For the other
                // kinds only the employer's does; the consultant's leads to checked.
                state = kind == SignedKind::site_day || step.party == Party::employer
                            ? SignOffState::approved
                            : SignOffState::checked;
                break;
            case StepAction::send_back:
                state = SignOffState::returned;
                remark = step.remark;
                break;
            case StepAction::reopen:
                // The current edit is counted from the reopens, not read from the rows: one reopen
                // means edit 2, two mean edit 3.
                ++edit;
                state = SignOffState::draft;
                remark.clear();
                break;
        }
    }
    // A second pass, because the final edit number is known only after the whole replay. A reopen
    // is recorded under the edit it closes, so it becomes void together with that edit's
    // signatures.
    for (SignOffStep& step : history) {
        step.void_ = step.item.edit < edit;
    }
    status.item = SignedItem{kind, std::string(key), edit};
    status.state = state;
    status.remark = std::move(remark);
    status.history = std::move(history);
    return status;
}

// Looks for a row of the table that fits action, state and party. It does not look at
// status.exists or the account's level; callers add those checks.
Reason step_refusal(const SignOffStatus& status, StepAction action, Party party) {
    if (party == Party::none) {
        return Reason::no_party;
    }
    const bool three = status.item.kind != SignedKind::site_day;
    // Who takes each step in which state; the party alone decides, never the level.
    struct Turn {
        StepAction action;
        SignOffState state;
        Party party;
    };
    const Turn turns[] = {
        {StepAction::submit, SignOffState::draft, Party::contractor},
        {StepAction::submit, SignOffState::returned, Party::contractor},
        {StepAction::approve, SignOffState::submitted, Party::consultant},
        {StepAction::send_back, SignOffState::submitted, Party::consultant},
        {StepAction::approve, SignOffState::checked, Party::employer},
        {StepAction::send_back, SignOffState::checked, Party::employer},
        {StepAction::reopen, SignOffState::checked, Party::consultant},
        {StepAction::reopen, SignOffState::approved, Party::consultant},
    };
    bool someone_may = false;
    for (const Turn& turn : turns) {
        if (turn.action != action || turn.state != status.state) {
            continue;
        }
        // The employer has no turn on a diary day, so its rows must neither allow the step nor
        // count as someone else's turn.
        if (turn.party == Party::employer && !three) {
            continue;
        }
        if (turn.party == party) {
            return Reason::none;
        }
        // The step fits the state but belongs to another party. An employer approving submitted
        // minutes gets step_not_yours; anyone approving a draft gets step_out_of_turn, as no row
        // matches.
        someone_may = true;
    }
    return someone_may ? Reason::step_not_yours : Reason::step_out_of_turn;
}

namespace {

// Whether the record of an item is there at all, without reading its content
// (a day's photos are hashed for that): the same conditions as read_content's.
bool item_exists(sql::Connection& db, SignedKind kind, std::string_view key) {
    const char* sql = nullptr;
    switch (kind) {
        case SignedKind::site_day:
            sql = "SELECT 1 FROM site_days WHERE work_date = ?";
            break;
        case SignedKind::minutes:
            // Minutes need both a coverage row and at least one report of the same meeting number;
            // either alone does not count as recorded.
            sql =
                "SELECT 1 FROM minutes_coverage c WHERE c.meeting_number = ? AND EXISTS "
                "(SELECT 1 FROM meeting_reports m WHERE m.meeting_number = c.meeting_number)";
            break;
        case SignedKind::statement: {
            std::int64_t number = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
            // The whole key must be a number that fits 64 bits: "12" passes, while "12a", an empty
            // key or an overflowing one means no such statement, without a query.
            if (error != std::errc() || end != key.data() + key.size()) {
                return false;
            }
            sql::Statement st(db, "SELECT 1 FROM statements WHERE number = ?");
            st.bind(1, number);
            return st.executeStep();
        }
    }
    sql::Statement st(db, sql);
    st.bind(1, key);
    return st.executeStep();
}

}  // namespace

// Joins the replayed steps with the existence check. The two are independent: an item without
// steps may exist as a draft, and one with steps may report exists as false.
SignOffStatus read_status(sql::Connection& db, SignedKind kind, std::string_view key) {
    return derive_status(kind, key, read_steps(db, kind, key), item_exists(db, kind, key));
}

}  // namespace database::sign_off_internal
