#include "store/signing.hpp"

// Placeholder bodies until the signing core lands.
namespace signing {

KeyPair make_key_pair() { return {}; }
std::string seal_secret_key(const std::string&, std::string_view) { return {}; }
std::optional<std::string> open_secret_key(std::string_view, std::string_view) { return {}; }
std::string public_key_of(const std::string&) { return {}; }
std::string sign(std::string_view, const std::string&) { return {}; }
bool verify(std::string_view, std::string_view, std::string_view) { return false; }
std::string to_hex(std::string_view) { return {}; }
std::optional<std::string> from_hex(std::string_view) { return {}; }
std::string content_digest(const SignedContent&) { return {}; }
std::string step_message(const database::SignOffStep&) { return {}; }
std::string short_code(std::string_view) { return {}; }

}  // namespace signing
