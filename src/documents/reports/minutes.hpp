#pragma once
// The minutes of executed quantities: the data the dialog assembles and the
// rule that merges previous and period quantities into the lines.

#include "store/project_records.hpp"
#include "store/records.hpp"

#include <string>
#include <vector>

namespace minutes {

struct MeetingReportData {
    std::string area;
    std::string report_date;
    std::string previous_date;
    std::string start_date;
    std::string end_date;
    std::string edit_number;
    std::string user_id;
    std::string meeting_number;
    std::vector<database::QuantityRow> previous_values;
    std::vector<database::QuantityRow> period_values;
    // The project and the parties that sign, as the documents show them
    // (Particulars::for_documents): the name heads the document and its
    // printed pages (none when empty).
    database::ProjectInfo project;
};

// One of the three signature blocks: who signs, their organisation and
// their representative's name (either may be empty).
struct SignatureBlock {
    std::string role;
    std::string organisation;
    std::string representative;
};

// The lines under the header line, each on a line of its own: the project
// (when it has a name), the cut-off date of the previous quantities and the
// period.
std::vector<std::string> header_lines(const MeetingReportData& data);

// The contractor, the resident supervisor and the employer, in that order
// (right to left on the page).
std::vector<SignatureBlock> signature_blocks(const MeetingReportData& data);
// The lines of a block, top to bottom: who signs, the organisation (empty
// when none is recorded), "نماینده: NAME", then "امضاء:" and "تاریخ:" to be
// filled by hand.
std::vector<std::string> signature_lines(const SignatureBlock& block);

struct MeetingLine {
    int number = 0;
    std::string description;
    double previous_quantity = 0.0;
    double period_quantity = 0.0;
    double total_quantity = 0.0;
    std::string unit;
    std::string contract_no;
};

// The sums of the lines in one unit.
struct UnitTotal {
    std::string unit;
    double previous_quantity = 0.0;
    double period_quantity = 0.0;
    double total_quantity = 0.0;
};

struct MergedMinutes {
    std::vector<MeetingLine> lines;
    // One per unit of the lines, in code-point order; the documents show
    // them under the totals when there are several.
    std::vector<UnitTotal> unit_totals;
    double previous_total = 0.0;  // over every previous row
    double period_total = 0.0;    // over every period row
    double grand_total = 0.0;     // previous_total + period_total
};

// Lines keyed by description, unit and contract number, ordered by them in
// code-point order; previous and period rows with the same key meet on one line.
MergedMinutes merge_meeting_values(const std::vector<database::QuantityRow>& previous_values,
                                   const std::vector<database::QuantityRow>& period_values);

// A quantity of a line: ",.2f" when greater than zero, otherwise "0".
std::string quantity_text(double quantity);
// The number a workbook stores for it: the quantity when greater than zero,
// otherwise 0, so that the cell shows what the text says.
double quantity_value(double quantity);

}  // namespace minutes
