/*
 * Drives the meeting report dialog against a store in a temporary folder and checks what it shows,
 * asks, writes and records. A test creates the folder first, then any sample data, then the
 * dialog, because the dialog reads the areas and proposes a number while it is being built. Input
 * goes through child widgets found by object name. Results are read from the recorded message
 * boxes and file questions, the status label and the meeting_reports table. File names for a save
 * are queued before the command, and the shared records of messages and questions are cleared
 * before each test.
 */
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/project_info.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/minutes/minutes_preview.hpp"
#include "ui/minutes/meeting_report.hpp"
#include "ui/sign_off/sign_off_dialog.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/text_table_model.hpp"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <filesystem>
#include <optional>
#include <string>

using ui::FileDialog;
using ui::MeetingReportDialog;
using ui::MessageBox;
namespace fs = std::filesystem;

namespace {

// The preview and both exports are expected to give this same text when no area is selected.
const QString NO_AREA = QStringLiteral("❌ لطفاً ناحیه را انتخاب کنید!");

// The dialog deletes itself when closed; this owner deletes it otherwise.
struct DialogHolder {
    // A user (level 1) with no account id unless told otherwise.
    explicit DialogHolder(const database::Actor& actor = {0, 1})
        : dialog(new MeetingReportDialog(test_support::session(), nullptr, actor)) {}
    // Turns null by itself when the dialog is destroyed, which is how a test sees that closing has
    // deleted it.
    QPointer<MeetingReportDialog> dialog;
    // Deleting null does nothing, so a dialog that has already deleted itself is not deleted
    // twice.
    ~DialogHolder() { delete dialog.data(); }
    MeetingReportDialog* operator->() const { return dialog.data(); }
    template <typename T>
    T* child(const char* name) const {
        // A wrong name ends the whole run through qFatal with the name printed, so callers may use
        // the result without a null test.
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no child %s", name);
        }
        return found;
    }
    QLineEdit* entry(const char* name) const { return child<QLineEdit>(name); }
    QComboBox* areas() const { return child<QComboBox>("area_combo"); }
    QString number() const { return entry("meeting_number_entry")->text(); }
    QLabel* status() const { return child<QLabel>("status_label"); }
    // Previews are looked up among the dialog's descendants. They are windows of their own but
    // still owned by the dialog.
    QList<ui::MinutesPreview*> previews() const {
        return dialog->findChildren<ui::MinutesPreview*>(QStringLiteral("minutes_preview"));
    }
};

// Fills every input with the dates of the sample data below: previous values
// up to 1402-12-29 (2024-03-19), period 1403-01-01 to 1403-01-31
// (2024-03-20 to 2024-04-19).
// With DAILY_REPORT_SHOTS set, a picture of the window for looking at.
void shoot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    // Pending layout and paint events are handled first, so the picture shows the finished window.
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

// Leaves the area and the meeting number as the dialog chose them. A test that needs one field
// wrong fills the form first and then overwrites that field.
void fill_form(const DialogHolder& d, const QString& edit_number = QStringLiteral("2")) {
    d.entry("report_date_entry")->setText(QStringLiteral("1403-02-05"));
    d.entry("previous_date_entry")->setText(QStringLiteral("1402-12-29"));
    // Typed with slashes on purpose, while the other dates use hyphens; the data read back must
    // have a single form.
    d.entry("start_date_entry")->setText(QStringLiteral("1403/01/01"));
    d.entry("end_date_entry")->setText(QStringLiteral("1403-01-31"));
    d.entry("edit_number_entry")->setText(edit_number);
    // The blanks around the id must be gone in the data read back, which expects "user7".
    d.entry("user_id_entry")->setText(QStringLiteral("  user7 "));
}

// The classification and the user are the same for each row, so rows of one area differ just in
// date, description, unit, contract and quantity. Rows that share description, unit and contract
// end up as one line of the minutes.
void add_report(const std::string& date, const std::string& area, const std::string& description,
                const std::string& unit, const std::string& contract, double quantity) {
    database::ReportRecord r;
    r.report_date = date;
    r.area = area;
    r.main = "ابنیه";
    r.submain1 = "سازه";
    r.submain2 = "اجرا";
    r.description1 = description;
    r.unit = unit;
    r.contract_no = contract;
    r.quantity = quantity;
    r.user_id = "user7";
    test_support::session().reports().save_daily_report(r);
}

// Area "الف": concrete only before the cut-off, rebar only in the period,
// excavation in both. Area "ب" holds concrete that must not show up.
void add_sample_data() {
    // "ب" is added first, yet the tests expect "الف" to be selected on opening, so the dialog's
    // list does not follow the order of insertion.
    test_support::session().areas().add_area("ب");
    test_support::session().areas().add_area("الف");
    // Large enough to need a thousands separator: the preview shows it as 1,234.50.
    add_report("2024-03-10", "الف", "بتن", "m3", "C-1", 1234.5);
    // Falls on the cut-off day itself, 1402-12-29, and must count as previous.
    add_report("2024-03-19", "الف", "خاکبرداری", "m3", "C-2", 10);
    // The last day of the period, 1403-01-31, still inside it.
    add_report("2024-04-19", "الف", "خاکبرداری", "m3", "C-2", 5);
    // The first day of the period, 1403-01-01, one day after the cut-off.
    add_report("2024-03-20", "الف", "آرماتور", "kg", "C-1", 100);
    add_report("2024-04-20", "الف", "آرماتور", "kg", "C-1", 7);  // after the period
    add_report("2024-03-10", "ب", "بتن", "m3", "C-1", 999);
}

