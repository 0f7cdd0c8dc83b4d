// The payload a PDF of a signed item carries (JSON), its QR text, and the
// check of a payload against the project.

#include "store/sign_off_payload.hpp"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace signing {

namespace {

// payload_from_json demands exactly this format and version, so changing either makes payloads in
// PDFs already written unreadable.
constexpr const char* payload_format = "daily-report-sign-off";
constexpr int payload_version = 1;

// The length is passed along because a string_view need not end in a zero byte.
QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of `object[name]`, when it is a string.
std::optional<std::string> text_field(const QJsonObject& object, const char* name) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

// JSON numbers arrive as doubles. 2.0 gives 2, while 1.5 is refused because its floor is 1. The
// bound of 9.0e15 lies just under 2^53 (about 9.007e15), up to which a double holds every whole
// number exactly, and it keeps the cast within range.
std::optional<std::int64_t> whole_field(const QJsonObject& object, const char* name) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (std::floor(number) != number || std::abs(number) > 9.0e15) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

// An empty party is a valid value meaning Party::none, unlike a missing or non-text field, which
// gives nothing.
std::optional<database::Party> party_field(const QJsonObject& object) {
    const auto code = text_field(object, "party");
    if (!code) {
        return std::nullopt;
    }
    if (code->empty()) {
        return database::Party::none;
    }
    return database::read_party(*code);
}

// All eight fields must be present as text and the action must be a known code; otherwise there is
// no signature at all. The hex of the key and the signature is not decoded here: bad hex passes
// and shows up in check_signature as signature_invalid.
std::optional<PayloadSignature> signature_from(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    PayloadSignature signature;
    const auto action = text_field(object, "action");
    const auto party = party_field(object);
    const auto username = text_field(object, "username");
    const auto full_name = text_field(object, "full_name");
    const auto at = text_field(object, "at");
    const auto digest = text_field(object, "digest");
    const auto public_key = text_field(object, "public_key");
    const auto signed_hex = text_field(object, "signature");
    if (!action || !party || !username || !full_name || !at || !digest || !public_key ||
        !signed_hex) {
        return std::nullopt;
    }
    const auto step_action = database::read_step_action(*action);
    if (!step_action) {
        return std::nullopt;
    }
    signature.action = *step_action;
    signature.party = *party;
    signature.username = *username;
    signature.full_name = *full_name;
    signature.at = *at;
    signature.digest = *digest;
    signature.public_key = *public_key;
    signature.signature = *signed_hex;
    return signature;
}

// Used to compare hex texts regardless of case. The unsigned char parameter matters, since
// std::tolower is undefined for negative values.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void add(CheckResult& result, Finding finding, std::string username = {}, std::string line = {}) {
    result.lines.push_back({finding, std::move(username), std::move(line)});
}

// The lines of `from` that `other` lacks, counting repeats, in `from`'s order.
std::vector<std::string> lines_missing_from(const std::vector<std::string>& from,
                                            const std::vector<std::string>& other) {
    // Counts how many copies of each line `other` still has to give, and each match uses one up.
    // With `from` a, a, b and `other` a, the first a is matched, the second finds the count at 0,
    // and b is not there, so the result is a, b. A mere change of order gives nothing.
    std::map<std::string, int> left;
    for (const std::string& line : other) {
        ++left[line];
    }
    std::vector<std::string> missing;
    for (const std::string& line : from) {
        auto found = left.find(line);
        if (found != left.end() && found->second > 0) {
            --found->second;
        } else {
            missing.push_back(line);
        }
    }
    return missing;
}

