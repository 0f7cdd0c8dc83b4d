// Replacing the catalogue from the workbook: confirmation, counts, refresh of
// the main groups and every failure caught in one place.

#include "app/core/config.hpp"
#include "documents/reports/excel_importer.hpp"
#include "store/database.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/support/background_work.hpp"
#include "ui/settings/catalogue_update.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/bidi_text.hpp"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <SQLiteCpp/Database.h>

#include <xlsxwriter.h>

#include <memory>

using ui::FileDialog;
using ui::MessageBox;

namespace {

// Writes a workbook at EXCEL_PATH: the header row, then one row per
// description (the other columns filled alike).
void write_workbook(const std::vector<std::string>& descriptions) {
    // Each call writes to the same path and so replaces the workbook of an earlier call. Tests use
    // this to run once with an old catalogue and again with a new one.
    const std::string path = config::paths().EXCEL_PATH.string();
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Project Items");
    const char* headers[] = {"Main",         "Submain1", "Submain2",   "Description1",
                             "Description2", "Unit",     "Contract_No"};
    for (lxw_col_t c = 0; c < 7; ++c) {
        worksheet_write_string(sheet, 0, c, headers[c], nullptr);
    }
    // Row 0 holds the headers. An empty list of descriptions therefore gives a workbook with
    // headers and no items.
    lxw_row_t row = 1;
    for (const std::string& description : descriptions) {
        // The three group columns are the same in each row, so the items all land under one path,
        // and get_descriptions with these three names returns the whole catalogue written here.
        const std::string values[] = {"سقف", "دال",      "دال بتنی", description,
                                      "",    "متر مربع", "CON-9"};
        for (lxw_col_t c = 0; c < 7; ++c) {
            worksheet_write_string(sheet, row, c, values[c].c_str(), nullptr);
        }
        ++row;
    }
    // libxlsxwriter writes the file only on closing, so this is where a bad path or a full disk
    // shows. The process stops, because the results that follow would say nothing about the
    // update.
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        qFatal("could not write the workbook");
    }
}

std::vector<std::string> main_groups() {
    return test_support::session().catalogue().get_distinct_values("main");
}

}  // namespace

