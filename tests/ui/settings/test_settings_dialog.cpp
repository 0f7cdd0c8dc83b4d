// The areas settings dialog: adding, deleting and the main window refresh.

#include "store/database.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/support/message_box.hpp"
#include "ui/settings/settings_dialog.hpp"
#include "ui/support/style.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

using ui::MessageBox;

// Tests open the dialog over a fresh program folder, drive it through its widgets or its own
// methods, and compare three things: the list shown, the status line with its colour, and the
// areas in the store. The callback passed to the dialog stands in for the main window, so
// refreshes_ tells whether a change was reported to it.
class TestSettingsDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempProgramFolder> folder_;
    // Declared after folder_, so that it is destroyed before the folder it works on.
    std::unique_ptr<ui::SettingsDialog> dialog_;
    // Number of times the dialog has called its callback since open_dialog().
    int refreshes_ = 0;

    // These three look the widget up on each call, so they stay right when a test opens a second
    // dialog in place of the first.
    QLabel* status() { return dialog_->findChild<QLabel*>("status_label"); }
    QLineEdit* entry() { return dialog_->findChild<QLineEdit*>("area_entry"); }
    QListWidget* list() { return dialog_->findChild<QListWidget*>("areas_list"); }
    QStringList shown_areas() {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i) {
            names << list()->item(i)->text();
        }
        return names;
    }
    void open_dialog() {
        // The new dialog is built before the old one is destroyed. The callback keeps `this`,
        // which is fine because the test object owns the dialog and outlives it.
        dialog_ = std::make_unique<ui::SettingsDialog>(test_support::session(), nullptr,
                                                       [this] { ++refreshes_; });
        // Reset after the construction, so whatever the dialog shows or reports while opening is
        // not counted against the action under test.
        MessageBox::clearShown();
        refreshes_ = 0;
    }
    void select(const QString& name) {
        // front() needs at least one match, so the name must already be in the list.
        list()->findItems(name, Qt::MatchExactly).front()->setSelected(true);
    }
    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    void expect_status(const QString& text, const char* color) {
        QCOMPARE(status()->text(), text);
        QCOMPARE(ui::style::status_color(status()), QString::fromUtf8(color));
    }

