#pragma once
// The administrator's window for the project's particulars: the project's
// name, the contract's number and date, and the contractor, consultant and
// employer with their representatives. What it saves heads every document
// and names the minutes' signature blocks.

#include "store/correction_records.hpp"
#include "store/project_records.hpp"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace database {
class Session;
}

namespace ui {

class ProjectInfoWindow : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    ProjectInfoWindow(database::Session& session, QWidget* owner, database::Actor actor);

    // Fills the fields from the store.
    void load();
    // Checks the contract date and saves every field; the store refuses an
    // account that is not an administrator.
    void save();

private:
    void create_widgets();

    database::Actor actor_;
    std::array<QLineEdit*, 9> fields_{};  // in the order of ProjectInfo
    QLabel* status_ = nullptr;
};

}  // namespace ui
