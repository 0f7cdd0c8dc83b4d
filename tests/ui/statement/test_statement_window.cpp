// The statement window: a statement drawn up and written from the window,
// the same date again keeping its number, a new edit, and a wrong date.

#include "store/session.hpp"
#include "store/statements.hpp"
#include "support/test_support.hpp"
#include "ui/statement/statement_window.hpp"
#include "ui/support/message_box.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <filesystem>

using ui::FileDialog;
using ui::MessageBox;
namespace fs = std::filesystem;

// Drives a statement window through its own widgets, against a session in a temporary folder
// holding one price and one saved report. A single window goes through four clicks in order: a
// spreadsheet, a PDF for the same date, a PDF with the new edit box ticked, and an impossible
// date. Each step relies on the history left by the one before, so the order matters. Shown
// messages and asked file names are shared static state, cleared before each test.
class TestStatementWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() {
        MessageBox::clearShown();
        FileDialog::clearAsked();
    }

    void writesTheStatementAndKeepsItsNumber() {
        test_support::TempProgramFolder folder;
        database::Session& session = folder.session();
        session.prices().import_list({"ابنیه", {{"1", "کار", "m3", 1001, "", 2}}});
        database::ReportRecord r =
            test_support::report_record("2024-03-10", "A", 2.5, "clerk");  // 1402/12/20
        r.contract_no = "1";
        session.reports().save_daily_report(r);

        QPointer<ui::StatementWindow> window =
            new ui::StatementWindow(session, nullptr, QStringLiteral("clerk"));
        auto* through = window->findChild<QLineEdit*>("statement_through_field");
        auto* pdf = window->findChild<QPushButton*>("statement_pdf_button");
        auto* xlsx = window->findChild<QPushButton*>("statement_xlsx_button");
        auto* edit = window->findChild<QCheckBox*>("statement_new_edit_check");
        auto* result = window->findChild<QLabel*>("statement_result_label");
        QVERIFY(through && pdf && xlsx && edit && result);

        through->setText(QStringLiteral("1402/12/29"));
        const fs::path out = folder.path() / "statement.xlsx";
        // The answer for the file dialog has to be queued before the click that asks for it.
        FileDialog::setNextFileName(QString::fromStdString(out.string()));
        xlsx->click();
        QVERIFY(fs::exists(out));
        QVERIFY2(result->text().contains(QStringLiteral("شماره 1")), qPrintable(result->text()));
        // The half rial-level fraction rounds up; rounding half to even would give 2,502.
        QVERIFY(result->text().contains(QStringLiteral("2,503")));  // 2.5 * 1001 = 2502.5

        FileDialog::setNextFileName(QString::fromStdString((folder.path() / "s.pdf").string()));
        pdf->click();
        QVERIFY(fs::exists(folder.path() / "s.pdf"));
        // Same through date as the spreadsheet, so the statement stays at edit 0.
        QVERIFY(result->text().contains(QStringLiteral("ویرایش 0")));

        edit->setChecked(true);
        FileDialog::setNextFileName(QString::fromStdString((folder.path() / "e.pdf").string()));
        pdf->click();
        QVERIFY2(result->text().contains(QStringLiteral("شماره 1 (ویرایش 1)")),
                 qPrintable(result->text()));
        // Three files were written but only two entries exist: the first two clicks share edit 0,
        // the third adds edit 1.
        QCOMPARE(session.statements().get_history().size(), std::size_t(2));

        // Start from an empty list, so the single message counted below can only come from the
        // wrong date.
        MessageBox::clearShown();
        // The Persian calendar has twelve months, so month 13 cannot be a date.
        through->setText(QStringLiteral("1402/13/01"));
        pdf->click();
        QCOMPARE(MessageBox::shown().size(), std::size_t(1));
        QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Error);
        // Deleted here, while the folder that owns the session is still alive.
        delete window.data();
    }
};

QTEST_MAIN(TestStatementWindow)
#include "test_statement_window.moc"
