#pragma once
// The project's particulars (name, contract, the three parties and their
// representatives), kept in a table of their own so that they travel with a
// backup and a migration. Every document's header and the minutes'
// signature blocks read them; only an administrator changes them.

#include "store/correction_records.hpp"
#include "store/outcome_records.hpp"
#include "store/feature.hpp"
#include "store/project_records.hpp"

#include "store/sql_backend.hpp"

#include <string>

namespace database {

// The definition of the table; create_tables creates it where missing.
const char* project_info_table_definition();

// What is recorded, on the caller's connection (inside its transaction);
// every field empty when nothing was saved yet.
ProjectInfo read_project_info(sql::Database& db);

class Particulars : public Feature {
public:
    using Feature::Feature;
    // What is recorded; every field empty when nothing was saved yet.
    ProjectInfo get_project_info() const;
    // The same as the documents show it: the project's name is the recorded
    // one, or the project's own (PROJECT_NAME of settings.ini) when none is
    // recorded.
    ProjectInfo for_documents() const;
    // Saves every field (trimmed) in one transaction. Refused unless the
    // acting account is an active administrator at the moment of writing,
    // or when the contract date is given and is not a real date in the
    // stored form.
    ChangeResult save_project_info(const Actor& actor, const ProjectInfo& info) const;
};

// The project's name for the documents: the recorded one, else the name the
// session's project was opened with.
std::string project_name_of(const Session& session, const ProjectInfo& recorded);

}  // namespace database
