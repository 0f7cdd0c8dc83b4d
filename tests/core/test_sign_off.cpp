// The sign-off in the store, on both backends: who may take which step of
// a diary day, a minutes and a statement, by party and level; the
// signatures the steps make, their keys through password changes, and what
// a document of a signed item prints and later checks.

#include "store/database.hpp"
#include "store/session.hpp"
#include "store/sign_off.hpp"
#include "store/sign_off_payload.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace database;
using test_support::Backend;

namespace {

constexpr const char* DAY = "2024-03-10";

constexpr StepAction SUBMIT = StepAction::submit;
constexpr StepAction APPROVE = StepAction::approve;
constexpr StepAction RETURN = StepAction::send_back;
constexpr StepAction REOPEN = StepAction::reopen;
// The reason a recorded step carries. play() compares a row's reason with it to decide which
// outcome to expect and whether the history grows.
constexpr Reason DONE = Reason::step_recorded;

// An account that SetUp creates. The name is also the source of its password and full name, and
// its last digit repeats the level, so a row of a flow table shows who has which rights.
struct Person {
    const char* name;
    Party party;
    std::int64_t level;
};
// Each party at the levels the flow tells apart, and an administrator of
// no party.
const Person PEOPLE[] = {
    {"contractor0", Party::contractor, 0}, {"contractor1", Party::contractor, 1},
    {"consultant0", Party::consultant, 0}, {"consultant2", Party::consultant, 2},
    {"employer0", Party::employer, 0},     {"nobody2", Party::none, 2},
};

// Derived from the name, so a test can sign in or sign as a person without keeping a list. It no
// longer fits once a test has changed that person's password; the new one must then be passed to
// step() explicitly.
std::string password_of(const std::string& name) { return name + "-password"; }

// One row of a flow: who takes which step, and how it ends.
struct Move {
    const char* who;
    StepAction action;
    const char* remark;
    Reason reason;         // DONE when the step is taken
    // Checked after refused moves as well: such a row repeats the state of the row before it,
    // which shows that the refusal left the item alone.
    SignOffState state;    // the item's state afterwards
    const char* password;  // nullptr: the person's own
};

// Runs each test once per backend on a program folder of its own. Steps go through sessions signed
// in per person, while accounts() and owner_view() use the folder's own session, so state can be
// read without signing anyone in.
class SignOffFlow : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        for (const Person& p : PEOPLE) {
            ASSERT_TRUE(accounts()
                            .add_user(p.name, password_of(p.name), std::string("Full ") + p.name,
                                      p.level, p.party)
                            .success)
                << p.name;
        }
    }
    Accounts accounts() { return folder.session().accounts(); }
    SignOff owner_view() { return folder.session().sign_off(); }
    // The name must belong to an existing account, since the result of the lookup is dereferenced
    // directly.
    std::int64_t id_of(const std::string& name) { return accounts().find_user(name)->id; }
    // A session signed in as `name`, as the login window does.
    Session& as(const std::string& name) {
        // A person is signed in once and the session is kept. This matters after a password
        // change: the kept session goes on working, while a first sign-in at that point would
        // still try the password from password_of() and fail.
        auto found = sessions.find(name);
        if (found == sessions.end()) {
            const auto row = accounts().get_user(name, password_of(name));
            EXPECT_TRUE(row.has_value()) << name;
            Session session(folder.project());
            session.sign_in(*row, password_of(name));
            // The session is moved into the map. A std::map does not relocate its elements, so a
            // reference returned earlier stays valid when other people sign in later.
            found = sessions.emplace(name, std::move(session)).first;
        }
        return found->second;
    }
    // Takes one step as `who`, through that person's own session. A null password means the one
    // from password_of(); an empty string is not null and would be passed on as it is.
    StepResult step(const std::string& who, const SignedItem& item, StepAction action,
                    const std::string& remark = {}, const char* password = nullptr) {
        return as(who).sign_off().act(
            {item, action, password ? std::string(password) : password_of(who), remark});
    }
    // Plays `moves` on `item` in order: each ends as its row says, and only
    // a step taken adds to the item's history.
    void play(const SignedItem& item, const std::vector<Move>& moves) {
        // Counted from the history the item already has, so a table can also be played on an item
        // that has taken steps before.
        std::size_t steps = owner_view().status(item).history.size();
        int row = 0;
        for (const Move& move : moves) {
            ++row;
            const StepResult result = step(move.who, item, move.action, move.remark, move.password);
            // Expectations rather than assertions: a wrong row is reported by its number and the
            // play goes on. Later rows then start from an unexpected state, so the first row
            // reported is the one to look at.
            EXPECT_EQ(result.notice.reason, move.reason)
                << "row " << row << ": " << move.who << " " << step_action_code(move.action);
            // The outcome follows from the reason, so a row need not name it. A step that ends as
            // not_found therefore cannot be written as a row; that case has a test of its own.
            EXPECT_EQ(result.outcome, move.reason == DONE ? Outcome::done : Outcome::refused)
                << "row " << row;
            const SignOffStatus status = owner_view().status(item);
            EXPECT_EQ(status.state, move.state) << "row " << row;
            steps += move.reason == DONE ? 1 : 0;
            EXPECT_EQ(status.history.size(), steps) << "row " << row;
        }
    }
    void record_day(const std::string& date, const std::string& notes = "concrete poured") {
        SiteDiaryDay day;
        day.day.work_date = date;
        day.day.notes = notes;
        const Actor writer{id_of("contractor1"), 1};
        // The assertion returns from this helper alone. The calling test runs on after a failure
        // here, though it is marked as failed.
        ASSERT_EQ(folder.session().diary().save_site_day(writer, day).outcome, Outcome::done);
    }
    void record_report(const std::string& date, double quantity) {
        folder.session().reports().save_daily_report(
            test_support::report_record(date, "A", quantity, "contractor1"));
    }
    // A recorded minutes of area A through the end of March; its number.
    std::string record_minutes() {
        // A report of area A inside the period claimed below, so that the minutes have a quantity
        // to cover.
        record_report("2024-03-05", 12.5);
        const Actor writer{id_of("contractor1"), 1};
        // The number is left empty and the store picks one, which is why it is returned. The
        // header holds the coverage's dates in the Solar Hijri calendar: 1402-12-10 is 2024-02-29
        // and 1403-01-13 is 2024-04-01.
        const MinutesClaim claim = folder.session().minutes().claim_meeting_number(
            writer, {"", "A", "1403-01-13", "1402-12-10", "0", "contractor1"},
            {"A", "2024-02-29", "2024-03-01", "2024-03-31", "2024-04-01"});
        // An expectation, because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(claim.outcome, ClaimOutcome::claimed);
        return claim.meeting_number;
    }
    std::string record_statement() {
        record_report("2024-03-05", 12.5);
        const StatementResult drawn =
            folder.session().statements().draw_up({"2024-03-31", "contractor1", {}, false});
        EXPECT_EQ(drawn.outcome, StatementOutcome::drawn) << static_cast<int>(drawn.notice.reason);
        // Turned into text because a signed item is keyed by text whatever its kind: a date, a
        // minutes number or a statement number.
        return std::to_string(drawn.statement.number);
    }
    // Takes the payload the way a document carries it, as JSON text parsed back, so the tests
    // check what can be read from the printed form and not an object taken from the store.
    std::optional<signing::Payload> payload_of(const SignedItem& item) {
        return signing::payload_from_json(owner_view().printed(item).payload_json);
    }
    static bool has_finding(const signing::CheckResult& result, signing::Finding finding) {
        return std::any_of(result.lines.begin(), result.lines.end(),
                           [&](const signing::CheckLine& l) { return l.finding == finding; });
    }

    // gtest sets the parameter before it constructs the fixture, so GetParam() may be used in this
    // initializer. The folder is declared before the sessions and is therefore destroyed after
    // them.
    test_support::TempProgramFolder folder{GetParam()};
    std::map<std::string, Session> sessions;
};

