/*
 * Prices measured quantities against price lists and works out a statement's totals down to the
 * net sum. draw_up passes its input to price_lines, which sorts lines into list and chapter
 * sections or sets them aside as unpriced; statement_totals then fills in the sums of those
 * sections and applies the contract's terms. Amounts are whole 64-bit integers and factors count
 * millionths, with products formed in 128 bits and rounded back. A result that does not fit throws
 * std::overflow_error instead of wrapping. read_decimal and decimal_text convert between typed
 * text and the same millionths.
 */
#include "store/statement_figures.hpp"

#include <QString>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

namespace statement {

using database::ListSection;
using database::StatementLine;
using database::StatementTotals;
using database::TermAmount;

const char* const ADVANCE_RECOVERY = "استهلاک پیش‌پرداخت";

namespace {

using Wide = __int128;
// The scale of Decimal: 1.05 is held as 1050000. The six decimals counted in read_decimal depend
// on this value, so the two change together.
constexpr std::int64_t MICROS = 1000000;

std::int64_t narrow(Wide value) {
    if (value > std::numeric_limits<std::int64_t>::max() ||
        value < std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("a statement amount does not fit in 64 bits");
    }
    return static_cast<std::int64_t>(value);
}

// numerator / denominator (> 0), half away from zero.
std::int64_t rounded(Wide numerator, Wide denominator) {
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    // Adding half the denominator to the magnitude before the truncating division rounds halves
    // away from zero on both sides: -5 / 2 gives (5 + 1) / 2 = 3, then -3.
    const Wide whole = (magnitude + denominator / 2) / denominator;
    return narrow(negative ? -whole : whole);
}

Wide micros_of(double quantity) {
    // Below 9e12 the scaled quantity stays under 9e18, within what llround can return as 64 bits.
    // NaN and infinity are refused here too.
    if (!std::isfinite(quantity) || std::fabs(quantity) >= 9e12) {
        throw std::overflow_error("a statement quantity is out of range");
    }
    return static_cast<Wide>(std::llround(quantity * static_cast<double>(MICROS)));
}

std::int64_t checked_add(std::int64_t a, std::int64_t b) {
    // The sum is formed in 128 bits, where two 64-bit values cannot overflow, and only then
    // checked.
    return narrow(static_cast<Wide>(a) + b);
}

using Key = std::pair<std::string, std::string>;  // item number, unit

// Adds an empty line to the named chapter, creating the chapter at the end when it is new, and
// returns that line for the caller to fill at once: adding another may move it.
StatementLine& chapter_line(ListSection& list, const std::string& chapter) {
    for (database::ChapterSection& c : list.chapters) {
        if (c.total.name == chapter) {
            c.lines.emplace_back();
            return c.lines.back();
        }
    }
    list.chapters.push_back({{chapter, 0, 0}, {}});
    list.chapters.back().lines.emplace_back();
    return list.chapters.back().lines.back();
}

bool passes_contract(double quantity, const std::optional<double>& contract) {
    // The limit itself does not pass: with a contract quantity of 100, 125 is within and 125.5 is
    // over. A missing or zero contract quantity sets no limit.
    return contract && *contract > 0 && quantity > *contract * 1.25;
}

}  // namespace

// Accepts decimal digits of any script and either point character, but no sign or grouping marks.
// "12.5" gives whole 12 and fraction 5 with one decimal; padding makes the fraction 500000, so the
// result is 12500000.
std::optional<Decimal> read_decimal(std::string_view text) {
    const QString typed =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    Wide whole = 0;
    Wide fraction = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (const QChar c : typed) {
        if (c == u'.' || c == u'٫') {
            if (point) {
                return std::nullopt;
            }
            point = true;
        } else if (c.isDigit()) {
            digits = true;
            if (point) {
                // A seventh decimal is refused, even a zero, rather than rounded away.
                if (++decimals > 6) {
                    return std::nullopt;
                }
                fraction = fraction * 10 + c.digitValue();
            } else {
                whole = whole * 10 + c.digitValue();
                if (whole > std::numeric_limits<std::int64_t>::max() / MICROS) {
                    return std::nullopt;
                }
            }
        } else {
            return std::nullopt;
        }
    }
    // Catches empty text and a lone point; "5." and ".5" both pass.
    if (!digits) {
        return std::nullopt;
    }
    for (int i = decimals; i < 6; ++i) {
        fraction *= 10;
    }
    return Decimal{static_cast<std::int64_t>(whole * MICROS + fraction)};
}

std::string decimal_text(Decimal value) {
    const bool negative = value.micros < 0;
    // Negating as unsigned keeps the smallest 64-bit value defined, which has no positive
    // counterpart.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value.micros)
                                             : static_cast<std::uint64_t>(value.micros);
    std::string text = std::to_string(magnitude / MICROS);
    // Adding MICROS keeps the leading zeros: 50000 becomes "1050000", then "050000", and is
    // trimmed to "05".
    std::string fraction = std::to_string(magnitude % MICROS + MICROS).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        text += "." + fraction;
    }
    return negative ? "-" + text : text;
}

