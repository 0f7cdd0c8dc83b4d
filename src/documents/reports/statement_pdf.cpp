// The statement as a PDF, in the workbook's order: the summary, each price
// list by chapter, the unpriced items and the signature blocks.

#include "documents/reports/statement_documents.hpp"

#include "documents/formats/pdf_document.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/sign_off_blocks.hpp"
#include "documents/reports/statement_table.hpp"

namespace report_generator {

namespace {

using detail::PdfDocument;
using detail::TableLayout;
using detail::TextStyle;
namespace st = statement_table;

const QColor SUBTOTAL(0xEC, 0xF0, 0xF1);

// Column i of n ends up at position n-1-i, so a row for this layout must be turned round the same
// way by reversed(). A row passed in cell order would put its texts under the wrong headers.
TableLayout layout_of(const std::vector<st::Column>& columns) {
    TableLayout layout;
    // The PDF's table runs right to left: the first column at the right.
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
        layout.widths.push_back(c->pdf_width);
        layout.header.push_back(c->header);
        layout.whole.push_back(false);
    }
    layout.header_style = detail::header_style();
    layout.cell_style = detail::cell_style(7.5);
    return layout;
}

// Turns a row from cell order into the drawing order of layout_of. It is applied once per row; a
// second call would undo the first.
std::vector<std::string> reversed(std::vector<std::string> cells) {
    return {cells.rbegin(), cells.rend()};
}

// Fills the cells by their line_columns index and turns them round itself, so callers hand the
// result straight to table_row. The label goes into column 1, the description; the columns not
// summed stay empty.
std::vector<std::string> total_row(const std::string& label, const database::Subtotal& t) {
    std::vector<std::string> cells(st::line_columns().size());
    cells[1] = label;
    cells[st::AMOUNT_COLUMN] = st::rials(t.amount);
    cells[st::PREVIOUS_AMOUNT_COLUMN] = st::rials(t.previous_amount);
    // The difference is taken from the two totals: 1,500,000 now against 1,000,000 before prints
    // 500,000. line_texts subtracts the same way for a single line.
    cells[st::DIFFERENCE_COLUMN] = st::rials(t.amount - t.previous_amount);
    return reversed(std::move(cells));
}

void print_summary(PdfDocument& doc, const database::Statement& s,
                   const database::ProjectInfo& project) {
    TextStyle title = detail::custom_title();
    title.space_after = 8;
    doc.paragraph(std::string(st::TITLE) + " - " + st::SUMMARY_TITLE, title);
    TableLayout layout;
    layout.widths = {260, 260};
    // This header and the rows below are written in drawing order, value first and label second,
    // so the labels stand at the right without reversed().
    layout.header = {"مبلغ / شرح", "عنوان"};
    layout.whole = {false, false};
    layout.header_style = detail::header_style();
    layout.cell_style = detail::cell_style(9);
    layout.cell_style.alignment = Qt::AlignRight;
    doc.begin_table(layout);
    for (const st::SummaryLine& line : st::summary_lines(s, project)) {
        // Only lines of kind text stay white. The percentage of the contract is shaded too,
        // although it carries no amount, because the test looks at the kind.
        const bool figure = line.kind != st::SummaryKind::text;
        doc.table_row({line.text, line.label}, figure ? SUBTOTAL : QColor(Qt::white));
    }
    doc.space(8);
    for (const std::string& warning : st::warnings(s))
        doc.paragraph(warning, detail::custom_normal());
}

void print_lists(PdfDocument& doc, const database::Statement& s) {
    TextStyle heading = detail::custom_title();
    heading.size = 13;
    heading.space_after = 6;
    for (const database::ListSection& list : s.lists) {
        doc.keep(120);
        doc.paragraph(list.total.name, heading);
        doc.begin_table(layout_of(st::line_columns()));
        for (const database::ChapterSection& chapter : list.chapters) {
            // The chapter's title is a full row of the table with only the description filled, so
            // it needs as many cells as line_columns has. A chapter without lines still prints
            // this row and its subtotal.
            std::vector<std::string> title(st::line_columns().size());
            title[1] = "فصل: " + chapter.total.name;
            doc.table_row(reversed(std::move(title)), SUBTOTAL);
            for (const database::StatementLine& line : chapter.lines)
                doc.table_row(reversed(st::line_texts(line)), Qt::white);
            doc.table_row(total_row("جمع فصل " + chapter.total.name, chapter.total), SUBTOTAL);
        }
        doc.table_row(total_row("جمع فهرست " + list.total.name, list.total), SUBTOTAL);
        doc.space(10);
    }
    // Without unpriced items the heading is left out together with the table.
    if (!s.unpriced.empty()) {
        doc.keep(120);
        doc.paragraph(st::UNPRICED_TITLE, heading);
        doc.begin_table(layout_of(st::unpriced_columns()));
        for (const database::StatementLine& line : s.unpriced)
            doc.table_row(reversed(st::unpriced_texts(line)), Qt::white);
        doc.space(10);
    }
}

// Prints the blocks side by side as the columns of one table. They are walked backwards, so the
// contractor, first in signatures(), stands at the right.
void print_signatures(PdfDocument& doc, const database::ProjectInfo& project) {
    const std::vector<st::Signature> blocks = st::signatures(project);
    TableLayout layout;
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        layout.header.push_back(b->title);
        layout.widths.push_back(220);
        layout.whole.push_back(false);
    }
    layout.header_style = detail::header_style();
    layout.cell_style = detail::cell_style(9);
    layout.cell_style.alignment = Qt::AlignRight;
    layout.padding_v = 8;
    doc.keep(160);
    doc.begin_table(layout);
    // The first block sets the number of rows and the same index is used in the others. This needs
    // at least one block and equally many lines in each; signatures() gives three blocks of four
    // lines.
    for (std::size_t i = 0; i < blocks.front().lines.size(); ++i) {
        std::vector<std::string> row;
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
            row.push_back(b->lines[i]);
        doc.table_row(row, Qt::white);
    }
}

// Prints the parts in their order on the page. The sign-off is handed to the document before the
// first paragraph is printed, and finish() comes after the last.
void write_statement(const database::Statement& s, const database::ProjectInfo& project,
                     const std::filesystem::path& path,
                     const std::optional<database::PrintedSignOff>& sign_off) {
    PdfDocument doc(path, QPageLayout::Landscape);
    if (sign_off)
        detail::mark_signed(doc, *sign_off);
    print_summary(doc, s, project);
    doc.space(14);
    print_lists(doc, s);
    // The signed blocks take the place of the blank ones, so one statement carries one set of
    // signatures.
    if (sign_off)
        detail::print_sign_off_blocks(doc, *sign_off);
    else
        print_signatures(doc, project);
    doc.finish();
}

}  // namespace

void generate_statement_pdf(const database::Statement& statement,
                            const database::ProjectInfo& project,
                            const std::filesystem::path& file_path,
                            const std::optional<database::PrintedSignOff>& sign_off) {
    // The statement is printed to the path handed to the lambda, not to file_path itself. The
    // lambda holds references to the arguments, so it must run before this call returns.
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_statement(statement, project, temporary, sign_off);
    });
}

}  // namespace report_generator
