#pragma once
// Replacing the item catalogue with the contents of the catalogue workbook:
// the body of the main window's base-data update command.

#include "store/session.hpp"

#include <functional>

class QLabel;
class QWidget;

namespace ui {

// Reads the workbook at EXCEL_PATH, asks before replacing the catalogue,
// replaces it, refills the main-group box through `load_main_values` and
// reports on `status_label` and in message boxes. Catches every failure.
void update_from_excel(const database::Session& session, QWidget* parent, QLabel* status_label,
                       const std::function<void()>& load_main_values);

}  // namespace ui
