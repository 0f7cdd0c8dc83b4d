// The session's watcher of changes saved elsewhere.

#include "ui/support/live_changes.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <vector>

namespace ui {

namespace {

struct Watched {
    const database::Session* session;
    database::Project project;
    // Turns null when the application object deletes its children, which lets of() drop the entry
    // instead of returning a dead watcher.
    QPointer<LiveChanges> watcher;
};

std::vector<Watched>& watched() {
    static std::vector<Watched> all;
    return all;
}

}  // namespace

LiveChanges& LiveChanges::of(const database::Session& session) {
    if (session.project().backend() != sql::Backend::postgresql) {
        // One desktop per file: a watcher that never signals, for them all.
        static QPointer<LiveChanges> silent;
        if (!silent) {
            silent = new LiveChanges(nullptr);
            silent->setParent(QCoreApplication::instance());
        }
        return *silent;
    }
    std::vector<Watched>& all = watched();
    for (auto it = all.begin(); it != all.end();) {
        if (!it->watcher) {
            // Stale entries are dropped on the way to a match; erase() gives the next position, so
            // the iterator advances only in the last branch.
            it = all.erase(it);
        } else if (it->session == &session && it->project.is(session.project())) {
            return *it->watcher;
        } else if (it->session == &session) {
            // The address alone does not identify a session, since a later one may be built at the
            // same place; the project is compared too. The delete joins the old thread before the
            // entry goes.
            delete it->watcher.data();  // a new session where an ended one was
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    std::unique_ptr<database::ChangeListener> listener;
    try {
        listener = session.listen_for_changes();
    } catch (const std::exception&) {
        // No live refresh; every window still reloads on its own button.
    }
    // After a failed connection the listener is null and the constructor starts no thread. The
    // watcher is stored all the same, so later calls for this session return it without trying to
    // connect again.
    auto* watcher = new LiveChanges(std::move(listener));
    watcher->setParent(QCoreApplication::instance());
    all.push_back({&session, session.project(), watcher});
    return *watcher;
}

LiveChanges::LiveChanges(std::unique_ptr<database::ChangeListener> listener)
    : listener_(std::move(listener)) {
    if (listener_) {
        thread_ = std::thread([this] { listen(); });
    }
}

LiveChanges::~LiveChanges() {
    // The flag must be set before the join, or listen() would never leave its loop. The join comes
    // before the members are destroyed because the thread still uses listener_.
    stop_.store(true);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LiveChanges::listen() {
    while (!stop_.load()) {
        const std::vector<database::StoreChange> changes = listener_->take();
        for (const database::StoreChange& change : changes) {
            // Queued, so the signal is emitted on the thread this object lives in, not on the
            // listening one. The change is captured by copy because the vector is gone by the time
            // the call runs.
            QMetaObject::invokeMethod(
                this, [this, change] { Q_EMIT changed(change); }, Qt::QueuedConnection);
        }
        // Waits only when nothing was taken, so a backlog is drained first; the wait is bounded so
        // that stop_ is looked at again.
        if (changes.empty()) {
            listener_->wait(WAIT_MS);
        }
    }
}

}  // namespace ui
