// A report's date and quantity judged before it is written.

#include "store/report_plausibility.hpp"

#include "store/report_rules.hpp"
#include "store/store_internal.hpp"

#include <QDate>

namespace database::internal {

// The median is found by position: the reports of the item are counted first, then only the middle
// one or two are read from the sorted quantities. Both queries use the caller's connection, so
// inside the caller's transaction they also see what it has written so far.
std::optional<double> usual_quantity(sql::Database& db, std::string_view description1) {
    sql::Statement count(db, "SELECT COUNT(*) FROM daily_reports WHERE description1 = ?");
    bind_text(count, 1, description1);
    const std::int64_t n = count.executeStep() ? count.getColumn(0).getInt64() : 0;
    if (n < report_rules::USUAL_AFTER_REPORTS) {
        return std::nullopt;
    }
    // The middle one, or the mean of the middle two.
    sql::Statement middle(db,
                          "SELECT quantity FROM daily_reports WHERE description1 = ? "
                          "ORDER BY quantity LIMIT ? OFFSET ?");
    bind_text(middle, 1, description1);
    middle.bind(2, static_cast<std::int64_t>(n % 2 == 0 ? 2 : 1));
    // With 5 reports this is LIMIT 1 OFFSET 2, the third quantity; with 6 it is LIMIT 2 OFFSET 2,
    // the third and fourth, whose mean is returned.
    middle.bind(3, static_cast<std::int64_t>((n - 1) / 2));
    double sum = 0.0;
    int taken = 0;
    while (middle.executeStep()) {
        sum += middle.getColumn(0).getDouble();
        ++taken;
    }
    // Dividing by the rows really read, and returning nothing for none, keeps a division by zero
    // out.
    return taken == 0 ? std::nullopt : std::optional<double>(sum / taken);
}

std::optional<PlausibilityStop> plausibility_stop(sql::Database& db, const Actor& actor,
                                                  const ReportRecord& record,
                                                  const NewReportAnswers& answers,
                                                  bool date_changed, bool quantity_changed) {
    // An answer only lifts a question. A refusal is returned whatever was answered.
    const auto stop = [](const report_rules::Decision& d, NewReportQuestion question,
                         bool answered) -> std::optional<PlausibilityStop> {
        switch (d.verdict) {
            case report_rules::Verdict::refused:
                return PlausibilityStop{Outcome::refused, question, d.notice};
            case report_rules::Verdict::confirm:
                if (!answered) {
                    return PlausibilityStop{Outcome::confirm, question, d.notice};
                }
                return std::nullopt;
            case report_rules::Verdict::allowed:
                return std::nullopt;
        }
        return std::nullopt;
    };
    // The bound holds for every write, changed quantity or not.
    const std::optional<double> usual =
        quantity_changed ? usual_quantity(db, record.description1) : std::nullopt;
    // Without a usual quantity, only the fixed limits (finite, above zero, within the bound) are
    // judged.
    const report_rules::Decision quantity =
        report_rules::may_quantity(record.quantity, usual, record.unit);
    // Checked before the date, so nobody is asked to confirm the date of a report whose quantity
    // would be refused anyway.
    if (quantity.verdict == report_rules::Verdict::refused) {
        return stop(quantity, NewReportQuestion::unusual_quantity, false);
    }
    if (date_changed) {
        // Written in the same form as the stored dates, because may_date compares the two as text.
        const std::string today =
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        if (auto s = stop(report_rules::may_date(actor, record.report_date, today),
                          NewReportQuestion::future_date, answers.future_date)) {
            return s;
        }
    }
    // Only one stop is returned per call. A report with both a future date and an unusual quantity
    // is stopped for the date first, and for the quantity on the next call, once the date is
    // answered.
    return stop(quantity, NewReportQuestion::unusual_quantity, answers.unusual_quantity);
}

}  // namespace database::internal
