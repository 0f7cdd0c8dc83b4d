// The main window: layout, cascade, saving, totals, access levels and menu.

#include "ui/main_window/gui.hpp"
#include "ui/main_window/item_cascade.hpp"
#include "ui/main_window/launchers.hpp"

#include "app/core/config.hpp"
#include "app/startup/startup.hpp"
#include "calendar/date_utils.hpp"
#include "store/database.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <memory>

using test_support::child;
using ui::MessageBox;
using ui::combo::State;

namespace {

// The default user of make(): ID 7 at level 1. The ID returns as the text "7" in the form's ID
// box, in the rows add_report() writes and in the saved record, so a change here has to be carried
// to those places.
const ui::UserData USER{7, QStringLiteral("ali"), QStringLiteral("علی رضایی"), 1,
                        QStringLiteral("کاربر")};
// The tests compare these messages with the box text character for character, sign and half-spaces
// included. A change of wording in the window has to be made here as well.
const QString FILL_ALL = QStringLiteral("❌ لطفاً تمام فیلدها را پر کنید!");
const QString NOT_NUMBER = QStringLiteral("❌ مقدار باید یک عدد معتبر باشد!");
const QString NOT_POSITIVE =
    QStringLiteral("❌ مقدار باید بزرگ‌تر از صفر باشد!");
const QString BAD_DATE = QStringLiteral("❌ تاریخ وارد شده معتبر نیست!");
const QString AREA_A = QStringLiteral("ناحیه الف");
const QString AREA_B = QStringLiteral("ناحیه ب");

// A choice made by the user: the shown text changes and the list signals it.
void choose(QComboBox* combo, const QString& text) {
    // Setting the text from code runs no handler, so tests that need a typed but unsignalled value
    // call set_text() directly. This helper adds the signal. A failed QCOMPARE returns from the
    // helper alone: the signal is then not sent and the calling test goes on, already marked as
    // failed.
    ui::combo::set_text(combo, text);
    QCOMPARE(ui::combo::text(combo), text);
    // QComboBox emits activated for user actions and not for changes made by code, so it is sent
    // by hand. It carries the index that set_text() has left current, which is why the text must
    // be set first.
    Q_EMIT combo->activated(combo->currentIndex());
}

QString text_of(const QComboBox* c) { return ui::combo::text(c); }

// Turns a menu into a list of texts with "---" for each separator, so that one comparison covers
// the entries, their order and the places of the separators.
QStringList item_texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
    }
    return texts;
}

// Writes a report straight to the store, past the form and its checks, to give the totals
// something to sum. Group M1 and sub-group S1 are fixed, so the other arguments should name an
// item of that branch, such as T1 with D1 or T2 with D2a.
void add_report(const char* description, const char* submain2, const char* unit, double quantity,
                const QString& area) {
    database::ReportRecord r;
    // The Gregorian form of 1403/01/01, the same day the date tests type in its Jalali form.
    r.report_date = "2024-03-20";
    r.area = area.toStdString();
    r.main = "M1";
    r.submain1 = "S1";
    r.submain2 = submain2;
    r.description1 = description;
    r.unit = unit;
    r.quantity = quantity;
    r.contract_no = "C";
    r.user_id = "7";
    test_support::session().reports().save_daily_report(r);
}

// Makes later reads and writes of one table fail, to reach the error paths. Callers build the
// window, and walk the lists where needed, before the drop, because those steps read the same
// tables. The loss ends with the test, as init() makes a new program folder.
void drop_table(const char* table) {
    sql::Database db = test_support::session().connect();
    // The table name is joined into the statement because SQL takes bound parameters for values
    // and not for table names. The callers pass fixed names.
    db.exec(std::string("DROP TABLE ") + table);
}

}  // namespace

// Drives the real main window against a real store in a temporary folder. A test builds a window
// with make(), finds its widgets by object name, acts through choose(), setText() or a click, and
// then reads the labels, the recorded message boxes and the stored rows. Qt Test finds the slots
// by name and pairs each one with the "_data" slot that supplies its rows, so the two names have
// to change together.
class TestProjectReportApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test knows these three by name: initTestCase() runs once, while init() and cleanup() run
    // around each test and, in a test with data, around each row. A row therefore never sees
    // reports saved by the row before it.
    void initTestCase();
    void init();
    void cleanup();

    void constructor_places_and_fills_the_window();
    void user_display_rule_data();
    void user_display_rule();
    void empty_catalogue_and_areas_leave_lists_empty();
    void first_start_opens_on_the_sample_catalogue();
    void load_main_values_failure_shows_status();
    void load_areas_drops_chosen_area_keeps_totals();
    void logo_is_scaled_to_40_square_or_left_out();

    void levels_data();
    void levels();

    void cascade_walk();
    void boxes_follow_their_text_and_look_as_they_work();
    void description_keeps_quantity_upper_levels_erase_it();
    void clear_form_keeps_date_area_and_empties_totals();
    void typing_into_a_list_runs_no_handler();

    void quantity_texts_data();
    void quantity_texts();
    void empty_fields_refused_before_quantity_parse();
    void dates_data();
    void dates();
    void saved_record_takes_item_from_catalogue();
    void item_not_found_is_refused();
    void unknown_area_asks_first();
    void store_failure_keeps_form();

    void format_total_data();
    void format_total();
    void totals_panel();
    void totals_failure_shows_khata();
    void window_at_its_minimum_keeps_every_field_whole();
    void areas_listed_naturally_with_latin_names_at_the_right();

    void exit_asks_first();
    void show_about_messages();

private:
    // Called with nothing it uses USER; called with std::nullopt it builds a window that has no
    // user at all. The two are different cases.
    std::unique_ptr<ui::ProjectReportApp> make(std::optional<ui::UserData> user = USER);
    // Walks the cascade to the single description D1 of T1.
    void walk_to_d1(ui::ProjectReportApp& app);

    // Holds the program folder the shared session works in. It has to outlive the window of a
    // test; that holds because windows are local to the test functions and cleanup() runs after
    // those return.
    std::unique_ptr<test_support::TempProgramFolder> folder;
};

void TestProjectReportApp::initTestCase() {
    // In test mode the tests read the boxes back from shown() and give the reply beforehand with
    // setNextAnswer(), so a call such as save_report() returns without a person to press a button.
    MessageBox::setTestMode(true);
    // Must come before any window is built: the constructor test compares font family names, and
    // the layout tests measure widths that depend on the fonts.
    ui::style::install_fonts();
}

void TestProjectReportApp::init() {
    folder = std::make_unique<test_support::TempProgramFolder>();
    // The catalogue behind the expected lists. T1 has one description and T2 has two, which gives
    // the self-filling and the choosing case. S1 stands under both M1 and M2, so T4 tells a filter
    // on S1 alone from one that also looks at the main group. D2a and D3 have no second
    // description.
    test_support::session().catalogue().add_or_update_items({
        {"M1", "S1", "T1", "D1", "دوم یک", "متر", "C-1", std::nullopt},
        {"M1", "S1", "T2", "D2a", "", "m2", "C-2", std::nullopt},
        {"M1", "S1", "T2", "D2b", "دوم ب", "m3", "C-3", std::nullopt},
        {"M1", "S2", "T3", "D3", "", "عدد", "C-4", std::nullopt},
        {"M2", "S1", "T4", "D4", "x", "kg", "C-5", std::nullopt},
    });
    // Area B goes in before area A, so a list that shows A first has been sorted and does not
    // merely repeat the order of entry.
    QVERIFY(test_support::session().areas().add_area(AREA_B.toStdString()).success);
    QVERIFY(test_support::session().areas().add_area(AREA_A.toStdString()).success);
    // Comes last so that each test starts with no recorded boxes. Many tests check the exact
    // number shown.
    MessageBox::clearShown();
}

// Releases the folder now instead of at the next init(), so the last test leaves none behind until
// the object itself is destroyed.
void TestProjectReportApp::cleanup() { folder.reset(); }

std::unique_ptr<ui::ProjectReportApp> TestProjectReportApp::make(std::optional<ui::UserData> user) {
    return std::make_unique<ui::ProjectReportApp>(test_support::session(), std::move(user));
}

// Three choices are enough: T1 has a single description, so the window fills the fourth level
// itself. The closing check confirms that. The walk leaves quantity, remark, date and area to the
// caller, and each choice erases the quantity, so set it afterwards.
void TestProjectReportApp::walk_to_d1(ui::ProjectReportApp& app) {
    choose(child<QComboBox>(app, "main_combo"), QStringLiteral("M1"));
    choose(child<QComboBox>(app, "submain1_combo"), QStringLiteral("S1"));
    choose(child<QComboBox>(app, "submain2_combo"), QStringLiteral("T1"));
    QCOMPARE(text_of(child<QComboBox>(app, "desc_combo")), QStringLiteral("D1"));
}

