// The canonical content of a signed item: one line per fact of the record,
// fields joined by '|', texts as stored, numbers in the shortest form that
// reads back the same, the rows sorted bytewise, so that the same record
// gives the same lines on either backend whatever order its rows were
// written in. Its digest is what a submission and an approval sign.

#include "store/sign_off_internal.hpp"
#include "store/site_diary_internal.hpp"
#include "store/store_internal.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <tuple>

namespace database::sign_off_internal {

namespace {

using internal::text_of;

// Without a format or precision std::to_chars writes the shortest text that reads back to the same
// double, whatever the locale: 0.1 gives "0.1" and 2.0 gives "2". Any change to this form changes
// the content of records already signed, and so their digests.
std::string number_text(double value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string number_text(std::int64_t value) {
    // The longest value, the lowest 64-bit integer, takes 20 characters with its sign, so the
    // buffer is large enough.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

// A missing value becomes an empty field, which keeps "not recorded" distinct from a recorded 0.
std::string number_text(const std::optional<double>& value) {
    return value ? number_text(*value) : std::string();
}

// A line of `fields` joined by '|'.
std::string line(std::initializer_list<std::string_view> fields) {
    // The fields may be views of temporaries in the caller's expression, such as number_text
    // results; they are copied here while those still live.
    std::string text;
    // A flag rather than a test for empty text, so that an empty first field still gets its
    // separator: "" and "a" give "|a".
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) {
            text += '|';
        }
        first = false;
        text += field;
    }
    return text;
}

std::string sha256_hex(const std::string& bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    // One character longer than the 64 hex digits, for the zero that sodium_bin2hex writes at the
    // end; the returned string leaves it out.
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    return std::string(hex.data(), crypto_hash_sha256_BYTES * 2);
}

// Every daily report dated `date`, of any area.
void add_reports_of(sql::Connection& db, std::string_view date, std::vector<std::string>& lines) {
    sql::Statement st(db,
                      "SELECT area, main, submain1, submain2, description1, quantity, unit "
                      "FROM daily_reports WHERE report_date = ?");
    st.bind(1, date);
    while (st.executeStep()) {
        lines.push_back(
            line({"report", st.getColumn(0).text(), st.getColumn(1).text(), st.getColumn(2).text(),
                  st.getColumn(3).text(), st.getColumn(4).text(),
                  number_text(st.getColumn(5).getDouble()), st.getColumn(6).text()}));
    }
}

std::optional<std::vector<std::string>> site_day_lines(sql::Connection& db, std::string_view date) {
    const SiteDiaryDay d = site_internal::read_day(db, date, true);
    // Without a recorded diary day there is no content, even when daily reports exist for the
    // date.
    if (!d.recorded) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    const SiteDay& day = d.day;
    lines.push_back(
        line({"day", day.weather_morning, day.weather_afternoon, number_text(day.temperature_min),
              number_text(day.temperature_max), number_text(day.weather_hours_lost), day.notes,
              number_text(site_internal::report_number(db, date))}));
    // A row without an area keeps its place with an empty field, so the positions of the later
    // fields do not shift.
    for (const SiteManpower& m : d.manpower) {
        lines.push_back(line({"manpower", m.area.value_or(""), m.trade, m.company,
                              number_text(m.headcount), number_text(m.hours)}));
    }
    for (const SiteEquipment& e : d.equipment) {
        lines.push_back(
            line({"equipment", e.area.value_or(""), e.equipment, number_text(e.units),
                  number_text(e.working_hours), number_text(e.idle_hours), e.idle_reason}));
    }
    for (const SiteMaterial& m : d.materials) {
        lines.push_back(
            line({"material", m.material, m.unit, number_text(m.quantity), m.supplier, m.note}));
    }
    for (const SiteEvent& e : d.events) {
        lines.push_back(line({"event", e.kind, e.text, number_text(e.hours_lost)}));
    }
    for (const SitePhoto& p : d.photos) {
        // The picture is represented by its digest: the line stays short, printable text, yet
        // changes when the image bytes do.
        lines.push_back(line({"photo", sha256_hex(p.image), p.caption}));
    }
    // The day's reports belong to what is signed, so changing the quantity of one dated that day
    // changes the content even if the diary itself is untouched.
    add_reports_of(db, date, lines);
    return lines;
}

// The store's merge of the minutes' previous and period quantities: one line
// per description, unit and contract number.
std::optional<std::vector<std::string>> minutes_lines(sql::Connection& db,
                                                      std::string_view number) {
    // A coverage row alone is not enough: the minutes count as recorded only when meeting_reports
    // has a row with the same number.
    sql::Statement header(db,
                          "SELECT c.area, c.previous_date, c.start_date, c.end_date FROM "
                          "minutes_coverage c WHERE c.meeting_number = ? AND EXISTS (SELECT 1 "
                          "FROM meeting_reports m WHERE m.meeting_number = c.meeting_number)");
    header.bind(1, number);
    if (!header.executeStep()) {
        return std::nullopt;
    }
    const std::string area = text_of(header.getColumn(0));
    const std::string previous_date = text_of(header.getColumn(1));
    const std::string start_date = text_of(header.getColumn(2));
    const std::string end_date = text_of(header.getColumn(3));
    std::vector<std::string> lines;
    lines.push_back(line({"minutes", number, area, previous_date, start_date, end_date}));

    using Key = std::tuple<std::string, std::string, std::string>;
    // Holds the previous sum first and the period's second. A new key starts at 0 for both, so a
    // description found in only one of the two ranges still gets a line.
    std::map<Key, std::pair<double, double>> sums;
    const auto add = [&](const std::string& where, const std::vector<std::string>& values,
                         bool previous) {
        sql::Statement st(db,
                          "SELECT description1, unit, contract_no, SUM(quantity) FROM "
                          "daily_reports WHERE area = ? AND " +
                              where + " GROUP BY description1, unit, contract_no");
        st.bind(1, area);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Parameter 1 is the area, so values[0] goes to parameter 2. The values must come in
            // the order of the question marks in `where`.
            st.bind(static_cast<int>(i + 2), values[i]);
        }
        while (st.executeStep()) {
            // Added rather than assigned, so groups whose three texts come out equal here are
            // merged instead of replacing each other.
            auto& sum = sums[{text_of(st.getColumn(0)), text_of(st.getColumn(1)),
                              text_of(st.getColumn(2))}];
            (previous ? sum.first : sum.second) += internal::sum_of(st.getColumn(3));
        }
    };
    // Both ranges include their end dates. A report dated on previous_date counts as previous, and
    // the two sums stay apart only while start_date is later than that date.
    add("report_date <= ?", {previous_date}, true);
    add("report_date BETWEEN ? AND ?", {start_date, end_date}, false);
    // The last field is the total to date: with 12.5 before and 7.5 in the period, the line ends
    // in "12.5|7.5|20".
    for (const auto& [key, sum] : sums) {
        lines.push_back(line({"line", std::get<0>(key), std::get<1>(key), std::get<2>(key),
                              number_text(sum.first), number_text(sum.second),
                              number_text(sum.first + sum.second)}));
    }
    return lines;
}

// The latest edit of the statement as recorded: its header, lines, terms and
// totals.
std::optional<std::vector<std::string>> statement_lines(sql::Connection& db, std::string_view key) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // The whole key must be a number: "12" is accepted, while "12a" stops before the end and an
    // empty key fails to parse, and both give nothing.
    if (error != std::errc() || end != key.data() + key.size()) {
        return std::nullopt;
    }
    sql::Statement header(db,
                          "SELECT id, edit, through_date, previous_gross, gross_cumulative, net "
                          "FROM statements WHERE number = ? ORDER BY edit DESC LIMIT 1");
    header.bind(1, number);
    if (!header.executeStep()) {
        return std::nullopt;
    }
    // This id belongs to one edit, so the lines and terms read by it below are that edit's and not
    // a mix of several.
    const std::int64_t id = header.getColumn(0).getInt64();
    std::vector<std::string> lines;
    lines.push_back(
        line({"statement", number_text(number), number_text(header.getColumn(1).getInt64()),
              header.getColumn(2).text()}));
    lines.push_back(line({"totals", number_text(header.getColumn(3).getInt64()),
                          number_text(header.getColumn(4).getInt64()),
                          number_text(header.getColumn(5).getInt64())}));
    // No ORDER BY is needed: each line carries its position as a field, and read_content sorts the
    // finished lines.
    sql::Statement rows(db,
                        "SELECT position, item_no, list_name, chapter, description, unit, "
                        "quantity, rate, amount, previous_quantity, previous_amount, "
                        "contract_quantity, list_unit FROM statement_lines WHERE statement_id = ?");
    rows.bind(1, id);
    while (rows.executeStep()) {
        // NULL becomes an empty field here, because reading it as a number could not tell it from
        // a real 0.
        const auto optional_number = [&](int column) {
            return rows.getColumn(column).isNull()
                       ? std::string()
                       : number_text(rows.getColumn(column).getDouble());
        };
        // The rate and the amounts are read as integers and the quantities as doubles, so the rate
        // has a NULL test of its own instead of using optional_number. The order of the fields is
        // part of the signed content.
        lines.push_back(line(
            {"line", number_text(rows.getColumn(0).getInt64()), rows.getColumn(1).text(),
             rows.getColumn(2).text(), rows.getColumn(3).text(), rows.getColumn(4).text(),
             rows.getColumn(5).text(), number_text(rows.getColumn(6).getDouble()),
             rows.getColumn(7).isNull() ? std::string() : number_text(rows.getColumn(7).getInt64()),
             number_text(rows.getColumn(8).getInt64()), number_text(rows.getColumn(9).getDouble()),
             number_text(rows.getColumn(10).getInt64()), optional_number(11),
             rows.getColumn(12).text()}));
    }
    sql::Statement terms(
        db, "SELECT kind, position, name, value FROM statement_terms WHERE statement_id = ?");
    terms.bind(1, id);
    while (terms.executeStep()) {
        lines.push_back(
            line({"term", terms.getColumn(0).text(), number_text(terms.getColumn(1).getInt64()),
                  terms.getColumn(2).text(), terms.getColumn(3).text()}));
    }
    return lines;
}

}  // namespace

