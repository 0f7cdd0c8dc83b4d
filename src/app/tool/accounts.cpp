// upgrade and user: the owner's set-up of a project from the tool alone, its
// schema first, then its accounts. On PostgreSQL they act as the role of the
// connection string (the owner, or an administrator's own login), and the
// server's functions decide what that role may do.

#include "app/tool/tool_commands.hpp"

#include "app/tool/password_input.hpp"
#include "app/wording/outcome_wording.hpp"
#include "store/database.hpp"

#include <QString>

#include <iostream>
#include <string>

namespace tool {

namespace {

std::int64_t level_word(const std::string& text) {
    if (text != "0" && text != "1" && text != "2") {
        throw UsageError("the level is 0 (reading), 1 (recording) or 2 (administrator), not '" +
                         text + "'");
    }
    return std::stoll(text);
}

// A new password: one line of standard input, at least four characters.
std::string read_password() {
    const std::string password = read_password_line();
    if (QString::fromStdString(password).toUcs4().size() < 4) {
        throw Failure("❌ رمز عبور باید حداقل ۴ کاراکتر باشد!");
    }
    return password;
}

database::Party party_word(const std::string& text) {
    const std::optional<database::Party> party = database::read_party(text);
    if (!party) {
        throw UsageError("the party is contractor, consultant or employer, not '" + text + "'");
    }
    return *party;
}

// Who sets a party: on PostgreSQL the account of the connecting role, when
// it is one (the server decides what it may do); otherwise the account
// --user names. Either must be an active administrator.
database::Actor party_setter(const database::Session& session, const Args& args) {
    if (const std::optional<std::string> role = session.accounts().connected_role()) {
        if (const auto user = session.accounts().find_user(*role)) {
            return {user->id, user->user_level};
        }
    }
    const database::UserRow user = named_account(session, args.require("user"));
    return {user.id, user.user_level};
}

database::UserRow existing(const database::Session& session, const std::string& username) {
    const auto user = session.accounts().find_user(username);
    if (!user) {
        throw Failure("❌ کاربری با نام «" + username + "» یافت نشد!");
    }
    return *user;
}

}  // namespace

int run_upgrade(const Args& args) {
    args.check({}, 1, 1);
    const database::Session session = open_program_folder(args, false);
    session.project().upgrade();
    std::cout << "✅ the project's schema is at version " << database::SCHEMA_VERSION << std::endl;
    return 0;
}

int run_user(const Args& args) {
    if (args.words.size() < 3) {
        throw UsageError("user add|level|party|disable|password NAME ...");
    }
    const std::string& what = args.words[1];
    const std::string& name = args.words[2];
    if (what == "add") {
        args.check({"level", "full-name", "party"}, 3, 3);
        const std::int64_t level = level_word(args.require("level"));
        const std::string full_name = args.get("full-name").value_or(name);
        const std::optional<std::string> party_text = args.get("party");
        const database::Party party = party_text ? party_word(*party_text) : database::Party::none;
        const database::Session session = open_program_folder(args);
        const std::string password = read_password();
        const database::AddResult result =
            session.accounts().add_user(name, password, full_name, level, party);
        if (!result.success) {
            throw Failure("❌ " + wording::sentence(result.notice));
        }
        std::cout << "✅ " << wording::sentence(result.notice) << ": " << name << std::endl;
        return 0;
    }
    if (what == "level") {
        args.check({}, 4, 4);
        const std::int64_t level = level_word(args.words[3]);
        const database::Session session = open_program_folder(args);
        session.accounts().update_user_level(existing(session, name).id, level);
        std::cout << "✅ " << name << ": level " << level << std::endl;
        return 0;
    }
    if (what == "party") {
        args.check({"user"}, 4, 4);
        const database::Party party = party_word(args.words[3]);
        const database::Session session = open_program_folder(args);
        const database::UserRow user = existing(session, name);
        const database::ChangeResult result =
            session.sign_off().set_party(party_setter(session, args), user.id, party);
        if (result.outcome != database::Outcome::done) {
            throw Failure(wording::sentence(result.notice));
        }
        std::cout << wording::sentence(result.notice) << ": " << name << " "
                  << database::party_code(party) << std::endl;
        return 0;
    }
    if (what == "disable") {
        args.check({}, 3, 3);
        const database::Session session = open_program_folder(args);
        session.accounts().set_user_active(existing(session, name).id, false);
        std::cout << "✅ " << name << ": switched off" << std::endl;
        return 0;
    }
    if (what == "password") {
        args.check({}, 3, 3);
        const database::Session session = open_program_folder(args);
        const database::UserRow user = existing(session, name);
        session.accounts().update_user_password(user.id, read_password());
        std::cout << "✅ " << name << ": password changed" << std::endl;
        return 0;
    }
    throw UsageError("unknown user command '" + what + "' (add, level, party, disable, password)");
}

}  // namespace tool
