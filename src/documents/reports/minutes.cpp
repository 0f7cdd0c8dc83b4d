/*
 * Merges the earlier quantities and those of the period into numbered lines with totals, and words
 * the header and signature texts of the minutes. merge_meeting_values() groups by description,
 * unit and contract in a sorted map, which also settles the order of the lines, and then derives
 * the unit totals from the merged lines. The remaining functions work only from their arguments,
 * and no state is kept between calls.
 */
#include "documents/reports/minutes.hpp"

#include "documents/formats/number_text.hpp"
#include "documents/formats/persian_text.hpp"

#include <map>
#include <tuple>

namespace minutes {

namespace {

// A line's key. std::string compares as unsigned bytes, which on UTF-8 text
// is the code-point order.
using LineKey = std::tuple<std::string, std::string, std::string>;

// Both sums start at zero, so a key found in only one of the lists shows 0 for the other.
struct LineSums {
    double previous = 0.0;
    double period = 0.0;
};

}  // namespace

MergedMinutes merge_meeting_values(const std::vector<database::QuantityRow>& previous_values,
                                   const std::vector<database::QuantityRow>& period_values) {
    MergedMinutes merged;
    std::map<LineKey, LineSums> sums;
    // Rows that share a key within one list are added up, so that the lines
    // always add up to the totals.
    for (const auto& row : previous_values) {
        sums[{row.description1, row.unit, row.contract_no}].previous += row.total_quantity;
        merged.previous_total += row.total_quantity;
    }
    for (const auto& row : period_values) {
        sums[{row.description1, row.unit, row.contract_no}].period += row.total_quantity;
        merged.period_total += row.total_quantity;
    }
    merged.grand_total = merged.previous_total + merged.period_total;

    merged.lines.reserve(sums.size());
    std::map<std::string, UnitTotal> units;
    int number = 0;
    // Sorted by description, then unit, then contract; numbers follow this order, so one new key
    // can renumber the lines after it.
    for (const auto& [key, sum] : sums) {
        UnitTotal& unit = units[std::get<1>(key)];
        unit.previous_quantity += sum.previous;
        unit.period_quantity += sum.period;
        unit.total_quantity += sum.previous + sum.period;
        MeetingLine line;
        line.number = ++number;
        line.description = std::get<0>(key);
        line.unit = std::get<1>(key);
        line.contract_no = std::get<2>(key);
        line.previous_quantity = sum.previous;
        line.period_quantity = sum.period;
        line.total_quantity = sum.previous + sum.period;
        merged.lines.push_back(std::move(line));
    }
    for (auto& [name, unit] : units) {
        // The name lives only in the map's key until now and must be set before the total is moved
        // out.
        unit.unit = name;
        merged.unit_totals.push_back(std::move(unit));
    }
    return merged;
}

std::vector<std::string> header_lines(const MeetingReportData& data) {
    using report_generator::ltr_isolate;
    std::vector<std::string> lines;
    if (!data.project.project_name.empty()) {
        std::string line = "پروژه: " + data.project.project_name;
        // The contract number shares the project's line, so it is not shown when the project has
        // no name.
        if (!data.project.contract_number.empty()) {
            line += "    شماره قرارداد: " + data.project.contract_number;
        }
        lines.push_back(std::move(line));
    }
    lines.push_back("مقدار قبلی تا تاریخ: " + ltr_isolate(data.previous_date));
    lines.push_back("دوره: از " + ltr_isolate(data.start_date) + " تا " +
                    ltr_isolate(data.end_date));
    return lines;
}

std::vector<SignatureBlock> signature_blocks(const MeetingReportData& data) {
    const database::ProjectInfo& p = data.project;
    return {{"پیمانکار", p.contractor, p.contractor_representative},
            {"ناظر مقیم", p.consultant, p.consultant_representative},
            {"کارفرما", p.employer, p.employer_representative}};
}

// Gives five lines for every block, an empty organisation included, so that blocks set side by
// side keep their rows level.
std::vector<std::string> signature_lines(const SignatureBlock& block) {
    return {
        block.role, block.organisation,
        block.representative.empty() ? std::string("نماینده:") : "نماینده: " + block.representative,
        "امضاء:", "تاریخ:"};
}

// Zero and negative quantities both print as "0"; quantity_value() applies the same rule to
// numeric cells, and the two must stay in step.
std::string quantity_text(double quantity) {
    return quantity > 0 ? number_text::thousands(quantity) : "0";
}

double quantity_value(double quantity) { return quantity > 0 ? quantity : 0.0; }

}  // namespace minutes
