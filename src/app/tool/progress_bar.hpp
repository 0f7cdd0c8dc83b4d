#pragma once
// The tool's progress line on standard error: a bar with the rows done, the
// total and the rate, redrawn in place. It is drawn only when standard
// error is a terminal, so scripts that pipe or redirect the tool's output
// see nothing of it.

#include "documents/formats/row_source.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace tool {

class ProgressBar {
public:
    // `unit` names the rows ("rows", "groups").
    explicit ProgressBar(std::string unit);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // What a writer reports its progress to; empty when no bar is drawn.
    documents_io::WriteProgress progress();
    // Ends the line of the bar (when one was drawn).
    void finish();

    // One line of the bar, without the carriage return: `width` marks.
    static std::string line(std::int64_t done, std::int64_t total, double seconds,
                            const std::string& unit, int width = 30);

private:
    void update(std::int64_t done, std::int64_t total, bool force);

    std::string unit_;
    bool shown_ = false;  // standard error is a terminal
    bool drawn_ = false;  // a line was drawn and not ended yet
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace tool
