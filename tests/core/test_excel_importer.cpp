// The catalogue workbook reader and the sample workbook. Fixtures are built
// here: the XML parts of a workbook zipped with libzip.

#include "documents/reports/excel_importer.hpp"

#include "app/core/config.hpp"
#include "documents/formats/xlsx_package.hpp"
#include "documents/formats/xlsx_sheet.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using database::ProjectItem;
using excel_importer::read_excel;
using excel_importer::ReadError;

namespace {

// AddressSanitizer's shadow memory and quarantine raise every peak, so the
// memory bounds are checked in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_BOUNDS_CHECKED = false;
#else
constexpr bool MEMORY_BOUNDS_CHECKED = true;
#endif

// Failures other than a missing file start with this text. Tests mostly check the prefix with
// rfind(..., 0) == 0, which leaves the detail after it free.
const std::string READ_FAILED = "❌ خطا در خواندن فایل اکسل: ";
const std::string NO_DATA = "❌ هیچ داده‌ای در فایل اکسل یافت نشد!";
// Serves twice: as the namespace bound to the relationship prefix in workbook.xml, and as the stem
// of the relationship types such as ".../worksheet".
const std::string RELS_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

using Parts = std::map<std::string, std::string>;

// Has to return void because the ASSERT macros return from the enclosing function. A failed one
// ends this helper and marks the test failed, but the caller carries on.
void write_zip(const fs::path& path, const Parts& parts) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : parts) {
        // The last argument 0 leaves the buffer with the caller. libzip does not copy it and reads
        // it in zip_close, so `parts` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        // Level 1 is the fastest deflate setting; the fixtures need to be compressed, not small.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // The archive is written here, so this is where a read or disk error would appear.
    ASSERT_EQ(zip_close(archive), 0);
}

