// The project's particulars: one row per field, so that a later field needs
// no change of the table.

#include "store/project_info.hpp"

#include "store/corrections_internal.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "store/report_rules.hpp"
#include "store/store_internal.hpp"

#include <QDate>
#include <QString>

#include <array>
#include <utility>

namespace database {
using corrections_internal::answer;
using internal::bind_text;
using internal::text_of;

namespace {

constexpr const char* PROJECT_INFO_TABLE = R"(CREATE TABLE IF NOT EXISTS project_info (
    field TEXT PRIMARY KEY,
    value TEXT NOT NULL
))";

// The stored name of each field of the record.
std::array<std::pair<const char*, std::string ProjectInfo::*>, 9> fields() {
    return {{{"project_name", &ProjectInfo::project_name},
             {"contract_number", &ProjectInfo::contract_number},
             {"contract_date", &ProjectInfo::contract_date},
             {"contractor", &ProjectInfo::contractor},
             {"contractor_representative", &ProjectInfo::contractor_representative},
             {"consultant", &ProjectInfo::consultant},
             {"consultant_representative", &ProjectInfo::consultant_representative},
             {"employer", &ProjectInfo::employer},
             {"employer_representative", &ProjectInfo::employer_representative}}};
}

bool real_date(const std::string& date) {
    return date.size() == 10 &&
           QDate::fromString(QString::fromStdString(date), "yyyy-MM-dd").isValid();
}

// The account's level as stored now; nothing for an unknown or inactive one.
std::optional<std::int64_t> active_level(sql::Database& db, std::int64_t user_id) {
    sql::Statement st(db, "SELECT user_level, is_active FROM users WHERE id = ?");
    st.bind(1, user_id);
    if (!st.executeStep() || st.getColumn(1).getInt64() == 0) {
        return std::nullopt;
    }
    return st.getColumn(0).getInt64();
}

}  // namespace

const char* project_info_table_definition() { return PROJECT_INFO_TABLE; }

ProjectInfo Particulars::get_project_info() const {
    sql::Database db = connect();
    return read_project_info(db);
}

ProjectInfo Particulars::for_documents() const {
    ProjectInfo info = get_project_info();
    info.project_name = project_name_of(session(), info);
    return info;
}

std::string project_name_of(const Session& session, const ProjectInfo& recorded) {
    return recorded.project_name.empty() ? session.project().name() : recorded.project_name;
}

ProjectInfo read_project_info(sql::Database& db) {
    sql::Statement st(db, "SELECT field, value FROM project_info");
    ProjectInfo info;
    while (st.executeStep()) {
        const std::string field = text_of(st.getColumn(0));
        for (const auto& [name, member] : fields()) {
            if (field == name) {
                info.*member = text_of(st.getColumn(1));
            }
        }
    }
    return info;
}

ChangeResult Particulars::save_project_info(const Actor& actor, const ProjectInfo& given) const {
    ProjectInfo info = given;
    for (const auto& [name, member] : fields()) {
        info.*member = internal::trim_blanks(info.*member);
    }
    if (!info.contract_date.empty() && !real_date(info.contract_date)) {
        return answer(Outcome::refused, Reason::contract_date_invalid);
    }
    sql::Database db = connect();
    sql::Transaction tx(db, sql::TransactionBehavior::IMMEDIATE);
    // The level as it stands when writing: an account demoted meanwhile
    // saves nothing. (Checked before the lock, which the server grants to
    // administrators only.)
    const std::optional<std::int64_t> level = active_level(db, actor.id);
    if (!report_rules::is_administrator(actor.level) || !level ||
        !report_rules::is_administrator(*level)) {
        return answer(Outcome::refused, Reason::administrator_only);
    }
    // One save at a time replaces the fields (PostgreSQL; SQLite's IMMEDIATE
    // transaction already does).
    tx.lock_table_for_writing("project_info");
    db.exec("DELETE FROM project_info");
    sql::Statement insert(db, "INSERT INTO project_info (field, value) VALUES (?, ?)");
    for (const auto& [name, member] : fields()) {
        if ((info.*member).empty()) {
            continue;
        }
        insert.reset();
        bind_text(insert, 1, name);
        bind_text(insert, 2, info.*member);
        insert.exec();
    }
    tx.commit();
    return answer(Outcome::done, Reason::particulars_saved);
}

}  // namespace database
