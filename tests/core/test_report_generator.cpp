/*
 * Writes daily, analytical and progress reports as PDF and XLSX and checks the finished files by
 * reading them back with other software. Row builders feed a generator, which writes into the
 * test's temporary folder. An XLSX is then unzipped and parsed into a Workbook, while a PDF goes
 * through poppler's command-line tools, which give its text, word boxes, fonts or a rendered page.
 * The fixture creates the Qt application before its first test, because the PDF and image code
 * runs on Qt. Later tests drive the same generators from row streams to check progress, cancelling
 * and what is left in the folder after a failure.
 */
#include "documents/formats/pdf_document.hpp"
#include "calendar/date_utils.hpp"
#include "documents/reports/report_generator.hpp"
#include "documents/formats/pdf_text_layer.hpp"
#include "documents/reports/progress_documents.hpp"
#include "support/test_support.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using test_support::run_command;

void ensure_app() {
    // QGuiApplication takes argc by reference and needs argc and argv for as long as it lives, so
    // they are static like the application itself. The name is an array because argv wants
    // writable characters, not a string literal.
    static int argc = 1;
    static char name[] = "test_report_generator";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's font cache is gone by the time statics end.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

// ---- reading back an XLSX workbook ----

struct Style {
    // Filled by read_xlsx from the style tables. An attribute absent from the XML reads as an
    // empty string or zero, so an empty field means "not stated in the file", not a default that a
    // spreadsheet program would put in its place.
    std::string font_name;
    double size = 0;
    bool bold = false;
    std::string colour;   // font colour, ARGB
    std::string pattern;  // fill pattern type
    std::string fg, bg;   // fill colours, ARGB
    std::string horizontal, vertical;
    std::string reading_order;  // "2" right to left, "" the context's
    std::string number_format;  // the format code of a custom number format
};

// A cell flattened for comparison. Numbers stay as the text found in the file, so a test compares
// "2.5" with what was really stored and not with a rounded double.
struct Cell {
    std::string type;  // "s" shared string, "n" number, "f" formula, "blank"
    std::string text;  // the string, the number or the formula
    // The result stored beside a formula, which a program shows if it does not recalculate. It is
    // filled for type "f" and empty for the other types.
    std::string cached;
    Style style;
};

// The first worksheet, with its cells keyed by reference such as "H7". A cell that has a style but
// no value is in the map as "blank", while a cell the file does not hold is missing from it; tests
// rely on that difference.
struct Workbook {
    std::string sheet_name;
    std::map<std::string, Cell> cells;
    std::set<std::string> merges;
    std::map<int, double> widths;  // column (1-based) -> width as stored
    bool right_to_left = false;    // the sheet view's direction

    // Throws instead of returning an empty cell, so a layout that has shifted by a row ends the
    // test with the missing reference in the message.
    const Cell& at(const std::string& ref) const {
        const auto it = cells.find(ref);
        if (it == cells.end())
            throw std::runtime_error("no cell " + ref);
        return it->second;
    }
    // For checking that a cell does not exist, where at() would throw. The tests use it to see
    // that nothing follows the last totals row in column A.
    bool has(const std::string& ref) const { return cells.count(ref) != 0; }
};

// load_buffer makes its own copy of the text, so the returned document does not depend on the
// string it was parsed from.
pugi::xml_document parse(const std::string& text) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    return doc;
}

// Reads the parts in the order they depend on each other: texts and styles first, because the
// cells of the sheet hold only positions in those lists. Only sheet1.xml is read, so a second
// worksheet would go unnoticed.
Workbook read_xlsx(const fs::path& file) {
    Workbook book;
    const auto workbook = parse(test_support::zip_entry(file, "xl/workbook.xml"));
    book.sheet_name = workbook.select_node("//sheet").node().attribute("name").value();

    // Texts are either shared (a workbook written with a string table) or
    // inline (written row by row); both read back as "s".
    std::vector<std::string> strings;
    if (const auto shared = test_support::find_zip_entry(file, "xl/sharedStrings.xml"))
        for (const auto& si : parse(*shared).select_nodes("//si"))
            strings.push_back(si.node().child("t").text().get());

    // This document has to stay alive to the end of the function. The nodes collected below are
    // handles into it and not copies, and style_of follows them for each cell.
    const auto styles = parse(test_support::zip_entry(file, "xl/styles.xml"));
    // Document order matters: fontId, fillId and a cell's style number are zero-based positions in
    // these three lists.
    std::vector<pugi::xml_node> fonts, fills, xfs;
    for (auto n : styles.child("styleSheet").child("fonts").children("font"))
        fonts.push_back(n);
    for (auto n : styles.child("styleSheet").child("fills").children("fill"))
        fills.push_back(n);
    // A cell's style number counts within cellXfs. The similar xf entries under cellStyleXfs
    // belong to named styles and would shift the numbering if they were collected too.
    for (auto n : styles.child("styleSheet").child("cellXfs").children("xf"))
        xfs.push_back(n);
    // Holds only formats the workbook defines itself. Built-in formats have an id but no entry
    // here, so a cell using one ends up with an empty number_format.
    std::map<unsigned, std::string> number_formats;
    for (auto n : styles.child("styleSheet").child("numFmts").children("numFmt"))
        number_formats[n.attribute("numFmtId").as_uint()] = n.attribute("formatCode").value();
    // Follows a cell's style number to its xf, and from there to the font, the fill and the number
    // format. The at() calls throw on a position outside the lists, so a workbook with a broken
    // style reference fails the test instead of reading as unstyled.
    auto style_of = [&](int index) {
        Style s;
        const auto xf = xfs.at(static_cast<std::size_t>(index));
        const auto font = fonts.at(xf.attribute("fontId").as_uint());
        s.font_name = font.child("name").attribute("val").value();
        s.size = font.child("sz").attribute("val").as_double();
        // Bold is an element without text, so its presence is what counts.
        s.bold = static_cast<bool>(font.child("b"));
        s.colour = font.child("color").attribute("rgb").value();
        const auto pattern = fills.at(xf.attribute("fillId").as_uint()).child("patternFill");
        s.pattern = pattern.attribute("patternType").value();
        s.fg = pattern.child("fgColor").attribute("rgb").value();
        s.bg = pattern.child("bgColor").attribute("rgb").value();
        s.horizontal = xf.child("alignment").attribute("horizontal").value();
        s.vertical = xf.child("alignment").attribute("vertical").value();
        s.reading_order = xf.child("alignment").attribute("readingOrder").value();
        if (const auto f = number_formats.find(xf.attribute("numFmtId").as_uint());
            f != number_formats.end())
            s.number_format = f->second;
        return s;
    };

    const auto sheet = parse(test_support::zip_entry(file, "xl/worksheets/sheet1.xml"));
    for (const auto& c : sheet.select_nodes("//sheetData/row/c")) {
        const auto node = c.node();
        Cell cell;
        // A cell without the attribute reads as 0, which is the first style of the list, as the
        // format itself defines it.
        cell.style = style_of(node.attribute("s").as_int());
        const std::string t = node.attribute("t").value();
        // The formula is looked for before the type, since a formula cell also carries a value and
        // would otherwise be taken for a plain number.
        if (node.child("f")) {
            cell.type = "f";
            cell.text = node.child("f").text().get();
            cell.cached = node.child("v").text().get();
        } else if (t == "s") {
            cell.type = "s";
            // The value of a shared text is its position in the string table: 0 stands for the
            // first entry of strings. A position past the end throws.
            cell.text = strings.at(node.child("v").text().as_uint());
        } else if (t == "inlineStr") {
            cell.type = "s";
            cell.text = node.child("is").child("t").text().get();
        } else if (node.child("v")) {
            // Reached by any other cell that has a value, whatever its type attribute says, so "n"
            // means neither formula nor text.
            cell.type = "n";
            cell.text = node.child("v").text().get();
        } else {
            // Still entered in the map below, so a test can check the style of an empty cell.
            cell.type = "blank";
        }
        book.cells[node.attribute("r").value()] = cell;
    }
    for (const auto& m : sheet.select_nodes("//mergeCell"))
        book.merges.insert(m.node().attribute("ref").value());
    // The attribute is left out for a left-to-right sheet, and an absent attribute reads as false.
    book.right_to_left = sheet.select_node("//sheetView").node().attribute("rightToLeft").as_bool();
    // One col element may cover a run of columns. With min 2, max 6 and width 18.71, columns 2 to
    // 6 each get 18.71, so a test need not know how the writer grouped them.
    for (const auto& col : sheet.select_nodes("//cols/col"))
        for (int i = col.node().attribute("min").as_int();
             i <= col.node().attribute("max").as_int(); ++i)
            book.widths[i] = col.node().attribute("width").as_double();
    return book;
}