// The findings of one signature of the payload; signature_valid when it
// matches its key, the key is the signer's in the project and the project
// holds the step, live.
void check_signature(CheckResult& result, const Payload& payload, const PayloadSignature& signature,
                     const std::vector<database::PublicKeyRow>& keys,
                     const std::vector<database::SignOffStep>& recorded) {
    // The step is rebuilt from the payload's own values, because the signature is verified over
    // the message that step_message makes of it. A value altered in the payload and used in that
    // message makes the verification fail.
    database::SignOffStep step;
    step.item = payload.item;
    step.action = signature.action;
    step.username = signature.username;
    step.party = signature.party;
    step.at = signature.at;
    step.digest = signature.digest;
    const auto public_key = from_hex(signature.public_key);
    const auto signed_bytes = from_hex(signature.signature);
    // The three checks below run independently, so one signature can yield several findings. If
    // the count is still the same at the end, none of them objected and the signature is reported
    // valid.
    const size_t before = result.lines.size();
    if (!public_key || !signed_bytes || !verify(step_message(step), *signed_bytes, *public_key)) {
        add(result, Finding::signature_invalid, signature.username);
    }
    const std::string key_hex = lower(signature.public_key);
    // User name and key must match in the same row: a project key that belongs to another account
    // does not count.
    const bool known = std::any_of(keys.begin(), keys.end(), [&](const auto& key) {
        return key.username == signature.username && lower(key.public_key) == key_hex;
    });
    if (!known) {
        add(result, Finding::key_unknown, signature.username);
    }
    const std::string signature_hex = lower(signature.signature);
    const auto step_of = std::find_if(recorded.begin(), recorded.end(), [&](const auto& s) {
        // Steps without a signature are skipped, since an empty signature in the payload would
        // otherwise match them.
        return !s.signature.empty() && lower(s.signature) == signature_hex;
    });
    if (step_of == recorded.end()) {
        add(result, Finding::signature_not_recorded, signature.username);
    } else if (step_of->void_) {
        add(result, Finding::signature_void, signature.username);
    }
    if (result.lines.size() == before) {
        add(result, Finding::signature_valid, signature.username);
    }
}

}  // namespace

