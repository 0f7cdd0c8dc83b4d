#pragma once
// Qt's own texts in Persian: the standard buttons of message boxes ("بله",
// "خیر", "تأیید") and the file dialog speak the program's language.

#include <QString>

class QCoreApplication;

namespace ui {

// Loads Qt's Persian catalogue "qtbase_fa.qm" from Qt's translations folder,
// or, where Qt has none installed, from the carried copy in the resource
// folder's "translations", and installs it in `app` (its right-to-left
// layout is the program's own). Returns the file loaded,
// or an empty text when neither is found (Qt then keeps its English texts).
QString install_qt_translation(QCoreApplication& app);

}  // namespace ui
