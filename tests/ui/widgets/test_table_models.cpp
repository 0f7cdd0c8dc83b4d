// Every table model of the windows under Qt's model tester: row counts,
// indexes, parents, data roles and the signals of a reset, on empty tables,
// filled ones and replacements.

#include "ui/reports/report_rows_model.hpp"
#include "ui/widgets/text_table_model.hpp"

#include <QAbstractItemModelTester>
#include "support/window_test.hpp"

#include <QtTest>

#include <vector>

namespace {

// Runs the two table models under Qt's model tester, which listens to a model's signals and checks
// its structure and data again when they arrive. Each test attaches the tester while the model is
// empty, then puts in rows, replaces them with a single row and clears them, checking the row
// count at each step. report_row() supplies the second test with rows that differ in id, quantity
// and area.
database::ReportRow report_row(std::int64_t id, bool with_area) {
    database::ReportRow row;
    row.id = id;
    row.report_date = "2024-03-20";
    if (with_area) {
        row.area = "ناحیه الف Block-C2";
    }
    row.main = "سازه";
    row.submain1 = "اسکلت فلزی";
    row.submain2 = "تیرها";
    row.description1 = "حمل و اجرای تیرآهن IPE18";
    row.unit = "کیلوگرم";
    row.quantity = 1250.5 * static_cast<double>(id);
    row.contract_no = "CON-004";
    row.user_id = "user";
    row.register_time = "2024-03-20 10:15:42";
    return row;
}

}  // namespace

class TestTableModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_table_model_passes_the_tester();
    void report_rows_model_passes_the_tester();
};

void TestTableModels::text_table_model_passes_the_tester() {
    ui::TextTableModel model(
        {QStringLiteral("ردیف"), QStringLiteral("شرح"), QStringLiteral("مقدار")});
    // In this mode a broken model rule is reported as a failure of the running test. The tester is
    // declared after the model and so is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.set_rows({{QStringLiteral("1"), QStringLiteral("بتن C25"), QStringLiteral("12.50")},
                    {QStringLiteral("2"), QStringLiteral("آرماتور φ16"), QStringLiteral("3.00")}});
    QCOMPARE(model.rowCount(), 2);
    // Fewer rows than before, so indexes of the old second row must no longer be valid.
    model.set_rows(
        {{QStringLiteral("1"), QStringLiteral("قالب‌بندی"), QStringLiteral("7.00")}});
    QCOMPARE(model.rowCount(), 1);
    model.set_rows({});
    QCOMPARE(model.rowCount(), 0);
}

void TestTableModels::report_rows_model_passes_the_tester() {
    ui::ReportRowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::vector<database::ReportRow> rows;
    for (std::int64_t id = 1; id <= 30; ++id) {
        // Ids divisible by 3 get no area, so ten of the thirty rows go through the model with that
        // column unset.
        rows.push_back(report_row(id, id % 3 != 0));
    }
    model.set_rows(rows);
    QCOMPARE(model.rowCount(), 30);
    // The width must follow the list of headings, so a heading added there needs a column in the
    // model.
    QCOMPARE(model.columnCount(), static_cast<int>(ui::ReportRowsModel::headings().size()));
    model.set_rows({report_row(7, false)});
    QCOMPARE(model.rowCount(), 1);
    model.set_rows({});
    QCOMPARE(model.rowCount(), 0);
}

DAILY_REPORT_WINDOW_TEST_MAIN(TestTableModels)
#include "test_table_models.moc"
