/*
 * Turns entries of the correction history into labelled before and after texts and lays them out
 * as a workbook. An entry holds its two rows as JSON; fields() parses both, picks the column set
 * by the action and passes each value through shown(), which converts it by the column's kind.
 * write_xlsx() has write_sheet() fill a temporary file, where lines_of() and changed_labels()
 * condense those fields into single cells. The two column tables decide labels, order and
 * conversion together.
 */
#include "documents/reports/history_book.hpp"
#include "documents/reports/report_table.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/formats/xlsx_book.hpp"
#include "documents/formats/xlsx_print.hpp"
#include "documents/formats/persian_text.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <utility>

namespace history_book {

namespace {

// Selects the conversion in shown(): dates and times go to the Jalali calendar, numbers get
// thousands separators and users are looked up by id.
enum class Kind { text, date, time, number, user };

// The key is the member name in the stored JSON row and the label is the heading people see. Both
// point to string literals, so nothing is owned here.
struct Column {
    const char* key;
    const char* label;
    Kind kind;
};

// Report columns with the viewer's headings; closures with their own.
const std::vector<Column>& report_columns() {
    static const std::vector<Column> columns = {
        {"report_date", "تاریخ", Kind::date},
        {"area", "ناحیه", Kind::text},
        {"main", "Main", Kind::text},
        {"submain1", "Submain1", Kind::text},
        {"submain2", "Submain2", Kind::text},
        {"description1", "شرح کار", Kind::text},
        {"description2", "شرح کار ۲", Kind::text},
        {"unit", "واحد", Kind::text},
        {"quantity", "مقدار", Kind::number},
        {"contract_no", "شماره قرارداد", Kind::text},
        {"user_id", "کاربر", Kind::user},
        {"register_time", "زمان ثبت", Kind::time},
        {"remark", "Remark", Kind::text},
    };
    return columns;
}

const std::vector<Column>& closure_columns() {
    static const std::vector<Column> columns = {
        {"area", "ناحیه", Kind::text},
        {"through_date", "تا تاریخ", Kind::date},
        {"locked_by", "بسته‌شده توسط", Kind::user},
        {"locked_at", "زمان بستن", Kind::time},
    };
    return columns;
}

// Text that does not parse, or whose top level is no object, gives an empty object just like empty
// text; fields() then treats that side as having no row.
QJsonObject object_of(const std::string& json) {
    if (json.empty()) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

std::string shown(const QJsonObject& row, const Column& column, const UserNames& names) {
    const QJsonValue value = row.value(column.key);
    if (value.isNull() || value.isUndefined()) {
        return {};
    }
    switch (column.kind) {
        case Kind::number:
            return number_text::thousands(value.toDouble());
        case Kind::date:
            return date_utils::to_jalali_display(value.toString().toStdString());
        case Kind::time:
            return jalali_time(value.toString().toStdString());
        case Kind::user:
            return user_name(names, value.toString().toStdString());
        case Kind::text:
            break;
    }
    // The kinds other than number expect JSON strings; toString() gives an empty text for a value
    // of another type.
    return value.toString().toStdString();
}

// Lists every field of one side, the unchanged ones too, and puts "● " before those that changed,
// as in "● واحد: متر". The line break goes before each line but the first, so the cell does not
// end in an empty line.
std::string lines_of(const std::vector<Field>& all, bool after) {
    std::string text;
    for (const Field& f : all) {
        const std::string& value = after ? f.after : f.before;
        if (!text.empty()) {
            text += '\n';
        }
        text += (f.changed ? "● " : "") + f.label + ": " + value;
    }
    return text;
}

}  // namespace

std::string action_name(std::string_view action) {
    static const std::map<std::string_view, std::string> names = {
        {"update", "✏️ ویرایش"},    {"delete", "🗑️ حذف"},
        {"restore", "♻️ بازیابی"}, {"lock", "🔒 بستن دوره"},
        {"unlock", "🔓 بازگشایی دوره"},
    };
    const auto it = names.find(action);
    return it == names.end() ? std::string(action) : it->second;
}

// In "2024-01-05 23:59:59" the space is at 10, so the first ten characters become "1402/10/15".
// The rest is appended from the space on and needs no separator of its own. Without a space the
// whole text is taken as the date.
std::string jalali_time(std::string_view stored) {
    const std::size_t space = stored.find(' ');
    const std::string_view date = stored.substr(0, space);
    const std::string jalali = date_utils::to_jalali_display(date);
    // A date that comes back unchanged was not converted, so the stored text is returned whole,
    // with whatever follows the space.
    if (jalali == date) {
        return std::string(stored);
    }
    return space == std::string_view::npos ? jalali : jalali + std::string(stored.substr(space));
}

std::string filters_line(const Filters& filters) {
    using report_generator::ltr_isolate;
    std::string line = "تاریخ: ";
    if (filters.from.empty() && filters.to.empty()) {
        line += "همه";
    } else {
        // Each bound falls back by itself: with only from set to 1403/01/01 the text runs "از
        // 1403/01/01 تا اکنون".
        line += "از " + (filters.from.empty() ? std::string("آغاز") : ltr_isolate(filters.from)) +
                " تا " + (filters.to.empty() ? std::string("اکنون") : ltr_isolate(filters.to));
    }
    return line + " | کاربر: " + (filters.user.empty() ? std::string("همه") : filters.user);
}

std::string user_name(const UserNames& names, const std::string& user_id) {
    const auto it = names.find(user_id);
    return it == names.end() ? user_id : it->second;
}

// The change mark compares the raw JSON values, not the shown texts. Two quantities that print
// alike can therefore be marked, and so can a null against a missing key, although both show as
// empty.
std::vector<Field> fields(const database::HistoryEntry& entry, const UserNames& names) {
    const QJsonObject before = object_of(entry.before_row);
    const QJsonObject after = object_of(entry.after_row);
    // Closing and reopening a period store a closure row with keys of its own; any other action,
    // even an unknown one, is read with the report columns.
    const bool closure = entry.action == "lock" || entry.action == "unlock";
    std::vector<Field> out;
    // Both functions return references to static lists, so the choice copies nothing and the list
    // outlives the loop.
    for (const Column& column : closure ? closure_columns() : report_columns()) {
        Field f;
        f.label = column.label;
        f.before = shown(before, column, names);
        f.after = shown(after, column, names);
        // Only an edit compares two rows; a row that appears or goes changes
        // as a whole and marks nothing.
        f.changed = !before.isEmpty() && !after.isEmpty() &&
                    before.value(column.key) != after.value(column.key);
        out.push_back(std::move(f));
    }
    return out;
}

std::string changed_labels(const database::HistoryEntry& entry) {
    std::string text;
    // Names are left out because only labels and marks are used. An entry with one side missing,
    // such as a deletion, gives an empty text.
    for (const Field& f : fields(entry)) {
        if (f.changed) {
            text += (text.empty() ? "" : "، ") + f.label;
        }
    }
    return text;
}

// Rows are fixed by position: title in 0, project and filters in 1, headings in 2, entries from 3
// on. A shift of the headings must also reach the repeated print row.
static void write_sheet(const std::vector<database::HistoryEntry>& entries, const UserNames& names,
                        const std::filesystem::path& path, const Filters& filters,
                        std::string_view project_name) {
    using report_generator::detail::XlsxBook;
    XlsxBook book(path, "History");
    // Printed on A4 across one page, landscape: the before and after columns
    // are wide. The headings repeat on every page.
    report_generator::detail::SheetPrint print;
    print.landscape = true;
    // Rows count from 0, so this is the heading row; equal first and last values repeat just that
    // one.
    print.first_repeated = print.last_repeated = 2;
    print.project_name = std::string(project_name);
    report_generator::detail::set_print(book.sheet(), print);
    lxw_format* wrap = book.sentence(9);
    // The quantities before and after, as numbers a spreadsheet can add.
    lxw_format* quantity = book.format(9);
    // Aligned to the top like the wrapped texts, so that a figure stands beside the first line of
    // a tall row.
    format_set_align(quantity, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(quantity, "#,##0.00");
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    const std::vector<std::string> headings = {"شناسه",
                                               "زمان",
                                               "کاربر",
                                               "عمل",
                                               "شناسه گزارش",
                                               "تأیید دوره بسته",
                                               "فیلدهای تغییریافته",
                                               "پیش از تغییر",
                                               "پس از تغییر",
                                               "مقدار پیش از تغییر",
                                               "مقدار پس از تغییر"};
    // The merge ends at the last heading, here column 10 of eleven, and so follows the list when
    // headings are added.
    book.merged(0, 0, static_cast<int>(headings.size()) - 1, "📜 تاریخچه تغییرات", book.title);
    const std::string project = report_generator::project_line(project_name);
    book.merged(1, 0, static_cast<int>(headings.size()) - 1,
                project.empty() ? filters_line(filters) : project + " | " + filters_line(filters),
                book.range);
    for (size_t c = 0; c < headings.size(); ++c) {
        book.text(2, static_cast<int>(c), headings[c], book.header);
    }
    int row = 3;
    for (const database::HistoryEntry& e : entries) {
        // The number of fields also sets the row height below: 13 report fields give 156 points, 4
        // closure fields give 48.
        const std::vector<Field> all = fields(e, names);
        // Cell numbers are doubles, which hold integer ids exactly up to 2 to the power of 53.
        book.number(row, 0, static_cast<double>(e.id), book.body);
        book.text(row, 1, jalali_time(e.changed_at), book.body);
        book.text(row, 2, user_name(names, e.user_id), book.body);
        book.text(row, 3, action_name(e.action), book.body);
        if (e.report_id) {
            book.number(row, 4, static_cast<double>(*e.report_id), book.body);
        } else {
            // An entry without a report id still gets a cell, so that the body format has no gap
            // in the row.
            book.text(row, 4, "", book.body);
        }
        book.text(row, 5, e.confirmed_closed ? "بله" : "", book.body);
        book.text(row, 6, changed_labels(e), wrap);
        // The empty side is caught here, since lines_of() would otherwise list each label with
        // nothing after it.
        book.text(row, 7, e.before_row.empty() ? std::string() : lines_of(all, false), wrap);
        book.text(row, 8, e.after_row.empty() ? std::string() : lines_of(all, true), wrap);
        // Reads the number from the JSON again because Field holds only its formatted text.
        // Closures and missing sides have no numeric quantity and get an empty text, so no false
        // zero appears.
        const auto write_quantity = [&](int col, const std::string& json) {
            const QJsonValue value = object_of(json).value("quantity");
            if (value.isDouble())
                book.number(row, col, value.toDouble(), quantity);
            else
                book.text(row, col, "", book.body);
        };
        write_quantity(9, e.before_row);
        write_quantity(10, e.after_row);
        // libxlsxwriter does not fit rows to wrapped text: one line per field.
        worksheet_set_row(book.sheet(), static_cast<lxw_row_t>(row),
                          12.0 * static_cast<double>(all.size()), nullptr);
        ++row;
    }
    // Eleven widths, one for each heading in the same order.
    book.widths({8, 20, 16, 16, 12, 14, 30, 45, 45, 14, 14});
    book.save();
}

void write_xlsx(const std::vector<database::HistoryEntry>& entries, const UserNames& names,
                const std::filesystem::path& path, const Filters& filters,
                std::string_view project_name) {
    // The book is local to write_sheet(), so it is saved and destroyed before the callback returns
    // and write_replacing() goes on with the temporary file.
    documents_io::write_replacing(path, [&](const std::filesystem::path& temporary) {
        write_sheet(entries, names, temporary, filters, project_name);
    });
}

}  // namespace history_book
