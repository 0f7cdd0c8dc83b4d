#pragma once
// The history of report corrections as people read it: the action's name,
// each field before and after with the changed ones marked, and the XLSX
// workbook of a list of entries. Takes the history rows from its caller.

#include "store/correction_records.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace history_book {

// User ids (decimal text) to the names shown for them.
using UserNames = std::map<std::string, std::string>;

// "✏️ ویرایش", "🗑️ حذف", "♻️ بازیابی", "🔒 بستن دوره", "🔓
// بازگشایی دوره"; any other action as it is stored.
std::string action_name(std::string_view action);

struct Field {
    std::string label;   // the heading the viewer gives the column
    std::string before;  // shown value, empty when the field had none
    std::string after;
    bool changed = false;
};

// The fields of the entry's row (or closure), in column order, before and
// after; a field changed when its values differ.
std::vector<Field> fields(const database::HistoryEntry& entry, const UserNames& names = {});
// The labels of the changed fields, joined with "، ".
std::string changed_labels(const database::HistoryEntry& entry);
// The user's name for an id, or the id itself.
std::string user_name(const UserNames& names, const std::string& user_id);

// A stored time "YYYY-MM-DD HH:MM:SS" as people read it, its date in the
// Jalali calendar: "1402/10/15 23:59:59". Any other text comes back as it is.
std::string jalali_time(std::string_view stored);

// The filters a list of entries was read with: Jalali display dates, empty
// for no bound, and the user's name, empty for every user.
struct Filters {
    std::string from;
    std::string to;
    std::string user;
};
// The filters as one Persian line: "تاریخ: از 1403/01/01 تا 1403/12/29 | کاربر: همه".
std::string filters_line(const Filters& filters);

// Writes the entries as one sheet: the title, the project (when named) and
// the filters in row 2, then id, time, user,
// action, report id, the confirmation of a closed period, changed fields,
// before and after. Throws std::runtime_error when the file cannot be
// written.
void write_xlsx(const std::vector<database::HistoryEntry>& entries, const UserNames& names,
                const std::filesystem::path& path, const Filters& filters = {},
                std::string_view project_name = {});

}  // namespace history_book
