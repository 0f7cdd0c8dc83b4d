/*
 * Generates the minutes as Word and Excel files in a temporary folder, then reads them back out of
 * their zip packages as XML and compares structure, texts and styles. Every case but the one for
 * set_cell_font() starts from sample_data(), so the expected lines, sums and row numbers below all
 * follow from its four quantities. Word parts are read with parse_entry(), while Sheet follows the
 * indexes of an Excel cell to its text, font, fill and number format. The cases share no state:
 * each one that writes files has its own TempDir. The last case also turns the Word file into a
 * PDF and checks where the words land.
 */
#include "documents/reports/meeting_generator.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Reads one part of the package and throws, with the part's name, if it is not well-formed XML.
// pugixml drops text made only of spaces by default; parse_ws_pcdata keeps it, and the four-space
// runs of the header line would read as "" without it. load_buffer() works on its own copy, so the
// local string may go when the function returns.
pugi::xml_document parse_entry(const fs::path& file, const std::string& name) {
    pugi::xml_document document;
    const std::string xml = test_support::zip_entry(file, name);
    const auto result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        throw std::runtime_error(name + ": " + result.description());
    return document;
}

// Two previous descriptions and one period description overlapping one of
// them: three lines, ordered "<&> ..." (Latin "<"), "بتن", "خاک".
minutes::MeetingReportData sample_data() {
    minutes::MeetingReportData data;
    data.area = "ناحیه ۱";
    data.report_date = "1403-05-20";
    data.previous_date = "1403-04-31";
    data.start_date = "1403-05-01";
    data.end_date = "1403-05-20";
    data.edit_number = "2";
    data.user_id = "7";
    data.meeting_number = "004";
    // Both lists are out of the expected order, so the sorting shows in the result. "خاک" has only
    // a previous quantity and "<&>" only one for the period, while "بتن" has both and must become
    // one line: 10 + 2.25 = 12.25. The units m3 and kg together bring out the totals per unit.
    data.previous_values = {{"خاک", "m3", "C-2", 1234.5}, {"بتن", "m3", "C-1", 10}};
    data.period_values = {{"بتن", "m3", "C-1", 2.25}, {"<&> \"q\"", "kg", "C-3", 3}};
    return data;
}

// Gives one string per cell, joined from all the text runs in it. A blank cell gives "" and is not
// skipped, so an index in the result is the column number.
std::vector<std::string> cell_texts(pugi::xml_node row) {
    std::vector<std::string> texts;
    for (pugi::xml_node cell : row.children("w:tc")) {
        std::string text;
        for (auto t : cell.select_nodes(".//w:t"))
            text += t.node().text().get();
        texts.push_back(text);
    }
    return texts;
}

