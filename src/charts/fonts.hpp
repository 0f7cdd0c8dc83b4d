#pragma once
// The program's font families, for the windows, the charts and the tool's
// offscreen drawing: requested by name, with the carried Vazirmatn standing
// in where the Persian families are not installed.

#include <QFont>

namespace fonts {

QFont titr(int point_size, bool bold = false);     // "B Titr", headings
QFont nazanin(int point_size, bool bold = false);  // "B Nazanin", labels and buttons
QFont arial(int point_size, bool bold = false);    // "Arial", entries and figures

// Registers the carried Vazirmatn font and makes it the substitute of the two
// Persian families, so Persian text is legible where they are not installed.
void install_fonts();

}  // namespace fonts