// Column widths are stored with the application's cell padding added.
void expect_widths(const Workbook& book, const std::vector<double>& widths) {
    // Turns the list's zero-based position into a one-based column: the first width, 6, is
    // compared with column 1 and must be stored as about 6.71. A column without a stored width
    // throws; columns beyond the list are not looked at.
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_NEAR(book.widths.at(static_cast<int>(i) + 1), widths[i] + 0.71, 0.01)
            << "column " << i + 1;
}

// ---- reading back a PDF ----

// The PDF's text layer, in compatibility form (presentation forms back to
// letters), without the direction marks that the extractor adds.
QString pdf_text(const fs::path& file, int page = 0) {
    // Page 0 asks for the whole document; a positive number gives pdftotext the same first and
    // last page. The closing "-" sends the text to standard output, where run_command picks it up.
    std::string cmd = "pdftotext";
    if (page > 0)
        cmd += " -f " + std::to_string(page) + " -l " + std::to_string(page);
    cmd += " '" + file.string() + "' -";
    // Words compared with this text need the same normalisation, which expect_words applies. A
    // test that wants to know which characters the file really holds must run pdftotext itself,
    // because this step hides presentation forms.
    QString text =
        QString::fromStdString(run_command(cmd)).normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E]")));
    return text;
}

// Takes the number from the "Pages:" line of pdfinfo. Without such a line the capture is empty and
// stoi throws, so an unreadable PDF does not pass as one with zero pages. The match points into
// info, which is why the output is kept in a variable.
int pdf_pages(const fs::path& file) {
    const std::string info = run_command("pdfinfo '" + file.string() + "'");
    std::smatch m;
    std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"));
    return std::stoi(m[1]);
}

// "portrait A4" or "landscape A4" from the size of the first page.
std::string pdf_page_kind(const fs::path& file) {
    const std::string info = run_command("pdfinfo '" + file.string() + "'");
    std::smatch m;
    // When the page is not A4 the whole pdfinfo output is returned, so the failing comparison
    // prints the size that was found.
    if (!std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\(A4\\)")))
        return info;
    // A width below the height is portrait: about 595 x 842 points gives "portrait A4" and 842 x
    // 595 gives "landscape A4".
    return std::string(std::stod(m[1]) < std::stod(m[2]) ? "portrait" : "landscape") + " A4";
}

// The text layer keeps the zero-width non-joiner of a word as typed.
QString without_non_joiner(QString text) { return text; }

// Every word of `text` is found, with all its letters, in the text layer.
// Punctuation is left out: where the extractor puts a neutral mark next to
// right-to-left words is its own guess.
void expect_words(const QString& layer, const std::string& text) {
    QString words = without_non_joiner(QString::fromStdString(text));
    // Marks become spaces, not nothing, so words joined by one are looked up separately: "(a-b)"
    // gives "a" and "b". A hyphenated date is therefore checked only by its parts, and tests that
    // need it whole use the word boxes.
    words.replace(QRegularExpression(QStringLiteral("[:|()\\-]")), QStringLiteral(" "));
    // Each word is searched anywhere in the layer, also inside longer words, so neither order nor
    // number of occurrences is checked. Use line_with or count where those matter.
    for (const QString& word : words.split(' ', Qt::SkipEmptyParts))
        EXPECT_TRUE(layer.contains(word.normalized(QString::NormalizationForm_KC)))
            << word.toStdString();
}

// The extracted line holding `phrase`.
QString line_with(const QString& layer, const char* phrase) {
    // The first matching line wins. When there is none an empty string comes back, and a following
    // contains() check fails rather than throws.
    for (const QString& line : layer.split('\n'))
        if (line.contains(without_non_joiner(QString::fromUtf8(phrase))))
            return line;
    return {};
}

// Words of the first page with their boxes (points from the top left).
struct PageWord {
    // The text is UTF-8 here, for matching with std::regex; Word below holds a QString and the
    // page number as well.
    std::string text;
    double x_min, y_min, x_max, y_max;
};
// Parses the word list that pdftotext writes with -bbox. The right-to-left mark is taken out of
// each word, as it would keep a date or number from matching its pattern in full. Character
// entities are left as they are.
std::vector<PageWord> first_page_words(const fs::path& file) {
    const std::string html = run_command("pdftotext -f 1 -l 1 -bbox '" + file.string() + "' -");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PageWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({std::regex_replace(std::string((*it)[5]), std::regex("\u200F"), ""),
                         std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}

// The topmost (or the lowest) word matching `pattern`.
PageWord word_matching(const std::vector<PageWord>& words, const std::string& pattern,
                       bool lowest = false) {
    // Keeps a pointer while searching and returns a copy, so the result outlives the list. The
    // pattern has to match the whole word, and of two words at the same height the earlier one in
    // the list is kept.
    const PageWord* found = nullptr;
    for (const PageWord& w : words)
        if (std::regex_match(w.text, std::regex(pattern)) &&
            (!found || (lowest ? w.y_min > found->y_min : w.y_min < found->y_min)))
            found = &w;
    // A missing word throws with its pattern, since a default box at 0, 0 could satisfy a position
    // check by accident.
    if (!found)
        throw std::runtime_error("no word " + pattern);
    return *found;
}

// One word of the text layer with its box in points from the page's top
// left corner.
struct Word {
    QString text;
    // Counted from 1, as pdf_words numbers them.
    int page = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Like first_page_words, but over the whole document and with page numbers, for checks of margins
// and of content that runs over several pages.
std::vector<Word> pdf_words(const fs::path& file) {
    const QString html =
        QString::fromStdString(run_command("pdftotext -bbox '" + file.string() + "' -"));
    static const QRegularExpression word_re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = 0;
    // The piece before the first page tag is the head of the output and holds no words. It takes
    // number 0, so the words of the first page get page 1.
    for (const QString& part : html.split(QStringLiteral("<page "))) {
        for (auto it = word_re.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(5).remove(QChar(0x200F)), page, m.captured(1).toDouble(),
                             m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble()});
        }
        ++page;
    }
    return words;
}

// ---- rows ----

database::ReportRow report_row(double quantity, std::string description = "بتن ریزی") {
    // A row with its fields filled, from which tests clear or change what they are about. The
    // Gregorian date has to come out of the writers as the Jalali 1402/05/15, and the user id is a
    // text of digits that must stay a text.
    database::ReportRow r;
    r.report_date = "2023-08-06";
    r.area = "ناحیه شمالی";
    r.main = "ابنیه";
    r.submain1 = "پی";
    r.submain2 = "پرده";
    r.description1 = std::move(description);
    r.unit = "مترمکعب";
    r.quantity = quantity;
    r.contract_no = "ق-۱۲";
    r.user_id = "7";
    r.remark = "نظر";
    return r;
}

// The area may be missing or empty; the writers are expected to show both as the same "no area"
// label.
database::AnalyticalRow analytical_row(std::optional<std::string> area, double total,
                                       std::int64_t count) {
    database::AnalyticalRow r;
    r.area = std::move(area);
    r.description1 = "خاکبرداری با ماشین";
    r.unit = "مترمکعب";
    r.total_quantity = total;
    r.report_count = count;
    return r;
}

// SetUpTestSuite runs once, before the first test of the suite, so the Qt application exists by
// the time a writer needs fonts.
class ReportDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_app(); }
    // googletest builds a new fixture object for each test, so each gets an empty folder and the
    // tests can use the same file names.
    test_support::TempDir dir_;
};

// ---- date-range XLSX ----

