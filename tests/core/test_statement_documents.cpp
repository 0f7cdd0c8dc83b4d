// The statement's documents and the price-list reader: the workbook's
// numbers and formulas, the PDF's figures, against amounts worked out by
// hand; the amount in words; the reader's bad rows.

#include "documents/formats/number_words.hpp"
#include "documents/reports/excel_importer.hpp"
#include "documents/reports/price_list_reader.hpp"
#include "documents/reports/statement_documents.hpp"
#include "store/statement_figures.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QString>

#include <map>

namespace fs = std::filesystem;
using namespace database;

namespace {

// The first call builds the process's one QGuiApplication and later calls do nothing, because
// every local is static. The count, name and argument array must be static too: Qt keeps referring
// to them for as long as the application lives.
void ensure_app() {
    static int argc = 1;
    static char name[] = "test_statement_documents";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);  // never destroyed, as Qt's fonts need
    (void)app;
}

// The optional is dereferenced unchecked, so pass only literals that read_decimal accepts; a
// refused text would be undefined behaviour, not a failed test.
Decimal d(const char* text) { return *statement::read_decimal(text); }

// The figures of this statement are worked out by hand in
// test_statement_figures.cpp: work 27,443,838, gross 33,893,140, net 27,961,840.
Statement statement_fixture() {
    statement::StatementInput in;
    in.lists = {{"ابنیه",
                 {{"010101", "خاکبرداری", "m3", 1234567, "عملیات خاکی", 2},
                  {"010102", "حمل خاک", "m3", 333, "عملیات خاکی", 3},
                  {"020101", "میلگرد", "kg", 45000, "بتن", 4}}},
                {"تأسیسات برقی", {{"300101", "تابلو", "عدد", 2500000, "تابلو", 2}}}};
    in.terms.amount = 27000000;
    // Coefficients work in turn, each on the rounded result before it: 27,443,838 * 1.3 =
    // 35,676,989.4 gives 35,676,989, and that * 0.95 = 33,893,139.55 gives the gross 33,893,140.
    in.terms.coefficients = {{"بالاسری", d("1.3")}, {"ضریب پیمان", d("0.95")}};
    in.terms.additions = {{"مالیات بر ارزش افزوده", d("10")}};
    // These are percentages of the gross. The first 10% cancels the 10% addition (3,389,314 each),
    // so the net is 33,893,140 - 1,694,657 - 4,236,643 = 27,961,840; the last amount is the 12.5%
    // advance recovery, 4,236,642.5 rounded up.
    in.terms.deductions = {{"حسن انجام کار", d("10")}, {"بیمه", d("5")}, {"بدون کسر", d("0")}};
    in.terms.advance_recovery = d("12.5");
    // The last field is the contract quantity, empty where there is none. 999999 is in neither
    // list, so it adds nothing to the totals and lands among the unpriced items.
    in.quantities = {{"010101", "m3", "خاکبرداری", 12.5, 10.0},
                     {"010102", "m3", "حمل", 1.5, std::nullopt},
                     {"020101", "kg", "میلگرد", 100.25, 80.0},
                     {"300101", "عدد", "تابلو", 3, std::nullopt},
                     {"999999", "m2", "کار بی‌بها", 4, std::nullopt}};
    Statement s = statement::draw_up(in);
    // The number and dates are set on the finished statement and move no figure. No previous lines
    // or gross went into the input, so the amounts are those of a first statement although a
    // previous one is named.
    s.number = 3;
    s.through_date = "2023-03-20";
    s.previous_number = 2;
    s.previous_through_date = "2023-02-19";
    return s;
}

ProjectInfo project() {
    ProjectInfo p;
    p.project_name = "مجتمع آفتاب";
    p.contract_number = "۱۴۰۲/۱۲۳";
    p.contractor = "شرکت سازنده";
    p.contractor_representative = "علی رضایی";
    p.consultant = "مهندسین مشاور";
    p.employer = "کارفرمای نمونه";
    return p;
}

// Both fields are text as the sheet's XML stores it: 27,443,838 reads 27443838, and formula is
// empty for a cell that holds a plain value.
struct XlsxCell {
    std::string formula;
    std::string value;
};
// The cells of one sheet of a workbook: formula and stored value by reference.
std::map<std::string, XlsxCell> sheet_cells(const fs::path& file, int sheet) {
    const std::string xml =
        test_support::zip_entry(file, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    std::map<std::string, XlsxCell> cells;
    for (const pugi::xpath_node& n : doc.select_nodes("//c")) {
        const pugi::xml_node c = n.node();
        // Numbers and formula results stand in the v element, inline strings in is/t, so the
        // second is tried when the first is empty. An index into a shared string table would be
        // returned as if it were the value; the label lookups rely on strings stored inline.
        std::string value = c.child("v").text().get();
        if (value.empty())
            value = c.child("is").child("t").text().get();
        cells[c.attribute("r").value()] = {c.child("f").text().get(), value};
    }
    return cells;
}

// The cell in column B beside the label in column A that starts with `label`.
XlsxCell beside(const std::map<std::string, XlsxCell>& cells, const std::string& label) {
    // The map is ordered by reference as text (A1, A10, A2), so of several labels with the same
    // start the first in that order wins. Callers must pass enough of the label to single out a
    // row, as for the net in rials and the net in words.
    for (const auto& [ref, cell] : cells)
        if (ref[0] == 'A' && cell.value.rfind(label, 0) == 0)
            return cells.at("B" + ref.substr(1));
    return {"", "(no " + label + ")"};
}

}  // namespace