// The rows are pasted in as raw XML, which lets tests build broken or unusual cells as easily as
// good ones.
std::string worksheet(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// The header row, A1 to G1.
const std::string HEADER_ROW =
    "<row r=\"1\">"
    "<c r=\"A1\" t=\"inlineStr\"><is><t>Main</t></is></c><c r=\"B1\" "
    "t=\"inlineStr\"><is><t>Submain1</t></is></c>"
    "<c r=\"C1\" t=\"inlineStr\"><is><t>Submain2</t></is></c><c r=\"D1\" "
    "t=\"inlineStr\"><is><t>Description1</t></is></c>"
    "<c r=\"E1\" t=\"inlineStr\"><is><t>Description2</t></is></c><c r=\"F1\" "
    "t=\"inlineStr\"><is><t>Unit</t></is></c>"
    "<c r=\"G1\" t=\"inlineStr\"><is><t>Contract_No</t></is></c></row>";

// The text is not escaped, so a caller may pass an entity such as "&b;" and must escape markup
// itself. xml:space="preserve" marks the blanks as part of the text, so any trimming seen in a
// test is the reader's work.
std::string text_cell(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text +
           "</t></is></c>";
}

// A workbook: sheets (name, rows XML) in order, the active one, shared strings.
struct WorkbookLayout {
    using Sheets = std::vector<std::pair<std::string, std::string>>;
    // Not explicit, so a braced list of sheets can be passed straight to write(). The defaults
    // give a workbook with no view element, no shared strings part and the usual "r" prefix.
    WorkbookLayout(Sheets sheets_, std::optional<int> active = std::nullopt,
                   std::string shared = {}, std::string prefix = "r")
        : sheets(std::move(sheets_)),
          active_tab(active),
          shared_strings(std::move(shared)),
          rel_prefix(std::move(prefix)) {}
    Sheets sheets;
    // Counts from 0, as activeTab does in the format. Without a value no bookViews element is
    // written at all.
    std::optional<int> active_tab;
    std::string shared_strings;  // <si> elements; no part when empty
    // The prefix is the file writer's free choice in XML; what counts is the namespace it is bound
    // to. Setting another one checks that the reader does not depend on "r:id".
    std::string rel_prefix;
};

Parts workbook_parts(const WorkbookLayout& layout) {
    Parts parts;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        RELS_NS +
        "/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    std::string sheets;
    // Like LibreOffice: the relationship ids do not follow the sheet order.
    std::string rels =
        "<Relationship Id=\"rId1\" Type=\"" + RELS_NS + "/styles\" Target=\"styles.xml\"/>";
    const std::string& p = layout.rel_prefix;
    for (std::size_t i = 0; i < layout.sheets.size(); ++i) {
        // Counts down while the sheets count up: with two sheets, sheet1 gets rId3 and sheet2 gets
        // rId2. A reader that paired ids with positions would open the wrong sheet. rId1 is
        // already taken by the styles relationship.
        const std::string id = "rId" + std::to_string(layout.sheets.size() + 1 - i);
        const std::string file = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
        sheets += "<sheet name=\"" + layout.sheets[i].first + "\" sheetId=\"" +
                  std::to_string(i + 1) + "\" " + p + ":id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + RELS_NS + "/worksheet\" Target=\"" +
                file + "\"/>";
        parts["xl/" + file] = worksheet(layout.sheets[i].second);
    }
    // The relationship and the part are added together, so a layout without shared strings has
    // neither.
    if (!layout.shared_strings.empty()) {
        rels += "<Relationship Id=\"rId99\" Type=\"" + RELS_NS +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts["xl/sharedStrings.xml"] =
            "<?xml version=\"1.0\"?><sst "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
            layout.shared_strings + "</sst>";
    }
    const std::string view = layout.active_tab
                                 ? "<bookViews><workbookView activeTab=\"" +
                                       std::to_string(*layout.active_tab) + "\"/></bookViews>"
                                 : "";
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:" +
        p + "=\"" + RELS_NS + "\">" + view + "<sheets>" + sheets + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
        rels + "</Relationships>";
    return parts;
}

// Gives the message of a failed read as a value to compare. "(no error)" lacks the failure prefix,
// so an unexpected success fails the comparison with a readable text. Exceptions of other types
// pass through and fail the test.
std::string read_error(const fs::path& path) {
    try {
        read_excel(path);
    } catch (const ReadError& e) {
        return e.what();
    }
    return "(no error)";
}

class ExcelImporterTest : public ::testing::Test {
protected:
    // A second call with the same name overwrites the first file, since write_zip truncates. Tests
    // that need two workbooks at once pass different names.
    fs::path write(const WorkbookLayout& layout, const std::string& name = "book.xlsx") {
        const fs::path path = dir_ / name;
        write_zip(path, workbook_parts(layout));
        return path;
    }
    // The header row is already there, so `rows` should begin at row 2. The header reaches column
    // G, which also gives the sheet the seven columns the reader asks for.
    fs::path write_rows(const std::string& rows, const std::string& shared = {}) {
        return write({{{"Sheet1", HEADER_ROW + rows}}, std::nullopt, shared});
    }
    test_support::TempDir dir_;
};

struct CellCase {
    const char* what;
    std::string cell;  // the XML of cell A2
    std::string expected_main;
};

TEST_F(ExcelImporterTest, CellValuesBecomeTrimmedTextOrTheColumnDefault) {
    // Cells refer to these by position: 0 is padded text, 1 is rich text whose runs join to "rich
    // runs", 2 is a lone space. The phonetic text in item 1 is a reading aid and must not end up
    // in the value.
    const std::string shared =
        "<si><t xml:space=\"preserve\">  shared text  </t></si>"
        "<si><r><rPr><b/></rPr><t>rich</t></r><r><t xml:space=\"preserve\"> "
        "</t></r><r><t>runs</t></r>"
        "<rPh><t>phonetic</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> </t></si>";
    const std::string none = "بدون دسته";
    // The zero cases matter most: a numeric 0 and a boolean false count as blank and take the
    // default, while the text "0" is kept. Numbers become their shortest exact spelling, so 16.0
    // gives "16", 1.5E3 gives "1500" and 0.10000000000000001 gives "0.1".
    const std::vector<CellCase> cases = {
        {"inline text, inner spaces kept", text_cell("A2", "  a  b  "), "a  b"},
        {"shared string trimmed", "<c r=\"A2\" t=\"s\"><v>0</v></c>", "shared text"},
        {"rich text runs joined", "<c r=\"A2\" t=\"s\"><v>1</v></c>", "rich runs"},
        {"shared white space only", "<c r=\"A2\" t=\"s\"><v>2</v></c>", none},
        {"inline white space only", text_cell("A2", " \t "), none},
        {"inline rich text",
         "<c r=\"A2\" t=\"inlineStr\"><is><r><t>x</t></r><r><t>y</t></r></is></c>", "xy"},
        {"Unicode spaces trimmed", text_cell("A2", "\u00A0\u3000متن\u2003\u202F"), "متن"},
        {"zero-width non-joiner kept", text_cell("A2", "\u200Cمی\u200Cخواهد\u200C"),
         "\u200Cمی\u200Cخواهد\u200C"},
        {"whole number", "<c r=\"A2\"><v>5</v></c>", "5"},
        {"whole number stored as float", "<c r=\"A2\"><v>16.0</v></c>", "16"},
        {"exponent whole number", "<c r=\"A2\"><v>1.5E3</v></c>", "1500"},
        {"negative number", "<c r=\"A2\" t=\"n\"><v>-3</v></c>", "-3"},
        {"fraction", "<c r=\"A2\"><v>16.5</v></c>", "16.5"},
        {"shortest round trip", "<c r=\"A2\"><v>0.10000000000000001</v></c>", "0.1"},
        {"huge number", "<c r=\"A2\"><v>1E+20</v></c>", "1e+20"},
        {"numeric zero", "<c r=\"A2\"><v>0</v></c>", none},
        {"numeric zero as float", "<c r=\"A2\"><v>0.0</v></c>", none},
        {"zero as text", text_cell("A2", "0"), "0"},
        {"boolean false", "<c r=\"A2\" t=\"b\"><v>0</v></c>", none},
        {"boolean true", "<c r=\"A2\" t=\"b\"><v>1</v></c>", "TRUE"},
        {"formula boolean false, LibreOffice", "<c r=\"A2\" t=\"b\"><f>FALSE()</f><v>0</v></c>",
         none},
        {"formula string result", "<c r=\"A2\" t=\"str\"><f>B2&amp;\" \"</f><v> joined </v></c>",
         "joined"},
        {"formula number result", "<c r=\"A2\"><f>2*8</f><v>16</v></c>", "16"},
        {"formula without cached value", "<c r=\"A2\"><f>2*8</f></c>", none},
        {"formula shared string result", "<c r=\"A2\" t=\"s\"><f>X</f><v>0</v></c>", "shared text"},
        {"error value", "<c r=\"A2\" t=\"e\"><v>#N/A</v></c>", "#N/A"},
        {"styled empty cell of a merged range", "<c r=\"A2\" s=\"3\"/>", none},
        {"no cell at all", "", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // D2 is filled in because a row without a description is dropped, which would leave no
        // item to look at. G2 is numeric to show that a contract number typed as a number arrives
        // as "7".
        const fs::path path = write_rows(
            "<row r=\"2\">" + c.cell + text_cell("D2", "item") + "<c r=\"G2\"><v>7</v></c></row>",
            shared);
        const auto items = read_excel(path);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].main, c.expected_main);
        EXPECT_EQ(items[0].description1, "item");
        EXPECT_EQ(items[0].contract_no, "7");
    }
}