// Walks the whole body in order: the paragraphs above the table, the table's properties, grid,
// rows and cell formats, then the signature table and the section properties.
TEST(MinutesWord, DocumentBodyAndTable) {
    TempDir dir;
    const fs::path file = dir / "minutes.docx";
    meeting_generator::generate_meeting_word(sample_data(), file);

    const auto document = parse_entry(file, "word/document.xml");
    const pugi::xml_node body = document.child("w:document").child("w:body");

    // The indexes used below are 0 title, 1 header line, 2 cut-off date, 3 period, 4 empty, 5
    // table, 6 empty, 7 signatures and 8 section properties. A block added or removed by the
    // generator shifts them, so the count is asserted before any of them is used.
    std::vector<pugi::xml_node> blocks;
    for (pugi::xml_node child : body.children())
        blocks.push_back(child);
    // The title, the header line, the cut-off date, the period, the table
    // between two empty paragraphs, the signatures and the section properties.
    ASSERT_EQ(blocks.size(), 9u);
    EXPECT_STREQ(blocks[0].child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Title");
    EXPECT_STREQ(blocks[0].child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
    EXPECT_STREQ(blocks[0].child("w:r").child("w:t").text().get(), "صورت جلسه اجرای احجام");

    // The header line is built of separate runs, with the gaps as runs of their own. The date
    // stands between U+2066 and U+2069, the left-to-right isolate and its end, which keep
    // 1403-05-20 in that order inside right-to-left text.
    std::vector<std::string> runs;
    for (pugi::xml_node run : blocks[1].children("w:r"))
        runs.push_back(run.child("w:t").text().get());
    // Number, date and edit number read left to right inside the Persian line.
    EXPECT_EQ(runs,
              (std::vector<std::string>{"ناحیه: ناحیه ۱", "    ", "شماره: 004", "    ",
                                        "تاریخ: \u20661403-05-20\u2069", "    ", "ویرایش: 2"}));
    // Only formatting per run makes this possible: the area is bold, the gap after it is not.
    EXPECT_TRUE(blocks[1].child("w:r").child("w:rPr").child("w:b"));
    EXPECT_FALSE(blocks[1].child("w:r").next_sibling("w:r").child("w:rPr").child("w:b"));
    EXPECT_STREQ(blocks[2].child("w:r").child("w:t").text().get(),
                 "مقدار قبلی تا تاریخ: \u20661403-04-31\u2069");
    EXPECT_STREQ(blocks[3].child("w:r").child("w:t").text().get(),
                 "دوره: از \u20661403-05-01\u2069 تا \u20661403-05-20\u2069");
    EXPECT_FALSE(blocks[4].first_child());  // empty paragraph

    const pugi::xml_node table = blocks[5];
    ASSERT_STREQ(table.name(), "w:tbl");
    EXPECT_STREQ(table.child("w:tblPr").child("w:tblStyle").attribute("w:val").value(),
                 "TableGrid");
    EXPECT_STREQ(table.child("w:tblPr").child("w:jc").attribute("w:val").value(), "center");
    // The columns run from the right, in the order listed.
    EXPECT_TRUE(table.child("w:tblPr").child("w:bidiVisual"));
    // WordprocessingML fixes the order of the children of w:tblPr: bidiVisual comes after the
    // style and before width, alignment and layout. Checking the neighbour, and not only the
    // presence, guards that order.
    EXPECT_EQ(table.child("w:tblPr").child("w:bidiVisual").previous_sibling(),
              table.child("w:tblPr").child("w:tblStyle"));
    // The table spans the text width (A4 less two half-inch margins) and is laid out
    // automatically; every cell's width is its grid column's.
    EXPECT_STREQ(table.child("w:tblPr").child("w:tblW").attribute("w:type").value(), "pct");
    // A width of type pct counts in fiftieths of a percent, so 5000 is 100 %.
    EXPECT_EQ(table.child("w:tblPr").child("w:tblW").attribute("w:w").as_int(), 5000);
    EXPECT_STREQ(table.child("w:tblPr").child("w:tblLayout").attribute("w:type").value(),
                 "autofit");
    std::vector<int> grid;
    for (pugi::xml_node col : table.child("w:tblGrid").children("w:gridCol"))
        grid.push_back(col.attribute("w:w").as_int());
    ASSERT_EQ(grid.size(), 8u);
    // Widths are in twentieths of a point: 11906 is A4, 720 is half an inch, which leaves 10466
    // for the text. The tolerance of 8 allows each of the eight columns one unit of rounding. The
    // description's share checked next is 3.0 / 10.6 of that, about 2962, give or take 52.
    EXPECT_NEAR(std::accumulate(grid.begin(), grid.end(), 0), 11906 - 2 * 720, 8);
    // The description keeps its share of the width (3.0 of 10.6 parts), the
    // others in their proportions or as wide as their longest word needs.
    EXPECT_NEAR(grid[1] / static_cast<double>(11906 - 2 * 720), 3.0 / 10.6, 0.005);
    for (pugi::xml_node row : table.children("w:tr")) {
        // Counts the cells of the row to pair them with the grid. at() throws on a ninth cell, so
        // a row wider than the grid fails the test and does not read past the vector.
        std::size_t c = 0;
        for (pugi::xml_node cell : row.children("w:tc"))
            EXPECT_EQ(cell.child("w:tcPr").child("w:tcW").attribute("w:w").as_int(), grid.at(c++));
    }

    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row : table.children("w:tr"))
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 7u);  // header, three lines, totals, the totals of kg and of m3
    EXPECT_EQ(cell_texts(rows[0]),
              (std::vector<std::string>{"ردیف", "شرح کار", "مقدار قبلی", "مقدار دوره", "جمع کل",
                                        "واحد", "شماره قرارداد", "ملاحظات"}));
    // Within a line a quantity of nothing reads "0", while any other has two decimals. The totals
    // rows differ: there nothing reads "0.00".
    EXPECT_EQ(cell_texts(rows[1]),
              (std::vector<std::string>{"1", "<&> \"q\"", "0", "3.00", "3.00", "kg", "C-3", ""}));
    EXPECT_EQ(cell_texts(rows[2]),
              (std::vector<std::string>{"2", "بتن", "10.00", "2.25", "12.25", "m3", "C-1", ""}));
    EXPECT_EQ(cell_texts(rows[3]),
              (std::vector<std::string>{"3", "خاک", "1,234.50", "0", "1,234.50", "m3", "C-2", ""}));
    // The previous column is 10 + 1234.5 = 1244.50 and the period 2.25 + 3 = 5.25, together
    // 1249.75. The unit cell is blank, as this sum runs over both kg and m3.
    EXPECT_EQ(cell_texts(rows[4]),
              (std::vector<std::string>{"", "جمع کل", "1,244.50", "5.25", "1,249.75", "", "", ""}));
    // Two units: each unit's own totals follow, in the units' order.
    EXPECT_EQ(cell_texts(rows[5]),
              (std::vector<std::string>{"", "جمع واحد", "0.00", "3.00", "3.00", "kg", "", ""}));
    // For m3 the period counts only the 2.25 of "بتن"; the 3 of the kg line is in the row above.
    // The two unit rows add up to the grand total: 3.00 + 1,246.75 = 1,249.75.
    EXPECT_EQ(cell_texts(rows[6]), (std::vector<std::string>{"", "جمع واحد", "1,244.50", "2.25",
                                                             "1,246.75", "m3", "", ""}));
    // The header row repeats on every page; no row is split across pages.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(static_cast<bool>(rows[r].child("w:trPr").child("w:tblHeader")), r == 0) << r;
        EXPECT_TRUE(rows[r].child("w:trPr").child("w:cantSplit")) << r;
        // The row properties have to stand before the cells in a w:tr, so being present is not
        // enough.
        EXPECT_EQ(rows[r].first_child(), rows[r].child("w:trPr")) << r;
    }

    // Shading: only w:fill, as the last child of w:tcPr; none on the lines.
    const std::map<std::size_t, std::string> fills = {
        {0, "D9D9D9"}, {4, "E8E8E8"}, {5, "E8E8E8"}, {6, "E8E8E8"}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (pugi::xml_node cell : rows[r].children("w:tc")) {
            const pugi::xml_node shd = cell.child("w:tcPr").child("w:shd");
            // Rows 1 to 3, the lines, are not in the map and must have no shading element at all,
            // not even an empty one.
            if (!fills.count(r)) {
                EXPECT_FALSE(shd) << "row " << r;
                continue;
            }
            ASSERT_TRUE(shd) << "row " << r;
            EXPECT_EQ(shd, cell.child("w:tcPr").last_child());
            EXPECT_EQ(shd.attribute("w:fill").value(), fills.at(r));
            EXPECT_EQ(std::distance(shd.attributes_begin(), shd.attributes_end()), 1);
        }
    }

    // Every cell: one centred paragraph with one right-to-left run in B Nazanin.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int c = 0;
        for (pugi::xml_node cell : rows[r].children("w:tc")) {
            SCOPED_TRACE("row " + std::to_string(r) + " cell " + std::to_string(c));
            ASSERT_EQ(std::distance(cell.children("w:p").begin(), cell.children("w:p").end()), 1);
            const pugi::xml_node p = cell.child("w:p");
            EXPECT_STREQ(p.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
            const pugi::xml_node rpr = p.child("w:r").child("w:rPr");
            EXPECT_TRUE(rpr.child("w:rtl"));
            EXPECT_STREQ(rpr.child("w:rFonts").attribute("w:cs").value(), "B Nazanin");
            EXPECT_STREQ(rpr.child("w:rFonts").attribute("w:ascii").value(), "B Nazanin");
            // The header row is bold throughout; in the totals rows, 4 to 6, only the label in
            // column 1 is bold, and the sums beside it are not.
            const bool bold = r == 0 || (r >= 4 && c == 1);
            EXPECT_EQ(static_cast<bool>(rpr.child("w:b")), bold);
            // w:sz counts half points, so 22 is 11 pt for the header and 20 is 10 pt for the rest.
            EXPECT_EQ(rpr.child("w:sz").attribute("w:val").as_int(), r == 0 ? 22 : 20);
            ++c;
        }
    }

    // The empty paragraph keeps the two tables apart; Word shows tables that follow each other
    // directly as one.
    EXPECT_FALSE(blocks[6].first_child());
    // Three signature blocks side by side, the contractor's at the right, in
    // a borderless row kept on one page; nothing recorded: titles only.
    const pugi::xml_node signatures = blocks[7];
    ASSERT_STREQ(signatures.name(), "w:tbl");
    EXPECT_TRUE(signatures.child("w:tblPr").child("w:bidiVisual"));
    EXPECT_STREQ(signatures.child("w:tblPr")
                     .child("w:tblBorders")
                     .child("w:insideV")
                     .attribute("w:val")
                     .value(),
                 "nil");
    const pugi::xml_node signature_row = signatures.child("w:tr");
    EXPECT_TRUE(signature_row.child("w:trPr").child("w:cantSplit"));
    std::vector<std::vector<std::string>> signature_lines;
    for (pugi::xml_node cell : signature_row.children("w:tc")) {
        // One list per cell and one string per paragraph. A paragraph without text gives "", which
        // is how the empty line for the party's name shows up in the expected lists.
        signature_lines.emplace_back();
        for (pugi::xml_node p : cell.children("w:p")) {
            signature_lines.back().push_back(p.child("w:r").child("w:t").text().get());
            EXPECT_TRUE(p.child("w:pPr").child("w:bidi"));
        }
        // Only the first paragraph of a block, its title, is looked at here.
        EXPECT_TRUE(cell.child("w:p").child("w:r").child("w:rPr").child("w:b"));
    }
    EXPECT_EQ(signature_lines, (std::vector<std::vector<std::string>>{
                                   {"پیمانکار", "", "نماینده:", "امضاء:", "تاریخ:"},
                                   {"ناظر مقیم", "", "نماینده:", "امضاء:", "تاریخ:"},
                                   {"کارفرما", "", "نماینده:", "امضاء:", "تاریخ:"}}));
    // Every Persian sentence outside the table reads right to left as a
    // whole: the title, the header lines (so "ویرایش" keeps its number).
    for (std::size_t i : {0u, 1u, 2u, 3u})
        EXPECT_TRUE(blocks[i].child("w:pPr").child("w:bidi")) << i;
    // The section properties, which hold page size and margins, must be the last child of the
    // body.
    EXPECT_STREQ(blocks[8].name(), "w:sectPr");
}

