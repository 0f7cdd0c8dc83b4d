/*
 * Provides the one object through which recorded steps are announced, and turns a live change's
 * key into the item it names.
 */
#include "ui/sign_off/sign_off_events.hpp"

#include <QCoreApplication>
#include <QPointer>

#include <string>

namespace ui {

SignOffEvents& SignOffEvents::instance() {
    static QPointer<SignOffEvents> events;
    // QPointer turns null when the application deletes its child, so a dangling pointer is not
    // returned.
    if (!events) {
        events = new SignOffEvents;
        events->setParent(QCoreApplication::instance());
    }
    return *events;
}

std::optional<database::SignedItem> signed_item_of(const database::StoreChange& change) {
    if (change.kind != database::ChangeKind::sign_off) {
        return std::nullopt;
    }
    const std::string::size_type slash = change.key.find('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<database::SignedKind> kind =
        database::read_signed_kind(std::string_view(change.key).substr(0, slash));
    if (!kind) {
        return std::nullopt;
    }
    // Just the first slash splits; later ones stay in the key.
    return database::SignedItem{*kind, change.key.substr(slash + 1), 0};
}

}  // namespace ui