TEST_F(ExcelImporterTest, ColumnHIsTheContractQuantityWithWarningsForUnusableValues) {
    struct Case {
        const char* what;
        // The text cases leave off the last ">" of "</is". The loop below adds it together with
        // "</c>", so the fragment is complete only after that step.
        std::string cell;  // the XML of cell H{row}, without its reference
        std::optional<double> expected;
        std::string warning;  // part of the console line, empty for none
    };
    const std::vector<Case> cases = {
        {"number", "<v>1250.5</v>", 1250.5, ""},
        {"number as text", "t=\"inlineStr\"><is><t> 2,400 </t></is", 2400.0, ""},
        {"Persian digits", "t=\"inlineStr\"><is><t>۳۵۰٫۵</t></is", 350.5, ""},
        {"blank", "", std::nullopt, ""},
        {"white space only", "t=\"inlineStr\"><is><t>  </t></is", std::nullopt, ""},
        {"numeric zero", "<v>0</v>", std::nullopt, "0 صفر است"},
        {"zero as text", "t=\"inlineStr\"><is><t>0.0</t></is", std::nullopt, "0.0 صفر است"},
        {"text", "t=\"inlineStr\"><is><t>حدود صد</t></is", std::nullopt, "حدود صد"},
        {"negative", "<v>-40</v>", std::nullopt, "-40"},
    };
    std::string rows;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Case i is written to row i + 2, below the header; the warning check uses the same sum to
        // find the row number in the output.
        const std::string r = std::to_string(i + 2);
        std::string h;
        if (!cases[i].cell.empty()) {
            const bool inline_text = cases[i].cell.starts_with("t=");
            // A text case starts with its t attribute, so it continues the opening tag after a
            // space. A number case needs the tag closed first. The blank case writes no H cell at
            // all.
            h = "<c r=\"H" + r + "\"" +
                (inline_text ? " " + cases[i].cell + "></c>" : ">" + cases[i].cell + "</c>");
        }
        rows += "<row r=\"" + r + "\">" + text_cell("D" + r, "item " + r) +
                text_cell("G" + r, "C") + h + "</row>";
    }
    testing::internal::CaptureStdout();
    const auto items = read_excel(write_rows(rows));
    const std::string out = testing::internal::GetCapturedStdout();
    // An unusable quantity costs only the quantity: the row is still read, so there are as many
    // items as cases.
    ASSERT_EQ(items.size(), cases.size());
    std::size_t warnings = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(items[i].contract_quantity, cases[i].expected);
        EXPECT_EQ(items[i].contract_no, "C");
        if (!cases[i].warning.empty()) {
            ++warnings;
            EXPECT_NE(
                out.find("⚠️ خطا در سطر " + std::to_string(i + 2) + ": مقدار قرارداد"),
                std::string::npos)
                << out;
            EXPECT_NE(out.find(cases[i].warning), std::string::npos) << out;
        }
    }
    std::size_t lines = 0;
    // Four cases expect a warning: both zeros, the words and the negative number. Exactly four
    // lines may therefore be printed, which also proves that blank cells stay silent.
    for (char c : out)
        lines += c == '\n';
    EXPECT_EQ(lines, warnings) << out;

    // Seven columns read as before: no quantity and not a word on the console.
    testing::internal::CaptureStdout();
    // No H column here, unlike the sheet above. The capture is started again because GoogleTest
    // allows one at a time and the previous one has ended.
    const auto seven = read_excel(
        write_rows("<row r=\"2\">" + text_cell("D2", "x") + text_cell("G2", "C") + "</row>"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_FALSE(seven[0].contract_quantity);
}

TEST_F(ExcelImporterTest, DescriptionOnlyRowTakesEveryDefault) {
    const auto items =
        read_excel(write_rows("<row r=\"2\">" + text_cell("D2", " شرح ") + "</row>"));
    ASSERT_EQ(items.size(), 1u);
    const ProjectItem& item = items[0];
    EXPECT_EQ(item.main, "بدون دسته");
    EXPECT_EQ(item.submain1, "بدون زیردسته");
    EXPECT_EQ(item.submain2, "بدون زیردسته 2");
    EXPECT_EQ(item.description1, "شرح");
    // The second description is the one column whose default is empty; the others fall back to a
    // fixed text.
    EXPECT_EQ(item.description2, "");
    EXPECT_EQ(item.unit, "عدد");
    EXPECT_EQ(item.contract_no, "بدون قرارداد");
}

TEST_F(ExcelImporterTest, RowsWithoutDescriptionAndRowOneAreSkippedDuplicatesKeptInOrder) {
    // Writes all seven columns, or leaves out the D cell when `d` is empty. Column A holds the row
    // number, so the test can tell which of two equal descriptions came first.
    auto full_row = [](int row, const std::string& d) {
        const std::string r = std::to_string(row);
        return "<row r=\"" + r + "\">" + text_cell("A" + r, "a" + r) + text_cell("B" + r, "b") +
               text_cell("C" + r, "c") + (d.empty() ? "" : text_cell("D" + r, d)) +
               text_cell("E" + r, "e") + text_cell("F" + r, "f") + text_cell("G" + r, "g") +
               "</row>";
    };
    // Row 1 looks like data here but is skipped for its position. Row 3 has no description, row 4
    // has blanks and row 5 a numeric 0, which counts as blank, so rows 2, 9 and 12 remain. The
    // gaps between row numbers must not end the reading.
    const std::string rows =
        "<row r=\"1\">" + text_cell("D1", "header item") + text_cell("G1", "G") + "</row>" +  //
        full_row(2, "dup") + full_row(3, "") + full_row(4, "   ") + "<row r=\"5\">" +
        text_cell("A5", "a5") + "<c r=\"D5\"><v>0</v></c>" + text_cell("G5", "g") + "</row>" +
        full_row(9, "other") + full_row(12, "dup");
    const auto items = read_excel(write({{{"S", rows}}}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].description1, "dup");
    EXPECT_EQ(items[0].main, "a2");
    EXPECT_EQ(items[1].description1, "other");
    EXPECT_EQ(items[2].description1, "dup");
    EXPECT_EQ(items[2].main, "a12");
}

TEST_F(ExcelImporterTest, OnlyTheActiveSheetIsRead) {
    const std::string first =
        HEADER_ROW + "<row r=\"2\">" + text_cell("D2", "from first") + "</row>";
    const std::string second =
        HEADER_ROW + "<row r=\"2\">" + text_cell("D2", "from second") + "</row>";

    // Tab 1 is the second sheet. The "rel" prefix goes with it, so the sheet is found through the
    // namespace and its relationship id.
    WorkbookLayout layout{{{"First", first}, {"Second", second}}, 1, {}, "rel"};
    auto items = read_excel(write(layout, "active.xlsx"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].description1, "from second");

    // With no view element the first sheet counts as active.
    layout.active_tab.reset();
    items = read_excel(write(layout, "no_view.xlsx"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].description1, "from first");

    // The active sheet has no usable row although another sheet has.
    WorkbookLayout empty_active{{{"Data", first}, {"Empty", HEADER_ROW}}, 1};
    // The reader does not fall back to another sheet that has rows; an active sheet without usable
    // rows is an error.
    EXPECT_EQ(read_error(write(empty_active, "empty_active.xlsx")), READ_FAILED + NO_DATA);
}

// The diary's lists come from extra sheets by name; without them nothing.
TEST_F(ExcelImporterTest, ExtraSheetsGiveTheDiaryListsAndTheirAbsenceNothing) {
    const std::string items = HEADER_ROW + "<row r=\"2\">" + text_cell("D2", "item") + "</row>";
    // Row 1 is a heading and is left out, " بنا " is trimmed, and the missing row 3 leaves no
    // empty entry in the list.
    const std::string trades = "<row r=\"1\">" + text_cell("A1", "Trade") + "</row><row r=\"2\">" +
                               text_cell("A2", " بنا ") + "</row><row r=\"4\">" +
                               text_cell("A4", "جوشکار") + "</row>";
    const WorkbookLayout layout{{{"Project Items", items}, {"Trades", trades}}, 0};
    const fs::path file = write(layout, "lists.xlsx");
    // Extra sheets do not disturb the catalogue: the active sheet still gives its one item.
    ASSERT_EQ(read_excel(file).size(), 1u);
    const excel_importer::SiteListSheets lists = excel_importer::read_site_lists(file);
    EXPECT_EQ(lists.trades, (std::vector<std::string>{"بنا", "جوشکار"}));
    // A sheet that is absent leaves its list unset, which differs from a sheet that is there but
    // empty.
    EXPECT_FALSE(lists.equipment);
    EXPECT_FALSE(lists.materials);

    const excel_importer::SiteListSheets none =
        excel_importer::read_site_lists(write(WorkbookLayout{{{"Data", items}}, 0}, "plain.xlsx"));
    EXPECT_FALSE(none.trades || none.equipment || none.materials);
}

TEST_F(ExcelImporterTest, NarrowUsedRangeFailsAtFirstNonBlankDataRow) {
    // The cells reach to column E, five columns where seven are needed.
    const std::string narrow_header =
        "<row r=\"1\">" + text_cell("A1", "Main") + text_cell("E1", "x") + "</row>";
    const std::string message =
        read_error(write({{{"S", narrow_header + "<row r=\"2\"/>" + "<row r=\"3\">" +
                                     text_cell("A3", "a") + text_cell("D3", "d") + "</row>"}}}));
    EXPECT_EQ(message.rfind(READ_FAILED, 0), 0u) << message;
    // Row 2 is blank and passed over, so the error names row 3, the first row with data that
    // cannot be read in full.
    EXPECT_NE(message.find("row 3"), std::string::npos) << message;

    // A blank sheet below a narrow header is just a sheet without data.
    EXPECT_EQ(read_error(write({{{"S", narrow_header}}})), READ_FAILED + NO_DATA);
    // One styled cell in G widens the used range to seven columns.
    const auto items =
        read_excel(write({{{"S", narrow_header + "<row r=\"3\">" + text_cell("D3", "d") +
                                     "<c r=\"G3\" s=\"1\"/></row>"}}}));
    // G3 holds a style and no value, yet it counts towards the width. The same kind of row that
    // failed above now gives an item.
    ASSERT_EQ(items.size(), 1u);
}

TEST_F(ExcelImporterTest, MissingFileAndNotAWorkbook) {
    const fs::path missing = dir_ / "nowhere" / "Project_Items.xlsx";
    // A missing file has its own message with the full path and without the read failure prefix.
    EXPECT_EQ(read_error(missing), "❌ فایل اکسل در مسیر " + missing.string() + " پیدا نشد!");

    const fs::path text = dir_ / "notes.xlsx";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the read.
    std::ofstream(text) << "this is not a workbook";
    const std::string message = read_error(text);
    EXPECT_EQ(message.rfind(READ_FAILED, 0), 0u) << message;
    // The prefix alone is not enough; some reason must follow it.
    EXPECT_GT(message.size(), READ_FAILED.size());

    const fs::path folder = dir_ / "folder.xlsx";
    fs::create_directory(folder);
    EXPECT_EQ(read_error(folder),
              READ_FAILED + folder.string() + " is a folder, not a workbook file");
}

// Damaged and hostile workbooks: each gives the read failure message.
TEST_F(ExcelImporterTest, BadWorkbooksFailWithTheReadMessage) {
    const std::string data_row =
        "<row r=\"2\">" + text_cell("D2", "d") + text_cell("G2", "g") + "</row>";
    const WorkbookLayout good{{{"S", HEADER_ROW + data_row}}};

    std::vector<std::pair<std::string, Parts>> cases;
    // Every case starts from its own copy of the good workbook and changes one thing, so the
    // failure can be put down to that change.
    auto add = [&](const std::string& what, auto change) {
        Parts parts = workbook_parts(good);
        change(parts);
        cases.emplace_back(what, std::move(parts));
    };
    add("workbook part missing", [](Parts& p) { p.erase("xl/workbook.xml"); });
    add("sheet part missing", [](Parts& p) { p.erase("xl/worksheets/sheet1.xml"); });
    add("malformed sheet XML",
        [](Parts& p) { p["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row>"; });
    // Asks for string 7 where the table holds one. The whole set of parts is rebuilt, since the
    // good workbook has no shared strings.
    add("shared string out of range", [&](Parts& p) {
        p = workbook_parts(
            {{{"S", HEADER_ROW + "<row r=\"2\"><c r=\"D2\" t=\"s\"><v>7</v></c></row>"}},
             std::nullopt,
             "<si><t>only</t></si>"});
    });
    // XFD is column 16384, the last one the format allows, and XFE is the next. The row also has a
    // proper description, so the reference alone must stop it.
    add("column past XFD", [&](Parts& p) {
        p["xl/worksheets/sheet1.xml"] =
            worksheet(HEADER_ROW + "<row r=\"2\">" + text_cell("D2", "d") +
                      "<c r=\"XFE2\"><v>1</v></c></row>");
    });
    // The limit is 1048576 rows, so this is the first number past it.
    add("row past 1048576", [&](Parts& p) {
        p["xl/worksheets/sheet1.xml"] =
            worksheet(HEADER_ROW + "<row r=\"1048577\">" + text_cell("D1048577", "d") + "</row>");
    });
    add("invalid number", [&](Parts& p) {
        p["xl/worksheets/sheet1.xml"] =
            worksheet(HEADER_ROW + "<row r=\"2\"><c r=\"D2\"><v>abc</v></c></row>");
    });
    for (const auto& [what, parts] : cases) {
        SCOPED_TRACE(what);
        const fs::path path = dir_ / "bad.xlsx";
        write_zip(path, parts);
        const std::string message = read_error(path);
        EXPECT_EQ(message.rfind(READ_FAILED, 0), 0u) << message;
    }

    // A truncated zip.
    const fs::path whole = write(good, "whole.xlsx");
    const std::string bytes = test_support::read_file(whole);
    const fs::path cut = dir_ / "cut.xlsx";
    // A zip keeps its central directory at the end, so half the file has lost the list of its
    // parts.
    std::ofstream(cut, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    EXPECT_EQ(read_error(cut).rfind(READ_FAILED, 0), 0u);
}

TEST_F(ExcelImporterTest, HugeReferencesAndManyEmptyStyledRowsAreCheap) {
    std::string rows = HEADER_ROW + "<row r=\"2\">" + text_cell("D2", "d") + "</row>";
    // Adds 30,000 rows, 3 to 30002, that carry styles and no values, as formatted but unused rows
    // do.
    for (int r = 3; r < 30003; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\" s=\"1\" customFormat=\"1\"><c r=\"A" +
                std::to_string(r) + "\" s=\"1\"/></row>";
    }
    // The last cell a sheet can have. It stretches the used range to 16384 x 1048576, about 17
    // billion cells, so a reader that filled a grid of that size could not finish. Rows have to be
    // kept as they occur.
    rows += "<row r=\"1048576\"><c r=\"XFD1048576\" s=\"1\"/></row>";
    const auto items = read_excel(write({{{"S", rows}}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].description1, "d");
}

TEST_F(ExcelImporterTest, DtdEntitiesAreNeverExpanded) {
    // Supplies the surrounding parts; the sheet itself is replaced below, because a DOCTYPE must
    // come before the root element and worksheet() has no place for one.
    Parts parts = workbook_parts({{{"S", ""}}});
    parts["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"EXPANDED\"><!ENTITY b "
        "\"&a;&a;&a;&a;\">]>"
        "<worksheet><sheetData>" +
        HEADER_ROW + "<row r=\"2\">" + text_cell("D2", "&b;") +
        "<c r=\"G2\"><v>1</v></c></row></sheetData></worksheet>";
    const fs::path path = dir_ / "dtd.xlsx";
    write_zip(path, parts);
    const auto items = read_excel(path);
    ASSERT_EQ(items.size(), 1u);
    // Expanding &b; would give the word four times. The test demands that the text is absent and
    // that the row still counts as an item, and leaves open what stands in its place.
    EXPECT_EQ(items[0].description1.find("EXPANDED"), std::string::npos);
}

// Each bound of the reader stops a workbook that passes it, with a message
// that names the bound: a part read whole, a streamed part, and the texts kept
// (one long shared string used by many cells).
TEST_F(ExcelImporterTest, EachBoundStopsAndNamesItself) {
    // Three cells use this one string, so the texts add up to 1800 bytes and pass the bound of
    // 1500 below. Counted once, it would stay under it. The 5000 blanks after the row push the
    // sheet part past 4000 bytes in the same way.
    const std::string long_text(600, 'x');
    const fs::path path = write_rows(
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>0</v></c>"
        "<c r=\"C2\" t=\"s\"><v>0</v></c>" +
            text_cell("D2", "d") + text_cell("G2", "g") + "</row>" + std::string(5000, ' '),
        "<si><t>" + long_text + "</t></si>");
    // The same file reads well under the default limits, so the failures below come from the
    // limits given and not from the file.
    ASSERT_EQ(xlsx::read_active_sheet(path).rows.size(), 1u);
    const struct {
        const char* what;
        // In the order used below: a part read whole, a streamed part, the kept texts. Each case
        // lowers one and leaves the others at a megabyte, so one bound alone can stop the reading.
        xlsx::Limits limits;
        std::string message;
    } cases[] = {
        {"whole part",
         {200, xlsx::MEGABYTE, xlsx::MEGABYTE},
         "the part _rels/.rels is larger than 200 bytes when uncompressed (the bound that guards "
         "against zip bombs)"},
        {"streamed part",
         {xlsx::MEGABYTE, 4000, xlsx::MEGABYTE},
         "the part xl/worksheets/sheet1.xml is larger than 4000 bytes when uncompressed (the bound "
         "that guards "
         "against zip bombs)"},
        {"kept texts",
         {xlsx::MEGABYTE, xlsx::MEGABYTE, 1500},
         "the workbook's texts are larger than 1500 bytes (the bound that guards against zip "
         "bombs)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            xlsx::read_active_sheet(path, c.limits);
            // Reached when nothing was thrown. read_active_sheet throws FormatError, not the
            // ReadError that read_excel gives, so the message is compared without the importer's
            // prefix.
            ADD_FAILURE() << "not stopped";
        } catch (const xlsx::FormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A big part the reader does not need (a picture) is never read.
TEST_F(ExcelImporterTest, ABigUnrelatedPartDoesNotCount) {
    Parts parts = workbook_parts({{{"S", HEADER_ROW + "<row r=\"2\">" + text_cell("D2", "d") +
                                             text_cell("G2", "g") + "</row>"}}});
    // No relationship points to this part. It is 18 MB, and noise keeps it about that size after
    // deflate, so the archive itself is large too.
    std::string picture(18 * 1024 * 1024, '\0');
    std::uint32_t state = 12345;
    for (char& c : picture) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on, and the fixed start
        // value makes the same bytes in every run. The top byte is taken because the low bits of
        // such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;  // incompressible bytes
        c = static_cast<char>(state >> 24);
    }
    parts["xl/media/image1.png"] = std::move(picture);
    const fs::path path = dir_ / "picture.xlsx";
    write_zip(path, parts);
    const auto items = read_excel(path);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].description1, "d");
}

// Runs `work` in a child process; its exit status, and its peak resident
// memory in KB. A child starts from this process's memory, so the test keeps
// its own small by doing the big work in children.
std::pair<int, long> in_child(const std::function<int()>& work) {
    // Assertions made in the child would be lost with it, so `work` reports through its return
    // value, and the tests give each outcome a number of its own.
    const pid_t child = fork();
    if (child == 0) {
        // Stays 99 when `work` throws, so an exception can be told from the codes the tests
        // return.
        int code = 99;
        try {
            code = work();
        } catch (...) {
        }
        // _exit, not exit: the child shares the test program's state and must not run its exit
        // handlers or flush its copied output buffers a second time.
        _exit(code);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage would combine all children waited
    // for. A failed fork or a child killed by a signal gives -1, which no test accepts as success.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        return {-1, 0};
    }
    return {WEXITSTATUS(status), usage.ru_maxrss};
}

// A catalogue of 100,000 rows, written as spreadsheet programs write it
// (shared strings), loads, and the reading process stays under 300 MB.
TEST_F(ExcelImporterTest, AHundredThousandRowCatalogueLoadsInBoundedMemory) {
    constexpr int ROWS = 100000;
    const fs::path path = dir_ / "large.xlsx";
    // Written in a child so that the library's memory is gone before the reading child is forked;
    // otherwise it would count towards the measured peak.
    const auto written = in_child([&] {
        lxw_workbook* workbook = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        const char* headers[] = {"Main",         "Submain1", "Submain2",   "Description1",
                                 "Description2", "Unit",     "Contract_No"};
        for (lxw_col_t c = 0; c < 7; ++c)
            worksheet_write_string(sheet, 0, c, headers[c], nullptr);
        for (int r = 1; r <= ROWS; ++r) {
            const std::string n = std::to_string(r);
            // The number n makes both descriptions unique, so the shared strings table grows with
            // the rows instead of staying small. The groups repeat: row 100000 falls in main group
            // 20, subgroup 200 and second subgroup 2000, with contract CON-90.
            const std::string row_texts[] = {
                "گروه اصلی " + std::to_string(r / 5000),
                "زیرگروه " + std::to_string(r / 500),
                "زیرگروه دوم " + std::to_string(r / 50),
                "اجرای میلگرد آجدار φ16 طبق نقشه‌های اجرایی - "
                "ردیف " +
                    n,
                "آرماتوربندی فونداسیون و ستون‌ها مطابق مشخصات فنی "
                "پیمان " +
                    n,
                "کیلوگرم",
                "CON-" + std::to_string(r % 97)};
            for (lxw_col_t c = 0; c < 7; ++c) {
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), c, row_texts[c].c_str(),
                                       nullptr);
            }
        }
        // Closing is what writes the file, so its result decides whether the fixture is usable.
        return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
    });
    ASSERT_EQ(written.first, 0);
    const std::uint64_t sheet_bytes =
        test_support::zip_entry(path, "xl/worksheets/sheet1.xml").size();
    // Proves the fixture is big enough to matter: the sheet is over 16 MB of XML once unpacked.
    EXPECT_GT(sheet_bytes, 16u * 1024u * 1024u);

    const auto [status, peak_kb] = in_child([&] {
        // Checks the count and the last description, so rows lost at the end are noticed. Code 2
        // stands for wrong contents and 99 for an exception.
        const auto items = read_excel(path);
        return items.size() == ROWS && items.back().description1.ends_with(std::to_string(ROWS))
                   ? 0
                   : 2;
    });
    EXPECT_EQ(status, 0);
    if (MEMORY_BOUNDS_CHECKED) {
        // ru_maxrss is in kilobytes on Linux, hence 300 * 1024 for 300 MB.
        EXPECT_LT(peak_kb, 300 * 1024) << "peak resident memory in KB";
    }
    std::cout << "[          ] peak memory " << peak_kb / 1024 << " MB reading " << ROWS
              << " rows, sheet XML " << sheet_bytes / (1024 * 1024) << " MB\n";
}

// A part made on the fly while the archive is written: `head`, `unit`
// `count` times, then `tail`; nothing of it is ever whole in memory.
struct GeneratedPart {
    std::string head, unit;
    std::uint64_t count = 0;
    std::string tail;
    // Kept between calls, because libzip asks for the part in blocks that need not end where a
    // unit ends.
    std::uint64_t position = 0;

    std::uint64_t size() const { return head.size() + unit.size() * count + tail.size(); }
    // Copies up to `wanted` bytes and returns how many it gave; 0 once the end is reached, which
    // libzip takes as the end of the data.
    std::size_t read(char* out, std::size_t wanted) {
        std::size_t done = 0;
        const std::uint64_t body_end = head.size() + unit.size() * count;
        while (done < wanted && position < size()) {
            if (position < head.size()) {
                out[done++] = head[position++];
            } else if (position < body_end) {
                // Finds the place inside the repeated unit. With a head of 3 bytes, a unit of 4
                // and a count of 2, position 9 is byte 2 of the second unit, and at most 2 bytes
                // follow before the tail at 11. An empty unit makes body_end equal the head's
                // size, so this branch is not entered and nothing is divided by zero.
                const std::uint64_t at = (position - head.size()) % unit.size();
                const std::size_t n =
                    std::min<std::uint64_t>({unit.size() - at, wanted - done, body_end - position});
                std::memcpy(out + done, unit.data() + at, n);
                done += n;
                position += n;
            } else {
                out[done++] = tail[position++ - body_end];
            }
        }
        return done;
    }

    // The form libzip asks of a custom source: one function that is told by `command` what to do
    // and gets the part back through `state`.
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* part = static_cast<GeneratedPart*>(state);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                // Starts over, so the source can be opened and read more than once.
                part->position = 0;
                return 0;
            case ZIP_SOURCE_READ:
                return static_cast<zip_int64_t>(part->read(static_cast<char*>(data), length));
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_FREE:
                // Nothing to release: the part belongs to the caller, who must keep it alive until
                // the archive is closed.
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = part->size();
                // libzip looks at a field only when its flag is set, so the size has to be
                // announced here as well as stored.
                st->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_SUPPORTS:
                // Tells libzip which commands it may send; the list must end with -1.
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_FREE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, -1);
            default:
                return -1;
        }
    }
};

