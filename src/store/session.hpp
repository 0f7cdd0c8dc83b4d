#pragma once
// A Session: one person's work on a project. It holds the project and, once
// signed in, the account and its level, and hands out the store's features,
// each a small object over the session:
//
//     database::Session session(project);
//     session.accounts().get_user(name, password);
//     session.reports().save_daily_report(record);
//
// Every operation of a feature obtains its connection through the session
// (Session::connect) and lets it go before it returns, so work on another
// thread uses a connection of its own. The session must outlive the
// features taken from it.

#include "store/change_feed.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/entry_context.hpp"
#include "store/progress_queries.hpp"
#include "store/project.hpp"
#include "store/project_info.hpp"
#include "store/sign_off.hpp"
#include "store/site_diary.hpp"
#include "store/statements.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace database {

class Session {
public:
    explicit Session(Project project, std::optional<UserRow> account = std::nullopt)
        : project_(std::move(project)), account_(std::move(account)) {}

    const Project& project() const { return project_; }
    // The signed-in account (without its password); nothing before login.
    const std::optional<UserRow>& account() const { return account_; }
    // The account's level; 0 (reading only) before login.
    std::int64_t level() const { return account_ ? account_->user_level : 0; }
    // Signs in to `account`. On PostgreSQL `password` (the login's, checked
    // by Accounts::get_user) becomes the credentials of every connection of
    // the session afterwards; without one the session connects as its
    // project's connection string does (the owner's automation, tests).
    void sign_in(UserRow account, std::string password = {});
    // The session's own password changed (Accounts::update_user_password).
    void remember_password(std::string password) const;
    // Forgets the account and its login (a log out); the session reads only
    // until the next sign_in.
    void sign_out() {
        account_.reset();
        login_.reset();
    }

    // A connection for one operation of this session: on PostgreSQL as the
    // signed-in person, once a login's password is known; otherwise as its
    // project's connection string.
    sql::Connection connect() const;
    // What other desktops save, as it is committed (store/change_feed.hpp);
    // nothing on SQLite.
    std::unique_ptr<ChangeListener> listen_for_changes() const;

    Accounts accounts() const { return Accounts(*this); }
    Areas areas() const { return Areas(*this); }
    Catalogue catalogue() const { return Catalogue(*this); }
    Reports reports() const { return Reports(*this); }
    Minutes minutes() const { return Minutes(*this); }
    Corrections corrections() const { return Corrections(*this); }
    Closures closures() const { return Closures(*this); }
    Diary diary() const { return Diary(*this); }
    Entry entry() const { return Entry(*this); }
    Progress progress() const { return Progress(*this); }
    Particulars particulars() const { return Particulars(*this); }
    PriceLists prices() const { return PriceLists(*this); }
    Contract contract() const { return Contract(*this); }
    Statements statements() const { return Statements(*this); }
    SignOff sign_off() const { return SignOff(*this); }

private:
    struct Login {
        std::string user;
        std::string password;
    };
    Project project_;
    std::optional<UserRow> account_;
    // Shared by the session's copies; changed with the account's password.
    std::shared_ptr<Login> login_;
};

}  // namespace database
