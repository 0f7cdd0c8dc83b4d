#include "ui/report_texts.hpp"

#include <QFile>

namespace ui::report_texts {

std::filesystem::path to_path(const QString& chosen) {
#ifdef _WIN32
    return std::filesystem::path(chosen.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(chosen).toStdString());
#endif
}

QString area_or_none(const std::optional<std::string>& area) {
    if (!area || area->empty()) {
        return NO_AREA;
    }
    return qs(*area);
}

}  // namespace ui::report_texts
