// The diary's names that read as a stored one: a trade, company, machine,
// material or area typed with other letters, digits or spacing than the name
// already in the lists or in other days.

#include "store/lookalike_names.hpp"
#include "store/site_diary_internal.hpp"
#include "store/store_internal.hpp"

#include <vector>

namespace database::site_internal {

namespace {

using database::Notice;
using database::Reason;

// The names of `column` in `table` on days other than `date`, then those of
// the administrator's list (when there is one), then the areas when asked.
std::vector<std::string> stored_names(sql::Database& db, const char* table, const char* column,
                                      const char* list, std::string_view date) {
    std::vector<std::string> names;
    const auto add_all = [&](sql::Statement& st) {
        while (st.executeStep()) {
            names.push_back(internal::text_of(st.getColumn(0)));
        }
    };
    if (list) {
        sql::Statement st(db, "SELECT name FROM site_lists WHERE list = ? ORDER BY id");
        internal::bind_text(st, 1, list);
        add_all(st);
    }
    sql::Statement st(db, std::string("SELECT DISTINCT ") + column + " FROM " + table +
                              " WHERE work_date <> ? AND " + column + " IS NOT NULL");
    internal::bind_text(st, 1, date);
    add_all(st);
    return names;
}

class NameCheck {
public:
    NameCheck(Reason reason, std::vector<std::string> known)
        : reason_(reason), known_(std::move(known)) {}

    // The refusal when `name` reads as a known name; a new name is known
    // from here on, so two spellings within the day are refused too.
    Notice check(const std::string& name) {
        const std::string trimmed = internal::trim_blanks(name);
        if (trimmed.empty()) {
            return {};
        }
        if (auto stored = internal::lookalike_of(known_, trimmed)) {
            return internal::lookalike_notice(reason_, trimmed, *stored);
        }
        known_.push_back(trimmed);
        return {};
    }

private:
    Reason reason_;
    std::vector<std::string> known_;
};

std::vector<std::string> area_names(sql::Database& db) {
    sql::Statement st(db, "SELECT area_name FROM areas");
    std::vector<std::string> names;
    while (st.executeStep()) {
        names.push_back(internal::text_of(st.getColumn(0)));
    }
    return names;
}

}  // namespace

Notice lookalike_name(sql::Database& db, const SiteDiaryDay& day) {
    const std::string& date = day.day.work_date;
    NameCheck trades(Reason::trade_reads_as_stored,
                     stored_names(db, "site_manpower", "trade", "trades", date));
    NameCheck companies(Reason::company_reads_as_stored,
                        stored_names(db, "site_manpower", "company", nullptr, date));
    NameCheck machines(Reason::equipment_reads_as_stored,
                       stored_names(db, "site_equipment", "equipment", "equipment", date));
    NameCheck materials(Reason::material_reads_as_stored,
                        stored_names(db, "site_materials", "material", "materials", date));
    NameCheck areas(Reason::area_reads_as_stored, area_names(db));
    for (const SiteManpower& m : day.manpower) {
        for (Notice fault : {areas.check(m.area.value_or("")), trades.check(m.trade),
                             companies.check(m.company)}) {
            if (!fault.empty()) {
                return fault;
            }
        }
    }
    for (const SiteEquipment& e : day.equipment) {
        for (Notice fault : {areas.check(e.area.value_or("")), machines.check(e.equipment)}) {
            if (!fault.empty()) {
                return fault;
            }
        }
    }
    for (const SiteMaterial& m : day.materials) {
        if (Notice fault = materials.check(m.material); !fault.empty()) {
            return fault;
        }
    }
    return {};
}

}  // namespace database::site_internal
