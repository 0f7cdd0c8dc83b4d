// The workbooks and the minutes DOCX as other programs read and print them:
// openpyxl and python-docx (Debian's, under /usr/bin/python3) read the page
// set-up, the print titles, the numeric cells and the footer fields, and
// LibreOffice prints every document to PDF.
#include "documents/reports/history_book.hpp"
#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/progress_documents.hpp"
#include "documents/reports/report_generator.hpp"
#include "documents/reports/site_report.hpp"
#include "support/test_support.hpp"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::run_command;

void ensure_app() {
    static int argc = 1;
    static char name[] = "test_printed_documents";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's font cache is gone by the time statics end.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

const char* const PYTHON = "/usr/bin/python3";
const char* const PROJECT = "مجتمع مسکونی آفتاب & شرکا";
const char* const FOOTER = "صفحه &P از &N";

bool python_has(const char* module) {
    return std::system(
               (std::string(PYTHON) + " -c 'import " + module + "' >/dev/null 2>&1").c_str()) == 0;
}

// What openpyxl reads of each workbook's active sheet: its page set-up and
// every cell that holds a value.
constexpr const char* XLSX_FACTS = R"(
import json, sys, openpyxl
out = {}
for path in sys.argv[1:]:
    ws = openpyxl.load_workbook(path).active
    setup = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells[c.coordinate] = {"type": c.data_type, "value": c.value,
                                       "format": c.number_format}
    out[path] = {"paper": str(setup.paperSize), "orientation": setup.orientation,
                 "fit_to_page": bool(fit and fit.fitToPage),
                 "fit_width": setup.fitToWidth, "fit_height": setup.fitToHeight,
                 "print_titles": ws.print_title_rows,
                 "header": ws.oddHeader.center.text, "footer": ws.oddFooter.center.text,
                 "cells": cells}
print(json.dumps(out, ensure_ascii=False, default=str))
)";

// What python-docx reads of a DOCX: the footer's text and field codes, and
// each table row's header and keep-whole flags.
constexpr const char* DOCX_FACTS = R"(
import json, sys, docx
from docx.oxml.ns import qn
document = docx.Document(sys.argv[1])
footer = document.sections[0].footer
rows = []
for row in document.tables[0].rows:
    properties = row._tr.trPr
    rows.append({"header": properties is not None and properties.find(qn("w:tblHeader")) is not None,
                 "whole": properties is not None and properties.find(qn("w:cantSplit")) is not None,
                 "texts": [cell.text for cell in row.cells]})
print(json.dumps({
    "footer_linked": footer.is_linked_to_previous,
    "footer_text": "".join(t.text or "" for t in footer._element.iter(qn("w:t"))),
    "fields": [t.text.strip() for t in footer._element.iter(qn("w:instrText"))],
    "rows": rows}, ensure_ascii=False))
)";