// The name function puts the backend into each test's name, so a failure shows which store it came
// from.
INSTANTIATE_TEST_SUITE_P(Backends, SignOffFlow,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

}  // namespace

// A diary day: the contractor (level 1 or more) submits, the consultant (any
// level) approves or returns it with a remark, and reopens it with a reason;
// nobody takes another's step or one out of turn, and a wrong password
// records nothing.
TEST_P(SignOffFlow, EveryStepOfADayAllowedAndRefusedByPartyAndLevel) {
    record_day(DAY);
    using S = SignOffState;
    // The table also fixes which refusal comes first. The employer has no step on a day, yet its
    // approval of an approved day is reported as out of turn, while on a submitted day it is not
    // the employer's step: the turn is judged ahead of the party. A remark of two spaces counts as
    // none, and another person's valid password is as wrong as an invented one.
    play({SignedKind::site_day, DAY, 0},
         {
             {"consultant0", SUBMIT, "", Reason::step_not_yours, S::draft, nullptr},
             {"nobody2", SUBMIT, "", Reason::no_party, S::draft, nullptr},
             {"contractor0", SUBMIT, "", Reason::may_not_change_reports, S::draft, nullptr},
             {"contractor1", SUBMIT, "", Reason::wrong_password, S::draft, "not-mine"},
             {"consultant0", APPROVE, "", Reason::step_out_of_turn, S::draft, nullptr},
             {"contractor1", SUBMIT, "", DONE, S::submitted, nullptr},
             {"contractor1", SUBMIT, "", Reason::step_out_of_turn, S::submitted, nullptr},
             {"contractor1", APPROVE, "", Reason::step_not_yours, S::submitted, nullptr},
             {"employer0", APPROVE, "", Reason::step_not_yours, S::submitted, nullptr},
             {"consultant0", RETURN, "  ", Reason::remark_required, S::submitted, nullptr},
             {"consultant0", RETURN, "the hours are missing", DONE, S::returned, nullptr},
             {"consultant0", APPROVE, "", Reason::step_out_of_turn, S::returned, nullptr},
             {"contractor1", SUBMIT, "", DONE, S::submitted, nullptr},
             {"consultant0", APPROVE, "", Reason::wrong_password, S::submitted,
              "contractor1-password"},
             {"consultant0", APPROVE, "", DONE, S::approved, nullptr},
             {"employer0", APPROVE, "", Reason::step_out_of_turn, S::approved, nullptr},
             {"contractor1", REOPEN, "a reason", Reason::step_not_yours, S::approved, nullptr},
             {"consultant2", REOPEN, "", Reason::remark_required, S::approved, nullptr},
             {"consultant2", REOPEN, "the quantities were wrong", DONE, S::draft, nullptr},
             {"contractor1", SUBMIT, "", DONE, S::submitted, nullptr},
         });
}

