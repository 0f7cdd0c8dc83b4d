#pragma once
// The sign-off of the three parties, as plain records: who belongs to which
// party, what is signed (a diary day, a recorded minutes, a recorded
// statement), each step of its flow, and what a document prints of it.
//
// The flow of an item, one edit at a time:
//   a diary day:            draft → submitted → approved
//   minutes and statements: draft → submitted → checked (the consultant's
//                           approval) → approved (the employer's)
// The contractor submits; the consultant approves or returns a submitted
// item; the employer approves (or returns) a checked one. A returned item is
// the contractor's again. The consultant alone reopens a checked or approved
// item, with a reason: its signatures are void from then on and its next
// submission is the next edit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {

// The party an account belongs to, beside its level; none until an
// administrator sets one.
enum class Party { none, contractor, consultant, employer };
// "contractor", "consultant", "employer" ("" for none): the stored code and
// the tool's word.
inline std::string_view party_code(Party party) {
    switch (party) {
        case Party::contractor:
            return "contractor";
        case Party::consultant:
            return "consultant";
        case Party::employer:
            return "employer";
        case Party::none:
            break;
    }
    return "";
}
inline std::optional<Party> read_party(std::string_view code) {
    for (Party party : {Party::contractor, Party::consultant, Party::employer})
        if (code == party_code(party))
            return party;
    return std::nullopt;
}

enum class SignedKind { site_day, minutes, statement };
// "site-day", "minutes", "statement": the stored code and the tool's word.
inline std::string_view signed_kind_code(SignedKind kind) {
    switch (kind) {
        case SignedKind::site_day:
            return "site-day";
        case SignedKind::minutes:
            return "minutes";
        case SignedKind::statement:
            return "statement";
    }
    return "";
}
inline std::optional<SignedKind> read_signed_kind(std::string_view code) {
    for (SignedKind kind : {SignedKind::site_day, SignedKind::minutes, SignedKind::statement})
        if (code == signed_kind_code(kind))
            return kind;
    return std::nullopt;
}

// One signed item. `key` is a diary day's Gregorian date ("YYYY-MM-DD"), a
// minutes number as recorded ("001") or a statement's number as decimal
// text. `edit` counts from 1; 0 asks for the current edit.
struct SignedItem {
    SignedKind kind = SignedKind::site_day;
    std::string key;
    std::int64_t edit = 0;
    bool operator==(const SignedItem&) const = default;
};

enum class StepAction { submit, approve, send_back, reopen };
// "submit", "approve", "return", "reopen".
inline std::string_view step_action_code(StepAction action) {
    switch (action) {
        case StepAction::submit:
            return "submit";
        case StepAction::approve:
            return "approve";
        case StepAction::send_back:
            return "return";
        case StepAction::reopen:
            return "reopen";
    }
    return "";
}
inline std::optional<StepAction> read_step_action(std::string_view code) {
    for (StepAction action :
         {StepAction::submit, StepAction::approve, StepAction::send_back, StepAction::reopen})
        if (code == step_action_code(action))
            return action;
    return std::nullopt;
}

enum class SignOffState {
    draft,      // nothing submitted in this edit yet
    submitted,  // the contractor's submission awaits the consultant
    returned,   // sent back to the contractor with a remark
    checked,    // minutes or statement approved by the consultant, awaiting the employer
    approved    // fully approved: locked
};

// One recorded step: the history of an item is its steps in order.
struct SignOffStep {
    std::int64_t id = 0;
    SignedItem item;  // with the edit the step belongs to
    StepAction action = StepAction::submit;
    std::string username;
    std::string full_name;
    Party party = Party::none;
    std::string at;      // stored timestamp "YYYY-MM-DD HH:MM:SS" (local time)
    std::string remark;  // a return's remark, a reopen's reason, or an optional note
    // A submission's and an approval's signature: the digest of the item's
    // content and the Ed25519 signature (hex) of the step's message, made
    // with the key `key_id`.
    std::string digest;
    std::string signature;
    std::int64_t key_id = 0;
    bool void_ = false;  // a later reopen voided it
};

// Where an item stands.
struct SignOffStatus {
    SignedItem item;  // `edit` is the current edit
    SignOffState state = SignOffState::draft;
    bool exists = false;  // the day, minutes or statement is recorded at all
    // Every step of every edit, oldest first.
    std::vector<SignOffStep> history;
    // The remark of the return that made it `returned`.
    std::string remark;
    // Submitted, checked or approved: nothing of it changes.
    bool locked() const {
        return state == SignOffState::submitted || state == SignOffState::checked ||
               state == SignOffState::approved;
    }
};

// One entry of a person's queue: what awaits their step.
struct PendingItem {
    SignedItem item;
    SignOffState state = SignOffState::draft;
    std::string remark;  // a returned item's remark
    std::string since;   // when its last step was recorded
};

// A public key of the project: whose, and since when. A retired key (an
// account whose password was set by someone else, so that its sealed key
// could not be opened again) still checks the signatures it made.
struct PublicKeyRow {
    std::int64_t id = 0;
    std::string username;
    std::string public_key;  // hex, 32 bytes
    std::string created_at;
    std::string retired_at;  // empty while in use
};

// --- what a document prints ---------------------------------------------

// One signature block: the party's title, organisation and representative,
// and, once signed, the signer's name, the Jalali date and time and a short
// verification code.
struct PrintedSignature {
    Party party = Party::none;
    std::string title;         // "پیمانکار", "ناظر مقیم", "کارفرما"
    std::string organisation;  // from the project's particulars; may be empty
    std::string representative;
    bool is_signed = false;
    std::string signer;      // full name of the signer
    std::string signed_at;   // Jalali "۱۴۰۵/۱۰/۱۲ ۱۴:۳۰" as printed
    std::string short_code;  // e.g. "7F3A-91C2"
    std::string image_png;   // the signer's signature picture; may be empty
};

// What a document of a signed item carries besides its content.
struct PrintedSignOff {
    bool draft = true;  // not fully approved: "پیش‌نویس" across each page
    std::vector<PrintedSignature> blocks;  // right to left
    std::string qr_text;                   // what the QR code encodes; no QR when empty
    std::string payload_json;              // attached to the PDF for checking it later
};

}  // namespace database
