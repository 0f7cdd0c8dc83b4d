// The sign-off in the windows: the step dialog offers only the steps of the
// signed-in person's party in the item's state, refuses a return or reopen
// without its remark and a step without the right password, and takes a day
// through submit and approve from two sessions; the diary then shows the day
// read-only; the queue and its count in the menu follow each step; the
// accounts window sets a party; the signature picture is stored scaled down.

#include "app/wording/outcome_wording.hpp"
#include "calendar/date_utils.hpp"
#include "documents/formats/pdf_sign_off_reader.hpp"
#include "store/database.hpp"
#include "store/sign_off.hpp"
#include "store/site_diary.hpp"
#include "store/statements.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/accounts/change_password_dialog.hpp"
#include "ui/accounts/user_manager.hpp"
#include "ui/diary/site_diary_window.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/sign_off/sign_off_dialog.hpp"
#include "ui/sign_off/sign_off_queue.hpp"
#include "ui/sign_off/signature_image.hpp"
#include "ui/statement/statement_window.hpp"
#include "ui/support/message_box.hpp"
#include "ui/widgets/text_table_model.hpp"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using database::Party;
using database::SignedItem;
using database::SignedKind;
using database::SignOffState;
using database::StepAction;
using test_support::child;
using ui::FileDialog;
using ui::MessageBox;
namespace fs = std::filesystem;

namespace {

const std::string DAY = "2026-03-01";
const std::string PASSWORD = "secret-1";

// With DAILY_REPORT_SHOTS set, a picture of the window for looking at.
void shoot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    // The window is not shown for this: grab() renders a hidden widget as well.
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

// A project with an administrator and one account of each party (and one
// without), each with a session of its own, as on separate desktops.
struct Parties {
    // Declared first and so destroyed last, after the sessions that work on it.
    test_support::TempProgramFolder folder;
    // Each account's row by user name, read back after adding because the id is given by the
    // store.
    std::map<std::string, database::UserRow> rows;
    // The sessions by user name, held by pointer so that a reference from as() stays valid for the
    // life of this object.
    std::map<std::string, std::unique_ptr<database::Session>> sessions;

    Parties() {
        // Has to come first: add() reads rows.at("boss") when it sets a party, and that throws
        // while the boss is not there.
        add("boss", 2, Party::none);
        add("contractor", 1, Party::contractor);
        add("consultant", 0, Party::consultant);
        add("employer", 0, Party::employer);
        add("nobody", 1, Party::none);
    }
    void add(const std::string& name, std::int64_t level, Party party) {
        database::Session& s = folder.session();
        // A failure returns from add() only, with the test marked as failed; the constructor goes
        // on to the next account.
        QVERIFY(s.accounts().add_user(name, PASSWORD, name + " نام", level).success);
        rows[name] = *s.accounts().find_user(name);
        if (party != Party::none) {
            const database::UserRow& boss = rows.at("boss");
            // A party is set in the boss's own session and in the boss's name, because the store
            // refuses it to anyone but an administrator.
            QCOMPARE(int(folder.session_for(boss)
                             .sign_off()
                             .set_party({boss.id, boss.user_level}, rows[name].id, party)
                             .outcome),
                     int(database::Outcome::done));
        }
        sessions[name] = std::make_unique<database::Session>(folder.session_for(rows[name]));
    }
    // Throws for a name that was not added, so a misspelt name in a test fails at once.
    database::Session& as(const std::string& name) { return *sessions.at(name); }