std::optional<signing::SignedContent> read_content(sql::Connection& db, const SignedItem& item) {
    // Stays empty when the item is not recorded, or when its key is not one its kind can have; the
    // caller then gets nothing instead of an empty content.
    std::optional<std::vector<std::string>> facts;
    switch (item.kind) {
        case SignedKind::site_day:
            facts = site_day_lines(db, item.key);
            break;
        case SignedKind::minutes:
            facts = minutes_lines(db, item.key);
            break;
        case SignedKind::statement:
            facts = statement_lines(db, item.key);
            break;
    }
    if (!facts) {
        return std::nullopt;
    }
    // Compares bytes, not the database's collation, and so gives one order on either backend. It
    // is text order: "line|10|" comes before "line|2|". Equal lines are all kept, so removing one
    // of two identical rows still changes the content.
    std::sort(facts->begin(), facts->end());
    signing::SignedContent content;
    content.item = item;
    // Edit 0 asks for the current edit, which is worked out from the recorded steps; any other
    // number is kept as the caller gave it.
    if (content.item.edit == 0) {
        content.item.edit =
            derive_status(item.kind, item.key, read_steps(db, item.kind, item.key), true).item.edit;
    }
    content.lines.reserve(facts->size() + 1);
    // Added after the sort so that it stays first. It ties the facts to their kind and key: two
    // items with the same facts still have different contents.
    content.lines.push_back(line({signed_kind_code(item.kind), item.key}));
    content.lines.insert(content.lines.end(), facts->begin(), facts->end());
    return content;
}

}  // namespace database::sign_off_internal