// A workbook of about 1.5 MB whose shared strings inflate to 1.5 GB as one
// endless string, and one whose many short strings pass the bound on kept
// texts, are refused within 300 MB.
TEST_F(ExcelImporterTest, SharedStringsThatInflateToGigabytesAreRefusedInBoundedMemory) {
    constexpr std::uint64_t INFLATED = 1536ull * 1024 * 1024;
    // Each short item is 116 bytes of XML with 100 bytes of text, so 400 MB makes 3,615,779 items
    // and about 345 MB of text. That passes the 256 MB bound even when only the text is counted.
    constexpr std::uint64_t PAST_KEPT_BOUND = 400ull * 1024 * 1024;
    const std::string head =
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\">";
    const std::string short_item = "<si><t>" + std::string(100, 'x') + "</t></si>";
    const std::string xs(4096, 'x');
    const struct {
        const char* what;
        GeneratedPart part;
        int level;
        std::string message;
    } cases[] = {
        {"one endless string",
         {head + "<si><t>", xs, INFLATED / xs.size(), "</t></si></sst>"},
         6,
         "a text of the workbook is longer than 1 MB (the bound that guards against zip bombs)"},
        {"many short strings",
         {head, short_item, PAST_KEPT_BOUND / short_item.size(), "</sst>"},
         1,
         "the workbook's texts are larger than 256 MB (the bound that guards against zip bombs)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = dir_ / "bomb.xlsx";
        const auto written = in_child([&] {
            // The one-string layout is there to get the relationship written. Its part is then
            // removed, and the generated one takes the same name.
            Parts parts =
                workbook_parts({{{"Sheet1", HEADER_ROW}}, std::nullopt, "<si><t>x</t></si>"});
            parts.erase("xl/sharedStrings.xml");
            int error = 0;
            zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            for (const auto& [name, content] : parts) {
                zip_file_add(archive, name.c_str(),
                             zip_source_buffer(archive, content.data(), content.size(), 0),
                             ZIP_FL_OVERWRITE);
            }
            // A copy, because reading moves `position` and the case is const. It has to outlive
            // zip_close, which is when the callback is called.
            GeneratedPart part = c.part;
            const zip_int64_t index = zip_file_add(
                archive, "xl/sharedStrings.xml",
                zip_source_function(archive, &GeneratedPart::callback, &part), ZIP_FL_OVERWRITE);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(c.level));
            return zip_close(archive) == 0 ? 0 : 1;
        });
        ASSERT_EQ(written.first, 0);
        // Shows that the archive is small on disk, so a check on file size alone would not catch
        // it.
        EXPECT_LT(fs::file_size(path), 8u * 1024 * 1024);

        const auto started = std::chrono::steady_clock::now();
        const auto [status, peak_kb] = in_child([&] {
            try {
                xlsx::read_active_sheet(path);
            } catch (const xlsx::FormatError& e) {
                // Code 0 needs the exact message, so the reading must stop at the intended bound.
                // 3 means it stopped for another reason, 2 that it was not stopped at all.
                return std::string(e.what()) == c.message ? 0 : 3;
            }
            return 2;
        });
        // Printed for information; no limit is set on the time.
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(status, 0);
        if (MEMORY_BOUNDS_CHECKED) {
            EXPECT_LT(peak_kb, 300 * 1024) << "peak resident memory in KB";
        }
        std::cout << "[          ] " << c.what << ": " << fs::file_size(path) / 1024
                  << " KB workbook refused in " << seconds << " s, peak memory " << peak_kb / 1024
                  << " MB\n";
    }
}

