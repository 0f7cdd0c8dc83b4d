#pragma once
// The administrator's dialog for the list of areas: adding an area by name
// and deleting one. After every change it refreshes the main window's area
// box through the callback it was given.

#include "store/session.hpp"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace ui {

class SettingsDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    // `load_main_areas` refills the main window's area box; when empty, that
    // refresh is skipped.
    SettingsDialog(database::Session& session, QWidget* owner,
                   std::function<void()> load_main_areas);

    // Refills the list box and the status line from the store.
    void load_areas();
    void add_area();
    void delete_area();

private:
    void create_widgets();
    void refresh_main_window();

    std::function<void()> load_main_areas_;
    QLineEdit* name_entry_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace ui