    // Leaves the day recorded and not submitted, which is the draft that the sign-off starts from.
    void record_day() {
        database::SiteDiaryDay d;
        d.day.work_date = DAY;
        d.day.weather_morning = "صاف";
        d.manpower = {{0, DAY, std::nullopt, "بنا", "پیمانکار اصلی", 4, 8}};
        const database::UserRow& c = rows.at("contractor");
        QCOMPARE(int(as("contractor").diary().save_site_day({c.id, 1}, d).outcome),
                 int(database::Outcome::done));
    }
    // A recorded statement (number 1).
    void record_statement() {
        database::Session& s = as("contractor");
        // The statement needs a price and a report to draw on. The report's contract_no "1" is the
        // first field of this price row, and its date, 2024-03-10, lies before the closing date
        // 2024-03-19.
        s.prices().import_list({"ابنیه", {{"1", "کار", "m3", 1001, "", 2}}});
        database::ReportRecord r =
            test_support::report_record("2024-03-10", "A", 2.5, "contractor");
        r.contract_no = "1";
        s.reports().save_daily_report(r);
        database::StatementRequest request;
        request.through_date = "2024-03-19";
        request.user_id = "contractor";
        QVERIFY(s.statements().draw_up(request).outcome != database::StatementOutcome::refused);
    }
    // Takes a step straight in the store, past the dialog, to bring an item into the state a test
    // needs. A failure prints the store's own sentence for the refusal.
    void step(const std::string& who, const SignedItem& item, StepAction action,
              const std::string& remark = {}) {
        const database::StepResult result =
            as(who).sign_off().act({item, action, PASSWORD, remark});
        QVERIFY2(result.outcome == database::Outcome::done,
                 wording::sentence(result.notice).c_str());
    }
};

// The step buttons a dialog shows, by their object names' middle word.
QStringList shown_steps(const ui::SignOffDialog& dialog) {
    // Filled in the fixed order submit, approve, return, reopen, so the lists expected by the
    // tests must be written in that order too.
    QStringList shown;
    for (const char* step : {"submit", "approve", "return", "reopen"}) {
        const QString name = QStringLiteral("sign_off_%1_button").arg(QLatin1String(step));
        // The dialog holds all four buttons at all times and hides those that do not apply; a
        // missing one would be a null pointer here. isHidden() gives the right answer even for a
        // dialog that was never shown.
        if (!dialog.findChild<QPushButton*>(name)->isHidden()) {
            shown << QLatin1String(step);
        }
    }
    return shown;
}

// Expected messages are taken from the wording itself, so a changed sentence does not break the
// tests, while a wrong reason does.
QString sentence(database::Reason reason) {
    return QString::fromStdString(wording::sentence(reason));
}

}  // namespace