TEST(StatementDocuments, AmountsAreWrittenInPersianWords) {
    // A group of zeros is left out (2,000,001 names no thousands), 1000 keeps its leading one, and
    // 3,000,000,000 needs more than 32 bits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "صفر"},
        {7, "هفت"},
        {15, "پانزده"},
        {40, "چهل"},
        {105, "صد و پنج"},
        {1000, "یک هزار"},
        {1250, "یک هزار و دویست و پنجاه"},
        {2000001, "دو میلیون و یک"},
        {27961840, "بیست و هفت میلیون و نهصد و شصت و یک هزار و هشتصد و چهل"},
        {3000000000, "سه میلیارد"},
        {-15, "منفی پانزده"}};
    for (const auto& [value, words] : cases)
        EXPECT_EQ(number_text::persian_words(value), words) << value;
}

TEST(StatementDocuments, ThePriceListReaderReportsBadRowsByNumber) {
    test_support::TempDir dir;
    const fs::path file = dir / "list.xlsx";
    // libxlsxwriter writes the file only in workbook_close, so the reader can run only after the
    // close below has succeeded.
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const char* head[] = {"شماره ردیف", "شرح", "واحد", "بهای واحد", "فصل"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), head[c], nullptr);
    struct Row {
        const char* number;
        const char* rate;  // a text, or a number when it starts with '#'
        const char* chapter;
    };
    const Row rows[] = {{"010101", "#1234567", "عملیات خاکی"},  // row 2
                        {"", "#5", ""},                         // 3: no number
                        {"010102", "12.5", ""},                 // 4: not whole
                        {"010103", "#-3", ""},                  // 5: negative
                        {"010104", "گران", ""},                 // 6: no number
                        {"010105", "#0", ""},                   // 7: zero is a rate
                        {"010101", "#9", ""},                   // 8: duplicate of 2
                        {"010106", "۲٬۵۰۰", "بتن"}};            // 9
    // Rows count from 0 here, with the heading in row 0, while the reader's messages and its row
    // field count from 1: r = 1 is told as row 2.
    lxw_row_t r = 1;
    for (const Row& row : rows) {
        if (*row.number)
            worksheet_write_string(sheet, r, 0, row.number, nullptr);
        worksheet_write_string(sheet, r, 1, "شرح", nullptr);
        worksheet_write_string(sheet, r, 2, "m3", nullptr);
        // A leading # picks a numeric cell, and stod reads from the character after it. Other
        // rates are stored as text, so the reader is tried on both kinds of cell.
        if (row.rate[0] == '#')
            worksheet_write_number(sheet, r, 3, std::stod(row.rate + 1), nullptr);
        else
            worksheet_write_string(sheet, r, 3, row.rate, nullptr);
        if (*row.chapter)
            worksheet_write_string(sheet, r, 4, row.chapter, nullptr);
        ++r;
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const price_list_reader::ReadList read = price_list_reader::read_price_list(file, "ابنیه");
    ASSERT_EQ(read.problems.size(), 5u);
    const char* rows_told[] = {"سطر 3:", "سطر 4:", "سطر 5:", "سطر 6:", "سطر 8:"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NE(read.problems[i].find(rows_told[i]), std::string::npos) << read.problems[i];
    // The message for the duplicate in row 8 also names row 2, where the number first stood; that
    // first entry is the one kept.
    EXPECT_NE(read.problems[4].find("سطر 2)"), std::string::npos) << read.problems[4];
    // Rows 2, 7 and 9 survive, in that order. The last has its rate as text in Persian digits with
    // a thousands separator and still reads 2500.
    ASSERT_EQ(read.list.items.size(), 3u);
    EXPECT_EQ(read.list.items[0].item_no, "010101");  // kept as typed
    EXPECT_EQ(read.list.items[0].rate, 1234567);
    EXPECT_EQ(read.list.items[0].chapter, "عملیات خاکی");
    EXPECT_EQ(read.list.items[1].rate, 0);
    EXPECT_EQ(read.list.items[2].rate, 2500);
    EXPECT_EQ(read.list.items[2].row, 9u);
    // A missing file throws, unlike bad rows, which are collected as problems while the remaining
    // rows are read.
    EXPECT_THROW(price_list_reader::read_price_list(dir / "none.xlsx", "x"),
                 excel_importer::ReadError);
}

TEST(StatementDocuments, TheWorkbookHoldsNumbersAndFormulasOfTheWorkedFigures) {
    test_support::TempDir dir;
    const fs::path file = dir / "statement.xlsx";
    report_generator::generate_statement_excel(statement_fixture(), project(), file);
    const auto summary = sheet_cells(file, 1);
    EXPECT_EQ(beside(summary, "پروژه").value, "مجتمع آفتاب");
    const XlsxCell work = beside(summary, "جمع کارکرد");
    // This is the value stored beside the formula, read without recalculating anything, so figure
    // and formula need separate checks.
    EXPECT_EQ(work.value, "27443838");
    EXPECT_NE(work.formula.find("'ابنیه'!G"), std::string::npos) << work.formula;
    EXPECT_NE(work.formula.find("'تأسیسات برقی'!G"), std::string::npos) << work.formula;
    const XlsxCell overhead = beside(summary, "ضریب بالاسری");
    EXPECT_EQ(overhead.value, "35676989");
    EXPECT_NE(overhead.formula.find("*1.3,0)"), std::string::npos) << overhead.formula;
    EXPECT_EQ(beside(summary, "مبلغ ناخالص تجمعی").value, "33893140");
    EXPECT_EQ(beside(summary, "کسر می‌شود: استهلاک").value, "4236643");
    EXPECT_NE(beside(summary, "کسر می‌شود: استهلاک").formula.find("*12.5/100,0)"),
              std::string::npos);
    const XlsxCell net = beside(summary, "خالص قابل پرداخت (ریال)");
    EXPECT_EQ(net.value, "27961840");
    EXPECT_FALSE(net.formula.empty());
    EXPECT_EQ(beside(summary, "خالص قابل پرداخت به حروف").value,
              "بیست و هفت میلیون و نهصد و شصت و یک هزار و هشتصد و چهل ریال");
    EXPECT_EQ(beside(summary, "مبلغ پیمان").value, "27000000");

    // The first list: its chapters' subtotals and its total are sums.
    const auto building = sheet_cells(file, 2);
    // Subtotals are found by their label in column B and read from column G of the same row. A
    // label that is absent makes operator[] below add an empty cell, which fails the comparison.
    std::map<std::string, XlsxCell> totals;
    for (const auto& [ref, cell] : building)
        if (ref[0] == 'B' && cell.value.rfind("جمع", 0) == 0)
            totals[cell.value] = building.at("G" + ref.substr(1));
    EXPECT_EQ(totals["جمع فصل عملیات خاکی"].value, "15432588");
    EXPECT_EQ(totals["جمع فصل عملیات خاکی"].formula.rfind("SUM(", 0), 0u);
    EXPECT_EQ(totals["جمع فصل بتن"].value, "4511250");
    EXPECT_EQ(totals["جمع فهرست ابنیه"].value, "19943838");
    // Right to left, A4, numbered pages.
    const std::string xml = test_support::zip_entry(file, "xl/worksheets/sheet2.xml");
    // In the sheet's XML, paper size 9 is A4, and &P, escaped here, is the header and footer code
    // for the page number.
    EXPECT_NE(xml.find("rightToLeft=\"1\""), std::string::npos);
    EXPECT_NE(xml.find("paperSize=\"9\""), std::string::npos);
    EXPECT_NE(xml.find("&amp;P"), std::string::npos);
    // The unpriced item has a sheet of its own.
    EXPECT_EQ(sheet_cells(file, 4)["A4"].value, "999999");
}

TEST(StatementDocuments, ThePdfPrintsTheSameFiguresWithSignaturesAndPageNumbers) {
    // This must come before the PDF is generated, since Qt needs a QGuiApplication for its fonts.
    ensure_app();
    test_support::TempDir dir;
    const fs::path file = dir / "statement.pdf";
    report_generator::generate_statement_pdf(statement_fixture(), project(), file);
    // The dash sends the text to standard output. KC normalization folds Arabic presentation
    // forms, which text taken from a PDF may contain, into plain letters; the expected words below
    // get the same treatment.
    QString text =
        QString::fromStdString(test_support::run_command("pdftotext '" + file.string() + "' -"))
            .normalized(QString::NormalizationForm_KC);
    // Direction marks are invisible but would break a substring search if they fell inside a
    // figure or a word.
    text.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]")));
    for (const char* figure : {"27,443,838", "35,676,989", "33,893,140", "4,236,643", "27,961,840",
                               "15,432,588", "19,943,838", "7,500,000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure;
    // Single words are sought rather than phrases, so line breaks in the extracted text do not
    // matter.
    for (const char* words :
         {"خلاصه", "ابنیه", "بدون", "پیمانکار", "مشاور", "کارفرما", "رضایی", "صفحه"})
        EXPECT_TRUE(
            text.contains(QString::fromUtf8(words).normalized(QString::NormalizationForm_KC)))
            << words;
}
