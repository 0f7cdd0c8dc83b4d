#pragma once
// The one place where the store's answers become Persian sentences, for the
// windows and the tool alike ("as the windows tell it"): each Reason of
// store/outcome_records.hpp with the data it names.

#include "store/correction_records.hpp"
#include "store/outcome_records.hpp"

#include <string>

namespace wording {

// The sentence of a notice: its reason with its closure, id or detail.
std::string sentence(const database::Notice& notice);
// The sentence of a reason that names no data (the checks of typed fields).
std::string sentence(database::Reason reason);

// "«ناحیه ۱» تا ۱۴۰۳/۰۱/۱۵": the closure's area (or every area) and its date.
std::string closure_name(const database::PeriodLock& closure);

}  // namespace wording
