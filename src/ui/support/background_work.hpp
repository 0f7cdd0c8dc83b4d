#pragma once
// Long work off the window thread. `run_with_progress` runs a job on a worker
// thread while a modal progress dialog ("work_progress_dialog") stands over
// the window, with a bar (determinate once the job reports a total, busy
// until then) and a cancel button. The calling handler waits in a local
// event loop, so the window keeps painting and answering while the job runs
// and the handler reads on as before: it gets the job's value, or the job's
// exception rethrown on the window thread.
//
// Cancel sets an atomic flag that the job looks at (Work::cancelled,
// Work::stop_if_cancelled, or the flag handed to a writer). A job that ends
// in an exception after the flag was set is reported as WorkCancelled.

#include "documents/formats/row_source.hpp"

#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

class QProgressDialog;
class QWidget;

namespace ui {

class WorkCancelled : public std::runtime_error {
public:
    WorkCancelled() : std::runtime_error("cancelled") {}
};

// What a job sees of its dialog. Every member may be called from the worker.
class Work {
public:
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }
    // Throws WorkCancelled once the user has cancelled.
    void stop_if_cancelled() const;
    // Rows done so far and their total (-1 while unknown: busy bar). Sent to
    // the dialog through a queued call; cheap enough to call every row.
    void progress(std::int64_t done, std::int64_t total);
    // The same for a job counted in steps, not rows: the bar without the
    // row count under the text.
    void step(std::int64_t done, std::int64_t total) {
        counts_rows_.store(false);
        progress(done, total);
    }
    // The flag itself, for writers that check it between rows.
    const std::atomic<bool>* cancel_flag() const { return &cancel_; }
    // What a document writer needs to move this bar with its rows and to
    // stop between two rows once the dialog is cancelled.
    documents_io::WriteProgress write_progress() {
        documents_io::WriteProgress progress;
        progress.report = [this](std::int64_t done, std::int64_t all) {
            this->progress(done, all);
        };
        progress.cancel = cancel_flag();
        return progress;
    }

private:
    friend class WorkRunner;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{-1};
    std::atomic<bool> update_pending_{false};
    std::atomic<bool> counts_rows_{true};
    QProgressDialog* dialog_ = nullptr;  // lives on the window thread
};

class WorkRunner {
public:
    // Runs `job` on a worker thread under a progress dialog with `text` over
    // `parent` and returns when it has ended. Rethrows the job's exception;
    // throws WorkCancelled when it was cancelled.
    static void run(QWidget* parent, const QString& text, const std::function<void(Work&)>& job);

    // --- test seam ---
    // Called on the window thread with each progress dialog as soon as it is
    // made, before its job starts. A test clicks its cancel button there or
    // later; nullptr removes the hook.
    static void setDialogHook(std::function<void(QProgressDialog*)> hook);
    // Called on the window thread after each progress update reached the
    // dialog, while the worker waits for it: a test cancels at a chosen row.
    static void setProgressHook(
        std::function<void(QProgressDialog*, std::int64_t done, std::int64_t total)> hook);
    // The dialog of the job running now, or nullptr.
    static QProgressDialog* currentDialog();
};

// The job's value (or nothing for a void job), as run() describes.
template <class Job>
auto run_with_progress(QWidget* parent, const QString& text, Job&& job) {
    using Result = std::invoke_result_t<Job&, Work&>;
    if constexpr (std::is_void_v<Result>) {
        WorkRunner::run(parent, text, [&](Work& work) { job(work); });
    } else {
        std::optional<Result> result;
        WorkRunner::run(parent, text, [&](Work& work) { result.emplace(job(work)); });
        return std::move(*result);
    }
}

}  // namespace ui
