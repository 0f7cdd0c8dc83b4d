#pragma once
// The one conversion between the store's texts (UTF-8 in std::string) and
// Qt's QString. Neither direction trims: a caller that wants a text without
// its surrounding spaces says so with QString::trimmed().

#include <QString>

#include <string>

namespace ui {

inline QString q(const std::string& text) { return QString::fromStdString(text); }
inline std::string s(const QString& text) { return text.toStdString(); }

}  // namespace ui
