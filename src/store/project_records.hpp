#pragma once
// The project's own particulars, kept in the database so that they travel
// with a backup and a migration, and read by every document's header and
// signature blocks.

#include <string>

namespace database {

struct ProjectInfo {
    std::string project_name;
    std::string contract_number;
    std::string contract_date;  // stored form, YYYY-MM-DD (Gregorian); empty when not given
    std::string contractor;
    std::string contractor_representative;
    std::string consultant;
    std::string consultant_representative;
    std::string employer;
    std::string employer_representative;
};

}  // namespace database
