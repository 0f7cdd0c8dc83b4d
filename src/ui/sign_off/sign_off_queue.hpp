#pragma once
// "📥 در انتظار تأیید شما": what awaits the signed-in person's step, and,
// for the contractor, what was returned with its remark; a double click
// opens the item's step dialog. The list and the count in the main
// window's menu follow every step taken here and, on PostgreSQL, those
// taken on other desktops.

#include "store/change_feed.hpp"
#include "store/session.hpp"
#include "store/sign_off_records.hpp"

#include <QObject>
#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTableWidget;

namespace ui {

class SignOffQueue : public QWidget {
    Q_OBJECT
    database::Session& session_;

public:
    SignOffQueue(database::Session& session, QWidget* owner);

    void reload();
    // Opens the step dialog of the row's item.
    void open_row(int row);
    const std::vector<database::PendingItem>& items() const { return items_; }

private:
    void on_store_change(const database::StoreChange& change);

    QTableWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<database::PendingItem> items_;
};

// Keeps `action`'s text (and `menu`'s title) counting what awaits the
// signed-in person: "📥 در انتظار تأیید شما (۳)".
class PendingCount : public QObject {
    Q_OBJECT
    database::Session& session_;

public:
    PendingCount(database::Session& session, QAction* action, QMenu* menu);
    void refresh();
    int count() const { return count_; }

private:
    QAction* action_;
    QMenu* menu_;
    int count_ = 0;
};

}  // namespace ui
