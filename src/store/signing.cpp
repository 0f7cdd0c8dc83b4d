// Keys, seals, signatures and digests of the sign-off over libsodium.
//
// A sealed secret key is one line of text, "$"-separated:
//   v1$argon2id13$<opslimit>$<memlimit>$<hex salt>$<hex nonce>$<hex box>
// so that the derivation's limits (and its algorithm) can change later and
// older seals still open.

#include "store/signing.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <stdexcept>

namespace signing {

namespace {

// The first call runs sodium_init and the static keeps its answer, so a failure stays a failure
// for the life of the process. sodium_init gives 0 on first success, 1 when already initialised
// and -1 on failure, hence ">= 0". open_secret_key and verify ask this directly, because their
// results can express failure; functions without such a result go through ensure_sodium and throw.
bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void ensure_sodium() {
    if (!sodium_ready()) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

// Borrows the text's memory as the unsigned bytes libsodium expects. The length is lost here, so
// callers pass it separately or check it beforehand.
const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}
// Chosen for a non-const string, so libsodium can write into it. The string must already have its
// full size, since writing through the pointer never grows it.
unsigned char* bytes_of(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// open_secret_key compares these two fields exactly. Changing either one without still accepting
// the old value there would leave stored seals unopenable.
constexpr std::string_view seal_version = "v1";
constexpr std::string_view seal_algorithm = "argon2id13";

// The secretbox key derived from `password` with `salt` and the limits.
// False when the derivation fails (out of memory, limits out of range).
bool derive_key(std::array<unsigned char, crypto_secretbox_KEYBYTES>& key,
                std::string_view password, std::string_view salt, unsigned long long opslimit,
                size_t memlimit) {
    // crypto_pwhash takes no salt length and reads crypto_pwhash_SALTBYTES bytes, so the salt must
    // have that size. The same password, salt and limits give the same key again, which is what
    // lets a seal be opened.
    return crypto_pwhash(key.data(), key.size(), password.data(), password.size(), bytes_of(salt),
                         opslimit, memlimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// Keeps empty fields: "a$$b" gives "a", "" and "b", and an empty text gives one empty part. The
// parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The whole text must be the number: "12x" gives nothing because parsing stops before its end, and
// so does a value too large for Number.
template <typename Number>
std::optional<Number> read_number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Returns the 32 raw bytes, not hex; callers pass them through to_hex.
std::string sha256(std::string_view bytes) {
    std::string digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(bytes_of(digest), bytes_of(bytes), bytes.size());
    return digest;
}

}  // namespace

KeyPair make_key_pair() {
    ensure_sodium();
    KeyPair pair;
    // libsodium writes straight into these buffers, so both get their full size first.
    pair.public_key.assign(crypto_sign_PUBLICKEYBYTES, '\0');
    pair.secret_key.assign(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(bytes_of(pair.public_key), bytes_of(pair.secret_key));
    return pair;
}

// Expects the 64-byte key of make_key_pair: open_secret_key accepts only a box of that key size
// plus the MAC.
std::string seal_secret_key(const std::string& secret_key, std::string_view password) {
    ensure_sodium();
    // The limits are written into the seal and read back from it, so raising them here affects new
    // seals only.
    const unsigned long long opslimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memlimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    std::string salt(crypto_pwhash_SALTBYTES, '\0');
    std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(salt.data(), salt.size());
    randombytes_buf(nonce.data(), nonce.size());

    std::array<unsigned char, crypto_secretbox_KEYBYTES> key{};
    if (!derive_key(key, password, salt, opslimit, memlimit)) {
        // The derived key is wiped on the failing path too, before the exception leaves the
        // function.
        sodium_memzero(key.data(), key.size());
        throw std::runtime_error("the key could not be derived from the password");
    }
    // The box holds the MAC as well as the encrypted key: 16 + 64 = 80 bytes, or 160 hex digits in
    // the seal.
    std::string box(crypto_secretbox_MACBYTES + secret_key.size(), '\0');
    crypto_secretbox_easy(bytes_of(box), bytes_of(secret_key), secret_key.size(), bytes_of(nonce),
                          key.data());
    sodium_memzero(key.data(), key.size());

    // Decimal and hex fields cannot contain "$", so splitting the finished text gives back exactly
    // seven parts.
    std::string sealed(seal_version);
    sealed += '$';
    sealed += seal_algorithm;
    sealed += '$' + std::to_string(opslimit) + '$' + std::to_string(memlimit);
    sealed += '$' + to_hex(salt) + '$' + to_hex(nonce) + '$' + to_hex(box);
    return sealed;
}

// Each failure gives the same empty result, so a caller cannot tell a wrong password from a
// damaged seal.
std::optional<std::string> open_secret_key(std::string_view sealed, std::string_view password) {
    if (!sodium_ready()) {
        return std::nullopt;
    }
    const std::vector<std::string_view> parts = split(sealed, '$');
    // The count is tested first, which makes the indexes used here and below valid.
    if (parts.size() != 7 || parts[0] != seal_version || parts[1] != seal_algorithm) {
        return std::nullopt;
    }
    // The fields are parsed first and judged together below, where each optional is tested before
    // it is dereferenced. The exact sizes matter because libsodium takes the salt and nonce
    // without a length, and because the MAC size is later subtracted from the box size.
    const auto opslimit = read_number<unsigned long long>(parts[2]);
    const auto memlimit = read_number<size_t>(parts[3]);
    const auto salt = from_hex(parts[4]);
    const auto nonce = from_hex(parts[5]);
    const auto box = from_hex(parts[6]);
    // Limits beyond the sensitive ones are no seal of ours: refusing them keeps
    // a damaged seal from asking for unbounded time or memory.
    if (!opslimit || !memlimit || *opslimit < crypto_pwhash_OPSLIMIT_MIN ||
        *opslimit > crypto_pwhash_OPSLIMIT_SENSITIVE || *memlimit < crypto_pwhash_MEMLIMIT_MIN ||
        *memlimit > crypto_pwhash_MEMLIMIT_SENSITIVE || !salt ||
        salt->size() != crypto_pwhash_SALTBYTES || !nonce ||
        nonce->size() != crypto_secretbox_NONCEBYTES || !box ||
        box->size() != crypto_secretbox_MACBYTES + crypto_sign_SECRETKEYBYTES) {
        return std::nullopt;
    }

    std::array<unsigned char, crypto_secretbox_KEYBYTES> key{};
    if (!derive_key(key, password, *salt, *opslimit, *memlimit)) {
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    std::string secret_key(box->size() - crypto_secretbox_MACBYTES, '\0');
    // The MAC is checked before anything is decrypted, so a key derived from a wrong password
    // fails here instead of yielding garbage.
    const bool opened = crypto_secretbox_open_easy(bytes_of(secret_key), bytes_of(*box),
                                                   box->size(), bytes_of(*nonce), key.data()) == 0;
    sodium_memzero(key.data(), key.size());
    if (!opened) {
        return std::nullopt;
    }
    return secret_key;
}

// An Ed25519 secret key in libsodium's form contains its public key, so this only copies it out.
// The size is checked first because the call takes no length.
std::string public_key_of(const std::string& secret_key) {
    ensure_sodium();
    if (secret_key.size() != crypto_sign_SECRETKEYBYTES) {
        throw std::invalid_argument("not an Ed25519 secret key");
    }
    std::string public_key(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_ed25519_sk_to_pk(bytes_of(public_key), bytes_of(secret_key));
    return public_key;
}

std::string sign(std::string_view message, const std::string& secret_key) {
    ensure_sodium();
    if (secret_key.size() != crypto_sign_SECRETKEYBYTES) {
        throw std::invalid_argument("not an Ed25519 secret key");
    }
    std::string signature(crypto_sign_BYTES, '\0');
    // The null pointer declines the signature's length, which is fixed at crypto_sign_BYTES.
    crypto_sign_detached(bytes_of(signature), nullptr, bytes_of(message), message.size(),
                         bytes_of(secret_key));
    return signature;
}

// Takes raw bytes, not hex. A signature or key of the wrong size is answered with false like a
// mismatch, and is never handed to libsodium, which would read a fixed number of bytes.
bool verify(std::string_view message, std::string_view signature, std::string_view public_key) {
    if (!sodium_ready() || signature.size() != crypto_sign_BYTES ||
        public_key.size() != crypto_sign_PUBLICKEYBYTES) {
        return false;
    }
    return crypto_sign_verify_detached(bytes_of(signature), bytes_of(message), message.size(),
                                       bytes_of(public_key)) == 0;
}

std::string to_hex(std::string_view bytes) {
    // sodium_bin2hex also writes a terminating NUL: 2 bytes need a buffer of 5, and dropping the
    // NUL leaves 4 digits.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes_of(bytes), bytes.size());
    hex.pop_back();
    return hex;
}

// An empty text is valid and gives an empty string, not nothing; short_code tests for that case
// separately.
std::optional<std::string> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes(hex.size() / 2, '\0');
    size_t length = 0;
    const char* end = nullptr;
    // With an end pointer given, sodium_hex2bin stops quietly at the first character that is no
    // hex digit. For "0a:b" it stops after 2 of 4 characters, so the comparison with the end of
    // the text is what refuses it.
    if (sodium_hex2bin(bytes_of(bytes), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                       &end) != 0 ||
        end != hex.data() + hex.size() || length != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

// The digest covers the exact text, "kind|key|edit" and then the lines, so the order of the lines
// counts. Changing a separator here would change the digest of content already signed.
std::string content_digest(const SignedContent& content) {
    std::string text(database::signed_kind_code(content.item.kind));
    text += '|' + content.item.key + '|' + std::to_string(content.item.edit);
    for (const std::string& line : content.lines) {
        text += '\n';
        text += line;
    }
    return to_hex(sha256(text));
}

std::string step_message(const database::SignOffStep& step) {
    std::string message = "DRSO1";
    // Verifying needs this text rebuilt byte for byte, so the order of the fields and the line
    // breaks must stay as they are for signatures already made.
    for (std::string_view field :
         {database::signed_kind_code(step.item.kind), std::string_view(step.item.key)}) {
        message += '\n';
        message += field;
    }
    message += '\n' + std::to_string(step.item.edit);
    for (std::string_view field :
         {std::string_view(step.digest), database::step_action_code(step.action),
          std::string_view(step.username), database::party_code(step.party),
          std::string_view(step.at)}) {
        message += '\n';
        message += field;
    }
    return message;
}

std::string short_code(std::string_view signature_hex) {
    const auto signature = from_hex(signature_hex);
    if (!signature || signature->empty()) {
        return {};
    }
    // Hashes the decoded bytes, so upper and lower case spellings of one signature give the same
    // code.
    std::string code = to_hex(sha256(*signature)).substr(0, 8);
    // std::toupper is undefined for negative values, hence the unsigned char parameter.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return code.substr(0, 4) + '-' + code.substr(4);
}

}  // namespace signing