TEST_F(ReportDocuments, ExcelReportLayoutTotalsAndStyles) {
    // The middle row has neither remark nor area, which shows below as blank cells in row 5
    // between two filled rows.
    auto empty_remark = report_row(10);
    empty_remark.remark.reset();
    empty_remark.area.reset();
    const std::vector<database::ReportRow> rows = {report_row(2.5), empty_remark, report_row(0.5)};
    const fs::path file = dir_ / "r.xlsx";
    report_generator::generate_excel_report(rows, "1402-05-01", "1402-05-31", file, "ناحیه شمالی");

    const Workbook book = read_xlsx(file);
    EXPECT_EQ(book.sheet_name, "گزارش روزانه پروژه");
    EXPECT_TRUE(book.right_to_left);
    expect_widths(book, {6, 18, 18, 18, 18, 18, 30, 12, 14, 18, 16, 20});
    EXPECT_EQ(book.merges, (std::set<std::string>{"A1:L1", "A2:L2"}));
    // The two spaces inside the title are part of the expected text; the comparison is exact.
    EXPECT_EQ(book.at("A1").text, "گزارش روزانه  پروژه - ناحیه: ناحیه شمالی");
    EXPECT_EQ(book.at("A1").style.size, 14);
    EXPECT_TRUE(book.at("A1").style.bold);
    EXPECT_EQ(book.at("A1").style.horizontal, "center");
    // The dates read left to right inside the Persian line.
    EXPECT_EQ(book.at("A2").text, "بازه زمانی: \u20661402-05-01\u2069 تا \u20661402-05-31\u2069");
    EXPECT_EQ(book.at("A2").style.size, 11);
    // Sentences read right to left as a whole; data cells by their first
    // strong letter.
    for (const char* ref : {"A1", "A2", "A3", "G3", "G7", "G8"})
        EXPECT_EQ(book.at(ref).style.reading_order, "2") << ref;
    for (const char* ref : {"A4", "D4", "G4", "I4"})
        EXPECT_EQ(book.at(ref).style.reading_order, "") << ref;

    const char* headers[] = {"ردیف",     "تاریخ",         "ناحیه",       "Main",
                             "Submain1", "Submain2",      "شرح کار",     "واحد",
                             "مقدار",    "شماره قرارداد", "شناسه کاربر", "Remark"};
    // Twelve columns, A to L, so one letter built from 'A' + c is enough. Row 3 is the header,
    // after the title and the range line.
    for (int c = 0; c < 12; ++c) {
        const Cell& h = book.at(std::string(1, static_cast<char>('A' + c)) + "3");
        EXPECT_EQ(h.text, headers[c]);
        EXPECT_EQ(h.style.font_name, "Arial");
        EXPECT_TRUE(h.style.bold);
        EXPECT_EQ(h.style.size, 10);
        EXPECT_EQ(h.style.colour, "FFFFFFFF");
        EXPECT_EQ(h.style.pattern, "solid");
        EXPECT_EQ(h.style.fg, "FF2C3E50");
        EXPECT_EQ(h.style.bg, "FF2C3E50");
        EXPECT_EQ(h.style.vertical, "center");
    }

    // Data starts in row 4. The running number is a real number, while the date is a text, because
    // a Jalali date has no spreadsheet date value.
    EXPECT_EQ(book.at("A4").type, "n");
    EXPECT_EQ(book.at("A4").text, "1");
    EXPECT_EQ(book.at("B4").text, "1402/05/15");
    EXPECT_EQ(book.at("B4").type, "s");
    EXPECT_EQ(book.at("I4").text, "2.5");
    EXPECT_EQ(book.at("I5").text, "10");
    // An empty field still gets a cell with its style. If the writer skipped it, at() would throw
    // here and the row would have a gap in its formatting.
    EXPECT_EQ(book.at("C5").type, "blank");
    EXPECT_EQ(book.at("L5").type, "blank");
    EXPECT_EQ(book.at("L5").style.size, 9);
    EXPECT_EQ(book.at("L5").style.horizontal, "center");
    EXPECT_EQ(book.at("K4").text, "7");
    EXPECT_EQ(book.at("K4").type, "s");

    // Three rows fill 4 to 6, so the sum stands in row 7 and the count in row 8. The sum is in
    // column H, although the quantities it adds are in column I.
    EXPECT_EQ(book.at("G7").text, "جمع کل:");
    EXPECT_EQ(book.at("H7").type, "f");
    EXPECT_EQ(book.at("H7").text, "SUM(I4:I6)");
    // The writer stores the result itself: 2.5 + 10 + 0.5 = 13. Without it a program that does not
    // recalculate would show no total.
    EXPECT_EQ(book.at("H7").cached, "13");
    EXPECT_TRUE(book.at("H7").style.bold);
    EXPECT_EQ(book.at("G8").text, "تعداد کل گزارش‌ها:");
    EXPECT_EQ(book.at("H8").text, "3");
    EXPECT_EQ(book.at("H8").type, "n");
    EXPECT_FALSE(book.has("A9"));
}