// Writes the names and value types that payload_from_json demands, so a field renamed or retyped
// here has to change there too.
std::string to_json(const Payload& payload) {
    QJsonObject item;
    item.insert("kind", qtext(database::signed_kind_code(payload.item.kind)));
    item.insert("key", qtext(payload.item.key));
    // Written as a JSON number, which whole_field turns back into a whole number on reading.
    item.insert("edit", static_cast<double>(payload.item.edit));
    QJsonArray lines;
    for (const std::string& line : payload.lines) {
        lines.append(qtext(line));
    }
    QJsonArray signatures;
    for (const PayloadSignature& s : payload.signatures) {
        QJsonObject signature;
        signature.insert("action", qtext(database::step_action_code(s.action)));
        signature.insert("username", qtext(s.username));
        signature.insert("full_name", qtext(s.full_name));
        signature.insert("party", qtext(database::party_code(s.party)));
        signature.insert("at", qtext(s.at));
        signature.insert("digest", qtext(s.digest));
        signature.insert("public_key", qtext(s.public_key));
        signature.insert("signature", qtext(s.signature));
        signatures.append(signature);
    }
    QJsonObject root;
    root.insert("format", QLatin1String(payload_format));
    root.insert("version", payload_version);
    root.insert("item", item);
    root.insert("digest", qtext(payload.digest));
    root.insert("lines", lines);
    root.insert("signatures", signatures);
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

// All or nothing: one missing field, unknown code or malformed entry refuses the whole payload, so
// check never works on a partly read one. Only the form is judged here; whether the digest and the
// signatures hold is left to check.
std::optional<Payload> payload_from_json(std::string_view json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // A missing field gives an empty optional, which equals neither constant, so absence is
    // refused just like a wrong value.
    if (text_field(root, "format") != payload_format ||
        whole_field(root, "version") != payload_version || !root.value("item").isObject() ||
        !root.value("lines").isArray() || !root.value("signatures").isArray()) {
        return std::nullopt;
    }
    const QJsonObject item = root.value("item").toObject();
    const auto kind_code = text_field(item, "kind");
    const auto key = text_field(item, "key");
    const auto edit = whole_field(item, "edit");
    const auto digest = text_field(root, "digest");
    // Edits count from 1. Elsewhere 0 stands for the current edit, which would be ambiguous in a
    // payload that has to name the edit it was written for.
    if (!kind_code || !key || !edit || *edit < 1 || !digest) {
        return std::nullopt;
    }
    const auto kind = database::read_signed_kind(*kind_code);
    if (!kind) {
        return std::nullopt;
    }
    Payload payload;
    payload.item = {*kind, *key, *edit};
    payload.digest = *digest;
    for (const QJsonValue& line : root.value("lines").toArray()) {
        if (!line.isString()) {
            return std::nullopt;
        }
        payload.lines.push_back(line.toString().toStdString());
    }
    for (const QJsonValue& value : root.value("signatures").toArray()) {
        auto signature = signature_from(value);
        if (!signature) {
            return std::nullopt;
        }
        payload.signatures.push_back(std::move(*signature));
    }
    return payload;
}

// The text has five leading parts and four more per signature, so two signatures give 13. Edit 2
// of minutes 12 starts "DRSO1|minutes|12|2|" and goes on with the digest. The content lines, full
// names, actions and public keys are left out, which keeps the code small; a full check needs the
// JSON payload.
std::string qr_text(const Payload& payload) {
    std::string text = "DRSO1";
    for (std::string_view field :
         {database::signed_kind_code(payload.item.kind), std::string_view(payload.item.key)}) {
        text += '|';
        text += field;
    }
    text += '|' + std::to_string(payload.item.edit) + '|' + payload.digest;
    for (const PayloadSignature& s : payload.signatures) {
        text += '|' + s.username + '|';
        text += database::party_code(s.party);
        text += '|' + s.at + '|' + s.signature;
    }
    return text;
}

// One finding other than signature_valid is enough to fail, whichever check added it. A result
// without lines fails as well, so a payload with no signatures is not ok even when the record is
// unchanged.
bool CheckResult::ok() const {
    bool any_valid = false;
    for (const CheckLine& line : lines) {
        if (line.finding != Finding::signature_valid) {
            return false;
        }
        any_valid = true;
    }
    return any_valid;
}

// Findings come in a fixed order: first those of each signature in payload order, then those of
// the record. An unchanged record adds no line, so signature_valid lines alone mean that
// everything matched.
CheckResult check(const Payload& payload, const std::vector<database::PublicKeyRow>& keys,
                  const std::vector<database::SignOffStep>& recorded,
                  const std::optional<SignedContent>& current) {
    CheckResult result;
    for (const PayloadSignature& signature : payload.signatures) {
        check_signature(result, payload, signature, keys, recorded);
    }
    // A payload whose lines no longer give its digest was edited after it
    // was written.
    const bool payload_whole = content_digest({payload.item, payload.lines}) == payload.digest;
    // Without a current record there is nothing to compare line by line. An edited payload is
    // still reported, ahead of the missing record, because its own lines and digest are enough to
    // show that.
    if (!current) {
        if (!payload_whole) {
            add(result, Finding::record_changed);
        }
        add(result, Finding::record_missing);
        return result;
    }
    // Both conditions are needed: the current content may match the digest while the payload's own
    // lines were altered, and those are the lines compared below.
    if (payload_whole && content_digest(*current) == payload.digest) {
        return result;
    }
    add(result, Finding::record_changed);
    // A reworded line appears twice, its old text as removed and its new text as added. When only
    // the order of the lines differs, neither loop adds anything and record_changed stands alone.
    for (std::string& line : lines_missing_from(payload.lines, current->lines)) {
        add(result, Finding::line_removed, {}, std::move(line));
    }
    for (std::string& line : lines_missing_from(current->lines, payload.lines)) {
        add(result, Finding::line_added, {}, std::move(line));
    }
    return result;
}

}  // namespace signing