// Searches the raw bytes of the part, because a parser would turn the entities back into "<&>" and
// hide whether they had been written. The second search makes sure that the text does not also
// occur unescaped.
TEST(MinutesWord, RawXmlEscapesTheDescription) {
    TempDir dir;
    const fs::path file = dir / "minutes.docx";
    meeting_generator::generate_meeting_word(sample_data(), file);
    const std::string xml = test_support::zip_entry(file, "word/document.xml");
    EXPECT_NE(xml.find("&lt;&amp;&gt;"), std::string::npos);
    EXPECT_EQ(xml.find("<&>"), std::string::npos);
}

TEST(MinutesWord, StylesAndPackage) {
    TempDir dir;
    const fs::path file = dir / "minutes.docx";
    meeting_generator::generate_meeting_word(sample_data(), file);

    const auto styles = parse_entry(file, "word/styles.xml");
    const pugi::xml_node root = styles.child("w:styles");
    EXPECT_TRUE(root.child("w:docDefaults").child("w:rPrDefault"));
    EXPECT_TRUE(root.child("w:docDefaults").child("w:pPrDefault"));
    // Finds a style by its id, the name by which the body refers to it. An unknown id gives a null
    // node; pugixml answers reads on it with empty values, so the comparisons fail without a
    // crash.
    const auto style = [&](const char* id) {
        return root.find_child_by_attribute("w:style", "w:styleId", id);
    };
    const pugi::xml_node normal = style("Normal");
    EXPECT_STREQ(normal.attribute("w:default").value(), "1");
    EXPECT_STREQ(normal.child("w:rPr").child("w:rFonts").attribute("w:ascii").value(), "B Nazanin");
    EXPECT_STREQ(normal.child("w:rPr").child("w:rFonts").attribute("w:cs").value(), "B Nazanin");
    EXPECT_EQ(normal.child("w:rPr").child("w:sz").attribute("w:val").as_int(), 22);
    // Persian text takes its size from w:szCs, the one for complex scripts, and Latin text from
    // w:sz. Both are 22 half points, or 11 pt, so mixed lines keep one size.
    EXPECT_EQ(normal.child("w:rPr").child("w:szCs").attribute("w:val").as_int(), 22);
    // The default style sets no direction. The paragraphs that read right to left therefore have
    // to carry w:bidi themselves, as the body test checks for the title and the header lines.
    EXPECT_FALSE(normal.child("w:pPr").child("w:bidi"));
    EXPECT_STREQ(style("Title").child("w:name").attribute("w:val").value(), "Title");
    EXPECT_STREQ(style("TableGrid").child("w:name").attribute("w:val").value(), "Table Grid");
    EXPECT_TRUE(style("TableGrid").child("w:tblPr").child("w:tblBorders").child("w:insideV"));

    // The package parts the document relies on are there and well formed.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                             "word/settings.xml"}) {
        EXPECT_NO_THROW(parse_entry(file, part)) << part;
    }
}

