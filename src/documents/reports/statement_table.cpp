/*
 * Turns a statement into the texts, amounts and column descriptions from which the PDF and the
 * workbook are both built, so that the two agree. The summary is a flat list of lines, each with a
 * printed text and a kind, and the figures also carry the raw amount; the workbook picks its
 * formula by the kind. Numbers pass through small formatters that group the digits and isolate
 * them left to right inside the Persian text. The functions keep no state apart from the two
 * constant column lists. The order of the lines and the columns is part of the contract with both
 * writers.
 */
#include "documents/reports/statement_table.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_words.hpp"
#include "documents/formats/persian_text.hpp"

#include <cmath>
#include <cstdio>

namespace report_generator::statement_table {

using database::Statement;
using database::StatementLine;

const char* const TITLE = "صورت وضعیت موقت";
const char* const SUMMARY_TITLE = "خلاصه صورت وضعیت";
const char* const UNPRICED_TITLE = "اقلام بدون بها";

namespace {

// Takes a whole number as text. The minus is set aside first, since it would otherwise count as a
// digit and "-123" would become "-,123". For "-1234567" seven digits remain, the first group is
// "1", and "234" and "567" follow: "-1,234,567".
std::string with_separators(std::string digits) {
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) {
        digits.erase(0, 1);
    }
    std::string out;
    // A length divisible by three starts with a full group. The bare remainder 0 would make the
    // first group empty and put a comma at the front.
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); i += 3) {
        out += "," + digits.substr(i, 3);
    }
    return negative ? "-" + out : out;
}

// An empty stored date gives an empty text and is not sent through the calendar conversion.
std::string shown_date(const std::string& stored) {
    return stored.empty() ? "" : ltr_isolate(date_utils::to_jalali_display(stored));
}

std::string decimal(database::Decimal value) { return ltr_isolate(decimal_text(value)); }

}  // namespace

// The value is held in millionths: 1300000 gives the whole part 1 and the fraction 300000, printed
// as "1.3". A whole factor gets no point. The workbook puts this text into its formulas, so it has
// neither separators nor direction marks.
std::string decimal_text(database::Decimal value) {
    const std::int64_t whole = value.micros / 1000000;
    std::int64_t fraction = value.micros % 1000000;
    std::string text = std::to_string(whole);
    if (fraction != 0) {
        // Adding 1000000 and dropping the leading 1 keeps the zeros at the front of the fraction:
        // for 1.05 the fraction 50000 becomes "1050000", then "050000", then "05".
        std::string f = std::to_string(fraction + 1000000).substr(1);
        while (f.back() == '0') {
            f.pop_back();
        }
        text += "." + f;
    }
    return text;
}

std::string rials(std::int64_t amount) {
    return ltr_isolate(with_separators(std::to_string(amount)));
}

std::string quantity(double value) {
    char text[64];
    // A negative zero compares equal to 0 and is replaced by 0.0, so it prints without a minus.
    std::snprintf(text, sizeof text, "%.3f", value == 0 ? 0.0 : value);
    std::string s = text;
    const std::size_t point = s.find('.');
    // Three decimals were just printed, so this stops at the point at the latest and the zeros of
    // the whole part stay: "100.000" becomes "100.", and then "100".
    while (s.back() == '0') {
        s.pop_back();
    }
    if (s.back() == '.') {
        s.pop_back();
    }
    // The separators go into the whole part only: "1234.5" is split into "1234" and ".5" and gives
    // "1,234.5". When the decimals are gone the whole part is the entire text.
    const std::string whole = s.substr(0, std::min(point, s.size()));
    return ltr_isolate(with_separators(whole) + s.substr(whole.size()));
}

// A basis point is a hundredth of a percent, so 12345 prints as "123.45%". The remainder is padded
// to two digits: 10005 gives "100.05%", not "100.5%".
std::string percent(std::int64_t basis_points) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(basis_points / 100),
                  static_cast<long long>(std::llabs(basis_points % 100)));
    return ltr_isolate(std::string(text) + "%");
}

