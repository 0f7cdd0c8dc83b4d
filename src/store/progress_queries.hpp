#pragma once
// The store's queries behind the progress figures.

#include "store/feature.hpp"
#include "store/progress.hpp"

#include <vector>

namespace database {

class Progress : public Feature {
public:
    using Feature::Feature;
    // The lines of every description with a report up to end_date, ordered by
    // description and unit. `group_level` outside the three levels throws
    // std::invalid_argument.
    std::vector<ProgressRow> get_progress_rows(const ProgressQuery& query) const;
};

}  // namespace database
