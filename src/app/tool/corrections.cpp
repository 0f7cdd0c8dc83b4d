// Correcting the record from the command line: edit, delete and restore
// reports, export the history, close and reopen periods. The account named
// by --user acts, under the same rules and with the same messages as in the
// windows; a closed period's question is asked on the terminal.

#include "app/tool/terminal_confirm.hpp"
#include "app/tool/tool_commands.hpp"

#include "store/project_info.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/history_book.hpp"
#include "documents/formats/number_text.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/report_rules.hpp"
#include "app/wording/outcome_wording.hpp"

#include <QString>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>

namespace tool {

namespace {

using database::ChangeResult;
using database::Outcome;

QString q(const std::string& text) { return QString::fromStdString(text); }

// Reads words[1], so the command must have run args.check for two words first. from_chars skips no
// blanks and takes no plus sign; comparing end with the end of the text refuses "12x", which would
// otherwise read as 12. A number too large for the type sets ec, and zero or less is refused as
// well.
std::int64_t id_word(const Args& args, const char* what) {
    const std::string& text = args.words[1];
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id < 1) {
        throw UsageError(std::string(what) + " must be a whole number, not '" + text + "'");
    }
    return id;
}

database::UserRow account(const database::Session& session, const std::string& username) {
    const auto user = session.accounts().find_user(username);
    if (!user) {
        throw Failure("❌ کاربری با نام «" + username + "» یافت نشد!");
    }
    if (user->is_active == 0) {
        throw Failure("❌ حساب «" + username + "» غیرفعال است!");
    }
    return *user;
}

database::Actor actor_of(const database::Session& session, const Args& args) {
    const database::UserRow user = account(session, args.require("user"));
    return {user.id, user.user_level};
}

// An area outside the areas table would start closures and totals of its
// own; the tool refuses it where the entry form asks.
void known_area(const database::Session& session, const std::string& area) {
    const std::vector<std::string> areas = session.areas().get_all_areas();
    if (std::find(areas.begin(), areas.end(), area) == areas.end()) {
        throw Failure("❌ ناحیه «" + area + "» در فهرست نواحی نیست!");
    }
}

// Runs a change, asking the question of a closed period when there is one;
// prints the outcome and turns a refusal into exit status 1.
template <typename Change>
int run_change(Change change) {
    ChangeResult result = change(false);
    if (result.outcome == Outcome::confirm) {
        const std::optional<ChangeResult> again =
            confirm_and_retry(wording::sentence(result.notice), [&] { return change(true); });
        if (!again) {
            throw Failure("❌ تأیید نشد؛ چیزی تغییر نکرد.");
        }
        result = *again;
    }
    if (result.outcome != Outcome::done) {
        throw Failure(wording::sentence(result.notice));
    }
    std::cout << wording::sentence(result.notice) << " (history " << result.history_id << ")"
              << std::endl;
    return 0;
}

std::optional<std::string> area_option(const Args& args) {
    const auto area = args.get("area");
    if (!area) {
        return std::nullopt;
    }
    const std::string trimmed = q(*area).trimmed().toStdString();
    if (trimmed.empty()) {
        throw Failure(wording::sentence(database::Reason::area_missing));
    }
    return trimmed;
}

history_book::UserNames user_names(const database::Session& session) {
    history_book::UserNames names;
    for (const database::UserRow& u : session.accounts().get_all_users()) {
        names[std::to_string(u.id)] = u.username;
    }
    return names;
}

}  // namespace

int run_edit_report(const Args& args) {
    args.check({"date", "area", "quantity", "remark", "user"}, 2, 2);
    const std::int64_t id = id_word(args, "the report id");
    args.require("user");
    if (!args.get("date") && !args.get("area") && !args.get("quantity") && !args.get("remark")) {
        throw UsageError("'edit-report' needs --date, --area, --quantity or --remark");
    }
    if (args.get("date")) {
        args.stored_date("date", "تاریخ گزارش");
    }
    const database::Session session = open_program_folder(args);
    const database::Actor actor = actor_of(session, args);
    if (const auto area = args.get("area"); area && !q(*area).trimmed().isEmpty()) {
        known_area(session, q(*area).trimmed().toStdString());
    }
    const auto row = session.corrections().get_report(id);
    if (!row) {
        throw Failure("❌ گزارشی با شناسه " + std::to_string(id) + " یافت نشد!");
    }
    // Unchanged fields pass the same checks in their stored form.
    const auto given = [&](const char* name, const std::string& current) {
        const auto value = args.get(name);
        return q(value ? *value : current);
    };
    const report_rules::CheckedEntry checked = report_rules::check_entry(
        {given("date", date_utils::to_jalali_display(row->report_date)),
         given("area", row->area.value_or("")), q(row->main), q(row->submain1), q(row->submain2),
         q(row->description1), given("quantity", number_text::plain(row->quantity))});
    if (!checked.ok()) {
        throw Failure(wording::sentence(checked.error));
    }
    database::ReportRecord record;
    record.report_date = checked.report_date;
    record.area = given("area", row->area.value_or("")).trimmed().toStdString();
    record.main = row->main;
    record.submain1 = row->submain1;
    record.submain2 = row->submain2;
    record.description1 = row->description1;
    record.description2 = row->description2.value_or("");
    record.unit = row->unit;
    record.quantity = checked.quantity;
    record.contract_no = row->contract_no;
    record.remark = given("remark", row->remark.value_or("")).trimmed().toStdString();
    if (record.report_date == row->report_date && record.area == row->area.value_or("") &&
        record.quantity == row->quantity && record.remark == row->remark.value_or("")) {
        throw UsageError("edit-report: report " + std::to_string(id) +
                         " already holds these values; nothing to change");
    }
    // Each question of the store (a closed period, a date after today, an
    // unusual quantity) is asked on the terminal; the store decides again
    // with every answer given.
    database::NewReportAnswers answers;
    return run_change([&](bool) {
        ChangeResult result = session.corrections().update_report(actor, id, record, answers);
        while (result.outcome == Outcome::confirm) {
            if (!confirmed_on_terminal(wording::sentence(result.notice))) {
                throw Failure("❌ تأیید نشد؛ چیزی تغییر نکرد.");
            }
            switch (result.question) {
                case database::NewReportQuestion::future_date:
                    answers.future_date = true;
                    break;
                case database::NewReportQuestion::unusual_quantity:
                    answers.unusual_quantity = true;
                    break;
                default:
                    answers.closed_period = true;
                    break;
            }
            result = session.corrections().update_report(actor, id, record, answers);
        }
        return result;
    });
}

