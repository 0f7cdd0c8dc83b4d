// submit, approve, return, reopen and pending: the sign-off's steps from the
// command line. Each is the act of the person --user names, who signs in
// with their own password (read from standard input, as the login dialog
// reads it): on PostgreSQL the session then connects as that person's own
// login, so the server sees the step as theirs.

#include "app/tool/tool_commands.hpp"

#include "app/tool/password_input.hpp"
#include "app/wording/outcome_wording.hpp"
#include "app/wording/sign_off_wording.hpp"
#include "store/database.hpp"
#include "store/login_throttle.hpp"
#include "store/sign_off.hpp"

#include <iostream>

namespace tool {

namespace {

using database::SignedItem;
using database::SignedKind;
using database::StepAction;

// The option that carries a step's text, if the step takes one.
const char* text_option(StepAction action) {
    switch (action) {
        case StepAction::send_back:
            return "remark";
        case StepAction::reopen:
            return "reason";
        case StepAction::submit:
        case StepAction::approve:
            break;
    }
    return "remark";
}

SignedItem signed_item(const Args& args) {
    if (args.words.size() < 2) {
        throw UsageError("'" + args.words.front() +
                         "' needs site-day --date J, minutes --number N or statement --number N");
    }
    const std::optional<SignedKind> kind = database::read_signed_kind(args.words[1]);
    if (!kind) {
        throw UsageError("'" + args.words.front() +
                         "' signs a site-day, minutes or statement, not '" + args.words[1] + "'");
    }
    const auto refuse = [&](const char* option) {
        if (args.get(option)) {
            throw UsageError("--" + std::string(option) + " does not name a " + args.words[1]);
        }
    };
    SignedItem item;
    item.kind = *kind;
    switch (*kind) {
        case SignedKind::site_day:
            refuse("number");
            refuse("edit");
            item.key = args.stored_date("date", "تاریخ");
            break;
        case SignedKind::minutes: {
            refuse("date");
            const std::string typed = args.require("number");
            const std::optional<std::int64_t> number = database::read_meeting_number(typed);
            if (!number) {
                throw UsageError("--number needs a whole number from 1 to " +
                                 std::to_string(database::MAX_MEETING_NUMBER) + ", not '" + typed +
                                 "'");
            }
            item.key = database::format_meeting_number(*number);
            item.edit = args.number("edit", 0, 1);
            break;
        }
        case SignedKind::statement:
            refuse("date");
            refuse("edit");
            item.key = std::to_string(args.number("number", 0, 1));
            break;
    }
    return item;
}

// The session of --user, signed in with the password of standard input;
// the password is kept for the step, which asks for it again.
struct SignedIn {
    database::Session session;
    std::string password;
};

SignedIn signed_in(const Args& args) {
    const std::string username = args.require("user");
    database::Session session = open_program_folder(args);
    const database::UserRow account = named_account(session, username);
    const std::string password = read_password_line();
    const database::LoginOutcome login = session.accounts().log_in(
        account.username, password, database::this_desktop(), database::LoginClock::now());
    if (!login.user) {
        std::string text = wording::sentence(database::Reason::wrong_password);
        if (login.wait.count() > 0) {
            text += " (⏳ " + std::to_string(login.wait.count()) + " s)";
        }
        throw Failure(text);
    }
    session.sign_in(*login.user, password);
    return {session, password};
}

}  // namespace

int run_step(const Args& args) {
    const std::optional<StepAction> action = database::read_step_action(args.words.front());
    if (!action) {
        throw UsageError("unknown step '" + args.words.front() + "'");
    }
    // The step's own text: a return's remark, a reopen's reason, an optional
    // note with a submission or an approval.
    const char* text = text_option(*action);
    if (*action == StepAction::reopen) {
        args.check({"date", "number", "edit", "user", "reason"}, 2, 2);
    } else {
        args.check({"date", "number", "edit", "user", "remark"}, 2, 2);
    }
    database::StepRequest request;
    request.item = signed_item(args);
    request.action = *action;
    if (*action == StepAction::send_back || *action == StepAction::reopen) {
        request.remark = args.require(text);
    } else {
        request.remark = args.get(text).value_or("");
    }
    const SignedIn person = signed_in(args);
    request.password = person.password;
    const database::StepResult result = person.session.sign_off().act(request);
    const SignedItem& item = result.status.item.key.empty() ? request.item : result.status.item;
    std::cout << wording::sentence(result.notice) << "\n"
              << wording::item_title(item) << ": " << wording::state_text(result.status.state)
              << std::endl;
    return result.outcome == database::Outcome::done ? 0 : 1;
}

int run_pending(const Args& args) {
    args.check({"user"}, 1, 1);
    const SignedIn person = signed_in(args);
    const std::vector<database::PendingItem> items = person.session.sign_off().pending();
    for (const database::PendingItem& item : items) {
        std::cout << wording::item_title(item.item) << "\t" << wording::state_text(item.state);
        if (!item.remark.empty()) {
            std::cout << "\t" << item.remark;
        }
        std::cout << "\n";
    }
    std::cout << "در انتظار تأیید شما: " << items.size() << std::endl;
    return 0;
}

}  // namespace tool