// The range line as LibreOffice lays it out: right to left, the start date
// right of the end date (it read "1403/12/29 بازه زمانی: 1403/01/01 تا").
TEST_F(ReportDocuments, LibreOfficeReadsTheWorkbooksRangeLineRightToLeft) {
    if (!test_support::has_libreoffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path file = dir_ / "range.xlsx";
    report_generator::generate_excel_report({report_row(2.5)}, "1403-01-01", "1403-12-29", file);
    const fs::path pdf = test_support::libreoffice_pdf(file);
    // The merged line spans the sheet's pages; it is printed on one of them.
    const std::vector<Word> words = pdf_words(pdf);
    // Finds the first word with exactly this text and returns a copy. The throw names the word
    // that LibreOffice did not print or has broken apart.
    const auto find = [&](const char* text) {
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
        if (it == words.end())
            throw std::runtime_error(std::string("no word ") + text);
        return *it;
    };
    const Word start = find("1403-01-01");
    const Word end = find("1403-12-29");
    // Positions compare only within one page and one line, so both are checked before the order:
    // the end date must finish left of where the start date begins.
    EXPECT_EQ(start.page, end.page);
    EXPECT_NEAR(start.y0, end.y0, 1);
    EXPECT_LT(end.x1, start.x0);
}

// Texts that look like a formula or a number must be stored as strings, or a spreadsheet would
// calculate or reformat what a user typed. The range texts are not dates here and must be accepted
// as they are.
TEST_F(ReportDocuments, ExcelTextsStayTextAndTitleHasNoAreaWhenEmpty) {
    auto row = report_row(12);
    row.remark = "=SUM(A1:A2)";
    row.main = "42";
    const fs::path file = dir_ / "t.xlsx";
    report_generator::generate_excel_report({row}, "همه", "همه", file);
    const Workbook book = read_xlsx(file);
    EXPECT_EQ(book.at("A1").text, "گزارش روزانه  پروژه");
    EXPECT_EQ(book.at("L4").type, "s");
    EXPECT_EQ(book.at("L4").text, "=SUM(A1:A2)");
    EXPECT_EQ(book.at("D4").type, "s");
    EXPECT_EQ(book.at("I4").text, "12");
    // With a single row the range begins and ends at the same cell, the smallest case of the sum.
    EXPECT_EQ(book.at("H5").text, "SUM(I4:I4)");
    EXPECT_EQ(book.at("H5").cached, "12");
}

// ---- analytical XLSX ----

TEST_F(ReportDocuments, AnalyticalExcelWithSummaryAndFilledTotals) {
    // The three areas are a name, a missing value and an empty text. The quantities add up to
    // 1234.5 + 10 + 0.25 = 1244.75, the figure expected in the summary line and in the totals row.
    const std::vector<database::AnalyticalRow> rows = {analytical_row("الف", 1234.5, 3),
                                                       analytical_row(std::nullopt, 10, 1),
                                                       analytical_row("", 0.25, 2)};
    // The first, second and fourth values appear in the line in A3: 3 items, a total of 1,244.75
    // and 2 areas. The 6 is not part of the expected line.
    database::AnalyticalSummary summary{3, 1244.75, 6, 2};
    const fs::path file = dir_ / "a.xlsx";
    report_generator::generate_analytical_excel(rows, summary, "1402-05-01", "1402-05-31", file,
                                                "الف");

    const Workbook book = read_xlsx(file);
    EXPECT_EQ(book.sheet_name, "گزارش تحلیلی");
    EXPECT_TRUE(book.right_to_left);
    expect_widths(book, {6, 18, 35, 14, 12, 16});
    EXPECT_EQ(book.merges, (std::set<std::string>{"A1:F1", "A2:F2", "A3:F3"}));
    EXPECT_EQ(book.at("A1").text,
              "گزارش تحلیلی پروژه - جمع‌بندی شرح کار (ناحیه: "
              "الف)");
    EXPECT_EQ(
        book.at("A3").text,
        "تعداد آیتم‌ها: 3 | جمع کل مقدار: 1,244.75 | تعداد نواحی: "
        "2");
    EXPECT_EQ(book.at("A3").style.size, 10);
    EXPECT_FALSE(book.at("A3").style.bold);
    for (const char* ref : {"A1", "A2", "A3", "D8"})
        EXPECT_EQ(book.at(ref).style.reading_order, "2") << ref;
    EXPECT_EQ(book.at("A4").text, "ردیف");
    EXPECT_EQ(book.at("F4").text, "مقدار کل");
    EXPECT_EQ(book.at("F4").style.fg, "FF2C3E50");
    EXPECT_EQ(book.at("B5").text, "الف");
    // B6 comes from the missing area and B7 from the empty one; both read the same.
    EXPECT_EQ(book.at("B6").text, "بدون ناحیه");
    EXPECT_EQ(book.at("B7").text, "بدون ناحیه");
    EXPECT_EQ(book.at("E5").text, "3");
    EXPECT_EQ(book.at("F5").text, "1234.5");
    EXPECT_EQ(book.at("F7").text, "0.25");

    EXPECT_EQ(book.at("D8").text, "جمع کل:");
    // The total here is a plain number and not a formula as in the date-range workbook.
    EXPECT_EQ(book.at("F8").type, "n");
    EXPECT_EQ(book.at("F8").text, "1244.75");
    EXPECT_TRUE(book.at("F8").style.bold);
    // The fill must cover the whole totals row, including cells without a value, or the band would
    // show holes.
    for (const char* ref : {"A8", "B8", "C8", "D8", "E8", "F8"}) {
        EXPECT_EQ(book.at(ref).style.pattern, "solid") << ref;
        EXPECT_EQ(book.at(ref).style.fg, "FFECF0F1") << ref;
        EXPECT_EQ(book.at(ref).style.bg, "FFECF0F1") << ref;
    }
    EXPECT_FALSE(book.has("A9"));
}

// Without a summary there is no third title line, so the header moves up from row 4 to row 3 and
// only two rows are merged. Two data rows then fill 4 and 5, and the total, 1234.5 + 10, lands in
// F6.
TEST_F(ReportDocuments, AnalyticalExcelWithoutSummaryStartsHeaderOnRowThree) {
    const fs::path file = dir_ / "b.xlsx";
    report_generator::generate_analytical_excel(
        {analytical_row("ب", 1234.5, 1), analytical_row("ب", 10, 1)}, std::nullopt, "a", "b", file);
    const Workbook book = read_xlsx(file);
    EXPECT_EQ(book.at("A1").text,
              "گزارش تحلیلی پروژه - جمع‌بندی شرح کار");
    EXPECT_EQ(book.merges, (std::set<std::string>{"A1:F1", "A2:F2"}));
    EXPECT_EQ(book.at("A3").text, "ردیف");
    EXPECT_EQ(book.at("A4").text, "1");
    EXPECT_EQ(book.at("F6").text, "1244.5");
}

TEST_F(ReportDocuments, ExcelWritersCutOverlongTextsAndKeepOutControlCharacters) {
    // 40,000 letters exceed the 32,767 characters a spreadsheet cell may hold. The letter takes
    // two bytes in UTF-8, so a cut that counted bytes would give another length.
    std::string huge;
    for (int i = 0; i < 40000; ++i)
        huge += "ب";
    auto row = report_row(1, huge);
    // A vertical tab is not allowed in XML 1.0, and a file holding one could not be opened. The
    // writers are expected to put a space in its place.
    row.area = "ناحیه\v۱";
    auto arow = analytical_row("ناحیه\v۱", 1, 1);
    arow.description1 = huge;
    // Pairs a writer with the cells where its first data row keeps the area and the description,
    // since the two layouts have them in different columns.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;
        const char* area_cell;
        const char* description_cell;
    };
    const Case cases[] = {
        {"date-range",
         [&](const fs::path& f) { report_generator::generate_excel_report({row}, "a", "b", f); },
         "C4", "G4"},
        {"analytical",
         [&](const fs::path& f) {
             report_generator::generate_analytical_excel({arow}, std::nullopt, "a", "b", f);
         },
         "B4", "C4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / (std::string(c.name) + ".xlsx");
        ASSERT_NO_THROW(c.write(file));
        const Workbook book = read_xlsx(file);
        EXPECT_EQ(book.at(c.area_cell).text, "ناحیه ۱");
        // Converted to QString because the limit is counted in UTF-16 units. The expected text is
        // 32,766 letters and one ellipsis, 32,767 in all.
        const QString description = QString::fromStdString(book.at(c.description_cell).text);
        EXPECT_EQ(description.size(), 32767);
        EXPECT_TRUE(description.endsWith(QChar(0x2026)));
    }
}

// ---- PDFs ----

TEST_F(ReportDocuments, PdfReportTotalsTitleAndEmbeddedFont) {
    // This row has no area, so in the second document below any sign of one could come only from
    // the title.
    auto twelve = report_row(12);
    twelve.area.reset();
    const std::vector<database::ReportRow> rows = {report_row(2.5), report_row(10), report_row(0.5),
                                                   twelve};
    const fs::path file = dir_ / "r.pdf";
    report_generator::generate_pdf_report({rows[0], rows[1], rows[2]}, "1402-05-01", "1402-05-31",
                                          file, "ناحیه شمالی");
    const QString text = pdf_text(file);
    expect_words(text, "گزارش پروژه - ناحیه: ناحیه شمالی");
    EXPECT_TRUE(line_with(text, "جمع کل مقدار").contains("13.00")) << text.toStdString();
    EXPECT_TRUE(line_with(text, "تعداد کل گزارش‌ها").contains("3"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("1402/05/15"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("تولید شده در")));
    // The time of writing with its Jalali date.
    const std::string today = date_utils::get_today_jalali();
    EXPECT_TRUE(
        line_with(text, "تولید شده در").contains(QString::fromStdString(today.substr(0, 4) + "/")))
        << line_with(text, "تولید شده در").toStdString();
    EXPECT_EQ(pdf_pages(file), 1);
    EXPECT_EQ(pdf_page_kind(file), "portrait A4");

    const std::string fonts = run_command("pdffonts '" + file.string() + "'");
    EXPECT_NE(fonts.find("Vazirmatn"), std::string::npos);
    // The "yes" after the type and encoding columns is pdffonts' mark for an embedded font. The
    // search is not anchored, so a subset prefix before the font name does no harm.
    EXPECT_TRUE(
        std::regex_search(fonts, std::regex("Vazirmatn\\S*\\s+CID TrueType\\s+\\S+\\s+yes")))
        << fonts;

    const fs::path plain = dir_ / "p.pdf";
    report_generator::generate_pdf_report({twelve}, "a", "b", plain);
    const QString plain_text = pdf_text(plain);
    EXPECT_TRUE(plain_text.contains("12.00"));
    // A long sum reads with thousands separators and two decimals.
    const fs::path sum = dir_ / "sum.pdf";
    // 1435979.856 + 1 = 1435980.856, which rounds to 1,435,980.86 in the total, while the row
    // itself reads 1,435,979.86. The two figures differ, so neither check can be met by the
    // other's text.
    report_generator::generate_pdf_report({report_row(1435979.856), report_row(1)}, "a", "b", sum);
    EXPECT_TRUE(line_with(pdf_text(sum), "جمع کل مقدار").contains("1,435,980.86"));
    EXPECT_TRUE(pdf_text(sum).contains("1,435,979.86"));
    // The column header also holds the word for area, but without a colon; the form with the colon
    // belongs to the title with an area.
    EXPECT_FALSE(plain_text.contains(QString::fromUtf8("ناحیه شمالی")));
    EXPECT_FALSE(plain_text.contains(QString::fromUtf8("ناحیه:")));
}

// The text layer holds ordinary Persian letters, as typed: a search for
// "گزارش" finds the title, and no presentation form is left to copy.
TEST_F(ReportDocuments, PdfTextIsOrdinaryPersianLetters) {
    const fs::path file = dir_ / "letters.pdf";
    report_generator::generate_pdf_report({report_row(2.5, "لایه‌ها")}, "1402-05-01",
                                          "1402-05-31", file);
    // Read without pdf_text, whose normalisation would turn presentation forms back into letters
    // and make the check below pass in any case.
    const QString raw = QString::fromStdString(run_command("pdftotext '" + file.string() + "' -"));
    EXPECT_TRUE(raw.contains(QString::fromUtf8("گزارش پروژه"))) << raw.toStdString();
    EXPECT_TRUE(raw.contains(QString::fromUtf8("لایه")))
        << raw.toStdString();  // lam-alef as two letters
    for (const QChar c : raw) {
        // The two ranges are Unicode's Arabic Presentation Forms A and B, the shaped glyph forms
        // that a search for ordinary letters does not find.
        const char16_t u = c.unicode();
        EXPECT_FALSE((u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
            << std::hex << int(u);
    }
}

// Covers the kinds of entry a character map can have: single characters, a range with a list of
// targets and a range with one starting target. Entries that hold no presentation form must come
// out unchanged.
TEST(PdfTextLayer, PresentationFormsInEveryKindOfEntryBecomeLetters) {
    const std::string cmap =
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
        "2 beginbfchar\n<0003> <FEFB>\n<0004> <0041>\nendbfchar\n"
        "3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0002> [<FE8D> <0031>]\n<0005> <0006> "
        "<FE8D>\nendbfrange\n";
    // FEFB, the joined lam-alef, becomes two letters in one entry. The range 0005 to 0006 starts
    // at FE8D and so means FE8D and FE8E, which are both alef; consecutive codes cannot say "the
    // same letter twice", so the range is written out as a list.
    EXPECT_EQ(report_generator::detail::letters_cmap(cmap),
              "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
              "2 beginbfchar\n<0003> <06270644>\n<0004> <0041>\nendbfchar\n"  // visual order
              "3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0002> [<0627> <0031> ]\n"
              "<0005> <0006> [<0627> <0627> ]\nendbfrange\n");  // alef isolated, then final
}

// Descriptions long enough to wrap in their column, over enough rows for at least three pages, so
// both line breaks inside cells and page breaks between rows are met.
TEST_F(ReportDocuments, LongPdfReportRepeatsHeaderAndKeepsEveryLetter) {
    std::vector<database::ReportRow> rows;
    for (int i = 0; i < 120; ++i) {
        auto row = report_row(
            i + 0.5,
            "اجرای بتن ریزی پی ساختمان اصلی با بتن C25 و پرکردن درزها (مرحله دوم) طبق نقشه شماره " +
                std::to_string(i + 1));
        row.remark.reset();
        rows.push_back(row);
    }
    const fs::path file = dir_ / "long.pdf";
    report_generator::generate_pdf_report(rows, "1402-05-01", "1402-05-31", file);
    const int pages = pdf_pages(file);
    ASSERT_GT(pages, 2);

    // Checks the header page by page, since a search over the whole text would be satisfied by the
    // first page alone.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdf_text(file, page);
        SCOPED_TRACE("page " + std::to_string(page));
        expect_words(
            text,
            "ردیف تاریخ ناحیه Main Sub1 Sub2 شرح کار واحد مقدار شماره قرارداد شناسه کاربر Remark");
    }

    const QString all = pdf_text(file);
    for (const auto& row : rows) {
        expect_words(all, row.main + " " + row.submain1 + " " + row.submain2 + " " + row.unit);
        // Takes the description up to its bracket. The cut is a byte position, which is harmless
        // in UTF-8 because the bracket is a single ASCII byte. The words inside the brackets are
        // checked separately below.
        expect_words(all, row.description1.substr(0, row.description1.find('(')));
    }
    expect_words(all, "مرحله دوم");
    // The wrapped description reads from its first line to its last.
    const auto first = all.indexOf(QString::fromUtf8("اجرای بتن"));
    // Each search begins at the previous hit, so all three positions belong to one reading of the
    // text from there on. A phrase that is not found gives -1 and fails the comparisons.
    const auto middle = all.indexOf(QString::fromUtf8("درزها"), first);
    const auto last = all.indexOf(QString::fromUtf8("نقشه"), middle);
    EXPECT_LT(first, middle);
    EXPECT_LT(middle, last);
    EXPECT_TRUE(line_with(all, "تعداد کل گزارش‌ها").contains("120"));
}

// Fills met walking down one column of the rendered first page.
std::vector<QRgb> fills_down(const fs::path& pdf, int x, const std::set<QRgb>& wanted,
                             const fs::path& dir) {
    // At 72 dots per inch a pixel is a point, so x can be given in the page coordinates of the
    // layout. With -singlefile the picture is called page.png, without a page number in its name.
    run_command("pdftoppm -png -r 72 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                (dir / "page").string() + "'");
    const QImage image(QString::fromStdString((dir / "page.png").string()));
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        // pixel() returns the alpha value in the top byte; it is masked off because the wanted
        // colours are given as plain RGB.
        const QRgb c = image.pixel(x, y) & 0xFFFFFF;
        // Colours not asked for, such as blended edges, are skipped, and a run of one colour is
        // noted once. The result is the order of the bands and says nothing about their height.
        if (wanted.count(c) && (seen.empty() || seen.back() != c))
            seen.push_back(c);
    }
    return seen;
}

TEST_F(ReportDocuments, PdfRowBackgroundsAlternateFromLightGrey) {
    std::vector<database::ReportRow> rows(4, report_row(1));
    // An empty Remark cell leaves no letters in the column that is sampled.
    for (auto& r : rows)
        r.remark.reset();
    const fs::path file = dir_ / "fills.pdf";
    report_generator::generate_pdf_report(rows, "a", "b", file);
    // The Remark column (empty cells) lies at 40 + 7.6 + 440 .. +60 pt.
    const auto seen = fills_down(file, 515, {0x2C3E50, 0xECF0F1, 0xFFFFFF}, dir_.path());
    // From the top: margin, header, then light, white, light for the first three rows. The fourth
    // row is white and runs into the blank page below it, so the two give a single last entry.
    const std::vector<QRgb> expected = {0xFFFFFF, 0x2C3E50, 0xECF0F1, 0xFFFFFF, 0xECF0F1, 0xFFFFFF};
    EXPECT_EQ(seen, expected);
}

TEST_F(ReportDocuments, AnalyticalPdfIsLandscapeWithTotalsRow) {
    // The quantities add up to 1,244.50, the figure passed in the summary, and the second row has
    // no area so that the label for it is printed.
    const std::vector<database::AnalyticalRow> rows = {analytical_row("ناحیه پ", 1234.5, 3),
                                                       analytical_row(std::nullopt, 10, 1)};
    const fs::path file = dir_ / "a.pdf";
    report_generator::generate_analytical_pdf(rows, database::AnalyticalSummary{2, 1244.5, 4, 1},
                                              "1402-05-01", "1402-05-31", file, "ناحیه پ");
    EXPECT_EQ(pdf_page_kind(file), "landscape A4");
    const QString text = pdf_text(file);
    expect_words(
        text, "گزارش تحلیلی پروژه - جمع‌بندی شرح کار ناحیه پ");
    expect_words(
        text,
        "تعداد آیتم‌ها: | جمع کل مقدار: 1,244.50 | تعداد نواحی:");
    expect_words(text, "ردیف ناحیه شرح کار واحد تعداد ثبت مقدار کل بدون ناحیه جمع کل:");
    // Once in the summary line and once in the totals row. The document without a summary, further
    // down, has it once.
    EXPECT_EQ(text.count(QString::fromUtf8("1,244.50")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("1,234.50"));
    EXPECT_TRUE(text.contains("10.00"));

    const fs::path bare = dir_ / "b.pdf";
    report_generator::generate_analytical_pdf(rows, std::nullopt, "a", "b", bare);
    const QString bare_text = pdf_text(bare);
    EXPECT_FALSE(
        bare_text.contains(without_non_joiner(QString::fromUtf8("تعداد آیتم‌ها"))));
    EXPECT_FALSE(bare_text.contains(QString::fromUtf8("(ناحیه")));
    EXPECT_EQ(bare_text.count(QString::fromUtf8("1,244.50")), 1);
}

// Quantities of two units: each unit's sum follows the totals the layouts
// have (under the count in the date-range report, under the totals row in
// the analytical one), in the units' order; one unit adds nothing.
TEST_F(ReportDocuments, PdfsFollowTheirTotalsWithEachUnitsSum) {
    // The order of the rows is deliberate for the check: cubic metres come first in the data, yet
    // the line for "kg" is expected first. The units' order is thus not that of their first
    // appearance.
    auto kilos = report_row(1234.5);
    kilos.unit = "kg";
    const std::vector<database::ReportRow> rows = {report_row(2.5), kilos, report_row(10)};
    const fs::path range = dir_ / "units.pdf";
    report_generator::generate_pdf_report(rows, "1402-05-01", "1402-05-31", range);
    const QString text = pdf_text(range);
    EXPECT_TRUE(line_with(text, "جمع کل مقدار").contains("1,247.00")) << text.toStdString();
    // The lines under the count, one a unit.
    const QStringList lines = text.split('\n');
    const auto count_line = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(
            without_non_joiner(QString::fromUtf8("تعداد کل گزارش‌ها")));
    });
    // Stops the test when fewer than two lines follow the count, because the next statement reads
    // both.
    ASSERT_LT(count_line + 2, lines.end()) << text.toStdString();
    // Cubic metres give 2.5 + 10 = 12.50 and kilograms 1,234.50; together they are the 1,247.00 of
    // the overall total.
    for (const auto& [line, words] :
         {std::pair{count_line[1], QStringList{"جمع واحد", "kg", "1,234.50"}},
          std::pair{count_line[2], QStringList{"جمع واحد", "مترمکعب", "12.50"}}})
        for (const QString& word : words)
            EXPECT_TRUE(line.contains(word))
                << line.toStdString() << " lacks " << word.toStdString();

    // 1234.5 + 10 = 1,244.50 in cubic metres and 7.25 in tonnes make 1,251.75. The figure 7.25
    // appears twice, in its own row and as its unit's sum, while 1,244.50 appears only as a sum.
    auto tonnes = analytical_row("ناحیه پ", 7.25, 1);
    tonnes.unit = "t";
    const fs::path analytical = dir_ / "units-analytical.pdf";
    report_generator::generate_analytical_pdf(
        {analytical_row("ناحیه پ", 1234.5, 3), tonnes, analytical_row(std::nullopt, 10, 1)},
        std::nullopt, "a", "b", analytical);
    const QString rows_text = pdf_text(analytical);
    // The totals row, then a row a unit: "t" sums the one group of 7.25.
    EXPECT_EQ(rows_text.count(QString::fromUtf8("1,251.75")), 1) << rows_text.toStdString();
    EXPECT_EQ(rows_text.count(QString::fromUtf8("جمع واحد")), 2);
    EXPECT_EQ(rows_text.count(QString::fromUtf8("1,244.50")), 1);
    EXPECT_EQ(rows_text.count(QString::fromUtf8("7.25")), 2);
    EXPECT_LT(rows_text.indexOf(QString::fromUtf8("1,251.75")),
              rows_text.indexOf(QString::fromUtf8("جمع واحد")));

    const fs::path one_unit = dir_ / "one-unit.pdf";
    report_generator::generate_pdf_report({report_row(2.5), report_row(10)}, "a", "b", one_unit);
    // Overwrites the two-unit document of the same name, so the loop below reads the new one.
    report_generator::generate_analytical_pdf({analytical_row("ناحیه پ", 1234.5, 3)}, std::nullopt,
                                              "a", "b", analytical);
    for (const fs::path& file : {one_unit, analytical})
        EXPECT_FALSE(pdf_text(file).contains(QString::fromUtf8("جمع واحد"))) << file;
}

TEST_F(ReportDocuments, PdfsDrawTheChartSymbolAndKeepDatesInOrder) {
    const fs::path file = dir_ / "s.pdf";
    report_generator::generate_analytical_pdf({analytical_row("x", 1234.5, 3)},
                                              database::AnalyticalSummary{1, 1234.5, 3, 1},
                                              "1402-05-01", "1402-05-31", file);
    // The chart symbol is taken from a second font, which must be embedded like the main one or
    // other machines would show an empty box.
    const std::string fonts = run_command("pdffonts '" + file.string() + "'");
    EXPECT_TRUE(std::regex_search(fonts, std::regex("Symbola\\S*\\s+CID TrueType\\s+\\S+\\s+yes")))
        << fonts;

    // An emoji newer than the symbol font is placed as a picture of the
    // colour emoji font's glyph.
    const fs::path range_report = dir_ / "r.pdf";
    report_generator::generate_pdf_report({report_row(1, "بتن 🥰")}, "1402-05-01",
                                          "1402-05-31", range_report);
    const std::string images = run_command("pdfimages -list '" + range_report.string() + "'");
    EXPECT_NE(images.find(" image "), std::string::npos) << images;
    for (const fs::path& pdf : {file, range_report}) {
        SCOPED_TRACE(pdf.filename().string());
        const auto words = first_page_words(pdf);
        // The range line reads right to left: the start date right of the
        // end date, each whole; the time line's date stands left of its time.
        EXPECT_LT(word_matching(words, "1402-05-31").x_max,
                  word_matching(words, "1402-05-01").x_min);
        // The lowest match is wanted: a report row also prints a date in this form, higher up on
        // the page, and the time line stands below the table.
        const PageWord date = word_matching(words, R"(\d{4}/\d{2}/\d{2})", true);  // Jalali
        const PageWord time = word_matching(words, R"(\d{2}:\d{2}:\d{2})", true);
        EXPECT_NEAR(date.y_min, time.y_min, 1);
        EXPECT_LT(date.x_max, time.x_min);
    }
    const auto words = first_page_words(file);

    // The summary line begins with the chart symbol, at the right margin
    // (842 - 40 pt): ink must lie there on the line of the summary's total.
    const PageWord total = word_matching(words, "1,234.50");
    run_command("pdftoppm -png -r 72 -f 1 -l 1 -singlefile '" + file.string() + "' '" +
                (dir_ / "s").string() + "'");
    const QImage page(QString::fromStdString((dir_ / "s.png").string()));
    int ink = 0;
    // The right margin is at 802 points, so 794 to 801 are the last eight columns of pixels inside
    // it, where a right-to-left line starts.
    for (int x = 794; x <= 801; ++x)
        for (int y = static_cast<int>(total.y_min); y <= static_cast<int>(total.y_max); ++y)
            if (qGray(page.pixel(x, y)) < 128)
                ++ink;
    EXPECT_GT(ink, 5);
}

TEST_F(ReportDocuments, AnalyticalPdfTotalsRowIsLightGrey) {
    // Two body rows: light, white; then the totals row, light again.
    const fs::path file = dir_ / "t.pdf";
    report_generator::generate_analytical_pdf(
        {analytical_row("x", 1, 1), analytical_row("y", 2, 1)}, std::nullopt, "a", "b", file);
    // The first column lies at (761.9 - 650) / 2 + 40 = 96 pt.
    const auto seen = fills_down(file, 110, {0x2C3E50, 0xECF0F1, 0xFFFFFF}, dir_.path());
    // Margin, header, first row, second row, totals row and the blank page below. The totals row
    // is seen as a band of its own because the row before it is white; after an odd number of rows
    // the two light bands would merge.
    const std::vector<QRgb> expected = {0xFFFFFF, 0x2C3E50, 0xECF0F1, 0xFFFFFF, 0xECF0F1, 0xFFFFFF};
    EXPECT_EQ(seen, expected);
}

// ---- streams, progress, cancel and the replaced target ----

using report_generator::AnalyticalSource;
using report_generator::ReportSource;

// Each writer over a stream of rows, by the kind of file.
struct StreamWriter {
    // Serves as the file name too, and its extension fits what the writer makes.
    const char* name;
    std::function<void(const ReportSource&, const AnalyticalSource&, const fs::path&,
                       const documents_io::WriteProgress&)>
        write;
};

// Gives the four writers one signature, so a test can loop over them. Both sources are passed each
// time, and a writer leaves the one it does not use untouched.
std::vector<StreamWriter> stream_writers() {
    return {
        {"report.pdf",
         [](const ReportSource& r, const AnalyticalSource&, const fs::path& f,
            const documents_io::WriteProgress& p) {
             report_generator::generate_pdf_report(r, "a", "b", f, {}, p);
         }},
        {"report.xlsx",
         [](const ReportSource& r, const AnalyticalSource&, const fs::path& f,
            const documents_io::WriteProgress& p) {
             report_generator::generate_excel_report(r, "a", "b", f, {}, p);
         }},
        {"analytical.pdf",
         [](const ReportSource&, const AnalyticalSource& a, const fs::path& f,
            const documents_io::WriteProgress& p) {
             report_generator::generate_analytical_pdf(a, std::nullopt, "a", "b", f, {}, p);
         }},
        {"analytical.xlsx",
         [](const ReportSource&, const AnalyticalSource& a, const fs::path& f,
            const documents_io::WriteProgress& p) {
             report_generator::generate_analytical_excel(a, std::nullopt, "a", "b", f, {}, p);
         }},
    };
}

void write_file(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> folder_listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ReportDocuments, AFailureOrCancelMidWriteLeavesTheOldFileAndNoTemporary) {
    const std::string old_bytes = "the document written before\n";
    for (const StreamWriter& writer : stream_writers()) {
        for (const bool cancel_it : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (cancel_it ? " cancelled" : " failing"));
            // A folder for each combination, so the listing at the end can demand exactly one file
            // and any temporary left behind shows up.
            const fs::path folder = dir_ / (std::string(writer.name) + (cancel_it ? ".c" : ".f"));
            fs::create_directories(folder);
            const fs::path target = folder / writer.name;
            write_file(target, old_bytes);

            std::atomic<bool> cancel{false};
            documents_io::WriteProgress progress;
            // The progress holds the address of the flag, which must therefore outlive the write.
            // The flag is atomic so that it may be set from another thread than the one that reads
            // it.
            progress.cancel = &cancel;
            // Ten rows; before the fourth the disk "fails" or the user cancels.
            auto walk = [&](const auto& sink, const auto& row) {
                // Three rows have gone through when i reaches 3, so the writer is stopped in the
                // middle of its work. In the cancel case the walk goes on offering rows: the
                // writer has to notice the flag and stop by itself.
                for (int i = 0; i < 10; ++i) {
                    if (i == 3 && !cancel_it)
                        throw std::runtime_error("disk full");
                    if (i == 3)
                        cancel = true;
                    sink(row);
                }
            };
            // The second member is the number of rows the source announces; the next test leaves
            // it out.
            const ReportSource reports{
                [&](const ReportSource::Sink& sink) { walk(sink, report_row(1)); }, 10};
            const AnalyticalSource groups{
                [&](const AnalyticalSource::Sink& sink) { walk(sink, analytical_row("x", 1, 1)); },
                10};
            if (cancel_it) {
                // Cancelling must surface as its own exception type, so that a caller can tell it
                // from an error.
                EXPECT_THROW(writer.write(reports, groups, target, progress),
                             documents_io::Cancelled);
            } else {
                try {
                    writer.write(reports, groups, target, progress);
                    ADD_FAILURE() << "no error";
                } catch (const std::runtime_error& e) {
                    // Searches for the words instead of comparing the whole message, which leaves
                    // the writer free to add to it.
                    EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos)
                        << e.what();
                }
            }
            // The old bytes must be intact after either ending, which holds only if the target is
            // not touched before the new document is complete.
            EXPECT_EQ(test_support::read_file(target), old_bytes);
            EXPECT_EQ(folder_listing(folder), std::vector<std::string>{writer.name});
        }
    }
}