int run_delete_report(const Args& args) {
    args.check({"user"}, 2, 2);
    const std::int64_t id = id_word(args, "the report id");
    args.require("user");
    const database::Session session = open_program_folder(args);
    const database::Actor actor = actor_of(session, args);
    return run_change(
        [&](bool confirmed) { return session.corrections().delete_report(actor, id, confirmed); });
}

int run_restore_report(const Args& args) {
    args.check({"user"}, 2, 2);
    const std::int64_t id = id_word(args, "the history id");
    args.require("user");
    const database::Session session = open_program_folder(args);
    const database::Actor actor = actor_of(session, args);
    return run_change(
        [&](bool confirmed) { return session.corrections().restore_report(actor, id, confirmed); });
}

int run_history(const Args& args) {
    args.check({"from", "to", "user", "out"}, 1, 1);
    const std::string from =
        args.get("from") ? args.stored_date("from", "تاریخ شروع") : std::string();
    const std::string to = args.get("to") ? args.stored_date("to", "تاریخ پایان") : std::string();
    // The dates come as a pair, as the window's range does.
    if (from.empty() != to.empty()) {
        throw UsageError(from.empty() ? "--to needs --from" : "--from needs --to");
    }
    if (!from.empty()) {
        check_range(args, from, to);
    }
    const std::filesystem::path out = args.out_file("xlsx", false);
    const database::Session session = open_program_folder(args);
    const std::string user = args.get("user")
                                 ? std::to_string(account(session, args.require("user")).id)
                                 : std::string();
    const std::vector<database::HistoryEntry> entries =
        session.corrections().get_report_history(from, to, user);
    const history_book::UserNames names = user_names(session);
    const history_book::Filters filters{
        from.empty() ? std::string() : date_utils::to_jalali_display(from),
        to.empty() ? std::string() : date_utils::to_jalali_display(to),
        args.get("user").value_or("")};
    history_book::write_xlsx(entries, names, out, filters,
                             session.particulars().for_documents().project_name);
    success_stream(out) << "✅ history written to " << out.string() << " (" << entries.size()
                        << " entries)" << std::endl;
    return 0;
}

namespace {

// Closing and reopening share their options: the last closed date, an
// optional area and the user. A closure is made only for a known area; a
// closure of an area removed since is still reopened.
enum class Closure { close, reopen };

int run_closure(const Args& args, Closure what) {
    args.check({"through", "area", "user"}, 1, 1);
    const std::string through = args.stored_date("through", "تاریخ بستن دوره");
    args.require("user");
    const database::Session session = open_program_folder(args);
    const database::Actor actor = actor_of(session, args);
    const auto area = area_option(args);
    if (what == Closure::close && area) {
        known_area(session, *area);
    }
    return run_change([&](bool) {
        return what == Closure::close ? session.closures().lock_period(actor, area, through)
                                      : session.closures().unlock_period(actor, area, through);
    });
}

}  // namespace

int run_lock(const Args& args) { return run_closure(args, Closure::close); }

int run_unlock(const Args& args) { return run_closure(args, Closure::reopen); }

int run_locks(const Args& args) {
    args.check({}, 1, 1);
    const database::Session session = open_program_folder(args);
    const history_book::UserNames names = user_names(session);
    for (const database::PeriodLock& lock : session.closures().get_period_locks()) {
        std::cout << lock.area.value_or("همه نواحی") << '\t'
                  << date_utils::to_jalali_display(lock.through_date) << '\t'
                  << history_book::user_name(names, lock.locked_by) << '\t' << lock.locked_at
                  << '\n';
    }
    std::cout << std::flush;
    return 0;
}

}  // namespace tool
