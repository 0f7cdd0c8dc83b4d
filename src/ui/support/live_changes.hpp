#pragma once
// Live refresh: what other desktops save on a shared PostgreSQL project,
// told to the open windows within a fraction of a second. One watcher per
// session listens on a connection of its own, read on a thread of its own,
// and signals on the window thread; each window reloads what it shows, or,
// holding unsaved edits, says that the record changed instead of reloading
// them away. On SQLite (one desktop per file) it never signals.

#include "store/change_feed.hpp"
#include "store/session.hpp"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace ui {

class LiveChanges : public QObject {
    Q_OBJECT
public:
    // The session's watcher, made on first use; a listener that cannot
    // connect leaves it silent.
    static LiveChanges& of(const database::Session& session);
    ~LiveChanges() override;

    // How long the listening thread waits for the server between two looks
    // at whether it should stop.
    static constexpr int WAIT_MS = 200;

Q_SIGNALS:
    void changed(const database::StoreChange& change);

private:
    explicit LiveChanges(std::unique_ptr<database::ChangeListener> listener);
    void listen();

    std::unique_ptr<database::ChangeListener> listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace ui