void TestProjectReportApp::constructor_places_and_fills_the_window() {
    auto app = make();
    QCOMPARE(app->windowTitle(), QString::fromUtf8(config::APP_TITLE));
    QCOMPARE(app->root(), app.get());
    // The window is centred across the screen and stands at its top. On a screen 1920 wide, x is
    // (1920 - 1000) / 2 = 460. On one narrower than the window x is negative, and floor() differs
    // from a plain cast there: a width of 801 gives -99.5, hence -100 and not -99.
    const int screen_width = QGuiApplication::primaryScreen()->geometry().width();
    QCOMPARE(app->size(), QSize(1000, 750));
    QCOMPARE(app->pos(), QPoint(static_cast<int>(std::floor((screen_width - 1000) / 2.0)), 0));

    QCOMPARE(child<QLineEdit>(*app, "date_entry")->text(),
             QString::fromStdString(date_utils::get_today_jalali()));
    // Fixes the form of the date as well as its value: four, two and two digits joined by dashes,
    // zeros included.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                .match(child<QLineEdit>(*app, "date_entry")->text())
                .hasMatch());
    QCOMPARE(child<QLineEdit>(*app, "user_id_entry")->text(), QStringLiteral("7"));
    QVERIFY(child<QLineEdit>(*app, "user_id_entry")->isReadOnly());
    QCOMPARE(app->user_level, 1);
    // A plain "0" means that nothing is chosen to be summed. A sum that comes to nothing is shown
    // as "0.00" instead, and the tests below rely on that difference.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0"));
    // M1 stands in four catalogue rows and is listed once. Nothing is preselected, so a user has
    // to choose the group.
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "main_combo")), (QStringList{"M1", "M2"}));
    QCOMPARE(text_of(child<QComboBox>(*app, "main_combo")), QString());
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "area_combo")),
             (QStringList{AREA_A, AREA_B}));
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), QString());
    // The window has not been shown, so isVisible() would be false for every child. isHidden()
    // tells whether this widget itself was hidden, which is what is being tested.
    QVERIFY(child<QComboBox>(*app, "desc_combo")->isHidden());
    QVERIFY(child<QPlainTextEdit>(*app, "desc_text")->isReadOnly());
    QVERIFY(child<QPlainTextEdit>(*app, "desc_text")->toPlainText().isEmpty());
    QCOMPARE(child<QLabel>(*app, "website_label")->text(),
             QString::fromStdString(config::settings().WEBSITE_TEXT));
    QCOMPARE(child<QPushButton>(*app, "btn_save")->text(), QStringLiteral("💾 ثبت گزارش"));
    QCOMPARE(child<QPushButton>(*app, "btn_clear")->text(), QStringLiteral("🔄 پاک کردن"));
    QCOMPARE(child<QPushButton>(*app, "btn_exit")->text(), QStringLiteral("🚪 خروج"));
    QCOMPARE(child<QPushButton>(*app, "btn_save")->font().family(), QStringLiteral("B Nazanin"));
    QCOMPARE(child<QComboBox>(*app, "main_combo")->font().family(), QStringLiteral("Arial"));
}

void TestProjectReportApp::user_display_rule_data() {
    QTest::addColumn<QString>("full_name");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("shown");
    QTest::newRow("both") << "علی"
                          << "ali"
                          << "علی (ali)";
    QTest::newRow("full name only") << "علی"
                                    << ""
                                    << "علی";
    QTest::newRow("user name only") << ""
                                    << "ali"
                                    << "ali";
    QTest::newRow("neither") << ""
                             << ""
                             << "نامشخص";
}

// The label shows the full name followed by the user name in brackets. With one of them empty it
// shows the other alone, without brackets, and with both empty a fixed word for "unknown". The
// tooltip repeats the text in full.
void TestProjectReportApp::user_display_rule() {
    QFETCH(QString, full_name);
    QFETCH(QString, username);
    QFETCH(QString, shown);
    auto app = make(ui::UserData{3, username, full_name, 1, QStringLiteral("کاربر")});
    QCOMPARE(child<QLabel>(*app, "user_display_label")->text(), shown);

    QCOMPARE(child<QLabel>(*app, "user_display_label")->toolTip(), shown);

    // A long name loses its end, not its start, and shows whole as the tooltip.
    const QString long_name = QStringLiteral(
        "مهندس سید محمدحسین حسینی‌نژاد اصفهانی و همکاران "
        "(m.hosseini)");
    // The full name passed in is the part before " (", without the blank. The window has to join
    // it to the user name again, and the tooltip then equals long_name.
    auto named = make(ui::UserData{3, QStringLiteral("m.hosseini"),
                                   long_name.left(long_name.indexOf(QStringLiteral(" ("))), 1,
                                   QStringLiteral("کاربر")});
    // The text is cut to the width of the label, and that width comes from the layout, so the
    // window is shown before the label is read.
    named->show();
    QVERIFY(QTest::qWaitForWindowExposed(named.get()));
    QVERIFY(child<QLabel>(*named, "user_display_label")
                ->text()
                .startsWith(QStringLiteral("مهندس سید")));
    // The character is the ellipsis. endsWith() works in reading order, so in this right-to-left
    // text it stands at the left edge on screen.
    QVERIFY(child<QLabel>(*named, "user_display_label")->text().endsWith(QChar(0x2026)));
    QCOMPARE(child<QLabel>(*named, "user_display_label")->toolTip(), long_name);

    // Without a user the window acts at level 1, with an empty ID box and the same word for
    // "unknown" as a user who has no names.
    auto anonymous = make(std::nullopt);
    QCOMPARE(anonymous->user_level, 1);
    QVERIFY(child<QLineEdit>(*anonymous, "user_id_entry")->text().isEmpty());
    QCOMPARE(child<QLabel>(*anonymous, "user_display_label")->text(), QStringLiteral("نامشخص"));
}

void TestProjectReportApp::empty_catalogue_and_areas_leave_lists_empty() {
    // Replaces the folder filled by init() with an unfilled one. The new folder is built before
    // the assignment destroys the old, and the window comes after both, so its lists are read from
    // the empty store.
    folder = std::make_unique<test_support::TempProgramFolder>();
    auto app = make();
    QCOMPARE(child<QComboBox>(*app, "main_combo")->count(), 0);
    QCOMPARE(child<QComboBox>(*app, "area_combo")->count(), 0);
}

// A first start: the sample workbook is the catalogue, and the status line
// says how the project's own replaces it.
void TestProjectReportApp::first_start_opens_on_the_sample_catalogue() {
    // A second folder beside the one from init(), because this test needs data put in place by
    // prepare_data() and not the five rows above. It stays alive to the end of the function,
    // longer than the window that uses it.
    test_support::TempProgramFolder fresh(false);
    const startup::Prepared prepared = startup::prepare_data(fresh.session());
    QVERIFY(prepared.sample_catalogue_loaded);
    auto app = make();
    if (prepared.sample_catalogue_loaded) {
        app->say_sample_catalogue_loaded();
    }
    // Three main groups belong to the sample workbook; the catalogue of init() has two. The number
    // thus also shows that make() worked on the fresh folder.
    QCOMPARE(child<QComboBox>(*app, "main_combo")->count(), 3);
    const QString status = child<QLabel>(*app, "status_label")->text();
    QVERIFY2(status.contains(QStringLiteral("فهرست نمونه اقلام بارگذاری شد")), qPrintable(status));
    QVERIFY(status.contains(QStringLiteral("data/Project_Item/Project_Items.xlsx")));
    QVERIFY(status.contains(QStringLiteral("«📤 آپدیت اطلاعات پایه»")));
    // The window goes first, while the fresh folder still exists. The program is then pointed back
    // at the folder from init(), since fresh is removed when this function returns.
    app.reset();
    config::use_base_dir(folder->path());
}

void TestProjectReportApp::load_main_values_failure_shows_status() {
    auto app = make();
    // The constructor has already filled the list from this table. The reload below therefore
    // fails with M1 and M2 on show, and the last check can prove that a failed load leaves the old
    // choices in place.
    drop_table("project_items");
    app->load_main_values();
    // The beginning of the message is fixed here and the rest is left open, as it carries the
    // cause of the failure.
    QVERIFY(child<QLabel>(*app, "status_label")->text().startsWith(QStringLiteral("❌ خطا: ")));
    QCOMPARE(ui::style::status_color(child<QLabel>(*app, "status_label")),
             QStringLiteral("#ff0000"));
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "main_combo")), (QStringList{"M1", "M2"}));
}

void TestProjectReportApp::load_areas_drops_chosen_area_keeps_totals() {
    // The report is stored before the window is built, and both totals become 4.00 once item and
    // area are chosen. That gives the reload something to keep or lose.
    add_report("D1", "T1", "متر", 4, AREA_A);
    auto app = make();
    walk_to_d1(*app);
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("4.00"));

    QVERIFY(test_support::session().areas().add_area("ناحیه ج").success);
    app->load_areas();
    QCOMPARE(child<QComboBox>(*app, "area_combo")->count(), 3);
    // The reload empties the field, yet the area total below still reads 4.00. Loading the areas
    // does not recalculate the panel, so the number stays until the next choice or an explicit
    // update.
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), QString());
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("4.00"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("4.00"));

    // With no areas left, the shown text stays.
    ui::combo::set_text(child<QComboBox>(*app, "area_combo"), QStringLiteral("typed"));
    // Removes the two areas of init() and the one added above, so the next load finds none. The
    // text is then left alone, unlike the load above that found areas and emptied the field.
    for (const char* a : {"ناحیه الف", "ناحیه ب", "ناحیه ج"}) {
        QVERIFY(test_support::session().areas().delete_area(a));
    }
    app->load_areas();
    QCOMPARE(child<QComboBox>(*app, "area_combo")->count(), 0);
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), QStringLiteral("typed"));
}