private Q_SLOTS:
    // Runs once for the whole class; the messages recorded are cleared by each open_dialog().
    void initTestCase() { MessageBox::setTestMode(true); }

    void init() { folder_ = std::make_unique<test_support::TempProgramFolder>(); }

    void cleanup() {
        // The dialog goes first because it works on the session of the folder.
        dialog_.reset();
        folder_.reset();
    }

    void opens_with_the_sorted_list() {
        open_dialog();
        QCOMPARE(dialog_->windowTitle(),
                 QString("⚙️ تنظیمات - مدیریت نواحی"));
        QCOMPARE(dialog_->size(), QSize(500, 400));
        QVERIFY(shown_areas().isEmpty());
        expect_status("⚠️ هیچ ناحیه‌ای در دیتابیس موجود نیست",
                      "#ffa500");

        // Added straight to the store and in reverse order, so the sorted list below cannot come
        // from the order of adding.
        test_support::session().areas().add_area("ناحیه ب");
        test_support::session().areas().add_area("ناحیه الف");
        open_dialog();
        QCOMPARE(shown_areas(), (QStringList{"ناحیه الف", "ناحیه ب"}));
        expect_status("✅ 2 ناحیه در دیتابیس موجود است", "#008000");
    }

    // Areas typed in any order and any digits come back in the order a
    // reader expects, in this list and in every window's list of areas.
    void areas_are_listed_naturally() {
        open_dialog();
        // The numbers mix Persian, Arabic and Latin digits on purpose: ۱۰, ۲ and ۱ are Persian, ١١
        // is Arabic and 3 is Latin.
        const QStringList typed{"ناحیه ۱۰", "Zone B",  "ناحیه ۲",  "ناحیه ١١",  "پارکینگ",
                                "ناحیه 3",  "ناحیه ۱", "بلوک الف", "گودبرداری", "Zone A"};
        for (const QString& name : typed) {
            entry()->setText(name);
            // A real click, to cover the button's connection as well. The field emptied afterwards
            // shows that the name was accepted, since a refusal leaves it filled.
            QTest::mouseClick(dialog_->findChild<QPushButton*>("add_button"), Qt::LeftButton);
            QCOMPARE(entry()->text(), QString());
        }
        // Numbers go by value whatever their digits: 1, 2, 3, 10, 11. Compared as plain text, ۱۰
        // would come before ۲. Persian names stand before the Latin ones.
        const QStringList expected{"بلوک الف", "پارکینگ",  "گودبرداری", "ناحیه ۱", "ناحیه ۲",
                                   "ناحیه 3",  "ناحیه ۱۰", "ناحیه ١١",  "Zone A",  "Zone B"};
        QCOMPARE(shown_areas(), expected);
        // The sizes are compared first, so that the index into `expected` in the loop below stays
        // in range.
        QCOMPARE(test_support::session().areas().get_all_areas().size(),
                 std::size_t(expected.size()));
        // The store itself returns this order, so a list filled from get_all_areas() has it
        // without sorting again.
        for (std::size_t i = 0; i < test_support::session().areas().get_all_areas().size(); ++i)
            QCOMPARE(QString::fromStdString(test_support::session().areas().get_all_areas()[i]),
                     expected[int(i)]);
        // Latin names stand at the same edge as the Persian ones.
        for (int i = 0; i < list()->count(); ++i)
            QCOMPARE(
                list()->item(i)->textAlignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
                int(Qt::AlignRight | Qt::AlignAbsolute));
    }

    void add_trims_the_name_and_refreshes() {
        open_dialog();
        // Spaces at both ends and two between the words: the ends are trimmed, while the double
        // space inside is part of the stored name.
        entry()->setText("  ناحیه  یک ");
        dialog_->add_area();

        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].title, QString("موفقیت"));
        QCOMPARE(MessageBox::shown()[0].text, QString("✅ ناحیه با موفقیت اضافه شد"));
        QCOMPARE(shown_areas(), QStringList{"ناحیه  یک"});
        QCOMPARE(test_support::session().areas().get_all_areas(),
                 std::vector<std::string>{"ناحیه  یک"});
        QVERIFY(entry()->text().isEmpty());
        // One successful add calls the callback once.
        QCOMPARE(refreshes_, 1);
        expect_status("✅ ناحیه 'ناحیه  یک' اضافه شد", "#008000");
    }

    void add_refuses_empty_and_taken_names() {
        test_support::session().areas().add_area("North");
        open_dialog();
        // Spaces alone trim down to nothing and are refused as an empty name.
        entry()->setText("   ");
        dialog_->add_area();
        QCOMPARE(MessageBox::shown().back().title, QString("خطا"));
        QCOMPARE(MessageBox::shown().back().text, QString("❌ لطفاً نام ناحیه را وارد کنید!"));

        // Compared after trimming, so this is the area "North" already in the store. Messages are
        // not cleared in between, hence the count of two below.
        entry()->setText(" North ");
        dialog_->add_area();
        const QString message = "❌ این ناحیه قبلاً در دیتابیس وجود دارد";
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        QCOMPARE(MessageBox::shown().back().title, QString("خطا"));
        QCOMPARE(MessageBox::shown().back().text, message);
        expect_status(message, "#ff0000");
        // A refusal leaves the typed text as it was, spaces included, so that it can be corrected.
        QCOMPARE(entry()->text(), QString(" North "));
        QCOMPARE(shown_areas(), QStringList{"North"});
        QCOMPARE(refreshes_, 0);

        // Letter case makes another area.
        entry()->setText("north");
        dialog_->add_area();
        QCOMPARE(shown_areas().size(), 2);
    }

    // A name typed on an Arabic keyboard, with other digits or a ZWNJ for the
    // space, is the area in the list: Enter in the field is refused with the
    // listed name, which is chosen in the list.
    void enter_adds_and_a_lookalike_is_refused_with_the_listed_name() {
        open_dialog();
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
        entry()->setText(QStringLiteral("ناحیه الف"));
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(shown_areas(), QStringList{QStringLiteral("ناحیه الف")});
        // Three spellings of the one listed area: an Arabic yeh in place of the Persian one, a
        // ZWNJ in place of the space, and extra spaces before and between the words.
        for (const QString& typed : {QStringLiteral("ناحيه الف"), QStringLiteral("ناحیه\u200cالف"),
                                     QStringLiteral(" ناحیه   الف")}) {
            MessageBox::clearShown();
            entry()->setText(typed);
            QTest::keyClick(entry(), Qt::Key_Return);
            QCOMPARE(shown_areas(), QStringList{QStringLiteral("ناحیه الف")});
            QCOMPARE(MessageBox::shown().size(), size_t(1));
            QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
            // The name in the quotation marks is the listed spelling, and none of the three typed
            // ones equals it, so the message cannot just be repeating the input.
            QVERIFY2(MessageBox::shown()[0].text.contains(QStringLiteral("«ناحیه الف»")),
                     qPrintable(MessageBox::shown()[0].text));
            // The refusal also makes the listed area the current item, which takes the reader to
            // it.
            QCOMPARE(list()->currentItem()->text(), QStringLiteral("ناحیه الف"));
            QCOMPARE(entry()->text(), typed);
        }
        QCOMPARE(test_support::session().areas().get_all_areas().size(), size_t(1));
    }

    void delete_asks_then_removes() {
        test_support::session().areas().add_area("North");
        test_support::session().areas().add_area("South");
        open_dialog();
        // Nothing is selected yet, so the error comes in place of the question.
        dialog_->delete_area();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].text, QString("❌ لطفاً یک ناحیه را انتخاب کنید!"));

        MessageBox::clearShown();
        select("South");
        // The answer has to be set beforehand, because the question is asked and answered inside
        // delete_area().
        MessageBox::setNextAnswer(false);
        dialog_->delete_area();
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(MessageBox::shown()[0].title, QString("تأیید"));
        QCOMPARE(MessageBox::shown()[0].text, QString("آیا از حذف ناحیه 'South' مطمئن هستید؟"));
        QCOMPARE(shown_areas().size(), 2);
        QCOMPARE(refreshes_, 0);

        MessageBox::clearShown();
        MessageBox::setNextAnswer(true);
        // "South" is not selected again: the refused deletion left the selection in place.
        dialog_->delete_area();
        QCOMPARE(MessageBox::shown().size(), size_t(1));  // the question only
        QCOMPARE(shown_areas(), QStringList{"North"});
        QCOMPARE(refreshes_, 1);
        expect_status("🗑️ ناحیه 'South' حذف شد", "#ffa500");
    }

    void deleting_the_last_area_empties_the_list() {
        test_support::session().areas().add_area("North");
        open_dialog();
        select("North");
        // No answer is set here; the test relies on the question being answered with yes in test
        // mode.
        dialog_->delete_area();
        QVERIFY(shown_areas().isEmpty());
        QVERIFY(test_support::session().areas().get_all_areas().empty());
        // The deletion's own line is the last one written.
        expect_status("🗑️ ناحیه 'North' حذف شد", "#ffa500");
        // Reloading writes the line for an empty list. It differs from the deletion's line above,
        // which shows that delete_area() writes its own after any reload.
        dialog_->load_areas();
        expect_status("⚠️ هیچ ناحیه‌ای در دیتابیس موجود نیست",
                      "#ffa500");
    }

    void reports_keep_a_deleted_area() {
        test_support::session().areas().add_area("North");
        // The report names its area as text, and that text has to outlive the row in the list of
        // areas.
        database::ReportRecord report;
        report.report_date = "2026-01-01";
        report.area = "North";
        report.main = report.submain1 = report.submain2 = report.description1 = "x";
        report.unit = "عدد";
        report.contract_no = "C";
        report.user_id = "1";
        report.quantity = 2.0;
        test_support::session().reports().save_daily_report(report);

        open_dialog();
        select("North");
        dialog_->delete_area();
        // value_or() turns a missing area into an empty string, so a lost name fails the
        // comparison with a readable difference.
        QCOMPARE(test_support::session().reports().get_all_reports().at(0).area.value_or(""),
                 std::string("North"));
        // A deleted name is free to be added again, even while a report still carries it.
        entry()->setText("North");
        dialog_->add_area();
        QCOMPARE(shown_areas(), QStringList{"North"});
    }

    void empty_callback_skips_the_refresh() {
        // Built without open_dialog(), which always passes a callback. Calling an empty
        // std::function throws, so the dialog must test it before both the add and the deletion.
        dialog_ = std::make_unique<ui::SettingsDialog>(test_support::session(), nullptr,
                                                       std::function<void()>{});
        entry()->setText("North");
        dialog_->add_area();
        select("North");
        dialog_->delete_area();
        QVERIFY(shown_areas().isEmpty());
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
