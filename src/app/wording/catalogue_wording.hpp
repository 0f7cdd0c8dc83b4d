#pragma once
// The lines a catalogue replacement prints on the console, as it always has:
// a progress line every 50 rows, a warning for each of the first ten
// repeated descriptions, and the summary at the end. The store prints
// nothing; the tool and the windows' program print through these.

#include "store/outcome_records.hpp"

#include <cstdint>
#include <ostream>
#include <string>

namespace wording {

// "⏳ در حال پردازش سطر 50 از 120...\n"
std::string replace_progress_line(std::int64_t row, std::int64_t total);
// "⚠️ خطا در سطر 2: description1 تکراری - x\n"
std::string replace_repeat_line(std::int64_t row, const std::string& description1);
// The summary block: the items added and, when some were skipped, their count.
std::string replace_summary(const database::ReplaceResult& result);

// `control` with its callbacks also printing the progress and the first ten
// repeats on `out` (the callbacks it had still run).
database::ReplaceControl printing_to(std::ostream& out, database::ReplaceControl control = {});

}  // namespace wording