void TestProjectReportApp::logo_is_scaled_to_40_square_or_left_out() {
    test_support::TempDir dir;
    // Three tenths of a picture's usual proportions are not needed here, just a clearly uneven
    // shape: 120 by 30 becomes 40 by 40, so both sides are set without regard to the proportions.
    // Keeping them would give 40 by 10.
    QImage wide(120, 30, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QVERIFY(wide.save(QString::fromStdString((dir / "wide.png").string())));
    const QPixmap logo = ui::load_logo(dir / "wide.png");
    QCOMPARE(logo.size(), QSize(40, 40));

    QVERIFY(ui::load_logo(dir / "missing.png").isNull());
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before load_logo() opens it. A file that is no picture gives a null pixmap, just as a
    // missing one does.
    std::ofstream(dir / "broken.png") << "not a picture";
    QVERIFY(ui::load_logo(dir / "broken.png").isNull());
}

void TestProjectReportApp::levels_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QStringList>("menus");
    // Menu titles in the order of the menu bar. The management menu belongs to level 2 exactly:
    // level 3 gets the administrator's status line and editable fields, yet just these two menus.
    const QStringList two{QStringLiteral("👤 کاربر"), QStringLiteral("📊 گزارش"),
                          QStringLiteral("✍️ امضا")};
    const QStringList three = two + QStringList{QStringLiteral("⚙️ مدیریت")};
    QTest::newRow("viewer")
        << 0 << false
        << "🔍 حالت مشاهده - شما فقط می‌توانید گزارشات را "
           "ببینید"
        << "#0000ff" << two;
    QTest::newRow("user") << 1 << true << "✅ کاربر عادی - ثبت گزارش و مشاهده"
                          << "#008000" << two;
    QTest::newRow("administrator") << 2 << true << "✅ مدیر سیستم - دسترسی کامل"
                                   << "#ff0000" << three;
    QTest::newRow("unknown level acts as administrator without its menu")
        << 3 << true << "✅ مدیر سیستم - دسترسی کامل"
        << "#ff0000" << two;
}

void TestProjectReportApp::levels() {
    QFETCH(int, level);
    QFETCH(bool, editable);
    QFETCH(QString, status);
    QFETCH(QString, color);
    QFETCH(QStringList, menus);
    // USER is constant and shared, so the level is changed in a copy.
    ui::UserData user = USER;
    user.user_level = level;
    auto app = make(user);

    QCOMPARE(child<QLabel>(*app, "status_label")->text(), status);
    QCOMPARE(ui::style::status_color(child<QLabel>(*app, "status_label")), color);
    for (QPushButton* b :
         {child<QPushButton>(*app, "btn_save"), child<QPushButton>(*app, "btn_clear"),
          child<QPushButton>(*app, "btn_exit")}) {
        // The viewer's buttons are hidden and not merely disabled. isHidden() is used because the
        // window is never shown in this test.
        QCOMPARE(b->isHidden(), !editable);
    }
    // The row stays in the layout even for a viewer whose three buttons are hidden.
    QVERIFY(!child<QWidget>(*app, "row_btn1")->isHidden());
    QCOMPARE(child<QPushButton>(*app, "btn_save")->isEnabled(), editable);
    for (QWidget* w : std::initializer_list<QWidget*>{child<QLineEdit>(*app, "date_entry"),
                                                      child<QLineEdit>(*app, "quantity_entry"),
                                                      child<QLineEdit>(*app, "remark_entry")}) {
        QCOMPARE(w->isEnabled(), editable);
    }
    // A new window puts all five lists in one state, normal or disabled, by level. The lower lists
    // are still empty then, and the choices in the cascade later move them between readonly and
    // disabled.
    const State expected = editable ? State::normal : State::disabled;
    for (QComboBox* c :
         {child<QComboBox>(*app, "area_combo"), child<QComboBox>(*app, "main_combo"),
          child<QComboBox>(*app, "submain1_combo"), child<QComboBox>(*app, "submain2_combo"),
          child<QComboBox>(*app, "desc_combo")}) {
        QCOMPARE(ui::combo::state(c), expected);
    }
    QCOMPARE(child<QComboBox>(*app, "submain1_combo")->count(), 0);
    // The ID box keeps its state at every level tested. It is protected by being read-only, not by
    // being disabled.
    QVERIFY(child<QLineEdit>(*app, "user_id_entry")->isEnabled());
    // The calendar button changes the date only where the field may be changed.
    QCOMPARE(app->findChild<QToolButton*>(QStringLiteral("date_entry_picker_button"))->isEnabled(),
             editable);

    // Compares the whole menu bar, so an extra menu or a changed order fails as well as a missing
    // one.
    QStringList titles;
    for (const QAction* a : app->menuBar()->actions()) {
        titles << a->text();
    }
    QCOMPARE(titles, menus);
    const QString sep = QStringLiteral("---");
    QCOMPARE(item_texts(child<QMenu>(*app, "user_menu")),
             (QStringList{QStringLiteral("🔑 تغییر رمز عبور"), sep,
                          QStringLiteral("ℹ️ درباره برنامه"), sep,
                          QStringLiteral("🔄 خروج از حساب"), QStringLiteral("🚪 خروج")}));
    // Six entries with a separator between each two, which makes 11 texts at level 0. From level 1
    // on, a separator and one more entry follow, which makes 13. None stands at either end.
    QStringList reports{QStringLiteral("📊 گزارش روزانه"),
                        sep,
                        QStringLiteral("📋 مشاهده گزارشات"),
                        sep,
                        QStringLiteral("📊 گزارش ناحیه‌ای"),
                        sep,
                        QStringLiteral("📈 پیشرفت کار"),
                        sep,
                        QStringLiteral("🗓️ دفتر روزانه کارگاه"),
                        sep,
                        QStringLiteral("📋 صورت جلسه")};
    // The payment statement is drawn up from level 1 on.
    if (level >= 1) {
        reports << sep << QStringLiteral("💰 صورت وضعیت موقت");
    }
    QCOMPARE(item_texts(child<QMenu>(*app, "report_menu")), reports);
    QVERIFY(!child<QMenu>(*app, "user_menu")->isTearOffEnabled());
    QCOMPARE(child<QMenu>(*app, "user_menu")->font().family(), QStringLiteral("B Nazanin"));
    QCOMPARE(child<QMenu>(*app, "user_menu")->font().pointSize(), 10);
    if (level == 2) {
        QCOMPARE(
            item_texts(child<QMenu>(*app, "admin_menu")),
            (QStringList{QStringLiteral("👥 مدیریت کاربران"), sep,
                         QStringLiteral("⚙️ تنظیمات نواحی"), sep,
                         QStringLiteral("🏗️ مشخصات پروژه"), sep,
                         QStringLiteral("📤 آپدیت اطلاعات پایه"), sep,
                         QStringLiteral("📜 تاریخچه تغییرات"), sep, QStringLiteral("🔒 بستن دوره")}));
    } else {
        // findChild() returns null when there is no such object, which is the expected result
        // here: below and above level 2 the menu does not exist, rather than being hidden.
        QVERIFY(app->findChild<QMenu*>(QStringLiteral("admin_menu")) == nullptr);
    }
}