// A test writes a workbook, calls run() and then checks boxes, status and refresh count with the
// expect_ helpers. That order works because the update has finished by the time the call returns.
class TestCatalogueUpdate : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempProgramFolder> folder_;
    std::unique_ptr<QLabel> status_;
    // Counts the refresh callbacks of the latest run. A replacement must give exactly one, a
    // cancel or a failure none.
    int refreshes_ = 0;
    // The main groups as read from inside the callback. They show that the refresh comes after the
    // new catalogue can be read, and not before.
    std::vector<std::string> groups_seen_;

    // The boxes are cleared first so that index 0 is the first box of this run. The answer has to
    // be set before the call, since the question is asked and answered within it.
    void run(bool confirm = true) {
        MessageBox::clearShown();
        MessageBox::setNextAnswer(confirm);
        refreshes_ = 0;
        ui::update_from_excel(test_support::session(), nullptr, status_.get(), [this] {
            ++refreshes_;
            groups_seen_ = main_groups();
        });
    }
    // A failed QCOMPARE returns from this helper only. The test is marked as failed, but the
    // calling function goes on with its next line.
    void expect_status(const QString& text, const char* color) {
        QCOMPARE(status_->text(), text);
        QCOMPARE(ui::style::status_color(status_.get()), QString::fromUtf8(color));
    }
    void expect_shown(size_t index, MessageBox::Kind kind, const QString& title,
                      const QString& text) {
        // Guards the indexing below: if fewer boxes were shown, the helper stops here and does not
        // read past the end.
        QVERIFY(MessageBox::shown().size() > index);
        QCOMPARE(int(MessageBox::shown()[index].kind), int(kind));
        QCOMPARE(MessageBox::shown()[index].title, title);
        QCOMPARE(MessageBox::shown()[index].text, text);
    }
    // The three numbers have separate places: the question gives the rows read, the success box
    // the items deleted and added, and the status the items added. They differ when the workbook
    // repeats a description.
    void expect_replaced(int read, int deleted, int added) {
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        expect_shown(0, MessageBox::Kind::Question, "تأیید جایگزینی", question(read));
        expect_shown(
            1, MessageBox::Kind::Information, "موفقیت",
            QString(
                "✅ آپدیت با موفقیت انجام شد!\n🗑️ %1 رکورد حذف شد\n📌 %2 رکورد "
                "جدید اضافه شد")
                .arg(deleted)
                .arg(added));
        expect_status(QString("✅ آپدیت کامل: %1 آیتم جدید جایگزین شد").arg(added), "#008000");
        QCOMPARE(refreshes_, 1);
    }
    // The question names what the workbook replaces, and what it leaves.
    static QString question(int read, const QString& file = QStringLiteral("Project_Items.xlsx"),
                            const QString& lists = {}) {
        // The sentence about further lists is inserted only when their names are passed in. The
        // file name is isolated because it is Latin text within a Persian sentence.
        return QString(
                   "⚠️ فهرست آیتم‌های کار (گروه‌ها، شرح‌ها، واحدها، شماره و مقدار "
                   "قرارداد) "
                   "با %1 آیتم فایل %2 جایگزین می‌شود.")
                   .arg(read)
                   .arg(ui::ltr_isolate(file)) +
               (lists.isEmpty() ? QString()
                                : QString("\nفهرست %1 دفتر روزانه نیز از این فایل جایگزین "
                                          "می‌شود.")
                                      .arg(lists)) +
               QString(
                   "\nگزارش‌های ثبت‌شده، دفتر روزانه، نواحی و کاربران تغییر "
                   "نمی‌کنند.");
    }
    // Covers failures found while reading the workbook. These come before the confirmation, so the
    // error is the only box. A failure during the replacement follows the question and makes two
    // boxes, which this helper would reject.
    void expect_failure(const QString& error) {
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        expect_shown(0, MessageBox::Kind::Error, "خطا", "❌ خطا در آپدیت: " + error);
        expect_status("❌ خطا: " + error, "#ff0000");
        QCOMPARE(refreshes_, 0);
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }

    void init() {
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        status_ = std::make_unique<QLabel>();
        groups_seen_.clear();
    }

    void cleanup() {
        // The hook set by the cancel test captures local variables by reference, so it must not
        // outlive that test. It is removed here and not at the end of the test, because a failed
        // check returns early while cleanup still runs.
        ui::WorkRunner::setProgressHook(nullptr);
        status_.reset();
        folder_.reset();
    }

    void replaces_from_the_sample_twice() {
        excel_importer::create_sample_excel();
        run();
        // The first run meets an empty catalogue and so deletes nothing. The second deletes the
        // ten items of the first before adding ten, which shows that the workbook replaces the
        // catalogue and is not appended to it.
        expect_replaced(10, 0, 10);
        // The main groups were refilled from the new catalogue.
        QCOMPARE(groups_seen_.size(), size_t(3));

        run();
        expect_replaced(10, 10, 10);
        QCOMPARE(main_groups().size(), size_t(3));
    }

    // The command offers a chooser at the program's workbook; the chosen
    // workbook (here with a "Trades" sheet) is the one read and named.
    void the_chooser_picks_the_workbook_and_the_question_names_it() {
        // The program's own workbook exists too and holds three main groups, whereas the chosen
        // one has a single group. The last check can thus tell which of the two was read.
        excel_importer::create_sample_excel();
        test_support::TempDir elsewhere;
        const std::string chosen = (elsewhere.path() / "site-items.xlsx").string();
        lxw_workbook* workbook = workbook_new(chosen.c_str());
        lxw_worksheet* items = workbook_add_worksheet(workbook, "Project Items");
        const char* row[] = {"Main",         "Submain1", "Submain2",   "Description1",
                             "Description2", "Unit",     "Contract_No"};
        const char* item[] = {"سقف", "دال", "دال بتنی", "بتن سقف", "", "متر مکعب", "C-1"};
        for (lxw_col_t c = 0; c < 7; ++c) {
            worksheet_write_string(items, 0, c, row[c], nullptr);
            worksheet_write_string(items, 1, c, item[c], nullptr);
        }
        lxw_worksheet* trades = workbook_add_worksheet(workbook, "Trades");
        // A header and one entry are enough for the question to carry its extra line about the
        // trades.
        worksheet_write_string(trades, 0, 0, "Trade", nullptr);
        worksheet_write_string(trades, 1, 0, "بنا", nullptr);
        QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);

        // Cancelled: nothing read, nothing asked.
        MessageBox::clearShown();
        FileDialog::clearAsked();
        // No file name is set, so the chooser returns a cancel. The refresh callback is left
        // empty, which the update accepts here and in the confirmed call below.
        ui::choose_and_update_from_excel(test_support::session(), nullptr, status_.get(), {});
        QCOMPARE(FileDialog::asked().size(), size_t(1));
        QCOMPARE(FileDialog::asked()[0].initialName,
                 QString::fromStdString(config::paths().EXCEL_PATH.string()));
        QVERIFY(MessageBox::shown().empty());
        expect_status("❌ عملیات لغو شد", "#ffa500");

        FileDialog::setNextOpenFileNames({QString::fromStdString(chosen)});
        MessageBox::setNextAnswer(true);
        ui::choose_and_update_from_excel(test_support::session(), nullptr, status_.get(), {});
        // The one item row gives the count of 1. Index 0 is right without clearing again, as the
        // cancelled call showed no box.
        expect_shown(
            0, MessageBox::Kind::Question, "تأیید جایگزینی",
            question(1, QStringLiteral("site-items.xlsx"), QStringLiteral("تخصص‌ها")));
        QCOMPARE(main_groups(), std::vector<std::string>{"سقف"});
    }

    void repeated_description_counts_read_rows_and_added_items() {
        // Five rows with three different descriptions: the second "الف" and the second "ب" share
        // their whole path with an earlier row. The question therefore says 5, while the success
        // box and the status say 3.
        write_workbook({"الف", "ب", "الف", "ج", "ب"});
        run();
        expect_replaced(5, 0, 3);
        QCOMPARE(
            test_support::session().catalogue().get_descriptions("سقف", "دال", "دال بتنی").size(),
            size_t(3));
    }

    void cancelled_leaves_the_catalogue() {
        write_workbook({"الف"});
        run();
        write_workbook({"ب", "ج"});
        run(false);
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(int(MessageBox::shown()[0].kind), int(MessageBox::Kind::Question));
        expect_status("❌ عملیات لغو شد", "#ffa500");
        // The counter was set back to zero at the start of this run, so the refresh of the first
        // run does not count here.
        QCOMPARE(refreshes_, 0);
        QCOMPARE(test_support::session().catalogue().get_descriptions("سقف", "دال", "دال بتنی"),
                 std::vector<std::string>{"الف"});
    }

    // The cancel button, pressed part way through the replacement, rolls the
    // whole of it back: the old catalogue stays complete.
    void cancel_during_the_replacement_keeps_the_old_catalogue() {
        excel_importer::create_sample_excel();
        run();
        const std::vector<std::string> before =
            test_support::session().catalogue().get_distinct_values("description1");
        QCOMPARE(before.size(), size_t(10));

        std::vector<std::string> many;
        // The descriptions are all different, so no row is merged and the total stays at 2000.
        // That leaves room to cancel well inside the replacement.
        for (int i = 0; i < 2000; ++i) {
            many.push_back("شرح " + std::to_string(i));
        }
        write_workbook(many);
        // -1 stands for not yet cancelled. It limits the hook to a single click and makes the
        // range check below fail if the hook never reached its condition.
        std::int64_t cancelled_at = -1;
        ui::WorkRunner::setProgressHook(
            [&](QProgressDialog* dialog, std::int64_t done, std::int64_t total) {
                // The total of 2000 picks out the progress counted over the new items. The test
                // uses >= 500 and not equality because the reported values may step past 500.
                if (cancelled_at < 0 && total == 2000 && done >= 500) {
                    cancelled_at = done;
                    dialog->findChild<QPushButton*>("work_cancel_button")->click();
                }
            });
        run();
        // Without this check a cancel that came too early or too late could leave the old
        // catalogue in place without testing the rollback.
        QVERIFY(cancelled_at >= 500 && cancelled_at < 2000);
        QCOMPARE(MessageBox::shown().size(), size_t(1));  // the question only
        expect_status("❌ عملیات لغو شد", "#ffa500");
        QCOMPARE(refreshes_, 0);
        QCOMPARE(test_support::session().catalogue().get_distinct_values("description1"), before);
        sql::Database db = test_support::session().connect();
        // Counts the rows directly, because the distinct values above would hide duplicated items.
        sql::Statement count(db, "SELECT COUNT(*) FROM project_items");
        QVERIFY(count.executeStep());
        QCOMPARE(count.getColumn(0).getInt(), 10);
    }

    void missing_workbook_is_reported() {
        // Makes sure of the starting point: the fresh program folder holds no workbook until a
        // test writes one.
        QVERIFY(!std::filesystem::exists(config::paths().EXCEL_PATH));
        run();
        expect_failure(QString("❌ فایل اکسل در مسیر %1 پیدا نشد!")
                           .arg(QString::fromStdString(config::paths().EXCEL_PATH.string())));
    }

    void workbook_without_rows_leaves_the_catalogue() {
        write_workbook({"الف"});
        run();
        write_workbook({});
        run();
        // The reader's message is nested in the update's own, so the error mark appears more than
        // once in the text. The catalogue of the first run must survive, as the check after this
        // shows.
        expect_failure(
            "❌ خطا در خواندن فایل اکسل: ❌ هیچ داده‌ای در "
            "فایل "
            "اکسل "
            "یافت "
            "نشد!");
        QCOMPARE(main_groups(), std::vector<std::string>{"سقف"});
    }

    // A store failure inside the replacement (a trigger refusing one item)
    // is shown with its reason and leaves the old catalogue whole.
    void failed_replacement_is_reported_and_keeps_the_catalogue() {
        write_workbook({"الف", "ب"});
        run();
        {
            // The inner block closes this connection before the update opens its own work on the
            // store. The trigger itself stays in the database.
            sql::Database db = test_support::session().connect();
            db.exec(
                "CREATE TRIGGER refuse BEFORE INSERT ON project_items WHEN NEW.description1 = 'د' "
                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
        }
        // The refused item is the second of three. By then the old items have been removed and "ج"
        // added, so keeping the old catalogue whole means undoing both steps.
        write_workbook({"ج", "د", "ه"});
        run();
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        const QString error = MessageBox::shown()[1].text;
        QVERIFY2(error.startsWith("❌ خطا در آپدیت: ") && error.contains("injected failure"),
                 qPrintable(error));
        // The status carries the same reason as the box but with a shorter prefix. mid() cuts the
        // box's prefix off, so the two texts are compared without spelling out the store's
        // message.
        QCOMPARE(status_->text(), "❌ خطا: " + error.mid(QString("❌ خطا در آپدیت: ").size()));
        QCOMPARE(refreshes_, 0);
        QCOMPARE(test_support::session().catalogue().get_descriptions("سقف", "دال", "دال بتنی"),
                 (std::vector<std::string>{"الف", "ب"}));
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestCatalogueUpdate)
#include "test_catalogue_update.moc"