// Most tests build a Parties project and open windows on the sessions of its people, so a step by
// one person can be watched from another's window. Steps go through the dialog where it is under
// test and through Parties::step() where only the resulting state matters. Outcomes are read from
// the widgets and, for what must be stored, from the store.
class TestSignOffWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() {
        // Both records are static and would otherwise carry over from the test before.
        MessageBox::clearShown();
        FileDialog::clearAsked();
    }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
        }
        // A window closed with delete-on-close is only marked for deletion. Sending the deferred
        // deletions here frees it now and not in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each state of a day and of a statement, as each party sees it: only
    // the steps that party may take now.
    void offersOnlyThePartysSteps() {
        Parties p;
        p.record_day();
        p.record_statement();
        // The key of a day is its date, and that of a statement its number as text.
        const SignedItem day{SignedKind::site_day, DAY, 0};
        const SignedItem statement{SignedKind::statement, "1", 0};
        struct Seen {
            const char* who;
            QStringList steps;
        };
        // The stages share the same day and the same statement, so their order matters: each step
        // starts from the state that the one before it left.
        struct Stage {
            const char* name;
            SignedItem item;
            const char* who;  // the step taken before looking; none for the first
            StepAction action;
            // The people who look at the item after the step, each with the steps expected in
            // their dialog.
            std::vector<Seen> seen;
        };
        const QStringList none;
        // Six stages take the day from draft to reopened, and three take the statement to its
        // approval. The consultant's approval finishes a day but only checks a statement, which
        // then waits for the employer; the consultant may reopen in either case.
        const std::vector<Stage> stages = {
            {"draft day",
             day,
             nullptr,
             StepAction::submit,
             {{"contractor", {"submit"}},
              {"consultant", none},
              {"employer", none},
              {"nobody", none}}},
            {"submitted day",
             day,
             "contractor",
             StepAction::submit,
             {{"consultant", {"approve", "return"}}, {"contractor", none}, {"employer", none}}},
            {"returned day",
             day,
             "consultant",
             StepAction::send_back,
             {{"contractor", {"submit"}}, {"consultant", none}}},
            {"submitted again",
             day,
             "contractor",
             StepAction::submit,
             {{"consultant", {"approve", "return"}}}},
            {"approved day",
             day,
             "consultant",
             StepAction::approve,
             {{"consultant", {"reopen"}}, {"contractor", none}, {"employer", none}}},
            {"reopened day",
             day,
             "consultant",
             StepAction::reopen,
             {{"contractor", {"submit"}}, {"consultant", none}}},
            {"submitted statement",
             statement,
             "contractor",
             StepAction::submit,
             {{"consultant", {"approve", "return"}}, {"employer", none}}},
            {"checked statement",
             statement,
             "consultant",
             StepAction::approve,
             {{"employer", {"approve", "return"}},
              {"consultant", {"reopen"}},
              {"contractor", none}}},
            {"approved statement",
             statement,
             "employer",
             StepAction::approve,
             {{"consultant", {"reopen"}}, {"employer", none}, {"contractor", none}}},
        };
        for (const Stage& stage : stages) {
            if (stage.who) {
                // The same remark goes with every step, needed or not. It is the text looked for
                // in the history at the end.
                p.step(stage.who, stage.item, stage.action, "علت");
            }
            for (const Seen& seen : stage.seen) {
                // Opened anew for each person after the step, so the buttons come from the state
                // now in the store.
                ui::SignOffDialog dialog(p.as(seen.who), nullptr, stage.item);
                QVERIFY2(shown_steps(dialog) == seen.steps,
                         qPrintable(QStringLiteral("%1, %2: %3")
                                        .arg(stage.name, seen.who, shown_steps(dialog).join(','))));
                // Without a step, neither the password nor the remark is asked.
                QCOMPARE(child<QLineEdit>(dialog, "sign_off_password_field")->isHidden(),
                         seen.steps.isEmpty());
                // The label and the password field are opposites: one of the two is shown,
                // depending on whether there is a step to take.
                QCOMPARE(child<QLabel>(dialog, "sign_off_no_step_label")->isHidden(),
                         !seen.steps.isEmpty());
                // An account without a party gets the reason for that, and not the general line
                // about having no step at present.
                if (std::string(seen.who) == "nobody") {
                    QCOMPARE(child<QLabel>(dialog, "sign_off_no_step_label")->text(),
                             sentence(database::Reason::no_party));
                }
            }
        }
        // After the reopen the day's first edit is void in its history.
        ui::SignOffDialog dialog(p.as("contractor"), nullptr, day);
        auto* history = child<QTableWidget>(dialog, "sign_off_history_table");
        // The day's five steps, oldest first: submit, return, submit, approve, reopen. The
        // statement's steps are not among them.
        QCOMPARE(history->rowCount(), 5);
        // The reopen makes the four signatures before it void, the return in row 1 included.
        for (int row = 0; row < 4; ++row) {
            QVERIFY(history->item(row, 0)->text().contains(QStringLiteral("باطل")));
        }
        // The reopen itself stands, with its reason.
        QVERIFY(!history->item(4, 0)->text().contains(QStringLiteral("باطل")));
        QCOMPARE(history->item(4, 4)->text(), QStringLiteral("علت"));
        // Row 1 is the return. Void as it is, it keeps the remark it was made with.
        QCOMPARE(history->item(1, 4)->text(), QStringLiteral("علت"));
    }

    // A return and a reopen need their remark, and every step the person's
    // own password: refused in the dialog, the item stays as it was.
    void refusesAStepWithoutRemarkOrPassword() {
        Parties p;
        p.record_day();
        const SignedItem day{SignedKind::site_day, DAY, 0};
        // A return can be made only from the submitted state, so the day is brought there first.
        p.step("contractor", day, StepAction::submit);
        ui::SignOffDialog dialog(p.as("consultant"), nullptr, day);
        auto* password = child<QLineEdit>(dialog, "sign_off_password_field");
        auto* remark = child<QPlainTextEdit>(dialog, "sign_off_remark_field");

        // The password is right and the remark is blank, so the refusal can come from the remark
        // alone. The next try turns this round.
        password->setText(QString::fromStdString(PASSWORD));
        remark->setPlainText(QStringLiteral("   "));
        child<QPushButton>(dialog, "sign_off_return_button")->click();
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(MessageBox::shown()[0].text, sentence(database::Reason::remark_required));

        remark->setPlainText(QStringLiteral("مقدار بتن اشتباه است"));
        password->setText(QStringLiteral("wrong"));
        child<QPushButton>(dialog, "sign_off_return_button")->click();
        QCOMPARE(MessageBox::shown().size(), std::size_t(2));
        QCOMPARE(MessageBox::shown()[1].kind, MessageBox::Kind::Error);
        QCOMPARE(MessageBox::shown()[1].text, sentence(database::Reason::wrong_password));
        QVERIFY(password->text().isEmpty());  // never kept after a try
        // Asked of the store and not of the dialog, to show that neither refused try changed the
        // item.
        QCOMPARE(int(p.as("consultant").sign_off().status(day).state),
                 int(SignOffState::submitted));

        // The password is typed again because the failed try emptied it. The remark is not, so it
        // must have survived the refusal for this return to succeed.
        password->setText(QString::fromStdString(PASSWORD));
        child<QPushButton>(dialog, "sign_off_return_button")->click();
        QCOMPARE(int(dialog.status().state), int(SignOffState::returned));

        // The contractor sees the remark it came back with.
        ui::SignOffDialog back(p.as("contractor"), nullptr, day);
        auto* shown = child<QLabel>(back, "sign_off_returned_remark");
        QVERIFY(!shown->isHidden());
        QVERIFY(shown->text().contains(QStringLiteral("مقدار بتن اشتباه است")));
        back.resize(760, 560);
        shoot(&back, "sign_off_dialog_returned");
    }

    // A day goes from the contractor's desktop to the consultant's through
    // the dialog; the diary then shows it read-only with its state, and
    // the queue and its count follow each step.
    void submitAndApproveFromTwoSessions() {
        Parties p;
        p.record_day();
        const SignedItem day{SignedKind::site_day, DAY, 0};
        const database::UserRow& s = p.rows.at("consultant");
        // Stands for the consultant's desktop and stays open throughout. Declared after `p`, it is
        // destroyed before the sessions it uses.
        ui::ProjectReportApp consultant_app(p.as("consultant"),
                                            ui::UserData{s.id,
                                                         QString::fromStdString(s.username),
                                                         QString::fromStdString(s.full_name),
                                                         s.user_level,
                                                         {}});
        auto* queue_action = child<QAction>(consultant_app, "action_open_sign_off_queue");
        QCOMPARE(queue_action->text(), QStringLiteral("📥 در انتظار تأیید شما (۰)"));

        // Runs on the contractor's session, with no link to the consultant's window other than the
        // project they share.
        auto* submit_dialog = new ui::SignOffDialog(p.as("contractor"), nullptr, day);
        QPointer<ui::SignOffDialog> guard(submit_dialog);
        child<QLineEdit>(*submit_dialog, "sign_off_password_field")
            ->setText(QString::fromStdString(PASSWORD));
        child<QPushButton>(*submit_dialog, "sign_off_submit_button")->click();
        QCOMPARE(MessageBox::shown().back().kind, MessageBox::Kind::Information);
        // The dialog stays open after a step and shows the new state, in which the contractor has
        // nothing more to do.
        QCOMPARE(int(submit_dialog->status().state), int(SignOffState::submitted));
        QVERIFY(shown_steps(*submit_dialog).isEmpty());
        delete submit_dialog;

        // The count in the consultant's menu followed the step.
        QCOMPARE(queue_action->text(), QStringLiteral("📥 در انتظار تأیید شما (۱)"));
        // The number stands in the menu's title too, and only while something waits: at zero the
        // title below has no brackets.
        QCOMPARE(child<QMenu>(consultant_app, "sign_off_menu")->title(),
                 QStringLiteral("✍️ امضا (۱)"));

        // The contractor's diary shows the day read-only with its state.
        const database::UserRow& c = p.rows.at("contractor");
        // The window has no parent, so the test deletes it at the end. QPointer turns null should
        // the window be gone before that.
        QPointer<ui::SiteDiaryWindow> diary =
            new ui::SiteDiaryWindow(p.as("contractor"), nullptr, {c.id, 1});
        // DAY is Gregorian and the field takes the Jalali form, so it is converted on the way in.
        diary->findChild<QLineEdit*>("site_date_entry")
            ->setText(QString::fromStdString(date_utils::to_jalali_display(DAY)));
        diary->load_day();
        // The contractor recorded this day, and submitting it is what locks it: saving is off
        // until it is returned or reopened.
        QVERIFY(!child<QPushButton>(*diary, "save_button")->isEnabled());
        QVERIFY(!child<QLabel>(*diary, "sign_off_state_label")->isHidden());
        QVERIFY(child<QLabel>(*diary, "sign_off_state_label")->text().contains("🔒"));
        shoot(diary, "site_diary_submitted");

        queue_action->trigger();
        // The action opens the queue as a child of the consultant's window, where it is found by
        // its object name.
        auto* queue = consultant_app.findChild<ui::SignOffQueue*>("sign_off_queue");
        QVERIFY(queue);
        auto* table = child<QTableWidget>(*queue, "sign_off_queue_table");
        QCOMPARE(table->rowCount(), 1);
        queue->resize(720, 420);
        shoot(queue, "sign_off_queue");
        // Opens the sign-off dialog of that row as a child of the queue.
        queue->open_row(0);
        auto* approve_dialog = queue->findChild<ui::SignOffDialog*>("sign_off_dialog");
        QVERIFY(approve_dialog);
        QCOMPARE(shown_steps(*approve_dialog), (QStringList{"approve", "return"}));
        child<QLineEdit>(*approve_dialog, "sign_off_password_field")
            ->setText(QString::fromStdString(PASSWORD));
        child<QPushButton>(*approve_dialog, "sign_off_approve_button")->click();
        QCOMPARE(int(approve_dialog->status().state), int(SignOffState::approved));
        auto* history = child<QTableWidget>(*approve_dialog, "sign_off_history_table");
        QCOMPARE(history->rowCount(), 2);
        // Each signature's code, as the printed blocks show it.
        const database::PrintedSignOff printed = p.as("consultant").sign_off().printed(day);
        // A day has two blocks, the contractor's and the consultant's; the minutes and the
        // statement tested below have three.
        QCOMPARE(printed.blocks.size(), std::size_t(2));
        for (int row = 0; row < 2; ++row) {
            // Two groups of four hexadecimal digits in capitals with a hyphen between: 0A1B-22FF
            // matches, 0a1b-22ff does not. The anchors rule out anything before or after the code.
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}$"))
                        .match(history->item(row, 5)->text())
                        .hasMatch());
        }
        // Row 0 of the history and block 0 of the print are both the first signature, the
        // contractor's.
        QCOMPARE(history->item(0, 5)->text().toStdString(), printed.blocks[0].short_code);
        approve_dialog->resize(760, 560);
        shoot(approve_dialog, "sign_off_dialog_approved");

        // The queue was open during the approval, so its row has gone without the window being
        // opened again.
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(queue_action->text(), QStringLiteral("📥 در انتظار تأیید شما (۰)"));
        QCOMPARE(child<QMenu>(consultant_app, "sign_off_menu")->title(),
                 QStringLiteral("✍️ امضا"));
        // Approval does not unlock the day: the contractor's diary, open since the submit, still
        // cannot save.
        QVERIFY(!child<QPushButton>(*diary, "save_button")->isEnabled());

        // The day's PDF carries its two signatures, checkable later.
        test_support::TempDir out;
        const fs::path pdf = out / "day.pdf";
        // The answer is set before the click, because the file name is asked for while the click
        // is handled.
        FileDialog::setNextFileName(QString::fromStdString(pdf.string()));
        child<QPushButton>(*diary, "report_pdf_button")->click();
        // Reads the sign-off attached to the finished PDF, so what follows depends on the file and
        // not on the window that wrote it.
        const std::optional<documents::AttachedSignOff> attached = documents::read_sign_off(pdf);
        QVERIFY(attached);
        const std::optional<signing::Payload> payload =
            signing::payload_from_json(attached->payload_json);
        QVERIFY(payload);
        QCOMPARE(payload->signatures.size(), std::size_t(2));
        // One digest was recorded when the PDF was written and the other is of the pages as read
        // now; equal values mean that the pages have not changed since.
        QCOMPARE(attached->recorded_pages_digest, attached->pages_digest);
        // Checks the signatures carried by the file against the project's store.
        QVERIFY(p.as("contractor").sign_off().check(*payload).ok());
        if (const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS"); !dir.isEmpty()) {
            // Pictures of an earlier run may be in the folder, and without this option copy_file()
            // throws on a file that exists.
            fs::copy_file(pdf, fs::path(dir.toStdString()) / "site_report_signed.pdf",
                          fs::copy_options::overwrite_existing);
        }
        // Deleted while `p` is still alive, since the window uses the contractor's session.
        delete diary.data();
    }

    // A minutes and a statement go round the three parties through the
    // dialog alone: submitted, returned with a remark, submitted again,
    // approved by the consultant and then by the employer; what they print
    // then checks.
    void minutesAndStatementGoRoundTheThreePartiesThroughTheDialog_data() {
        // The kind travels as int, a type QtTest can store without registration. The column's name
        // must match the one in QFETCH.
        QTest::addColumn<int>("kind");
        QTest::newRow("minutes") << int(SignedKind::minutes);
        QTest::newRow("statement") << int(SignedKind::statement);
    }
    void minutesAndStatementGoRoundTheThreePartiesThroughTheDialog() {
        QFETCH(int, kind);
        Parties p;
        // "1" is the number of the statement that record_statement() draws up. For minutes it is
        // replaced below by the number claimed.
        SignedItem item{SignedKind(kind), "1", 0};
        if (item.kind == SignedKind::statement) {
            p.record_statement();
        } else {
            const database::UserRow& c = p.rows.at("contractor");
            // The same dates appear in both calendars and have to agree: 1403-01-13 is 2024-04-01,
            // and 1402-12-10 is 2024-02-29.
            const database::MinutesClaim claim =
                p.as("contractor")
                    .minutes()
                    .claim_meeting_number(
                        {c.id, 1}, {"", "A", "1403-01-13", "1402-12-10", "0", "contractor"},
                        {"A", "2024-02-29", "2024-03-01", "2024-03-31", "2024-04-01"});
            QCOMPARE(int(claim.outcome), int(database::ClaimOutcome::claimed));
            // The store gives out the meeting number, so the key is known only after the claim.
            item.key = claim.meeting_number;
        }
        // One step by `who` through a dialog of their own, as on their desktop.
        const auto take = [&](const std::string& who, const char* button, const QString& remark,
                              SignOffState expected) {
            // `item` is captured by reference, so the key set above is the one used. Each call
            // opens a new dialog and drops it after the step, leaving the store as the only link
            // between the steps.
            ui::SignOffDialog dialog(p.as(who), nullptr, item);
            child<QLineEdit>(dialog, "sign_off_password_field")
                ->setText(QString::fromStdString(PASSWORD));
            child<QPlainTextEdit>(dialog, "sign_off_remark_field")->setPlainText(remark);
            child<QPushButton>(dialog, button)->click();
            QCOMPARE(int(dialog.status().state), int(expected));
        };
        take("contractor", "sign_off_submit_button", {}, SignOffState::submitted);
        // The one step here with a remark, as a return needs it; the others pass an empty one and
        // are accepted.
        take("consultant", "sign_off_return_button", QStringLiteral("بهای ردیف ۱ اشتباه است"),
             SignOffState::returned);
        take("contractor", "sign_off_submit_button", {}, SignOffState::submitted);
        // With the employer still to come, this approval leads to `checked` and not to `approved`.
        take("consultant", "sign_off_approve_button", {}, SignOffState::checked);
        {
            // The consultant's approval leaves the employer's step alone.
            ui::SignOffDialog dialog(p.as("consultant"), nullptr, item);
            // Approving is no longer offered to the consultant, so one person cannot stand in for
            // both approvals.
            QCOMPARE(shown_steps(dialog), QStringList{"reopen"});
        }
        take("employer", "sign_off_approve_button", {}, SignOffState::approved);

        const database::PrintedSignOff printed = p.as("employer").sign_off().printed(item);
        QVERIFY(!printed.draft);
        // Five steps were taken, but the print has one block for each party: the first submit and
        // the return do not add to it.
        QCOMPARE(printed.blocks.size(), std::size_t(3));
        for (const database::PrintedSignature& block : printed.blocks) {
            QVERIFY(block.is_signed);
        }
        const std::optional<signing::Payload> payload =
            signing::payload_from_json(printed.payload_json);
        QVERIFY(payload);
        // Checked from the boss's session, an account without a party, so the check does not
        // depend on having signed.
        QVERIFY(p.as("boss").sign_off().check(*payload).ok());
    }

    // The statement window opens the sign-off of the statement recorded
    // through its date, and says so when none is.
    void statementWindowOpensTheRecordedStatement() {
        Parties p;
        ui::StatementWindow window(p.as("contractor"), nullptr, QStringLiteral("contractor"));
        // Nothing is recorded through this date yet, so the click must end in an error and open no
        // dialog.
        child<QLineEdit>(window, "statement_through_field")->setText(QStringLiteral("1402/12/29"));
        child<QPushButton>(window, "statement_sign_off_button")->click();
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QVERIFY(!window.findChild<ui::SignOffDialog*>());

        p.record_statement();  // through 2024-03-19, that is 1402/12/29
        // The same window and the same date as before: the statement is looked up at each click,
        // so the one just recorded is found.
        child<QPushButton>(window, "statement_sign_off_button")->click();
        auto* dialog = window.findChild<ui::SignOffDialog*>("sign_off_dialog");
        QVERIFY(dialog);
        // The dialog was given the statement's number as its key, found from the date typed.
        QCOMPARE(dialog->status().item.key, std::string("1"));
        QCOMPARE(shown_steps(*dialog), QStringList{"submit"});
    }

    // The administrator sets a party in the accounts window, and a new
    // account gets the party chosen for it.
    void accountsWindowSetsTheParty() {
        Parties p;
        ui::UserManager window(p.as("boss"), nullptr);
        auto* table = child<QTableView>(window, "users_table");
        const auto rows = [&] {
            // The cast is unchecked, so the table must hold a TextTableModel directly, with no
            // proxy between. Calling it anew each time gives the rows as they are after a change.
            return static_cast<ui::TextTableModel*>(table->model())->rows();
        };
        int nobody = -1;
        for (int r = 0; r < static_cast<int>(rows().size()); ++r) {
            // Column 1 holds the user name and column 6 the party.
            if (rows()[static_cast<std::size_t>(r)].at(1) == QStringLiteral("nobody")) {
                nobody = r;
            }
            if (rows()[static_cast<std::size_t>(r)].at(1) == QStringLiteral("consultant")) {
                QCOMPARE(rows()[static_cast<std::size_t>(r)].at(6), QStringLiteral("مشاور"));
            }
        }
        QVERIFY(nobody >= 0);
        // The button acts on the selected account, so the whole row is selected as a click would
        // do.
        table->selectionModel()->select(table->model()->index(nobody, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        child<QPushButton>(window, "change_party_button")->click();
        QVERIFY(window.party_dialog());
        auto* combo = child<QComboBox>(*window.party_dialog(), "party_dialog_combo");
        // An account without a party shows a dash.
        QCOMPARE(combo->currentText(), QStringLiteral("—"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("کارفرما")));
        child<QPushButton>(*window.party_dialog(), "party_confirm_button")->click();
        // The choice must reach the store, and the next line checks that the open table shows it
        // in the same row.
        QCOMPARE(int(p.as("boss").sign_off().party_of("nobody")), int(Party::employer));
        QCOMPARE(rows()[static_cast<std::size_t>(nobody)].at(6), QStringLiteral("کارفرما"));

        child<QLineEdit>(window, "full_name_entry")->setText(QStringLiteral("ناظر دوم"));
        child<QLineEdit>(window, "username_entry")->setText(QStringLiteral("second"));
        child<QLineEdit>(window, "password_entry")->setText(QStringLiteral("pass-2"));
        auto* party = child<QComboBox>(window, "party_combo");
        // For a new account the party is chosen in the form itself, so adding it must both create
        // the account and set the party.
        party->setCurrentIndex(party->findText(QStringLiteral("مشاور")));
        child<QPushButton>(window, "add_button")->click();
        QCOMPARE(int(p.as("boss").sign_off().party_of("second")), int(Party::consultant));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        shoot(&window, "accounts_with_parties");

        // Someone else than an administrator is refused by the store, and
        // the window says so.
        ui::UserManager theirs(p.as("contractor"), nullptr);
        auto* their_table = child<QTableView>(theirs, "users_table");
        // The last check reads the party of "boss", the first account added, so the test relies on
        // row 0 being that account.
        their_table->selectionModel()->select(
            their_table->model()->index(0, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        child<QPushButton>(theirs, "change_party_button")->click();
        auto* their_combo = child<QComboBox>(*theirs.party_dialog(), "party_dialog_combo");
        their_combo->setCurrentIndex(their_combo->findText(QStringLiteral("پیمانکار")));
        // Cleared right before the click, so the one message counted is the refusal. The dialog
        // itself did open for the contractor; it is the saving that is refused.
        MessageBox::clearShown();
        child<QPushButton>(*theirs.party_dialog(), "party_confirm_button")->click();
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QCOMPARE(int(p.as("boss").sign_off().party_of("boss")), int(Party::none));
    }

    // The signed-in person's own password change keeps their key: the same
    // public key, still in use, signs with the new password.
    void ownPasswordChangeKeepsTheKey() {
        Parties p;
        p.record_day();
        // public_keys() returns the keys of all accounts, so those of one person are picked out by
        // user name.
        const auto keys_of = [&](const std::string& username) {
            std::vector<database::PublicKeyRow> mine;
            for (const database::PublicKeyRow& key : p.as("boss").sign_off().public_keys()) {
                if (key.username == username) {
                    mine.push_back(key);
                }
            }
            return mine;
        };
        const std::vector<database::PublicKeyRow> before = keys_of("contractor");
        // The account has one key from the start, without having signed anything.
        QCOMPARE(before.size(), std::size_t(1));
        const database::UserRow& c = p.rows.at("contractor");
        auto* dialog = new ui::ChangePasswordDialog(
            p.as("contractor"), nullptr,
            ui::UserData{c.id, QStringLiteral("contractor"), {}, 1, {}});
        // If the window deletes itself after a successful change, this turns null, and the delete
        // below then does nothing in place of freeing the window twice.
        QPointer<ui::ChangePasswordDialog> guard(dialog);
        child<QLineEdit>(*dialog, "current_password_entry")
            ->setText(QString::fromStdString(PASSWORD));
        child<QLineEdit>(*dialog, "new_password_entry")->setText(QStringLiteral("new-pass"));
        child<QLineEdit>(*dialog, "confirm_password_entry")->setText(QStringLiteral("new-pass"));
        child<QPushButton>(*dialog, "change_button")->click();
        QCOMPARE(MessageBox::shown().back().kind, MessageBox::Kind::Information);
        delete guard.data();

        const std::vector<database::PublicKeyRow> after = keys_of("contractor");
        // Still a single key: the change neither added a second one nor retired the first, whose
        // `retired_at` stays empty.
        QCOMPARE(after.size(), std::size_t(1));
        QCOMPARE(after[0].public_key, before[0].public_key);
        QVERIFY(after[0].retired_at.empty());
        // The session opened before the change goes on working. That the step is done shows the
        // private key can be opened with the new password.
        const database::StepResult step =
            p.as("contractor")
                .sign_off()
                .act({{SignedKind::site_day, DAY, 0}, StepAction::submit, "new-pass", {}});
        QCOMPARE(int(step.outcome), int(database::Outcome::done));
    }

    // The signature picture is stored as PNG, scaled down to a block's size;
    // a file that is no picture is refused.
    void storesTheSignaturePictureScaledDown() {
        Parties p;
        test_support::TempDir dir;
        const QString big = QString::fromStdString((dir / "sign.png").string());
        // Four times as wide as high. The stored picture measures 600 by 150, half of each side,
        // so the proportions are kept.
        QImage image(1200, 300, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(big));
        // Set before the call, which asks for the file and takes this as the answer.
        FileDialog::setNextOpenFileNames({big});
        ui::choose_signature_image(p.as("contractor"), nullptr);
        QCOMPARE(MessageBox::shown().back().kind, MessageBox::Kind::Information);
        const std::string stored = p.as("contractor").sign_off().signature_image("contractor");
        QImage read;
        // Naming the format makes Qt read the bytes as PNG and nothing else, so a picture stored
        // in another format fails here.
        QVERIFY(read.loadFromData(reinterpret_cast<const uchar*>(stored.data()),
                                  static_cast<int>(stored.size()), "PNG"));
        QCOMPARE(read.size(), QSize(600, 150));

        const QString broken = QString::fromStdString((dir / "broken.png").string());
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is text, so a check of the ending alone would let
        // it through.
        file.write("not a picture");
        file.close();
        FileDialog::setNextOpenFileNames({broken});
        ui::choose_signature_image(p.as("contractor"), nullptr);
        QCOMPARE(MessageBox::shown().back().kind, MessageBox::Kind::Error);
        // The refused file leaves the earlier picture in place, byte for byte.
        QCOMPARE(p.as("contractor").sign_off().signature_image("contractor"), stored);
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestSignOffWindows)
#include "test_sign_off_windows.moc"
