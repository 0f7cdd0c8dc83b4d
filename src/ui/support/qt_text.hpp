#pragma once
// The one conversion between the store's texts (UTF-8 in std::string) and
// Qt's QString, and of a chosen file's name to a path. Neither direction trims: a caller that wants
// a text without its surrounding spaces says so with QString::trimmed().

#include <QString>

#include <filesystem>
#include <string>

namespace ui {

inline QString q(const std::string& text) { return QString::fromStdString(text); }
inline std::string s(const QString& text) { return text.toStdString(); }
// An entry's text without its surrounding spaces, as the store keeps it.
inline std::string trimmed(const QString& text) { return s(text.trimmed()); }

// A path chosen in a file dialog as a filesystem path, without a detour
// through the local 8-bit encoding.
inline std::filesystem::path to_path(const QString& chosen) {
    return std::filesystem::path(chosen.toStdU16String());
}

}  // namespace ui
