// The program's windows laid out right to left, as a Persian reader reads
// them: rendered offscreen, the labels of a form's first column stand right
// of their fields, the menu and the tables start at the right. The pictures
// are written when DAILY_REPORT_SHOTS names a folder.

#include "store/database.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/accounts/login.hpp"
#include "ui/accounts/user_manager.hpp"
#include "ui/corrections/period_lock_window.hpp"
#include "ui/corrections/report_edit_dialog.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/reports/report_dialog.hpp"
#include "ui/reports/report_viewer.hpp"
#include "ui/settings/settings_dialog.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using test_support::child;

namespace {

// The id 7 comes back as the user id of the seeded report and as the actor of the edit dialog
// below, so change the three together.
const ui::UserData CLERK{7, QStringLiteral("ali"), QStringLiteral("علی رضایی"), 1,
                         QStringLiteral("کاربر")};

// Shows the window, renders it and keeps the picture when asked to.
void render(QWidget* w, const char* name) {
    w->show();
    // Edges measured after this call are meaningful because the layout has been applied by the
    // time the window is exposed. QVERIFY returns from this helper alone, so the calling test
    // carries on after a failure here.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Grabbing paints the widget into a pixmap without reading the screen, so it works with an
    // offscreen platform too.
    const QImage picture = w->grab().toImage();
    QVERIFY(!picture.isNull());
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    // An unset variable reads as an empty string, so an ordinary run writes no picture.
    if (!dir.isEmpty()) {
        picture.save(dir + "/" + name + ".png");
    }
}

// The widget in column 0 of the grid row that holds `field`.
QWidget* label_of(QWidget* field) {
    // Climbs from the field's parent towards the window, because the field may sit in a container
    // that is itself the grid's cell. An ancestor without a grid layout is passed over.
    for (QWidget* p = field->parentWidget(); p; p = p->parentWidget()) {
        auto* grid = qobject_cast<QGridLayout*>(p->layout());
        if (!grid) {
            continue;
        }
        // A grid knows just the widgets placed directly in it. The inner walk therefore starts at
        // the field and climbs through its containers until one of them is an item of this grid,
        // stopping below the grid's owner.
        for (QWidget* w = field; w && w != p; w = w->parentWidget()) {
            const int index = grid->indexOf(w);
            if (index < 0) {
                continue;
            }
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            // The row found belongs to the field or its container, and column 0 of it is the
            // label's place. An empty cell gives a null item, and a cell holding a nested layout
            // or a spacer gives a null widget, so the caller has to test the result.
            QLayoutItem* first = grid->itemAtPosition(row, 0);
            return first ? first->widget() : nullptr;
        }
    }
    return nullptr;
}

// Left edges in the window's coordinates.
int left_in_window(const QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); }

// The label stands wholly right of its field.
void expect_label_right_of(QWidget* field) {
    QWidget* label = label_of(field);
    // A null label means that no grid above the field holds it, or that column 0 of its row has no
    // widget.
    QVERIFY2(label, qPrintable(field->objectName()));
    QVERIFY2(qobject_cast<QLabel*>(label), qPrintable(field->objectName()));
    // Touching is allowed. A field at x 100 with a width of 200 covers 100 to 299, so a label at
    // 300 passes and one at 299 fails.
    QVERIFY2(left_in_window(label) >= left_in_window(field) + field->width(),
             qPrintable(QStringLiteral("%1: label at %2, field at %3 to %4")
                            .arg(field->objectName())
                            .arg(left_in_window(label))
                            .arg(left_in_window(field))
                            .arg(left_in_window(field) + field->width())));
}