// One row of meeting_reports as text, in the column order of the query below.
struct Header {
    std::string meeting_number, area, report_date, previous_date, edit_number, user_id;
};

// Reads the table with its own SQL instead of asking the dialog, so the tests see what was really
// stored. Ordering by id puts the latest record last, which the tests rely on when they use back()
// or index 1.
std::vector<Header> recorded_headers() {
    sql::Database db = test_support::session().connect();
    sql::Statement q(db,
                     "SELECT meeting_number, area, report_date, previous_date, edit_number, "
                     "user_id FROM meeting_reports ORDER BY id");
    std::vector<Header> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(),
                       q.getColumn(2).getString(), q.getColumn(3).getString(),
                       q.getColumn(4).getString(), q.getColumn(5).getString()});
    }
    return out;
}

// The texts in the order they were shown, so one comparison checks wording, order and count
// together.
QStringList shown_texts() {
    QStringList out;
    for (const auto& s : MessageBox::shown()) {
        out << s.text;
    }
    return out;
}

// fromStdString reads the bytes as UTF-8, which keeps a Persian file name whole.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

// Each test has its own program folder, so numbering starts afresh and no test sees the records of
// another.
class TestMeetingReportDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Switched on before any dialog exists, so that messages are recorded and answered without a
    // person.
    void initTestCase() { MessageBox::setTestMode(true); }
    // Runs before each test function and before each row of a data-driven one, so the counts of
    // messages and questions start at zero.
    void init() {
        MessageBox::clearShown();
        FileDialog::clearAsked();
    }

    void without_areas_every_command_asks_for_the_inputs() {
        test_support::TempProgramFolder folder;
        DialogHolder d;
        QCOMPARE(d.areas()->count(), 0);
        // Without an area there is no number to propose, so the field stays empty, while the edit
        // number has its default of 0.
        QCOMPARE(d.number(), QString());
        QCOMPARE(d.entry("edit_number_entry")->text(), QStringLiteral("0"));
        QCOMPARE(d.status()->text(), QStringLiteral("✅ آماده"));
        // With the other inputs filled, the area is the sole thing missing and the message can
        // name nothing else.
        fill_form(d);

        for (const char* button : {"preview_button", "word_button", "excel_button"}) {
            QTest::mouseClick(d.child<QPushButton>(button), Qt::LeftButton);
        }
        // What is missing is named: the area.
        const QStringList expected{NO_AREA, NO_AREA, NO_AREA};
        QCOMPARE(shown_texts(), expected);
        for (const auto& s : MessageBox::shown()) {
            QCOMPARE(s.kind, MessageBox::Kind::Error);
            QCOMPARE(s.title, QStringLiteral("خطا"));
        }
        // The inputs are checked before a file name is asked for, so a refused command opens no
        // file dialog.
        QVERIFY(FileDialog::asked().empty());
        QVERIFY(d.previews().isEmpty());
        QCOMPARE(d.status()->text(), QStringLiteral("✅ آماده"));
    }

    void opening_selects_the_first_area_and_proposes_its_number() {
        test_support::TempProgramFolder folder;
        test_support::session().areas().add_area("ب");
        test_support::session().areas().add_area("الف");
        // The number 004 belongs to "ب", yet 005 is proposed for "الف": the numbers run through
        // all areas together.
        test_support::session().minutes().save_meeting_report(
            {"004", "ب", "1403-01-01", "1402-12-01", "0", "u"});
        DialogHolder d;
        QCOMPARE(d.areas()->count(), 2);
        QCOMPARE(d.areas()->currentText(), QStringLiteral("الف"));
        QCOMPARE(d.number(), QStringLiteral("005"));
        QVERIFY(d.entry("meeting_number_entry")->isReadOnly());

        // Picking an area asks the store again.
        test_support::session().minutes().save_meeting_report(
            {"005", "الف", "1403-01-01", "1402-12-01", "0", "u"});
        d.areas()->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the test emits it itself.
        Q_EMIT d.areas()->activated(1);
        // 005 was recorded after the dialog opened, so the new proposal is one higher.
        QCOMPARE(d.number(), QStringLiteral("006"));
    }

    // "🆔" counts as left to right; the label still reads from the right.
    void persian_labels_read_right_to_left_behind_any_symbol() {
        test_support::TempProgramFolder folder;
        DialogHolder d;
        // Counts the labels that were really checked; without a minimum the loop could pass over
        // all of them and still succeed.
        int persian = 0;
        bool user_id_seen = false;
        for (const QLabel* label : d.dialog->findChildren<QLabel*>()) {
            // Labels whose paragraph direction is not right to left, such as an empty status or a
            // Latin text, are outside this rule.
            if (ui::paragraph_direction(label->text()) != Qt::RightToLeft) {
                continue;
            }
            ++persian;
            // Tests for containment, not equality, so the label may carry a direction mark before
            // the symbol.
            user_id_seen |= label->text().contains(QStringLiteral("🆔 شناسه کاربر:"));
            // QString::isRightToLeft goes by the first strong character, so a left-to-right symbol
            // at the start would make it false however Persian the rest is.
            QVERIFY2(label->text().isRightToLeft(), qPrintable(label->text()));
        }
        QVERIFY(user_id_seen);
        QVERIFY(persian > 5);
    }

    // The window system places the dialog: it is not moved onto the centre
    // of the main window as a QDialog would be.
    void placed_by_the_window_system_not_centred_on_the_owner() {
        test_support::TempProgramFolder folder;
        QWidget owner;
        // A known place and size, with its centre at (799, 574), to compare the dialog's centre
        // with.
        owner.setGeometry(300, 200, 1000, 750);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Held by a plain pointer, because close at the end of the test makes the dialog delete
        // itself.
        auto* dialog = new MeetingReportDialog(test_support::session(), &owner, {0, 1});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Qt sets WA_Moved when a widget is given an explicit position, so its absence shows that
        // no code chose the place.
        QVERIFY(!dialog->testAttribute(Qt::WA_Moved));
        QVERIFY(dialog->geometry().center() != owner.geometry().center());
        dialog->close();
    }

    void a_failing_store_at_opening_is_ignored() {
        // The queries for areas and numbers fail in such a store. Building the dialog must survive
        // that and leave both fields empty.
        test_support::TempProgramFolder folder(false);  // no tables at all
        DialogHolder d;
        QCOMPARE(d.areas()->count(), 0);
        QCOMPARE(d.number(), QString());
    }

    void validation_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("message");
        // The message differs just in the field's Persian name, which takes the place of %1.
        const auto missing = [](const char* name) {
            return QStringLiteral("❌ لطفاً %1 را وارد کنید!").arg(QString::fromUtf8(name));
        };
        QTest::newRow("report date")
            << QByteArray("report_date_entry") << true << missing("تاریخ گزارش");
        QTest::newRow("previous date")
            << QByteArray("previous_date_entry") << true << missing("تاریخ مقادیر قبلی");
        QTest::newRow("period start")
            << QByteArray("start_date_entry") << true << missing("تاریخ شروع دوره");
        QTest::newRow("period end")
            << QByteArray("end_date_entry") << true << missing("تاریخ پایان دوره");
        QTest::newRow("user id") << QByteArray("user_id_entry") << true << missing("شناسه کاربر");
        // The one optional field of the table: blank is accepted, so it has no message.
        QTest::newRow("edit number") << QByteArray("edit_number_entry") << false << QString();
    }
    void validation() {
        QFETCH(QByteArray, field);
        QFETCH(bool, required);
        QFETCH(QString, message);
        test_support::TempProgramFolder folder;
        test_support::session().areas().add_area("الف");
        DialogHolder d;
        fill_form(d);
        // Blanks instead of an empty text, so the test also covers trimming: a field of spaces
        // counts as missing.
        d.entry(field.constData())->setText(QStringLiteral("   "));
        if (required) {
            try {
                // Called directly so that the exception reaches the test. The buttons turn the
                // same failure into a message box.
                d->get_report_data();
                QFAIL("no failure on a blank required field");
            } catch (const std::runtime_error& e) {
                // what() carries the Persian message as UTF-8 bytes, and it must name the blanked
                // field.
                QCOMPARE(QString::fromUtf8(e.what()), message);
            }
        } else {
            // A blank edit number comes back as an empty string, not as the default 0.
            QCOMPARE(d->get_report_data().edit_number, std::string());
        }
    }

    // Opened by a signed-in account, "شناسه کاربر" holds its id; a period
    // that ends before it starts is told as such.
    void the_account_fills_its_id_and_a_reversed_period_is_named() {
        test_support::TempProgramFolder folder;
        add_sample_data();
        QPointer<MeetingReportDialog> dialog =
            new MeetingReportDialog(test_support::session(), nullptr, database::Actor{42, 1});
        QCOMPARE(dialog->findChild<QLineEdit*>("user_id_entry")->text(), QStringLiteral("42"));
        dialog->findChild<QLineEdit*>("previous_date_entry")->setText(QStringLiteral("1402-12-29"));
        dialog->findChild<QLineEdit*>("start_date_entry")->setText(QStringLiteral("1403-01-31"));
        // Persian digits and slashes are both accepted. Read as 1403-01-01, this end lies before
        // the start 1403-01-31, and so the message is about the order and not about an invalid
        // date.
        dialog->findChild<QLineEdit*>("end_date_entry")->setText(QStringLiteral("۱۴۰۳/۰۱/۰۱"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("preview_button"), Qt::LeftButton);
        QCOMPARE(
            shown_texts(),
            QStringList{QStringLiteral("❌ تاریخ شروع دوره نباید بعد از تاریخ پایان دوره باشد!")});
        QVERIFY(FileDialog::asked().empty());
        // The dialog was never closed, so it has not deleted itself.
        delete dialog.data();
    }

    void report_data_reads_dates_in_one_form_and_queries_converted_dates() {
        test_support::TempProgramFolder folder;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        const minutes::MeetingReportData data = d->get_report_data();
        QCOMPARE(data.area, std::string("الف"));
        QCOMPARE(data.report_date, std::string("1403-02-05"));
        QCOMPARE(data.previous_date, std::string("1402-12-29"));
        QCOMPARE(data.start_date, std::string("1403-01-01"));  // typed "1403/01/01"
        QCOMPARE(data.end_date, std::string("1403-01-31"));
        QCOMPARE(data.user_id, std::string("user7"));
        QCOMPARE(data.meeting_number, std::string("001"));
        // Previous: up to 2024-03-19 inclusive; period: 2024-03-20 to 2024-04-19.
        QCOMPARE(data.previous_values.size(), size_t(2));
        // Excavation and rebar in the period; the rebar of 2024-04-20 is one day too late.
        QCOMPARE(data.period_values.size(), size_t(2));
        double previous = 0, period = 0;
        for (const auto& r : data.previous_values)
            previous += r.total_quantity;
        for (const auto& r : data.period_values)
            period += r.total_quantity;
        // 1234.5 of concrete plus 10 of excavation. Had the 999 of the other area slipped in, the
        // sum would be 2243.5.
        QCOMPARE(previous, 1244.5);
        // 5 of excavation plus 100 of rebar, without the 7 dated after the period.
        QCOMPARE(period, 105.0);
    }

    void no_data_shows_its_message_and_nothing_else() {
        test_support::TempProgramFolder folder;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        // The cut-off must move back as well as the period. With the old one the previous values
        // alone would still give the minutes lines to show.
        d.entry("previous_date_entry")->setText(QStringLiteral("1390-01-01"));
        d.entry("start_date_entry")->setText(QStringLiteral("1390-01-01"));
        d.entry("end_date_entry")->setText(QStringLiteral("1390-12-29"));
        // The commands are called directly here. The preview has a message of its own, and the two
        // exports share another.
        d->preview_report();
        d->export_word();
        d->export_excel();
        const QStringList expected{
            QStringLiteral(
                "❌ هیچ داده‌ای برای این ناحیه و بازه زمانی "
                "یافت "
                "نشد!"),
            QStringLiteral("❌ هیچ داده‌ای برای خروجی وجود ندارد!"),
            QStringLiteral("❌ هیچ داده‌ای برای خروجی وجود ندارد!"),
        };
        QCOMPARE(shown_texts(), expected);
        QVERIFY(FileDialog::asked().empty());
        QVERIFY(d.previews().isEmpty());
        // A refused command leaves the status at its ready text.
        QCOMPARE(d.status()->text(), QStringLiteral("✅ آماده"));
        QVERIFY(recorded_headers().empty());
    }

    void preview_lists_the_merged_lines() {
        test_support::TempProgramFolder folder;
        add_sample_data();
        // Saving the project particulars takes an actor, so an account of level 2 is created and
        // its id looked up.
        test_support::session().accounts().add_user("chief", "pass-word-1", "مدیر", 2);
        database::ProjectInfo project;
        project.project_name = "مجتمع آفتاب";
        project.consultant = "مهندسین مشاور پارس";
        project.consultant_representative = "مریم احمدی";
        // Checked at once, because the coverage and signature texts below depend on the
        // particulars being stored.
        QCOMPARE(test_support::session()
                     .particulars()
                     .save_project_info(
                         {test_support::session().accounts().find_user("chief")->id, 2}, project)
                     .outcome,
                 database::Outcome::done);
        DialogHolder d;
        // A null edit number leaves that field empty, which is why the heading line below ends
        // right after its last label.
        fill_form(d, QString());
        QTest::mouseClick(d.child<QPushButton>("preview_button"), Qt::LeftButton);
        QVERIFY(MessageBox::shown().empty());
        QCOMPARE(d.previews().size(), 1);
        ui::MinutesPreview* preview = d.previews().front();
        // The preview is a child of the dialog and still a window of its own; non-modal, so the
        // dialog stays usable beside it.
        QVERIFY(preview->isWindow());
        QCOMPARE(preview->windowModality(), Qt::NonModal);
        QCOMPARE(preview->windowTitle(),
                 QStringLiteral("👁️ پیش‌نمایش صورت جلسه"));
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("preview_heading"))->text(),
                 QStringLiteral("صورت جلسه اجرای احجام - ناحیه: الف"));
        // Numbers and dates are wrapped in left-to-right isolates, so that the surrounding Persian
        // text does not reorder their parts. The expected text has to be built with the same
        // wrapping.
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("preview_info"))->text(),
                 QStringLiteral("شماره: %1 | تاریخ: %2 | ویرایش: ")
                     .arg(ui::ltr_isolate("001"), ui::ltr_isolate("1403-02-05")));
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("preview_coverage"))->text(),
                 QStringLiteral("پروژه: مجتمع آفتاب\nمقدار قبلی تا تاریخ: %1\nدوره: از %2 تا %3")
                     .arg(ui::ltr_isolate("1402-12-29"), ui::ltr_isolate("1403-01-01"),
                          ui::ltr_isolate("1403-01-31")));
        shoot(preview, "meeting_preview");
        // The signature blocks, the contractor's first (at the right).
        const QString supervisor =
            preview->findChild<QLabel*>(QStringLiteral("preview_supervisor"))->text();
        // The blocks are rich text: the role in bold, then the firm and its representative
        // separated by a line break tag.
        QVERIFY(supervisor.startsWith(QStringLiteral("<b>ناظر مقیم</b>")));
        QVERIFY(supervisor.contains(QStringLiteral("مهندسین مشاور پارس<br>نماینده: مریم احمدی")));
        QVERIFY(preview->findChild<QLabel*>(QStringLiteral("preview_contractor"))
                    ->text()
                    .contains(QStringLiteral("پیمانکار")));
        QVERIFY(preview->findChild<QLabel*>(QStringLiteral("preview_employer"))
                    ->text()
                    .contains(QStringLiteral("کارفرما")));
        // Shown and given a round of events first, because the x positions compared next are
        // settled by the layout.
        preview->show();
        QCoreApplication::processEvents();
        QVERIFY(preview->findChild<QLabel*>(QStringLiteral("preview_contractor"))->x() >
                preview->findChild<QLabel*>(QStringLiteral("preview_employer"))->x());

        // Columns are row number, description, previous, period, total, unit, contract and an
        // empty last one. Excavation has rows on both sides of the cut-off and merges to 10 + 5 =
        // 15; the others have one side at zero, shown as a bare "0" while amounts get two
        // decimals.
        const std::vector<QStringList> expected{
            {"1", "آرماتور", "0", "100.00", "100.00", "kg", "C-1", ""},
            {"2", "بتن", "1,234.50", "0", "1,234.50", "m3", "C-1", ""},
            {"3", "خاکبرداری", "10.00", "5.00", "15.00", "m3", "C-2", ""},
        };
        QCOMPARE(preview->model()->rows(), expected);
        const auto* table = preview->findChild<QTableView*>(QStringLiteral("preview_table"));
        QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("شرح کار"));
        QCOMPARE(table->horizontalHeader()->sectionSize(1), 250);
        QCOMPARE(table->horizontalHeader()->minimumSectionSize(), 50);

        // The 3 is the number of merged lines, not of the stored reports, of which the area has
        // five.
        QCOMPARE(
            d.status()->text(),
            QStringLiteral("✅ 3 آیتم در پیش‌نمایش نمایش داده شد"));
        QCOMPARE(ui::style::status_color(d.status()), QStringLiteral("#008000"));

        // Several previews may be open; they close with the dialog. Nothing is recorded.
        d->preview_report();
        QCOMPARE(d.previews().size(), 2);
        // A guarded pointer, so the test can see the preview destroyed without touching freed
        // memory.
        QPointer<ui::MinutesPreview> first = preview;
        d->close();
        // The deletion may come through the event loop after close returns, so the check is
        // repeated until it holds or times out.
        QTRY_VERIFY(d.dialog.isNull());
        QVERIFY(first.isNull());
        QVERIFY(recorded_headers().empty());
    }

    void word_and_excel_of_one_minutes_record_one_header() {
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        const fs::path docx = out / "minutes.docx";
        const fs::path xlsx = out / "صورت_جلسه.xlsx";  // a Persian path reaches the writer intact
        // Queued names are used in order: the Word export takes the first and the Excel export the
        // second.
        FileDialog::setNextFileName(q(docx));
        FileDialog::setNextFileName(q(xlsx));
        QTest::mouseClick(d.child<QPushButton>("word_button"), Qt::LeftButton);
        QCOMPARE(d.status()->text(), QStringLiteral("✅ Word با موفقیت ذخیره شد"));
        QTest::mouseClick(d.child<QPushButton>("excel_button"), Qt::LeftButton);
        QCOMPARE(d.status()->text(), QStringLiteral("✅ Excel با موفقیت ذخیره شد"));
        QCOMPARE(ui::style::status_color(d.status()), QStringLiteral("#008000"));

        QCOMPARE(FileDialog::asked().size(), size_t(2));
        const auto& word_ask = FileDialog::asked()[0];
        QCOMPARE(word_ask.defaultSuffix, QStringLiteral("docx"));
        QCOMPARE(word_ask.filter, QStringLiteral("Word files (*.docx)"));
        // The proposed name is the title, the area and the meeting number joined by underscores.
        QCOMPARE(word_ask.initialName, QStringLiteral("صورت_جلسه_الف_001.docx"));
        const auto& excel_ask = FileDialog::asked()[1];
        QCOMPARE(excel_ask.defaultSuffix, QStringLiteral("xlsx"));
        QCOMPARE(excel_ask.filter, QStringLiteral("Excel files (*.xlsx)"));
        QCOMPARE(excel_ask.initialName, QStringLiteral("صورت_جلسه_الف_001.xlsx"));

        QCOMPARE(MessageBox::shown().size(), size_t(2));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Information);
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("موفقیت"));
        QCOMPARE(MessageBox::shown()[0].text,
                 QStringLiteral("✅ صورت جلسه Word در %1 ذخیره شد.").arg(ui::ltr_isolate(q(docx))));
        QCOMPARE(MessageBox::shown()[1].text,
                 QStringLiteral("✅ صورت جلسه Excel در %1 ذخیره شد.").arg(ui::ltr_isolate(q(xlsx))));

        // A .docx is a zip archive, and its text lives in word/document.xml. Finding the number
        // there shows that the file carries the number that was recorded.
        const auto document = test_support::find_zip_entry(docx, "word/document.xml");
        QVERIFY(document.has_value());
        QVERIFY(document->find("شماره: 001") != std::string::npos);
        QVERIFY(test_support::find_zip_entry(xlsx, "xl/worksheets/sheet1.xml").has_value());

        const auto headers = recorded_headers();
        // The Excel export came second for the same minutes, so it reuses the header of the Word
        // export instead of taking 002.
        QCOMPARE(headers.size(), size_t(1));
        QCOMPARE(headers[0].meeting_number, std::string("001"));
        QCOMPARE(headers[0].area, std::string("الف"));
        QCOMPARE(headers[0].report_date, std::string("1403-02-05"));
        QCOMPARE(headers[0].previous_date, std::string("1402-12-29"));
        QCOMPARE(headers[0].edit_number, std::string("2"));
        QCOMPARE(headers[0].user_id, std::string("user7"));

        // The minutes in hand keep their number; a new period starts the next minutes.
        QCOMPARE(d.number(), QStringLiteral("001"));
        // Changing the period turns the form into other minutes. The field moves on to 002 as soon
        // as the text changes, before anything is saved.
        d.entry("end_date_entry")->setText(QStringLiteral("1403-02-31"));
        QCOMPARE(d.number(), QStringLiteral("002"));
        FileDialog::setNextFileName(q(out / "second.docx"));
        d->export_word();
        QCOMPARE(recorded_headers().size(), size_t(2));
        QCOMPARE(recorded_headers()[1].meeting_number, std::string("002"));

        // A dialog opened later proposes the number after the last one recorded.
        DialogHolder later;
        QCOMPARE(later.number(), QStringLiteral("003"));
    }

    // The minutes as PDF record their number like the other documents, and
    // from then on their sign-off opens from the dialog.
    void pdf_records_the_minutes_and_opens_their_sign_off() {
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        auto* sign_off = d.child<QPushButton>("sign_off_button");
        // There is nothing to sign until the minutes have a recorded number.
        QVERIFY(!sign_off->isEnabled());
        const fs::path pdf = out / "minutes.pdf";
        FileDialog::setNextFileName(q(pdf));
        QTest::mouseClick(d.child<QPushButton>("pdf_button"), Qt::LeftButton);
        QCOMPARE(d.status()->text(), QStringLiteral("✅ PDF با موفقیت ذخیره شد"));
        QCOMPARE(FileDialog::asked().back().filter, QStringLiteral("PDF files (*.pdf)"));
        // rfind with position 0 looks at the start alone, so this tests that the file begins with
        // the PDF signature.
        QVERIFY(test_support::read_file(pdf).rfind("%PDF", 0) == 0);
        QCOMPARE(recorded_headers().size(), size_t(1));
        QVERIFY(sign_off->isEnabled());
        QTest::mouseClick(sign_off, Qt::LeftButton);
        auto* dialog = d->findChild<ui::SignOffDialog*>(QStringLiteral("sign_off_dialog"));
        QVERIFY(dialog);
        // The sign-off is tied to the minutes by their meeting number.
        QCOMPARE(dialog->status().item.key, std::string("001"));
        // Shows that the sign-off found the recorded minutes under that key.
        QVERIFY(dialog->status().exists);
    }

    // Level 0 previews; its save buttons are off and say why, and a save
    // asked for anyway records nothing, asks for no file and writes none.
    void a_viewer_previews_and_records_nothing() {
        test_support::TempProgramFolder folder;
        add_sample_data();
        // An actor with id 9 and level 0, in place of the default level 1.
        DialogHolder d({9, 0});
        fill_form(d);
        const QString refusal = QStringLiteral(
            "❌ سطح دسترسی مشاهده‌کننده فقط خواندن است؛ صورت جلسه ثبت نمی‌شود");
        for (const char* name : {"word_button", "excel_button", "pdf_button"}) {
            auto* button = d.child<QPushButton>(name);
            QVERIFY(!button->isEnabled());
            QCOMPARE(button->toolTip(), refusal);
        }
        QTest::mouseClick(d.child<QPushButton>("preview_button"), Qt::LeftButton);
        QCOMPARE(d.previews().size(), 1);
        // A name is queued so that a save which wrongly went ahead would have somewhere to go; the
        // empty list of questions then shows that it was not even asked for.
        FileDialog::setNextFileName(QStringLiteral("/nonexistent/m.docx"));
        // A disabled button ignores clicks, so the exports are called directly to test the refusal
        // behind the buttons.
        d->export_word();
        d->export_excel();
        QCOMPARE(shown_texts(), QStringList({refusal, refusal}));
        QVERIFY(FileDialog::asked().empty());
        QVERIFY(recorded_headers().empty());
        // The refused saves have not used up the proposed number.
        QCOMPARE(d.number(), QStringLiteral("001"));
    }

    void a_cancelled_save_writes_and_records_nothing() {
        test_support::TempProgramFolder folder;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        d->export_word();  // no file name queued: the dialog is cancelled
        // An empty name stands for a cancelled file dialog as well, so both ways of cancelling are
        // covered.
        FileDialog::setNextFileName(QString());
        d->export_excel();
        QCOMPARE(FileDialog::asked().size(), size_t(2));
        // A cancelled save is told in the status line alone, without a message box.
        QVERIFY(MessageBox::shown().empty());
        QCOMPARE(d.status()->text(), QStringLiteral("❌ عملیات لغو شد"));
        QVERIFY(recorded_headers().empty());
        QCOMPARE(d.number(), QStringLiteral("001"));
    }

    void a_writer_failure_is_shown_and_records_nothing() {
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        // The parent folder does not exist, so the writer cannot create the file.
        FileDialog::setNextFileName(q(out / "missing-folder" / "m.xlsx"));
        d->export_excel();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("خطا"));
        // Only the beginning is compared, because the rest comes from the underlying error.
        QVERIFY(MessageBox::shown()[0].text.startsWith(QStringLiteral("❌ خطا در تولید Excel: ")));
        QCOMPARE(d.status()->text(), QStringLiteral("✅ آماده"));
        // The number is recorded before the file is written, so an empty table here means that the
        // record did not outlive the failed write.
        QVERIFY(recorded_headers().empty());
    }

    void a_number_taken_meanwhile_is_refreshed_and_nothing_written() {
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        QCOMPARE(d.number(), QStringLiteral("001"));
        // Another user, or the tool, records 001 after the dialog proposed it.
        test_support::session().minutes().save_meeting_report(
            {"001", "ب", "1403-01-01", "1402-12-01", "0", "u"});
        const fs::path docx = out / "m.docx";
        FileDialog::setNextFileName(q(docx));
        d->export_word();
        QVERIFY(!fs::exists(docx));
        QCOMPARE(d.number(), QStringLiteral("002"));
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        // Names the number that was taken and the one that replaces it, and asks the user to save
        // again; the export does not go on by itself under the new number.
        QCOMPARE(MessageBox::shown()[0].text,
                 QStringLiteral("❌ شماره صورت‌جلسه 001 در این فاصله "
                                "ثبت شده است. شماره به 002 "
                                "تغییر کرد؛ دوباره ذخیره کنید."));
        QCOMPARE(d.status()->text(), QStringLiteral("✅ آماده"));
        // The single row is the other user's.
        QCOMPARE(recorded_headers().size(), size_t(1));

        // Saved again, the minutes take the new number.
        MessageBox::clearShown();
        // The first attempt ended without a file, and the name is queued again for the second.
        FileDialog::setNextFileName(q(docx));
        d->export_word();
        QVERIFY(fs::exists(docx));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Information);
        QCOMPARE(recorded_headers().size(), size_t(2));
        QCOMPARE(recorded_headers()[1].meeting_number, std::string("002"));
    }

    void a_failure_to_record_is_never_shown_as_success() {
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        // The trigger makes each insert into the table fail while reads still work, so the dialog
        // can propose a number and fails just when recording it.
        test_support::session().connect().exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON meeting_reports "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const fs::path docx = out / "m.docx";
        FileDialog::setNextFileName(q(docx));
        d->export_word();
        // The number is recorded before the file is written: nothing is written.
        QVERIFY(!fs::exists(docx));
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QCOMPARE(MessageBox::shown()[0].title, QStringLiteral("خطا"));
        // The message says both that the minutes were not recorded and that no file was written;
        // the text of the database error follows it.
        QVERIFY(MessageBox::shown()[0].text.startsWith(
            QStringLiteral("❌ صورت جلسه ثبت نشد و فایلی نوشته نشد: ")));
        QCOMPARE(d.status()->text(), QStringLiteral("✅ آماده"));
        QVERIFY(recorded_headers().empty());
    }

    void a_stored_header_without_a_number_is_passed_over() {
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        test_support::session().minutes().save_meeting_report(
            {"004", "ب", "1403-01-01", "1402-12-01", "0", "u"});
        // Three kinds of unusable number: no digits, digits followed by a letter, and twenty
        // nines, which overflow a 64-bit integer. Reading "12a" as 12 would propose 013 instead of
        // 005.
        for (const char* bad : {"x", "12a", "99999999999999999999"}) {
            test_support::session().minutes().save_meeting_report(
                {bad, "ب", "1403-01-01", "1402-12-01", "0", "u"});
        }
        DialogHolder d;
        // The unusable rows were stored after 004, so the proposal cannot rest on the latest row
        // alone; it follows the highest number that can be read.
        QCOMPARE(d.number(), QStringLiteral("005"));
        fill_form(d);
        FileDialog::setNextFileName(q(out / "m.docx"));
        d->export_word();
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Information);
        QCOMPARE(recorded_headers().back().meeting_number, std::string("005"));
    }

    void a_blank_number_is_never_recorded() {
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        DialogHolder d;
        // Makes sure an area is selected, so that the error below is not the one about a missing
        // area.
        QCOMPARE(d.areas()->currentText(), QStringLiteral("الف"));
        d.entry("meeting_number_entry")->clear();  // as after a failed proposal
        // Writes the other inputs but never the meeting number.
        fill_form(d);
        FileDialog::setNextFileName(q(out / "m.docx"));
        d->export_word();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        // Without a number the export ends in an error, although the inputs, the data and a file
        // name are all there.
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        QVERIFY(recorded_headers().empty());
    }

    // A date that is not a real one is refused, naming its field, by the
    // preview and both exports; nothing is asked, written or recorded.
    void dates_that_are_no_dates_are_refused_data() {
        // Each row puts one bad date into one field and leaves the others good, so the message
        // must name exactly that field.
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("previous: words") << QByteArray("previous_date_entry") << "abc"
                                         << QStringLiteral("❌ تاریخ مقادیر قبلی معتبر نیست!");
        QTest::newRow("start: month 13") << QByteArray("start_date_entry") << "1403-13-01"
                                         << QStringLiteral("❌ تاریخ شروع دوره معتبر نیست!");
        // In the Persian calendar the first six months have 31 days and the seventh has 30, so a
        // check that allowed 31 for each month would miss this one.
        QTest::newRow("end: day 31 of month 7") << QByteArray("end_date_entry") << "1402-07-31"
                                                << QStringLiteral("❌ تاریخ پایان دوره معتبر نیست!");
        // 1402 is no leap year: its last month ends on day 29, and 1403-01-01 follows directly, as
        // the sample dates above also assume.
        QTest::newRow("report date: no leap day") << QByteArray("report_date_entry") << "1402/12/30"
                                                  << QStringLiteral("❌ تاریخ گزارش معتبر نیست!");
    }
    void dates_that_are_no_dates_are_refused() {
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        test_support::TempProgramFolder folder;
        test_support::TempDir out;
        add_sample_data();
        DialogHolder d;
        fill_form(d);
        d.entry(field.constData())->setText(typed);
        // Queued so that an export which accepted the date would really write into the folder and
        // be caught by the emptiness check.
        FileDialog::setNextFileName(q(out / "m.docx"));
        for (const char* button : {"preview_button", "word_button", "excel_button"}) {
            QTest::mouseClick(d.child<QPushButton>(button), Qt::LeftButton);
        }
        // The preview, Word and Excel commands give the same message, so they share one reading of
        // the dates.
        QCOMPARE(shown_texts(), (QStringList{message, message, message}));
        QVERIFY(FileDialog::asked().empty());
        QVERIFY(fs::is_empty(out.path()));
        QVERIFY(d.previews().isEmpty());
        QVERIFY(recorded_headers().empty());
        // The typed text stays in the field for the user to correct.
        QCOMPARE(d.entry(field.constData())->text(), typed);
    }

    void an_area_name_makes_a_safe_file_name() {
        test_support::TempProgramFolder folder;
        // The slash is a path separator and would split the proposed file name into a folder and a
        // file.
        test_support::session().areas().add_area("بلوک A/B");
        // Without a report the export would stop at its message about missing data, before asking
        // for a name.
        add_report("2024-03-10", "بلوک A/B", "بتن", "m3", "C-1", 5);
        DialogHolder d;
        fill_form(d);
        d->export_excel();  // cancelled
        QCOMPARE(FileDialog::asked().size(), size_t(1));
        // The slash becomes a hyphen and the blank stays. The area itself keeps its name; the
        // replacement concerns the proposed file name.
        QCOMPARE(FileDialog::asked()[0].initialName, QStringLiteral("صورت_جلسه_بلوک A-B_001.xlsx"));
    }
};

// Supplies the entry point that runs the class; the moc code included next is generated from this
// .cpp, where the class is declared.
DAILY_REPORT_WINDOW_TEST_MAIN(TestMeetingReportDialog)
#include "test_meeting_report_dialog.moc"