// A minutes and a statement take the employer's approval after the
// consultant's; the employer may also return it.
TEST_P(SignOffFlow, MinutesAndStatementsAwaitTheEmployerAfterTheConsultant) {
    using S = SignOffState;
    // The same action belongs to different parties as the state changes: an approval is the
    // consultant's at submitted and the employer's at checked. After the employer's return the
    // item goes through submitted and checked again, so the consultant's earlier approval does not
    // carry over.
    const std::vector<Move> moves = {
        {"employer0", SUBMIT, "", Reason::step_not_yours, S::draft, nullptr},
        {"contractor1", SUBMIT, "", DONE, S::submitted, nullptr},
        {"employer0", APPROVE, "", Reason::step_not_yours, S::submitted, nullptr},
        {"consultant0", APPROVE, "", DONE, S::checked, nullptr},
        {"consultant2", APPROVE, "", Reason::step_not_yours, S::checked, nullptr},
        {"contractor1", SUBMIT, "", Reason::step_out_of_turn, S::checked, nullptr},
        {"employer0", RETURN, "", Reason::remark_required, S::checked, nullptr},
        {"employer0", RETURN, "the unit prices", DONE, S::returned, nullptr},
        {"contractor1", SUBMIT, "", DONE, S::submitted, nullptr},
        {"consultant2", APPROVE, "", DONE, S::checked, nullptr},
        {"employer0", APPROVE, "", DONE, S::approved, nullptr},
        {"employer0", REOPEN, "again", Reason::step_not_yours, S::approved, nullptr},
        {"consultant0", REOPEN, "again", DONE, S::draft, nullptr},
    };
    play({SignedKind::minutes, record_minutes(), 0}, moves);
    // The table ends with a reopen, so the minutes played above are a draft again when
    // record_statement() saves its report in the same area and period. Ending the table on a
    // submitted or approved state would bring the minutes' lock into that save.
    play({SignedKind::statement, record_statement(), 0}, moves);
}