QJsonObject python_json(const fs::path& dir, const char* script,
                        const std::vector<fs::path>& args) {
    const fs::path file = dir / "facts.py";
    std::ofstream(file) << script;
    std::string command = std::string(PYTHON) + " '" + file.string() + "'";
    for (const fs::path& a : args)
        command += " '" + a.string() + "'";
    const std::string out = run_command(command);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// ---- the documents, from records of a few units ----

std::vector<database::ReportRow> report_rows(int count) {
    const char* const units[] = {"متر مکعب", "کیلوگرم", "m*"};
    std::vector<database::ReportRow> rows;
    for (int i = 0; i < count; ++i) {
        database::ReportRow r;
        r.id = i + 1;
        r.report_date = "2024-04-0" + std::to_string(1 + i % 9);
        r.area = "ناحیه " + std::to_string(1 + i % 7) + " - ساختمان اداری";
        r.main = "اسکلت بتنی";
        r.submain1 = "بتن ریزی";
        r.submain2 = "طبقه اول";
        r.description1 = "اجرای بتن با عیار ۳۵۰ - ردیف " + std::to_string(i);
        r.unit = units[i % 3];
        r.quantity = 1000.25 + i;
        r.contract_no = "CON-00" + std::to_string(i % 4);
        r.user_id = "7";
        r.register_time = "2024-04-01 08:00:00";
        r.remark = i % 5 == 0 ? std::optional<std::string>("با تأیید دستگاه نظارت") : std::nullopt;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<database::AnalyticalRow> analytical_rows(int count) {
    std::vector<database::AnalyticalRow> rows;
    for (const database::ReportRow& r : report_rows(count))
        rows.push_back({r.area, r.main, r.submain1, r.submain2, r.description1, r.unit,
                        r.contract_no, r.quantity, 2});
    return rows;
}

minutes::MeetingReportData minutes_data(int lines) {
    minutes::MeetingReportData data;
    data.area = "ناحیه ۱";
    data.report_date = "1403-05-20";
    data.previous_date = "1403-04-31";
    data.start_date = "1403-05-01";
    data.end_date = "1403-05-20";
    data.edit_number = "1";
    data.user_id = "7";
    data.meeting_number = "004";
    data.project.project_name = PROJECT;
    const char* const units[] = {"m3", "kg", "t"};
    for (int i = 0; i < lines; ++i) {
        const std::string description = "اجرای بتن با عیار ۳۵۰ - ردیف " + std::to_string(i);
        if (i % 4 != 0)
            data.previous_values.push_back({description, units[i % 3], "C-1", 1297011.95 + i});
        data.period_values.push_back({description, units[i % 3], "C-1", 367.91});
    }
    return data;
}

progress::ProgressReport progress_report(int lines) {
    progress::ProgressReport report;
    report.start_text = "1403-01-01";
    report.end_text = "1403-06-31";
    report.range_days = 186;
    report.report_count = lines * 3;
    report.project_name = PROJECT;
    for (int i = 0; i < lines; ++i) {
        progress::ProgressLine line;
        line.description1 = "اجرای بتن با عیار ۳۵۰ - ردیف " + std::to_string(i);
        line.unit = "متر مکعب";
        line.contract_quantity = 500;
        line.catalogue_unit = line.unit;
        line.before_range = 100;
        line.in_range = i % 400;
        line.total = line.before_range + line.in_range;
        line.percent = line.total / 5;
        line.daily_rate = line.in_range / 186;
        report.lines.push_back(std::move(line));
    }
    return report;
}

std::vector<database::HistoryEntry> history_entries() {
    const std::string before =
        R"({"report_date":"2024-03-10","area":"A","unit":"m3","quantity":1234.5,"user_id":"2"})";
    const std::string after =
        R"({"report_date":"2024-03-10","area":"A","unit":"m3","quantity":4,"user_id":"2"})";
    return {{1, 10, "update", "2", "2024-03-10 10:00:00", before, after, false},
            {2, 10, "delete", "2", "2024-03-11 10:00:00", after, "", false},
            {3, std::nullopt, "lock", "1", "2024-03-12 10:00:00", "",
             R"({"area":"A","through_date":"2024-03-10"})", false}};
}

database::SiteDayReport site_day() {
    database::SiteDayReport r;
    r.project_name = PROJECT;
    r.report_number = 3;
    r.diary.recorded = true;
    r.diary.day.work_date = "2023-08-08";
    r.diary.day.weather_morning = "صاف";
    r.diary.materials = {{1, "2023-08-08", "سیمان", "تن", 1297011.95, "سیمان تهران", ""}};
    r.work = {{"بلوک الف", "بتن‌ریزی فونداسیون", "مترمکعب", 1234.5}};
    return r;
}

database::SiteSummary site_summary() {
    database::SiteSummary s;
    s.project_name = PROJECT;
    s.from_date = "2023-07-23";
    s.to_date = "2023-08-22";
    s.recorded_days = 2;
    s.materials = {{"سیمان", "تن", 650.5}};
    s.daily_headcount = {{"2023-07-23", 20}, {"2023-07-24", 25}};
    return s;
}

// Every document the tests read, written once into one folder.
class PrintedDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensure_app();
        dir_ = new test_support::TempDir;
        const auto rows = report_rows(600);
        report_generator::generate_excel_report(rows, "1403-01-01", "1403-01-31", at("range.xlsx"));
        report_generator::generate_pdf_report(rows, "1403-01-01", "1403-01-31", at("range.pdf"));
        report_generator::generate_analytical_excel(
            analytical_rows(300), std::nullopt, "1403-01-01", "1403-01-31", at("analytical.xlsx"));
        meeting_generator::generate_meeting_excel(minutes_data(120), at("minutes.xlsx"));
        meeting_generator::generate_meeting_word(minutes_data(120), at("minutes-word.docx"));
        report_generator::generate_progress_excel(progress_report(300), at("progress.xlsx"));
        history_book::write_xlsx(history_entries(), {}, at("history.xlsx"));
        report_generator::generate_site_report_excel(site_day(), at("site-report.xlsx"));
        report_generator::generate_site_summary_excel(site_summary(), at("site-summary.xlsx"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path at(const std::string& name) { return *dir_ / name; }

    static QJsonObject workbooks() {
        static const QJsonObject facts = [] {
            std::vector<fs::path> files;
            for (const char* name : WORKBOOKS)
                files.push_back(at(name));
            const QJsonObject by_path = python_json(dir_->path(), XLSX_FACTS, files);
            QJsonObject by_name;
            for (const char* name : WORKBOOKS)
                by_name[name] = by_path[QString::fromStdString(at(name).string())];
            return by_name;
        }();
        return facts;
    }
    static QJsonObject cells(const char* workbook) {
        return workbooks()[workbook].toObject()["cells"].toObject();
    }

    static constexpr const char* WORKBOOKS[] = {
        "range.xlsx",   "analytical.xlsx",  "minutes.xlsx",     "progress.xlsx",
        "history.xlsx", "site-report.xlsx", "site-summary.xlsx"};
    static test_support::TempDir* dir_;
};

test_support::TempDir* PrintedDocuments::dir_ = nullptr;

#define NEEDS_PYTHON_MODULE(module) \
    if (!python_has(module))        \
    GTEST_SKIP() << (module) << " is not installed for " << PYTHON

std::string text(const QJsonValue& value) { return value.toString().toStdString(); }

// ---- openpyxl ----

TEST_F(PrintedDocuments, EveryWorkbookPrintsOnA4OnePageWideWithPageNumbers) {
    NEEDS_PYTHON_MODULE("openpyxl");
    struct Expected {
        const char* workbook;
        const char* orientation;
        const char* print_titles;  // "" for none
        const char* header;        // "" for none
    };
    // The project's name in the page header where the writer has one; the
    // site sheets hold several tables, so no one header row repeats.
    const Expected cases[] = {
        {"range.xlsx", "landscape", "$3:$3", ""},
        {"analytical.xlsx", "portrait", "$3:$3", ""},
        // The minutes' headers stand under the title, the header line, the
        // project, the cut-off date and the period.
        {"minutes.xlsx", "landscape", "$6:$6", "مجتمع مسکونی آفتاب && شرکا"},
        {"progress.xlsx", "landscape", "$4:$4", "مجتمع مسکونی آفتاب && شرکا"},
        {"history.xlsx", "landscape", "$3:$3", ""},
        {"site-report.xlsx", "portrait", "", "مجتمع مسکونی آفتاب && شرکا"},
        {"site-summary.xlsx", "portrait", "", "مجتمع مسکونی آفتاب && شرکا"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.workbook);
        const QJsonObject sheet = workbooks()[e.workbook].toObject();
        ASSERT_FALSE(sheet.isEmpty());
        EXPECT_EQ(text(sheet["paper"]), "9");  // A4
        EXPECT_EQ(text(sheet["orientation"]), e.orientation);
        EXPECT_TRUE(sheet["fit_to_page"].toBool());
        // One page wide (1 is the attribute's default, left out), any number of pages down.
        EXPECT_TRUE(sheet["fit_width"].isNull() || sheet["fit_width"].toInt() == 1);
        EXPECT_EQ(sheet["fit_height"].toInt(-1), 0);
        EXPECT_EQ(text(sheet["print_titles"]), e.print_titles);
        // The ampersand of the name doubled, as the header's codes need.
        EXPECT_EQ(text(sheet["header"]), e.header);
        EXPECT_EQ(text(sheet["footer"]), FOOTER);
    }
}

TEST_F(PrintedDocuments, QuantitiesAreNumbersShownWithThousandsAndTwoDecimals) {
    NEEDS_PYTHON_MODULE("openpyxl");
    struct Expected {
        const char* workbook;
        const char* cell;
        double value;
        const char* format;
    };
    const Expected cases[] = {
        // The minutes: "0" for a line's missing previous quantity, "0.00" for a zero total.
        {"minutes.xlsx", "C7", 0, "#,##0.00;-#,##0.00;0"},
        {"minutes.xlsx", "D7", 367.91, "#,##0.00;-#,##0.00;0"},
        {"minutes.xlsx", "C8", 1297012.95, "#,##0.00;-#,##0.00;0"},
        {"minutes.xlsx", "E8", 1297012.95 + 367.91, "#,##0.00;-#,##0.00;0"},
        {"minutes.xlsx", "D127", 120 * 367.91, "#,##0.00"},
        {"range.xlsx", "I4", 1000.25, "#,##0.00"},
        {"analytical.xlsx", "F4", 1000.25, "#,##0.00"},
        {"history.xlsx", "J4", 1234.5, "#,##0.00"},
        {"history.xlsx", "K4", 4, "#,##0.00"},
        {"history.xlsx", "J5", 4, "#,##0.00"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(std::string(e.workbook) + " " + e.cell);
        const QJsonObject cell = cells(e.workbook)[e.cell].toObject();
        EXPECT_EQ(text(cell["type"]), "n");
        EXPECT_NEAR(cell["value"].toDouble(-1), e.value, 1e-6);
        EXPECT_EQ(text(cell["format"]), e.format);
    }
    // A closure has no quantity; a deleted report none after.
    EXPECT_FALSE(cells("history.xlsx").contains("J6"));
    EXPECT_FALSE(cells("history.xlsx").contains("K5"));

    // The site workbooks: the quantity of each material and of the work done.
    for (const char* workbook : {"site-report.xlsx", "site-summary.xlsx"}) {
        int quantities = 0;
        const QJsonObject all = cells(workbook);
        for (auto it = all.begin(); it != all.end(); ++it) {
            const QJsonObject cell = it.value().toObject();
            if (text(cell["format"]) == "#,##0.00") {
                EXPECT_EQ(text(cell["type"]), "n") << workbook << " " << it.key().toStdString();
                ++quantities;
            }
        }
        EXPECT_EQ(quantities, std::string(workbook) == "site-report.xlsx" ? 2 : 1) << workbook;
    }
}

// The units are mixed (m3, kg, t in the minutes; three units in the
// reports): each unit's totals follow the totals the layouts have.
TEST_F(PrintedDocuments, EachUnitsTotalFollowsTheTotals) {
    NEEDS_PYTHON_MODULE("openpyxl");
    const QJsonObject range = cells("range.xlsx");
    // 600 reports in rows 4 to 603, the total in row 604, the count in 605.
    EXPECT_EQ(text(range["H604"].toObject()["value"]), "=SUM(I4:I603)");
    EXPECT_EQ(range["H605"].toObject()["value"].toInt(), 600);
    // Then one SUMIF a unit, in code-point order of the units; the wildcard
    // in "m*" is taken literally.
    const std::map<std::string, std::string> units = {
        {"G606", "جمع واحد m*:"}, {"G607", "جمع واحد متر مکعب:"}, {"G608", "جمع واحد کیلوگرم:"}};
    for (const auto& [ref, label] : units)
        EXPECT_EQ(text(range[QString::fromStdString(ref)].toObject()["value"]), label) << ref;
    EXPECT_EQ(text(range["H606"].toObject()["value"]), "=SUMIF(H4:H603,\"=m~*\",I4:I603)");
    EXPECT_EQ(text(range["H607"].toObject()["value"]), "=SUMIF(H4:H603,\"=متر مکعب\",I4:I603)");
    EXPECT_EQ(text(range["H608"].toObject()["format"]), "#,##0.00");
    EXPECT_FALSE(range.contains("G609"));

    // The analytical rows: the label under the description, the unit under
    // the units, the sum under the quantities.
    const QJsonObject analytical = cells("analytical.xlsx");
    EXPECT_EQ(text(analytical["D304"].toObject()["value"]), "جمع کل:");
    double sum = 0;
    for (int row = 305; row <= 307; ++row) {
        const QString r = QString::number(row);
        EXPECT_EQ(text(analytical["C" + r].toObject()["value"]), "جمع واحد") << row;
        sum += analytical["F" + r].toObject()["value"].toDouble();
    }
    EXPECT_EQ(text(analytical["D305"].toObject()["value"]), "m*");
    EXPECT_NEAR(sum, analytical["F304"].toObject()["value"].toDouble(), 1e-6);
    EXPECT_FALSE(analytical.contains("C308"));

    // The minutes: 120 lines, the totals in row 127, then kg, m3, t.
    const QJsonObject minutes = cells("minutes.xlsx");
    EXPECT_EQ(text(minutes["B127"].toObject()["value"]), "جمع کل");
    const char* const in_order[] = {"kg", "m3", "t"};
    double period = 0;
    for (int i = 0; i < 3; ++i) {
        const QString r = QString::number(128 + i);
        EXPECT_EQ(text(minutes["B" + r].toObject()["value"]), "جمع واحد");
        EXPECT_EQ(text(minutes["F" + r].toObject()["value"]), in_order[i]);
        EXPECT_NEAR(minutes["D" + r].toObject()["value"].toDouble(), 40 * 367.91, 1e-6);
        period += minutes["D" + r].toObject()["value"].toDouble();
    }
    EXPECT_NEAR(period, minutes["D127"].toObject()["value"].toDouble(), 1e-6);
    // An empty row, then the signature blocks.
    EXPECT_FALSE(minutes.contains("B131"));
    EXPECT_EQ(text(minutes["A132"].toObject()["value"]), "پیمانکار");
}

// ---- python-docx ----

TEST_F(PrintedDocuments, MinutesDocxNumbersItsPagesAndKeepsRowsWhole) {
    NEEDS_PYTHON_MODULE("docx");
    const QJsonObject facts = python_json(dir_->path(), DOCX_FACTS, {at("minutes-word.docx")});
    EXPECT_FALSE(facts["footer_linked"].toBool(true));     // the document has a footer of its own
    EXPECT_EQ(text(facts["footer_text"]), "صفحه 1 از 1");  // the fields' texts until updated
    EXPECT_EQ(facts["fields"].toArray(), (QJsonArray{"PAGE", "NUMPAGES"}));
    const QJsonArray rows = facts["rows"].toArray();
    ASSERT_EQ(rows.size(), 1 + 120 + 1 + 3);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonObject row = rows[r].toObject();
        EXPECT_EQ(row["header"].toBool(), r == 0) << r;
        EXPECT_TRUE(row["whole"].toBool()) << r;
    }
    const QJsonArray kg = rows[122].toObject()["texts"].toArray();
    EXPECT_EQ(text(kg[1]), "جمع واحد");
    EXPECT_EQ(text(kg[4]),
              "38,926,874.90");  // 30 previous quantities of 1,297,012.95 and more, 40 of 367.91
    EXPECT_EQ(text(kg[5]), "kg");
}

// ---- LibreOffice ----

// The text of each page of a PDF, without direction marks.
std::vector<QString> pdf_pages(const fs::path& pdf) {
    QString all = QString::fromStdString(run_command("pdftotext '" + pdf.string() + "' -"));
    all.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]")));
    QStringList pages = all.split(QChar('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return {pages.begin(), pages.end()};
}

// "صفحه P از N" as LibreOffice's text layer gives it: in reading order
// (the DOCX) or in the visual order of the workbooks' footers ("N از P صفحه").
bool numbers_page(const QString& page, qsizetype number, qsizetype count) {
    const QString p = QString::number(number), n = QString::number(count);
    return QRegularExpression(QStringLiteral("صفحه\\s*%1\\s*از\\s*%2(\\D|$)").arg(p, n))
               .match(page)
               .hasMatch() ||
           QRegularExpression(QStringLiteral("(^|\\D)%1\\s*از\\s*%2\\s*صفحه").arg(n, p))
               .match(page)
               .hasMatch();
}

TEST_F(PrintedDocuments, LibreOfficePrintsEveryDocumentOnA4WithItsTitleAndPageNumbers) {
    if (!test_support::has_libreoffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path out = *dir_ / "printed";
    std::string command = "cd '" + dir_->path().string() + "' && HOME='" + dir_->path().string() +
                          "' soffice -env:UserInstallation=file://" + (*dir_ / "profile").string() +
                          " --headless --convert-to pdf --outdir '" + out.string() + "'";
    for (const char* name : WORKBOOKS)
        command += std::string(" ") + name;
    run_command(command + " minutes-word.docx >/dev/null 2>&1");

    std::map<std::string, std::vector<QString>> printed;
    for (const char* name : WORKBOOKS)
        printed[name] = pdf_pages(out / fs::path(name).replace_extension(".pdf"));
    printed["minutes-word.docx"] = pdf_pages(out / "minutes-word.pdf");
    for (const auto& [name, pages] : printed) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(pages.empty());
        const fs::path pdf = out / fs::path(name).replace_extension(".pdf");
        EXPECT_NE(run_command("pdfinfo '" + pdf.string() + "'").find("(A4)"), std::string::npos);
        for (std::size_t i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(numbers_page(pages[i], static_cast<qsizetype>(i + 1),
                                     static_cast<qsizetype>(pages.size())))
                << "page " << i + 1 << ":\n"
                << pages[i].right(200).toStdString();
    }

    // The date-range workbook takes no more pages than our own PDF of the
    // same rows (it took twice as many, page 1 showing four columns and no
    // title); page 1 has the title and every column, later pages the headers.
    const std::string ours = run_command("pdfinfo '" + at("range.pdf").string() + "'");
    const std::size_t our_pages = std::stoul(ours.substr(ours.find("Pages:") + 6));
    const auto& range = printed["range.xlsx"];
    EXPECT_LE(range.size(), our_pages) << "our PDF has " << our_pages;
    EXPECT_GE(range.size(), 5u);
    EXPECT_TRUE(range[0].contains(QStringLiteral("گزارش روزانه")))
        << range[0].left(300).toStdString();
    for (const char* header : {"ردیف", "تاریخ", "ناحیه", "Main", "Submain1", "Submain2", "شرح کار",
                               "واحد", "مقدار", "شماره قرارداد", "شناسه کاربر", "Remark"}) {
        EXPECT_TRUE(range[0].contains(QString::fromUtf8(header))) << header;
        EXPECT_TRUE(range[1].contains(QString::fromUtf8(header))) << header;
    }
    EXPECT_FALSE(range[1].contains(QStringLiteral("گزارش روزانه")));
    EXPECT_TRUE(range.back().contains(QStringLiteral("جمع واحد کیلوگرم")));

    // The minutes' title prints whole on page 1 (it printed as "صور").
    const auto& minutes = printed["minutes.xlsx"];
    EXPECT_TRUE(minutes[0].contains(QStringLiteral("صورت جلسه اجرای احجام")))
        << minutes[0].left(300).toStdString();
    EXPECT_LE(minutes.size(), 6u);
    EXPECT_TRUE(minutes[1].contains(QStringLiteral("مقدار قبلی")));  // the headers repeat

    // The progress chart prints on one page of its own, the last; its 300
    // lines before it.
    // (The chart's texts come with breaks and "+" between their letters.)
    const auto& progress = printed["progress.xlsx"];
    EXPECT_LE(progress.size(), 10u);
    for (std::size_t i = 0; i < progress.size(); ++i) {
        QString squeezed = progress[i];
        squeezed.remove(QRegularExpression(QStringLiteral("[\\s+]")));
        EXPECT_EQ(squeezed.contains(QStringLiteral("درصدپیشرفتهرشرحکار")), i + 1 == progress.size())
            << "page " << i + 1 << ":\n"
            << progress[i].left(600).toStdString();
    }
    EXPECT_TRUE(progress[progress.size() - 2].contains(QStringLiteral("ردیف 299")));

    for (const char* one_page : {"history.xlsx", "site-report.xlsx"})
        EXPECT_EQ(printed[one_page].size(), 1u) << one_page;
    EXPECT_LE(printed["site-summary.xlsx"].size(), 2u);
    EXPECT_LE(printed["analytical.xlsx"].size(), 8u);
    EXPECT_LE(printed["minutes-word.docx"].size(), 8u);
}

}  // namespace
