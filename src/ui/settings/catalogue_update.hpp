#pragma once
// Replacing the item catalogue with the contents of the catalogue workbook:
// the body of the main window's base-data update command.

#include "store/session.hpp"

#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace ui {

// Reads the workbook at `workbook` (by default EXCEL_PATH), asks before
// replacing the catalogue, naming what is replaced and what is not,
// replaces it, refills the main-group box through `load_main_values` and
// reports on `status_label` and in message boxes. Catches every failure.
void update_from_excel(const database::Session& session, QWidget* parent, QLabel* status_label,
                       const std::function<void()>& load_main_values,
                       const std::optional<std::filesystem::path>& workbook = std::nullopt);

// The base-data update command: offers a file chooser (starting at the
// program's catalogue workbook), then updates from the chosen workbook; a
// cancelled chooser changes nothing and says so on `status_label`.
void choose_and_update_from_excel(const database::Session& session, QWidget* parent,
                                  QLabel* status_label,
                                  const std::function<void()>& load_main_values);

}  // namespace ui