// Works on a cell made by hand, with a width and two paragraphs. The width must survive, and both
// paragraphs must give way to a single new one.
TEST(MinutesWord, SetCellFontKeepsPropertiesAndReplacesContent) {
    pugi::xml_document document;
    document.load_string(
        "<w:tc><w:tcPr><w:tcW "
        "w:w=\"5\"/></w:tcPr><w:p><w:r><w:t>old</w:t></w:r></w:p><w:p/></w:tc>");
    pugi::xml_node cell = document.child("w:tc");
    meeting_generator::set_cell_font(cell, "نو", "Arial", 12, true);
    EXPECT_TRUE(cell.child("w:tcPr").child("w:tcW"));
    // The two children left are the cell properties and the new paragraph; the second, empty
    // paragraph of the input is gone.
    ASSERT_EQ(std::distance(cell.children().begin(), cell.children().end()), 2);
    const pugi::xml_node rpr = cell.child("w:p").child("w:r").child("w:rPr");
    EXPECT_STREQ(rpr.child("w:rFonts").attribute("w:hAnsi").value(), "Arial");
    // 12 pt becomes 24 half points. The size, like the bold flag below, is checked in its
    // complex-script form, the one that applies to the Persian text.
    EXPECT_EQ(rpr.child("w:szCs").attribute("w:val").as_int(), 24);
    EXPECT_TRUE(rpr.child("w:bCs"));
    EXPECT_TRUE(rpr.child("w:rtl"));
    EXPECT_STREQ(cell.child("w:p").child("w:r").child("w:t").text().get(), "نو");
}

