// upgrade and user: the owner's set-up of a project from the tool alone, its
// schema first, then its accounts. On PostgreSQL they act as the role of the
// connection string (the owner, or an administrator's own login), and the
// server's functions decide what that role may do.

#include "app/tool/tool_commands.hpp"

#include "store/database.hpp"
#include "app/wording/outcome_wording.hpp"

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

// One line of standard input: a password given by a script or typed.
std::string read_password() {
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    const QString password = QString::fromStdString(line).trimmed();
    if (password.isEmpty()) {
        throw Failure("❌ رمز عبور را در ورودی استاندارد بدهید!");
    }
    if (password.toUcs4().size() < 4) {
        throw Failure("❌ رمز عبور باید حداقل ۴ کاراکتر باشد!");
    }
    return password.toStdString();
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
        throw UsageError("user add|level|disable|password NAME ...");
    }
    const std::string& what = args.words[1];
    const std::string& name = args.words[2];
    if (what == "add") {
        args.check({"level", "full-name"}, 3, 3);
        const std::int64_t level = level_word(args.require("level"));
        const std::string full_name = args.get("full-name").value_or(name);
        const database::Session session = open_program_folder(args);
        const std::string password = read_password();
        const database::AddResult result =
            session.accounts().add_user(name, password, full_name, level);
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
    throw UsageError("unknown user command '" + what + "' (add, level, disable, password)");
}

}  // namespace tool
