// What a document of a signed item prints of its sign-off, and the check of
// a payload read back from such a document.

#include "store/sign_off.hpp"

#include "store/project_info.hpp"
#include "store/sign_off_internal.hpp"
#include "store/store_internal.hpp"

#include "calendar/date_utils.hpp"

#include <map>
#include <utility>

namespace database {
using internal::bind_text;
namespace soi = sign_off_internal;

namespace {

// The signatures the current edit stands on: its last submission and the
// approvals after it, unless it was returned since.
std::vector<SignOffStep> live_signatures(const SignOffStatus& status) {
    // Replays the history oldest first, so what remains at the end is the newest unbroken run.
    // With submit, consultant's approve, employer's return, submit, the list goes 1, 2, 0, 1 and
    // only the second submission is left. Needs the void_ marks that derive_status sets.
    std::vector<SignOffStep> live;
    for (const SignOffStep& step : status.history) {
        if (step.void_) {
            continue;
        }
        if (step.action == StepAction::send_back) {
            live.clear();
        } else if (step.action == StepAction::submit) {
            live.clear();
            // A submission starts the list afresh, because earlier approvals were given to an
            // earlier submission.
            live.push_back(step);
        } else if (step.action == StepAction::approve && !live.empty()) {
            // An approval counts only on top of a submission; with none before it in the list
            // there is nothing it could stand on.
            live.push_back(step);
        }
    }
    return live;
}

// The order here is the order in which printed() lays out the blocks. A diary day gets no employer
// block, as the consultant's approval already completes it.
std::vector<Party> parties_of(SignedKind kind) {
    if (kind == SignedKind::site_day) {
        return {Party::contractor, Party::consultant};
    }
    return {Party::contractor, Party::consultant, Party::employer};
}

// Gives the organisation first and the representative second, the order in which printed() unpacks
// them. Party::none yields two empty strings.
std::pair<std::string, std::string> party_names(const ProjectInfo& info, Party party) {
    switch (party) {
        case Party::contractor:
            return {info.contractor, info.contractor_representative};
        case Party::consultant:
            return {info.consultant, info.consultant_representative};
        case Party::employer:
            return {info.employer, info.employer_representative};
        case Party::none:
            break;
    }
    return {};
}

// Takes retired keys too: a signature made before its key was retired must still find that key by
// id.
std::map<std::int64_t, std::string> public_keys_by_id(sql::Connection& db) {
    sql::Statement st(db, "SELECT id, public_key FROM account_keys");
    std::map<std::int64_t, std::string> keys;
    while (st.executeStep()) {
        keys[st.getColumn(0).getInt64()] = st.getColumn(1).getString();
    }
    return keys;
}

// A reading transaction that sees one state of the project throughout.
void read_one_state(sql::Connection& db) {
    // By default PostgreSQL gives each statement its own snapshot, so a step recorded between two
    // reads could show in one and not the other. The level can only be set before the
    // transaction's first query, so call this right after opening it.
    if (db.backend() == sql::Backend::postgresql) {
        db.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    }
}

}  // namespace

// Works on the current edit whatever item.edit says, since the status is read by kind and key
// alone. The blocks are filled for every party of the kind, signed or not; the payload and QR text
// follow only if the content can be read.
PrintedSignOff SignOff::printed(const SignedItem& item) const {
    sql::Connection db = connect();
    sql::Transaction tx(db);  // one reading of the steps, the keys and the content
    read_one_state(db);
    const SignOffStatus status = soi::read_status(db, item.kind, item.key);
    const std::vector<SignOffStep> live = live_signatures(status);
    const ProjectInfo info = read_project_info(db);

    PrintedSignOff printed;
    // Minutes signed by contractor and consultant are only checked, so they still print as a draft
    // until the employer approves.
    printed.draft = status.state != SignOffState::approved;
    for (Party party : parties_of(item.kind)) {
        PrintedSignature block;
        block.party = party;
        std::tie(block.organisation, block.representative) = party_names(info, party);
        // There is no break on a match: should a party have several live steps, the last one fills
        // the block.
        for (const SignOffStep& step : live) {
            if (step.party != party) {
                continue;
            }
            block.is_signed = true;
            block.signer = step.full_name.empty() ? step.username : step.full_name;
            block.signed_at = date_utils::timestamp_to_jalali_display(step.at);
            block.short_code = signing::short_code(step.signature);
            block.image_png = soi::read_signature_image(db, step.username);
        }
        printed.blocks.push_back(std::move(block));
    }

    const std::optional<signing::SignedContent> content = soi::read_content(db, status.item);
    // Without content there is no digest to print, so the document keeps its blocks but has an
    // empty payload and no QR code.
    if (!content) {
        return printed;
    }
    signing::Payload payload;
    payload.item = status.item;
    // This digest is computed from the content as it is now, while each signature below carries
    // the digest recorded with its step.
    payload.digest = signing::content_digest(*content);
    payload.lines = content->lines;
    const std::map<std::int64_t, std::string> keys = public_keys_by_id(db);
    for (const SignOffStep& step : live) {
        signing::PayloadSignature signature;
        signature.action = step.action;
        signature.username = step.username;
        signature.full_name = step.full_name;
        signature.party = step.party;
        signature.at = step.at;
        signature.digest = step.digest;
        // A step whose key_id is 0 or has no key row goes out with an empty public key rather than
        // being dropped.
        if (const auto key = keys.find(step.key_id); key != keys.end()) {
            signature.public_key = key->second;
        }
        signature.signature = step.signature;
        payload.signatures.push_back(std::move(signature));
    }
    printed.payload_json = signing::to_json(payload);
    printed.qr_text = signing::qr_text(payload);
    return printed;
}

// Only gathers what signing::check compares: the payload, the project's keys, the recorded history
// and the content as stored now, which may be absent.
signing::CheckResult SignOff::check(const signing::Payload& payload) const {
    const std::vector<PublicKeyRow> keys = public_keys();
    sql::Connection db = connect();
    sql::Transaction tx(db);
    read_one_state(db);
    // The existence query is skipped by passing true, because only the history is used from this
    // status. derive_status is still needed, as read_steps alone leaves every step unmarked as
    // void.
    const SignOffStatus status =
        soi::derive_status(payload.item.kind, payload.item.key,
                           soi::read_steps(db, payload.item.kind, payload.item.key), true);
    const std::optional<signing::SignedContent> current = soi::read_content(db, payload.item);
    return signing::check(payload, keys, status.history, current);
}

}  // namespace database