// Two halves over the same names: first both files exist with other content and are replaced, then
// the target folder is missing and the error has to name the path.
TEST(MinutesDocuments, ReplaceAnExistingFileAndFailCleanly) {
    TempDir dir;
    for (const char* name : {"m.docx", "m.xlsx"}) {
        const fs::path file = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the old content is on
        // disk before the generator runs.
        std::ofstream(file) << "old content that is not a zip";
        if (fs::path(name).extension() == ".docx")
            meeting_generator::generate_meeting_word(sample_data(), file);
        else
            meeting_generator::generate_meeting_excel(sample_data(), file);
        // The old text was no zip archive, so reading an entry shows that the file was replaced
        // and not appended to.
        EXPECT_NO_THROW(test_support::zip_entry(file, "[Content_Types].xml")) << name;
    }
    for (const char* name : {"m.docx", "m.xlsx"}) {
        const fs::path missing = dir / "no-such-folder" / name;
        try {
            if (fs::path(name).extension() == ".docx")
                meeting_generator::generate_meeting_word(sample_data(), missing);
            else
                meeting_generator::generate_meeting_excel(sample_data(), missing);
            ADD_FAILURE() << name << " written into a missing folder";
        } catch (const std::runtime_error& error) {
            // The message must hold the full path followed by ": ", so that it tells which file
            // could not be written. An exception of another type is not caught here and fails the
            // test.
            const std::string message = error.what();
            EXPECT_NE(message.find(missing.string() + ": "), std::string::npos) << message;
        }
    }
    // Only the two files of the first loop may be left: the failed attempts created neither the
    // missing folder nor a stray file beside the good ones.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// A folder with something in it cannot be replaced by a file, which makes the write fail at the
// target itself, with the folder around it in order.
TEST(MinutesDocuments, AFailedWriteKeepsTheOldFile) {
    TempDir dir;
    // Targets that cannot be replaced: folders of that name, with content.
    fs::create_directories(dir / "m.xlsx" / "inside");
    EXPECT_THROW(meeting_generator::generate_meeting_excel(sample_data(), dir / "m.xlsx"),
                 std::runtime_error);
    fs::create_directories(dir / "m.docx" / "inside");
    EXPECT_THROW(meeting_generator::generate_meeting_word(sample_data(), dir / "m.docx"),
                 std::runtime_error);
    EXPECT_TRUE(fs::exists(dir / "m.xlsx" / "inside"));
    EXPECT_TRUE(fs::exists(dir / "m.docx" / "inside"));
    // Two entries are the two blocking folders, so a failed write leaves no half-made file next to
    // its target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// --- XLSX -----------------------------------------------------------------

struct Sheet {
    // The nodes that the methods return are handles into these two documents, so they are valid
    // only while the Sheet lives.
    pugi::xml_document sheet;
    pugi::xml_document styles;
    // Texts by their index in the shared string table; string cells hold just that index.
    std::vector<std::string> strings;

    // Loads the three parts and throws with a part's name if it does not parse. The shared strings
    // document is local: its texts are copied out before it goes. An entry without a plain t child
    // is stored as "", so the later indexes stay right.
    explicit Sheet(const fs::path& file) {
        const auto load = [&](pugi::xml_document& doc, const char* name) {
            const std::string xml = test_support::zip_entry(file, name);
            if (!doc.load_buffer(xml.data(), xml.size()))
                throw std::runtime_error(name);
        };
        load(sheet, "xl/worksheets/sheet1.xml");
        load(styles, "xl/styles.xml");
        pugi::xml_document shared;
        load(shared, "xl/sharedStrings.xml");
        for (pugi::xml_node si : shared.child("sst").children("si"))
            strings.push_back(si.child("t").text().get());
    }

    // Looks a cell up by its reference, such as "B9". If the sheet has no such cell the node is
    // null, and value() then answers "" as it does for a blank one.
    pugi::xml_node cell(const std::string& ref) const {
        return sheet.select_node(("//c[@r='" + ref + "']").c_str()).node();
    }
    // The text of a string cell; "#number" for a number cell; "" for a blank one.
    std::string value(const std::string& ref) const {
        // Type "s" means that v is an index into the strings, and at() throws if it is out of
        // range. For a number the stored text is taken as it is, not as displayed: 1234.5 gives
        // "#1234.5", and the mark tells it from a text with the same digits.
        const pugi::xml_node c = cell(ref);
        if (std::string_view(c.attribute("t").value()) == "s")
            return strings.at(c.child("v").text().as_uint());
        if (c.child("v"))
            return std::string("#") + c.child("v").text().get();
        return "";
    }
    // The cell's s attribute is a position in cellXfs, and that entry leads on to font, fill,
    // number format and alignment. Without the attribute, or without the cell, the index is 0, the
    // default format. The index has to lie within the list, as std::advance does not check it.
    pugi::xml_node xf(const std::string& ref) const {
        const unsigned index = cell(ref).attribute("s").as_uint();
        auto xfs = styles.child("styleSheet").child("cellXfs").children("xf");
        auto it = xfs.begin();
        std::advance(it, index);
        return *it;
    }
    pugi::xml_node font(const std::string& ref) const {
        auto fonts = styles.child("styleSheet").child("fonts").children("font");
        auto it = fonts.begin();
        std::advance(it, xf(ref).attribute("fontId").as_uint());
        return *it;
    }
    // The solid fill colour of a cell, or "" when it has no fill.
    std::string fill(const std::string& ref) const {
        auto fills = styles.child("styleSheet").child("fills").children("fill");
        auto it = fills.begin();
        std::advance(it, xf(ref).attribute("fillId").as_uint());
        const pugi::xml_node pattern = it->child("patternFill");
        if (std::string_view(pattern.attribute("patternType").value()) != "solid")
            return "";
        // Colours are written as alpha, red, green, blue, so the D9D9D9 of the Word table is
        // FFD9D9D9 here. If foreground and background differ, both are returned, which matches no
        // expected value and shows the pair in the failure message.
        const std::string fg = pattern.child("fgColor").attribute("rgb").value();
        const std::string bg = pattern.child("bgColor").attribute("rgb").value();
        return fg == bg ? fg : fg + "/" + bg;
    }
    // The format code of a cell's custom number format; "" for the general one.
    std::string number_format(const std::string& ref) const {
        // Only formats listed in the workbook are found. A built-in one has an id but no entry
        // there, so it gives "" just as the general format does.
        const unsigned id = xf(ref).attribute("numFmtId").as_uint();
        for (pugi::xml_node f : styles.child("styleSheet").child("numFmts").children("numFmt"))
            if (f.attribute("numFmtId").as_uint() == id)
                return f.attribute("formatCode").value();
        return "";
    }
    // Joins both directions as "horizontal/vertical"; a side that is not set stays empty, as in
    // "center/" or "/".
    std::string align(const std::string& ref) const {
        const pugi::xml_node a = xf(ref).child("alignment");
        return std::string(a.attribute("horizontal").value()) + "/" +
               a.attribute("vertical").value();
    }
};

// With three lines and no project the rows are: 1 to 4 the heading, 5 the column headers, 6 to 8
// the lines, 9 to 11 the totals, 12 empty, 13 to 17 the signatures. Each reference in this test
// rests on that.
TEST(MinutesExcel, SheetLayout) {
    TempDir dir;
    const fs::path file = dir / "minutes.xlsx";
    meeting_generator::generate_meeting_excel(sample_data(), file);

    const auto workbook = parse_entry(file, "xl/workbook.xml");
    EXPECT_STREQ(
        workbook.child("workbook").child("sheets").child("sheet").attribute("name").value(),
        "صورت جلسه");
    EXPECT_EQ(std::distance(workbook.child("workbook").child("sheets").children().begin(),
                            workbook.child("workbook").child("sheets").children().end()),
              1);

    const Sheet s(file);
    // The sheet opens right to left, column A at the right.
    EXPECT_TRUE(s.sheet.select_node("//sheetView").node().attribute("rightToLeft").as_bool());
    // The title, the header line, the column headers and the totals label
    // read right to left as a whole; the lines by their first strong letter.
    const auto reading_order = [&](const std::string& ref) {
        // The value "2" means right to left; a missing attribute leaves the direction to the text
        // itself.
        return std::string(s.xf(ref).child("alignment").attribute("readingOrder").value());
    };
    for (const char* ref : {"A1", "A2", "A3", "A4", "B5", "B9", "A13", "C15"})
        EXPECT_EQ(reading_order(ref), "2") << ref;
    for (const char* ref : {"B6", "C6"})
        EXPECT_EQ(reading_order(ref), "") << ref;
    std::vector<std::string> merges;
    for (pugi::xml_node m : s.sheet.child("worksheet").child("mergeCells").children("mergeCell"))
        merges.push_back(m.attribute("ref").value());
    // Four heading rows merged over A to H, then five signature rows with three merges each, A:B,
    // C:E and F:H, give 19.
    ASSERT_EQ(merges.size(), 4u + 3 * 5);  // the header lines, five lines of three blocks
    EXPECT_EQ(std::vector<std::string>(merges.begin(), merges.begin() + 5),
              (std::vector<std::string>{"A1:H1", "A2:H2", "A3:H3", "A4:H4", "A13:B13"}));
    for (const char* ref : {"C13:E13", "F13:H13", "F17:H17"})
        EXPECT_NE(std::find(merges.begin(), merges.end(), ref), merges.end()) << ref;

    // The writer stores a width in characters plus the cell padding.
    const std::vector<double> widths = {5, 40, 15, 15, 15, 10, 18, 20};
    std::size_t i = 0;
    for (pugi::xml_node col : s.sheet.child("worksheet").child("cols").children("col")) {
        ASSERT_LT(i, widths.size());
        // Each column has an element of its own, even C, D and E, which share the width 15.
        // Columns written as one range would fail here.
        EXPECT_EQ(col.attribute("min").as_uint(), i + 1);
        EXPECT_NEAR(col.attribute("width").as_double(), widths[i] + 0.71, 0.01) << i;
        ++i;
    }
    EXPECT_EQ(i, widths.size());

    EXPECT_EQ(s.value("A1"), "صورت جلسه اجرای احجام");
    EXPECT_EQ(s.value("A2"),
              "ناحیه: ناحیه ۱    شماره: 004    تاریخ: \u20661403-05-20\u2069    "
              "ویرایش: 2");
    EXPECT_EQ(s.value("A3"), "مقدار قبلی تا تاریخ: \u20661403-04-31\u2069");
    EXPECT_EQ(s.value("A4"), "دوره: از \u20661403-05-01\u2069 تا \u20661403-05-20\u2069");
    EXPECT_STREQ(s.font("A1").child("name").attribute("val").value(), "B Nazanin");
    // A spreadsheet font size is in whole points, not in the half points of the Word file.
    EXPECT_STREQ(s.font("A1").child("sz").attribute("val").value(), "16");
    EXPECT_TRUE(s.font("A1").child("b"));
    EXPECT_EQ(s.fill("A1"), "");

    const std::vector<std::string> columns = {"A", "B", "C", "D", "E", "F", "G", "H"};
    const std::vector<std::string> headers = {"ردیف",   "شرح کار", "مقدار قبلی",    "مقدار دوره",
                                              "جمع کل", "واحد",    "شماره قرارداد", "ملاحظات"};
    for (std::size_t c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(s.value(columns[c] + "5"), headers[c]);
        EXPECT_EQ(s.fill(columns[c] + "5"), "FFD9D9D9");
        EXPECT_EQ(s.align(columns[c] + "5"), "center/center");
        EXPECT_TRUE(s.font(columns[c] + "5").child("b"));
    }

    // Quantities are numbers, shown as the DOCX's texts read ("0" for none,
    // "1,234.50"); the other columns hold what the DOCX does.
    const std::vector<std::vector<std::string>> lines = {
        {"#1", "<&> \"q\"", "#0", "#3", "#3", "kg", "C-3", ""},
        {"#2", "بتن", "#10", "#2.25", "#12.25", "m3", "C-1", ""},
        {"#3", "خاک", "#1234.5", "#0", "#1234.5", "m3", "C-2", ""}};
    for (std::size_t r = 0; r < lines.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string ref = columns[c] + std::to_string(r + 6);
            EXPECT_EQ(s.value(ref), lines[r][c]) << ref;
            // The three parts of the format are for positive, negative and zero values. So 1234.5
            // shows as 1,234.50 and 0 as a plain 0, while the cell still holds a number that can
            // be summed. Columns 2 to 4 are C, D and E.
            EXPECT_EQ(s.number_format(ref), c >= 2 && c <= 4 ? "#,##0.00;-#,##0.00;0" : "") << ref;
            EXPECT_EQ(s.fill(ref), "") << ref;
            EXPECT_EQ(s.align(ref), "center/center") << ref;
            EXPECT_STREQ(s.font(ref).child("sz").attribute("val").value(), "10") << ref;
        }
    }

    // Totals directly under the last line: row 9 with three lines, then
    // the totals of each of the two units, in the units' order.
    const std::vector<std::vector<std::string>> totals = {
        {"", "جمع کل", "#1244.5", "#5.25", "#1249.75", "", "", ""},
        {"", "جمع واحد", "#0", "#3", "#3", "kg", "", ""},
        {"", "جمع واحد", "#1244.5", "#2.25", "#1246.75", "m3", "", ""}};
    for (std::size_t r = 0; r < totals.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string ref = columns[c] + std::to_string(r + 9);
            EXPECT_EQ(s.value(ref), totals[r][c]) << ref;
            EXPECT_EQ(s.fill(ref), "FFE8E8E8") << ref;
            // The totals use a format with one part, so an empty sum shows as 0.00 and not as 0,
            // the same difference as in the Word table.
            EXPECT_EQ(s.number_format(ref), c >= 2 && c <= 4 ? "#,##0.00" : "") << ref;
        }
    }
    EXPECT_TRUE(s.font("B11").child("b"));
    EXPECT_TRUE(s.font("B9").child("b"));
    EXPECT_STREQ(s.font("B9").child("sz").attribute("val").value(), "11");
    EXPECT_EQ(s.align("B9"), "center/");
    EXPECT_EQ(s.align("C9"), "center/");
    // A9 is a blank cell in the totals row: it has the fill but no alignment.
    EXPECT_EQ(s.align("A9"), "/");

    // One empty row, then the three signature blocks, the contractor's at the right.
    EXPECT_FALSE(s.sheet.select_node("//row[@r='12']"));
    const std::vector<std::pair<const char*, const char*>> signature_cells = {
        {"A13", "پیمانکار"}, {"C13", "ناظر مقیم"}, {"F13", "کارفرما"}, {"A14", ""},
        {"C15", "نماینده:"}, {"F16", "امضاء:"},    {"A17", "تاریخ:"}};
    for (const auto& [ref, text] : signature_cells)
        EXPECT_EQ(s.value(ref), text) << ref;
    EXPECT_TRUE(s.font("C13").child("b"));
    EXPECT_FALSE(s.font("C15").child("b"));
    EXPECT_FALSE(s.sheet.select_node("//row[@r='18']"));
}

