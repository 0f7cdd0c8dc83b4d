#pragma once
// The sign-off as a feature of the session (Session::sign_off()): the
// parties of the accounts, their keys, the steps of the flow and the locks
// they put on what is signed. Every step is the signed-in person's own: the
// store checks the person's password, party and the item's state inside the
// transaction that records the step, and on PostgreSQL the server refuses a
// step whose person or party is not the connected login's.

#include "store/feature.hpp"
#include "store/outcome_records.hpp"
#include "store/sign_off_payload.hpp"
#include "store/sign_off_records.hpp"
#include "store/signing.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace database {

// The tables of the sign-off on SQLite (create_tables creates them; on
// PostgreSQL the upgrade does, with the server's rules).
const std::vector<const char*>& sign_off_table_definitions();

struct StepRequest {
    SignedItem item;  // edit 0: the current edit
    StepAction action = StepAction::submit;
    std::string password;  // the signed-in person's, asked again for every step
    std::string remark;    // required to return (the remark) and to reopen (the reason)
};

struct StepResult {
    Outcome outcome = Outcome::refused;  // done, refused or not_found
    Notice notice;                       // why it was refused
    SignOffStatus status;                // the item after the step
};

class SignOff : public Feature {
public:
    using Feature::Feature;

    // --- parties ---
    Party party_of(std::string_view username) const;
    // Administrators only (checked in the writing transaction); on
    // PostgreSQL also the login's membership of the party's group role.
    ChangeResult set_party(const Actor& actor, std::int64_t user_id, Party party) const;

    // --- keys ---
    // Makes the signed-in account's key pair when it has none, sealing its
    // secret key under `password` (which must be the account's).
    void ensure_key(std::string_view username, std::string_view password) const;
    // The account's own password changed from `old_password`: its sealed key
    // is sealed again under `new_password`, so the key stays.
    void reseal_key(std::string_view username, std::string_view old_password,
                    std::string_view new_password) const;
    // Someone else set the account's password: its key is retired (it still
    // checks what it signed) and a new one made under `new_password`.
    void replace_key(std::string_view username, std::string_view new_password) const;
    std::vector<PublicKeyRow> public_keys() const;

    // The signature picture printed in an account's blocks (PNG bytes; empty
    // clears it). An account sets its own; an administrator any.
    ChangeResult set_signature_image(const Actor& actor, std::string_view username,
                                     const std::string& png) const;
    std::string signature_image(std::string_view username) const;

    // --- the flow ---
    // One step by the signed-in account.
    StepResult act(const StepRequest& request) const;
    // Whether `party` (the signed-in account's, at its level) may take
    // `action` on an item in `status`: Reason::none when it may; otherwise
    // the reason act() would refuse it for (the password aside).
    Reason refusal(const SignOffStatus& status, StepAction action, Party party) const;
    SignOffStatus status(const SignedItem& item) const;
    // What awaits the signed-in account's step, and, for the contractor,
    // what was returned; oldest first.
    std::vector<PendingItem> pending() const;
    // The item's canonical content as it is now; nothing when it is not
    // recorded.
    std::optional<signing::SignedContent> content(const SignedItem& item) const;

    // What a document of the item prints besides its content: the blocks,
    // the draft mark, the QR text and the attached payload.
    PrintedSignOff printed(const SignedItem& item) const;
    // Checks a payload read from a PDF against the project.
    signing::CheckResult check(const signing::Payload& payload) const;
};

}  // namespace database
