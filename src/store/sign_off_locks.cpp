#include "store/sign_off_internal.hpp"

// Placeholder bodies until the locks and the content land.
namespace database::sign_off_internal {

bool report_locked(sql::Connection&, std::string_view, std::string_view) { return false; }
bool day_locked(sql::Connection&, std::string_view) { return false; }
bool minutes_locked(sql::Connection&, std::string_view) { return false; }
bool statement_locked(sql::Connection&, std::int64_t) { return false; }
std::optional<signing::SignedContent> read_content(sql::Connection&, const SignedItem&) {
    return std::nullopt;
}

}  // namespace database::sign_off_internal