TEST_P(SignOffFlow, AnItemThatIsNotRecordedIsNotFound) {
    // Contractor1's submit is the step that a recorded draft would accept, with the right party,
    // level and password. That leaves the absence of the item as the one reason to refuse.
    for (const SignedItem& item :
         {SignedItem{SignedKind::site_day, "2024-03-11", 0},
          SignedItem{SignedKind::minutes, "042", 0}, SignedItem{SignedKind::statement, "7", 0}}) {
        const StepResult result = step("contractor1", item, SUBMIT);
        EXPECT_EQ(result.outcome, Outcome::not_found) << signed_kind_code(item.kind);
        EXPECT_EQ(result.notice.reason, Reason::signed_item_not_found);
        EXPECT_TRUE(owner_view().status(item).history.empty());
    }
}

// The queues: the consultant sees what is submitted, the employer what the
// consultant checked, the contractor what came back, oldest first.
TEST_P(SignOffFlow, EachPartysQueueHoldsWhatAwaitsItsStep) {
    record_day(DAY);
    record_day("2024-03-11");
    const std::string minutes = record_minutes();
    const SignedItem day{SignedKind::site_day, DAY, 0};
    const SignedItem later{SignedKind::site_day, "2024-03-11", 0};
    const SignedItem meeting{SignedKind::minutes, minutes, 0};
    // The five steps leave one item in each waiting state: the day submitted, the later day
    // returned with a remark and the minutes checked. Each queue below must then hold exactly one
    // of them.
    ASSERT_EQ(step("contractor1", day, SUBMIT).outcome, Outcome::done);
    ASSERT_EQ(step("contractor1", later, SUBMIT).outcome, Outcome::done);
    ASSERT_EQ(step("contractor1", meeting, SUBMIT).outcome, Outcome::done);
    ASSERT_EQ(step("consultant0", meeting, APPROVE).outcome, Outcome::done);
    ASSERT_EQ(step("consultant0", later, RETURN, "photos").outcome, Outcome::done);

    // Renders a queue as kind/key:remark in the order the store gives it, so one comparison covers
    // the items, their order and the remark. Only the returned day has text after the colon.
    const auto items = [&](const std::string& who) {
        std::vector<std::string> keys;
        for (const PendingItem& p : as(who).sign_off().pending()) {
            keys.push_back(std::string(signed_kind_code(p.item.kind)) + "/" + p.item.key + ":" +
                           p.remark);
        }
        return keys;
    };
    EXPECT_EQ(items("consultant2"), std::vector<std::string>{"site-day/2024-03-10:"});
    EXPECT_EQ(items("employer0"), std::vector<std::string>{"minutes/" + minutes + ":"});
    EXPECT_EQ(items("contractor1"), std::vector<std::string>{"site-day/2024-03-11:photos"});
    // The administrator has the highest level here but no party, and it is the party that gives a
    // queue.
    EXPECT_TRUE(items("nobody2").empty());
}

