#pragma once
// The input grid shared by the date-range and the analytical report
// dialogs: start and end date (preset to today's Jalali date) and the area
// choice ("همه نواحی" followed by the stored areas).

#include "store/session.hpp"

#include <Qt>

class QComboBox;
class QString;
class QVBoxLayout;
class QLineEdit;
class QWidget;

namespace ui {

struct DateRangeForm {
    QWidget* widget = nullptr;
    QLineEdit* start_entry = nullptr;
    QLineEdit* end_entry = nullptr;
    QComboBox* area_combo = nullptr;
};

// Builds the grid; labels sit in their cells with `label_alignment`.
DateRangeForm create_date_range_form(QWidget* parent, Qt::Alignment label_alignment);

// Adds the dialogs' common top to `root`: the heading, the grid and the
// hint below it, with their spacing.
DateRangeForm add_date_range_section(QVBoxLayout* root, QWidget* dialog, const QString& heading,
                                     const QString& hint, Qt::Alignment label_alignment);

// Appends every stored area name after "همه نواحی" and selects the first
// choice. Store errors pass to the caller.
void load_area_choices(const database::Session& session, QComboBox* area_combo);

}  // namespace ui