TEST_F(ReportDocuments, StreamedWritersReportProgressAndReplaceTheTarget) {
    for (const StreamWriter& writer : stream_writers()) {
        SCOPED_TRACE(writer.name);
        const fs::path target = dir_ / writer.name;
        write_file(target, "old");
        std::vector<std::pair<std::int64_t, std::int64_t>> reports;
        documents_io::WriteProgress progress;
        // Stores each call, so the number of reports and their order are checked as well as the
        // figures.
        progress.report = [&](std::int64_t done, std::int64_t total) {
            reports.emplace_back(done, total);
        };
        // 600 rows from a walk that does not know its total.
        const ReportSource rows{[](const ReportSource::Sink& sink) {
            for (int i = 0; i < 600; ++i)
                sink(report_row(i));
        }};
        const AnalyticalSource groups{[](const AnalyticalSource::Sink& sink) {
            for (int i = 0; i < 600; ++i)
                sink(analytical_row("x", i, 1));
        }};
        writer.write(rows, groups, target, progress);
        // A report comes after each 256 rows and once more at the end: 256, 512, then 600 for the
        // remaining 88. The total reads -1 as the sources do not state one.
        const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
            {256, -1}, {512, -1}, {600, -1}};
        EXPECT_EQ(reports, expected);
        EXPECT_NE(test_support::read_file(target), "old");
    }
    // In the date-range workbook 600 rows fill 4 to 603, the sum takes 604 and the count 605.
    // Without a summary the analytical rows fill 4 to 603 too, so A603 holds the last running
    // number.
    EXPECT_EQ(read_xlsx(dir_ / "report.xlsx").at("H605").text, "600");
    EXPECT_EQ(read_xlsx(dir_ / "analytical.xlsx").at("A603").text, "600");
    EXPECT_TRUE(line_with(pdf_text(dir_ / "report.pdf"), "تعداد کل گزارش‌ها")
                    .contains("600"));
    EXPECT_EQ(folder_listing(dir_.path()),
              (std::vector<std::string>{"analytical.pdf", "analytical.xlsx", "report.pdf",
                                        "report.xlsx"}));
}