// Without previous quantities the "خاک" line goes, so two lines fill rows 6 and 7 and the totals
// move up to row 8. An empty edit number leaves its label in the header line.
TEST(MinutesExcel, OnlyPeriodDataAndAnEmptyEditNumber) {
    TempDir dir;
    const fs::path file = dir / "minutes.xlsx";
    auto data = sample_data();
    data.previous_values.clear();
    data.edit_number.clear();
    meeting_generator::generate_meeting_excel(data, file);
    const Sheet s(file);
    EXPECT_EQ(s.value("A2"),
              "ناحیه: ناحیه ۱    شماره: 004    تاریخ: \u20661403-05-20\u2069    ویرایش: ");
    // A missing previous quantity is written as the number 0, not as a blank cell.
    EXPECT_EQ(s.value("C6"), "#0");
    EXPECT_EQ(s.value("C7"), "#0");
    EXPECT_EQ(s.number_format("C7"), "#,##0.00;-#,##0.00;0");  // shown "0"
    EXPECT_EQ(s.value("B8"), "جمع کل");
    EXPECT_EQ(s.value("C8"), "#0");
    EXPECT_EQ(s.number_format("C8"), "#,##0.00");  // shown "0.00"
    EXPECT_EQ(s.value("E8"), "#5.25");
}

