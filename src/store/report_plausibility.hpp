#pragma once
// The rules that judge a report's date and quantity before it is written,
// read in the writing transaction: a date after today (refused for level 1,
// asked of level 2), a quantity above the stored bound (refused) and a
// quantity far above the item's usual one (asked). Saving a new report and
// changing one ask them alike.

#include "store/correction_records.hpp"
#include "store/outcome_records.hpp"
#include "store/sql_backend.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace database::internal {

// The median quantity of the stored reports of `description1`, once there
// are report_rules::USUAL_AFTER_REPORTS of them; nothing before.
std::optional<double> usual_quantity(sql::Database& db, std::string_view description1);

// Why the report may not be written yet: a refusal, or the question to ask
// (with its kind), given the answers so far. Nothing when it may be written.
// `date_changed` and `quantity_changed` say which rules apply (a new report:
// both).
struct PlausibilityStop {
    Outcome outcome = Outcome::refused;  // refused or confirm
    NewReportQuestion question = NewReportQuestion::none;
    Notice notice;
};
std::optional<PlausibilityStop> plausibility_stop(sql::Database& db, const Actor& actor,
                                                  const ReportRecord& record,
                                                  const NewReportAnswers& answers,
                                                  bool date_changed, bool quantity_changed);

}  // namespace database::internal
