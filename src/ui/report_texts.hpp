#pragma once
// Small conversions shared by the report windows: UTF-8 texts to and from
// Qt, trimmed entries, chosen file names to filesystem paths, and the fixed
// choice texts.

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace ui::report_texts {

// The area choice that stands for no area filter in the two report dialogs.
inline const QString ALL_AREAS = QStringLiteral("همه نواحی");
// The cell text of a grouped row that has no area.
inline const QString NO_AREA = QStringLiteral("بدون ناحیه");

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string utf8(const QString& text) { return text.toStdString(); }
// The text of an entry or choice without surrounding spaces, as UTF-8.
inline std::string trimmed(const QString& text) { return text.trimmed().toStdString(); }

// A path chosen in the file-save dialog as a filesystem path, without a
// detour through the local 8-bit encoding.
std::filesystem::path to_path(const QString& chosen);

// The area of a grouped row as shown: "بدون ناحیه" when missing or empty.
QString area_or_none(const std::optional<std::string>& area);

}  // namespace ui::report_texts
