#pragma once
// "🔒 بستن دوره": closing one area, or every area, through a date; the list
// of current closures and reopening one. Both acts go into the history.

#include "store/session.hpp"
#include "store/correction_records.hpp"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace ui {

class PeriodLockWindow : public QWidget {
    Q_OBJECT
    database::Session& session_;

public:
    PeriodLockWindow(database::Session& session, QWidget* owner, std::int64_t user_id,
                     std::int64_t user_level);

    void load_locks();
    void lock_period();
    void unlock_selected();

    const std::vector<database::PeriodLock>& locks() const { return locks_; }

private:
    // Runs a closing or reopening in the store, then shows its refusal as an
    // error, or reloads the list and shows its message.
    void apply_change(const std::function<database::ChangeResult()>& change,
                      const QString& failure_lead);

    void create_widgets();

    database::Actor actor_;
    std::vector<database::PeriodLock> locks_;
    QComboBox* area_combo_ = nullptr;
    QLineEdit* date_entry_ = nullptr;
    QTableWidget* locks_table_ = nullptr;
    QLabel* status_label_ = nullptr;
};

}  // namespace ui