// An empty previous date marks a period that runs from the start. The previous number is printed
// only in the other case.
std::string period_text(const Statement& s) {
    return (s.previous_through_date.empty()
                ? std::string("از ابتدا")
                : "پس از " + shown_date(s.previous_through_date) + " (صورت وضعیت شماره " +
                      std::to_string(s.previous_number) + ")") +
           " تا " + shown_date(s.through_date);
}

// The order of these lines matters beyond print: write_summary builds each formula from rows it
// has already written. The work total must precede the coefficients, these the cumulative gross,
// and the gross must precede the additions and deductions, with the net after them.
std::vector<SummaryLine> summary_lines(const Statement& s, const database::ProjectInfo& project) {
    std::vector<SummaryLine> lines;
    // Lines made here have no amount, while those made by figure do. write_summary reads the
    // amount of a figure unchecked, so the kind and the amount must be set together.
    const auto text = [&lines](std::string label, std::string value) {
        lines.push_back({std::move(label), std::move(value), std::nullopt, SummaryKind::text, {}});
    };
    const auto figure = [&lines](std::string label, std::int64_t amount, SummaryKind kind,
                                 database::Decimal factor = {}) {
        lines.push_back({std::move(label), rials(amount), amount, kind, factor});
    };
    text("پروژه", project.project_name);
    text("شماره پیمان", project.contract_number);
    text("پیمانکار", project.contractor);
    text("مشاور", project.consultant);
    text("کارفرما", project.employer);
    // The edit number is shown only above 0.
    text("شماره صورت وضعیت",
         std::to_string(s.number) + (s.edit > 0 ? " (ویرایش " + std::to_string(s.edit) + ")" : ""));
    text("دوره", period_text(s));
    const database::StatementTotals& t = s.totals;
    figure("جمع کارکرد (ریال)", t.work_total, SummaryKind::work_total);
    for (const database::TermAmount& c : t.after_coefficients) {
        figure("ضریب " + c.name + " × " + decimal(c.value), c.amount, SummaryKind::coefficient,
               c.value);
    }
    figure("مبلغ ناخالص تجمعی (ریال)", t.gross_cumulative, SummaryKind::gross_cumulative);
    figure("مبلغ ناخالص صورت وضعیت قبلی (ریال)", t.previous_gross, SummaryKind::previous_gross);
    figure("مبلغ ناخالص این صورت وضعیت (ریال)", t.gross, SummaryKind::gross);
    // The value of an addition or a deduction is a percentage, 9 for 9%, unlike a coefficient,
    // which multiplies directly.
    for (const database::TermAmount& a : t.additions) {
        figure("اضافه می‌شود: " + a.name + " " + decimal(a.value) + "٪", a.amount,
               SummaryKind::addition, a.value);
    }
    for (const database::TermAmount& d : t.deductions) {
        figure("کسر می‌شود: " + d.name + " " + decimal(d.value) + "٪", d.amount,
               SummaryKind::deduction, d.value);
    }
    figure("خالص قابل پرداخت (ریال)", t.net, SummaryKind::net);
    text("خالص قابل پرداخت به حروف", number_text::persian_words(t.net) + " ریال");
    // Both contract lines depend on a positive contract amount, which also keeps the workbook from
    // dividing by zero. contract_basis_points is read unchecked, so it must be set whenever the
    // amount is positive.
    if (s.terms.amount > 0) {
        figure("مبلغ پیمان (ریال)", s.terms.amount, SummaryKind::contract_amount);
        // Pushed directly, since figure would print rials. The amount stays empty although the
        // kind is not text.
        lines.push_back({"کارکرد تجمعی نسبت به مبلغ پیمان",
                         percent(*t.contract_basis_points),
                         std::nullopt,
                         SummaryKind::contract_percent,
                         {}});
    }
    return lines;
}