// An approved day prints both blocks signed and no draft mark; its payload
// checks, and after a reopen its signatures are void.
TEST_P(SignOffFlow, AnApprovedDayPrintsTwoSignedBlocksAndItsPayloadChecks) {
    record_day(DAY);
    // Recorded before the submit, because a submitted day takes no further reports.
    record_report(DAY, 3.5);
    ProjectInfo info;
    info.contractor = "Builders Co";
    info.consultant_representative = "Engineer R";
    ASSERT_EQ(folder.session().particulars().save_project_info({id_of("nobody2"), 2}, info).outcome,
              Outcome::done);
    const SignedItem day{SignedKind::site_day, DAY, 0};
    // The blocks of both parties are printed before anyone has signed, so their number does not
    // depend on the steps taken.
    PrintedSignOff draft = owner_view().printed(day);
    EXPECT_TRUE(draft.draft);
    ASSERT_EQ(draft.blocks.size(), 2u);
    EXPECT_FALSE(draft.blocks[0].is_signed);

    ASSERT_EQ(step("contractor1", day, SUBMIT).outcome, Outcome::done);
    // The contractor's signature appears at once, but the document stays a draft until the
    // consultant, the last party for a day, has approved it.
    draft = owner_view().printed(day);
    EXPECT_TRUE(draft.draft);
    EXPECT_TRUE(draft.blocks[0].is_signed);
    EXPECT_FALSE(draft.blocks[1].is_signed);

    ASSERT_EQ(step("consultant0", day, APPROVE).outcome, Outcome::done);
    const PrintedSignOff printed = owner_view().printed(day);
    EXPECT_FALSE(printed.draft);
    ASSERT_EQ(printed.blocks.size(), 2u);
    EXPECT_EQ(printed.blocks[0].party, Party::contractor);
    EXPECT_EQ(printed.blocks[1].party, Party::consultant);
    for (const PrintedSignature& block : printed.blocks) {
        EXPECT_TRUE(block.is_signed);
        EXPECT_EQ(block.short_code.size(), 9u) << block.short_code;
        EXPECT_FALSE(block.signed_at.empty());
    }
    EXPECT_EQ(printed.blocks[1].signer, "Full consultant0");
    // The project's particulars reach the blocks by party: the contractor's name goes to the first
    // block and the consultant's representative to the second. No title was entered, so it stays
    // empty.
    EXPECT_EQ(printed.blocks[0].organisation, "Builders Co");
    EXPECT_EQ(printed.blocks[1].representative, "Engineer R");
    EXPECT_TRUE(printed.blocks[0].title.empty());
    EXPECT_FALSE(printed.qr_text.empty());

    // Parsed once and checked both before and after the reopen. The payload is the same both
    // times, so the different result comes from the store's record of the signatures.
    const auto payload = signing::payload_from_json(printed.payload_json);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->signatures.size(), 2u);
    EXPECT_TRUE(owner_view().check(*payload).ok());

    ASSERT_EQ(step("consultant0", day, REOPEN, "a wrong quantity").outcome, Outcome::done);
    const signing::CheckResult after = owner_view().check(*payload);
    EXPECT_FALSE(after.ok());
    EXPECT_TRUE(has_finding(after, signing::Finding::signature_void));
    const SignOffStatus status = owner_view().status(day);
    // The item was named with edit 0, and the status gives the edit in force: the reopen has moved
    // it to 2. Steps left from the earlier edit must be void.
    EXPECT_EQ(status.item.edit, 2);
    EXPECT_TRUE(std::all_of(status.history.begin(), status.history.end(),
                            [](const SignOffStep& s) { return s.void_ || s.item.edit == 2; }));
    EXPECT_TRUE(owner_view().printed(day).draft);
}

