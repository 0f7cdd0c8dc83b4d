// The session and the features' way to their connections.

#include "store/session.hpp"

namespace database {

void Session::sign_in(UserRow account) {
    account.password.clear();
    account_ = std::move(account);
}

sql::Connection Session::connect() const {
    // Every session connects as its project does; this is where a session
    // would pass a login of its own.
    return project_.connect();
}

sql::Connection Feature::connect() const { return session_->connect(); }

}  // namespace database
