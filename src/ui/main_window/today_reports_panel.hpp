#pragma once
// "📋 ثبت‌های امروز": a compact list, beside the lower half of the entry
// form, of what the user saved today (time, area, description, quantity).
// "کپی از روز قبل" adds the lines of the user's last working day, to be
// confirmed one by one: a double-click fills the form from a line, and only
// "💾 ثبت گزارش" stores it.

#include "store/records.hpp"

#include <QFrame>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace ui {

class TodayReportsPanel : public QFrame {
    Q_OBJECT
public:
    explicit TodayReportsPanel(QWidget* parent = nullptr);

    // Today's saved lines, then the copied lines still to confirm.
    void show_today(std::vector<database::ReportRow> rows);
    // The copied lines of an earlier day, still to confirm.
    void set_pending(std::vector<database::ReportRow> rows);
    std::size_t pending_count() const { return pending_.size(); }
    // The copied line that last filled the form was saved: it leaves the list.
    void confirm_chosen();
    // The form was filled from elsewhere: no copied line is being confirmed.
    void forget_chosen() { chosen_pending_.reset(); }

    QTreeWidget* list() const { return list_; }
    QPushButton* copy_button() const { return copy_button_; }

Q_SIGNALS:
    void line_chosen(const database::ReportRow& row);
    void copy_requested();

private:
    void refill();
    void on_double_click(int row);

    std::vector<database::ReportRow> today_;
    std::vector<database::ReportRow> pending_;
    std::optional<std::size_t> chosen_pending_;
    QTreeWidget* list_ = nullptr;
    QPushButton* copy_button_ = nullptr;
};

}  // namespace ui
