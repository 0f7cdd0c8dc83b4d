#pragma once
// What a PDF of a signed item carries for checking it later, and the check
// itself. The payload is attached to the PDF as JSON; the QR code holds a
// compact text of the same record, digest, signers and signatures. Checking
// needs the project's public keys and the item's content as it is now;
// nothing here reads the database (SignOff::check does).

#include "store/sign_off_records.hpp"
#include "store/signing.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace signing {

// A signature as the payload carries it.
struct PayloadSignature {
    database::StepAction action = database::StepAction::approve;
    std::string username;
    std::string full_name;
    database::Party party = database::Party::none;
    std::string at;
    std::string digest;
    std::string public_key;  // hex
    std::string signature;   // hex
};

struct Payload {
    database::SignedItem item;  // with its edit
    std::string digest;         // of `lines` with the item
    std::vector<std::string> lines;
    std::vector<PayloadSignature> signatures;
};

std::string to_json(const Payload& payload);
// Nothing when `json` is no payload of ours.
std::optional<Payload> payload_from_json(std::string_view json);
// The QR code's text: "DRSO1" then the kind, key, edit, digest and, per
// signature, user, party, time and signature, separated by "|".
std::string qr_text(const Payload& payload);

// What a check found, one finding at a time.
enum class Finding {
    signature_valid,         // `username`'s signature matches its key and the payload
    signature_invalid,       // does not match: the payload or the signature was changed
    key_unknown,             // the key is none of the project's for that account
    signature_not_recorded,  // the project holds no such step (forged, or of another project)
    signature_void,          // the project reopened the item after this signature
    record_missing,          // the project has no such item
    record_changed,          // the item's content differs from the payload's
    line_removed,            // a line of the payload the project no longer has (`line`)
    line_added,              // a line the project has that the payload lacks (`line`)
    pages_changed,           // the PDF's pages are not the ones written with the payload (the
                             // reader of the PDF finds this one, not check())
    not_signed               // the PDF carries no sign-off at all
};
// The finding's code, as the wording of the findings reads it (it sees the
// store's record headers only) and as the tool names it: "signature_valid",
// "signature_invalid", "key_unknown", ... , "not_signed" (the enumerators' names).
inline std::string_view finding_code(Finding finding) {
    switch (finding) {
        case Finding::signature_valid:
            return "signature_valid";
        case Finding::signature_invalid:
            return "signature_invalid";
        case Finding::key_unknown:
            return "key_unknown";
        case Finding::signature_not_recorded:
            return "signature_not_recorded";
        case Finding::signature_void:
            return "signature_void";
        case Finding::record_missing:
            return "record_missing";
        case Finding::record_changed:
            return "record_changed";
        case Finding::line_removed:
            return "line_removed";
        case Finding::line_added:
            return "line_added";
        case Finding::pages_changed:
            return "pages_changed";
        case Finding::not_signed:
            return "not_signed";
    }
    return "";
}
struct CheckLine {
    Finding finding = Finding::signature_valid;
    std::string username;
    std::string line;
};
struct CheckResult {
    std::vector<CheckLine> lines;
    // Every signature valid, recorded and live, the record unchanged and the
    // pages as written.
    bool ok() const;
};

// Checks `payload` against the project's keys, its recorded steps of the
// item and the item's content now (nothing when the project lacks it).
CheckResult check(const Payload& payload, const std::vector<database::PublicKeyRow>& keys,
                  const std::vector<database::SignOffStep>& recorded,
                  const std::optional<SignedContent>& current);

}  // namespace signing
