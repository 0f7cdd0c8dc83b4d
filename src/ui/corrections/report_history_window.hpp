#pragma once
// "📜 تاریخچه تغییرات": the history of report corrections and closures,
// filtered by a date range and a user; each entry shown before and after
// with its changed fields marked. A deleted report can be restored (the
// restore is recorded too) and the listed history exported to XLSX.

#include "store/session.hpp"
#include "documents/reports/history_book.hpp"
#include "store/correction_records.hpp"

#include <QWidget>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {

class ReportHistoryWindow : public QWidget {
    Q_OBJECT
    database::Session& session_;

public:
    ReportHistoryWindow(database::Session& session, QWidget* owner, std::int64_t user_id,
                        std::int64_t user_level);

    void load_users();
    void load_history();
    void show_selected();
    void restore_selected();
    void export_to_excel();

    const std::vector<database::HistoryEntry>& entries() const { return entries_; }

private:
    void create_widgets();
    const database::HistoryEntry* selected_entry() const;
    // Restoring is open for a deletion chosen by an administrator; otherwise
    // the button is disabled and its tooltip says why.
    void update_restore_button(const database::HistoryEntry* entry);

    database::Actor actor_;
    std::vector<database::HistoryEntry> entries_;
    history_book::UserNames names_;
    history_book::Filters filters_;  // those the shown entries were read with
    QLineEdit* from_entry_ = nullptr;
    QLineEdit* to_entry_ = nullptr;
    QComboBox* user_combo_ = nullptr;
    QTableWidget* history_table_ = nullptr;
    QTableWidget* details_table_ = nullptr;
    QPushButton* restore_button_ = nullptr;
    QLabel* status_label_ = nullptr;
};

}  // namespace ui
