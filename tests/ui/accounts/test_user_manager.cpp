// The user management window, driven through its handlers and the
// message-box seam.

#include "store/database.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/text_table_model.hpp"
#include "ui/accounts/user_manager.hpp"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QtTest>

#include <memory>

using ui::MessageBox;

namespace {

// Reads the store and not the window's table. Returns -1 for an unknown name, which the tests use
// to prove that an account was never stored or is gone.
std::int64_t id_of(const std::string& username) {
    for (const auto& user : test_support::session().accounts().get_all_users()) {
        if (user.username == username) {
            return user.id;
        }
    }
    return -1;
}

// Returns -1 when the name does not exist, a value none of the tests uses as a level.
std::int64_t level_of(const std::string& username) {
    for (const auto& user : test_support::session().accounts().get_all_users()) {
        if (user.username == username) {
            return user.user_level;
        }
    }
    return -1;
}

// Hashing costs ~140 ms per account: the fixture's accounts share one hash.
void insert_account(const std::string& stored_hash, const std::string& username,
                    const std::string& full_name, int level) {
    // Writes the row by SQL instead of add_user(), which allows a ready hash and a fixed creation
    // time; the table test relies on that time for its expected date.
    sql::Database db = test_support::session().connect();
    sql::Statement st(db,
                      "INSERT INTO users (username, password, full_name, user_level, is_active, "
                      "created_at) VALUES (?, ?, ?, ?, 1, '2026-01-02 03:04:05')");
    // Parameters count from 1, in the order of the question marks; the active flag and the date
    // are literals in the statement.
    st.bind(1, username);
    st.bind(2, stored_hash);
    st.bind(3, full_name);
    st.bind(4, level);
    st.exec();
}

}  // namespace