// Goes through the four levels in order and checks after each choice what the lower lists offer,
// what is emptied and what the status and totals say. Each step starts from the state the one
// before it left, so steps cannot be moved or dropped freely.
void TestProjectReportApp::cascade_walk() {
    auto app = make();
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    const QString status_before = child<QLabel>(*app, "status_label")->text();
    // Filled in before the first choice so that its disappearance can be seen: choosing a main
    // group erases the quantity.
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("5"));

    choose(child<QComboBox>(*app, "main_combo"), QStringLiteral("M1"));
    // A choice opens the next list, as readonly, and leaves those further down disabled. Nothing
    // is chosen in the opened list, even where it offers just one value.
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "submain1_combo")), State::readonly);
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "submain1_combo")),
             (QStringList{"S1", "S2"}));
    QCOMPARE(text_of(child<QComboBox>(*app, "submain1_combo")), QString());
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "submain2_combo")), State::disabled);
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "desc_combo")), State::disabled);
    QVERIFY(child<QLineEdit>(*app, "quantity_entry")->text().isEmpty());
    QCOMPARE(child<QLabel>(*app, "status_label")->text(), status_before);
    // Still "0" and not "0.00": no sub-group 2 is chosen, so no sum has been made.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0"));

    choose(child<QComboBox>(*app, "submain1_combo"), QStringLiteral("S1"));
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "submain2_combo")), State::readonly);
    // Sub-group 2 names under S1 in the whole catalogue, M2's T4 included.
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "submain2_combo")),
             (QStringList{"T1", "T2", "T4"}));
    QCOMPARE(text_of(child<QComboBox>(*app, "submain2_combo")), QString());
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "desc_combo")), State::disabled);
    QCOMPARE(child<QLabel>(*app, "status_label")->text(), status_before);

    // One description: the form fills itself.
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T1"));
    // T1 has one description, so it is taken at once. The list stays hidden while the text boxes,
    // unit and contract number are filled from that catalogue row, and the keyboard focus goes to
    // the quantity as the next thing to enter.
    QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("D1"));
    QVERIFY(child<QComboBox>(*app, "desc_combo")->isHidden());
    QCOMPARE(child<QPlainTextEdit>(*app, "desc_text")->toPlainText(), QStringLiteral("D1"));
    QCOMPARE(child<QPlainTextEdit>(*app, "desc2_text")->toPlainText(), QStringLiteral("دوم یک"));
    QCOMPARE(child<QLabel>(*app, "unit_label")->text(), QStringLiteral("متر"));
    QCOMPARE(child<QLabel>(*app, "contract_label")->text(), QStringLiteral("C-1"));
    QCOMPARE(app->focusWidget(), child<QLineEdit>(*app, "quantity_entry"));
    QCOMPARE(child<QLabel>(*app, "status_label")->text(),
             QStringLiteral("✅ 1 آیتم شرح کار یافت شد"));
    QCOMPARE(ui::style::status_color(child<QLabel>(*app, "status_label")),
             QStringLiteral("#008000"));
    // The first total is now a real sum over no reports, hence "0.00". The area total keeps its
    // "0" because no area has been chosen.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0"));

    // Several descriptions: the list is offered and nothing is chosen.
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T2"));
    QVERIFY(!child<QComboBox>(*app, "desc_combo")->isHidden());
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "desc_combo")), State::readonly);
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "desc_combo")), (QStringList{"D2a", "D2b"}));
    QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QString());
    // What D1 had filled in is gone. Left standing, its unit and texts would seem to belong to T2.
    QVERIFY(child<QPlainTextEdit>(*app, "desc_text")->toPlainText().isEmpty());
    QVERIFY(child<QPlainTextEdit>(*app, "desc2_text")->toPlainText().isEmpty());
    QVERIFY(child<QLabel>(*app, "unit_label")->text().isEmpty());
    QCOMPARE(child<QLabel>(*app, "status_label")->text(),
             QStringLiteral("✅ 2 آیتم شرح کار یافت شد"));

    // The form with the description list shown still fits the window.
    QCOMPARE(app->size(), QSize(1000, 750));

    choose(child<QComboBox>(*app, "desc_combo"), QStringLiteral("D2a"));
    QCOMPARE(child<QPlainTextEdit>(*app, "desc_text")->toPlainText(), QStringLiteral("D2a"));
    QVERIFY(child<QPlainTextEdit>(*app, "desc2_text")
                ->toPlainText()
                .isEmpty());  // no second description
    // The unit and contract number come from the row of the chosen description: D2a has m2 and
    // C-2, while D2b under the same sub-group has m3 and C-3.
    QCOMPARE(child<QLabel>(*app, "unit_label")->text(), QStringLiteral("m2"));
    QCOMPARE(child<QLabel>(*app, "contract_label")->text(), QStringLiteral("C-2"));
    QCOMPARE(child<QLabel>(*app, "status_label")->text(), QStringLiteral("✅ انتخاب شد: D2a"));
    QCOMPARE(app->focusWidget(), child<QLineEdit>(*app, "quantity_entry"));

    // A sub-group 2 of another main group: nothing found.
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T4"));
    // T4 was offered because the third list looks at S1 alone. The descriptions are looked up with
    // the main group as well, and M1, S1, T4 is no catalogue row, so the result is an empty,
    // hidden list and a count of 0.
    QCOMPARE(child<QComboBox>(*app, "desc_combo")->count(), 0);
    QVERIFY(child<QComboBox>(*app, "desc_combo")->isHidden());
    QCOMPARE(child<QLabel>(*app, "status_label")->text(),
             QStringLiteral("✅ 0 آیتم شرح کار یافت شد"));

    // A new main group resets everything below it.
    choose(child<QComboBox>(*app, "main_combo"), QStringLiteral("M2"));
    // M2 has S1 as its sole sub-group, and the former choice is not carried over even though S1
    // exists in both groups.
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "submain1_combo")), (QStringList{"S1"}));
    QCOMPARE(text_of(child<QComboBox>(*app, "submain2_combo")), QString());
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "submain2_combo")), State::disabled);
    // The disabled list keeps its former choices.
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "submain2_combo")),
             (QStringList{"T1", "T2", "T4"}));

    // Choosing with an empty upper level does nothing.
    ui::combo::set_text(child<QComboBox>(*app, "main_combo"), QString());
    // The handlers are called directly, with the main group emptied from code. Each one returns
    // without touching the lists: the third list stays disabled here, and the second stays
    // readonly after the next call instead of being reset.
    child<ui::ItemCascade>(*app, "item_cascade")->on_submain1_select();
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "submain2_combo")), State::disabled);
    child<ui::ItemCascade>(*app, "item_cascade")->on_main_select();
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "submain1_combo")), State::readonly);
}

// Each description box takes the direction of its text, so wrapped Persian
// lines sit at the right; the read-only ID box has the window's colour; the
// description list is labelled while it is offered.
void TestProjectReportApp::boxes_follow_their_text_and_look_as_they_work() {
    // D1 is Latin and its second description is Persian, so a single walk gives one box of each
    // direction to compare.
    auto app = make();
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    auto* list_label = app->findChild<QLabel*>(QStringLiteral("desc_combo_label"));
    QVERIFY(list_label);
    QVERIFY(list_label->isHidden());
    walk_to_d1(*app);

    const QTextOption latin =
        child<QPlainTextEdit>(*app, "desc_text")->document()->defaultTextOption();
    QCOMPARE(latin.textDirection(), Qt::LeftToRight);
    QVERIFY(latin.alignment() & Qt::AlignLeft);
    const QTextOption persian =
        child<QPlainTextEdit>(*app, "desc2_text")->document()->defaultTextOption();
    QCOMPARE(persian.textDirection(), Qt::RightToLeft);
    // For right-to-left text Qt reads left and right as mirrored unless AlignAbsolute is set. With
    // the flag, right means the right edge of the box.
    QCOMPARE(persian.alignment(), Qt::AlignRight | Qt::AlignAbsolute);

    const QPalette id = child<QLineEdit>(*app, "user_id_entry")->palette();
    QCOMPARE(id.color(QPalette::Base), id.color(QPalette::Window));
    // Shows that the match above is particular to the ID box: a field the user may edit has
    // another base colour.
    QVERIFY(child<QLineEdit>(*app, "quantity_entry")->palette().color(QPalette::Base) !=
            id.color(QPalette::Base));

    // The label has to follow the list both ways: T2 with two descriptions shows it, and T1 with
    // one hides it again.
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T2"));
    QVERIFY(!child<QComboBox>(*app, "desc_combo")->isHidden());
    QVERIFY(list_label->isVisible());
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T1"));
    QVERIFY(list_label->isHidden());
}

// Two rules in one test. A description may be chosen after the quantity without losing it, while a
// choice at any of the three upper levels erases quantity and description. The remark survives all
// of them.
void TestProjectReportApp::description_keeps_quantity_upper_levels_erase_it() {
    auto app = make();
    choose(child<QComboBox>(*app, "main_combo"), QStringLiteral("M1"));
    choose(child<QComboBox>(*app, "submain1_combo"), QStringLiteral("S1"));
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T2"));
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("12"));
    child<QLineEdit>(*app, "remark_entry")->setText(QStringLiteral("توضیح"));
    choose(child<QComboBox>(*app, "desc_combo"), QStringLiteral("D2b"));
    QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), QStringLiteral("12"));

    // Goes from the lowest list upwards. A choice empties the lists below it, so in this order
    // each list still holds its text when its turn comes; from the top down, the lower ones would
    // already be blank.
    for (QComboBox* level :
         {child<QComboBox>(*app, "submain2_combo"), child<QComboBox>(*app, "submain1_combo"),
          child<QComboBox>(*app, "main_combo")}) {
        // The round before erased the quantity, so it is set again. Otherwise the check for an
        // empty field would prove nothing.
        child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("12"));
        // Choosing the value already shown still counts as a choice: the signal is sent and the
        // handler erases the quantity.
        choose(level, text_of(level).isEmpty() ? QStringLiteral("M1") : text_of(level));
        QVERIFY(child<QLineEdit>(*app, "quantity_entry")->text().isEmpty());
        QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QString());
        QCOMPARE(child<QLineEdit>(*app, "remark_entry")->text(), QStringLiteral("توضیح"));
    }
}

