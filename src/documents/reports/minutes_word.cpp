// The minutes as a DOCX document, built on our own blank template.
#include "documents/formats/docx_package.hpp"
#include "documents/formats/docx_table.hpp"
#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/minutes_layout.hpp"
#include "documents/formats/xml_text.hpp"

#include <pugixml.hpp>

#include <array>
#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace meeting_generator {

namespace {

namespace fs = std::filesystem;

// Column widths of the table, in centimetres: taken as proportions of the
// text width, which the table spans. The description has 28% of it.
const std::vector<double> COLUMN_WIDTHS_CM = {0.5, 3.0, 1.2, 1.2, 1.2, 0.8, 1.2, 1.5};
constexpr std::size_t DESCRIPTION_COLUMN = 1;

// The texts of one table row and their format.
struct RowTexts {
    std::array<std::string, 8> texts;
    int size_pt = 10;
    bool bold = false;        // every cell
    bool bold_label = false;  // only the second cell
};

std::string half_points(int size_pt) { return std::to_string(size_pt * 2); }

void set_attribute(pugi::xml_node node, const char* name, std::string_view value) {
    node.append_attribute(name).set_value(std::string(value).c_str());
}

void add_text(pugi::xml_node run, std::string_view text) {
    pugi::xml_node t = run.append_child("w:t");
    t.append_attribute("xml:space").set_value("preserve");
    t.text().set(documents_io::xml_text(text).c_str());
}

// Sets one font in every font slot, a size and a bold flag on a run's
// properties, the complex-script ones included, since Persian text takes
// those. Children are appended in the schema's order.
void add_font(pugi::xml_node run_properties, std::string_view font, int size_pt, bool bold) {
    if (!font.empty()) {
        pugi::xml_node fonts = run_properties.append_child("w:rFonts");
        for (const char* slot : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"}) {
            set_attribute(fonts, slot, font);
        }
    }
    if (bold) {
        run_properties.append_child("w:b");
        run_properties.append_child("w:bCs");
    }
    if (size_pt > 0) {
        set_attribute(run_properties.append_child("w:sz"), "w:val", half_points(size_pt));
        set_attribute(run_properties.append_child("w:szCs"), "w:val", half_points(size_pt));
    }
}

pugi::xml_node add_paragraph(pugi::xml_node body, pugi::xml_node before) {
    return body.insert_child_before("w:p", before);
}

// A paragraph's properties in the schema's order: style, direction,
// alignment. A Persian sentence reads right to left as a whole, so that the
// numbers inside it stay beside their labels.
void paragraph_properties(pugi::xml_node paragraph, std::string_view style, bool right_to_left,
                          bool centred) {
    pugi::xml_node properties = paragraph.prepend_child("w:pPr");
    if (!style.empty())
        set_attribute(properties.append_child("w:pStyle"), "w:val", style);
    if (right_to_left)
        properties.append_child("w:bidi");
    if (centred)
        set_attribute(properties.append_child("w:jc"), "w:val", "center");
}

void centre(pugi::xml_node paragraph, std::string_view style = {}) {
    paragraph_properties(paragraph, style, false, true);
}

// A centred Persian sentence.
void centre_sentence(pugi::xml_node paragraph, std::string_view style = {}) {
    paragraph_properties(paragraph, style, true, true);
}

pugi::xml_node add_run(pugi::xml_node paragraph, std::string_view text, bool bold = false) {
    pugi::xml_node run = paragraph.append_child("w:r");
    if (bold)
        add_font(run.append_child("w:rPr"), {}, 0, true);
    add_text(run, text);
    return run;
}

// Appends `w:shd` with only its fill as the last child of the cell's
// properties, creating them when the cell has none.
void shade(pugi::xml_node cell, std::string_view fill) {
    pugi::xml_node properties = cell.child("w:tcPr");
    if (!properties)
        properties = cell.prepend_child("w:tcPr");
    set_attribute(properties.append_child("w:shd"), "w:fill", fill);
}

// A row of eight cells, each with its width and an empty paragraph. A row
// is never split across pages; the header row is repeated at the top of
// every page the table reaches.
std::array<pugi::xml_node, 8> add_row(pugi::xml_node table, const std::vector<int>& widths,
                                      bool header) {
    pugi::xml_node row = table.append_child("w:tr");
    pugi::xml_node row_properties = row.append_child("w:trPr");
    row_properties.append_child("w:cantSplit");
    if (header)
        row_properties.append_child("w:tblHeader");
    std::array<pugi::xml_node, 8> cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = row.append_child("w:tc");
        pugi::xml_node width = cells[i].append_child("w:tcPr").append_child("w:tcW");
        set_attribute(width, "w:w", std::to_string(widths[i]));
        set_attribute(width, "w:type", "dxa");
        cells[i].append_child("w:p");
    }
    return cells;
}

