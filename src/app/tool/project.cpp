// project: shows or sets the project's particulars, which head every
// document and name the minutes' signature blocks.

#include "app/tool/tool_commands.hpp"

#include "calendar/date_utils.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "app/wording/outcome_wording.hpp"
#include "store/project_info.hpp"
#include "store/session.hpp"

#include <array>
#include <iostream>

namespace tool {

namespace {

// Prints or changes the project's particulars through one table that pairs an option name with a
// string member of ProjectInfo. Showing and setting both walk this table, so the names printed are
// the names that can be set. A change loads the stored record, overwrites the fields given on the
// command line and saves the whole record in the name of the account behind --user. The contract
// date is the one field converted on the way in and out.
struct Field {
    const char* option;
    std::string database::ProjectInfo::*member;
};

constexpr const char* CONTRACT_DATE = "contract-date";

// The list given to args.check in set repeats these names, so a new field has to be added in both
// places.
const std::array<Field, 9>& fields() {
    // The array has a fixed size: a row too many does not compile, but a row too few leaves a null
    // option that both loops would use.
    static const std::array<Field, 9> list = {{
        {"name", &database::ProjectInfo::project_name},
        {"contract-number", &database::ProjectInfo::contract_number},
        {CONTRACT_DATE, &database::ProjectInfo::contract_date},
        {"contractor", &database::ProjectInfo::contractor},
        {"contractor-representative", &database::ProjectInfo::contractor_representative},
        {"consultant", &database::ProjectInfo::consultant},
        {"consultant-representative", &database::ProjectInfo::consultant_representative},
        {"employer", &database::ProjectInfo::employer},
        {"employer-representative", &database::ProjectInfo::employer_representative},
    }};
    return list;
}

int show(const Args& args) {
    args.check({}, 2, 2);
    const database::Session session = open_program_folder(args);
    const database::ProjectInfo info = session.particulars().get_project_info();
    for (const Field& f : fields()) {
        std::string value = info.*f.member;
        // The string_view makes this a comparison of characters; two plain char pointers would
        // compare by address. An empty date is printed as it is.
        if (f.option == std::string_view(CONTRACT_DATE) && !value.empty()) {
            value = date_utils::to_jalali_display(value);
        }
        std::cout << f.option << '\t' << value << '\n';
    }
    std::cout << std::flush;
    return 0;
}

int set(const Args& args) {
    args.check(
        {"name", "contract-number", "contract-date", "contractor", "contractor-representative",
         "consultant", "consultant-representative", "employer", "employer-representative", "user"},
        2, 2);
    const std::string username = args.require("user");
    bool any = false;
    for (const Field& f : fields()) {
        // This tests presence and not content, so an option given with an empty text counts as a
        // change.
        any = any || args.get(f.option).has_value();
    }
    if (!any) {
        throw UsageError("'project set' needs at least one field to change");
    }
    // An empty --contract-date clears the date; any other text must be one.
    std::optional<std::string> date;
    if (const auto typed = args.get(CONTRACT_DATE); typed && !typed->empty()) {
        date = args.stored_date(CONTRACT_DATE, "تاریخ قرارداد");
    }
    const database::Session session = open_program_folder(args);
    const auto user = session.accounts().find_user(username);
    if (!user) {
        throw Failure("❌ کاربری با نام «" + username + "» یافت نشد!");
    }
    database::ProjectInfo info = session.particulars().get_project_info();
    for (const Field& f : fields()) {
        if (const auto value = args.get(f.option)) {
            info.*f.member = *value;
        }
    }
    // The loop above has copied the contract date as typed, and the stored form replaces it here,
    // so this step must stay after the loop.
    if (date) {
        info.contract_date = *date;
    }
    const database::ChangeResult result =
        session.particulars().save_project_info({user->id, user->user_level}, info);
    // The success line below is reached only when the outcome is done.
    if (result.outcome != database::Outcome::done) {
        throw Failure(wording::sentence(result.notice));
    }
    std::cout << wording::sentence(result.notice) << std::endl;
    return 0;
}

}  // namespace

int run_project(const Args& args) {
    // The count is tested first because words[1] is read right after it.
    if (args.words.size() < 2) {
        throw UsageError("'project' needs show or set");
    }
    if (args.words[1] == "show") {
        return show(args);
    }
    if (args.words[1] == "set") {
        return set(args);
    }
    throw UsageError("'project' takes show or set, not '" + args.words[1] + "'");
}

}  // namespace tool