// A plain editable QComboBox can select a matching entry and emit activated when the typing is
// ended. Here that would run the cascade and wipe the form, so each way of ending the input is
// tried, and then one real choice by arrow key for contrast.
void TestProjectReportApp::typing_into_a_list_runs_no_handler() {
    enum class End { return_on_list, enter_on_list, return_on_line_edit, leave_field };
    struct Case {
        const char* list;
        QString typed;  // an existing choice other than the current one
        End end;
    };
    // The walk leaves M1, S1 and T1 chosen. M2, S2 and T2 all exist and differ from these, so each
    // could be taken for a new choice. A text that is not in the list would not put the rule to
    // the test.
    const std::vector<Case> cases = {
        {"main_combo", QStringLiteral("M2"), End::return_on_list},
        {"main_combo", QStringLiteral("M2"), End::enter_on_list},
        {"main_combo", QStringLiteral("M2"), End::return_on_line_edit},
        {"main_combo", QStringLiteral("M2"), End::leave_field},
        {"submain1_combo", QStringLiteral("S2"), End::return_on_list},
        {"submain1_combo", QStringLiteral("S2"), End::leave_field},
        {"submain2_combo", QStringLiteral("T2"), End::return_on_list},
        {"submain2_combo", QStringLiteral("T2"), End::leave_field},
    };
    for (const Case& c : cases) {
        auto app = make();
        walk_to_d1(*app);
        QComboBox* list = child<QComboBox>(*app, c.list);
        ui::combo::set_state(list, State::normal);  // as an administrator may type
        child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("5"));
        // Kept for comparison: a handler run for the main group or sub-group 1 could change what
        // this list offers.
        const QStringList submain2_choices =
            ui::combo::choices(child<QComboBox>(*app, "submain2_combo"));

        // Emptied first, as the keys would otherwise add to the present text and give "M1M2".
        list->lineEdit()->clear();
        QTest::keyClicks(list, c.typed);
        QCOMPARE(list->currentText(), c.typed);
        switch (c.end) {
            case End::return_on_list:
                QTest::keyClick(list, Qt::Key_Return);
                break;
            case End::enter_on_list:
                QTest::keyClick(list, Qt::Key_Enter);
                break;
            case End::return_on_line_edit:
                QTest::keyClick(list->lineEdit(), Qt::Key_Return);
                break;
            // The window has not been shown and so has no real focus to lose. The event is
            // therefore sent to the list by hand, with the Tab key as its reason.
            case End::leave_field: {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(list, &out);
                break;
            }
        }
        // The best sign that no handler ran, since a choice in any of these three lists erases the
        // quantity.
        QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), QStringLiteral("5"));
        QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "submain2_combo")), submain2_choices);
        QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("D1"));
        QCOMPARE(child<QLabel>(*app, "unit_label")->text(), QStringLiteral("متر"));
    }

    // A step through the choices with the arrow keys is a choice.
    auto app = make();
    walk_to_d1(*app);
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("5"));
    // In the readonly state the list cannot be typed into. The down key moves from M1 to M2, and
    // that counts as a choice: the quantity is erased and the next list is filled for M2.
    ui::combo::set_state(child<QComboBox>(*app, "main_combo"), State::readonly);
    QTest::keyClick(child<QComboBox>(*app, "main_combo"), Qt::Key_Down);
    QCOMPARE(text_of(child<QComboBox>(*app, "main_combo")), QStringLiteral("M2"));
    QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), QString());
    QCOMPARE(ui::combo::choices(child<QComboBox>(*app, "submain1_combo")),
             QStringList{QStringLiteral("S1")});
}

void TestProjectReportApp::clear_form_keeps_date_area_and_empties_totals() {
    add_report("D1", "T1", "متر", 2.5, AREA_A);
    auto app = make();
    // Written with slashes, unlike the date the window starts with, so the check after clearing
    // proves that the typed text stays and is neither reset nor rewritten.
    child<QLineEdit>(*app, "date_entry")->setText(QStringLiteral("1403/05/06"));
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    walk_to_d1(*app);
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("3"));
    child<QLineEdit>(*app, "remark_entry")->setText(QStringLiteral("r"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("2.50"));

    // Goes through the button, so its connection is tested together with the clearing.
    QMetaObject::invokeMethod(child<QPushButton>(*app, "btn_clear"), "click");
    QCOMPARE(child<QLineEdit>(*app, "date_entry")->text(), QStringLiteral("1403/05/06"));
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), AREA_A);
    // No item is chosen any more: the panel sums nothing.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0"));
    for (QComboBox* c :
         {child<QComboBox>(*app, "main_combo"), child<QComboBox>(*app, "submain1_combo"),
          child<QComboBox>(*app, "submain2_combo"), child<QComboBox>(*app, "desc_combo")}) {
        QCOMPARE(text_of(c), QString());
    }
    for (QComboBox* c :
         {child<QComboBox>(*app, "submain1_combo"), child<QComboBox>(*app, "submain2_combo"),
          child<QComboBox>(*app, "desc_combo")}) {
        QCOMPARE(ui::combo::state(c), State::disabled);
    }
    // The first list goes back to normal, as in a new window, while the three lists that depend on
    // it are disabled until it is used.
    QCOMPARE(ui::combo::state(child<QComboBox>(*app, "main_combo")), State::normal);
    QVERIFY(child<QLineEdit>(*app, "quantity_entry")->text().isEmpty());
    QVERIFY(child<QLineEdit>(*app, "remark_entry")->text().isEmpty());
    QVERIFY(child<QPlainTextEdit>(*app, "desc_text")->toPlainText().isEmpty());
    QVERIFY(child<QLabel>(*app, "unit_label")->text().isEmpty());
    QVERIFY(child<QLabel>(*app, "contract_label")->text().isEmpty());
    QCOMPARE(child<QLabel>(*app, "status_label")->text(),
             QStringLiteral("🔄 فرم پاک شد (ناحیه حفظ شد)"));
    QCOMPARE(ui::style::status_color(child<QLabel>(*app, "status_label")),
             QStringLiteral("#0000ff"));

    // An area choice with nothing chosen leaves the panel as it is.
    choose(child<QComboBox>(*app, "area_combo"), AREA_B);
    // With no sub-group 2 there is nothing to sum, so choosing an area shows "0" and not "0.00".
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0"));
}

// An empty message means that the text is accepted and stored as the number in the last column. In
// refused rows that number is not looked at.
void TestProjectReportApp::quantity_texts_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");  // empty: saved
    QTest::addColumn<double>("stored");
    QTest::newRow("decimal") << "12.5"
                             << "" << 12.5;
    // Blanks at either end do not count, so "  7 " is stored as 7.
    QTest::newRow("blanks around") << "  7 "
                                   << "" << 7.0;
    QTest::newRow("persian digits") << QStringLiteral("۱۲.۵") << "" << 12.5;
    QTest::newRow("exponent") << "1e2"
                              << "" << 100.0;
    QTest::newRow("underscore") << "1_000"
                                << "" << 1000.0;
    // The limit itself is refused: a quantity has to be greater than zero.
    QTest::newRow("zero") << "0" << NOT_POSITIVE << 0.0;
    QTest::newRow("negative") << "-3" << NOT_POSITIVE << 0.0;
    QTest::newRow("letters") << "abc" << NOT_NUMBER << 0.0;
    // The form takes the thousands separator and "٫" as typed on a Persian keyboard.
    QTest::newRow("group separator") << "1,000"
                                     << "" << 1000.0;
    QTest::newRow("arabic decimal separator") << QStringLiteral("12٫5") << "" << 12.5;
    // A comma is a thousands separator and not a decimal sign. "12,5" is therefore refused, with
    // its own message, instead of being read as 12.5 or 125.
    QTest::newRow("misplaced group separator")
        << "12,5" << QStringLiteral("❌ جداکننده هزارگان باید هر سه رقم بیاید (مثل ۱٬۲۵۰٫۵)") << 0.0;
    // Common number parsers accept the words "nan" and "inf" as valid values, so they need their
    // own rows. Neither could be used in a sum.
    QTest::newRow("nan") << "nan" << NOT_NUMBER << 0.0;
    QTest::newRow("infinity") << "inf" << NOT_NUMBER << 0.0;
}

void TestProjectReportApp::quantity_texts() {
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(double, stored);
    // Everything but the quantity is valid, and the date is the current day set by the window, so
    // the outcome depends on the quantity text alone.
    auto app = make();
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    walk_to_d1(*app);
    child<QLineEdit>(*app, "quantity_entry")->setText(quantity);
    // Taken after the walk, which writes to the status line itself. A refusal must leave this text
    // as it is.
    const QString status_before = child<QLabel>(*app, "status_label")->text();
    app->save_report();
    // One box in either case: the success message or the reason for the refusal, with no question
    // before it.
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    const auto& box = MessageBox::shown().front();
    if (message.isEmpty()) {
        QCOMPARE(box.title, QStringLiteral("موفقیت"));
        QCOMPARE(box.text, QStringLiteral("✅ گزارش با موفقیت ثبت شد!"));
        const auto rows = test_support::session().reports().get_all_reports();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].quantity, stored);
    } else {
        QCOMPARE(box.kind, MessageBox::Kind::Error);
        QCOMPARE(box.title, QStringLiteral("خطا"));
        QCOMPARE(box.text, message);
        QCOMPARE(test_support::session().reports().get_report_count(), 0);
        // After a refusal the field keeps the text exactly as typed, so it can be corrected.
        QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), quantity);
        QCOMPARE(child<QLabel>(*app, "status_label")->text(), status_before);
    }
}

void TestProjectReportApp::empty_fields_refused_before_quantity_parse() {
    auto app = make();
    // Each entry empties one field of a form that is otherwise filled in. Two of them use blanks,
    // which must count as empty. The position matters: the area is entry 1, and the check at the
    // end of the loop expects another message for that index.
    const std::vector<std::function<void()>> emptiers = {
        [&] { child<QLineEdit>(*app, "date_entry")->setText(QStringLiteral("   ")); },
        [&] { ui::combo::set_text(child<QComboBox>(*app, "area_combo"), QString()); },
        [&] { ui::combo::set_text(child<QComboBox>(*app, "main_combo"), QStringLiteral(" ")); },
        [&] { ui::combo::set_text(child<QComboBox>(*app, "submain1_combo"), QString()); },
        [&] { ui::combo::set_text(child<QComboBox>(*app, "submain2_combo"), QString()); },
        [&] { ui::combo::set_text(child<QComboBox>(*app, "desc_combo"), QString()); },
        [&] { child<QLineEdit>(*app, "quantity_entry")->clear(); },
    };
    for (std::size_t i = 0; i < emptiers.size(); ++i) {
        MessageBox::clearShown();
        // Starts each round from a cleared form. Date and area survive clearing, so both are set
        // again below; otherwise the fields emptied in the first two rounds would still be blank
        // later.
        app->clear_form();
        child<QLineEdit>(*app, "date_entry")
            ->setText(QStringLiteral("1403/01/01"));  // kept by clearing
        choose(child<QComboBox>(*app, "area_combo"), AREA_A);
        walk_to_d1(*app);
        // Not a number on purpose. Were the quantity read before the search for empty fields, the
        // message would be the one for a bad number. In the last round this text is removed again
        // and the quantity is itself the empty field.
        child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("abc"));
        emptiers[i]();
        app->save_report();
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        // A missing area is named; any other blank asks for every field.
        QCOMPARE(MessageBox::shown().front().text,
                 i == 1 ? QStringLiteral("❌ لطفاً ناحیه را انتخاب کنید!") : FILL_ALL);
    }
    QCOMPARE(test_support::session().reports().get_report_count(), 0);
}

