#pragma once
// Keys and signatures of the sign-off, over libsodium: an Ed25519 key pair
// per account (crypto_sign), its secret key sealed with a key derived from
// the account's password (crypto_pwhash, Argon2id, and crypto_secretbox),
// the digest of a signed item's content and the message a step signs.
// Nothing here reads the database.

#include "store/sign_off_records.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace signing {

struct KeyPair {
    std::string public_key;  // raw 32 bytes
    std::string secret_key;  // raw 64 bytes
};
KeyPair make_key_pair();

// The secret key sealed under `password`: a text holding the Argon2id salt and
// limits, the nonce and the box (what the project stores). A fresh salt and
// nonce each time.
std::string seal_secret_key(const std::string& secret_key, std::string_view password);
// The secret key, when `password` opens the seal; nothing otherwise (a wrong
// password, a damaged seal).
std::optional<std::string> open_secret_key(std::string_view sealed, std::string_view password);
// The public key of a secret key.
std::string public_key_of(const std::string& secret_key);

// A detached Ed25519 signature (raw 64 bytes) of `message`.
std::string sign(std::string_view message, const std::string& secret_key);
bool verify(std::string_view message, std::string_view signature, std::string_view public_key);

std::string to_hex(std::string_view bytes);
// Nothing when `hex` is not an even run of hex digits.
std::optional<std::string> from_hex(std::string_view hex);

// The canonical content of a signed item: its identity and edit, then one
// line per fact of the record (rows sorted, numbers in one fixed form), as
// the store assembles them (store/sign_off.hpp).
struct SignedContent {
    database::SignedItem item;  // with its edit
    std::vector<std::string> lines;
};
// The hex SHA-256 of the content's canonical text.
std::string content_digest(const SignedContent& content);
// What a step's signature signs: the item, its edit and digest, the action,
// the signer, the party and the time of the step, one per line.
std::string step_message(const database::SignOffStep& step);
// A short code people can compare by eye: the first 8 hex digits of the
// signature's SHA-256, as "XXXX-XXXX".
std::string short_code(std::string_view signature_hex);

}  // namespace signing