// ---- PDF rows that do not fit ----

TEST_F(ReportDocuments, ARowTallerThanAPageContinuesOnTheNextPagesInsideTheMargins) {
    auto tall = report_row(3);
    std::string remark;
    // Numbered words let the test find out afterwards which one was lost or broken at a page end.
    for (int i = 1; i <= 600; ++i)
        remark += "word" + std::to_string(i) + " ";
    tall.remark = remark;
    const fs::path file = dir_ / "tall.pdf";
    report_generator::generate_pdf_report({report_row(1), tall, report_row(2, "پس از ردیف بلند")},
                                          "a", "b", file);

    const int pages = pdf_pages(file);
    ASSERT_GE(pages, 2);
    const std::vector<Word> words = pdf_words(file);
    std::set<QString> texts;
    // Words of the box list stand in visual order.
    static const QRegularExpression page_number(QStringLiteral("^(هحفص|زا|[۰-۹]+)$"));
    for (const Word& w : words) {
        texts.insert(w.text);
        // Only the page number stands in the bottom margin.
        if (w.y0 > 841.9 - 50) {
            EXPECT_TRUE(page_number.match(w.text).hasMatch()) << w.text.toStdString();
            continue;
        }
        // A4 portrait, margins 40 pt at the sides and 50 pt at top and bottom.
        EXPECT_GE(w.x0, 40 - 1) << w.text.toStdString() << " page " << w.page;
        // The right edge is 595.3 - 40 = 555.3 points; the extra point or two in these checks
        // allows for boxes slightly wider or taller than the drawn letters.
        EXPECT_LE(w.x1, 595.3 - 40 + 1) << w.text.toStdString() << " page " << w.page;
        EXPECT_GE(w.y0, 50 - 2) << w.text.toStdString() << " page " << w.page;
        EXPECT_LE(w.y1, 841.9 - 50 + 2) << w.text.toStdString() << " page " << w.page;
    }
    // Finding each number as a whole word shows that no line was dropped or printed half on one
    // page and half on the next.
    for (int i = 1; i <= 600; ++i)
        EXPECT_TRUE(texts.count(QStringLiteral("word%1").arg(i))) << i;
    // Every page starts its table with the header, the tall row's other
    // cells stand on its first page, and the next row follows it.
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        expect_words(pdf_text(file, page), "ردیف تاریخ Remark");
    }
    // The quantity 3.00 of the tall row must be on page 1, beside the beginning of its remark, and
    // not where the remark ends.
    expect_words(pdf_text(file, 1), "بتن ریزی مترمکعب 3.0");
    expect_words(pdf_text(file, pages), "پس از ردیف بلند");
}

