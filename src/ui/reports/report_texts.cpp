/*
 * Checks and converts what the user typed before it reaches queries, documents or file names. Bad
 * input is reported by throwing InputRefused, which the calling window shows as it is.
 */
#include "ui/reports/report_texts.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"

namespace ui::report_texts {

std::string stored_date(const std::string& typed, std::string_view field) {
    if (typed.empty()) {
        return date_utils::to_gregorian(typed);
    }
    const std::optional<std::string> stored = date_utils::checked_gregorian(typed);
    if (!stored) {
        throw InputRefused(date_utils::invalid_date_message(field));
    }
    return *stored;
}

void check_range(const std::string& start, const std::string& end) {
    // Comparing text gives date order because stored dates are year first and zero-padded:
    // "2024-03-20" is after "2024-03-19". An empty end is not compared.
    if (!start.empty() && !end.empty() && start > end) {
        throw InputRefused(REVERSED_RANGE.toStdString());
    }
}

std::string normal_date(const std::string& stored) { return date_utils::to_jalali_entry(stored); }

// Replaces one character by one, so the length stays: "a/b:c" becomes "a-b-c".
QString safe_file_name(const QString& proposed) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = proposed;
    for (QChar& c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control) {
            c = u'-';
        }
    }
    return name;
}

QString area_or_none(const std::optional<std::string>& area) {
    if (!area || area->empty()) {
        return NO_AREA;
    }
    return q(*area);
}

}  // namespace ui::report_texts
