#pragma once
// The store's queries behind the progress figures.

#include "store/progress.hpp"

#include <string>
#include <utility>
#include <vector>

namespace database {

// The lines of every description with a report up to end_date, ordered by
// description and unit. `group_level` outside the three levels throws
// std::invalid_argument.
std::vector<ProgressRow> get_progress_rows(const ProgressQuery& query);

// The stored contract quantity of each catalogue description.
std::vector<std::pair<std::string, double>> get_contract_quantities();

}  // namespace database