TEST_F(ReportDocuments, NumbersAreNeverBrokenButSetSmallerToFitTheirColumn) {
    auto big = report_row(1234567.891);
    auto bigger = report_row(98765432109.25);
    const fs::path file = dir_ / "numbers.pdf";
    report_generator::generate_pdf_report({big, bigger}, "a", "b", file);
    // The quantity column: 40 + (515.3 - 500) / 2 + 325 .. + 35 pt.
    const double left = 40 + (595.3 - 80 - 500) / 2 + 325;
    int found = 0;
    for (const Word& w : pdf_words(file)) {
        if (w.text == QStringLiteral("1,234,567.89") ||
            w.text == QStringLiteral("98,765,432,109.25")) {
            ++found;
            EXPECT_GE(w.x0, left) << w.text.toStdString();
            EXPECT_LE(w.x1, left + 35) << w.text.toStdString();
        }
    }
    // A number split over two lines would come back as two shorter words and not be counted. The
    // total of the two rows is a different figure, so it cannot stand in for either.
    EXPECT_EQ(found, 2);

    // Running numbers from 100,000 in a 20 pt column, through the table itself.
    report_generator::font_setup();
    const fs::path table = dir_ / "table.pdf";
    {
        // The inner block ends the document's life before the file is read back.
        report_generator::detail::PdfDocument doc(table, QPageLayout::Portrait);
        report_generator::detail::TableLayout layout;
        layout.widths = {20, 60};
        // Only the first column is marked; the list may be shorter than the list of widths.
        layout.whole = {true};
        layout.header = {"ردیف", "شرح"};
        layout.header_style = report_generator::detail::header_style();
        layout.cell_style = report_generator::detail::cell_style(7);
        doc.begin_table(layout);
        for (const char* n : {"99999", "100000", "999999", "1000000"})
            doc.table_row({n, "x"}, Qt::white);
        doc.finish();
    }
    // The two columns are 80 points wide together and centred, which puts the first one at 257.65
    // to 277.65.
    const double x0 = 40 + (595.3 - 80 - 80) / 2;
    std::set<QString> numbers;
    for (const Word& w : pdf_words(table)) {
        // isDigit also accepts Persian digits, so the page number has to be left out by its
        // position on the page.
        if (w.text.front().isDigit() && w.y0 < 841.9 - 50) {  // not the page number
            numbers.insert(w.text);
            EXPECT_GE(w.x0, x0) << w.text.toStdString();
            EXPECT_LE(w.x1, x0 + 20) << w.text.toStdString();
        }
    }
    EXPECT_EQ(numbers, (std::set<QString>{"99999", "100000", "999999", "1000000"}));
}

// ---- progress documents ----

progress::ProgressReport progress_report() {
    // Filled by hand, not computed from rows: the 31 days do not follow from the dates, and the
    // document must print the figures it is given.
    progress::ProgressReport report;
    report.start_text = "1403-01-01";
    report.end_text = "1403-12-29";
    report.start_date = "2024-03-20";
    report.end_date = "2025-03-20";
    report.range_days = 31;
    report.report_count = 4;
    progress::ProgressLine concrete;
    concrete.description1 = "بتن ریزی";
    concrete.unit = "متر مکعب";
    concrete.catalogue_unit = "متر مکعب";
    concrete.contract_quantity = 500;
    concrete.in_range = 78.72;
    concrete.total = 78.72;
    // 78.72 of 500 is 15.744 percent, and over 31 days about 2.539 a day. Both have more than two
    // decimals, so a writer that stored rounded figures would be caught.
    concrete.percent = 78.72 / 500 * 100;
    concrete.daily_rate = 78.72 / 31;
    // Starts as a copy of the concrete line, so the contract's 500 and its unit, cubic metres,
    // stay while the line's own unit changes.
    progress::ProgressLine steel = concrete;
    steel.description1 = "آرماتور";
    steel.unit = "تن";  // the contract is in cubic metres: not comparable
    steel.percent.reset();
    report.lines = {concrete, steel};
    return report;
}