// The project heads both documents and their printed pages, its parties and
// their representatives fill the signature blocks.
TEST(MeetingDocuments, TheProjectAndItsSignersComeFromTheRecord) {
    // A recorded project adds one line below the header line in both documents, which moves
    // everything after it down by one: the Word body has ten blocks, and the column headers of the
    // sheet stand in row 6.
    TempDir dir;
    auto data = sample_data();
    data.project = {"مجتمع آفتاب", "۱۲۳/ق",        "2023-05-01",
                    "شرکت البرز",  "رضا کریمی",    "مهندسین مشاور پارس",
                    "مریم احمدی",  "سازمان عمران", ""};
    const std::string project_line = "پروژه: مجتمع آفتاب    شماره قرارداد: ۱۲۳/ق";

    const fs::path docx = dir / "minutes.docx";
    meeting_generator::generate_meeting_word(data, docx);
    const auto document = parse_entry(docx, "word/document.xml");
    const pugi::xml_node body = document.child("w:document").child("w:body");
    std::vector<pugi::xml_node> blocks;
    for (pugi::xml_node child : body.children())
        blocks.push_back(child);
    ASSERT_EQ(blocks.size(), 10u);
    EXPECT_EQ(std::string(blocks[2].child("w:r").child("w:t").text().get()), project_line);
    std::vector<std::string> second;
    // This is the signature row; its second cell belongs to the resident supervisor. The name
    // fills the line that stays empty without a record, and the representative follows the label.
    const pugi::xml_node cells = blocks[8].child("w:tr");
    for (pugi::xml_node p : cells.child("w:tc").next_sibling("w:tc").children("w:p"))
        second.push_back(p.child("w:r").child("w:t").text().get());
    EXPECT_EQ(second, (std::vector<std::string>{"ناظر مقیم", "مهندسین مشاور پارس",
                                                "نماینده: مریم احمدی", "امضاء:", "تاریخ:"}));

    const fs::path xlsx = dir / "minutes.xlsx";
    meeting_generator::generate_meeting_excel(data, xlsx);
    const Sheet s(xlsx);
    EXPECT_EQ(s.value("A3"), project_line);
    EXPECT_EQ(s.value("A6"), "ردیف");
    // The signature titles are now in row 14, so the parties are in row 15 and the representatives
    // in row 16.
    EXPECT_EQ(s.value("A15"), "شرکت البرز");
    EXPECT_EQ(s.value("A16"), "نماینده: رضا کریمی");
    // The last field of the record, the employer's representative, is empty, so the label stands
    // alone, with no space after the colon.
    EXPECT_EQ(s.value("F16"), "نماینده:");
}