std::int64_t line_amount(double quantity, std::int64_t rate) {
    // The quantity is rounded to millionths first, then the product to a whole amount: 2.5 at a
    // rate of 333 is 832.5, giving 833.
    return rounded(micros_of(quantity) * rate, MICROS);
}

std::int64_t apply_factor(std::int64_t amount, Decimal factor) {
    return rounded(static_cast<Wide>(amount) * factor.micros, MICROS);
}

std::int64_t percent_of(std::int64_t amount, Decimal percent) {
    // The extra 100 turns percent into a fraction: 10 percent of 2500 is 2500 * 10000000 /
    // 100000000 = 250.
    return rounded(static_cast<Wide>(amount) * percent.micros, static_cast<Wide>(MICROS) * 100);
}

void price_lines(const StatementInput& input, std::vector<ListSection>& lists,
                 std::vector<StatementLine>& unpriced) {
    lists.clear();
    unpriced.clear();
    struct Priced {
        std::size_t list;
        const database::PriceItem* item;
    };
    std::map<std::string, Priced> prices;
    for (std::size_t l = 0; l < input.lists.size(); ++l) {
        for (const database::PriceItem& item : input.lists[l].items) {
            // emplace keeps the first entry, so a number found in several lists takes its price
            // from the earliest one.
            prices.emplace(item.item_no, Priced{l, &item});
        }
    }
    std::map<Key, const StatementLine*> previous;
    for (const StatementLine& line : input.previous_lines) {
        previous.emplace(Key{line.item_no, line.unit}, &line);
    }
    // Every item with a quantity now or in the previous statement.
    std::map<Key, database::ItemQuantity> items;
    // Current quantities go in before the previous lines, so an item in both keeps its current
    // quantity. Each number and unit should come once: a repeat is dropped, not summed.
    for (const database::ItemQuantity& q : input.quantities) {
        items.emplace(Key{q.item_no, q.unit}, q);
    }
    // An item that has dropped out stays as a line of quantity 0, so its previous amount still
    // counts in the previous totals.
    for (const StatementLine& line : input.previous_lines) {
        database::ItemQuantity gone{line.item_no, line.unit, line.description, 0.0,
                                    line.contract_quantity};
        items.emplace(Key{line.item_no, line.unit}, std::move(gone));
    }

    // The priced lines in the order of their lists' rows.
    std::map<std::pair<std::size_t, std::size_t>, StatementLine> ordered;
    for (const auto& [key, q] : items) {
        StatementLine line;
        line.item_no = q.item_no;
        line.unit = q.unit;
        line.description = q.description;
        line.quantity = q.quantity;
        line.contract_quantity = q.contract_quantity;
        line.over_contract = passes_contract(q.quantity, q.contract_quantity);
        if (const auto p = previous.find(key); p != previous.end()) {
            line.previous_quantity = p->second->quantity;
            line.previous_amount = p->second->rate ? p->second->amount : 0;
        }
        const auto price = prices.find(q.item_no);
        // The unit must match as well as the number; on a mismatch list_unit records what the list
        // has.
        if (price == prices.end() || price->second.item->unit != q.unit) {
            if (price != prices.end()) {
                line.list_unit = price->second.item->unit;
            }
            line.previous_amount = 0;
            unpriced.push_back(std::move(line));
            continue;
        }
        const database::PriceItem& item = *price->second.item;
        line.list_name = input.lists[price->second.list].name;
        line.chapter = item.chapter;
        line.description = item.description;
        line.rate = item.rate;
        line.amount = line_amount(q.quantity, item.rate);
        // The item's index in its list, valid because item refers into the input's own rows and
        // not to a copy. Together with the list index it sorts the lines in list order, whatever
        // order the item numbers have.
        const auto position =
            static_cast<std::size_t>(&item - input.lists[price->second.list].items.data());
        ordered.emplace(std::make_pair(price->second.list, position), std::move(line));
    }
    std::map<std::size_t, std::size_t> section_of;  // list index -> position in `lists`
    for (auto& [at, line] : ordered) {
        // Only lists with a priced line get a section: if lists 0 and 2 are used, they map to
        // positions 0 and 1.
        auto [it, added] = section_of.emplace(at.first, lists.size());
        if (added) {
            lists.push_back({{input.lists[at.first].name, 0, 0}, {}});
        }
        ListSection& list = lists[it->second];
        chapter_line(list, line.chapter) = std::move(line);
    }
}

