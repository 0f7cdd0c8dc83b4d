/*
 * Builds the console lines of a catalogue replacement and hooks them into its callbacks. The
 * progress and repeat lines are printed while the replacement runs, through the control that
 * `printing_to` returns; the summary is only returned as text, for the caller to print from the
 * finished result.
 */
#include "app/wording/catalogue_wording.hpp"

#include <memory>
#include <utility>

namespace wording {

namespace {
constexpr std::int64_t REPEATS_SHOWN = 10;
}

std::string replace_progress_line(std::int64_t row, std::int64_t total) {
    return "⏳ در حال پردازش سطر " + std::to_string(row) + " از " + std::to_string(total) + "...\n";
}

std::string replace_repeat_line(std::int64_t row, const std::string& description1) {
    return "⚠️ خطا در سطر " + std::to_string(row) + ": description1 تکراری - " +
           description1 + "\n";
}

std::string replace_summary(const database::ReplaceResult& result) {
    const std::string rule(60, '=');
    std::string text =
        rule + "\n📊 گزارش جایگزینی:\n  ✅ رکوردهای اضافه شده: " + std::to_string(result.added) +
        "\n";
    // The repeats line appears only when something was skipped, so a run without repeats shows
    // just the added count.
    if (result.repeated > 0) {
        text += "  ❌ خطاها: " + std::to_string(result.repeated) + "\n";
    }
    return text + rule + "\n";
}

// `out` is captured by reference and must outlive the returned control and its copies.
database::ReplaceControl printing_to(std::ostream& out, database::ReplaceControl control) {
    // The rows are reported before they are read, every REPORT_STEP: the row
    // about to be read is the one after those done.
    control.report = [&out, report = std::move(control.report)](std::int64_t done,
                                                                std::int64_t total) {
        if (report) {
            report(done, total);
        }
        // Without `done > 0` the first call would print a line for row 0, since 0 divides by any
        // step.
        if (done > 0 && done % database::ReplaceControl::REPORT_STEP == 0) {
            out << replace_progress_line(done, total);
        }
    };
    // Copies of a std::function copy its captures; the shared pointer keeps them all on one count,
    // so the limit holds for the whole run.
    auto shown = std::make_shared<std::int64_t>(0);
    control.repeated = [&out, shown, repeated = std::move(control.repeated)](
                           std::int64_t row, const database::ProjectItem& item) {
        if (repeated) {
            repeated(row, item);
        }
        if (++*shown <= REPEATS_SHOWN) {
            out << replace_repeat_line(row, item.description1);
        }
    };
    return control;
}

}  // namespace wording