// The person's own password change keeps the key: what it signed before
// still checks, and the next signature is made with the same key. An
// administrator's reset retires it; what it signed still checks against the
// retired key.
TEST_P(SignOffFlow, APasswordChangeKeepsTheKeyAndAnAdministratorsResetRetiresIt) {
    record_day(DAY);
    const SignedItem day{SignedKind::site_day, DAY, 0};
    // Filters the store's list by user name and keeps its order, which the end of this test relies
    // on to tell the retired key from its successor.
    const auto keys_of = [&](const std::string& name) {
        std::vector<PublicKeyRow> keys;
        for (const PublicKeyRow& k : owner_view().public_keys()) {
            if (k.username == name) {
                keys.push_back(k);
            }
        }
        return keys;
    };
    const std::vector<PublicKeyRow> before = keys_of("contractor1");
    // The key exists before contractor1 has signed in or signed anything: it was made together
    // with the account.
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(step("contractor1", day, SUBMIT).outcome, Outcome::done);
    const auto submitted = payload_of(day);
    ASSERT_TRUE(submitted.has_value());

    // A wrong current password must change nothing, and the next call shows it by succeeding with
    // the original one.
    EXPECT_FALSE(as("contractor1").accounts().change_own_password("wrong", "new-password"));
    ASSERT_TRUE(
        as("contractor1").accounts().change_own_password("contractor1-password", "new-password"));
    EXPECT_EQ(keys_of("contractor1").size(), 1u);
    EXPECT_TRUE(owner_view().check(*submitted).ok());
    EXPECT_TRUE(accounts().get_user("contractor1", "new-password").has_value());
    EXPECT_FALSE(accounts().get_user("contractor1", "contractor1-password").has_value());

    // The return gives contractor1 a step to take again; a second submit of a submitted day would
    // be refused as out of turn, whatever the password.
    ASSERT_EQ(step("consultant0", day, RETURN, "again").outcome, Outcome::done);
    EXPECT_FALSE(owner_view().printed(day).blocks[0].is_signed);  // sent back: unsigned
    // No password is passed, so step() uses the one from before the change, which must no longer
    // sign.
    EXPECT_EQ(step("contractor1", day, SUBMIT).notice.reason, Reason::wrong_password);
    ASSERT_EQ(step("contractor1", day, SUBMIT, "", "new-password").outcome, Outcome::done);
    const SignOffStatus status = owner_view().status(day);
    // The history runs submit, return, submit, so its front and back are the signatures made
    // before and after the password change. Both must name the same key.
    EXPECT_EQ(status.history.front().key_id, before[0].id);
    EXPECT_EQ(status.history.back().key_id, before[0].id);
    const auto resubmitted = payload_of(day);
    ASSERT_TRUE(resubmitted.has_value());
    // The history holds two submits, but the payload carries only the signature that stands now.
    ASSERT_EQ(resubmitted->signatures.size(), 1u);
    EXPECT_EQ(resubmitted->signatures[0].public_key, before[0].public_key);
    EXPECT_TRUE(owner_view().check(*resubmitted).ok());

    // The reset is given no old password, unlike the change above. It leaves two rows: the old key
    // with a retirement time, and a live one with a different public key.
    ASSERT_TRUE(as("nobody2").accounts().update_user_password(id_of("contractor1"), "reset"));
    const std::vector<PublicKeyRow> after = keys_of("contractor1");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FALSE(after[0].retired_at.empty());
    EXPECT_TRUE(after[1].retired_at.empty());
    EXPECT_NE(after[1].public_key, before[0].public_key);
    EXPECT_TRUE(owner_view().check(*resubmitted).ok());
}

// Parties are an administrator's to set; signature pictures the person's
// own (or an administrator's), PNG only.
TEST_P(SignOffFlow, PartiesAndSignaturePicturesAreSetByWhomTheyBelongTo) {
    const Actor admin{id_of("nobody2"), 2};
    const Actor clerk{id_of("contractor1"), 1};
    EXPECT_EQ(owner_view().party_of("contractor1"), Party::contractor);
    // The session is the administrator's but the actor passed is the clerk, and the call is
    // refused: the right is judged by the actor.
    EXPECT_EQ(as("nobody2")
                  .sign_off()
                  .set_party(clerk, id_of("employer0"), Party::contractor)
                  .notice.reason,
              Reason::administrator_only);
    EXPECT_EQ(
        as("nobody2").sign_off().set_party(admin, id_of("employer0"), Party::consultant).outcome,
        Outcome::done);
    EXPECT_EQ(owner_view().party_of("employer0"), Party::consultant);

    // Both pieces are built with explicit lengths because the second begins with a zero byte, at
    // which a plain literal would end. It is 3 control bytes and the 8 characters of " picture",
    // 11 in all. Only the 8-byte PNG signature is real, so the store accepts a picture by its
    // first bytes without decoding it.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\1\2 picture", 11);
    EXPECT_EQ(as("contractor1")
                  .sign_off()
                  .set_signature_image(clerk, "contractor1", "GIF89a...")
                  .notice.reason,
              Reason::signature_image_not_png);
    // The picture is a PNG here, so the refusal comes from whose it is and not from its format.
    EXPECT_EQ(
        as("contractor1").sign_off().set_signature_image(clerk, "consultant0", png).notice.reason,
        Reason::administrator_only);
    ASSERT_EQ(as("contractor1").sign_off().set_signature_image(clerk, "contractor1", png).outcome,
              Outcome::done);
    ASSERT_EQ(as("nobody2").sign_off().set_signature_image(admin, "consultant0", png).outcome,
              Outcome::done);
    // Compared byte for byte, which includes the zero byte in the middle.
    EXPECT_EQ(owner_view().signature_image("contractor1"), png);
    EXPECT_EQ(owner_view().signature_image("consultant0"), png);

    record_day(DAY);
    ASSERT_EQ(step("contractor1", {SignedKind::site_day, DAY, 0}, SUBMIT).outcome, Outcome::done);
    EXPECT_EQ(owner_view().printed({SignedKind::site_day, DAY, 0}).blocks[0].image_png, png);
}

