// The session and the features' way to their connections.

#include "store/session.hpp"

namespace database {

void Session::sign_in(UserRow account, std::string password) {
    account.password.clear();
    // Lets go of this session's login only; copies made earlier keep theirs. With an empty
    // password it stays empty, so connect() uses the project's own connection string.
    login_.reset();
    if (project_.backend() == sql::Backend::postgresql && !password.empty()) {
        login_ = std::make_shared<Login>(Login{account.username, std::move(password)});
    }
    account_ = std::move(account);
}

void Session::remember_password(std::string password) const {
    if (login_) {
        // Written through the shared pointer, so copies sharing this login connect with the new
        // password too.
        login_->password = std::move(password);
    }
}

sql::Connection Session::connect() const {
    if (login_) {
        return project_.connect_as(login_->user, login_->password);
    }
    return project_.connect();
}

sql::Connection Feature::connect() const { return session_->connect(); }

}  // namespace database