// Drives the window by calling its handlers directly and answering its message boxes in test mode,
// then checks three places: the store, the table's rows and the status label. Every test starts
// with a new folder holding admin (level 2), ali (0) and sara (1), so it may change or delete
// accounts freely. A test that changes the store behind the window's back must call load_users()
// before it relies on the table.
class TestUserManager : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempProgramFolder> folder_;
    // Works on the session of folder_, so it is declared after it and is destroyed first.
    std::unique_ptr<ui::UserManager> window_;
    // Hash of pass1, computed once for the run and shared by the three fixture accounts.
    std::string hash_;

    // Finds a widget by type and object name. A missing one stops the whole run through qFatal
    // with its name in the message, so callers can use the pointer without a check.
    template <typename T>
    T* child(const char* name) {
        T* w = window_->findChild<T*>(QString::fromUtf8(name));
        if (!w) {
            qFatal("no child %s", name);
        }
        return w;
    }
    QLabel* status() { return child<QLabel>("status_label"); }
    QTableView* table() { return child<QTableView>("users_table"); }
    const std::vector<QStringList>& rows() {
        // The cast is unchecked and relies on the table using a TextTableModel. It returns a
        // reference to the model's own rows, so call it again after a reload.
        return static_cast<ui::TextTableModel*>(table()->model())->rows();
    }
    // Searches column 1, the user name. Returns -1 if the name is not listed; an index built from
    // that is invalid and selects nothing.
    int row_of(const QString& username) {
        for (size_t i = 0; i < rows().size(); ++i) {
            if (rows()[i].at(1) == username) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Selects the given rows, in the given order.
    void select(std::initializer_list<int> table_rows) {
        // Starts from an empty selection because the calls below only add to it.
        table()->clearSelection();
        for (int row : table_rows) {
            table()->selectionModel()->select(
                table()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void fill(const QString& full_name, const QString& username, const QString& password) {
        child<QLineEdit>("full_name_entry")->setText(full_name);
        child<QLineEdit>("username_entry")->setText(username);
        child<QLineEdit>("password_entry")->setText(password);
    }
    // Demands exactly one recorded box, so a test that triggers a second one must call
    // clearShown() in between. A failing QCOMPARE returns from this helper only: the failure is
    // recorded, but the calling test goes on.
    void expect_only(MessageBox::Kind kind, const QString& title, const QString& text) {
        QCOMPARE(MessageBox::shown().size(), size_t(1));
        QCOMPARE(int(MessageBox::shown()[0].kind), int(kind));
        QCOMPARE(MessageBox::shown()[0].title, title);
        QCOMPARE(MessageBox::shown()[0].text, text);
    }

private Q_SLOTS:
    void initTestCase() {
        MessageBox::setTestMode(true);
        hash_ = database::hash_password("pass1");
    }

    void init() {
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        // The order of insertion gives ascending ids, which the table test expects as rows 0, 1
        // and 2.
        insert_account(hash_, "admin", "مدیر سیستم", 2);
        insert_account(hash_, "ali", "علی رضایی", 0);
        insert_account(hash_, "sara", "سارا احمدی", 1);
        // Built after the accounts exist, since most tests use the table without calling
        // load_users() first.
        window_ = std::make_unique<ui::UserManager>(test_support::session(), nullptr);
        MessageBox::clearShown();
    }

    void cleanup() {
        // The window goes before the folder that holds its database.
        window_.reset();
        folder_.reset();
    }

    void table_shows_accounts_in_id_order() {
        const auto ali = id_of("ali");
        // Level 7 has no name, so the row must show the fallback text.
        test_support::session().accounts().update_user_level(ali, 7);
        // Changes the row directly in the database, so the window learns of it only through
        // load_users() below.
        test_support::session().connect().exec(
            "UPDATE users SET is_active = 0 WHERE username = 'sara'");
        window_->load_users();

        QCOMPARE(rows().size(), size_t(3));
        // mid(1, 4) skips the id and takes name, full name, level and status.
        QCOMPARE(rows()[0].mid(1, 4), (QStringList{"admin", "مدیر سیستم", "مدیر", "فعال"}));
        QCOMPARE(rows()[1].mid(0, 5),
                 (QStringList{QString::number(ali), "ali", "علی رضایی", "نامشخص", "فعال"}));
        QCOMPARE(rows()[2].mid(3, 2), (QStringList{"کاربر", "غیرفعال"}));
        // The Jalali date of 2026-01-02, with its time.
        QCOMPARE(rows()[2].at(5), QString("1404/10/12 03:04:05"));
        QCOMPARE(status()->text(), QString("✅ 3 کاربر در سیستم وجود دارد"));
        QCOMPARE(ui::style::status_color(status()), QString("#008000"));

        const QStringList headings{"ID",         "نام کاربری", "نام کامل",
                                   "سطح دسترسی", "وضعیت",      "تاریخ ثبت"};
        // Minimum widths, in the order of the headings.
        const int widths[] = {40, 120, 160, 90, 70, 130};
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(table()->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
            // The listed width, or wider where a cell or heading needs it.
            QVERIFY(table()->columnWidth(c) >= widths[c]);
            // sizeHintForColumn() is protected in QTableView but public in its base class, hence
            // the cast.
            QVERIFY(table()->columnWidth(c) >=
                    static_cast<const QAbstractItemView*>(table())->sizeHintForColumn(c));
        }
        // The listed 130 is too narrow for the 19 characters of a timestamp, so this column must
        // have grown.
        QVERIFY(table()->columnWidth(5) > 130);  // a whole timestamp on one line
        QVERIFY(!table()->wordWrap());
        QCOMPARE(window_->windowTitle(), QString("👥 مدیریت کاربران"));
        QCOMPARE(window_->size(), QSize(750, 650));
        QCOMPARE(child<QComboBox>("level_combo")->currentText(), QString("کاربر"));

        // Shown, the window keeps 750 x 650, the columns fit across the
        // table and the level box holds its longest name.
        window_->show();
        // Sizes of the viewport and the combo box are dependable only once the window has been
        // laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(window_->size(), QSize(750, 650));
        // The header length is the sum of all columns. The listed widths alone make 40 + 120 + 160
        // + 90 + 70 + 130 = 610, so the growth has to fit in what the 750 wide window leaves, or
        // the table would scroll sideways.
        QVERIFY(table()->horizontalHeader()->length() <= table()->viewport()->width());
        auto* level = child<QComboBox>("level_combo");
        QVERIFY(level->width() >= level->sizeHint().width());
    }

    void add_refuses_bad_input_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("full_name");
        QTest::addColumn<QString>("message");
        const QString fill_all = "❌ تمام فیلدها را پر کنید!";
        const QString too_short = "❌ رمز عبور باید حداقل ۴ کاراکتر باشد!";
        QTest::newRow("no full name") << "abcd"
                                      << "  " << fill_all;
        // Four spaces would satisfy the minimum of four if counted as typed; trimmed, the password
        // is empty and the message about empty fields wins.
        QTest::newRow("spaces-only password") << "    "
                                              << "رضا" << fill_all;
        QTest::newRow("three characters") << "abc"
                                          << "رضا" << too_short;
        // Seven characters as typed, three after trimming: the length is measured on the trimmed
        // text.
        QTest::newRow("three characters inside spaces") << "  abc  "
                                                        << "رضا" << too_short;
        // Six UTF-16 units, three code points.
        QTest::newRow("three emoji") << "😀😀😀"
                                     << "رضا" << too_short;
    }
    void add_refuses_bad_input() {
        QFETCH(QString, password);
        QFETCH(QString, full_name);
        QFETCH(QString, message);
        // The user name is valid and free in all cases, so a refusal comes from the password or
        // the full name.
        fill(full_name, "reza", password);
        window_->add_user();
        expect_only(MessageBox::Kind::Error, "خطا", message);
        QCOMPARE(id_of("reza"), std::int64_t(-1));
        // A refusal leaves the entry as typed, outer spaces included.
        QCOMPARE(child<QLineEdit>("password_entry")->text(), password);
    }

    void add_stores_trimmed_fields_and_keeps_level() {
        // Differs from the preset level, so the check near the end can tell a kept choice from a
        // reset one.
        child<QComboBox>("level_combo")->setCurrentText("مدیر");
        fill("  رضا کریمی ", " reza ", "  abcd  ");
        window_->add_user();

        expect_only(MessageBox::Kind::Information, "موفقیت", "✅ کاربر با موفقیت اضافه شد");
        // Succeeds only if both the name and the password were stored without their outer spaces.
        const auto user = test_support::session().accounts().get_user("reza", "abcd");
        QVERIFY(user.has_value());
        QCOMPARE(user->full_name, std::string("رضا کریمی"));
        QCOMPARE(user->user_level, std::int64_t(2));
        for (const char* name : {"full_name_entry", "username_entry", "password_entry"}) {
            QVERIFY(child<QLineEdit>(name)->text().isEmpty());
        }
        QCOMPARE(child<QComboBox>("level_combo")->currentText(), QString("مدیر"));
        // Three fixture accounts and the new one: the window has reloaded its table by itself.
        QCOMPARE(rows().size(), size_t(4));
        QCOMPARE(status()->text(), QString("✅ کاربر reza با موفقیت اضافه شد"));
        QCOMPARE(ui::style::status_color(status()), QString("#008000"));
    }

    void names_are_shown_as_plain_text() {
        // Markup that a label with automatic format detection would render as a large red heading.
        const QString html = QStringLiteral("<h1 style=\"color:red\">BIG</h1>");
        fill(html, html, "abcd");
        window_->add_user();
        QCOMPARE(status()->text(), QStringLiteral("✅ کاربر %1 با موفقیت اضافه شد").arg(html));
        // Covers all labels of the window, so a label added later without plain text format fails
        // here too.
        for (const QLabel* label : window_->findChildren<QLabel*>()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }

        // The real message boxes show their text as plain text too.
        MessageBox::setTestMode(false);
        // Starts as a value other than the expected one, so the test fails if the timer never
        // finds a box.
        Qt::TextFormat shown_format = Qt::AutoText;
        // The real box blocks information() in an event loop of its own. The timer, queued
        // beforehand, fires in that loop, notes the format and accepts the box, which lets the
        // call return.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown_format = box->textFormat();
                box->accept();
            }
        });
        MessageBox::information(window_.get(), QStringLiteral("موفقیت"), html);
        // Switched back before the comparison, because a failing QCOMPARE leaves the test and the
        // later tests need test mode.
        MessageBox::setTestMode(true);
        QCOMPARE(shown_format, Qt::PlainText);
    }

    void add_of_taken_name_keeps_fields() {
        fill("دیگری", "ali", "wxyz");
        window_->add_user();
        const QString message = "❌ این نام کاربری قبلاً ثبت شده است";
        expect_only(MessageBox::Kind::Error, "خطا", message);
        QCOMPARE(status()->text(), message);
        QCOMPARE(ui::style::status_color(status()), QString("#ff0000"));
        // The entries are cleared only after success, so the user can correct the name and try
        // again.
        QCOMPARE(child<QLineEdit>("username_entry")->text(), QString("ali"));
        QCOMPARE(child<QLineEdit>("password_entry")->text(), QString("wxyz"));
        // The existing account must not have taken over the password of the refused one.
        QVERIFY(!test_support::session().accounts().get_user("ali", "wxyz").has_value());
    }

    void delete_and_change_need_a_selection() {
        window_->delete_user();
        window_->change_user_level();
        // One box from each call; neither call gets as far as a question or the level dialog.
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        for (const auto& shown : MessageBox::shown()) {
            QCOMPARE(shown.title, QString("خطا"));
            QCOMPARE(shown.text, QString("❌ لطفاً یک کاربر را انتخاب کنید!"));
        }
        QVERIFY(!window_->level_dialog());
    }

    void admin_can_be_neither_deleted_nor_changed() {
        // Whatever its level, and even when other rows are selected after it.
        test_support::session().accounts().update_user_level(id_of("admin"), 0);
        window_->load_users();
        select({row_of("ali"), row_of("admin")});

        window_->delete_user();
        expect_only(
            MessageBox::Kind::Error, "خطا",
            "❌ نمی‌توان کاربر مدیر اصلی (admin) را حذف کرد!");
        // Needed because expect_only() accepts a single box and the deletion attempt has already
        // left one.
        MessageBox::clearShown();
        window_->change_user_level();
        expect_only(
            MessageBox::Kind::Error, "خطا",
            "❌ نمی‌توان سطح دسترسی کاربر admin را تغییر داد!");
        QVERIFY(!window_->level_dialog());
        QCOMPARE(rows().size(), size_t(3));
    }

    void delete_uses_the_lowest_selected_row() {
        // Selected bottom-up: the row with the lower index is still the one used.
        select({row_of("sara"), row_of("ali")});
        // The answer must be set before the call, since the question is asked and answered inside
        // delete_user().
        MessageBox::setNextAnswer(false);
        window_->delete_user();
        expect_only(
            MessageBox::Kind::Question, "تأیید حذف",
            "آیا از حذف کاربر زیر مطمئن هستید؟\n\n👤 نام کاربری: ali\n📛 نام کامل: علی رضایی");
        QCOMPARE(test_support::session().accounts().get_all_users().size(), size_t(3));

        MessageBox::clearShown();
        MessageBox::setNextAnswer(true);
        // Nothing is selected anew: after the refusal the same two rows are still selected.
        window_->delete_user();
        // The question comes first and the success message second, hence index 1 below.
        QCOMPARE(MessageBox::shown().size(), size_t(2));
        QCOMPARE(MessageBox::shown()[1].title, QString("موفقیت"));
        QCOMPARE(MessageBox::shown()[1].text, QString("✅ کاربر ali با موفقیت حذف شد!"));
        QCOMPARE(id_of("ali"), std::int64_t(-1));
        // sara was selected as well, yet only one account is deleted per call.
        QVERIFY(id_of("sara") > 0);
        QCOMPARE(rows().size(), size_t(2));
        QCOMPARE(status()->text(), QString("🗑️ کاربر ali با موفقیت حذف شد"));
        QCOMPARE(ui::style::status_color(status()), QString("#ffa500"));
    }

    void level_dialog_changes_the_lowest_selected_row() {
        select({row_of("sara"), row_of("ali")});
        // Returns while the level dialog is still open, so the test can inspect it and go on.
        window_->change_user_level();
        // A QPointer, because closing may delete the dialog and the check after confirming must
        // not touch a dead object.
        QPointer<QDialog> dialog = window_->level_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("تغییر سطح دسترسی"));
        QCOMPARE(dialog->size(), QSize(300, 180));
        QCOMPARE(dialog->findChild<QLabel*>("level_dialog_label")->text(),
                 QString("سطح جدید برای ali:"));
        auto* combo = dialog->findChild<QComboBox*>("level_dialog_combo");
        QCOMPARE(combo->count(), 3);
        // The combo is preset to the account's present level, 0 for ali.
        QCOMPARE(combo->currentText(), QString("مشاهده‌کننده"));

        combo->setCurrentText("مدیر");
        window_->confirm_change();
        QVERIFY(!dialog || !dialog->isVisible());
        QVERIFY(!window_->level_dialog());
        QCOMPARE(level_of("ali"), std::int64_t(2));
        // The other selected account keeps its level.
        QCOMPARE(level_of("sara"), std::int64_t(1));
        QCOMPARE(rows()[size_t(row_of("ali"))].at(3), QString("مدیر"));
        QCOMPARE(status()->text(), QString("✅ سطح کاربر ali به مدیر تغییر یافت"));
        QCOMPARE(ui::style::status_color(status()), QString("#008000"));
        // Success is reported in the status label alone, unlike adding and deleting, which also
        // show a box.
        QVERIFY(MessageBox::shown().empty());
    }

    void confirming_unchanged_choice_reports_a_change() {
        select({row_of("sara")});
        window_->change_user_level();
        // The combo still holds the preset level 1. Confirming does not compare old and new, so it
        // reports a change even though the level stays the same.
        window_->confirm_change();
        QCOMPARE(level_of("sara"), std::int64_t(1));
        QCOMPARE(status()->text(), QString("✅ سطح کاربر sara به کاربر تغییر یافت"));
    }

    void unknown_level_is_preset_and_maps_to_user() {
        test_support::session().accounts().update_user_level(id_of("ali"), 5);
        window_->load_users();
        select({row_of("ali")});
        window_->change_user_level();
        auto* combo = window_->level_dialog()->findChild<QComboBox*>("level_dialog_combo");
        QCOMPARE(combo->count(), 3);
        // Level 5 matches none of the three entries, so nothing is chosen and the placeholder
        // shows the fallback name.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->placeholderText(), QString("نامشخص"));

        window_->confirm_change();
        // Confirming without a choice stores level 1, while the status line names the level by the
        // placeholder text.
        QCOMPARE(level_of("ali"), std::int64_t(1));
        QCOMPARE(status()->text(), QString("✅ سطح کاربر ali به نامشخص تغییر یافت"));
    }

    void cancel_closes_the_level_dialog_only() {
        select({row_of("ali")});
        window_->change_user_level();
        QPointer<QDialog> dialog = window_->level_dialog();
        // A choice other than the present level, so a cancel that saved it would show up as level
        // 2.
        dialog->findChild<QComboBox*>("level_dialog_combo")->setCurrentText("مدیر");
        const QString before = status()->text();
        window_->cancel_change();
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(level_of("ali"), std::int64_t(0));
        QCOMPARE(status()->text(), before);
        // With the dialog closed this call must do nothing; the earlier choice must not be applied
        // late.
        window_->confirm_change();  // nothing is open any more
        QCOMPARE(level_of("ali"), std::int64_t(0));
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestUserManager)
#include "test_user_manager.moc"