// Slashes mean Jalali. With dashes the year decides: 1403-1-1 is converted and 2024-03-05 is taken
// as it is. The stored text is Gregorian with zeros filled in, and an empty one marks a refused
// date.
void TestProjectReportApp::dates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // empty: refused
    QTest::newRow("jalali with slashes") << "1403/01/01"
                                         << "2024-03-20";
    QTest::newRow("jalali with dashes") << "1403-1-1"
                                        << "2024-03-20";
    QTest::newRow("jalali in persian digits") << QStringLiteral("۱۴۰۳/۰۱/۰۱") << "2024-03-20";
    QTest::newRow("gregorian passes through") << "2024-03-05"
                                              << "2024-03-05";
    QTest::newRow("gregorian padded") << "2024-3-5"
                                      << "2024-03-05";
    // It has the form of a date and a month in range, but February 2024 has 29 days. The day has
    // to be checked against the calendar and not just against 31.
    QTest::newRow("gregorian that does not exist") << "2024-02-30"
                                                   << "";
    QTest::newRow("gregorian month 13") << "2024-13-01"
                                        << "";
    QTest::newRow("no date at all") << QStringLiteral("دیروز") << "";
    QTest::newRow("jalali month 13") << "1403/13/01"
                                     << "";
    QTest::newRow("two parts") << "1403/01"
                               << "";
    // The slashes make this Jalali year 2024, which is far past the accepted range, so it is
    // refused instead of being taken as Gregorian.
    QTest::newRow("gregorian with slashes is jalali year 2024") << "2024/03/20"
                                                                << "";
    QTest::newRow("two-digit year") << "99/1/1"
                                    << "";
    // This row and the next three hold the edges of the Jalali range: 1300 and 1499 are accepted,
    // 1299 and 1500 are not.
    QTest::newRow("jalali 1299") << "1299/12/29"
                                 << "";
    QTest::newRow("jalali 1300") << "1300/01/01"
                                 << "1921-03-21";
    QTest::newRow("jalali 1499") << "1499/12/29"
                                 << "2121-03-20";
    QTest::newRow("jalali 1500") << "1500/01/01"
                                 << "";
    // The edges for dates typed as Gregorian: 1921 to 2120 by year. They do not match the Jalali
    // edges day for day, as 1499/12/29 is stored as 2121-03-20 while 2121-01-01 typed directly is
    // refused.
    QTest::newRow("gregorian 1920") << "1920-12-31"
                                    << "";
    QTest::newRow("gregorian 1921") << "1921-01-01"
                                    << "1921-01-01";
    QTest::newRow("gregorian 2120") << "2120-12-31"
                                    << "2120-12-31";
    QTest::newRow("gregorian 2121") << "2121-01-01"
                                    << "";
}

void TestProjectReportApp::dates() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // A date after today is saved by level 2 only, once confirmed.
    const bool future = stored > QDate::currentDate().toString(Qt::ISODate);
    // ISO dates with filled zeros sort as text in the order of time, so the comparison above needs
    // no parsing. The empty text of a refused row sorts before any date and so counts as not in
    // the future, which keeps the default user.
    auto app = future ? make(ui::UserData{1, QStringLiteral("boss"), QStringLiteral("مدیر"), 2,
                                          QStringLiteral("مدیر")})
                      : make();
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    walk_to_d1(*app);
    child<QLineEdit>(*app, "date_entry")->setText(typed);
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("1"));
    // Answers the question about a future date with yes. In the other rows no question is asked,
    // as the count of boxes confirms.
    MessageBox::setNextAnswer(true);
    app->save_report();
    // A future date gives the question and then the success message. Any other row gives one box,
    // for success or for refusal.
    QCOMPARE(MessageBox::shown().size(), std::size_t(future ? 2 : 1));
    if (future) {
        QCOMPARE(MessageBox::shown().front().title, QStringLiteral("تأیید تاریخ آینده"));
    }
    if (stored.isEmpty()) {
        QCOMPARE(MessageBox::shown().front().title, QStringLiteral("خطا"));
        QCOMPARE(MessageBox::shown().front().text, BAD_DATE);
        QCOMPARE(test_support::session().reports().get_report_count(), 0);
        // A refused date leaves the rest of the form filled in, so the date alone has to be
        // corrected.
        QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), QStringLiteral("1"));
        QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("D1"));
    } else {
        const auto rows = test_support::session().reports().get_all_reports();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(rows[0].report_date), stored);
    }
}

// Follows one record from the form to the store and back to the cleared form. The item's fields
// have to come from its catalogue row, while date, area, quantity and remark come from the user.
void TestProjectReportApp::saved_record_takes_item_from_catalogue() {
    // An earlier report of 1 on the same item, so that the totals after saving differ from the
    // quantity just entered.
    add_report("D1", "T1", "متر", 1, AREA_A);
    auto app = make();
    child<QLineEdit>(*app, "date_entry")->setText(QStringLiteral(" 1403/01/01 "));
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    walk_to_d1(*app);
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("1.00"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("1.00"));
    // Changes the label and nothing else. The saved unit must still be the catalogue's, which
    // shows that the record is not built from what the label displays.
    child<QLabel>(*app, "unit_label")->setText(QStringLiteral("on screen only"));
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("3.5"));
    child<QLineEdit>(*app, "remark_entry")->setText(QStringLiteral("   "));
    QMetaObject::invokeMethod(child<QPushButton>(*app, "btn_save"), "click");

    const auto rows = test_support::session().reports().get_all_reports();
    QCOMPARE(rows.size(), std::size_t(2));
    // The order in which the rows come back is not assumed. The new record is recognised by its
    // quantity of 3.5, as the earlier one has 1.
    const auto& r = rows[0].quantity == 3.5 ? rows[0] : rows[1];
    // The blanks around the typed date are ignored for the record, while the field itself keeps
    // them, as checked further down.
    QCOMPARE(r.report_date, std::string("2024-03-20"));
    QCOMPARE(QString::fromStdString(r.area.value_or("")), AREA_A);
    QCOMPARE(r.main, std::string("M1"));
    QCOMPARE(r.submain1, std::string("S1"));
    QCOMPARE(r.submain2, std::string("T1"));
    QCOMPARE(r.description1, std::string("D1"));
    QCOMPARE(r.description2.value_or(""), std::string("دوم یک"));
    QCOMPARE(r.unit, std::string("متر"));
    QCOMPARE(r.contract_no, std::string("C-1"));
    QCOMPARE(r.user_id, std::string("7"));
    // A remark of blanks is stored as nothing. value_or() lets both an absent and an empty remark
    // pass.
    QCOMPARE(r.remark.value_or(""), std::string());

    // Cleared but for date and area; the totals are those of the item just
    // saved, its new report included.
    QCOMPARE(child<QLineEdit>(*app, "date_entry")->text(), QStringLiteral(" 1403/01/01 "));
    QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), AREA_A);
    QCOMPARE(text_of(child<QComboBox>(*app, "main_combo")), QString());
    QVERIFY(child<QLineEdit>(*app, "quantity_entry")->text().isEmpty());
    // 1 + 3.5 = 4.50. The item lists are already empty here, and the Clear button would give "0"
    // in that state, so after a save the panel is filled for the item that was just stored.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("4.50"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("4.50"));
    QCOMPARE(child<QLabel>(*app, "status_label")->text(),
             QStringLiteral("🔄 فرم پاک شد (ناحیه حفظ شد)"));

    // A second click right away.
    MessageBox::clearShown();
    // The item lists and the quantity are empty after the save, so pressing the button twice ends
    // in a refusal and not in a second record.
    app->save_report();
    QCOMPARE(MessageBox::shown().front().text, FILL_ALL);
}

