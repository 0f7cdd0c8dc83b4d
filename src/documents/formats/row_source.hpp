#pragma once
// How the report writers take their rows, report their progress and are
// stopped. A writer never queries the store: its caller hands it a RowSource
// that walks the rows (from the store, a list, anything) and the writer
// turns each row into its part of the document as it arrives, so a
// document of any length is written in bounded memory.
//
// Progress and cancel: the writer calls `WriteProgress::report` on its own
// thread with the rows written so far and the source's total (every
// PROGRESS_STEP rows and once at the end), and looks at `cancel` before
// every row. When the flag is set it stops with documents_io::Cancelled; the
// target file is then left as it was and the temporary file is removed. A
// window runs the writer on a worker thread, sets the flag from its cancel
// button and forwards `report` to its progress dialog through a queued
// signal; the tool draws a bar on standard error.

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace documents_io {

// Thrown by a writer that was stopped through WriteProgress::cancel.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("cancelled") {}
};

struct WriteProgress {
    // Rows written so far and the total (-1 when the source does not know
    // it). Called on the writer's thread; it must return quickly.
    std::function<void(std::int64_t done, std::int64_t total)> report;
    // Set from any thread to stop the writer before its next row.
    const std::atomic<bool>* cancel = nullptr;

    static constexpr std::int64_t PROGRESS_STEP = 256;

    // Throws Cancelled when the flag is set; reports every PROGRESS_STEP rows.
    void row_done(std::int64_t done, std::int64_t total) const {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw Cancelled();
        if (report && done % PROGRESS_STEP == 0)
            report(done, total);
    }
    void finished(std::int64_t done, std::int64_t total) const {
        if (report)
            report(done, total);
    }
};

// A walk over rows in document order: `each` calls its sink once per row.
// A sink may throw (a cancelled writer does), which ends the walk.
template <class Row>
struct RowSource {
    using Sink = std::function<void(const Row&)>;
    std::function<void(const Sink&)> each;
    std::int64_t total = -1;  // the number of rows, when known beforehand

    // A source over a list the caller keeps alive while the writer runs.
    static RowSource of(const std::vector<Row>& rows) {
        return {[&rows](const Sink& sink) {
                    for (const Row& row : rows)
                        sink(row);
                },
                static_cast<std::int64_t>(rows.size())};
    }
};

}  // namespace documents_io