// The columns share the text width in the proportions above, widened where
// a header word or a number would otherwise break: a word processor that
// keeps the grid as given (LibreOffice) then fits the texts as well as one
// that lays the table out by its contents (Word). The description, whose
// lines wrap at spaces, keeps its own share as long as the other columns'
// words leave room for it: they give up their spare width first.
std::vector<int> column_widths(const std::vector<RowTexts>& rows) {
    std::vector<int> minimums(COLUMN_WIDTHS_CM.size(), 2 * docx_package::CELL_MARGIN_TWIPS);
    for (const RowTexts& row : rows) {
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            const bool bold = row.bold || (row.bold_label && i == 1);
            minimums[i] = std::max(minimums[i],
                                   docx_package::word_width_twips(row.texts[i], row.size_pt, bold));
        }
    }
    double proportions = 0;
    int others = 0;
    for (std::size_t i = 0; i < COLUMN_WIDTHS_CM.size(); ++i) {
        proportions += COLUMN_WIDTHS_CM[i];
        if (i != DESCRIPTION_COLUMN)
            others += minimums[i];
    }
    const int share = static_cast<int>(docx_package::TEXT_WIDTH_TWIPS *
                                       COLUMN_WIDTHS_CM[DESCRIPTION_COLUMN] / proportions);
    const int room = docx_package::TEXT_WIDTH_TWIPS - others;
    minimums[DESCRIPTION_COLUMN] = std::max(minimums[DESCRIPTION_COLUMN], std::min(share, room));
    return docx_package::fit_columns(COLUMN_WIDTHS_CM, minimums, docx_package::TEXT_WIDTH_TWIPS);
}

pugi::xml_node add_table(pugi::xml_node body, pugi::xml_node before) {
    pugi::xml_node table = body.insert_child_before("w:tbl", before);
    pugi::xml_node properties = table.append_child("w:tblPr");
    set_attribute(properties.append_child("w:tblStyle"), "w:val", "TableGrid");
    // The columns run from the right, "ردیف" first, as on a Persian form.
    properties.append_child("w:bidiVisual");
    // The whole text width (5000 fiftieths of a percent), laid out
    // automatically by the word processor from the grid and the contents.
    pugi::xml_node width = properties.append_child("w:tblW");
    set_attribute(width, "w:w", "5000");
    set_attribute(width, "w:type", "pct");
    set_attribute(properties.append_child("w:jc"), "w:val", "center");
    set_attribute(properties.append_child("w:tblLayout"), "w:type", "autofit");
    pugi::xml_node margins = properties.append_child("w:tblCellMar");
    for (const char* side : {"w:left", "w:right"}) {
        pugi::xml_node margin = margins.append_child(side);
        set_attribute(margin, "w:w", std::to_string(docx_package::CELL_MARGIN_TWIPS));
        set_attribute(margin, "w:type", "dxa");
    }
    table.append_child("w:tblGrid");
    return table;
}

void fill_table(pugi::xml_node table, const minutes::MergedMinutes& merged) {
    std::vector<RowTexts> rows;
    RowTexts header{{}, 11, true, false};
    for (std::size_t i = 0; i < header.texts.size(); ++i)
        header.texts[i] = layout::COLUMN_HEADERS[i];
    rows.push_back(header);
    for (const auto& line : merged.lines) {
        rows.push_back(
            {{std::to_string(line.number), line.description,
              minutes::quantity_text(line.previous_quantity),
              minutes::quantity_text(line.period_quantity),
              minutes::quantity_text(line.total_quantity), line.unit, line.contract_no, ""},
             10,
             false,
             false});
    }
    const std::size_t first_total = rows.size();
    rows.push_back(
        {{"", std::string(layout::TOTAL_LABEL), layout::total_text(merged.previous_total),
          layout::total_text(merged.period_total), layout::total_text(merged.grand_total), "", "",
          ""},
         10,
         false,
         true});
    // Quantities of different units add up to no meaningful figure: each
    // unit's own totals follow, set as the totals are.
    if (merged.unit_totals.size() > 1) {
        for (const minutes::UnitTotal& unit : merged.unit_totals)
            rows.push_back({{"", std::string(layout::UNIT_TOTAL_LABEL),
                             layout::total_text(unit.previous_quantity),
                             layout::total_text(unit.period_quantity),
                             layout::total_text(unit.total_quantity), unit.unit, "", ""},
                            10,
                            false,
                            true});
    }
    const std::vector<int> widths = column_widths(rows);
    pugi::xml_node grid = table.child("w:tblGrid");
    for (int width : widths)
        set_attribute(grid.append_child("w:gridCol"), "w:w", std::to_string(width));

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const RowTexts& row = rows[r];
        auto cells = add_row(table, widths, r == 0);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            set_cell_font(cells[i], row.texts[i], layout::FONT, row.size_pt,
                          row.bold || (row.bold_label && i == 1));
            if (r == 0)
                shade(cells[i], layout::HEADER_FILL);
            else if (r >= first_total)
                shade(cells[i], layout::TOTALS_FILL);
        }
    }
}