// Every row of every grid and form layout of the window whose first cell
// is a label and whose second a visible field: the label stands right of
// the field. Returns the rows seen.
int expect_every_form_row_from_the_right(QWidget* window) {
    // The caller compares this count with a minimum. Without that, a window whose rows were not
    // found would pass with nothing checked.
    int rows = 0;
    const auto check = [&](QLayoutItem* first, QLayoutItem* second) {
        // Two empty cells, null and null, leave here as well.
        if (first == second) {
            return;  // one cell across both columns
        }
        QWidget* label = first ? first->widget() : nullptr;
        QWidget* field = second ? second->widget() : nullptr;
        // The cast is null for a null widget as well as for one that is no label, so it also
        // guards the isVisible call on the label. Hidden widgets are left out, which means the
        // window must be shown before it is checked.
        if (!qobject_cast<QLabel*>(label) || !field || !label->isVisible() || !field->isVisible()) {
            return;
        }
        ++rows;
        if (left_in_window(label) < left_in_window(field) + field->width()) {
            // qFail records the failure and lets the loops go on, so one run names each misplaced
            // row instead of stopping at the first.
            QTest::qFail(
                qPrintable(QStringLiteral("%1: «%2» stands left of its field %3")
                               .arg(window->objectName(), static_cast<QLabel*>(label)->text(),
                                    field->objectName())),
                __FILE__, __LINE__);
        }
    };
    // The search is recursive, so grids of nested containers are checked along with the window's
    // own.
    for (QGridLayout* grid : window->findChildren<QGridLayout*>()) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Just columns 0 and 1 are compared; a second label and field pair further along the
            // same grid row is not looked at.
            check(grid->itemAtPosition(r, 0), grid->itemAtPosition(r, 1));
        }
    }
    for (QFormLayout* form : window->findChildren<QFormLayout*>()) {
        for (int r = 0; r < form->rowCount(); ++r) {
            // A row without a label or without a field gives a null item for that role, which the
            // check passes over.
            check(form->itemAt(r, QFormLayout::LabelRole), form->itemAt(r, QFormLayout::FieldRole));
        }
    }
    return rows;
}

// Column 0 of a table is its rightmost.
void expect_table_from_the_right(QTableView* table) {
    const QHeaderView* header = table->horizontalHeader();
    // The comparison below needs two sections.
    QVERIFY(header->count() > 1);
    QVERIFY(table->isRightToLeft());
    // Viewport positions grow from left to right whatever the layout direction, so the first
    // column being rightmost shows as the larger number.
    QVERIFY2(header->sectionViewportPosition(0) > header->sectionViewportPosition(1),
             qPrintable(table->objectName()));
}

}  // namespace

// One program folder and one seeded report serve all the tests of the class. They open windows on
// that store and measure them, and since the viewer test expects exactly one row, a test that adds
// reports would break it.
class TestRightToLeft : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempProgramFolder> folder_;