// Each condition adds its own line, so a statement can carry up to three warnings; the result is
// empty when none applies.
std::vector<std::string> warnings(const Statement& s) {
    std::vector<std::string> out;
    if (s.totals.unpriced_count > 0) {
        out.push_back("⚠️ " + std::to_string(s.totals.unpriced_count) +
                      " قلم بدون بها است و در مبلغ صورت وضعیت نیامده است");
    }
    if (s.totals.over_contract) {
        out.push_back(
            "⚠️ کارکرد تجمعی بیش از ۲۵٪ از مبلغ پیمان بیشتر است");
    }
    if (s.totals.over_contract_lines > 0) {
        out.push_back("⚠️ مقدار تجمعی " +
                      std::to_string(s.totals.over_contract_lines) +
                      " ردیف بیش از ۲۵٪ از مقدار قرارداد بیشتر است");
    }
    return out;
}

// The position of a column is its meaning: AMOUNT_COLUMN and its two companions, line_texts and
// the column numbers in the workbook's write_list all count on this order. A column added in the
// middle shifts every one of them after it.
const std::vector<Column>& line_columns() {
    static const std::vector<Column> columns = {{"شماره ردیف", 48, 11},
                                                {"شرح", 150, 40},
                                                {"واحد", 38, 9},
                                                {"مقدار قرارداد", 50, 12},
                                                {"مقدار تجمعی", 54, 12},
                                                {"بهای واحد (ریال)", 62, 15},
                                                {"مبلغ تجمعی (ریال)", 72, 17},
                                                {"مقدار قبلی", 54, 12},
                                                {"مبلغ قبلی (ریال)", 72, 17},
                                                {"مقدار این دوره", 54, 12},
                                                {"مبلغ این دوره (ریال)", 72, 17},
                                                {"توضیح", 34, 10}};
    return columns;
}

// Must keep the order of unpriced_texts and of the workbook's write_unpriced.
const std::vector<Column>& unpriced_columns() {
    static const std::vector<Column> columns = {{"شماره ردیف", 60, 11}, {"شرح", 220, 40},
                                                {"واحد", 50, 9},        {"مقدار تجمعی", 80, 12},
                                                {"مقدار قبلی", 80, 12}, {"علت", 250, 40}};
    return columns;
}

// An absent contract quantity stays blank, while an absent rate prints as 0. The figures of this
// period are the cumulative ones less the previous ones: 120 now and 100 before give 20.
std::vector<std::string> line_texts(const StatementLine& l) {
    return {ltr_isolate(l.item_no),
            l.description,
            l.unit,
            l.contract_quantity ? quantity(*l.contract_quantity) : "",
            quantity(l.quantity),
            rials(l.rate.value_or(0)),
            rials(l.amount),
            quantity(l.previous_quantity),
            rials(l.previous_amount),
            quantity(l.quantity - l.previous_quantity),
            rials(l.amount - l.previous_amount),
            l.over_contract ? "بیش از ۲۵٪" : ""};
}

// The last cell gives the reason. An empty list_unit reads as an item found in no price list;
// otherwise the unit of the list is named.
std::vector<std::string> unpriced_texts(const StatementLine& l) {
    return {ltr_isolate(l.item_no),
            l.description,
            l.unit,
            quantity(l.quantity),
            quantity(l.previous_quantity),
            l.list_unit.empty() ? std::string("در هیچ فهرستی نیست")
                                : "واحد فهرست بها «" + l.list_unit + "» است"};
}

// Every block has the same four lines, which the PDF needs to print them in step. The company must
// stay first, because the workbook sets that line beside the title.
std::vector<Signature> signatures(const database::ProjectInfo& p) {
    const auto block = [](const char* title, const std::string& company,
                          const std::string& person) {
        return Signature{title, {company, "نام و نام خانوادگی: " + person, "تاریخ:", "امضا:"}};
    };
    return {block("پیمانکار", p.contractor, p.contractor_representative),
            block("مشاور", p.consultant, p.consultant_representative),
            block("کارفرما", p.employer, p.employer_representative)};
}

}  // namespace report_generator::statement_table