// An area missing from the list is saved only after a yes. The rounds cover no, yes and a listed
// area, for which no question may come; the second loop covers names that merely look like a
// listed one.
void TestProjectReportApp::unknown_area_asks_first() {
    const QString typo = QStringLiteral("ناحیه ج");
    const QString question =
        QStringLiteral(
            "⚠️ ناحیه '%1' در فهرست نواحی نیست. با این حال ثبت "
            "شود؟")
            .arg(typo);
    struct Case {
        QString area;
        std::optional<bool> answer;  // nothing: no question expected
        std::int64_t saved;
    };
    for (const Case& c : {Case{typo, false, 0}, Case{typo, true, 1}, Case{AREA_A, {}, 1}}) {
        // A new folder for each round, so the number of saved reports starts at zero. The window
        // of the round before is already destroyed when the folder is replaced.
        folder = std::make_unique<test_support::TempProgramFolder>();
        test_support::session().catalogue().add_or_update_items(
            {{"M1", "S1", "T1", "D1", "", "متر", "C-1", std::nullopt}});
        QVERIFY(test_support::session().areas().add_area(AREA_A.toStdString()).success);
        MessageBox::clearShown();
        auto app = make();
        // Set without the signal, as if the name had been typed and not picked from the list.
        ui::combo::set_text(child<QComboBox>(*app, "area_combo"), c.area);
        walk_to_d1(*app);
        child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("2"));
        if (c.answer) {
            MessageBox::setNextAnswer(*c.answer);
        }
        app->save_report();
        QCOMPARE(test_support::session().reports().get_report_count(), c.saved);
        QVERIFY(!MessageBox::shown().empty());
        const auto& first = MessageBox::shown().front();
        if (c.answer) {
            QCOMPARE(first.kind, MessageBox::Kind::Question);
            QCOMPARE(first.text, question);
        } else {
            QCOMPARE(first.kind, MessageBox::Kind::Information);
        }
        if (c.saved == 0) {
            // The question is the one box after a no: there is no further message, and the form
            // stays as it was, so the name can be corrected.
            QCOMPARE(MessageBox::shown().size(), std::size_t(1));
            QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), QStringLiteral("2"));
            QCOMPARE(text_of(child<QComboBox>(*app, "area_combo")), typo);
            QCOMPARE(text_of(child<QComboBox>(*app, "desc_combo")), QStringLiteral("D1"));
        }
    }
    // An area that reads as a listed one (Arabic ي, two spaces) is that area:
    // even a yes saves nothing, and the refusal names the listed area.
    for (const QString& lookalike : {QStringLiteral("ناحيه الف"), QStringLiteral("ناحیه  الف")}) {
        MessageBox::clearShown();
        auto app = make();
        ui::combo::set_text(child<QComboBox>(*app, "area_combo"), lookalike);
        walk_to_d1(*app);
        child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("2"));
        MessageBox::setNextAnswer(true);
        app->save_report();
        // Still the one report of the last round above, whose folder this loop goes on using. The
        // count would become 2 if the lookalike were saved.
        QCOMPARE(test_support::session().reports().get_report_count(), 1);
        // The question comes first, since the typed text is not in the list letter for letter.
        // After the yes comes the refusal, which is why the last box is examined.
        QCOMPARE(MessageBox::shown().size(), std::size_t(2));
        QCOMPARE(MessageBox::shown().back().kind, MessageBox::Kind::Error);
        QVERIFY2(MessageBox::shown().back().text.contains(QStringLiteral("«ناحیه الف»")),
                 qPrintable(MessageBox::shown().back().text));
    }
}

void TestProjectReportApp::item_not_found_is_refused() {
    auto app = make();
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    walk_to_d1(*app);
    // Leaves S1, T1 and D1 below a main group they do not belong to. All fields are filled, so the
    // check for empty ones passes, but M2 with T1 is no catalogue row and the save stops at the
    // lookup.
    ui::combo::set_text(child<QComboBox>(*app, "main_combo"),
                        QStringLiteral("M2"));  // typed, no handler
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("1"));
    app->save_report();
    QCOMPARE(MessageBox::shown().front().text, QStringLiteral("❌ اطلاعات آیتم یافت نشد!"));
    QCOMPARE(test_support::session().reports().get_report_count(), 0);
}

void TestProjectReportApp::store_failure_keeps_form() {
    auto app = make();
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    walk_to_d1(*app);
    child<QLineEdit>(*app, "quantity_entry")->setText(QStringLiteral("1"));
    // Dropped after the walk, because choosing T1 already sums this table. This way the save is
    // the first step to fail.
    drop_table("daily_reports");
    app->save_report();
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(MessageBox::shown().front().title, QStringLiteral("خطا"));
    QVERIFY(MessageBox::shown().front().text.startsWith(QStringLiteral("❌ خطا در ثبت گزارش: ")));
    // The table's name has to appear, so the message passes on the cause given by the database and
    // not just a general text.
    QVERIFY(MessageBox::shown().front().text.contains(QStringLiteral("daily_reports")));
    QVERIFY(child<QLabel>(*app, "status_label")->text().startsWith(QStringLiteral("❌ خطا: ")));
    QCOMPARE(ui::style::status_color(child<QLabel>(*app, "status_label")),
             QStringLiteral("#ff0000"));
    // Nothing was stored, so nothing is cleared: the user can try again without entering the
    // report a second time.
    QCOMPARE(child<QLineEdit>(*app, "quantity_entry")->text(), QStringLiteral("1"));
    QCOMPARE(text_of(child<QComboBox>(*app, "main_combo")), QStringLiteral("M1"));
}

// Two decimals, with a comma between groups of three digits. Rounding comes before grouping:
// 999.999 first becomes 1000.00 and then gets its comma, while 999.994 rounds down and needs none.
void TestProjectReportApp::format_total_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("small") << 0.5 << "0.50";
    QTest::newRow("hundreds") << 999.994 << "999.99";
    QTest::newRow("rounds into thousands") << 999.999 << "1,000.00";
    QTest::newRow("thousands") << 1234.5 << "1,234.50";
    QTest::newRow("millions") << 1234567.891 << "1,234,567.89";
    QTest::newRow("exact group boundary") << 100000.0 << "100,000.00";
}

void TestProjectReportApp::format_total() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ui::format_total(value), text);
}

// The first total covers all areas and the second the chosen area. Both follow the description if
// one is chosen, and otherwise the whole sub-group 2. The quantities are picked so that each
// combination gives a different sum.
void TestProjectReportApp::totals_panel() {
    add_report("D1", "T1", "متر", 10, AREA_A);
    add_report("D1", "T1", "متر", 5.5, AREA_B);
    add_report("D2a", "T2", "m2", 1000, AREA_A);
    add_report("D2b", "T2", "m3", 234.5, AREA_A);
    add_report("D2b", "T2", "m3", 0.25, AREA_B);
    auto app = make();
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0"));

    walk_to_d1(*app);
    // 10 in area A and 5.5 in area B make 15.50. No area is chosen yet, so the second total is
    // "0"; choosing A turns it into 10.00.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("15.50"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0"));
    choose(child<QComboBox>(*app, "area_combo"), AREA_A);
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("10.00"));

    // Several descriptions: the sub-group 2 sums every unit.
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T2"));
    // 1000 + 234.5 + 0.25 = 1,234.75 over all areas, of which 1,234.50 is in area A. The m2 of D2a
    // and the m3 of D2b are added together, as no single description is chosen yet.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("1,234.75"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("1,234.50"));
    choose(child<QComboBox>(*app, "area_combo"), AREA_B);
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0.25"));

    choose(child<QComboBox>(*app, "desc_combo"), QStringLiteral("D2b"));
    // With D2b chosen, the 1000 of D2a drops out: 234.5 + 0.25 = 234.75. The chosen area B keeps
    // its 0.25, which was all from D2b.
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("234.75"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0.25"));

    // A sub-group 2 with no report at all.
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T4"));
    // An area is still chosen here, so both totals are sums that came to nothing and both read
    // "0.00".
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0.00"));

    // Without an argument the panel is worked out from what the lists show. T4 is still chosen, so
    // it stays at "0.00"; once the sub-group 2 is emptied, the same call gives "0".
    app->update_total_display();
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0.00"));
    choose(child<QComboBox>(*app, "main_combo"), QStringLiteral("M1"));  // sub-group 2 emptied
    app->update_total_display();
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("0"));
}

// When the sums cannot be read, both labels show the word for "error" in place of an old number
// that could be taken for a current one. No box opens, so a choice in a list is not interrupted.
void TestProjectReportApp::totals_failure_shows_khata() {
    auto app = make();
    walk_to_d1(*app);
    drop_table("daily_reports");
    app->update_total_display(QStringLiteral("D1"));
    QCOMPARE(child<QLabel>(*app, "total_all_label")->text(), QStringLiteral("خطا"));
    QCOMPARE(child<QLabel>(*app, "total_area_label")->text(), QStringLiteral("خطا"));
    QVERIFY(MessageBox::shown().empty());
}

void TestProjectReportApp::exit_asks_first() {
    auto app = make();
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    // The answer has to be set before the call, as the question is asked and answered inside
    // exit_app().
    MessageBox::setNextAnswer(false);
    app->exit_app();
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::shown().front().title, QStringLiteral("تأیید خروج"));
    QCOMPARE(MessageBox::shown().front().text,
             QStringLiteral("آیا از خروج از برنامه مطمئن هستید؟"));
    QVERIFY(app->isVisible());

    MessageBox::setNextAnswer(true);
    // The second attempt goes through the button, which has to lead to the same question and,
    // after a yes, close the window.
    QMetaObject::invokeMethod(child<QPushButton>(*app, "btn_exit"), "click");
    QVERIFY(!app->isVisible());

    // The window system's close asks nothing.
    auto other = make();
    other->show();
    MessageBox::clearShown();
    // close() is what a click on the window frame leads to. The question belongs to exit_app()
    // alone, so this way out shows no box.
    other->close();
    QVERIFY(!other->isVisible());
    QVERIFY(MessageBox::shown().empty());
}

