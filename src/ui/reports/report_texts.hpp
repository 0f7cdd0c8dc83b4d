#pragma once
// Small conversions shared by the report windows: trimmed entries, typed
// dates, file names, and the fixed choice texts.

#include "ui/support/qt_text.hpp"

#include <QString>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ui::report_texts {

// The area choice that stands for no area filter in the two report dialogs.
inline const QString ALL_AREAS = QStringLiteral("همه نواحی");
// The names of the two date fields of the report dialogs, in refusals.
constexpr std::string_view START_FIELD = "تاریخ شروع";
constexpr std::string_view END_FIELD = "تاریخ پایان";
// The cell text of a grouped row that has no area.
inline const QString NO_AREA = QStringLiteral("بدون ناحیه");

// A refusal of the user's input; its message is complete as it stands.
class InputRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored form of a typed (trimmed) date for the queries. An empty text
// keeps its meaning: it goes through to_gregorian as before. Any other text
// must be a real date; otherwise throws InputRefused with
// "❌ {field} معتبر نیست!".
std::string stored_date(const std::string& typed, std::string_view field);

// The refusal of a range whose start is after its end.
inline const QString REVERSED_RANGE = QStringLiteral("❌ تاریخ شروع نباید بعد از تاریخ پایان باشد!");
// Throws InputRefused with REVERSED_RANGE when `start` is after `end`
// (stored dates).
void check_range(const std::string& start, const std::string& end);

// A stored date in the one form the documents and their file names show,
// whatever digits and separator were typed: "1403-01-01". A text that is
// not a stored date is returned as it is.
std::string normal_date(const std::string& stored);

// A proposed file name that every file system takes: each of / \\ : * ? " < > |
// and each control character becomes "-".
QString safe_file_name(const QString& proposed);

// The area of a grouped row as shown: "بدون ناحیه" when missing or empty.
QString area_or_none(const std::optional<std::string>& area);

}  // namespace ui::report_texts
