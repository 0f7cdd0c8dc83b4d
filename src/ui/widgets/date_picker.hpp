#pragma once
// The calendar button of a date field: a small "📅" button beside the field
// that opens the Jalali month calendar on the field's date (today when the
// field holds none) and writes the chosen day back in the field's own form,
// its separator and its digits. Typing in the field stays as it was; in a
// line edit Alt+Down or F4 opens the calendar too. The button is disabled
// with its field, and beside a read-only line edit.
//
// Attach once the field sits in a layout installed in its window: the field
// and its button then share the field's place in that layout. The button is
// named "<field name>_picker_button".

#include "calendar/date_utils.hpp"

#include <QChar>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace ui {

// The calendar button of a line edit; a field left empty gets the form of
// its placeholder text, else "YYYY-MM-DD" (the form dates are pre-filled in).
QToolButton* attach_date_picker(QLineEdit* field);

// The calendar button of a date choice list. A chosen day missing from a
// fixed list joins it in date order (newest first, as the lists are filled);
// dates without a form to copy are written "YYYY/MM/DD", as lists show them.
QToolButton* attach_date_picker(QComboBox* combo);

// A date as typed in a date field: Jalali year, month and day split by "/"
// or "-", in digits of any script; a dash date whose year is above 1900 is
// read as Gregorian, as the conversion to the stored form reads it. Nothing
// when the text is no existing date.
std::optional<date_utils::Date> read_field_date(const QString& text);

// `date` written like `sample`: the sample's separator ("/" or "-",
// `fallback_separator` when it has neither) and the script of its digits.
QString write_field_date(date_utils::Date date, const QString& sample, QChar fallback_separator);

}  // namespace ui