std::size_t open_descriptors() {
    // The iterator has a descriptor of its own open while it counts. It is included in both
    // counts, so it cancels out when they are compared.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(ExcelImporterTest, NoFileStaysOpen) {
    const fs::path good =
        write_rows("<row r=\"2\">" + text_cell("D2", "d") + text_cell("G2", "g") + "</row>");
    const fs::path bad = dir_ / "bad.xlsx";
    // The first two bytes of a zip signature and nothing more, so the file opens but is no
    // archive.
    std::ofstream(bad) << "PK";
    const std::size_t before = open_descriptors();
    // Covers the way out through an exception as well as the normal one. Twenty rounds turn a
    // single descriptor left open into a clear difference.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(read_excel(good).size(), 1u);
        EXPECT_THROW(read_excel(bad), ReadError);
    }
    EXPECT_EQ(open_descriptors(), before);
}

// Inputs that once made the reader fail in an unsound way.
TEST(ExcelImporterRegressions, EveryKeptInputFailsCleanlyOrGivesItems) {
    const fs::path folder = test_support::data_dir() / "excel_regressions";
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Notes kept beside the inputs are not workbooks and are passed over.
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        try {
            const auto items = read_excel(entry.path());
            // Both outcomes are accepted, but an empty list is not: a workbook without usable rows
            // has to end in ReadError. Any other exception type fails the test.
            EXPECT_FALSE(items.empty());
        } catch (const ReadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(READ_FAILED, 0), 0u) << e.what();
        }
    }
}