// A control character pasted into an area or a description (U+000B is the
// manual line break of a word processor) and a description beyond the
// spreadsheet's cell limit: both documents are still written and read back.
TEST(MinutesDocuments, ControlCharactersAndOverlongTextsStayReadable) {
    TempDir dir;
    auto data = sample_data();
    data.area = "ناحیه\v۱";
    std::string huge;
    // Each letter takes two bytes in UTF-8, so the text has 40,000 characters in 80,000 bytes, and
    // a limit counted in bytes would give another result than one counted in characters.
    for (int i = 0; i < 40000; ++i)
        huge += "ب";
    data.period_values.push_back({"پی\x0C کنی", "m3", "C-4", 1});
    data.period_values.push_back({huge, "m3", "C-5", 1});

    const fs::path docx = dir / "minutes.docx";
    meeting_generator::generate_meeting_word(data, docx);
    const std::string xml = test_support::zip_entry(docx, "word/document.xml");
    // XML 1.0 forbids these control characters even as numeric references, and a reader would
    // refuse the whole part. Each is replaced by a space, so the form feed that already had a
    // space after it leaves two.
    EXPECT_EQ(xml.find("&#11;"), std::string::npos);
    EXPECT_EQ(xml.find("&#12;"), std::string::npos);
    EXPECT_NE(xml.find("ناحیه ۱"), std::string::npos);
    EXPECT_NE(xml.find("پی  کنی"), std::string::npos);

    const fs::path xlsx = dir / "minutes.xlsx";
    meeting_generator::generate_meeting_excel(data, xlsx);
    const Sheet s(xlsx);
    // rfind() from position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(s.value("A2").rfind("ناحیه: ناحیه ۱    ", 0), 0u) << s.value("A2");
    std::vector<std::string> descriptions;
    for (int row = 6; row <= 10; ++row)
        descriptions.push_back(s.value("B" + std::to_string(row)));
    EXPECT_NE(std::find(descriptions.begin(), descriptions.end(), "پی  کنی"), descriptions.end());
    // The sample's three lines and the two added ones fill rows 6 to 10. The long one is found by
    // its size, so the test does not depend on where it is sorted.
    const auto cut = std::find_if(descriptions.begin(), descriptions.end(),
                                  [](const std::string& d) { return d.size() > 1000; });
    ASSERT_NE(cut, descriptions.end());
    // 32,766 letters and the ellipsis make 32,767 characters, the most a cell can hold. In bytes
    // that is 65,532 + 3 = 65,535.
    EXPECT_EQ(cut->size(), 32766 * 2 + 3);  // 32,766 letters of two bytes and "…"
    EXPECT_EQ(cut->substr(cut->size() - 3), "…");
}

// The DOCX as LibreOffice reads it: it opens, and no header or number is
// broken inside the table (the spreadsheet-style grid of a narrow "ردیف"
// column broke it letter by letter).
TEST(MinutesDocuments, LibreOfficeOpensTheDocxAndFitsTheTable) {
    // A machine without the program skips this test and does not fail it.
    if (std::system("command -v libreoffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    auto data = sample_data();
    data.area = "ناحیه\v۱";
    // The large quantity tries the column widths: the previous total becomes 1,234.50 + 10 +
    // 98,765.25 = 100,009.75, and with the 5.25 of the period the grand total is 100,015.00. Both
    // are looked for below as unbroken words.
    data.previous_values.push_back(
        {"خاکریزی و کوبیدن لایه به لایه با غلتک", "m3", "C-6", 98765.25});
    const fs::path docx = dir / "minutes.docx";
    meeting_generator::generate_meeting_word(data, docx);
    // Home and profile both lie in the temporary folder, so the run leaves the user's own settings
    // alone and does not meet an instance that is already open.
    test_support::run_command("cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                              "' libreoffice -env:UserInstallation=file://" +
                              (dir / "profile").string() +
                              " --headless --convert-to pdf minutes.docx >/dev/null 2>&1");
    ASSERT_TRUE(fs::exists(dir / "minutes.pdf"));
    const std::string text =
        test_support::run_command("pdftotext -layout '" + (dir / "minutes.pdf").string() + "' -");
    for (const char* whole :
         {"ردیف", "قرارداد", "1,234.50", "98,765.25", "100,009.75", "100,015.00"})
        EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;

    // The header line reads right to left: number, date and edit number
    // from the right, each beside its label (the edit number stood apart).
    const std::string boxes = test_support::run_command("pdftotext -f 1 -l 1 -bbox '" +
                                                        (dir / "minutes.pdf").string() + "' -");
    // The left edge of `word` on the line of the minutes number.
    const auto line_y = [&](std::size_t at) {
        // Each word's box is written before its text, so searching backwards from the text finds
        // its own yMin. The 6 steps over yMin=" to the digits, and stod() stops at the closing
        // quote.
        return std::stod(boxes.substr(boxes.rfind("yMin=\"", at) + 6));
    };
    const double header_y = line_y(boxes.find(">004</word>"));
    // Gives the left edge of a word on the header line. The word may occur elsewhere too, as "2"
    // does in the row numbers, so the loop passes over each hit whose top is 2 points or more away
    // from that of the minutes number. If none is left the answer is -1.
    const auto left_of = [&](const std::string& word) {
        for (auto at = boxes.find(">" + word + "</word>"); at != std::string::npos;
             at = boxes.find(">" + word + "</word>", at + 1)) {
            if (std::abs(line_y(at) - header_y) < 2)
                return std::stod(boxes.substr(boxes.rfind("xMin=\"", at) + 6));
        }
        return -1.0;
    };
    // Reading from the right, each next item lies further left, so the edges must fall from number
    // to date to edit number. The final check against 0 catches an edit number that was not found,
    // and with it the chain also fails if one of the others is missing.
    EXPECT_GT(left_of("004"), left_of("1403-05-20")) << boxes;
    EXPECT_GT(left_of("1403-05-20"), left_of("2")) << boxes;
    EXPECT_GT(left_of("2"), 0) << boxes;
}

}  // namespace