// The signature blocks side by side, the first at the right: a table
// without borders of one row, kept whole on one page.
void add_signatures(pugi::xml_node body, pugi::xml_node before,
                    const std::vector<minutes::SignatureBlock>& blocks) {
    pugi::xml_node table = body.insert_child_before("w:tbl", before);
    pugi::xml_node properties = table.append_child("w:tblPr");
    properties.append_child("w:bidiVisual");
    pugi::xml_node width = properties.append_child("w:tblW");
    set_attribute(width, "w:w", "5000");
    set_attribute(width, "w:type", "pct");
    set_attribute(properties.append_child("w:jc"), "w:val", "center");
    pugi::xml_node borders = properties.append_child("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        set_attribute(borders.append_child(side), "w:val", "nil");
    set_attribute(properties.append_child("w:tblLayout"), "w:type", "fixed");
    const int column = docx_package::TEXT_WIDTH_TWIPS / static_cast<int>(blocks.size());
    pugi::xml_node grid = table.append_child("w:tblGrid");
    for (std::size_t i = 0; i < blocks.size(); ++i)
        set_attribute(grid.append_child("w:gridCol"), "w:w", std::to_string(column));

    pugi::xml_node row = table.append_child("w:tr");
    row.append_child("w:trPr").append_child("w:cantSplit");
    for (const minutes::SignatureBlock& block : blocks) {
        pugi::xml_node cell = row.append_child("w:tc");
        pugi::xml_node cell_width = cell.append_child("w:tcPr").append_child("w:tcW");
        set_attribute(cell_width, "w:w", std::to_string(column));
        set_attribute(cell_width, "w:type", "dxa");
        const std::vector<std::string> lines = minutes::signature_lines(block);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            pugi::xml_node paragraph = cell.append_child("w:p");
            paragraph_properties(paragraph, {}, true, true);
            if (!lines[i].empty())
                add_run(paragraph, lines[i], i == 0);
        }
    }
}

void parse(pugi::xml_document& document, std::string_view xml) {
    const auto result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration);
    if (!result)
        throw std::runtime_error(std::string("bad DOCX template: ") + result.description());
}

std::string serialise(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

}  // namespace

void set_cell_font(pugi::xml_node cell, std::string_view text, std::string_view font_name,
                   int size_pt, bool bold) {
    for (pugi::xml_node child = cell.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (std::string_view(child.name()) != "w:tcPr")
            cell.remove_child(child);
        child = next;
    }
    pugi::xml_node paragraph = cell.append_child("w:p");
    centre(paragraph);
    pugi::xml_node run = paragraph.append_child("w:r");
    pugi::xml_node properties = run.append_child("w:rPr");
    add_font(properties, font_name, size_pt, bold);
    properties.append_child("w:rtl");
    add_text(run, text);
}

void generate_meeting_word(const minutes::MeetingReportData& data, const fs::path& file_path) {
    const auto merged = minutes::merge_meeting_values(data.previous_values, data.period_values);

    pugi::xml_document styles;
    parse(styles, docx_package::blank_styles_xml());
    pugi::xml_node normal =
        styles.child("w:styles").find_child_by_attribute("w:style", "w:styleId", "Normal");
    add_font(normal.append_child("w:rPr"), layout::FONT, 11, false);

    pugi::xml_document document;
    parse(document, docx_package::blank_document_xml());
    pugi::xml_node body = document.child("w:document").child("w:body");
    const pugi::xml_node section = body.child("w:sectPr");

    pugi::xml_node title = add_paragraph(body, section);
    centre_sentence(title, "Title");
    add_run(title, layout::TITLE);

    pugi::xml_node header_line = add_paragraph(body, section);
    centre_sentence(header_line);
    const auto pieces = layout::header_pieces(data);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            add_run(header_line, layout::PIECE_GAP);
        add_run(header_line, pieces[i], i == 0);
    }

    for (const std::string& line : minutes::header_lines(data)) {
        pugi::xml_node paragraph = add_paragraph(body, section);
        centre_sentence(paragraph);
        add_run(paragraph, line);
    }

    add_paragraph(body, section);
    fill_table(add_table(body, section), merged);
    add_paragraph(body, section);
    add_signatures(body, section, minutes::signature_blocks(data));

    docx_package::write(file_path, serialise(document), serialise(styles));
}

}  // namespace meeting_generator
