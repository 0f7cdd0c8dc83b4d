// The statement as a workbook: the summary sheet, one sheet per price list
// with its chapters, and the unpriced items. Amounts are numbers; every
// subtotal, total and summary figure is a formula carrying its value.

#include "documents/reports/statement_documents.hpp"

#include "documents/formats/replace_file.hpp"
#include "documents/formats/xlsx_book.hpp"
#include "documents/formats/xlsx_print.hpp"
#include "documents/formats/xml_text.hpp"
#include "documents/reports/statement_table.hpp"

#include <QString>

#include <set>
#include <stdexcept>

namespace report_generator {

namespace {

using detail::XlsxBook;
namespace st = statement_table;

// Counted from 0, like all rows here: the title is row 0, the subtitle row 1, and the data starts
// at HEADER_ROW + 1.
constexpr int HEADER_ROW = 2;

// One letter only, so col must lie between 0 and 25. The widest table here has 12 columns and ends
// at L.
std::string column_letter(int col) { return std::string(1, static_cast<char>('A' + col)); }
// Rows are counted from 0 in the code and from 1 in a formula: cell(6, 12) is "G13".
std::string cell(int col, int row) { return column_letter(col) + std::to_string(row + 1); }

// A sheet name Excel takes: none of []:*?/\, at most 31 characters, unique.
std::string sheet_name(const std::string& wanted, std::set<std::string>& taken) {
    QString name = QString::fromStdString(wanted);
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, u' ');
    // Cutting at 28 leaves three characters for a suffix such as " 2" or " 99" within the limit of
    // 31.
    name = name.trimmed().left(28);
    // A name made up only of blanks and forbidden characters is empty by now, and Excel needs a
    // name.
    if (name.isEmpty())
        name = QStringLiteral("فهرست");
    QString unique = name;
    // Each try starts again from the plain name, so a third list of the same name gets " 3" and
    // not " 2 3".
    for (int n = 2; taken.count(unique.toStdString()); ++n)
        unique = name + " " + QString::number(n);
    taken.insert(unique.toStdString());
    return unique.toStdString();
}

// In a formula a sheet name with blanks or other special characters must stand in apostrophes, and
// an apostrophe inside it is doubled: O'B becomes 'O''B'.
std::string quoted_sheet(const std::string& name) {
    std::string out = "'";
    for (const char c : name) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// Holds the formats made once for the whole workbook and writes cells with them. The cells go to
// the sheet that book_ holds at that moment, so a new sheet must be added before its writer
// function is called. The book is kept by reference and must outlive this object.
class Writer {
public:
    Writer(XlsxBook& book, const std::string& project) : book_(book), project_(project) {
        money_ = book.format(9);
        format_set_num_format(money_, "#,##0");
        format_set_align(money_, LXW_ALIGN_VERTICAL_CENTER);
        quantity_ = book.format(9);
        format_set_num_format(quantity_, "#,##0.###");
        format_set_align(quantity_, LXW_ALIGN_VERTICAL_CENTER);
        subtotal_ = book.sentence(9, true);
        detail::solid_fill(subtotal_, 0xECF0F1);
        subtotal_money_ = book.format(9, true);
        format_set_num_format(subtotal_money_, "#,##0");
        detail::solid_fill(subtotal_money_, 0xECF0F1);
        label_ = book.sentence(10, true);
        format_set_align(label_, LXW_ALIGN_RIGHT);
        value_ = book.sentence(10);
        format_set_align(value_, LXW_ALIGN_RIGHT);
        value_money_ = book.format(10, true);
        format_set_num_format(value_money_, "#,##0");
        format_set_align(value_money_, LXW_ALIGN_RIGHT);
        percent_ = book.format(10, true);
        format_set_num_format(percent_, "0.00%");
        format_set_align(percent_, LXW_ALIGN_RIGHT);
    }

    // The library does not calculate formulas, so the known result is stored beside the formula
    // for programs that show a file without recalculating. The formula must therefore give the
    // same figure as the statement. The result is stored as a double, which is exact for whole
    // numbers up to 2^53.
    void formula(int row, int col, const std::string& f, std::int64_t value, lxw_format* fmt) {
        check(worksheet_write_formula_num(book_.sheet(), static_cast<lxw_row_t>(row),
                                          static_cast<lxw_col_t>(col), f.c_str(), fmt,
                                          static_cast<double>(value)));
    }
    // For results that are not whole, here the ratio to the contract amount.
    void formula_double(int row, int col, const std::string& f, double value, lxw_format* fmt) {
        check(worksheet_write_formula_num(book_.sheet(), static_cast<lxw_row_t>(row),
                                          static_cast<lxw_col_t>(col), f.c_str(), fmt, value));
    }
    void money(int row, int col, std::int64_t value) {
        book_.number(row, col, static_cast<double>(value), money_);
    }
    void amount(int row, int col, double value) { book_.number(row, col, value, quantity_); }

    // Sets up the print of the current sheet, with the header row repeated. write_summary passes
    // -1, as its sheet has no table header.
    void print(bool landscape, int header_row) {
        detail::SheetPrint p;
        p.landscape = landscape;
        p.first_repeated = header_row;
        p.last_repeated = header_row;
        p.project_name = project_;
        detail::set_print(book_.sheet(), p);
    }

    XlsxBook& book_;
    std::string project_;
    lxw_format* money_;
    lxw_format* quantity_;
    lxw_format* subtotal_;
    lxw_format* subtotal_money_;
    lxw_format* label_;
    lxw_format* value_;
    lxw_format* value_money_;
    lxw_format* percent_;

private:
    // Turns an error code of the library into an exception, which leaves write_statement before
    // the book is saved.
    static void check(lxw_error err) {
        if (err != LXW_NO_ERROR)
            throw std::runtime_error(std::string("cannot write a formula: ") + lxw_strerror(err));
    }
};

// The row of a list sheet's total, as write_list lays it out.
int total_row(const database::ListSection& list) {
    // A chapter takes a title row, its lines and a subtotal row. Chapters of 3 and 2 lines give 3
    // + 5 + 4 = 12, so the total's amount is in G13. The summary points there before the list's
    // sheet is written, so a change to the rows of write_list must be made here too.
    int row = HEADER_ROW + 1;
    for (const database::ChapterSection& c : list.chapters)
        row += 2 + static_cast<int>(c.lines.size());
    return row;
}

// Writes the part that list sheets and the unpriced sheet have in common, on the current sheet.
// The callers go on at HEADER_ROW + 1.
void write_table_head(Writer& w, const std::string& title, const std::string& subtitle,
                      const std::vector<st::Column>& columns) {
    XlsxBook& book = w.book_;
    std::vector<double> widths;
    for (const st::Column& c : columns)
        widths.push_back(c.xlsx_width);
    book.widths(widths);
    book.text(0, 0, title, book.title);
    book.text(1, 0, subtitle, book.range);
    for (std::size_t c = 0; c < columns.size(); ++c)
        book.text(HEADER_ROW, static_cast<int>(c), columns[c].header, book.header);
}

// Walks down the sheet with one row counter: for each chapter a title, the lines and a subtotal,
// then the list's total. The total must land on the row that total_row works out, since the
// summary refers to it.
void write_list(Writer& w, const database::ListSection& list, const std::string& subtitle) {
    XlsxBook& book = w.book_;
    write_table_head(w, std::string(st::TITLE) + " - " + list.total.name, subtitle,
                     st::line_columns());
    int row = HEADER_ROW + 1;
    std::vector<int> subtotal_rows;
    // The summed columns, in the same order as the values arrays below; the two are paired by
    // index.
    const int sums[] = {st::AMOUNT_COLUMN, st::PREVIOUS_AMOUNT_COLUMN, st::DIFFERENCE_COLUMN};
    for (const database::ChapterSection& chapter : list.chapters) {
        book.text(row++, 1, "فصل: " + chapter.total.name, w.subtotal_);
        // The first line of the chapter, below its title; the subtotal's range starts here.
        const int first = row;
        for (const database::StatementLine& l : chapter.lines) {
            // Only the last of these texts is used, the remark on the contract quantity. The
            // figures are written as numbers, because SUM would pass over formatted texts.
            const std::vector<std::string> texts = st::line_texts(l);
            book.text(row, 0, l.item_no, book.body);
            book.text(row, 1, l.description, book.body);
            book.text(row, 2, l.unit, book.body);
            // Without a contract quantity nothing is written, so the cell stays empty and does not
            // claim a quantity of 0.
            if (l.contract_quantity)
                w.amount(row, 3, *l.contract_quantity);
            w.amount(row, 4, l.quantity);
            w.money(row, 5, l.rate.value_or(0));
            w.money(row, 6, l.amount);
            w.amount(row, 7, l.previous_quantity);
            w.money(row, 8, l.previous_amount);
            w.amount(row, 9, l.quantity - l.previous_quantity);
            w.money(row, 10, l.amount - l.previous_amount);
            book.text(row, 11, texts[11], book.body);
            ++row;
        }
        book.text(row, 1, "جمع فصل " + chapter.total.name, w.subtotal_);
        const std::int64_t values[] = {chapter.total.amount, chapter.total.previous_amount,
                                       chapter.total.amount - chapter.total.previous_amount};
        // row is now the subtotal's own row, so the range ends one above it. With the first line
        // in row 4 and the subtotal in row 7 the formula is "=SUM(G5:G7)" in G8. A chapter without
        // lines has first equal to row; a range would then refer to the subtotal itself, so "=0"
        // is written.
        for (int i = 0; i < 3; ++i) {
            const std::string range = first < row
                                          ? cell(sums[i], first) + ":" + cell(sums[i], row - 1)
                                          : cell(sums[i], row);
            w.formula(row, sums[i], first < row ? "=SUM(" + range + ")" : "=0", values[i],
                      w.subtotal_money_);
        }
        // Remembers the subtotal's row for the list's total, then moves on to the next chapter.
        subtotal_rows.push_back(row++);
    }
    book.text(row, 1, "جمع فهرست " + list.total.name, w.subtotal_);
    const std::int64_t values[] = {list.total.amount, list.total.previous_amount,
                                   list.total.amount - list.total.previous_amount};
    for (int i = 0; i < 3; ++i) {
        std::string f = "=0";
        // Adds the subtotals one by one, since a SUM over the whole column would count each line
        // twice. Chapters of 3 and 2 lines give "=G8+G12"; a list without chapters keeps "=0".
        for (std::size_t k = 0; k < subtotal_rows.size(); ++k)
            f = (k == 0 ? "=" : f + "+") + cell(sums[i], subtotal_rows[k]);
        w.formula(row, sums[i], f, values[i], w.subtotal_money_);
    }
    w.print(true, HEADER_ROW);
}

// These items have no amounts, so the sheet carries quantities only and ends without a total.
void write_unpriced(Writer& w, const std::vector<database::StatementLine>& lines,
                    const std::string& subtitle) {
    XlsxBook& book = w.book_;
    write_table_head(w, st::UNPRICED_TITLE, subtitle, st::unpriced_columns());
    int row = HEADER_ROW + 1;
    for (const database::StatementLine& l : lines) {
        // Only the reason in the last column is taken from the printed texts; the quantities are
        // written as numbers.
        const std::vector<std::string> texts = st::unpriced_texts(l);
        book.text(row, 0, l.item_no, book.body);
        book.text(row, 1, l.description, book.body);
        book.text(row, 2, l.unit, book.body);
        w.amount(row, 3, l.quantity);
        w.amount(row, 4, l.previous_quantity);
        book.text(row, 5, texts[5], book.body);
        ++row;
    }
    w.print(false, HEADER_ROW);
}

// The summary: labels in A, values in B; the figures are formulas over the
// lists' totals and each other.
void write_summary(Writer& w, const database::Statement& s, const database::ProjectInfo& project,
                   const std::vector<std::string>& list_sheets) {
    XlsxBook& book = w.book_;
    book.widths({46, 40});
    book.text(0, 0, st::SUMMARY_TITLE, book.title);
    int row = 2;
    // These remember the rows that later formulas refer to. -1 means not written yet and would
    // give the cell "B0", so the lines must come in the order summary_lines gives them.
    int contract = -1;
    int previous = -1, gross = -1, gross_cumulative = -1, last_coefficient = -1;
    std::vector<int> additions, deductions;
    const auto b = [](int r) {
        return cell(1, r);
    };
    for (const st::SummaryLine& line : st::summary_lines(s, project)) {
        book.text(row, 0, line.label, w.label_);
        // The factor goes into the formula as plain digits, since separators or direction marks
        // would break it. Kinds without a factor ignore it.
        const std::string factor = st::decimal_text(line.factor);
        switch (line.kind) {
            case st::SummaryKind::text:
                book.text(row, 1, line.text, w.value_);
                break;
            case st::SummaryKind::work_total: {
                // Adds the total cell of every list sheet, such as "='A'!G13+'B'!G9"; without
                // lists it stays "=0". list_sheets must run parallel to s.lists. The sheets are
                // added later, under exactly these names.
                std::string f = "=0";
                for (std::size_t i = 0; i < s.lists.size(); ++i)
                    f = (i == 0 ? "=" : f + "+") + quoted_sheet(list_sheets[i]) + "!" +
                        cell(st::AMOUNT_COLUMN, total_row(s.lists[i]));
                w.formula(row, 1, f, *line.amount, w.value_money_);
                // The chain of coefficients starts at the work total, so a statement without
                // coefficients takes it over as the cumulative gross.
                last_coefficient = row;
                break;
            }
            case st::SummaryKind::coefficient:
                // Each coefficient multiplies the rounded result of the row before it, not the
                // work total: 1,000,001 × 1.3 is 1,300,001.3 and goes on as 1,300,001. This row
                // then becomes the base of the next.
                w.formula(row, 1, "=ROUND(" + b(last_coefficient) + "*" + factor + ",0)",
                          *line.amount, w.value_money_);
                last_coefficient = row;
                break;
            case st::SummaryKind::gross_cumulative:
                w.formula(row, 1, "=" + b(last_coefficient), *line.amount, w.value_money_);
                gross_cumulative = row;
                break;
            case st::SummaryKind::previous_gross:
                // A plain number, because the previous statement is not in this workbook and there
                // is no cell to refer to.
                book.number(row, 1, static_cast<double>(*line.amount), w.value_money_);
                previous = row;
                break;
            case st::SummaryKind::gross:
                w.formula(row, 1, "=" + b(gross_cumulative) + "-" + b(previous), *line.amount,
                          w.value_money_);
                gross = row;
                break;
            case st::SummaryKind::addition:
            case st::SummaryKind::deduction:
                // The percentage is taken of this statement's gross, not of a running sum, so the
                // order of these lines does not change their amounts: 9 percent of 1,000,000 is
                // 90,000. The row is noted for the net.
                w.formula(row, 1, "=ROUND(" + b(gross) + "*" + factor + "/100,0)", *line.amount,
                          w.value_money_);
                (line.kind == st::SummaryKind::addition ? additions : deductions).push_back(row);
                break;
            case st::SummaryKind::contract_amount:
                book.number(row, 1, static_cast<double>(*line.amount), w.value_money_);
                contract = row;
                break;
            case st::SummaryKind::contract_percent:
                // The cell holds the ratio and its format shows it as a percentage. The stored
                // result must be a ratio too: 12345 basis points are 1.2345, shown as 123.45%.
                w.formula_double(row, 1, "=" + b(gross_cumulative) + "/" + b(contract),
                                 static_cast<double>(*s.totals.contract_basis_points) / 10000.0,
                                 w.percent_);
                break;
            // Takes in only the rows noted so far, so the net must come after the last addition
            // and deduction. Deductions are held as positive amounts and get their minus here: one
            // of each gives gross plus addition less deduction.
            case st::SummaryKind::net: {
                std::string f = "=" + b(gross);
                for (int r : additions)
                    f += "+" + b(r);
                for (int r : deductions)
                    f += "-" + b(r);
                w.formula(row, 1, f, *line.amount, w.value_money_);
                break;
            }
        }
        ++row;
    }
    ++row;
    for (const std::string& warning : st::warnings(s))
        book.text(row++, 0, warning, w.value_);
    ++row;
    // The company stands beside the block's title, and the other lines follow below it in column
    // B.
    for (const st::Signature& sig : st::signatures(project)) {
        book.text(row, 0, sig.title, w.label_);
        book.text(row, 1, sig.lines[0], w.value_);
        ++row;
        for (std::size_t i = 1; i < sig.lines.size(); ++i)
            book.text(row++, 1, sig.lines[i], w.value_);
    }
    w.print(false, -1);
}

void write_statement(const database::Statement& s, const database::ProjectInfo& project,
                     const std::filesystem::path& path) {
    // The two fixed names are taken from the start, so a price list with the same name gets a
    // suffix and does not clash with them.
    std::set<std::string> taken = {st::SUMMARY_TITLE, st::UNPRICED_TITLE};
    // The names are settled before anything is written, because the summary comes first and its
    // formulas already name the list sheets.
    std::vector<std::string> list_sheets;
    for (const database::ListSection& list : s.lists)
        list_sheets.push_back(sheet_name(list.total.name, taken));
    // Opens the book with the summary as its first sheet, which write_summary then fills.
    XlsxBook book(path, st::SUMMARY_TITLE);
    Writer w(book, project.project_name);
    write_summary(w, s, project, list_sheets);
    const std::string subtitle =
        "صورت وضعیت شماره " + std::to_string(s.number) + " - " + st::period_text(s);
    for (std::size_t i = 0; i < s.lists.size(); ++i) {
        // Makes the new sheet the current one, so this must come before write_list.
        book.add_sheet(list_sheets[i]);
        write_list(w, s.lists[i], subtitle);
    }
    // Without unpriced items the workbook has no such sheet.
    if (!s.unpriced.empty()) {
        book.add_sheet(st::UNPRICED_TITLE);
        write_unpriced(w, s.unpriced, subtitle);
    }
    book.save();
}

}  // namespace

void generate_statement_excel(const database::Statement& statement,
                              const database::ProjectInfo& project,
                              const std::filesystem::path& file_path) {
    // The workbook is written to the path handed in, not to file_path. An exception from the
    // writing passes out through the lambda.
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_statement(statement, project, temporary);
    });
}

}  // namespace report_generator