TEST_F(ReportDocuments, ProgressPdfKeepsHyphenatedDatesWholeAndInOrder) {
    const fs::path file = dir_ / "p.pdf";
    report_generator::generate_progress_pdf(progress_report(), {}, file);
    const auto words = first_page_words(file);
    // Right to left: the start date right of the end date, each whole; the
    // time line's date left of its time.
    EXPECT_LT(word_matching(words, "1403-12-29").x_max, word_matching(words, "1403-01-01").x_min);
    // Taken from the bottom of the page, where the time line stands; the dates of the range line
    // are written with hyphens and do not match this pattern.
    const PageWord date = word_matching(words, R"(\d{4}/\d{2}/\d{2})", true);  // Jalali
    const PageWord time = word_matching(words, R"(\d{2}:\d{2}:\d{2})", true);
    EXPECT_NEAR(date.y_min, time.y_min, 1);
    EXPECT_LT(date.x_max, time.x_min);
}

TEST_F(ReportDocuments, ProgressExcelKeepsFullFiguresAndMarksAContractInAnotherUnit) {
    const fs::path file = dir_ / "p.xlsx";
    report_generator::generate_progress_excel(progress_report(), file);
    const Workbook book = read_xlsx(file);
    EXPECT_TRUE(book.right_to_left);
    EXPECT_EQ(book.at("A2").text,
              "بازه زمانی: \u20661403-01-01\u2069 تا \u20661403-12-29\u2069 (31 روز)");
    for (const char* ref : {"A1", "A2", "A4", "D4"})
        EXPECT_EQ(book.at(ref).style.reading_order, "2") << ref;
    // Full values, shown with two decimals.
    EXPECT_EQ(book.at("D5").text, "500");
    // Compared as doubles with all their digits: 15.74 in the file instead of 15.744 would fail.
    // The two decimals a reader sees come from the number format checked below.
    EXPECT_DOUBLE_EQ(std::stod(book.at("H5").text), 78.72 / 500 * 100);
    EXPECT_DOUBLE_EQ(std::stod(book.at("I5").text), 78.72 / 31);
    for (const char* ref : {"D5", "E5", "F5", "G5", "H5", "I5"}) {
        EXPECT_EQ(book.at(ref).type, "n") << ref;
        EXPECT_EQ(book.at(ref).style.number_format, "#,##0.00") << ref;
    }
    // The line in tonnes shows the contract's cubic metres only as a marked text.
    EXPECT_EQ(book.at("D6").type, "s");
    // A text and not a number, so that a formula over the column cannot add cubic metres to
    // tonnes. The percentage in H6 stays blank for the same reason.
    EXPECT_EQ(book.at("D6").text, "500.00 (متر مکعب)");
    EXPECT_EQ(book.at("H6").type, "blank");
}

TEST_F(ReportDocuments, UnwritableTargetThrowsTheWritersError) {
    // A path without an extension in a folder that does not exist; each call below adds its own
    // extension.
    const fs::path missing = dir_ / "no-such-folder" / "out";
    const std::vector<database::ReportRow> rows = {report_row(1)};
    const std::vector<database::AnalyticalRow> arows = {analytical_row("x", 1, 1)};
    EXPECT_THROW(report_generator::generate_pdf_report(rows, "a", "b", missing.string() + ".pdf"),
                 std::runtime_error);
    EXPECT_THROW(
        report_generator::generate_excel_report(rows, "a", "b", missing.string() + ".xlsx"),
        std::runtime_error);
    EXPECT_THROW(report_generator::generate_analytical_pdf(arows, std::nullopt, "a", "b",
                                                           missing.string() + ".pdf"),
                 std::runtime_error);
    EXPECT_THROW(report_generator::generate_analytical_excel(arows, std::nullopt, "a", "b",
                                                             missing.string() + ".xlsx"),
                 std::runtime_error);
    // The writers must report the missing folder and not create it on the way.
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

}  // namespace

// ---- the text layer as readers find it ----

namespace text_layer {

// The whole text as pdftotext gives it, with only its direction marks
// dropped (the zero-width non-joiner stays).
QString extracted(const fs::path& file) {
    // Without the normalisation of pdf_text, so the characters are compared just as a reader of
    // the PDF would copy them.
    QString text = QString::fromStdString(run_command("pdftotext '" + file.string() + "' -"));
    text.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E]")));
    return text;
}

}  // namespace text_layer

TEST_F(ReportDocuments, TextLayerKeepsTheNonJoinerDigitsInOrderAndPageNumbers) {
    std::vector<database::ReportRow> rows;
    // The two descriptions alternate, so each appears in 30 of the 60 rows, which the counts below
    // rely on.
    for (int i = 0; i < 60; ++i) {
        // Each phrase on one line of its cell.
        auto row =
            report_row(i + 0.25, i % 2 ? "ناحیه ۳ - ساختمان" : "ماشین‌آلات سنگین");
        row.remark = "طبقه ۴";
        rows.push_back(row);
    }
    const fs::path file = dir_ / "layer.pdf";
    report_generator::generate_pdf_report(rows, "1402-05-01", "1402-05-31", file,
                                          "بلوک ۱۲ - ماشین‌آلات");
    const QString text = text_layer::extracted(file);
    const int pages = pdf_pages(file);
    ASSERT_GE(pages, 2);
    for (const char* phrase :
         {"ماشین‌آلات سنگین", "ناحیه ۳ - ساختمان", "طبقه ۴",
          "گزارش پروژه - ناحیه: بلوک ۱۲ - ماشین‌آلات",
          "تعداد کل گزارش‌ها"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n"
                                                              << text.toStdString();
    // Counting whole phrases shows that each row keeps its digits, dash and words in typed order
    // on one line. The area in the title shares a word with the second phrase but not the phrase
    // itself, so it does not add to the count.
    EXPECT_EQ(text.count(QString::fromUtf8("ناحیه ۳ - ساختمان")), 30);
    EXPECT_EQ(text.count(QString::fromUtf8("ماشین‌آلات سنگین")), 30);
    // Moves each ASCII digit to the Persian block that starts at U+06F0: 12 becomes U+06F1 U+06F2.
    // The page line is printed with those digits.
    const auto persian = [](int n) {
        QString digits = QString::number(n);
        for (QChar& c : digits)
            c = QChar(static_cast<char16_t>(0x06F0 + c.unicode() - u'0'));
        return digits;
    };
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text_layer::extracted(file).contains(
            QStringLiteral("صفحه %1 از %2").arg(persian(page), persian(pages))))
            << page;
}

// Pages are compressed on every core; the document is the same as on one.
TEST_F(ReportDocuments, APdfWrittenOnManyThreadsIsTheOneWrittenOnOne) {
    std::vector<database::ReportRow> rows;
    // Enough rows for more than fifty pages, so that several threads really have pages to work on
    // at once. Every seventh description is longer, which varies the height of the rows and the
    // content of the pages.
    for (int i = 0; i < 3000; ++i)
        rows.push_back(report_row(
            i * 1.5,
            i % 7 == 0 ? "بتن ریزی با پمپ و ویبره در طبقه‌ها" : "بتن"));
    const fs::path one = dir_ / "one.pdf", many = dir_ / "many.pdf";
    // The thread count is set apart from the generate call and stays in force after it, so it is
    // changed between the two documents and put back to 0 once both are written.
    report_generator::detail::set_pdf_threads(1);
    report_generator::generate_pdf_report(rows, "1402-05-01", "1402-05-31", one);
    report_generator::detail::set_pdf_threads(4);
    report_generator::generate_pdf_report(rows, "1402-05-01", "1402-05-31", many);
    report_generator::detail::set_pdf_threads(0);
    // The two runs may fall in different seconds: their time lines differ.
    const auto without_time_line = [](QString text) {
        // Drops the whole line, since the position of the time within it is up to the extractor.
        static const QRegularExpression time_line(QStringLiteral("[^\n]*تولید شده در[^\n]*"));
        return text.remove(time_line);
    };
    const QString one_text = without_time_line(pdf_text(one));
    EXPECT_GT(pdf_pages(one), 50);
    EXPECT_EQ(pdf_pages(one), pdf_pages(many));
    EXPECT_EQ(one_text, without_time_line(pdf_text(many)));
    EXPECT_TRUE(one_text.contains("3000"));
    // The time line aside, the files are the same: a second's other digits
    // may deflate a byte or two longer or shorter.
    const auto size_one = static_cast<long long>(fs::file_size(one));
    const auto size_many = static_cast<long long>(fs::file_size(many));
    EXPECT_LE(std::llabs(size_one - size_many), 8);
}
