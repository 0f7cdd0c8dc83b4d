#pragma once
// The steps recorded from this desktop, told to every open window: the
// queue, its count in the menu and the windows of the signed items follow
// them at once, on SQLite as on PostgreSQL (where the other desktops' steps
// come through the live changes).

#include "store/change_feed.hpp"
#include "store/sign_off_records.hpp"

#include <QObject>

#include <optional>

namespace ui {

class SignOffEvents : public QObject {
    Q_OBJECT
public:
    static SignOffEvents& instance();

Q_SIGNALS:
    void step_recorded(const database::SignedItem& item);
};

// The item a live change of kind sign_off names ("site-day/2026-03-01");
// nothing for another kind or a key that names no item.
std::optional<database::SignedItem> signed_item_of(const database::StoreChange& change);

}  // namespace ui