private Q_SLOTS:
    void initTestCase() {
        ui::MessageBox::setTestMode(true);
        // Fonts decide the label widths, so they are installed before the first window is laid
        // out.
        ui::style::install_fonts();
        // The folder is created before the first use of the session, through which the rows below
        // are stored.
        folder_ = std::make_unique<test_support::TempProgramFolder>();
        test_support::session().catalogue().add_or_update_items(
            {{"بتن", "سازه", "فونداسیون", "بتن ریزی", "", "متر مکعب", "C-1", std::nullopt}});
        QVERIFY(test_support::session().areas().add_area("ناحیه الف").success);
        // This is the store's sole report. The edit dialog fetches it by id 1, and its area,
        // classification, unit and contract repeat the values added above.
        test_support::session().reports().save_daily_report({"2024-03-20", "ناحیه الف", "بتن",
                                                             "سازه", "فونداسیون", "بتن ریزی", "",
                                                             "متر مکعب", 12.5, "C-1", "7", ""});
    }
    void cleanupTestCase() { folder_.reset(); }

    void the_application_is_right_to_left() {
        // Nothing in this class sets the direction. The windows take it from the application, so a
        // failure here explains failures in the tests below.
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    }

    void the_login_has_its_labels_right_of_the_fields() {
        ui::LoginDialog login(test_support::session());
        render(&login, "login");
        QVERIFY(login.isRightToLeft());
        expect_label_right_of(login.username_entry);
        expect_label_right_of(login.password_entry);
        // The username and password rows are the two that must at least be seen.
        QVERIFY(expect_every_form_row_from_the_right(&login) >= 2);
    }

    void the_main_window_reads_from_the_right() {
        ui::ProjectReportApp app(test_support::session(), CLERK);
        render(&app, "main_window");
        for (const char* name : {"date_entry", "quantity_entry"}) {
            expect_label_right_of(app.findChild<QLineEdit*>(name));
        }
        expect_label_right_of(child<QComboBox>(app, "area_combo"));
        QVERIFY(expect_every_form_row_from_the_right(&app) >= 8);
        // The menu starts at the right.
        const QList<QAction*> menus = app.menuBar()->actions();
        // Two menus are needed to compare their order.
        QVERIFY(menus.size() > 1);
        QVERIFY(app.menuBar()->actionGeometry(menus[0]).x() >
                app.menuBar()->actionGeometry(menus[1]).x());
    }

    // The other windows with forms: each row's label right of its field.
    void every_form_row_of_the_dialogs_reads_from_the_right() {
        const database::ReportRow row = test_support::session().corrections().get_report(1).value();
        // The first member names both the picture and the failure message. The order counts too,
        // because the closed periods window is fetched by its index 3 below.
        std::vector<std::pair<const char*, std::unique_ptr<QWidget>>> windows;
        windows.emplace_back(
            "edit_dialog", std::make_unique<ui::ReportEditDialog>(test_support::session(), nullptr,
                                                                  row, database::Actor{7, 1}));
        windows.emplace_back("users",
                             std::make_unique<ui::UserManager>(test_support::session(), nullptr));
        windows.emplace_back(
            "areas", std::make_unique<ui::SettingsDialog>(test_support::session(), nullptr, [] {}));
        windows.emplace_back("closed_periods", std::make_unique<ui::PeriodLockWindow>(
                                                   test_support::session(), nullptr, 1, 2));
        windows.emplace_back("date_range_report",
                             std::make_unique<ui::ReportDialog>(test_support::session(), nullptr));
        int rows = 0;
        for (auto& [name, w] : windows) {
            render(w.get(), name);
            QVERIFY2(w->isRightToLeft(), name);
            rows += expect_every_form_row_from_the_right(w.get());
        }
        // The minimum applies to the five windows together, so a single window may have few rows
        // or none.
        QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));
        // Index 3 is closed_periods: edit_dialog is 0, users 1 and areas 2. A window inserted
        // before it moves the index.
        for (QTableView* table : windows[3].second->findChildren<QTableView*>()) {
            expect_table_from_the_right(table);
        }
    }

    void the_viewer_starts_its_filters_and_table_at_the_right() {
        ui::ReportViewer viewer(test_support::session(), nullptr, 1, 7);
        // The size is set before rendering, so the filters and columns are measured at a known
        // width.
        viewer.resize(1100, 600);
        render(&viewer, "viewer");
        auto* table = viewer.findChild<QTableView*>("reports_table");
        QVERIFY(table);
        QCOMPARE(table->model()->rowCount(), 1);
        expect_table_from_the_right(table);
        // "از تاریخ:" before its list in reading order: to its right.
        auto* start = viewer.findChild<QWidget*>("start_date_combo");
        QLabel* from_label = nullptr;
        // The label is looked up by its exact text, so rewording it in the viewer leaves
        // from_label null and fails the check below.
        for (QLabel* l : viewer.findChildren<QLabel*>()) {
            if (l->text() == QStringLiteral("از تاریخ:")) {
                from_label = l;
            }
        }
        QVERIFY(start && from_label);
        QVERIFY(left_in_window(from_label) >= left_in_window(start) + start->width());
    }
};

// The macro supplies the program's entry point. The class is declared in a .cpp, so its generated
// moc code is included after it.
DAILY_REPORT_WINDOW_TEST_MAIN(TestRightToLeft)
#include "test_right_to_left.moc"
