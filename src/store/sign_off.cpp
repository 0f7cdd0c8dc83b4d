#include "store/sign_off.hpp"

// Placeholder bodies until the sign-off's store lands.
namespace database {

Party SignOff::party_of(std::string_view) const { return Party::none; }
ChangeResult SignOff::set_party(const Actor&, std::int64_t, Party) const { return {}; }
void SignOff::ensure_key(std::string_view, std::string_view) const {}
void SignOff::reseal_key(std::string_view, std::string_view, std::string_view) const {}
void SignOff::replace_key(std::string_view, std::string_view) const {}
std::vector<PublicKeyRow> SignOff::public_keys() const { return {}; }
ChangeResult SignOff::set_signature_image(const Actor&, std::string_view,
                                          const std::string&) const {
    return {};
}
std::string SignOff::signature_image(std::string_view) const { return {}; }
StepResult SignOff::act(const StepRequest&) const { return {}; }
SignOffStatus SignOff::status(const SignedItem& item) const {
    SignOffStatus status;
    status.item = item;
    return status;
}
std::vector<PendingItem> SignOff::pending() const { return {}; }
std::optional<signing::SignedContent> SignOff::content(const SignedItem&) const { return {}; }
PrintedSignOff SignOff::printed(const SignedItem&) const { return {}; }
signing::CheckResult SignOff::check(const signing::Payload&) const { return {}; }

}  // namespace database
