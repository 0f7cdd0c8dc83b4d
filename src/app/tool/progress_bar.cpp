/*
 * Draws a progress line on standard error and redraws it in place. A writer calls the function
 * from progress(), which leads to update; that limits the redraw rate and prints the text made by
 * line. finish ends the drawn line, and the destructor calls it too.
 */
#include "app/tool/progress_bar.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tool {

namespace {

// 1234567 as "1,234,567".
std::string grouped(std::int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: in 1234567 before indexes 1
        // and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::string unit)
    : unit_(std::move(unit)),
      shown_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { finish(); }

documents_io::WriteProgress ProgressBar::progress() {
    documents_io::WriteProgress p;
    if (shown_) {
        // Captures this, so the bar must outlive the writer's use of the function. The last step,
        // done == total, is drawn regardless of the time limit.
        p.report = [this](std::int64_t done, std::int64_t total) {
            update(done, total, done == total);
        };
    }
    return p;
}

std::string ProgressBar::line(std::int64_t done, std::int64_t total, double seconds,
                              const std::string& unit, int width) {
    std::string bar;
    if (total > 0) {
        const double part =
            std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
        // Truncated: 500 of 1000 in 2 seconds at width 30 gives 15 marks, 15 dots, "50% 500 /
        // 1,000" and a rate of 250.
        const int marks = static_cast<int>(part * width);
        bar += '[';
        bar.append(static_cast<std::size_t>(marks), '#');
        bar.append(static_cast<std::size_t>(width - marks), '.');
        bar += "] ";
        bar += std::to_string(static_cast<int>(part * 100));
        bar += "% ";
        bar += grouped(done);
        bar += " / ";
        bar += grouped(total);
    } else {
        bar += grouped(done);
    }
    const auto rate =
        seconds > 0 ? static_cast<std::int64_t>(static_cast<double>(done) / seconds) : 0;
    bar += ' ';
    bar += unit;
    bar += "  ";
    bar += grouped(rate);
    bar += ' ';
    bar += unit;
    bar += "/s";
    return bar;
}

void ProgressBar::update(std::int64_t done, std::int64_t total, bool force) {
    const auto now = std::chrono::steady_clock::now();
    // A few redraws a second are enough to read and cost nothing.
    if (!force && drawn_ && now - last_ < std::chrono::milliseconds(100))
        return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The escape sequence clears what a longer earlier line left behind.
    std::fprintf(stderr, "\r%s\033[K", line(done, total, seconds, unit_).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (drawn_) {
        std::fputc('\n', stderr);
        std::fflush(stderr);
        // Makes a second call, such as the destructor's, do nothing.
        drawn_ = false;
    }
}

}  // namespace tool
