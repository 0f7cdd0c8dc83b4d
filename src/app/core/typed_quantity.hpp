#pragma once
// A quantity as a clerk types it on a Persian keyboard: Persian digits, the
// Persian decimal separator "٫" and thousands separators. It is turned into
// the text the shared quantity reader takes, and checked while it is typed.

#include <QString>

#include <optional>

namespace typed_quantity {

// The largest quantity stored: a billion of any unit is more than a project
// records in one report, and every sum of such figures stays a finite,
// exact-enough number in documents and workbooks.
inline constexpr double MAX_QUANTITY = 1e9;
// The refusal of a quantity above MAX_QUANTITY.
QString too_large_reason();

// "٫" becomes the full stop; thousands separators ("," and "٬") are removed
// when they group the whole part by threes (1,250 and ۱٬۲۵۰٫۵). Any other
// text comes back as it is, so the reader refuses what it cannot read.
QString normalise(const QString& text);

// The number of a typed text in this grammar (normalise, then the shared
// quantity reader), of any sign; nothing when it is not one. Every number
// field of the windows and the tool reads through here or check().
std::optional<double> read(const QString& text);
// Whether the text has thousands separators that do not stand every three
// digits (so read() refuses it for that reason).
bool misgrouped(const QString& text);

// The value of a typed quantity, or the reason it cannot be saved (not a
// number, not above zero, above MAX_QUANTITY). Nothing
// typed yet gives neither.
struct Check {
    std::optional<double> value;
    QString reason;
    bool ok() const { return reason.isEmpty(); }
};
Check check(const QString& text);

}  // namespace typed_quantity
