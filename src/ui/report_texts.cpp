/*
 * Converts chosen file names to filesystem paths through UTF-16 and supplies the placeholder for
 * rows without an area.
 */
#include "ui/report_texts.hpp"

namespace ui::report_texts {

std::filesystem::path to_path(const QString& chosen) {
    return std::filesystem::path(chosen.toStdU16String());
}

QString area_or_none(const std::optional<std::string>& area) {
    if (!area || area->empty()) {
        return NO_AREA;
    }
    return qs(*area);
}

}  // namespace ui::report_texts