StatementTotals statement_totals(std::vector<ListSection>& lists,
                                 const std::vector<StatementLine>& unpriced,
                                 const database::ContractTerms& terms,
                                 std::int64_t previous_gross) {
    StatementTotals t;
    for (ListSection& list : lists) {
        // Sums start from zero, so running this again on the same lists does not double them.
        list.total.amount = 0;
        list.total.previous_amount = 0;
        for (database::ChapterSection& chapter : list.chapters) {
            chapter.total.amount = 0;
            chapter.total.previous_amount = 0;
            for (const StatementLine& line : chapter.lines) {
                chapter.total.amount = checked_add(chapter.total.amount, line.amount);
                chapter.total.previous_amount =
                    checked_add(chapter.total.previous_amount, line.previous_amount);
                t.over_contract_lines += line.over_contract ? 1 : 0;
            }
            list.total.amount = checked_add(list.total.amount, chapter.total.amount);
            list.total.previous_amount =
                checked_add(list.total.previous_amount, chapter.total.previous_amount);
        }
        t.work_total = checked_add(t.work_total, list.total.amount);
    }
    for (const StatementLine& line : unpriced) {
        t.over_contract_lines += line.over_contract ? 1 : 0;
    }
    t.unpriced_count = static_cast<std::int64_t>(unpriced.size());

    std::int64_t running = t.work_total;
    for (const database::NamedTerm& c : terms.coefficients) {
        // Coefficients compound, each result rounded before the next: 1000 by 1.1 is 1100, then by
        // 1.05 is 1155. Their order can therefore change the last digit.
        running = apply_factor(running, c.value);
        t.after_coefficients.push_back({c.name, c.value, running});
    }
    t.gross_cumulative = running;
    t.previous_gross = previous_gross;
    // What this statement adds to the earlier ones; negative when the cumulative work has shrunk.
    t.gross = narrow(static_cast<Wide>(t.gross_cumulative) - previous_gross);
    Wide net = t.gross;
    for (const database::NamedTerm& a : terms.additions) {
        // Additions and deductions are each taken on the gross, not on one another: a gross of
        // 1000 with 9 percent added and 5 percent deducted nets 1000 + 90 - 50 = 1040.
        t.additions.push_back({a.name, a.value, percent_of(t.gross, a.value)});
        net += t.additions.back().amount;
    }
    for (const database::NamedTerm& d : terms.deductions) {
        t.deductions.push_back({d.name, d.value, percent_of(t.gross, d.value)});
        net -= t.deductions.back().amount;
    }
    if (terms.advance_recovery.micros != 0) {
        t.deductions.push_back({ADVANCE_RECOVERY, terms.advance_recovery,
                                percent_of(t.gross, terms.advance_recovery)});
        net -= t.deductions.back().amount;
    }
    t.net = narrow(net);
    // Without a positive contract amount there is nothing to divide by, and both figures keep
    // their initial values.
    if (terms.amount > 0) {
        t.contract_basis_points =
            rounded(static_cast<Wide>(t.gross_cumulative) * 10000, terms.amount);
        // Tests for more than 125 percent by whole products, since the rounded basis points can
        // hide a small excess: 1250001 of 1000000 still shows 12500 but is over.
        t.over_contract =
            static_cast<Wide>(t.gross_cumulative) * 4 > static_cast<Wide>(terms.amount) * 5;
    }
    return t;
}

database::Statement draw_up(const StatementInput& input) {
    database::Statement s;
    s.terms = input.terms;
    price_lines(input, s.lists, s.unpriced);
    s.totals = statement_totals(s.lists, s.unpriced, s.terms, input.previous_gross);
    return s;
}

}  // namespace statement