void TestProjectReportApp::show_about_messages() {
    auto app = make();
    test_support::TempDir dir;
    auto* launchers = child<ui::Launchers>(*app, "launchers");
    QAction* show_about = child<QAction>(*app, "action_show_about");
    // Points the launcher at an empty folder, so the document is missing whatever the real program
    // folder contains.
    launchers->resource_dir = dir.path();
    show_about->trigger();
    const QString path = QString::fromStdString((dir.path() / "about.pdf").string());
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QCOMPARE(MessageBox::shown().front().title, QStringLiteral("خطا"));
    // The whole text is compared, path included. ltr_isolate() marks the path as left-to-right, so
    // that its parts are not reordered on screen inside the Persian message.
    QCOMPARE(MessageBox::shown().front().text,
             QStringLiteral("❌ فایل about.pdf در پوشه برنامه یافت نشد!\n\nمسیر مورد انتظار: ") +
                 ui::ltr_isolate(path));

    // The document now exists, so the next failure must come from the program that opens it. The
    // content is never read by the test; the file just has to be there.
    std::ofstream(dir / "about.pdf") << "%PDF-1.4\n";
    launchers->about_opener = QStringLiteral("/nonexistent/opener");
    MessageBox::clearShown();
    show_about->trigger();
    QCOMPARE(MessageBox::shown().size(), std::size_t(1));
    QVERIFY(MessageBox::shown().front().text.startsWith(QStringLiteral("❌ خطا در باز کردن PDF: ")));

    // A working opener: nothing is shown and the program does not wait.
    launchers->about_opener = QStringLiteral("true");
    MessageBox::clearShown();
    show_about->trigger();
    QVERIFY(MessageBox::shown().empty());
}

namespace {

// Every visible widget of `names` under `root`, by name.
QList<QWidget*> named_widgets(QWidget* root, const QStringList& names) {
    // The result follows the order of the names. A name that is missing or hidden is left out
    // without a sign, so the caller has to check how many it got back.
    QList<QWidget*> found;
    for (const QString& name : names) {
        auto* w = root->findChild<QWidget*>(name);
        if (w && w->isVisible()) {
            found << w;
        }
    }
    return found;
}

// Gives the place of a widget in the window's coordinates. The fields have different parents, and
// their own geometry() values could not be compared. The window must be an ancestor of the widget,
// as mapTo() requires.
QRect in_window(QWidget* w, QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

}  // namespace

void TestProjectReportApp::window_at_its_minimum_keeps_every_field_whole() {
    add_report("D1", "T1", "متر", 2.5, AREA_A);
    auto app = make();
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    // The fullest form: the description list shown, a refused quantity with
    // its reason, a long status line.
    choose(child<QComboBox>(*app, "main_combo"), QStringLiteral("M1"));
    choose(child<QComboBox>(*app, "submain1_combo"), QStringLiteral("S1"));
    choose(child<QComboBox>(*app, "submain2_combo"), QStringLiteral("T2"));
    QVERIFY(child<QComboBox>(*app, "desc_combo")->isVisible());
    // Typed key by key, as a user would do it. The "x" makes the number invalid, and the label
    // with the reason takes its space in the layout.
    QTest::keyClicks(child<QLineEdit>(*app, "quantity_entry"), QStringLiteral("12x"));
    QVERIFY(child<QLabel>(*app, "quantity_error_label")->isVisible());
    child<QLabel>(*app, "status_label")
        ->setText(QStringLiteral("❌ خطا: ") +
                  QStringLiteral("پایگاه داده در دسترس نیست ").repeated(12));
    // Lets the pending layout work finish, so that the minimum size read next belongs to the
    // fullest form and not to the state before the last changes.
    QCoreApplication::processEvents();
    // The window cannot be made smaller than the form needs, and its usual
    // size is allowed.
    QVERIFY(app->minimumWidth() > 900);
    // Both limits lie above the 900 by 620 asked for below, so that request really is smaller than
    // the form allows.
    QVERIFY(app->minimumHeight() > 620);
    QVERIFY2(
        app->minimumWidth() <= 1000 && app->minimumHeight() <= 750,
        qPrintable(QStringLiteral("%1x%2").arg(app->minimumWidth()).arg(app->minimumHeight())));
    for (const QSize asked : {QSize(900, 620), QSize(1000, 690), QSize(1, 1)}) {
        app->resize(asked);
        QCoreApplication::processEvents();
        // expandedTo() takes the larger value for each direction. With a minimum of 980 by 700,
        // for example, a request of 900 by 620 ends at 980 by 700, and one of 1000 by 690 at 1000
        // by 700.
        QCOMPARE(app->size(), asked.expandedTo(app->minimumSize()));
        // None of these may contain another, because a parent and its child would always count as
        // overlapping below. That is why the quantity is represented by its cell and the totals by
        // their frame.
        const QList<QWidget*> fields =
            named_widgets(app.get(), {"date_entry", "user_frame", "area_combo", "search_entry",
                                      "main_combo", "submain1_combo", "submain2_combo", "desc_text",
                                      "totals_frame", "desc2_text", "unit_label", "contract_label",
                                      "quantity_cell", "remark_entry", "today_panel", "row_btn1",
                                      "status_label", "desc_combo", "desc_combo_label"});
        // There are 19 names, so at most four may be absent. Without this limit a renamed widget
        // would silently go unchecked.
        QVERIFY(fields.size() >= 15);
        for (QWidget* w : fields) {
            // The size to hold is the widget's own minimum if both width and height are set.
            // isEmpty() is true when either is zero, and then the minimum asked for by its content
            // is used.
            const QRect r = in_window(w, app.get());
            // Whole: at least as large as it asks to be, and inside the window.
            QSize least = w->minimumSize().isEmpty() ? w->minimumSizeHint()
                                                     : w->minimumSize().expandedTo(QSize(1, 1));
            if (w == child<QLabel>(*app, "status_label")) {
                least.setWidth(1);  // a long message is cut at the window's edges
            }
            QVERIFY2(r.width() >= least.width() && r.height() >= least.height(),
                     qPrintable(w->objectName()));
            QVERIFY2(app->rect().contains(r), qPrintable(w->objectName()));
            // Compares each field with all the others. Neighbours that merely touch share no pixel
            // and so do not intersect.
            for (QWidget* other : fields) {
                QVERIFY2(other == w || !r.intersects(in_window(other, app.get())),
                         qPrintable(w->objectName() + QStringLiteral(" / ") + other->objectName()));
            }
        }
        // The totals stand whole beside the description.
        QVERIFY(child<QFrame>(*app, "totals_frame")->width() >=
                child<QFrame>(*app, "totals_frame")->sizeHint().width());
        // The size hint of a label covers its present text, so a narrower label would cut off
        // digits of the total.
        QVERIFY(child<QLabel>(*app, "total_all_label")->width() >=
                child<QLabel>(*app, "total_all_label")->sizeHint().width());
    }
}

// The area list in natural order, Latin names after the Persian ones and,
// in the drop-down and on the closed face, at the same right edge.
void TestProjectReportApp::areas_listed_naturally_with_latin_names_at_the_right() {
    // Added to the two areas of init(). By characters alone the name with ۱۰ would come before the
    // one with ۲; natural order compares the numbers, so 2 comes before 10, and the names with
    // letters follow.
    for (const char* name : {"Zone A", "ناحیه ۱۰", "ناحیه ۲"}) {
        QVERIFY(test_support::session().areas().add_area(name).success);
    }
    auto app = make();
    app->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    QComboBox* areas = child<QComboBox>(*app, "area_combo");
    QCOMPARE(ui::combo::choices(areas),
             (QStringList{QStringLiteral("ناحیه ۲"), QStringLiteral("ناحیه ۱۰"), AREA_A, AREA_B,
                          QStringLiteral("Zone A")}));
    for (int i = 0; i < areas->count(); ++i) {
        // The mask keeps the horizontal flags, AlignAbsolute among them, and drops the vertical
        // ones. The absolute flag holds Latin names at the right edge too, whichever way the
        // layout runs.
        QCOMPARE(areas->itemData(i, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignRight | Qt::AlignAbsolute));
    }
    choose(areas, QStringLiteral("Zone A"));
    // Asks the style where the text field lies within the list, so that the arrow button is left
    // out of the pixel search below.
    QStyleOptionComboBox option;
    option.initFrom(areas);
    const QRect field = areas->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, areas);
    const QImage face = areas->grab().toImage();
    // Start values beyond the opposite ends, so the first dark pixel sets both. If none is found,
    // right stays at -1 and the check at the end fails.
    int left = face.width(), right = -1;
    for (int y = field.top(); y <= field.bottom(); ++y) {
        // Leaves out three pixels at each side, so the edge of the field is not taken for text.
        for (int x = field.left() + 3; x <= field.right() - 3; ++x) {
            // Counts dark pixels as part of the letters; the lighter background and soft edges are
            // passed over.
            if (qGray(face.pixel(x, y)) < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The text has to end within 20 pixels of the right edge and begin more than 40 from the left.
    // The second condition rules out a dark patch across the whole field, which would satisfy the
    // first.
    QVERIFY2(right > field.right() - 20 && left > field.left() + 40,
             qPrintable(QStringLiteral("%1..%2 in %3..%4")
                            .arg(left)
                            .arg(right)
                            .arg(field.left())
                            .arg(field.right())));
}
// Supplies the main() that runs the class. The moc file has to be included below because a class
// with Q_OBJECT is declared in this source file and not in a header.
DAILY_REPORT_WINDOW_TEST_MAIN(TestProjectReportApp)
#include "test_project_report_app.moc"
