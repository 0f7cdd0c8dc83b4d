#include "store/sign_off_payload.hpp"

// Placeholder bodies until the signing core lands.
namespace signing {

std::string to_json(const Payload&) { return {}; }
std::optional<Payload> payload_from_json(std::string_view) { return {}; }
std::string qr_text(const Payload&) { return {}; }
bool CheckResult::ok() const { return false; }
CheckResult check(const Payload&, const std::vector<database::PublicKeyRow>&,
                  const std::vector<database::SignOffStep>&, const std::optional<SignedContent>&) {
    return {};
}

}  // namespace signing