// A step is heard by the other desktops' listeners (their queues refresh),
// named by its item.
TEST_P(SignOffFlow, AStepIsHeardByTheOtherDesktops) {
    record_day(DAY);
    // Opened before the step is taken, so that the step falls within the time it listens.
    std::unique_ptr<ChangeListener> listener = as("consultant0").listen_for_changes();
    // SQLite offers no listener. The test checks that and ends; the rest concerns PostgreSQL.
    if (GetParam() == Backend::sqlite) {
        EXPECT_FALSE(listener);
        return;
    }
    ASSERT_TRUE(listener);
    ASSERT_EQ(step("contractor1", {SignedKind::site_day, DAY, 0}, SUBMIT).outcome, Outcome::done);
    std::vector<std::string> heard;
    // The notice arrives on its own time, so the loop polls for up to 30 rounds and stops at the
    // first sign-off change. Changes of other kinds may arrive in between and are passed over.
    for (int i = 0; i < 30 && heard.empty(); ++i) {
        listener->wait(100);
        for (const StoreChange& change : listener->take()) {
            if (change.kind == ChangeKind::sign_off) {
                heard.push_back(change.key);
            }
        }
    }
    EXPECT_EQ(heard, std::vector<std::string>{"site-day/2024-03-10"});
}

// An account of a project older than the sign-off gets its key at its next
// sign-in.
TEST(SignOffKeys, AnAccountWithoutAKeyGetsOneAtSignIn) {
    Session session(test_support::memory_project());
    ASSERT_TRUE(session.accounts().add_user("old", "old-password", "Old", 1).success);
    {
        sql::Connection db = session.connect();
        // Both key tables are emptied, which leaves the account as one that was created without
        // keys.
        db.exec("DELETE FROM account_sealed_keys");
        db.exec("DELETE FROM account_keys");
    }
    EXPECT_TRUE(session.sign_off().public_keys().empty());
    // A failed sign-in must not create a key; the list is read again below to show it.
    EXPECT_FALSE(session.accounts().get_user("old", "wrong").has_value());
    EXPECT_TRUE(session.sign_off().public_keys().empty());
    ASSERT_TRUE(session.accounts().get_user("old", "old-password").has_value());
    ASSERT_EQ(session.sign_off().public_keys().size(), 1u);
    EXPECT_EQ(session.sign_off().public_keys()[0].username, "old");
}

// A removed account's keys stay, retired, and its party goes: a later
// account of the same name starts with a key and a party of its own.
TEST(SignOffKeys, ARemovedAccountsKeysAreRetiredAndItsPartyGoes) {
    Session session(test_support::memory_project());
    ASSERT_TRUE(session.accounts().add_user("ali", "first", "Ali", 1, Party::contractor).success);
    ASSERT_TRUE(session.accounts().delete_user(session.accounts().find_user("ali")->id));
    EXPECT_EQ(session.sign_off().party_of("ali"), Party::none);
    ASSERT_TRUE(session.accounts().add_user("ali", "second", "Ali", 1).success);
    const std::vector<PublicKeyRow> keys = session.sign_off().public_keys();
    // Both rows carry the same user name. The first belongs to the removed account and is retired,
    // the second came with the new account.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FALSE(keys[0].retired_at.empty());
    EXPECT_TRUE(keys[1].retired_at.empty());
}