TEST(SampleExcel, WrittenAndReadBack) {
    test_support::TempProgramFolder folder(false);
    // Removes the folder so that creating the sample has to make it again.
    fs::remove_all(config::paths().EXCEL_DIR);
    excel_importer::create_sample_excel();
    ASSERT_TRUE(fs::exists(config::paths().EXCEL_PATH));

    // Called without a path, it has to find the file that create_sample_excel has just written.
    const auto items = read_excel();
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].main, "فونداسیون");
    EXPECT_EQ(items[0].description1, "میلگرد φ16");
    EXPECT_EQ(items[0].contract_no, "CON-001");
    EXPECT_EQ(items[9].description1, "دال به ضخامت 20 سانتی");
    EXPECT_EQ(items[9].unit, "متر مربع");

    // One sheet, "Project Items", rows 1 to 11.
    xlsx::Package package(config::paths().EXCEL_PATH);
    const std::string workbook = package.read("xl/workbook.xml", xlsx::MEGABYTE).value();
    EXPECT_NE(workbook.find("name=\"Project Items\""), std::string::npos);
    // A part that is not there gives nullopt instead of an error, which is how the test shows
    // there is no second sheet.
    EXPECT_FALSE(package.read("xl/worksheets/sheet2.xml", xlsx::MEGABYTE).has_value());
    const std::string sheet = package.read("xl/worksheets/sheet1.xml", xlsx::MEGABYTE).value();
    // Seven columns, and eleven rows: the header and the ten items. The sample has no quantity
    // column H.
    EXPECT_NE(sheet.find("<dimension ref=\"A1:G11\"/>"), std::string::npos);
}

TEST(SampleExcel, FailureIsPrintedAndSwallowed) {
    test_support::TempProgramFolder folder(false);
    fs::remove_all(config::paths().EXCEL_DIR);
    // A plain file takes the folder's name, so the folder cannot be created and the sample cannot
    // be written.
    std::ofstream(config::paths().EXCEL_DIR) << "a file where the folder should be";
    testing::internal::CaptureStdout();
    // An exception leaving this call would fail the test, so reaching the next line is part of
    // what is checked.
    excel_importer::create_sample_excel();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("❌ خطا در ایجاد فایل اکسل نمونه: ", 0), 0u) << out;
}

}  // namespace
